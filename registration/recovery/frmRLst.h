#pragma once
#include "shell/forms/ValForm.h"

class QAction;
class QButtonGroup;
class QListWidget;
class TDateMaskEdit;

// "Retrieve Recovery List": asks the host for the control numbers of the company's
// transactions of a date range (Initial, Transmitted or All) and lets the user pick the deals
// to recover; Recover closes with RecoverResult and the caller reads the selected numbers.
class TfrmRLst : public TValForm {
    Q_OBJECT
public:
    explicit TfrmRLst(QWidget* parent = nullptr);

    static constexpr int RecoverResult = 101;

    void actTransmitExecute();
    void actRecoverExecute();
    QStringList SelectedControls() const;
    // "P" Initial, "R" Transmitted, "A" All.
    QString RequestType() const;

    TDateMaskEdit* FromDate = nullptr;
    TDateMaskEdit* ToDate = nullptr;
    QButtonGroup* TypeGroup = nullptr;
    QListWidget* RecoveryListBox = nullptr;
    QAction* actTransmit = nullptr;
    QAction* actRecover = nullptr;
    QAction* actExit = nullptr;
};
