#pragma once
#include "shell/forms/MarlowCollection.h"
#include "shell/forms/ValGroupItem.h"

// The groups of a master group, in order.
class TValGroupList : public TMarlowCollection {
public:
    explicit TValGroupList(TValMasterGroup* master) : FMaster(master) {}
    // Appends a new item for group (may be nullptr) and returns it.
    TValGroupItem* Add(TValGroup* group = nullptr);
    TValGroupItem* Items(int i) const { return static_cast<TValGroupItem*>(GetItems(i)); }

private:
    TValMasterGroup* FMaster;
};
