#pragma once

class TMarlowCollection;

// One entry of a TMarlowCollection (validation items, group items, loader items). The
// collection owns its items; an item knows the collection it was added to.
class TMarlowCollectionItem {
public:
    virtual ~TMarlowCollectionItem() = default;
    TMarlowCollection* Collection() const { return FCollection; }
    int Index() const;

private:
    friend class TMarlowCollection;
    TMarlowCollection* FCollection = nullptr;
};
