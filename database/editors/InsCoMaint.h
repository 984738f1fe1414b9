#pragma once
#include "database/editors/InsCoMaintRules.h"
#include "database/editors/MaintForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRegDataModule;

// The insurance company editor ("Insurance Company Maintenance"): edits or creates one insurer
// and rewrites InsCoPriv.txt on every save. Tag: the insurer's code (empty for a new one).
class TfrmInsCoMaint : public TMaintForm {
    Q_OBJECT
public:
    explicit TfrmInsCoMaint(TRegDataModule& dm, QWidget* parent = nullptr);
    TInsCoMaintRules& ItsRules() { return FRules; }
    QLineEdit *edtCode, *edtName;
    QCheckBox* chkFavorite;
private:

    TInsCoMaintRules FRules;
};
