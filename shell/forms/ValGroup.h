#pragma once
#include <QObject>

#include "shell/forms/ValControlList.h"
#include "shell/forms/ValStatus.h"

class TValForm;
class TValMasterGroup;

// The checked controls of one page or topic of a validating form, and whether all of them are
// valid. Its owner (QObject parent) is normally the TValForm that paints the controls. The
// validity is held, not computed on demand: it changes only through InitValidation,
// MemberValChange, IsValid with reValidate and SetEnabled. A disabled group is simply valid.
class TValGroup : public QObject {
    Q_OBJECT
public:
    explicit TValGroup(QObject* owner = nullptr);
    ~TValGroup() override;

    TValControlList& Controls() { return FControls; }
    const TValControlList& Controls() const { return FControls; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Valid() const { return FValid; }
    TValMasterGroup* ValMasterGroup() const { return FMaster; }
    // The validating form that owns the group, nullptr when none.
    TValForm* Form() const;

    TValChgEvent OnValChange;
    TValChgEvent OnSetEnabled;
    TGroupValEvent OnGroupValidateAction;

    // Checks every item afresh and fires OnValChange with the result (every time).
    bool InitValidation();
    bool IsValid(bool reValidate, bool propagate);
    // Told by a member that its validity became valChg.
    void MemberValChange(bool valChg);

private:
    friend class TValGroupItem;
    TValControlList FControls{this};
    bool FEnabled = true;
    bool FValid = false;
    TValMasterGroup* FMaster = nullptr;
};
