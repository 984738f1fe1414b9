/*
 * Checks tables, rebuilds them and keeps what a rebuild leaves over. FixTable, ForceFixTable and
 * FixAll all go through Fix, which looks up the twin's layout, has CheckSource judge the table and
 * lets VerifyRebuild choose the layout; RebuildWith then does the work and calls Salvage when
 * pages are unreadable. The folders must be set beforehand, the source before the backup and work
 * folders. Error, Level, Info and Rebuilt carry the outcome to the caller, and exceptions inside
 * Fix become a false result with a text.
 */
#include "database/upkeep/TableRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/RawSqlite.h"
#include "database/upkeep/UpkeepError.h"
#include "shell/Helpers.h"

namespace {
// An empty folder stays empty instead of turning into a separator, because the methods below test
// isEmpty() to see whether a folder has been set.
QString Slashed(const QString& folder) { return folder.isEmpty() ? folder : AddBackslash(QDir::cleanPath(folder)); }

// The program's own error types hand over their text as a QString; other exceptions have just the
// bytes of what(), which are read in the local 8-bit encoding.
QString Describe(const std::exception& e) {
    if (auto* d = dynamic_cast<const EDatabaseError*>(&e))
        return d->Message();
    if (auto* u = dynamic_cast<const EError*>(&e))
        return u->Message();
    return QString::fromLocal8Bit(e.what());
}

// Matches the three names RebuildWith gives its side tables. FixAll must pass over those an
// interrupted repair left in the source folder: repairing "_CUST" as an ordinary table would
// produce a backup named "__CUST".
bool IsWorkTable(const QString& name) {
    return name.startsWith(QLatin1Char('_')) || name.startsWith(QLatin1String("PROBLEMS_")) ||
           name.startsWith(QLatin1String("KEYVIOL_"));
}
} // namespace

void TTableRepair::SetSourceDirectory(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        throw EUpkeepError(QStringLiteral("Invalid directory %1 in %2").arg(folder, QStringLiteral("SetSourceDirectory")));
    Source = Slashed(folder);
    // A backup folder chosen earlier is kept; otherwise the empty name selects the default
    // "Repair" below the new source.
    if (Backup.isEmpty())
        SetBackupDirectory(QString());
}

void TTableRepair::SetAltSourceDirectory(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        throw EUpkeepError(
            QStringLiteral("Invalid directory %1 in %2").arg(folder, QStringLiteral("SetAltSourceDirectory")));
    Alt = Slashed(folder);
}

// Turns the given name into a folder below Source. With Source "/data/c1/", "/data/c1/Bak" and
// "Bak" both give "/data/c1/Bak/", while "../x" falls back to "/data/c1/Repair/".
void TTableRepair::SetBackupDirectory(const QString& folder) {
    // Without a source there is nothing to place the folder under, and the name passed in is not
    // remembered, so the source has to be set first.
    if (Source.isEmpty()) {
        Backup.clear();
        return;
    }
    QString sub = folder.isEmpty() ? QStringLiteral("Repair") : folder;
    // Only ever a folder below the source: the name is taken relative to it.
    sub = QDir::cleanPath(sub.startsWith(Source) ? sub.mid(Source.size()) : sub);
    while (sub.startsWith(QLatin1Char('/')))
        sub.remove(0, 1);
    // cleanPath has already folded inner "..", so a path that climbs out of the source can be
    // recognised by its start alone.
    if (sub.isEmpty() || sub == u"." || sub.startsWith(QLatin1String("../")) || sub == u"..")
        sub = QStringLiteral("Repair");
    Backup = Slashed(Source + sub);
    MakeDir(Backup);
}

QString TTableRepair::BackupDirectory() const { return Backup; }

void TTableRepair::SetRepairTempPath(const QString& folder) {
    TempPath = Slashed(folder);
    if (TempPath.isEmpty())
        return;
    MakeDir(TempPath);
    // This also clears the backup folder when one is set, so backup copies from an earlier repair
    // are gone as soon as the work folder is chosen.
    ClearWorkFiles();
}

