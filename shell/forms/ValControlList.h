#pragma once
#include "shell/forms/MarlowCollection.h"
#include "shell/forms/ValControlItem.h"

class TValGroup;

// The checked controls of one validation group, in order.
class TValControlList : public TMarlowCollection {
public:
    explicit TValControlList(TValGroup* group) : FGroup(group) {}
    // Appends a new item for control (may be nullptr) and returns it.
    TValControlItem* Add(QWidget* control = nullptr);
    TValControlItem* Items(int i) const { return static_cast<TValControlItem*>(GetItems(i)); }

private:
    TValGroup* FGroup;
};
