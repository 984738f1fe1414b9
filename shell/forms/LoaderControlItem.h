#pragma once
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

#include "shell/forms/MarlowCollectionItem.h"

class TLoader;

// The form loads or saves this field itself.
using TLoadEvent = std::function<void(TLoader* sender, QWidget* control, const QString& fieldName)>;
// The form supplies the value to save and whether to save it.
using TLoadSaveEvent = std::function<void(TLoader* sender, QWidget* control, QString& newValue, bool& save)>;

// One binding of a TLoader: which control shows which field. A control that is freed is
// forgotten; an item without control and without handlers is left out of Load and Save.
class TLoaderControlItem : public QObject, public TMarlowCollectionItem {
    Q_OBJECT
public:
    QWidget* Control() const { return FControl; }
    void SetControl(QWidget* control);
    // What the loader found the control to be (-1: not yet looked at); forgotten with the control.
    int ControlKind() const { return FControlKind; }
    void SetControlKind(int kind) { FControlKind = kind; }
    const QString& DataField() const { return FDataField; }
    // Also sets Name when Name is empty.
    void SetDataField(const QString& field);
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    // "<control> <-> <field>" ("..." for a missing part) when both are set, else Name.
    QString DisplayName() const;
    bool DoEvents() const { return FDoEvents; }
    void SetDoEvents(bool value) { FDoEvents = value; }
    // The field's text as it was at the last load or save.
    const QString& OriValue() const { return FOriValue; }
    void SetOriValue(const QString& value) { FOriValue = value; }
    void SetOriValue(QString&& value) { FOriValue = std::move(value); }
    bool Debug() const { return FDebug; }
    void SetDebug(bool value) { FDebug = value; }

    TLoadEvent OnLoad;
    TLoadEvent OnSave;
    TLoadSaveEvent OnSaveEx;

private:
    // A plain pointer, cleared when the control is destroyed: a save reads every item's control,
    // and a guarded pointer would visit its own block for each.
    QWidget* FControl = nullptr;
    QMetaObject::Connection FControlGone;
    int FControlKind = -1;
    QString FDataField;
    QString FName;
    bool FDoEvents = true;
    QString FOriValue;
    bool FDebug = false;
};
