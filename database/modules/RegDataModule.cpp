/*
 * Ties the application's datasets to their databases and keeps each registration table in step
 * with a companion table holding the rest of the deal. Wire hooks the open, close, edit, post and
 * scroll events of five main tables, and the MET handlers repeat the action on the companion,
 * paired by Control. IsLocalLocate is the shared switch that silences the scroll handler while the
 * module changes or refreshes rows itself. Deleting and renaming deals bypass the datasets with
 * SQL in one transaction and refresh the open tables afterwards. The remaining methods serve
 * templates, look-ups, lienholder lists, offline deals and free ids.
 */
#include "database/modules/RegDataModule.h"

#include "database/engine/Transaction.h"

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Transaction.h"
#include "database/modules/Abort.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/TempTagRecords.h"
#include "platform/Latin1.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QDir>
#include "platform/PrivateFiles.h"
#include <QSet>

namespace {

// The module most recently constructed and not yet destroyed, or nullptr; not an owning pointer.
TRegDataModule* TheModule = nullptr;

// A database error carries its message as a QString, while what() of other exceptions is read as
// bytes in the local encoding.
void ShowError(const std::exception& e) {
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    const QString text = db ? db->Message() : QString::fromLocal8Bit(e.what());
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
}

// Runs a companion handler; an error is shown and goes no further.
template <typename F>
void Guarded(F&& handler) {
    // The handlers run inside dataset events, so an error caught here does not break off the open,
    // close, edit, post or scroll that fired them.
    try {
        handler();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void Use(TTable& table, const QString& database, const QString& file) {
    table.SetDatabaseName(database);
    table.SetTableName(file);
}

bool Editing(const TDataSet& ds) {
    return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
}

// A table name cannot be a bound parameter in SQL, so it is placed in the statement as a quoted
// identifier; values such as control numbers are bound instead.
QString Quoted(const QString& name) { return QStringLiteral("\"%1\"").arg(name); }

} // namespace

TRegDataModule* TRegDataModule::Instance() { return TheModule; }

// Dbs is acquired before the body runs, so the named databases exist by the time the tables refer
// to them. Nothing is opened here; the datasets only learn their database, file and query text.
TRegDataModule::TRegDataModule() : Dbs(TModuleDatabases::Acquire()) {
    const QString company = TModuleDatabases::CompanyName;
    const QString data = TModuleDatabases::DataName;
    const QString tables = TModuleDatabases::TablesName;

    // Several datasets share one file so that each keeps a cursor of its own: a search through
    // RegFindTbl does not move RegTbl.
    for (TTable* t : {static_cast<TTable*>(&RegTbl), static_cast<TTable*>(&RegTempTagTbl),
                      static_cast<TTable*>(&RegXfrTbl), static_cast<TTable*>(&dtReg), static_cast<TTable*>(&RegFindTbl)})
        Use(*t, company, QStringLiteral("QzRegt.db"));
    Use(RegCommTbl, company, QStringLiteral("QzRegtCm.db"));
    Use(RegPurgeTbl, company, QStringLiteral("QzRegtPg.db"));
    Use(RegImportTbl, company, QStringLiteral("QzRegImport.db"));
    for (TTable* t : {&RegtTbl2, &RegTempTagTbl2, &RegXfrTbl2})
        Use(*t, company, QStringLiteral("QzRegt2.db"));
    Use(RegCommTbl2, company, QStringLiteral("QzRegt2Cm.db"));
    Use(RegPurgeTbl2, company, QStringLiteral("QzRegt2Pg.db"));
    Use(RegImportTbl2, company, QStringLiteral("QzReg2Import.db"));
    for (TTable* t : {&InqTbl, &dtInq, &dtInqXfer, &InqListTbl, &InqFindTbl})
        Use(*t, company, QStringLiteral("QzInq.db"));
    Use(InqArchTbl, company, QStringLiteral("QzInqArc.db"));
    Use(InqRepTbl, company, QStringLiteral("QzInqArc.db"));
    Use(InqPreTbl, company, QStringLiteral("QzInqReg.db"));
    Use(InqRegTbl, company, QStringLiteral("QzInqReg.db"));
    Use(QADebitFeeTbl, company, QStringLiteral("QzQADebitFee.db"));
    for (TTable* t : {&DefTemplateTbl, &FindKeyTbl, &dtDefTemplateList})
        Use(*t, company, QStringLiteral("QzDfTmpl.db"));
    Use(DefaultsTbl, company, QStringLiteral("QzDefault.db"));
    Use(DefaultTempTbl, company, QStringLiteral("QzDefault.db"));
    qryGetDefaultTempId.SetDatabaseName(company);
    qryGetDefaultTempId.SetSQL(QStringLiteral("SELECT DISTINCT Id FROM QzDfTmpl WHERE Description = :Description"));
    Use(dtConsDealer, company, QStringLiteral("QzCnsdlr.db"));
    Use(dtConsDlrList, company, QStringLiteral("QzCnsdlr.db"));
    Use(LogoTbl, company, QStringLiteral("QzLogo.DB"));
    Use(LogoBckTbl, company, QStringLiteral("QzLogoBck.DB"));

    Use(dtOwner, data, QStringLiteral("QzOwner.db"));
    Use(dtOwnerList, data, QStringLiteral("QzOwner.db"));
    Use(dtLien, data, QStringLiteral("QzLienhd.db"));
    Use(dtLienList, data, QStringLiteral("QzLienhd.db"));
    Use(dtCompany, data, QStringLiteral("QzCompny.db"));
    Use(dtDealer, data, QStringLiteral("QzCrtesy.db"));
    Use(dtDealerList, data, QStringLiteral("QzCrtesy.db"));
    Use(dtInsCo, data, QStringLiteral("QzInsCo.db"));
    Use(QzIvSelectTbl, data, QStringLiteral("QzIvSelect.db"));
    Use(dtSuspense, data, QStringLiteral("QzSuspenseRpt.db"));
    for (TQuery* q : {&sqLienName, &sqLienCode1, &sqLienCode2, &sqLienCustNo})
        q->SetDatabaseName(data);
    sqLienName.SetSQL(QStringLiteral("SELECT * FROM QzLienhd WHERE Favorite = 'Y' ORDER BY Favorite DESC, LastName ASC"));
    sqLienCode1.SetSQL(QStringLiteral("SELECT * FROM QzLienhd WHERE LienCode IS NOT NULL ORDER BY LienCode"));
    sqLienCode2.SetSQL(sqLienCode1.SQL());
    sqLienCustNo.SetSQL(
        QStringLiteral("SELECT * FROM QzLienhd WHERE CustNo IS NOT NULL ORDER BY Favorite DESC, CustNo ASC"));

    Use(MakeTbl, tables, QStringLiteral("QzMake.db"));
    Use(RegMakeTbl, tables, QStringLiteral("QzMake.db"));
    Use(BodyTbl, tables, QStringLiteral("QzBody.db"));
    Use(BodyMapTbl, tables, QStringLiteral("QzBodMap.db"));
    Use(MakeMapTbl, tables, QStringLiteral("QzMakMap.db"));
    Use(StateCdTbl, tables, QStringLiteral("QzStateCds.db"));
    sqZip.SetDatabaseName(TModuleDatabases::MarlowTblsName);

    Wire();
    // Published last, so Instance does not return a module whose tables are still being set up by
    // this constructor.
    TheModule = this;
}

TRegDataModule::~TRegDataModule() {
    // A module created later may have taken the pointer over; it must then stay in place.
    if (TheModule == this)
        TheModule = nullptr;
    // The main tables come before their companions on purpose. Closing RegTbl runs METClose, which
    // removes orphaned companion rows only while the companion is still open.
    for (TTable* t : {static_cast<TTable*>(&InqTbl), static_cast<TTable*>(&RegTbl), static_cast<TTable*>(&RegtTbl2),
                      static_cast<TTable*>(&RegCommTbl), static_cast<TTable*>(&RegCommTbl2)}) {
        try {
            t->Close();
        } catch (const std::exception&) {
            // A table that cannot close cleanly at shutdown has nothing left to save.
        }
    }
    CloseVehTbls();
}

// RegXfrTbl, dtReg and RegFindTbl also read QzRegt but are left out, so moving or editing them
// does not drag RegtTbl2 along. A dataset added here needs an entry in CompanionOf, or its
// handlers do nothing.
void TRegDataModule::Wire() {
    for (TTable* t : {static_cast<TTable*>(&RegTbl), static_cast<TTable*>(&RegCommTbl),
                      static_cast<TTable*>(&RegPurgeTbl), static_cast<TTable*>(&RegImportTbl),
                      static_cast<TTable*>(&RegTempTagTbl)}) {
        t->Events.AfterOpen = [this](TDataSet& ds) { METOpen(ds); };
        t->Events.BeforeClose = [this](TDataSet& ds) { METClose(ds); };
        t->Events.AfterEdit = [this](TDataSet& ds) { METEdit(ds); };
        t->Events.AfterPost = [this](TDataSet& ds) { METPost(ds); };
        t->Events.AfterScroll = [this](TDataSet& ds) { METScroll(ds); };
    }
    DefTemplateTbl.Events.BeforeEdit = [this](TDataSet& ds) { DefTemplateTblBeforeEdit(ds); };
    DefTemplateTbl.Events.OnNewRecord = [this](TDataSet& ds) { DefTemplateTblNewRecord(ds); };
}

// --- companion rows -------------------------------------------------------------------------

TTable* TRegDataModule::CompanionOf(TDataSet& main) {
    auto* table = dynamic_cast<TTable*>(&main);
    if (table == nullptr)
        return nullptr;
    const QString name = table->TableName();
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // RegTbl and RegTempTagTbl have the same table name, so the object's address decides between
    // them; any other dataset on QzRegt is given RegtTbl2.
    if (is("QzRegt"))
        return &main == &RegTempTagTbl ? &RegTempTagTbl2 : &RegtTbl2;
    if (is("QzRegtPg"))
        return &RegPurgeTbl2;
    if (is("QzRegtCm"))
        return &RegCommTbl2;
    if (is("QzRegImport"))
        return &RegImportTbl2;
    return nullptr;
}

void TRegDataModule::METOpen(TDataSet& ds) {
    Guarded([&] {
        if (TTable* companion = CompanionOf(ds); companion && !companion->Active())
            companion->Open();
    });
}

void TRegDataModule::METClose(TDataSet& ds) {
    // METScroll works again from here on, whatever an earlier operation left in the flag.
    IsLocalLocate = false;
    Guarded([&] {
        TTable* companion = CompanionOf(ds);
        auto* main = dynamic_cast<TTable*>(&ds);
        if (companion == nullptr || main == nullptr || !companion->Active())
            return;
        // Settles an edit still pending on the companion before the SQL below changes the table
        // behind the dataset's back.
        companion->CheckBrowseMode();
        // Companion rows whose deal is gone; an empty Control pairs with an empty one, as a
        // locate of an empty value would. The control numbers of the deals are gathered once
        // (a list SQLite indexes itself): a correlated search per companion row scans every
        // deal for every row, minutes on a large company.
        TDatabase* db = companion->Database();
        // The statement names both tables on one connection, so it can run only when they belong
        // to the same database; otherwise the companion is just closed.
        if (db != nullptr && db == main->Database()) {
            // Without the flag, a scroll of the main table during the sweep could make METScroll
            // add companion rows again.
            IsLocalLocate = true;
            // With deals A1 and A2 and companion rows A1, A3 and one with an empty Control, A3
            // goes, and the empty one goes too because no deal has an empty Control. The inner IS
            // NOT NULL matters: one null in the list would make NOT IN yield null instead of true,
            // and no orphan would be deleted.
            db->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE CASE WHEN COALESCE(Control, '') = '' "
                                       "THEN NOT EXISTS (SELECT 1 FROM %2 WHERE COALESCE(Control, '') = '') "
                                       "ELSE Control NOT IN (SELECT Control FROM %2 WHERE Control IS NOT NULL) END")
                            .arg(Quoted(companion->TableName()), Quoted(main->TableName())));
            IsLocalLocate = false;
        }
        companion->Close();
    });
    // Needed a second time because an error in the DELETE skips the reset above and is then
    // swallowed by Guarded.
    IsLocalLocate = false;
}

