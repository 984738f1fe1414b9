/*
 * Creates the program's tables from their declared layouts, fills some of them from text files and
 * brings older ones up to the current version. The start-up methods walk ranges of table types for
 * the shared, base and company folders and pass each missing table to CreateMarlowTable, which
 * creates it, populates it and then merges the private rows. ConvertTbl moves an old table into an
 * archive folder, runs the same creation and copies the old rows back. The ranges depend on the
 * numeric order of the table types, so inserting or moving a type changes which folders get it.
 * Paths, the version name and the company list come from Services.
 */
#include "database/catalogue/GenTable.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/PopulationFile.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "platform/Messages.h"

namespace {

const QString ArkFolderName = QStringLiteral("ARK");
const QString LienholderIdField = QStringLiteral("LienholderId");

// Kinds filled from their population file when created.
bool IsPopulated(int type, bool autodownload) {
    switch (type) {
    case ttInsco:
    case ttInvSel:
    case ttInvMask:
    case ttDefaultTemplates:
    case ttDefaults:
    case ttStations:
    case ttAIPostTmpltDef:
    case ttBody:
    case ttBodyMap:
    case ttMake:
    case ttMakeMap: return true;
    // With Autodownload set, the lienholder table starts out empty: CreateMarlowTable skips its
    // population file here and its private rows further on.
    case ttLien: return !autodownload;
    default: return false;
    }
}

QChar SeparatorOf(int type) { return type == ttMake ? QLatin1Char(':') : QLatin1Char(','); }

void ShowError(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }

// A database error carries its text as a QString, while other exceptions have only the bytes of
// what(), which are decoded in the local 8-bit encoding.
QString ErrorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&e))
        return db->Message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

TGenTable::TGenTable(TCatalogueServices& services) : Services(services) {}

QString TGenTable::Folder(TDatabase& db) { return db.Folder(); }

// Tries the exact name first and then the first entry that differs only in case, so a search for
// "QzMake.txt" also finds "QZMAKE.TXT". With no match it still returns the path of the wanted
// name; callers must cope with a file that does not exist.
QString TGenTable::FindFile(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    // Population files come from installations that did not care about case.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return dir.filePath(fileName);
}

// --- creation ------------------------------------------------------------------------------

void TGenTable::CreateMarlowTable(const QString& PathName, int TblType, bool Autodownload) {
    // An unknown type is ignored without an error, so a caller cannot take a plain return as proof
    // that a table was made.
    if (TblType < 0 || TblType >= MarlowTableTypeCount)
        return;
    TDatabase& db = TDatabase::Resolve(PathName);
    // The layout includes the current version column, whose presence ConvertTbl later takes as the
    // sign that a table is up to date.
    const TTableDef def = TMarlowLayouts::Layout(TblType, Services.TableVersion());
    try {
        db.CreateTable(def);
    } catch (const EDatabaseError& e) {
        // The body table is only reported; its population is still tried.
        if (TblType != ttBody)
            throw;
        ShowError(e.Message());
    }

    if (IsPopulated(TblType, Autodownload))
        Populate(db, def.Name, SeparatorOf(TblType));
    // The private rows come after the population so that a private row can find and overwrite the
    // supplied row with the same key. The key is the file's first column for ttInsco and its
    // second for ttLien.
    if (TblType == ttInsco)
        MergePrivateRows(db, def.Name, InsCoPrivFile, 1, false);
    else if (TblType == ttLien && !Autodownload)
        MergePrivateRows(db, def.Name, LienPrivFile, 2, true);
    else if (TblType == ttAIPostTmpltDef)
        Services.PrimeAIPostTmpltDef(Folder(db));
}

