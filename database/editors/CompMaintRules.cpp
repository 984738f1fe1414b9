/*
 * Adds the company-specific checks and side effects to the save and delete steps of the base
 * rules. CheckSave turns down a customer number that another row holds, BeforeWrite gives a new
 * row its id, and AfterSave builds the folder, settles the active company and passes on the dealer
 * id. BeforeWrite and AfterSave share FNewCompanyId, so the id must be set before the folder is
 * made. Work outside the table goes through the TEditorServices callbacks, and most of them are
 * tested before use because they may be unset.
 */
#include "database/editors/CompMaintRules.h"

#include "database/catalogue/GenTable.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"

#include <QDir>
#include <QCursor>
#include <QGuiApplication>
#include <QSet>

namespace {
// CompanyId is not listed: it goes to the base constructor separately, and BeforeWrite sets it for
// a new row.
const QStringList CompanyFields{"Name1",   "MarlowCode", "CompType", "DMVLicense", "Address1",   "City",
                                "State",   "ZIP",        "Contact",  "Phone",      "PhoneFax",   "PhoneModem",
                                "UseAutoControl", "CompM1"};

// Creates a folder with its parents; only an empty path is an error worth telling.
void MakeDir(const QString& path) {
    if (path.isEmpty()) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to create directory ") + path, TMsgKind::Error,
                                         TMsgButtons::Ok);
        return;
    }
    // mkpath accepts a folder that already exists, so repeating the call for the same company
    // leaves it as it is.
    QDir().mkpath(path);
}
} // namespace

TCompMaintRules::TCompMaintRules(TRegDataModule& dm) : TMaintRules(dm.dtCompany, "CompanyId", CompanyFields) {}

QStringList TCompMaintRules::RequiredFields() const {
    return {"Name1", "MarlowCode", "CompType", "DMVLicense"};
}

int TCompMaintRules::NextCompanyId() {
    EnsureOpen();
    QSet<qint64> used;
    // The scan moves the cursor of the table the editor is showing, so the position is remembered
    // and put back if the bookmark is still valid.
    const TBookmark mark = FTable.GetBookmark();
    TField& id = FTable.FieldByName(u"CompanyId");
    for (FTable.First(); !FTable.Eof(); FTable.Next())
        used.insert(id.AsInteger());
    if (mark.IsValid() && FTable.BookmarkValid(mark))
        FTable.GotoBookmark(mark);
    // Collecting the ids first makes row order irrelevant: ids 1, 2 and 4 give 3, and an empty
    // table gives 1.
    int next = 1;
    while (used.contains(next))
        ++next;
    return next;
}

bool TCompMaintRules::CodeUsedElsewhere(const QString& code) {
    EnsureOpen();
    // An unsaved company has no row of its own to leave out, so -1 is used. Rows with a null id
    // count as 0 and still differ from it. When company 3 is edited, its own row is skipped.
    const qint64 own = FNew || FTable.IsEmpty() ? -1 : FTable.FieldByName(u"CompanyId").AsInteger();
    TDatabase* db = FTable.Database();
    // Codes are compared as the host compares them: trimmed, without regard to case.
    return db->SelectValue(QStringLiteral("SELECT count(*) FROM QzCompny WHERE upper(trim(MarlowCode)) = :code "
                                          "AND coalesce(CompanyId, 0) <> :own"),
                           {{"code", code.trimmed().toUpper()}, {"own", own}})
               .toLongLong() > 0;
}

bool TCompMaintRules::CheckSave(const TFieldValues& values) {
    if (CodeUsedElsewhere(values.value("MarlowCode"))) {
        TMessages::Instance().MessageDlg(DuplicateMessage, TMsgKind::Error, TMsgButtons::Ok);
        return false;
    }
    return true;
}