// Puts the companion into Edit together with the main row, so fields of both can be set before one
// Post. A companion already in Edit or Insert is left alone, which keeps its pending values.
void TRegDataModule::METEdit(TDataSet& ds) {
    Guarded([&] {
        TTable* companion = CompanionOf(ds);
        if (companion && companion->Active() && !Editing(*companion))
            companion->Edit();
    });
}

// Runs after the main row has been posted, so an error in the companion's Post is shown to the
// user but does not undo the main row.
void TRegDataModule::METPost(TDataSet& ds) {
    Guarded([&] {
        TTable* companion = CompanionOf(ds);
        if (companion && companion->Active() && Editing(*companion))
            companion->Post();
    });
}

void TRegDataModule::METScroll(TDataSet& ds) {
    if (IsLocalLocate)
        return;
    Guarded([&] {
        TTable* companion = CompanionOf(ds);
        // While the main row is being edited or inserted the companion stays where it is, since
        // moving it would disturb the companion row being edited alongside.
        if (companion == nullptr || !companion->Active() || Editing(ds))
            return;
        TField* controlField = ds.FindField(u"Control");
        const QString control = controlField ? controlField->AsString() : QString();
        // A deal without a control number has no key to pair by, so no companion row is created
        // for it.
        if (control.isEmpty())
            return;
        // A successful Locate is the whole job: it leaves the companion on the row belonging to
        // the current deal.
        if (companion->Locate(QStringLiteral("Control"), control))
            return;
        // A deal lacking a companion row gets one holding just the control number, so that METEdit
        // and METPost have a row to work on.
        companion->Append();
        companion->FieldByName(u"Control").SetAsString(control);
        companion->Post();
    });
}

