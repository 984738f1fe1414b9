#pragma once
#include <QObject>

#include "shell/forms/ValGroupList.h"
#include "shell/forms/ValStatus.h"

// Collects the validation groups of a form and knows whether every enabled group is valid.
// Like the groups it holds its validity; a form that enables or disables groups calls
// InitValidation afterwards to bring the flag up to date.
class TValMasterGroup : public QObject {
    Q_OBJECT
public:
    explicit TValMasterGroup(QObject* owner = nullptr) : QObject(owner) {}

    TValGroupList& ValGroups() { return FGroups; }
    const TValGroupList& ValGroups() const { return FGroups; }
    bool Valid() const { return FValid; }

    TValChgEvent OnValChange;
    TGroupValEvent OnGroupValidateAction;

    // Runs InitValidation of every enabled group and fires OnValChange (every time).
    bool InitValidation();
    bool IsValid(bool reValidate, bool propagate);
    void MemberValChange(bool valChg);

private:
    TValGroupList FGroups{this};
    bool FValid = false;
};
