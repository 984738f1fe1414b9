#pragma once
#include <memory>
#include <vector>

#include "shell/forms/MarlowCollectionItem.h"

// Owning list of collection items in the order they were added. The typed lists of the
// validating forms and the loader derive from it and hand out their own item class.
class TMarlowCollection {
public:
    TMarlowCollection() = default;
    virtual ~TMarlowCollection();
    TMarlowCollection(const TMarlowCollection&) = delete;
    TMarlowCollection& operator=(const TMarlowCollection&) = delete;

    // Takes ownership of item and appends it; returns it.
    TMarlowCollectionItem* AddItem(std::unique_ptr<TMarlowCollectionItem> item);
    // Item i (0-based); nullptr when i is out of range.
    TMarlowCollectionItem* GetItems(int i) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int IndexOf(const TMarlowCollectionItem* item) const;

private:
    std::vector<std::unique_ptr<TMarlowCollectionItem>> FItems;
};