// --- whole deals ----------------------------------------------------------------------------

bool TRegDataModule::DeleteDeal(const QString& control) {
    TDatabase& db = Dbs->Company();
    const QString main = Quoted(RegTbl.TableName()), companion = Quoted(RegtTbl2.TableName());
    qint64 deleted = 0;
    {
        // Both deletes share a transaction, so a deal does not lose one half and keep the other.
        TTransaction transaction(db);
        deleted = db.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE Control = :c").arg(main), {{"c", control}});
        db.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE Control = :c").arg(companion), {{"c", control}});
        transaction.Commit();
    }
    // RegTbl is refreshed first, while RegtTbl2 still shows its old rows. With the flag off, a
    // scroll during that refresh could search the outdated companion and append to it.
    IsLocalLocate = true;
    for (TTable* t : {static_cast<TTable*>(&RegTbl), static_cast<TTable*>(&RegtTbl2)})
        if (t->Active())
            t->Refresh();
    IsLocalLocate = false;
    // Only rows of the main table count: removing a leftover companion row alone still returns
    // false.
    return deleted > 0;
}

TRegDataModule::TRenameResult TRegDataModule::RenameDeal(const QString& oldControl, const QString& newControl) {
    // A blank new number and an unchanged one are both reported as InUse, before the database is
    // touched.
    if (newControl.trimmed().isEmpty() || oldControl == newControl)
        return TRenameResult::InUse;
    TDatabase& db = Dbs->Company();
    const QString main = Quoted(RegTbl.TableName()), companion = Quoted(RegtTbl2.TableName());
    {
        TTransaction transaction(db);
        // The checks sit inside the transaction so that the rows they looked at are the rows the
        // updates change. Their order sets the answer: a new number already taken gives InUse even
        // when the old deal does not exist. The early returns leave before anything has been
        // written.
        if (db.RowCount(RegTbl.TableName(), QStringLiteral("Control = :c"), {{"c", newControl}}) > 0)
            return TRenameResult::InUse;
        if (db.RowCount(RegTbl.TableName(), QStringLiteral("Control = :c"), {{"c", oldControl}}) == 0)
            return TRenameResult::NotFound;
        // A deal whose MarlowL2 holds anything but blanks keeps its number; null and blank text
        // both let the rename go on.
        if (!db.SelectValue(QStringLiteral("SELECT MarlowL2 FROM %1 WHERE Control = :c").arg(main), {{"c", oldControl}})
                 .toString()
                 .trimmed()
                 .isEmpty())
            return TRenameResult::HasBundle;
        // A companion row left behind under the new number would pair with the renamed deal.
        db.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE Control = :n").arg(companion), {{"n", newControl}});
        db.ExecSQL(QStringLiteral("UPDATE %1 SET Control = :n WHERE Control = :o").arg(main),
                   {{"n", newControl}, {"o", oldControl}});
        // Control is the only link between the two rows. If the companion kept the old number,
        // METScroll would create an empty one for the renamed deal and the sweep in METClose would
        // delete the old one.
        db.ExecSQL(QStringLiteral("UPDATE %1 SET Control = :n WHERE Control = :o").arg(companion),
                   {{"n", newControl}, {"o", oldControl}});
        transaction.Commit();
    }
    IsLocalLocate = true;
    for (TTable* t : {static_cast<TTable*>(&RegTbl), static_cast<TTable*>(&RegtTbl2)})
        if (t->Active())
            t->Refresh();
    IsLocalLocate = false;
    return TRenameResult::Renamed;
}