void TCompMaintRules::BeforeWrite(const TFieldValues& values, bool isNew) {
    if (!isNew)
        return;
    // The table cursor is in insert state; the free id comes from a separate scan.
    TTable scan;
    // A second TTable on the same database and table does the scan, because moving FTable now
    // would leave the row being inserted.
    scan.SetDatabase(FTable.Database());
    scan.SetTableName(FTable.TableName());
    scan.Open();
    QSet<qint64> used;
    TField& id = scan.FieldByName(u"CompanyId");
    for (scan.First(); !scan.Eof(); scan.Next())
        used.insert(id.AsInteger());
    scan.Close();
    int next = 1;
    while (used.contains(next))
        ++next;
    // Kept for AfterSave, which names the new company's folder by this id.
    FNewCompanyId = next;
    FTable.FieldByName(u"CompanyId").SetAsInteger(next);
    FTable.FieldByName(u"Name1").SetAsString(values.value("Name1"));
}

void TCompMaintRules::CreateCompanyFolder(int companyId) {
    const QString folder = TModuleEnvironment::Current().CompanyFolder(companyId);
    // Only a GUI application has a cursor to override; under a plain QCoreApplication the cast
    // gives null and the cursor calls are skipped.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The destructor puts the cursor back on every way out, also when creating the tables throws.
    struct TRestore {
        bool On;
        ~TRestore() {
            if (On)
                QGuiApplication::restoreOverrideCursor();
        }
    } restore{cursor};
    MakeDir(folder);
    for (const char* sub : {"Backup", "Logs", "Printer"})
        MakeDir(folder + QLatin1Char('/') + QLatin1String(sub));
    // Runs last because the tables go into the folder made above.
    if (const auto& create = TEditorServices::Current().CreateCompanyTables)
        create(folder);
}

void TCompMaintRules::AfterSave(TMaintSaveResult result, bool wasNew) {
    const TEditorServices& services = TEditorServices::Current();
    if (result == msrSaved && wasNew)
        CreateCompanyFolder(FNewCompanyId);

    const int active = services.CurrentActiveCompanyId();
    // An active id below 1 together with a single row makes that row the active and current
    // company. In other cases the active id is handed on again, so the current company is set anew
    // after the save.
    if (active < 1 && RowCount() == 1) {
        EnsureOpen();
        FTable.First();
        const int only = int(FTable.FieldByName(u"CompanyId").AsInteger());
        if (services.SetActiveCompanyId)
            services.SetActiveCompanyId(only);
        if (services.MakeCompanyCurrent)
            services.MakeCompanyCurrent(only);
    } else if (services.MakeCompanyCurrent) {
        services.MakeCompanyCurrent(active);
    }

    // These results skip only the dealer id; the company handling above has already run for them.
    if (result == msrMissing || result == msrRefused)
        return;
    const QString cmf = FTable.FieldByName(u"MarlowCode").AsString().trimmed();
    if (!cmf.isEmpty() && services.SetOstrelDealerID)
        services.SetOstrelDealerID(cmf, OstrelDealerId);
}

QString TCompMaintRules::DealerIdFor(const QString& cmf) const {
    const auto& get = TEditorServices::Current().GetOstrelDealerID;
    return get && !cmf.trimmed().isEmpty() ? get(cmf.trimmed()) : QString();
}

bool TCompMaintRules::Delete() {
    EnsureOpen();
    // A new, unsaved company or an empty table has no row to delete, so the answer is false
    // without a question.
    if (FNew || FTable.IsEmpty())
        return false;
    const auto& remove = TEditorServices::Current().DeleteCompany;
    return remove ? remove(FTable) : false;
}

void TCompMaintRules::CreateCompanyTables(TCatalogueServices& services, const QString& folder) {
    TGenTable catalogue(services);
    for (int kind = ttReg; kind <= ttInvPoComm; ++kind)
        catalogue.CreateMarlowTable(folder, kind, false);
    // This kind lies outside the consecutive run the loop covers, so it needs its own call.
    catalogue.CreateMarlowTable(folder, ttQADebitFee, false);
}
