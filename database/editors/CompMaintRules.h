#pragma once
#include "database/editors/MaintRules.h"

class TCatalogueServices;
class TRegDataModule;

// Rules of the company editor over the data module's company table (QzCompny of the data
// folder): name, customer number (MarlowCode), type and DMV licence are required; a customer
// number another company already has is refused ("Company code already used."); a new company
// takes the lowest free CompanyId and gets its folder ("Company " + id with Backup, Logs and
// Printer) and its per-company tables. After every save the current company is settled and the
// online-service dealer id is stored under the customer number.
//
// Folder problems are told by the folder routine; table creation errors reach the caller.
class TCompMaintRules : public TMaintRules {
public:
    explicit TCompMaintRules(TRegDataModule& dm);

    static inline const QString DuplicateMessage = QStringLiteral("Company code already used.");
    static inline const QString NoCompanyMessage = QStringLiteral("At least one company must be defined");

    // The form's hidden online-service dealer id (not a column).
    QString OstrelDealerId;
    int NewCompanyId() const { return FNewCompanyId; }

    // The lowest CompanyId from 1 upward that no row holds.
    int NextCompanyId();
    // Whether another row than the shown one holds code.
    bool CodeUsedElsewhere(const QString& code);
    // The dealer id kept for the customer number.
    QString DealerIdFor(const QString& cmf) const;
    // Creates the folder, its sub-folders and the per-company tables of a company.
    void CreateCompanyFolder(int companyId);

    // The empty per-company tables (kinds 10 to 34 and 45) of a new company, through the table
    // catalogue: what the composition root plugs into TEditorServices::CreateCompanyTables.
    static void CreateCompanyTables(TCatalogueServices& services, const QString& folder);

    // Deletes through the company record (which asks and refuses the active company).
    bool Delete() override;

protected:
    QStringList RequiredFields() const override;
    QString DeleteQuestion() const override { return QStringLiteral("Delete company?"); }
    bool CheckSave(const TFieldValues& values) override;
    void BeforeWrite(const TFieldValues& values, bool isNew) override;
    void AfterSave(TMaintSaveResult result, bool wasNew) override;

private:
    int FNewCompanyId = 0;
};