// --- templates ------------------------------------------------------------------------------

void TRegDataModule::DefTemplateTblBeforeEdit(TDataSet& ds) {
    // The standard template is Id 1 everywhere else (it cannot be deleted, defaults apply it).
    if (ds.FieldByName(u"Id").AsInteger() == 1) {
        TMessages::Instance().MessageDlg(StandardTemplateWarning, TMsgKind::Warning, TMsgButtons::Ok);
        // The user has already been told, so this exception only has to stop the edit before it
        // begins.
        throw EAbort();
    }
}

// Gives a new template the lowest unused Id: with 1, 2 and 4 taken it becomes 3, and in an empty
// table 1. The ids are read through FindKeyTbl because walking DefTemplateTbl itself would leave
// the record being inserted.
void TRegDataModule::DefTemplateTblNewRecord(TDataSet& ds) {
    // FindKeyTbl is closed again only if it was closed before, so another user of it does not find
    // it shut.
    const bool wasOpen = FindKeyTbl.Active();
    if (!wasOpen)
        FindKeyTbl.Open();
    QSet<qint64> used;
    TField& id = FindKeyTbl.FieldByName(u"Id");
    for (FindKeyTbl.First(); !FindKeyTbl.Eof(); FindKeyTbl.Next())
        used.insert(id.AsInteger());
    if (!wasOpen)
        FindKeyTbl.Close();
    qint64 next = 1;
    while (used.contains(next))
        ++next;
    ds.FieldByName(u"Id").SetAsInteger(next);
}

