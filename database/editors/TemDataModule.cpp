/*
 * Sets up the tables and queries of the deal and template editors and opens and closes them in
 * groups. The constructor binds each one to its database and file without opening any, and makes
 * the module available through Instance. Several objects share one file so that each keeps its own
 * position, for example one for editing and another for key searches. The current default template
 * is simply the current row of DefTemplateTbl, so moving that table changes it.
 */
#include "database/editors/TemDataModule.h"

#include "database/engine/Database.h"
#include "database/modules/Abort.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"

#include <QSet>

namespace {
// Points to the most recently constructed module without owning it; null before there is one and
// after that module is destroyed, so callers of Instance have to check.
TTemDataModule* TheModule = nullptr;

void Use(TTable& table, const QString& database, const QString& file) {
    table.SetDatabaseName(database);
    table.SetTableName(file);
}

// Keeps one failing table from stopping the closing of the rest, and keeps exceptions from leaving
// the destructor.
void CloseQuietly(TDataSet& ds) {
    try {
        ds.Close();
    } catch (const std::exception&) {
        // Nothing left to save in a table that cannot close cleanly.
    }
}
} // namespace

TTemDataModule* TTemDataModule::Instance() { return TheModule; }

TTemDataModule::TTemDataModule() : Dbs(TModuleDatabases::Acquire()) {
    const QString company = TModuleDatabases::CompanyName;
    const QString data = TModuleDatabases::DataName;
    const QString tables = TModuleDatabases::TablesName;

    for (TTable* t : {static_cast<TTable*>(&RegTbl), static_cast<TTable*>(&RegXfrTbl), static_cast<TTable*>(&dtReg),
                      static_cast<TTable*>(&RegFindTbl)})
        Use(*t, company, QStringLiteral("QzRegt.db"));
    Use(RegCommTbl, company, QStringLiteral("QzRegtCm.db"));
    Use(RegPurgeTbl, company, QStringLiteral("QzRegtPg.db"));
    for (TTable* t : {&InqTbl, &InqListTbl, &InqFindTbl, &dtInq, &dtInqXfer, &InqPreTbl})
        Use(*t, company, QStringLiteral("QzInq.db"));
    Use(InqArchTbl, company, QStringLiteral("QzInqArc.db"));
    Use(InqRepTbl, company, QStringLiteral("QzInqArc.db"));
    for (TTable* t : {&DefTemplateTbl, &FindKeyTbl, &dtDefTemplateList})
        Use(*t, company, QStringLiteral("QzDfTmpl.db"));
    Use(DefaultsTbl, company, QStringLiteral("QzDefault.db"));
    Use(dtConsDealer, company, QStringLiteral("QzCnsdlr.db"));
    Use(dtConsDlrList, company, QStringLiteral("QzCnsdlr.db"));

    Use(dtOwner, data, QStringLiteral("QzOwner.db"));
    Use(dtOwnerList, data, QStringLiteral("QzOwner.db"));
    Use(dtLien, data, QStringLiteral("QzLienhd.db"));
    Use(dtLienList, data, QStringLiteral("QzLienhd.db"));
    Use(dtCompany, data, QStringLiteral("QzCompny.db"));
    Use(dtInsCo, data, QStringLiteral("QzInsCo.db"));
    Use(QzIvSelect, data, QStringLiteral("QzIvSelect.db"));
    // Two queries per sort order with the same SQL, so two lists can stand on different rows.
    for (TQuery* q : {&sqLienName1, &sqLienName2, &sqLienCode1, &sqLienCode2})
        q->SetDatabaseName(data);
    sqLienName1.SetSQL(QStringLiteral("SELECT * FROM QzLienhd ORDER BY LastName"));
    sqLienName2.SetSQL(sqLienName1.SQL());
    sqLienCode1.SetSQL(QStringLiteral("SELECT * FROM QzLienhd ORDER BY CustNo"));
    sqLienCode2.SetSQL(sqLienCode1.SQL());

    Use(MakeTbl, tables, QStringLiteral("QzMake.db"));
    Use(RegMakeTbl, tables, QStringLiteral("QzMake.db"));
    Use(BodyTbl, tables, QStringLiteral("QzBody.db"));
    Use(BodyMapTbl, tables, QStringLiteral("QzBodMap.db"));
    Use(MakeMapTbl, tables, QStringLiteral("QzMakMap.db"));
    Use(StateCdTbl, tables, QStringLiteral("QzStateCds.db"));
    sqZip.SetDatabaseName(TModuleDatabases::MarlowTblsName);

    DefTemplateTbl.Events.BeforeEdit = [](TDataSet& ds) {
        // The standard template (Id 1) keeps its name.
        if (ds.FieldByName(u"Id").AsInteger() == 1) {
            TMessages::Instance().MessageDlg(TRegDataModule::StandardTemplateWarning, TMsgKind::Warning,
                                             TMsgButtons::Ok);
            // Throwing from the event is what stops the edit; the message alone would let it go
            // on.
            throw EAbort();
        }
    };
    DefTemplateTbl.Events.OnNewRecord = [this](TDataSet& ds) {
        // The search for a free Id runs on FindKeyTbl, a second object on the same file, so
        // DefTemplateTbl is not moved while its new row is being set up.
        ds.FieldByName(u"Id").SetAsInteger(LowestFreeId(FindKeyTbl, QStringLiteral("Id")));
    };
    TheModule = this;
}

