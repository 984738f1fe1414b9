/*
 * Keeps a registry of which widget belongs to which item and works out each item's validity.
 * SetControl and Unlink keep the registry and FControl in step, and ItemOf reads the registry to
 * get from a widget to its item. IsValid settles on a status, has the form paint it, and reports a
 * change first to OnValChange and then to the group.
 */
#include "shell/forms/ValControlItem.h"

#include <QHash>

#include "shell/forms/ControlText.h"
#include "shell/forms/ValForm.h"
#include "shell/forms/ValGroup.h"

namespace {
QHash<const QWidget*, TValControlItem*>& Links() {
    static QHash<const QWidget*, TValControlItem*> links;
    return links;
}
} // namespace

TValControlItem::TValControlItem() = default;

TValControlItem::~TValControlItem() {
    Unlink();
}

void TValControlItem::Unlink() {
    if (FControl && Links().value(FControl) == this)
        Links().remove(FControl);
    // Without this, a control given up here would, on being destroyed later, clear FControl
    // although another control may be linked by then.
    QObject::disconnect(FDestroyed);
    FControl = nullptr;
}

void TValControlItem::SetControl(QWidget* control) {
    if (control == FControl)
        return;
    Unlink();
    if (!control)
        return;
    // A control belongs to one item: take it away from any earlier one.
    if (TValControlItem* previous = Links().value(control))
        previous->Unlink();
    FControl = control;
    Links().insert(control, this);
    // The handler works with the captured address because the QPointer FControl is already null
    // when destroyed is emitted.
    FDestroyed = connect(control, &QObject::destroyed, this, [this, control] {
        if (Links().value(control) == this)
            Links().remove(control);
        FControl = nullptr;
    });
    if (FName.isEmpty())
        FName = control->objectName();
}

void TValControlItem::SetValidate(bool value) {
    FValidate = value;
    IsValid(true, true);
}

TValControlItem* TValControlItem::ItemOf(const QWidget* control) {
    return control ? Links().value(control) : nullptr;
}

// Empty text counts as missing too. "0.00" is missing; "0.50" is not, as the 5 ends the scan.
bool TValControlItem::IsNull(const QString& text) {
    for (QChar c : text)
        if (c != ' ' && c != '/' && c != '$' && c != ',' && c != '.' && c != '0')
            return false;
    return true;
}

TValStatus TValControlItem::CheckForNonNull(QWidget* target) const {
    bool ok = false;
    const QString text = GetControlText(target, &ok);
    if (!ok || IsNull(text))
        return vsInvalid;
    return vsValid;
}

bool TValControlItem::IsValid(bool reValidate, bool propagate) {
    if (!reValidate)
        return FValid;
    TValStatus status;
    if (!FValidate) {
        status = vsOptional;
    } else if (!FControl) {
        // Qt sets WA_ForceDisabled on a control that was itself disabled, so one disabled merely
        // through its parent is still checked.
        status = vsValid;
    } else if (!FControl->testAttribute(Qt::WA_ForceDisabled) || FForceCheck) {
        status = vsInvalid;
        if (OnValidate)
            OnValidate(this, FControl, status);
        else
            status = CheckForNonNull(FControl);
    } else {
        status = vsDisabled;
    }
    // Painting comes before the change test, so a fresh check repaints the control even when its
    // validity stays the same.
    if (FGroup && FControl)
        if (TValForm* form = FGroup->Form())
            form->ColorValControl(status, FControl);
    const bool valid = status != vsInvalid;
    if (valid != FValid) {
        FValid = valid;
        if (OnValChange)
            OnValChange(this, valid);
        if (propagate && FGroup)
            FGroup->MemberValChange(valid);
    }
    return FValid;
}