// Appends to list without clearing it, so the caller passes an empty list unless it wants the
// entries added to its own.
void TRegDataModule::GetDefaultsList(QList<std::pair<QString, int>>& list) {
    if (!DefTemplateTbl.Active())
        DefTemplateTbl.Open();
    else
        DefTemplateTbl.Refresh();  // templates saved through another dataset since it was opened
    // The cursor position of DefTemplateTbl is the current default template, so the walk below has
    // to return to it.
    const TBookmark mark = DefTemplateTbl.GetBookmark();
    for (DefTemplateTbl.First(); !DefTemplateTbl.Eof(); DefTemplateTbl.Next())
        list.append({DefTemplateTbl.FieldByName(u"Description").AsString(),
                     int(DefTemplateTbl.FieldByName(u"Id").AsInteger())});
    if (mark.IsValid() && DefTemplateTbl.BookmarkValid(mark))
        DefTemplateTbl.GotoBookmark(mark);
}

// No separate field holds the choice: whichever row DefTemplateTbl stands on is the current
// template. Code that moves that cursor therefore changes the default.
int TRegDataModule::CurrentDefaultTemplate() {
    if (!DefTemplateTbl.Active())
        DefTemplateTbl.Open();
    return int(DefTemplateTbl.FieldByName(u"Id").AsInteger());
}

// Selects a template by moving the cursor. An id that is not found is not reported to the caller.
void TRegDataModule::SetCurrentDefaultTemplate(int id) {
    if (CurrentDefaultTemplate() != id)
        DefTemplateTbl.Locate(QStringLiteral("Id"), id);
}

QString TRegDataModule::CurrentDefaultTemplateName() {
    if (!DefTemplateTbl.Active())
        DefTemplateTbl.Open();
    return DefTemplateTbl.FieldByName(u"Description").AsString();
}