TTemDataModule::~TTemDataModule() {
    // Clears the pointer only if it is still this module, so a newer one stays registered.
    if (TheModule == this)
        TheModule = nullptr;
    for (TDataSet* ds : {static_cast<TDataSet*>(&InqTbl), static_cast<TDataSet*>(&RegTbl),
                         static_cast<TDataSet*>(&RegCommTbl)})
        CloseQuietly(*ds);
    CloseVehTbls();
    CloseTemplateEditorTables();
}

// False means that this index was already the chosen one and nothing was done; it does not signal
// an error. A failure to open the table arrives as an exception.
bool TTemDataModule::OpenRegTbl(const QString& indexName) {
    if (indexName == FSortFieldName)
        return false;
    FSortFieldName = indexName;
    RegTbl.Close();
    RegTbl.SetIndexName(indexName);
    RegTbl.Open();
    return true;
}

// Only the two template tables may fail to open; an error from BodyMapTbl reaches the caller.
void TTemDataModule::OpenVehTbls() {
    BodyMapTbl.Open();
    for (TTable* t : {&DefTemplateTbl, &DefaultsTbl}) {
        try {
            t->Open();
        } catch (const std::exception&) {
            // A company without templates still edits deals.
        }
    }
}

void TTemDataModule::CloseVehTbls() {
    for (TTable* t : {&BodyMapTbl, &DefTemplateTbl, &DefaultsTbl})
        CloseQuietly(*t);
}

// An open table is emptied row by row through its own cursor, a closed one in a single step by
// EmptyTable.
void TTemDataModule::ClearCommTbl(TTable& table) {
    if (table.Active()) {
        table.First();
        while (!table.IsEmpty())
            table.Delete();
    } else {
        table.EmptyTable();
    }
}

// Opens the table if needed, so the setter below can call Locate right after comparing the Id.
int TTemDataModule::CurrentDefaultTemplate() {
    if (!DefTemplateTbl.Active())
        DefTemplateTbl.Open();
    return int(DefTemplateTbl.FieldByName(u"Id").AsInteger());
}

void TTemDataModule::SetCurrentDefaultTemplate(int id) {
    if (CurrentDefaultTemplate() != id)
        DefTemplateTbl.Locate(QStringLiteral("Id"), id);
}

QString TTemDataModule::CurrentDefaultTemplateName() {
    if (!DefTemplateTbl.Active())
        DefTemplateTbl.Open();
    return DefTemplateTbl.FieldByName(u"Description").AsString();
}

void TTemDataModule::SetCurrentDefaultTemplateName(const QString& description) {
    if (CurrentDefaultTemplateName() != description)
        DefTemplateTbl.Locate(QStringLiteral("Description"), description);
}

// Scans the whole table: values 1, 2 and 5 give 3, and an empty table gives 1. A table that was
// closed is closed again, but one that was open is left at its end, so pass one whose position
// does not matter.
int TTemDataModule::LowestFreeId(TTable& table, const QString& field) {
    const bool wasOpen = table.Active();
    if (!wasOpen)
        table.Open();
    QSet<qint64> used;
    TField& id = table.FieldByName(field);
    for (table.First(); !table.Eof(); table.Next())
        used.insert(id.AsInteger());
    if (!wasOpen)
        table.Close();
    int next = 1;
    while (used.contains(next))
        ++next;
    return next;
}

// Both use the list tables, which leaves the current row of dtLien and dtOwner alone.
int TTemDataModule::GetNewLienID() { return LowestFreeId(dtLienList, QStringLiteral("LienholderId")); }
int TTemDataModule::GetNewOwnerId() { return LowestFreeId(dtOwnerList, QStringLiteral("OwnerId")); }

void TTemDataModule::ResetCompanyDBPath() {
    Dbs->Company().SetFolder(TModuleEnvironment::Current().CurrentCompanyPath());
}

// Tables already open are skipped and so keep their current row.
void TTemDataModule::OpenTemplateEditorTables() {
    for (TDataSet* ds : {static_cast<TDataSet*>(&MakeTbl), static_cast<TDataSet*>(&dtLien),
                         static_cast<TDataSet*>(&RegTbl), static_cast<TDataSet*>(&DefaultsTbl),
                         static_cast<TDataSet*>(&sqLienName1), static_cast<TDataSet*>(&sqLienName2),
                         static_cast<TDataSet*>(&sqLienCode1), static_cast<TDataSet*>(&sqLienCode2)})
        if (!ds->Active())
            ds->Open();
}

// DefaultsTbl is not among these; CloseVehTbls closes it, and the destructor calls both.
void TTemDataModule::CloseTemplateEditorTables() {
    for (TDataSet* ds : {static_cast<TDataSet*>(&sqLienName1), static_cast<TDataSet*>(&sqLienName2),
                         static_cast<TDataSet*>(&sqLienCode1), static_cast<TDataSet*>(&sqLienCode2),
                         static_cast<TDataSet*>(&dtLien), static_cast<TDataSet*>(&MakeTbl),
                         static_cast<TDataSet*>(&RegTbl)})
        CloseQuietly(*ds);
}
