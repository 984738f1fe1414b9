#pragma once
#include "dealersys/accounting/fraAIOptions.h"

class QShortcut;

// The KPX interface record of the company ("KPX Accounting Interface Information"). The
// product server fields are not edited here; Ctrl+Alt+A shows the product name, server name and
// port (the server password always stays masked).
class TfraKpxAIOptions : public TfraAIOptions {
    Q_OBJECT
public:
    explicit TfraKpxAIOptions(QWidget* parent = nullptr);
    ~TfraKpxAIOptions() override;

    QLineEdit *edtUserID, *edtLoginName, *edtLoginPassword, *edtHostDmsIpAddress, *edtTimeOut, *edtGroupName;
    QLineEdit *edtProductName, *edtProductServerName, *edtProductServerPassword, *edtPortNumber;
    QComboBox *cboPostingOption, *cboPostingTrigger;

    void LeaveFrame() override;
    void ToggleProductInfo();
    // A login name that does not end in "*Marlow" gets it appended; empty stays empty.
    static QString WithSuffix(const QString& loginName);

protected:
    void LoadControls() override;
};