void TRegDataModule::SetCurrentDefaultTemplateName(const QString& description) {
    if (CurrentDefaultTemplateName() != description)
        DefTemplateTbl.Locate(QStringLiteral("Description"), description);
}

// --- tables and look-ups --------------------------------------------------------------------

bool TRegDataModule::OpenRegTbl(const QString& indexName) {
    // Compares with the index asked for last, not with whether the table is open; false means that
    // nothing was done.
    if (indexName == FSortFieldName)
        return false;
    FSortFieldName = indexName;
    // The index is changed while the table is closed. Close and Open also fire METClose and
    // METOpen, so a change of order sweeps, closes and reopens the companion as well.
    RegTbl.Close();
    RegTbl.SetIndexName(indexName);
    RegTbl.Open();
    return true;
}

void TRegDataModule::OpenVehTbls() {
    // Stands outside the try below, so a failure to open the body map reaches the caller, unlike
    // one of the two template tables.
    BodyMapTbl.Open();
    for (TTable* t : {&DefTemplateTbl, &DefaultsTbl}) {
        try {
            t->Open();
        } catch (const std::exception&) {
            // A company without templates still edits deals.
        }
    }
}

void TRegDataModule::CloseVehTbls() {
    // Each table has its own try, so one that fails to close does not keep the others open. The
    // destructor calls this too and must not let an exception out.
    for (TTable* t : {&BodyMapTbl, &DefTemplateTbl, &DefaultsTbl}) {
        try {
            t->Close();
        } catch (const std::exception&) {
        }
    }
}

// An open table is emptied row by row and stays open for its user; a closed one is emptied as a
// whole.
void TRegDataModule::ClearCommTbl(TTable& table) {
    if (table.Active()) {
        table.First();
        // Relies on Delete leaving the cursor on a remaining row, so there is no Next; an error in
        // Delete ends the loop by exception.
        while (!table.IsEmpty())
            table.Delete();
    } else {
        table.EmptyTable();
    }
}

namespace {
// Value of column result in the row of table whose MarlowName is code; fallback when none.
QString LookUp(TTable& table, const QString& code, const char16_t* result, const QString& fallback) {
    // The table is left open or closed as it was found, but one that was already open ends up on
    // the row located here.
    const bool wasOpen = table.Active();
    if (!wasOpen)
        table.Open();
    QString value = fallback;
    if (table.Locate(QStringLiteral("MarlowName"), code))
        value = table.FieldByName(result).AsString();
    if (!wasOpen)
        table.Close();
    return value;
}
} // namespace

QString TRegDataModule::GetVehUse(const QString& bodyCode) { return LookUp(BodyTbl, bodyCode, u"VehType", QString()); }

QString TRegDataModule::GetMakeCodeFromDesc(const QString& makeCode) {
    // The code itself is the fallback, so an unknown make still shows something, whereas GetVehUse
    // answers an unknown body code with empty text.
    return LookUp(MakeTbl, makeCode, u"FullName", makeCode);
}

// --- lienholders ----------------------------------------------------------------------------

void TRegDataModule::LoadLienHoldersToList() {
    // Closing first makes the query run again, so favourites changed since the last load are
    // picked up.
    sqLienName.Close();
    sqLienName.Open();
    LienHoldersNameList.clear();
    LienHoldersCustNo.clear();
    for (sqLienName.First(); !sqLienName.Eof(); sqLienName.Next()) {
        // Both lists grow in the same pass, so an index in one combo box refers to the same
        // lienholder in the other. Sorting or filtering just one of them would break that.
        LienHoldersNameList << sqLienName.FieldByName(u"LastName").AsString();
        LienHoldersCustNo << sqLienName.FieldByName(u"CustNo").AsString();
    }
}

void TRegDataModule::LoadLienHolders(QComboBox& combo) const {
    combo.clear();
    combo.addItems(LienHoldersNameList);
}

void TRegDataModule::LoadLienCustNo(QComboBox& combo) const {
    combo.clear();
    combo.addItems(LienHoldersCustNo);
}

