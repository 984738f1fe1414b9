/*
 * Appends owned items to a list and finds them again by position or by address; an item's index is
 * searched for on every call, not stored.
 */
#include "shell/forms/MarlowCollection.h"

int TMarlowCollectionItem::Index() const {
    return FCollection ? FCollection->IndexOf(this) : -1;
}

TMarlowCollection::~TMarlowCollection() = default;

TMarlowCollectionItem* TMarlowCollection::AddItem(std::unique_ptr<TMarlowCollectionItem> item) {
    if (!item)
        return nullptr;
    // Set before the move, because item is null once it has gone into FItems.
    item->FCollection = this;
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TMarlowCollectionItem* TMarlowCollection::GetItems(int i) const {
    if (i < 0 || i >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(i)].get();
}

int TMarlowCollection::IndexOf(const TMarlowCollectionItem* item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}
