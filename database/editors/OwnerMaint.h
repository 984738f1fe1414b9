#pragma once
#include "database/editors/OwnerMaintRules.h"
#include "database/editors/MaintForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRegDataModule;

// The owner editor ("Owner Maintenance"): edits, creates and deletes one owner; Tag: OwnerId, 0 for new.
class TfrmOwnerMaint : public TMaintForm {
    Q_OBJECT
public:
    explicit TfrmOwnerMaint(TRegDataModule& dm, QWidget* parent = nullptr);
    TOwnerMaintRules& ItsRules() { return FRules; }
    QLineEdit *edtName, *edtAddress, *edtCity, *edtZip, *edtCustNo;
    QLabel* lblZipNote = nullptr;
    QComboBox* cboState;
private:
    void ZipChanged(const QString& text);
    TOwnerMaintRules FRules;
};
