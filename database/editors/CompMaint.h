#pragma once
#include "database/editors/CompMaintRules.h"
#include "database/editors/MaintForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TMapComboBox;
class TRegDataModule;

// The company editor ("Company Maintenance"): edits one company row, creates a new company with
// its folder and tables, deletes a company and keeps its online-service dealer id. Opened by the
// maintenance list and by the company set-up at start-up (Tag: CompanyId, 0 for a new one).
// "Link Ostrel" opens the online-service link dialog through TEditorServices::OpenOstrelLink.
class TfrmCompMaint : public TMaintForm {
    Q_OBJECT
public:
    explicit TfrmCompMaint(TRegDataModule& dm, QWidget* parent = nullptr);

    TCompMaintRules& CompRules() { return FRules; }

    QLineEdit *edtName, *edtMarlowCode, *edtDMVLicense, *edtAddress, *edtCity, *edtZip, *edtContact, *edtPhone,
        *edtFax, *edtModem, *edtStartControl, *edtOstrelDealerId;
    QLabel* lblZipNote = nullptr;
    TMapComboBox* cboType;
    QComboBox *cboState, *cboCounty;
    QCheckBox* chkAutoControl;
    QLabel* lblLinkOstrel;

protected:
    void ClearForNew() override;
    void AfterLoad() override;
    void DeleteFinished(bool deleted) override;
    void BeforeSave() override;

public:
    void CancelExecute() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ZipChanged(const QString& text);
    TCompMaintRules FRules;
};
