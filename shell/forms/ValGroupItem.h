#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "shell/forms/MarlowCollectionItem.h"

#include "shell/forms/ValGroup.h"
class TValMasterGroup;

// One group of a master group. Enabled and Valid read and write straight through to the group.
// A group that is freed is forgotten. With Validate off the master does not count the group.
class TValGroupItem : public QObject, public TMarlowCollectionItem {
    Q_OBJECT
public:
    explicit TValGroupItem(TValMasterGroup* master) : FMaster(master) {}
    ~TValGroupItem() override;

    TValGroup* ValControlGroup() const { return FGroup; }
    // Unlinks the previous group from the master and links the new one.
    void SetValControlGroup(TValGroup* group);
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    bool Validate() const { return FValidate; }
    void SetValidate(bool value) { FValidate = value; }
    bool Enabled() const;
    void SetEnabled(bool value);
    bool Valid() const;

private:
    TValMasterGroup* FMaster;
    QPointer<TValGroup> FGroup;
    QString FName;
    bool FValidate = true;
};
