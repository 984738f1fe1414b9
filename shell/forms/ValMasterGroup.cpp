/*
 * Keeps one held flag, FValid, in step with the counted groups. InitValidation makes those groups
 * check themselves again, while IsValid reads the results they already hold. MemberValChange
 * rescans through IsValid when a report contradicts the flag.
 */
#include "shell/forms/ValMasterGroup.h"

#include "shell/forms/ValGroup.h"

namespace {
// A group the master counts: present, switched on in the list and enabled.
TValGroup* CountedGroup(const TValGroupList& groups, int i) {
    TValGroupItem* item = groups.Items(i);
    TValGroup* group = item->ValControlGroup();
    if (!group || !item->Validate() || !group->Enabled())
        return nullptr;
    return group;
}
} // namespace

bool TValMasterGroup::InitValidation() {
    FValid = true;
    for (int i = 0; i < FGroups.Count(); ++i)
        if (TValGroup* group = CountedGroup(FGroups, i))
            if (!group->InitValidation())
                FValid = false;
    if (FValid && OnGroupValidateAction)
        OnGroupValidateAction(this, FValid);
    if (OnValChange)
        OnValChange(this, FValid);
    return FValid;
}

bool TValMasterGroup::IsValid(bool reValidate, bool propagate) {
    Q_UNUSED(propagate);
    if (reValidate) {
        bool valid = FValid;
        bool any = false;
        for (int i = 0; i < FGroups.Count(); ++i) {
            TValGroup* group = CountedGroup(FGroups, i);
            if (!group)
                continue;
            // With no counted group the old flag stands, whereas InitValidation starts from true.
            if (!any) {
                any = true;
                valid = true;
            }
            if (!group->Valid()) {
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

// A report equal to the flag ends here. If FValid is false and one of two groups reports true, the
// rescan still finds the other invalid, so OnValChange stays silent.
void TValMasterGroup::MemberValChange(bool valChg) {
    if (valChg == FValid)
        return;
    const bool before = FValid;
    IsValid(true, true);
    if (FValid != before && OnValChange)
        OnValChange(this, FValid);
}