// Accepts a bare name or a path: "c1/Cust.DB" becomes "Cust".
void TTableRepair::SetTableName(const QString& name) {
    QString n = QFileInfo(name).fileName();
    if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        n.chop(3);
    Name = n;
}

QString TTableRepair::TablePath() const { return Source + Name; }

void TTableRepair::Say(const QString& message, TStage stage) {
    Info.append(message);
    if (OnInfoVerReb)
        OnInfoVerReb(message, stage);
}

// Switching on twice keeps the existing dialog. The window itself appears later, when CheckSource
// calls CreateShow.
void TTableRepair::SetVerify(bool on) {
    if (on && !FVerifyDlg)
        FVerifyDlg = std::make_unique<TVerifyDlg>();
    else if (!on)
        FVerifyDlg.reset();
}

void TTableRepair::SetRebuild(bool on) {
    if (on && !FRebuildDlg)
        FRebuildDlg = std::make_unique<TRebuildDlg>();
    else if (!on)
        FRebuildDlg.reset();
}

void TTableRepair::VerifyProgress(TUVerifyProcess stage, int percent, int current, int total) {
    TVerifyCBData data;
    data.PercentDone = percent;
    data.TableName = TablePath();
    data.Process = stage;
    data.CurrentIndex = current;
    data.TotalIndex = total;
    if (FVerifyDlg)
        FVerifyDlg->Update(data);
    if (OnInfoVerify)
        OnInfoVerify(data);
}

void TTableRepair::RebuildProgress(int percent, const QString& message) {
    TRebuildCBData data;
    data.iPercentDone = percent;
    data.sMsg = message;
    if (FRebuildDlg)
        FRebuildDlg->Update(data);
    if (OnInfoRebuild)
        OnInfoRebuild(data);
}

TVerifyResult TTableRepair::CheckSource(TDatabase& src) {
    if (FVerifyDlg)
        FVerifyDlg->CreateShow();
    // Takes the window down on every way out of the function, including an exception thrown by the
    // check.
    struct THide {
        TVerifyDlg* Dlg;
        ~THide() {
            if (Dlg)
                Dlg->HideDestroy();
        }
    } hide{FVerifyDlg.get()};
    VerifyProgress(TUVerifyProcess::TUVerifyTableName, 0);
    VerifyProgress(TUVerifyProcess::TUVerifyHeader, 0);
    const TVerifyResult v = TTableUpkeep(src).CheckTable(Name);
    int indexes = 0;
    if (v.ValidHeader) {
        try {
            indexes = int(src.TableDefinition(Name).Indexes.size());
        } catch (const std::exception&) {
            // The check has judged the table already; the count is only for the display.
        }
    }
    // One integrity check covers the layout, the rows and every index together, so each stage
    // is done when it returns.
    for (TUVerifyProcess stage : {TUVerifyProcess::TUVerifyHeader, TUVerifyProcess::TUVerifyIndex,
                                  TUVerifyProcess::TUVerifyData, TUVerifyProcess::TUVerifySXHeader,
                                  TUVerifyProcess::TUVerifySXIndex, TUVerifyProcess::TUVerifySXData})
        VerifyProgress(stage, 100);
    // Current and total are both the index count, as the indexes are finished together; the count
    // stays 0 when the definition could not be read.
    VerifyProgress(TUVerifyProcess::TUVerifySXIntegrity, 100, indexes, indexes);
    return v;
}

// The lists are cleared here and not in Fix, because FixAll calls Fix once per table and gathers
// the messages and rebuilt names of the whole run.
bool TTableRepair::FixTable() {
    Info.clear();
    Rebuilt.clear();
    return Fix(false);
}

bool TTableRepair::ForceFixTable() {
    Info.clear();
    Rebuilt.clear();
    return Fix(true);
}

