/*
 * Ties a control to a field for as long as the control lives, forgetting pointer and noted kind
 * when it is destroyed, and lets TLoaderControls::Add build such an item and hand it to the
 * collection, which takes ownership.
 */
#include "shell/forms/LoaderControlItem.h"

#include "shell/forms/LoaderControls.h"

void TLoaderControlItem::SetControl(QWidget* control) {
    if (control == FControl)
        return;
    // Otherwise the old control's later destruction would clear the pointer to the new one.
    disconnect(FControlGone);
    FControl = control;
    FControlKind = -1;
    if (control)
        FControlGone = connect(control, &QObject::destroyed, this, [this] {
            FControl = nullptr;
            FControlKind = -1;
        });
}

void TLoaderControlItem::SetDataField(const QString& field) {
    FDataField = field;
    if (FName.isEmpty())
        FName = field;
}

QString TLoaderControlItem::DisplayName() const {
    const QString control = FControl ? FControl->objectName() : QString();
    if (control.isEmpty() && FDataField.isEmpty())
        return FName;
    return QString("%1 <-> %2").arg(control.isEmpty() ? "..." : control, FDataField.isEmpty() ? "..." : FDataField);
}

TLoaderControlItem* TLoaderControls::Add(QWidget* control, const QString& field) {
    auto item = std::make_unique<TLoaderControlItem>();
    item->SetControl(control);
    if (!field.isEmpty())
        item->SetDataField(field);
    return static_cast<TLoaderControlItem*>(AddItem(std::move(item)));
}
