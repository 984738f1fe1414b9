#pragma once
#include <QColor>
#include <QDialog>
#include <QPointer>

#include "shell/forms/ValStatus.h"

#include "shell/forms/ValMasterGroup.h"

// Base of every entry and maintenance form that validates input. The form's TValGroup and
// TValMasterGroup children say which controls are checked; the form paints each checked control
// in the colour of its state, turns Enter into Tab (except on buttons), holds the focus on a
// required control that is still invalid, and with ValidationJump moves the focus after Tab on
// to the next control that still needs input. Forms call ValidateMe from their controls' change
// handlers. The colours start as the window colour for fields that need input and the button
// face for the others (what TValFormProp sets on every form of the system).
class TValForm : public QDialog {
    Q_OBJECT
public:
    explicit TValForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~TValForm() override;

    bool EnterAsTab() const { return FEnterAsTab; }
    void SetEnterAsTab(bool value) { FEnterAsTab = value; }
    bool ValidationJump() const { return FValidationJump; }
    void SetValidationJump(bool value) {
        FValidationJump = value;
        FJumpChosen = true;
    }
    bool ValidationEnabled() const { return FValidationEnabled; }
    void SetValidationEnabled(bool value) { FValidationEnabled = value; }
    // Nothing sets it: backward jumps never happen.
    bool ValJumpBackward() const { return false; }
    bool DoingValJumps() const { return FDoingValJumps; }
    QWidget* OnTabGoto() const { return FTabGoto; }
    void SetOnTabGoto(QWidget* control) { FTabGoto = control; }
    QWidget* OnShiftTabGoto() const { return FShiftTabGoto; }
    void SetOnShiftTabGoto(QWidget* control) { FShiftTabGoto = control; }

    QColor ColorValid() const { return FColorValid; }
    void SetColorValid(const QColor& c) { FColorValid = c; }
    QColor ColorInvalid() const { return FColorInvalid; }
    void SetColorInvalid(const QColor& c) { FColorInvalid = c; }
    QColor ColorOptional() const { return FColorOptional; }
    void SetColorOptional(const QColor& c) { FColorOptional = c; }
    QColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(const QColor& c) { FColorDisabled = c; }
    // The form's master group once the form has been shown.
    TValMasterGroup* GroupSupervisor() const { return FSupervisor; }

    // Re-checks the item linked to sender and passes a change on to its group.
    void ValidateMe(QObject* sender);
    // Paints a control for a status: flat when disabled, the status colour as background.
    void ColorValControl(TValStatus status, QWidget* control);
    // Runs the checks the form runs when it is shown (master group, else every group).
    void InitFormValidation();
    // A form with groups carries the form properties (TValFormProp) once it is shown: the
    // property defaults, with the form's own colours and keys and, unless the form chose
    // otherwise, the jump to the next field still needing input.
    void CarryFormProp();
    // Moves the focus from the focused control on to the next control that needs input.
    void JumpForward();

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The Tab (next) or Shift+Tab move with the form's rules.
    void TabMove(bool next);
    bool HoldsMove(QWidget* focused, TValTabEvent direction);
    QWidget* NextTabStop(QWidget* from) const;

    bool FEnterAsTab = true;
    bool FValidationJump = false;
    bool FJumpChosen = false;
    bool FValidationEnabled = true;
    bool FDoingValJumps = false;
    bool FActivated = false;
    QPointer<QWidget> FTabGoto;
    QPointer<QWidget> FShiftTabGoto;
    QColor FColorValid, FColorInvalid, FColorOptional, FColorDisabled;
    QPointer<TValMasterGroup> FSupervisor;
};