// Returns the LienholderId, not a yes or no. -1 stands for an empty number, no match and a
// database error alike, the last after a message.
int TRegDataModule::LienCodeExists(const QString& custNo) {
    if (custNo.isEmpty())
        return -1;
    try {
        // When several lienholders share a customer number, the one with the lowest rowid wins,
        // which keeps the answer the same from call to call.
        const QVariant id = Dbs->Data().SelectValue(
            QStringLiteral("SELECT LienholderId FROM QzLienhd WHERE CustNo = :CustNo ORDER BY rowid LIMIT 1"),
            {{QStringLiteral("CustNo"), custNo}});
        return id.isValid() ? id.toInt() : -1;
    } catch (const EDatabaseError& e) {
        TMessages::Instance().MessageDlg(e.Message(), TMsgKind::Error, TMsgButtons::Ok);
        return -1;
    }
}

void TRegDataModule::SaveLienFavorites() {
    // Uses a query of its own so the cursor of sqLienName stays put, but takes its SQL, so the
    // file lists the same favourites in the same order as the name list.
    TQuery favourites;
    favourites.SetDatabaseName(TModuleDatabases::DataName);
    favourites.SetSQL(sqLienName.SQL());
    favourites.Open();
    static const char* const columns[] = {"LienholderId", "CustNo", "LastName", "Address", "City",
                                          "State",        "Zip",    "LienCode", "Favorite"};
    // The heading repeats the names in columns by hand; the two must be changed together, in the
    // same order.
    QByteArray text = "LienholderId@CustNo@LastName@Address@City@State@Zip@LienCode@Favorite\r\n";
    for (favourites.First(); !favourites.Eof(); favourites.Next()) {
        QStringList values;
        for (const char* column : columns)
            values << favourites.FieldByName(QLatin1String(column)).AsString();
        text += TLatin1::FromText(values.join(QLatin1Char('@'))) + "\r\n";
    }
    const QString path = QDir(TModuleEnvironment::Current().DataPath).filePath(QStringLiteral("LienPriv.txt"));
    // A failed write is raised rather than shown here, so the caller has to handle it.
    if (!TPrivateFiles::Write(path, text))
        throw EDatabaseError(QStringLiteral("Unable to write %1").arg(path), EDatabaseError::TKind::Io);
}

// --- offline deals ---------------------------------------------------------------------------

bool TRegDataModule::OfflineRecordsExists() {
    return Dbs->Company().RowCount(RegTbl.TableName(),
                                   QStringLiteral("TransactionStatus = 'F' OR TransactionStatus = 'E'")) > 0;
}

void TRegDataModule::GetOfflineRecords(QStringList& list) {
    list.clear();
    TQuery query;
    query.SetDatabaseName(TModuleDatabases::CompanyName);
    // Only the first character of the status decides, as in GetTransactionStatusString. A query of
    // its own leaves RegTbl's cursor alone, and the deals come in rowid order.
    query.SetSQL(QStringLiteral("SELECT Control FROM %1 WHERE substr(TransactionStatus, 1, 1) IN ('F', 'E') ORDER BY rowid")
                     .arg(Quoted(RegTbl.TableName())));
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        list << query.FieldByName(u"Control").AsString();
}

bool TRegDataModule::ErrorOfflineRecordsExists() {
    // In SQL a comparison with null is not true, so a deal whose TransactionStatus is null is not
    // counted even when UnUsed marks an error.
    return Dbs->Company().RowCount(RegTbl.TableName(),
                                   QStringLiteral("(UnUsed = 'ERROR' OR UnUsed = 'WERROR') AND TransactionStatus <> 'T' "
                                                  "AND TransactionStatus <> 'P' AND TransactionStatus <> 'R'")) > 0;
}

// --- new ids --------------------------------------------------------------------------------