// Tells from the name alone, in any case, whether a folder needs a table at once, at first use or
// not at all. It does not look into the database.
TGenTable::TTableNeed TGenTable::TableNeed(bool companyFolder, const QString& tableName) {
    const auto named = [&tableName](const QString& name) { return name.compare(tableName, Qt::CaseInsensitive) == 0; };
    if (companyFolder) {
        for (int type = ttReg; type <= ttQADebitFee; ++type) {
            // These types lie inside the numeric range but belong to the reference-table folder,
            // where PrepareSharedTables makes them.
            if (type >= ttBody && type <= ttMakeMap)
                continue;
            if (named(MarlowTableName(type)))
                return type >= ttKpxAcctgIntrfc && type <= ttAIPostStatus ? TTableNeed::FirstUse : TTableNeed::Always;
        }
        return TTableNeed::None;
    }
    for (int type = ttCompany; type <= ttInvuList; ++type)
        if (named(MarlowTableName(type)))
            return TTableNeed::Always;
    return named(TableNameOfFile(SuspenseRptFile)) ? TTableNeed::FirstUse : TTableNeed::None;
}

// Covers the names for which TableNeed answers FirstUse; any other name does nothing. Whether the
// table already exists is for the caller to check.
void TGenTable::MakeFirstUseTable(const QString& PathName, const QString& tableName) {
    if (tableName.compare(TableNameOfFile(SuspenseRptFile), Qt::CaseInsensitive) == 0) {
        CreateSuspenseRptTable(PathName);
        return;
    }
    for (int type = ttKpxAcctgIntrfc; type <= ttAIPostStatus; ++type)
        if (tableName.compare(MarlowTableName(type), Qt::CaseInsensitive) == 0)
            CreateMarlowTable(PathName, type, false);
}

void TGenTable::CreateSuspenseRptTable(const QString& PathName) {
    TDatabase::Resolve(PathName).CreateTable(TMarlowLayouts::SuspenseRptLayout());
}

void TGenTable::CreateReferenceTable(const QString& PathName, const QString& fileName) {
    TDatabase& db = TDatabase::Resolve(PathName);
    // Any name other than ZipCodesFile gets the state-code layout, so callers must pass one of
    // these two files.
    const TTableDef def = fileName.compare(ZipCodesFile, Qt::CaseInsensitive) == 0
                              ? TMarlowLayouts::ZipCodesLayout()
                              : TMarlowLayouts::StateCodesLayout();
    db.CreateTable(def);
    Populate(db, def.Name, QLatin1Char(','));
}

// --- population ----------------------------------------------------------------------------

void TGenTable::Populate(TDatabase& db, const QString& tableName, QChar separator) {
    // The file is read completely before the table is opened, so an unreadable one raises an Io
    // error with no row written. Errors in single fields or rows are shown and passed over, and
    // the remaining rows are still committed.
    TPopulationFile file;
    QString error;
    const QString path = FindFile(Services.PopulationPath(), tableName + QStringLiteral(".txt"));
    if (!TPopulationFile::Read(path, separator, file, error))
        throw EDatabaseError(error, EDatabaseError::TKind::Io);

    TTable table;
    table.SetDatabase(&db);
    table.SetTableName(tableName);
    table.Open();
    // One transaction for the whole file: thousands of rows, and a crash leaves no half table.
    TTransaction transaction(db);
    for (const QStringList& values : file.Rows) {
        try {
            table.Append();
            for (int i = 0; i < file.FieldNames.size(); ++i) {
                // The inner handler loses only one field and the row is still posted with the
                // others. The outer one loses the whole row, for example when Append or Post is
                // refused.
                try {
                    // A row shorter than the heading is padded: with three field names and two
                    // values, the third field is set to an empty string.
                    table.FieldByName(file.FieldNames[i]).SetAsString(i < values.size() ? values[i] : QString());
                } catch (const EDatabaseError& e) {
                    ShowError(QStringLiteral("Failed to copy field from : ") + tableName + QLatin1Char(' ') +
                              e.Message());
                }
            }
            table.Post();
        } catch (const EDatabaseError& e) {
            ShowError(QStringLiteral("Failed to populate content from :") + tableName + QLatin1Char(' ') +
                      e.Message());
            // A refused Post can leave the row pending; cancelling it lets the next Append start
            // from a table that is not in the middle of an edit.
            if (table.State() == TDataSetState::Insert || table.State() == TDataSetState::Edit)
                table.Cancel();
        }
    }
    transaction.Commit();
    table.Close();
}