bool TTableRepair::Fix(bool force) {
    Error.clear();
    Level = 0;
    try {
        if (Source.isEmpty() || Name.isEmpty())
            throw EUpkeepError(QStringLiteral("Invalid filename %1 in %2").arg(TablePath(), QStringLiteral("SourceFile")));
        TDatabase& src = TDatabase::ForFolder(Source);
        if (!src.TableExists(Name))
            throw EUpkeepError(QStringLiteral("Invalid filename %1 in %2").arg(TablePath(), QStringLiteral("SourceFile")));

        std::optional<TTableDef> twin;
        // When both settings lead to the same folder the table would be its own twin, and its
        // possibly damaged layout would pass for the pristine one.
        if (!Alt.isEmpty() && QDir::cleanPath(Alt) != QDir::cleanPath(Source)) {
            TDatabase& alt = TDatabase::ForFolder(Alt);
            if (alt.TableExists(Name)) {
                // The twin supplies the layout for the new table, so it must pass the same check
                // first; a damaged twin ends the repair before the source table is touched.
                const TVerifyResult a = TTableUpkeep(alt).CheckTable(Name);
                if (!a.ValidHeader)
                    throw EUpkeepError(QStringLiteral("Bad header %1").arg(QStringLiteral("Alternate Table Header: ") + Alt + Name));
                if (a.ErrorLevel != 0)
                    throw EUpkeepError(
                        QStringLiteral("Bad structure %1").arg(QStringLiteral("Alternate Table Structure: ") + Alt + Name));
                twin = alt.TableDefinition(Name);
            }
        }
        if (!twin && force)
            throw EUpkeepError(QStringLiteral("Warning: Rebuild skipping ") + TablePath());

        Say(QStringLiteral("VERIFYING TABLE            :") + TablePath(), TStage::Verifying);
        const TVerifyResult v = CheckSource(src);
        // A successful rebuild does not reset this, so LastErrorLevel() can be 2 after a true
        // result: it tells what the check found beforehand.
        Level = v.ErrorLevel;
        for (const QString& m : v.Messages)
            Say(m, TStage::Verifying);
        // A sound empty table needs nothing (unless forced).
        if (!force && v.ValidHeader && v.ErrorLevel == 0 && v.Records == 0)
            return true;
        return VerifyRebuild(src, twin, v);
    } catch (const std::exception& e) {
        // RebuildWith and VerifyRebuild may have set a fuller text already; the plain exception
        // text is used when they have not.
        if (Error.isEmpty())
            Error = Describe(e);
        return false;
    }
}

bool TTableRepair::VerifyRebuild(TDatabase& src, const std::optional<TTableDef>& twin, const TVerifyResult& v) {
    // With both settings at their defaults and a twin present, a sound table with rows (level 0)
    // passes this test and the next one and is rebuilt in the twin's layout. Without a twin it
    // stops here.
    if (v.ErrorLevel == 0 && v.ValidHeader && (!AlwaysRebuild || !twin)) {
        Say(QStringLiteral("NO REBUILD REQUIRED"), TStage::Verifying);
        return true;
    }
    const QString level = QString::number(v.ErrorLevel);
    // The table's own layout needs a readable header and a level up to 2. Level 2 without a twin
    // is rebuilt here; level 3 without a twin goes to the next branch and fails there; level 4
    // reaches the last one.
    if (v.ValidHeader && v.ErrorLevel <= 2 && (!AltStructAlways || !twin)) {
        Say(QStringLiteral("Verify status was          :") + level, TStage::Rebuilding);
        Say(QStringLiteral("Structure used for rebuild :") + TablePath(), TStage::Rebuilding);
        Say(QStringLiteral("REBUILDING TABLE . . ."), TStage::Rebuilding);
        RebuildWith(src, src.TableDefinition(Name));
    } else if (v.ErrorLevel < 4) {
        if (!twin) {
            Error = TablePath() + QStringLiteral(" Can't be rebuild due to header damage and no alt structure specified");
            Say(Error, TStage::Rebuilding);
            return false;
        }
        Say(QStringLiteral("Verify status was          :") + level, TStage::Rebuilding);
        Say(QStringLiteral("Structure used for rebuild :") + Alt + Name, TStage::Rebuilding);
        Say(QStringLiteral("REBUILDING TABLE . . ."), TStage::Rebuilding);
        RebuildWith(src, *twin);
    } else {
        Error = TablePath() + QStringLiteral("Can not rebuild, status was:") + level;
        Say(Error, TStage::Rebuilding);
        return false;
    }
    // Never report a rebuild as done when the table is not sound afterwards.
    const TVerifyResult after = TTableUpkeep(src).CheckTable(Name);
    if (after.ErrorLevel != 0) {
        Level = after.ErrorLevel;
        Error = TablePath() + QStringLiteral(" is still damaged after the rebuild: ") + after.Messages.join(QStringLiteral("; "));
        Say(Error, TStage::Rebuilding);
        return false;
    }
    Say(QStringLiteral("REBUILD COMPLETED SUCCESSFULLY"), TStage::Rebuilding);
    return true;
}

