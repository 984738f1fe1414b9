/*
 * Gathers the validity of a group's items into one held answer. InitValidation checks the items
 * afresh, while a later change in one item comes in through MemberValChange, which lets IsValid
 * recount the stored answers and passes a changed result to OnValChange and then to the master
 * group.
 */
#include "shell/forms/ValGroup.h"

#include "shell/forms/ValForm.h"
#include "shell/forms/ValMasterGroup.h"

TValControlItem* TValControlList::Add(QWidget* control) {
    auto item = std::make_unique<TValControlItem>();
    item->FGroup = FGroup;
    item->SetControl(control);
    return static_cast<TValControlItem*>(AddItem(std::move(item)));
}

TValGroup::TValGroup(QObject* owner) : QObject(owner) {}

TValGroup::~TValGroup() = default;

TValForm* TValGroup::Form() const {
    return qobject_cast<TValForm*>(parent());
}

bool TValGroup::InitValidation() {
    FValid = true;
    if (!FEnabled)
        return FValid;
    // The loop does not stop at the first invalid item, since each check also paints its control.
    // Propagation is off so that the items do not call MemberValChange while the answer is still
    // being built.
    for (int i = 0; i < FControls.Count(); ++i)
        if (!FControls.Items(i)->IsValid(true, false))
            FValid = false;
    // The group rule counts here as well, so a freshly loaded record gets the same answer as
    // one checked field by field.
    if (FValid && OnGroupValidateAction)
        OnGroupValidateAction(this, FValid);
    if (OnValChange)
        OnValChange(this, FValid);
    return FValid;
}

bool TValGroup::IsValid(bool reValidate, bool propagate) {
    if (FEnabled && reValidate) {
        bool valid = FValid;
        // Without propagate, or with no items, the held answer is the starting point and only the
        // group rule can change it.
        if (propagate && FControls.Count() > 0) {
            valid = true;
            for (int i = 0; i < FControls.Count(); ++i)
                if (!FControls.Items(i)->Valid()) {
                    valid = false;
                    break;
                }
        }
        if (valid && OnGroupValidateAction)
            OnGroupValidateAction(this, valid);
        FValid = valid;
    }
    return FValid;
}

void TValGroup::MemberValChange(bool valChg) {
    if (!FEnabled || valChg == FValid)
        return;
    const bool before = FValid;
    // One item turning valid does not settle the group: with two invalid items and one of them
    // corrected, the recount still gives invalid and nobody is told.
    IsValid(true, true);
    if (FValid != before) {
        if (OnValChange)
            OnValChange(this, FValid);
        if (FMaster)
            FMaster->MemberValChange(FValid);
    }
}

void TValGroup::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    FEnabled = value;
    if (value) {
        InitValidation();
        if (FMaster)
            FMaster->MemberValChange(FValid);
    } else {
        FValid = true;
    }
    if (OnSetEnabled)
        OnSetEnabled(this, value);
}
