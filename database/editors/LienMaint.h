#pragma once
#include "database/editors/LienMaintRules.h"
#include "database/editors/MaintForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TRegDataModule;

// The lienholder editor ("Lienholder Maintenance"): edits, creates and deletes one lienholder,
// keeps the DMV customer number unique and rewrites LienPriv.txt on every save. Tag: the
// customer number as text (empty or 0 for a new lienholder). RefreshSearch of its rules
// refreshes the maintenance list's open search.
class TfrmLienMaint : public TMaintForm {
    Q_OBJECT
public:
    explicit TfrmLienMaint(TRegDataModule& dm, QWidget* parent = nullptr);
    TLienMaintRules& ItsRules() { return FRules; }
    QLineEdit *edtName, *edtAddress, *edtCity, *edtZip, *edtFid, *edtCustNo;
    QLabel* lblZipNote = nullptr;
    QComboBox* cboState;
    QCheckBox *chkFavorite, *chkElt;
protected:
    void ClearForNew() override;
private:
    void ZipChanged(const QString& text);
    TLienMaintRules FRules;
};