bool TGenTable::PopulateTable(const QString& PathName, const QString& TableName, bool AllowFieldException) {
    (void)AllowFieldException;
    // True means that the file was read and the transaction committed. Rows or fields refused on
    // the way have been shown in a box but do not turn the result to false.
    try {
        Populate(TDatabase::Resolve(PathName), TableNameOfFile(TableName), QLatin1Char(','));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the highest id plus one, so 41 gives 42, and an empty table, which has no maximum, starts
// at 1. Callers ask again for each row they write, which relies on rows posted earlier in the open
// transaction being counted.
qint64 TGenTable::NextLienholderId(TDatabase& db, const QString& tableName) {
    const QVariant max = db.MaxValue(tableName, LienholderIdField);
    return max.isValid() ? max.toLongLong() + 1 : 1;
}

void TGenTable::MergePrivateRows(TDatabase& db, const QString& tableName, const QString& privFile, int keyColumn,
                                 bool isLien) {
    const QString path = FindFile(Services.DataPath(), privFile);
    // The private file is optional, and its absence leaves the populated table as it is. One that
    // exists but cannot be read is an error.
    if (!QFileInfo::exists(path))
        return;
    TPopulationFile file;
    QString error;
    if (!TPopulationFile::ReadPrivate(path, file, error))
        throw EDatabaseError(error, EDatabaseError::TKind::Io);

    TTable table;
    table.SetDatabase(&db);
    table.SetTableName(tableName);
    table.Open();
    TTransaction transaction(db);
    // keyColumn counts from 1: column 2 is index 1 both in the heading and in each row.
    const int key = keyColumn - 1;
    const QString keyName = key < file.FieldNames.size() ? file.FieldNames[key] : QString();
    for (const QStringList& values : file.Rows) {
        const QString keyValue = key < values.size() ? values[key] : QString();
        // A row is edited only if its key column is named, exists in the table, holds a non-blank
        // value and matches a row. Otherwise it is appended. A key repeated within the file
        // therefore edits the row posted for its first occurrence.
        if (!keyName.isEmpty() && table.FindField(keyName) && !keyValue.trimmed().isEmpty() &&
            table.Locate(keyName, keyValue))
            table.Edit();
        else
            table.Append();
        for (int i = 0; i < file.FieldNames.size(); ++i) {
            // Columns the table does not have are skipped silently here, whereas Populate reports
            // them.
            TField* field = table.FindField(file.FieldNames[i]);
            if (!field)
                continue;
            // A favourite lienholder always gets a fresh id, edited rows too.
            if (isLien && file.FieldNames[i].compare(LienholderIdField, Qt::CaseInsensitive) == 0)
                field->SetAsInteger(NextLienholderId(db, tableName));
            else
                field->SetAsString(i < values.size() ? values[i] : QString());
        }
        // Nothing in this loop catches an error, unlike in Populate: a refused row ends the merge
        // before the commit and the exception reaches the caller.
        table.Post();
    }
    transaction.Commit();
    table.Close();
}

// --- conversion ----------------------------------------------------------------------------

bool TGenTable::ConvertTbl(const QString& PathName, int TblType, const QString& NewVer, bool Preload,
                           bool MigrateData, bool Autodownload) {
    (void)Preload;
    // Returns true when the table already has the NewVer column or has been rebuilt, and false
    // when it is missing, cannot be read or fails to convert. MigrateData decides whether the old
    // rows return to the new table or stay only in the archive.
    if (TblType < 0 || TblType >= MarlowTableTypeCount)
        return false;
    const QString name = MarlowTableName(TblType);
    TDatabase* dbp = nullptr;
    try {
        dbp = &TDatabase::Resolve(PathName);
        if (!dbp->TableExists(name))
            return false;
        // A column named like the version marks a table as current. Autodownload overrides this
        // and has even a current table rebuilt.
        if (dbp->TableDefinition(name).HasField(NewVer) && !Autodownload)
            return true;
    } catch (const std::exception&) {
        return false; // missing or damaged: nothing is changed
    }
    TDatabase& db = *dbp;

    const QString arkFolder = QDir(Folder(db)).filePath(ArkFolderName);
    // Tells the handler below where the rows are: while false, the old table counts as still in
    // place; once true, it has to be fetched back from the archive.
    bool moved = false;
    try {
        if (!QDir().mkpath(arkFolder))
            throw EDatabaseError(QStringLiteral("Unable to create directory ") + arkFolder,
                                 EDatabaseError::TKind::Io);
        TDatabase& ark = TDatabase::ForFolder(arkFolder);
        // The old table must leave before CreateMarlowTable runs, because the new one takes the
        // same name in the same folder.
        db.MoveTableTo(name, ark);
        moved = true;
        // This also populates the table and merges private rows, so CopyArchivedRows finds the
        // reference rows in place and can let them win.
        CreateMarlowTable(PathName, TblType, Autodownload);
        if (MigrateData)
            CopyArchivedRows(ark, db, TblType);
        TDatabase::Release(arkFolder);
        return true;
    } catch (const std::exception& e) {
        if (!moved) {
            TDatabase::Release(arkFolder);
            return false;
        }
        // Put the old table back so the folder never stays without it.
        try {
            TDatabase& ark = TDatabase::ForFolder(arkFolder);
            // The failure may have come after the new table was created, so that one is dropped to
            // free the name. The old table is then copied rather than moved back, which leaves the
            // archive's rows there if this step fails as well.
            db.DropTable(name);
            ark.CopyTableTo(name, db, name, true, true);
            TDatabase::Release(arkFolder);
        } catch (const std::exception& restoreError) {
            ShowError(QStringLiteral("Unable to restore table %1 from %2: %3")
                          .arg(MarlowTableFileName(TblType), arkFolder, ErrorText(restoreError)));
        }
        ShowError(QStringLiteral("Unable to convert table %1: %2").arg(MarlowTableFileName(TblType), ErrorText(e)));
        return false;
    }
}

void TGenTable::CopyArchivedRows(TDatabase& ark, TDatabase& db, int TblType) {
    const QString name = MarlowTableName(TblType);
    const QString fileName = MarlowTableFileName(TblType);
    TTable archived;
    archived.SetDatabase(&ark);
    archived.SetTableName(name);
    try {
        archived.Open();
    } catch (const EDatabaseError&) {
        ShowError(QStringLiteral("Error opening archive table ") + fileName + QStringLiteral(" ."));
        return;
    }
    TTable fresh;
    fresh.SetDatabase(&db);
    fresh.SetTableName(name);
    try {
        fresh.Open();
    } catch (const EDatabaseError&) {
        ShowError(QStringLiteral("Error opening new table ") + fileName + QStringLiteral(" ."));
        return;
    }

    // Only insurance companies and lienholders are matched by key, because their new tables may
    // already hold the same entries from files. For other types, all archived rows are copied.
    QString keyName;
    if (TblType == ttInsco)
        keyName = QStringLiteral("CODE");
    else if (TblType == ttLien)
        keyName = QStringLiteral("CUSTNO");
    TField* archivedKey = keyName.isEmpty() ? nullptr : archived.FindField(keyName);
    const bool keyInBoth = archivedKey && fresh.FindField(keyName);
    TField* favorite = archived.FindField(QStringLiteral("Favorite"));

    // Pairs of (new field, archived field) matched by name.
    std::vector<std::pair<TField*, TField*>> pairs;
    // Matching by name lets the two layouts differ: a field only the old table has, such as its
    // former version column, is dropped, and one only the new table has is not set here. The
    // pointers refer to fields of both tables, which therefore stay open through the copy.
    for (int i = 0; i < fresh.FieldCount(); ++i) {
        TField& target = fresh.Fields(i);
        if (TField* source = archived.FindField(target.FieldName()))
            pairs.emplace_back(&target, source);
    }

    TTransaction transaction(db);
    for (archived.First(); !archived.Eof(); archived.Next()) {
        if (keyInBoth) {
            const QString key = archivedKey->AsString();
            // A row without a key cannot be compared with the new table, so it is copied unless it
            // is marked as a favourite. Rows with a key are looked up among those copied earlier
            // too, so of several archived rows with one key only the first gets in.
            if (key.isEmpty()) {
                if (favorite && favorite->AsString() == QLatin1String("Y"))
                    continue;
            } else if (fresh.Locate(keyName, key)) {
                continue; // the reference row wins
            }
        }
        fresh.Append();
        for (const auto& [target, source] : pairs) {
            // Archived lienholder ids are not kept, since the rows already in the new table have
            // ids of their own that could collide with them.
            if (TblType == ttLien && target->FieldName().compare(LienholderIdField, Qt::CaseInsensitive) == 0)
                target->SetAsInteger(NextLienholderId(db, name));
            else
                target->SetValue(source->Value());
        }
        fresh.Post();
    }
    // All copied rows are committed together. An exception before this point goes to ConvertTbl,
    // which restores the old table.
    transaction.Commit();
    fresh.Close();
    archived.Close();
}

// --- suspense report -----------------------------------------------------------------------

void TGenTable::DoWorkWithSuspenseRptTable() {
    try {
        TDatabase& db = TDatabase::Resolve(Services.DataPath());
        const QString table = TableNameOfFile(SuspenseRptFile);
        const QString backup = TableNameOfFile(SuspenseRptBackupFile);
        // The old backup goes first to free its name for the copy, so just one earlier report is
        // kept. The table is emptied only after the copy has succeeded; an exception from the copy
        // skips the emptying.
        db.DropTable(backup);
        if (db.TableExists(table)) {
            db.CopyTable(table, backup);
            db.EmptyTable(table);
        } else {
            CreateSuspenseRptTable(Services.DataPath());
        }
    } catch (const std::exception&) {
        // The updater goes on; a failed reset leaves the table as it was.
    }
}

// --- companion rows ------------------------------------------------------------------------

bool TGenTable::MigrateRegt2Data() {
    // Adds one companion row with only the Control value for each registration row. It does not
    // look for existing companion rows, so a second run would add them again;
    // MigrateCompanionRowsOnce guards against that with the setting.
    const QString regName = MarlowTableName(ttReg);
    const QString companionName = MarlowTableName(ttReg2);

    // Every company's database holds its transaction until all are done, so a failure in any
    // company leaves every companion table as it was (the migration runs again next start).
    std::vector<std::unique_ptr<TTransaction>> transactions;
    // Declared after the transactions and so destroyed before them: when an exception unwinds, the
    // tables are gone before their transactions end.
    std::vector<std::unique_ptr<TTable>> tables;
    for (const TCatalogueServices::TCompanyFolder& company : Services.Companies()) {
        TDatabase& db = TDatabase::Resolve(company.Folder);
        transactions.push_back(std::make_unique<TTransaction>(db));
        auto reg = std::make_unique<TTable>();
        reg->SetDatabase(&db);
        reg->SetTableName(regName);
        reg->Open();
        auto companion = std::make_unique<TTable>();
        companion->SetDatabase(&db);
        companion->SetTableName(companionName);
        companion->Open();
        TField& control = reg->FieldByName(QStringLiteral("Control"));
        TField& companionControl = companion->FieldByName(QStringLiteral("Control"));
        for (reg->First(); !reg->Eof(); reg->Next()) {
            companion->Append();
            companionControl.SetAsString(control.AsString());
            companion->Post();
        }
        tables.push_back(std::move(reg));
        tables.push_back(std::move(companion));
    }
    for (auto& transaction : transactions)
        transaction->Commit();
    return true;
}

void TGenTable::MigrateCompanionRowsOnce() {
    // The setting is cleared only after the migration returns true. An exception passes through
    // with the setting still on, and the next start tries again.
    if (!Services.MigrateRegt2Data())
        return;
    if (MigrateRegt2Data())
        Services.SetMigrateRegt2Data(false);
}

// --- start-up ------------------------------------------------------------------------------

void TGenTable::EnsureTable(const QString& folder, int TblType) {
    // Looks only for the table's existence: an older version is left alone here and is a matter
    // for ConvertTbl.
    if (!TDatabase::Resolve(folder).TableExists(MarlowTableName(TblType)))
        CreateMarlowTable(folder, TblType, false);
}

void TGenTable::EnsureIndexes(const QString& folder, int TblType) {
    TDatabase& db = TDatabase::Resolve(folder);
    const QString name = MarlowTableName(TblType);
    if (!db.TableExists(name))
        return;
    // Starts from the definition the table really has and adds to it, so its own columns stay even
    // where the current layout differs.
    TTableDef current = db.TableDefinition(name);
    // Only the index list of this layout is used, so no version name is needed.
    const TTableDef wanted = TMarlowLayouts::Layout(TblType, QString());
    bool missing = false;
    for (const TIndexDef& index : wanted.Indexes) {
        // Indexes are compared by name alone; one with the right name but other fields counts as
        // present.
        const bool present = std::any_of(current.Indexes.begin(), current.Indexes.end(),
                                         [&](const TIndexDef& have) { return have.Name == index.Name; });
        if (!present) {
            current.Indexes << index;
            missing = true;
        }
    }
    // A table made before its indexes were declared gets them, rows and columns kept.
    if (missing)
        db.Restructure(name, current);
}

void TGenTable::PrepareSharedTables() {
    const QString version = Services.TableVersion();

    const QString data = Services.DataPath();
    TDatabase& dataDb = TDatabase::Resolve(data);
    for (int type = ttCompany; type <= ttInvuList; ++type) {
        // Noted before the creation, because afterwards the table exists either way. A table just
        // made already has the current version column, and ConvertTbl returns at once. An older
        // ttInsco or ttLien table gets its rows back, while ttInvSel is refilled from its file
        // only.
        const bool existed = dataDb.TableExists(MarlowTableName(type));
        if (!existed)
            CreateMarlowTable(data, type, false);
        if (type == ttInsco || type == ttInvSel || type == ttLien)
            ConvertTbl(data, type, version, true, existed && type != ttInvSel, false);
    }

    const QString tbls = Services.TblsPath();
    TDatabase& tblsDb = TDatabase::Resolve(tbls);
    for (int type = ttBody; type <= ttMakeMap; ++type) {
        // The make table is rebuilt from its population file at every start.
        if (type == ttMake)
            tblsDb.DropTable(MarlowTableName(type));
        if (tblsDb.TableExists(MarlowTableName(type)))
            ConvertTbl(tbls, type, version, true, false, false);
        else
            CreateMarlowTable(tbls, type, false);
    }
    for (const QString& file : {ZipCodesFile, StateCodesFile})
        if (!tblsDb.TableExists(TableNameOfFile(file)))
            CreateReferenceTable(tbls, file);

    const QString base = Services.BasePath();
    for (int type = ttCompany; type <= ttInvPoComm; ++type)
        EnsureTable(base, type);
    if (TDatabase::Resolve(base).TableExists(MarlowTableName(ttConsDealer)))
        ConvertTbl(base, ttConsDealer, QStringLiteral("Ver54A"), false, true, false);
    // This type is ensured by itself because the loop above ends at ttInvPoComm.
    EnsureTable(base, ttQADebitFee);
}

void TGenTable::PrepareCompanyTables() {
    // Each company visited becomes the active one: the one active before comes back at the end.
    const int active = Services.ActiveCompanyId();
    for (const TCatalogueServices::TCompanyFolder& company : Services.Companies()) {
        Services.MakeCompanyCurrent(company.Id);
        for (int type = ttReg; type <= ttAIPostStatus; ++type)
            EnsureTable(company.Folder, type);
        // The indexes follow the loop that ensures the tables, since EnsureIndexes skips a table
        // that does not exist.
        EnsureIndexes(company.Folder, ttIvDetail);
        for (int type = ttReg; type <= ttReg2Import; ++type)
            EnsureIndexes(company.Folder, type);
        if (TDatabase::Resolve(company.Folder).TableExists(MarlowTableName(ttConsDealer)))
            ConvertTbl(company.Folder, ttConsDealer, QStringLiteral("Ver54A"), false, true, false);
        EnsureTable(company.Folder, ttQADebitFee);
    }
    // An id of 0, the default of ActiveCompanyId, means that no company was active, so there is
    // none to restore.
    if (active > 0)
        Services.MakeCompanyCurrent(active);
}
