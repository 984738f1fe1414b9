#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/forms/MarlowCollectionItem.h"
#include "shell/forms/ValStatus.h"

class TValGroup;

// One checked control of a validation group. Setting Control links the control to this item
// (a control is linked to at most one item; the link exists only at run time). A control that
// is freed is forgotten, and an item without control counts as valid.
class TValControlItem : public QObject, public TMarlowCollectionItem {
    Q_OBJECT
public:
    TValControlItem();
    ~TValControlItem() override;

    QWidget* Control() const { return FControl; }
    void SetControl(QWidget* control);
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    // Off makes the control optional (never invalid); writing it re-checks the item at once.
    bool Validate() const { return FValidate; }
    void SetValidate(bool value);
    bool ForceCheck() const { return FForceCheck; }
    void SetForceCheck(bool value) { FForceCheck = value; }
    // While the item is invalid, Tab, Shift+Tab and Enter do not leave the control.
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    TValTabEvent ValTabEvent() const { return FValTabEvent; }
    void SetValTabEvent(TValTabEvent value) { FValTabEvent = value; }
    bool Valid() const { return FValid; }
    TValGroup* ValGroup() const { return FGroup; }

    TValidateEvent OnValidate;
    TValChgEvent OnValChange;
    TValTabNotifyEvent OnValTab;

    // The validity; with reValidate the control is checked afresh (and painted by its form),
    // with propagate a change is passed on to the group.
    bool IsValid(bool reValidate, bool propagate);
    // The default test: vsInvalid when the control's text is missing (IsNull) or unreadable.
    TValStatus CheckForNonNull(QWidget* target) const;
    // True when text holds nothing but blanks, "/", "$", ",", "." and "0".
    static bool IsNull(const QString& text);

    // The item a control is linked to, nullptr when none.
    static TValControlItem* ItemOf(const QWidget* control);

private:
    friend class TValGroup;
    friend class TValControlList;
    void Unlink();

    QPointer<QWidget> FControl;
    QMetaObject::Connection FDestroyed;
    QString FName;
    bool FValidate = true;
    bool FForceCheck = false;
    bool FRequired = false;
    TValTabEvent FValTabEvent = vteNone;
    bool FValid = false;
    TValGroup* FGroup = nullptr;
};