void TTableRepair::RebuildWith(TDatabase& src, const TTableDef& def) {
    // The work and backup folders stand in for each other when one is unset, so the side tables
    // have a destination as long as either is known.
    const QString repair = TempPath.isEmpty() ? BackupDirectory() : TempPath;
    const QString backupFolder = BackupDirectory().isEmpty() ? repair : BackupDirectory();
    TRebuildOptions o;
    o.BackupTable = QLatin1Char('_') + Name;
    o.ProblemTable = QStringLiteral("PROBLEMS_") + Name;
    o.KeyViolTable = QStringLiteral("KEYVIOL_") + Name;
    // Leftovers of an interrupted repair go where they belong before the new run.
    MoveAside(src, o.ProblemTable, repair, true);
    MoveAside(src, o.KeyViolTable, repair, true);
    MoveAside(src, o.BackupTable, backupFolder, false);
    if (FRebuildDlg)
        FRebuildDlg->CreateShow();
    struct THide {
        TRebuildDlg* Dlg;
        ~THide() {
            if (Dlg)
                Dlg->HideDestroy();
        }
    } hide{FRebuildDlg.get()};
    try {
        TRebuildResult r;
        RebuildProgress(0);
        try {
            r = TTableUpkeep(src).Rebuild(Name, def, o);
        } catch (const EDatabaseError& e) {
            // Damage is the one failure Salvage can help with; other errors go up unchanged. After
            // the salvage the table still has its old layout, so the rebuild runs a second time to
            // apply def.
            if (e.Kind() != EDatabaseError::TKind::Corrupt)
                throw;
            const QString unreadable = QStringLiteral("Unreadable pages in %1: %2").arg(Name, e.Message());
            Say(unreadable, TStage::Rebuilding);
            RebuildProgress(-1, unreadable);
            Salvage(src);
            r = TTableUpkeep(src).Rebuild(Name, def, o);
        }
        RebuildProgress(100);
        for (const QString& m : r.Messages)
            Say(m, TStage::Rebuilding);
        if (r.RowsAside > 0)
            Say(QStringLiteral("%1 rows of %2 kept aside in %3").arg(r.RowsAside).arg(Name, repair), TStage::Rebuilding);
    } catch (const std::exception& e) {
        // Set before rethrowing, so that Fix finds Error filled and keeps this prefixed text.
        Error = QStringLiteral("TUtility Excute Failure: ") + Describe(e);
        throw;
    }
    Rebuilt.append(Name);
    // Rebuild leaves its side tables in the source database. Moving them out keeps the company
    // folder free of them, and kept-aside rows are added to those of earlier repairs.
    MoveAside(src, o.ProblemTable, repair, true);
    MoveAside(src, o.KeyViolTable, repair, true);
    MoveAside(src, o.BackupTable, backupFolder, false);
}