int TRegDataModule::LowestFreeId(TTable& table, const QString& field) {
    // Gaps are filled before the range grows: ids 1, 2 and 5 give 3, and an empty table gives 1.
    // The id is not reserved, so a second call before the new row is posted returns the same
    // number.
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

// These four pass the list datasets, not dtLien, dtOwner, dtDealer or dtConsDealer, so the walk
// does not move the record being edited there.
int TRegDataModule::GetNewLienID() { return LowestFreeId(dtLienList, QStringLiteral("LienholderId")); }
int TRegDataModule::GetNewOwnerId() { return LowestFreeId(dtOwnerList, QStringLiteral("OwnerId")); }
int TRegDataModule::GetNewDealerId() { return LowestFreeId(dtDealerList, QStringLiteral("DealerId")); }
int TRegDataModule::GetNewConsDealerId() { return LowestFreeId(dtConsDlrList, QStringLiteral("DealerId")); }

// --- vocabularies ---------------------------------------------------------------------------

QString TRegDataModule::GetTransactionStatusString(const QString& status) {
    // No status gives no text; "Unknown" is kept for a first character missing from the cases
    // below. Later characters are ignored, so "C1" reads as "CORR".
    if (status.isEmpty())
        return QString();
    switch (status.at(0).unicode()) {
    case 'C': return QStringLiteral("CORR");
    case 'E': return QStringLiteral("OFFLINE1");
    case 'F': return QStringLiteral("OFFLINE");
    case 'I': return QStringLiteral("INCOMP");
    case 'J': return QStringLiteral("INCMP1");
    case 'N': return QStringLiteral("IPEND");
    case 'O': return QStringLiteral("PEND1");
    case 'P': return QStringLiteral("PEND");
    case 'R': return QStringLiteral("READY");
    case 'T': return QStringLiteral("COMPLT");
    case 'V': return QStringLiteral("RSVD");
    case 'W': return QStringLiteral("RSVD1");
    case 'X': return QStringLiteral("BACK");
    case 'Y': return QStringLiteral("VOIDED");
    default: return QStringLiteral("Unknown");
    }
}

QString TRegDataModule::GetTagCodeString(const QString& tagCode) {
    // Here the whole code counts, unlike the status: "T" is "TRNSF" but "TI" is "TISSU". The match
    // is case-sensitive, and a code not in the table gives empty text.
    static const QHash<QString, QString> texts{
        {"N", "NEW"},    {"T", "TRNSF"},  {"TI", "TISSU"}, {"TR", "TNEW"},  {"W", "TRNEW"},  {"WR", "TREPL"},
        {"SR", "RREPL"}, {"S", "RNEW"},   {"L", "TITLE"},  {"X", "TMPTAG"}, {"LS", "SALVAGE"}};
    return texts.value(tagCode);
}

// --- company switch and flush ---------------------------------------------------------------

void TRegDataModule::ResetCompanyDBPath() {
    // The environment must already point to the new company. The database set is shared, so its
    // other holders move to the new folder with this call.
    Dbs->Company().SetFolder(TModuleEnvironment::Current().CurrentCompanyPath());
}

void TRegDataModule::DBIPostChanges(TDataSet& dataSet) {
    // Posts go straight to the database file; an edit still pending is an error of the caller.
    if (dataSet.State() == TDataSetState::Edit || dataSet.State() == TDataSetState::Insert)
        dataSet.Post();
}

// --- temporary tags and recovered deals -------------------------------------------------------

bool TRegDataModule::CrossingTempTagLimit(const QString& dealControl) {
    // The helper is built anew for this call and works on this module's own tables, so it carries
    // nothing over to the next one; the methods below do the same.
    return TTempTagRecords(*this).CrossingTempTagLimit(dealControl);
}
bool TRegDataModule::IsTempTagParentControlIdFound(const QString& dealControl) {
    return TTempTagRecords(*this).IsTempTagParentControlIdFound(dealControl);
}
void TRegDataModule::UpdateTempTagRecordFromTnR(QStringList* tempTagList, const QStringList* dealList) {
    TTempTagRecords(*this).UpdateTempTagRecordFromTnR(tempTagList, dealList);
}
QString TRegDataModule::AddTempTAG(TTable& tbl, TTable& tbl2, const QString& cntrNbr, QString& control,
                                   const QString& rc) {
    return TTempTagRecords(*this).AddTempTAG(tbl, tbl2, cntrNbr, control, rc);
}
void TRegDataModule::DoAfterRecover(const QString& control) { TTempTagRecords(*this).DoAfterRecover(control); }
void TRegDataModule::UpdateBundleID(const QString& control, TTable& table) {
    TTempTagRecords(*this).UpdateBundleID(control, table);
}
void TRegDataModule::PurgeQADebitFeeDB() { TTempTagRecords(*this).PurgeQADebitFeeDB(); }

