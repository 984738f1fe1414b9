#pragma once
#include "database/editors/ConsDealerMaintRules.h"
#include "database/editors/MaintForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRegDataModule;

// The consolidated dealer editor ("Consolidated Dealer Maintenance"): edits, creates and deletes
// one dealer of the current company. Tag: DealerId, 0 for new.
class TfrmConsDealerMaint : public TMaintForm {
    Q_OBJECT
public:
    explicit TfrmConsDealerMaint(TRegDataModule& dm, QWidget* parent = nullptr);
    TConsDealerMaintRules& ItsRules() { return FRules; }
    QLineEdit *edtName, *edtCmfNumber, *edtDealerNo, *edtSalesTaxNo;
private:

    TConsDealerMaintRules FRules;
};