void TTableRepair::Salvage(TDatabase& src) {
    // The layout is read while the engine still has the table; it names the columns to copy and is
    // used again to recreate the table once it is dropped.
    const TTableDef old = src.TableDefinition(Name);
    const QString repair = TempPath.isEmpty() ? BackupDirectory() : TempPath;
    const QString salvageFile = QDir(repair).filePath(QStringLiteral("Salvage.sqlite"));
    QFile::remove(salvageFile);
    QByteArray cols;
    QByteArray marks;
    for (int i = 0; i < old.Fields.size(); ++i) {
        // For fields A and B this gives the columns "A", "B" and the parameters ?1, ?2.
        cols += (i ? ", " : "") + TRawSqlite::Quoted(old.Fields[i].Name);
        marks += (i ? ", ?" : "?") + QByteArray::number(i + 1);
    }
    src.Close();
    qint64 kept = 0;
    {
        // Read through a connection of its own: SQLite refuses further writes on a connection
        // that met a damaged page inside its transaction.
        const TRawSqlite from(src.FilePath(), SQLITE_OPEN_READONLY);
        if (!from.Open())
            from.Fail(QStringLiteral("Cannot open ") + src.FilePath());
        const TRawSqlite to(salvageFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!to.Open())
            to.Fail(QStringLiteral("Cannot open ") + salvageFile);
        // Columns declared without a type have no affinity in SQLite, so each value is stored just
        // as it was read.
        to.Must("CREATE TABLE s (" + cols + ")");
        // One transaction for the whole copy spares a disk sync for each row.
        to.Must("BEGIN");
        sqlite3_stmt* ins = nullptr;
        if (sqlite3_prepare_v2(to.Handle, "INSERT INTO s VALUES (" + marks + ")", -1, &ins, nullptr) != SQLITE_OK)
            to.Fail(QStringLiteral("Salvage"));
        // Reading in rowid order from a given start lets the loop resume behind a damaged spot
        // with a new statement.
        const QByteArray select = "SELECT rowid, " + cols + " FROM main." + TRawSqlite::Quoted(Name) + " WHERE rowid > ?1 ORDER BY rowid";
        sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
        sqlite3_int64 skip = 1;
        for (bool done = false; !done;) {
            sqlite3_stmt* read = nullptr;
            if (sqlite3_prepare_v2(from.Handle, select.constData(), -1, &read, nullptr) != SQLITE_OK) {
                // A statement left open would keep its connection from really closing.
                sqlite3_finalize(ins);
                from.Fail(QStringLiteral("Salvage"));
            }
            sqlite3_bind_int64(read, 1, last);
            int rc;
            while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
                last = sqlite3_column_int64(read, 0);
                skip = 1;
                // Column 0 of the select is the rowid, so field i is read from column i + 1, which
                // is also its parameter number.
                for (int i = 0; i < old.Fields.size(); ++i)
                    sqlite3_bind_value(ins, i + 1, sqlite3_column_value(read, i + 1));
                if (sqlite3_step(ins) == SQLITE_DONE)
                    ++kept;
                // SQLite accepts new bindings only after the statement has been reset.
                sqlite3_reset(ins);
            }
            sqlite3_finalize(read);
            if (rc == SQLITE_DONE)
                break;
            // Step past the unreadable part, widening the jump each time.
            if (last == std::numeric_limits<sqlite3_int64>::min())
                last = 0;
            // If reading fails after rowid 100, the next tries start above 101, 103 and 107; rows
            // inside a jump are not tried again. A row that can be read sets the jump back to 1,
            // and 41 failures in a row without one end the search.
            last += skip;
            skip *= 2;
            done = skip > (sqlite3_int64(1) << 40);
        }
        sqlite3_finalize(ins);
        to.Must("COMMIT");
    }
    // By now the rows are committed in the salvage file and both connections are closed. From this
    // drop until the insert below succeeds that file holds the rows, so it must not be removed
    // earlier.
    src.DropTable(Name);
    src.CreateTable(old);
    src.Close();
    {
        const TRawSqlite into(src.FilePath(), SQLITE_OPEN_READWRITE);
        if (!into.Open())
            into.Fail(QStringLiteral("Cannot open ") + src.FilePath());
        // A quote in the path is doubled to stay inside the SQL string: O'Neil becomes O''Neil.
        QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(salvageFile).replace('\'', "''") + "' AS salvage";
        into.Must(attach);
        into.Must("INSERT INTO main." + TRawSqlite::Quoted(Name) + " (" + cols + ") SELECT " + cols + " FROM salvage.s");
        into.Must("DETACH DATABASE salvage");
    }
    QFile::remove(salvageFile);
    Say(QStringLiteral("%1 readable rows of %2 saved").arg(kept).arg(Name), TStage::Rebuilding);
}

