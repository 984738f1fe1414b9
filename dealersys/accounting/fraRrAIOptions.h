#pragma once
#include "dealersys/accounting/fraAIOptions.h"

// The R&R interface record of the company ("R&R Accounting Interface Information"). Changing
// the transaction code away from "CDJ" clears the cash-disbursement items of the template
// header when the frame is left (and before the template editor opens).
class TfraRrAIOptions : public TfraAIOptions {
    Q_OBJECT
public:
    explicit TfraRrAIOptions(QWidget* parent = nullptr);
    ~TfraRrAIOptions() override;

    QLineEdit *edtProcSysID, *edtHostDmsIpAddress, *edtTimeOut, *edtTransOptType, *edtClientID, *edtLoginPassword;
    QLineEdit *edtVCFlag, *edtOrigSysID, *edtBranchNo, *edtLoginName, *edtPortNumber, *edtScriptName;
    QComboBox *cboTransCode, *cboPostingTrigger;

    void LeaveFrame() override;
    void HeaderCleanUp();
    bool TransCodeChanged() const { return FTransCodeChanged; }

protected:
    void LoadControls() override;
    void BeforeTemplateEditor() override { HeaderCleanUp(); }

private:
    bool FTransCodeChanged = false;
};
