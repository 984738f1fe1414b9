/*
 * Links a group to a master group by keeping the group's FMaster pointer in step with the item
 * that holds it. Without a group, an item reads as disabled but valid.
 */
#include "shell/forms/ValGroupItem.h"

#include "shell/forms/ValGroupList.h"

TValGroupItem::~TValGroupItem() {
    if (FGroup && FGroup->FMaster == FMaster)
        FGroup->FMaster = nullptr;
}

void TValGroupItem::SetValControlGroup(TValGroup* group) {
    if (group == FGroup)
        return;
    // The back pointer is cleared only while it still names this master; a group since taken over
    // by another master keeps its newer link.
    if (FGroup && FGroup->FMaster == FMaster)
        FGroup->FMaster = nullptr;
    FGroup = group;
    if (group) {
        group->FMaster = FMaster;
        if (FName.isEmpty())
            FName = group->objectName();
    }
}

bool TValGroupItem::Enabled() const {
    return FGroup && FGroup->Enabled();
}

void TValGroupItem::SetEnabled(bool value) {
    if (FGroup)
        FGroup->SetEnabled(value);
}

bool TValGroupItem::Valid() const {
    return !FGroup || FGroup->Valid();
}

TValGroupItem* TValGroupList::Add(TValGroup* group) {
    auto item = std::make_unique<TValGroupItem>(FMaster);
    item->SetValControlGroup(group);
    return static_cast<TValGroupItem*>(AddItem(std::move(item)));
}