// Copies a side table into another folder's database and then drops it from the source. With
// append, rows already there are kept and a failed copy throws before the drop; without it, a
// failed copy is reported and the table is dropped all the same.
void TTableRepair::MoveAside(TDatabase& src, const QString& table, const QString& targetFolder, bool append) {
    if (!src.TableExists(table))
        return;
    TDatabase& target = TDatabase::ForFolder(targetFolder);
    try {
        if (append && target.TableExists(table)) {
            // The rows arrive under a temporary name first, so that the append runs between two
            // tables of the same database.
            const QString incoming = table + QStringLiteral("$in");
            src.CopyTableTo(table, target, incoming, true, true);
            target.AppendRows(incoming, table);
            target.DropTable(incoming);
        } else {
            src.CopyTableTo(table, target, table, true, true);
        }
    } catch (const EDatabaseError& e) {
        // The old table of a damaged file may not be readable in full; what the rebuild could
        // read is in the new table already.
        if (append)
            throw;
        Say(QStringLiteral("The old copy of %1 could not be kept: %2").arg(Name, e.Message()), TStage::Rebuilding);
    }
    src.DropTable(table);
}

// Drops the "_" backup copies from both folders; "PROBLEMS_" and "KEYVIOL_" tables do not match
// and stay.
void TTableRepair::ClearWorkFiles() {
    const QStringList folders = QStringList{TempPath, BackupDirectory()};
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(QDir(folder).filePath(TDatabase::FileName())).exists())
            continue;
        TDatabase& db = TDatabase::ForFolder(folder);
        for (const QString& t : db.TableNames())
            if (t.startsWith(QLatin1Char('_')))
                db.DropTable(t);
    }
    if (TempPath.isEmpty())
        return;
    const QString dbFile = TDatabase::FileName();
    // Matching by prefix spares the database and the files SQLite keeps beside it, whose names add
    // endings such as "-wal" or "-journal".
    for (const QFileInfo& f : QDir(TempPath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!f.fileName().startsWith(dbFile))
            QFile::remove(f.absoluteFilePath());
}

bool TTableRepair::FixAll() {
    if (Source.isEmpty() || Alt.isEmpty())
        throw EUpkeepError(QStringLiteral("Source or Alt Source Directory missing in FixAll"));
    Info.clear();
    Rebuilt.clear();
    Error.clear();
    QStringList tables;
    try {
        // The names are taken once, before the first repair, so side tables that come and go
        // during the run do not disturb the loop.
        tables = TDatabase::ForFolder(Source).TableNames();
    } catch (const std::exception& e) {
        Error = Describe(e);
        Level = 4;
        return false;
    }
    for (const QString& t : tables) {
        if (t.toUpper().startsWith(QLatin1String("OLD_")) || IsWorkTable(t))
            continue;
        SetTableName(t);
        if (!Fix(false))
            return false;
    }
    // Reached only when no table failed; after a failure the backup copies stay for a look by
    // hand.
    ClearWorkFiles();
    return true;
}

bool TTableRepair::ForceFixFolderTable(const QString& basePath, const QString& folder, const QString& table,
                                       QString& error) {
    try {
        TTableRepair repair;
        repair.SetAltSourceDirectory(basePath);
        repair.SetSourceDirectory(folder);
        // This is also the default backup folder set by the line above, so old copies and
        // kept-aside rows end up in one database.
        repair.SetRepairTempPath(AddBackslash(QDir::cleanPath(folder)) + QStringLiteral("Repair"));
        repair.SetTableName(table);
        if (repair.ForceFixTable())
            return true;
        error = repair.LastError();
    } catch (const std::exception& e) {
        error = Describe(e);
    }
    return false;
}
