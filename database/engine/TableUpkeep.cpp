/*
 * Checks, rebuilds, compacts, copies and restores SQLite database files. The checks run SQLite's
 * integrity_check through RunIntegrity and grade what it prints into a TVerifyResult; CheckTable
 * then compares the columns with a layout. Rebuild copies a table row by row into a working table
 * inside one TTransaction, sets failing rows aside and swaps the names at the end, so an exception
 * rolls the whole swap back. Snapshot and RestoreSnapshot move whole databases with SQLite's
 * backup calls, and a restore first passes the snapshot through CheckFileAt. Checks put failures
 * into their result, while Rebuild and the two snapshot methods throw EDatabaseError.
 */
#include "database/engine/TableUpkeep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include <sqlite3.h>

#include "database/engine/Connection.h"
#include "database/engine/Database.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/LayoutStore.h"
#include "database/engine/SqliteError.h"
#include "database/engine/StoredForm.h"
#include "database/engine/Transaction.h"
#include "platform/PrivateFiles.h"

namespace {
using K = EDatabaseError::TKind;

// Tells damage confined to indexes or free pages from damage to rows, by the wording of
// integrity_check's messages. A line that matches none of these phrases counts as row damage and
// so gets the higher level.
bool IndexOnly(const QString& message) {
    return message.contains(QLatin1String("missing from index")) || message.contains(QLatin1String("wrong # of entries")) ||
           message.contains(QLatin1String("non-unique entry")) || message.contains(QLatin1String("never used")) ||
           message.contains(QLatin1String("freelist"));
}

// Runs an integrity_check pragma text on a handle into result.
void RunIntegrity(sqlite3* db, const QByteArray& sql, TVerifyResult& result) {
    TStatement::ReleaseRead();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        result.ErrorLevel = 4;
        result.ValidHeader = false;
        // The low byte is SQLite's primary code, which Unreachable compares: SQLITE_IOERR_READ is
        // 266, and 266 & 0xFF gives 10, SQLITE_IOERR.
        result.Code = sqlite3_errcode(db) & 0xFF;
        result.Messages.append(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(stmt);
        return;
    }
    bool onlyIndex = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (line == u"ok")
            continue;
        result.Messages.append(line);
        onlyIndex = onlyIndex && IndexOnly(line);
    }
    // An end other than SQLITE_DONE means the check itself broke off, so the level is 4 even when
    // it had printed lines before.
    if (rc != SQLITE_DONE) {
        result.ErrorLevel = 4;
        result.Code = sqlite3_errcode(db) & 0xFF;
        result.Messages.append(QString::fromUtf8(sqlite3_errmsg(db)));
    } else if (!result.Messages.isEmpty()) {
        // Two "missing from index" lines give level 1; the same two with one "NULL value in" line
        // give 2, because a single row-level message clears onlyIndex.
        result.ErrorLevel = std::max(result.ErrorLevel, onlyIndex ? 1 : 2);
    }
    sqlite3_finalize(stmt);
}

QByteArray Literal(const QString& name) {
    QByteArray s = name.toUtf8();
    s.replace("'", "''");
    return '\'' + s + '\'';
}

// Derives the layout for set-aside rows: the same field names in the same order, but all Memo, so
// a value the target type refuses can still be kept as text. Rebuild binds by position and relies
// on this order.
TTableDef AsideDef(const QString& name, const TTableDef& def) {
    TTableDef aside;
    aside.Name = name;
    for (const TFieldDef& f : def.Fields) {
        TFieldDef m;
        m.Name = f.Name;
        m.Type = TFieldType::Memo;
        aside.Fields.append(m);
    }
    TFieldDef reason;
    reason.Name = QStringLiteral("Reason");
    reason.Type = TFieldType::Memo;
    if (!aside.HasField(reason.Name))
        aside.Fields.append(reason);
    return aside;
}
} // namespace

// Separates a check that could not run from a file that is damaged. SQLITE_CORRUPT and
// SQLITE_NOTADB fall to the default and so count as damage; 0, the code of a check that ran, gives
// false too.
bool TVerifyResult::Unreachable() const {
    switch (Code) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

TVerifyResult TTableUpkeep::CheckFileAt(const QString& file) {
    TVerifyResult result;
    // Tested beforehand so that a missing file leaves Code at 0 and Unreachable false, whereas a
    // file that exists but cannot be opened gets its code from the open below.
    if (!QFileInfo::exists(file)) {
        result.ErrorLevel = 4;
        result.ValidHeader = false;
        result.Messages.append(QStringLiteral("File %1 does not exist").arg(file));
        return result;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        result.ErrorLevel = 4;
        result.ValidHeader = false;
        // SQLite normally returns a handle even when the open fails; it carries the error and must
        // still be closed. It is null when there was no memory for it, hence the fallback to rc.
        result.Code = (db ? sqlite3_errcode(db) : rc) & 0xFF;
        result.Messages.append(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return result;
    }
    sqlite3_busy_timeout(db, TDatabase::BusyTimeoutMs());
    RunIntegrity(db, "PRAGMA integrity_check", result);
    sqlite3_close_v2(db);
    return result;
}

// Returns nullopt on a failure half-way through the rows as well, so a caller does not take a
// partial list for the full one. Look names up in lower case.
std::optional<QSet<QString>> TTableUpkeep::TableNamesAt(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return std::nullopt;
    }
    QSet<QString> names;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK;
    // Starts as SQLITE_DONE because the short circuit in the loop leaves rc alone when the prepare
    // failed; ok alone decides then.
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW)
        names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    if (!ok || rc != SQLITE_DONE)
        return std::nullopt;
    return names;
}

TVerifyResult TTableUpkeep::CheckFile() { return CheckFileAt(Db.FilePath()); }

// Works in stages: existence, integrity_check of the table, then columns and row count. Level 4
// from either of the first two ends the check. Later stages can raise the level but not lower it.
TVerifyResult TTableUpkeep::CheckTable(const QString& table, const TTableDef* expected) {
    TVerifyResult result;
    TConnection* c = nullptr;
    try {
        c = &Db.Connection();
        if (!TLayoutStore::TableExists(*c, table)) {
            result.ErrorLevel = 4;
            result.ValidHeader = false;
            result.Messages.append(QStringLiteral("Table '%1' does not exist").arg(table));
            return result;
        }
    } catch (const EDatabaseError& e) {
        result.ErrorLevel = 4;
        result.ValidHeader = false;
        result.Messages.append(e.Message());
        return result;
    }
    RunIntegrity(c->Handle(), "PRAGMA main.integrity_check(" + Literal(table) + ")", result);
    if (result.ErrorLevel >= 4)
        return result;

    // The columns against the layout the table should have.
    try {
        // With neither expected nor a stored layout there is nothing to compare, and the rows are
        // just counted.
        std::optional<TTableDef> layout = expected ? std::optional<TTableDef>(*expected) : TLayoutStore::Read(*c, table);
        if (layout) {
            QStringList actual;
            TStatement cols(c->Handle(), QByteArray("SELECT name FROM pragma_table_info(?1, 'main') ORDER BY cid"));
            cols.BindText(1, table);
            while (cols.Step())
                actual.append(cols.Text(0));
            // The size test catches surplus columns at the end: with A, B, C in the table and A, B
            // in the layout the loop finds no mismatch, yet 3 != 2 sets differs. Names are
            // compared position by position, so a changed order differs too.
            bool differs = actual.size() != layout->Fields.size();
            for (int i = 0; i < layout->Fields.size(); ++i) {
                if (i >= actual.size() || actual[i].compare(layout->Fields[i].Name, Qt::CaseInsensitive) != 0) {
                    differs = true;
                    result.Messages.append(QStringLiteral("Field %1 '%2' of the layout is not in the table")
                                               .arg(i + 1)
                                               .arg(layout->Fields[i].Name));
                    break;
                }
            }
            if (differs) {
                if (result.Messages.isEmpty())
                    result.Messages.append(QStringLiteral("The table has %1 fields, its layout %2")
                                               .arg(actual.size())
                                               .arg(layout->Fields.size()));
                result.ErrorLevel = std::max(result.ErrorLevel, 3);
                result.ValidHeader = false;
            }
        }
        TStatement count(c->Handle(), "SELECT count(*) FROM main." + TSqliteError::Quote(table));
        if (count.Step())
            result.Records = count.Int(0);
    } catch (const EDatabaseError& e) {
        result.Messages.append(e.Message());
        // Corruption met here puts the table beyond rebuild; other engine errors are held at 3.
        result.ErrorLevel = std::max(result.ErrorLevel, e.Kind() == K::Corrupt ? 4 : 3);
    }
    return result;
}

// Copies the old rows into a working table and then swaps it in. The transaction begins before the
// layout is read, so no other writer can change the table between that read and the swap. Inside a
// caller's transaction it is a savepoint, and the result is final only when the caller commits.
TRebuildResult TTableUpkeep::Rebuild(const QString& table, const TTableDef& def, const TRebuildOptions& options) {
    TRebuildResult result;
    TConnection& c = Db.Connection();
    TTransaction t(Db);
    auto old = TLayoutStore::ReadOrDerive(c, table);
    if (!old)
        throw EDatabaseError(QStringLiteral("Table '%1' does not exist in %2").arg(table, Db.Folder()), K::NotFound);
    TLayoutStore::EnsureSchema(c);

    TTableDef target = def;
    // The name found in the database wins over the one in def, so the swap puts the table back
    // under the name it had.
    target.Name = old->Name;
    TTableDef work = target;
    work.Name = old->Name + QStringLiteral("$rebuild");
    if (TLayoutStore::TableExists(c, work.Name))
        c.Exec("DROP TABLE main." + TSqliteError::Quote(work.Name));
    TLayoutStore::CreateSqlTable(c, work);

    const TTableDef problemDef = AsideDef(options.ProblemTable, target);
    const TTableDef keyDef = AsideDef(options.KeyViolTable, target);
    std::unique_ptr<TStatement> problemInsert, keyInsert;
    // Makes the aside table and its INSERT when the first row needs them, so a rebuild without
    // failures leaves no empty tables behind. An aside table that already exists is kept and the
    // new rows are added to it.
    auto asideInsert = [&](const TTableDef& aside, std::unique_ptr<TStatement>& stmt) -> TStatement& {
        if (!stmt) {
            if (!TLayoutStore::TableExists(c, aside.Name)) {
                TLayoutStore::CreateSqlTable(c, aside);
                TLayoutStore::Write(c, aside);
            }
            QByteArray names, values;
            for (int i = 0; i < aside.Fields.size(); ++i) {
                names += (i ? ", " : "") + TSqliteError::Quote(aside.Fields[i].Name);
                values += (i ? ", ?" : "?") + QByteArray::number(i + 1);
            }
            stmt = std::make_unique<TStatement>(c.Handle(), "INSERT INTO main." + TSqliteError::Quote(aside.Name) +
                                                                " (" + names + ") VALUES (" + values + ")");
        }
        return *stmt;
    };

    // Target columns and where each comes from in the old table.
    QList<int> from;
    // Each entry of from is the field's index in the old table, or -1 for a new field, which stays
    // out of the SELECT. Old fields A, B, C and target A, X, C give from 0, -1, 2 and the columns
    // rowid, A, C.
    QByteArray select = "SELECT rowid";
    for (const TFieldDef& f : target.Fields) {
        const int i = old->FieldIndex(f.Name);
        from.append(i);
        if (i >= 0)
            select += ", " + TSqliteError::Quote(old->Fields[i].Name);
    }
    // The rowid order makes last a point to resume from: after a failed read, the next SELECT
    // starts beyond it and does not meet copied rows again.
    select += " FROM main." + TSqliteError::Quote(old->Name) + " WHERE rowid > ?1 ORDER BY rowid";
    QByteArray insert = "INSERT INTO main." + TSqliteError::Quote(work.Name) + " (";
    QByteArray values;
    for (int i = 0; i < target.Fields.size(); ++i) {
        insert += (i ? ", " : "") + TSqliteError::Quote(target.Fields[i].Name);
        values += (i ? ", ?" : "?") + QByteArray::number(i + 1);
    }
    TStatement write(c.Handle(), insert + ") VALUES (" + values + ")");

    qint64 last = std::numeric_limits<qint64>::min();
    qint64 skip = 1;
    bool done = false;
    while (!done) {
        TStatement read(c.Handle(), select);
        read.BindInt(1, last);
        try {
            while (true) {
                if (!read.Step()) {
                    done = true;
                    break;
                }
                last = read.Int(0);
                skip = 1;
                QVariantList raw;
                // Column 0 is the rowid, and col moves on only for fields in the SELECT. In the
                // example above, A reads column 1, X becomes null and C reads column 2.
                int col = 1;
                for (int i = 0; i < target.Fields.size(); ++i)
                    raw.append(from[i] >= 0 ? read.Value(col++) : QVariant());
                QString problem;
                QVariantList converted;
                // Stops at the first field that fails. converted is then too short, but such a row
                // goes aside from raw.
                for (int i = 0; i < target.Fields.size() && problem.isEmpty(); ++i) {
                    const TFieldDef& tf = target.Fields[i];
                    QVariant v = raw[i];
                    // A changed type goes through the plain value, and so does an Alpha target
                    // even when the type is the same; other values pass on in their stored form.
                    if (from[i] >= 0 && (old->Fields[from[i]].Type != tf.Type || tf.Type == TFieldType::Alpha)) {
                        try {
                            v = TStoredForm::ToStored(tf, TStoredForm::FromStored(old->Fields[from[i]].Type, v));
                        } catch (const EDatabaseError& e) {
                            problem = e.Message();
                        }
                    }
                    converted.append(v);
                }
                if (problem.isEmpty()) {
                    for (int i = 0; i < converted.size(); ++i)
                        write.Bind(i + 1, converted[i]);
                    try {
                        write.Exec();
                        ++result.RowsKept;
                        continue;
                    } catch (const EDatabaseError& e) {
                        // SQLite refuses new bindings on a statement that was stepped and not
                        // reset, so without this the next row would fail as well.
                        write.Reset();
                        if (e.Kind() == K::KeyViolation) {
                            TStatement& k = asideInsert(keyDef, keyInsert);
                            for (int i = 0; i < raw.size(); ++i)
                                k.Bind(i + 1, raw[i].isValid() ? QVariant(raw[i].toString()) : QVariant());
                            k.Bind(int(raw.size()) + 1, e.Message());
                            k.Exec();
                            ++result.RowsAside;
                            continue;
                        }
                        // Busy is a state of the database and no fault of the row: without the
                        // rethrow, good rows would land in the problem table. It rolls the whole
                        // rebuild back.
                        if (e.Kind() == K::Busy)
                            throw;
                        problem = e.Message();
                    }
                }
                TStatement& p = asideInsert(problemDef, problemInsert);
                for (int i = 0; i < raw.size(); ++i)
                    p.Bind(i + 1, raw[i].isValid() ? QVariant(raw[i].toString()) : QVariant());
                p.Bind(int(raw.size()) + 1, problem);
                p.Exec();
                ++result.RowsAside;
            }
        } catch (const EDatabaseError& e) {
            if (e.Kind() != K::Corrupt)
                throw;
            // An unreadable part of the table: step past it, widening the jump each time.
            result.Messages.append(QStringLiteral("Rows after id %1 could not be read: %2").arg(last).arg(e.Message()));
            // No row has been read yet. Counted from the lowest 64-bit value, the jumps would end
            // far short of the usual positive rowids.
            if (last == std::numeric_limits<qint64>::min())
                last = 0;
            // Repeated failures after id 100 resume beyond 101, 103, 107, 115 and so on, until a
            // row is read and skip returns to 1. After 41 failures in a row skip is 2^41, above
            // the limit, and the copy ends with the rows it has.
            last += skip;
            skip *= 2;
            if (skip > (qint64(1) << 40))
                done = true;
        }
    }

    if (!options.BackupTable.isEmpty()) {
        if (TLayoutStore::TableExists(c, options.BackupTable)) {
            c.Exec("DROP TABLE main." + TSqliteError::Quote(options.BackupTable));
            TLayoutStore::Remove(c, options.BackupTable);
        }
        // SQLite index names are unique in the database and stay the same when their table is
        // renamed, so indexes left on the backup could block those of the target. The backup's
        // layout lists none for the same reason.
        TLayoutStore::DropIndexes(c, old->Name);
        c.Exec("ALTER TABLE main." + TSqliteError::Quote(old->Name) + " RENAME TO " +
               TSqliteError::Quote(options.BackupTable));
        TTableDef backup = *old;
        backup.Name = options.BackupTable;
        backup.Indexes.clear();
        TLayoutStore::Write(c, backup);
    } else {
        c.Exec("DROP TABLE main." + TSqliteError::Quote(old->Name));
    }
    TLayoutStore::Remove(c, old->Name);
    // Renaming would keep the index names made for the working table, so the indexes go first and
    // are made anew under the final name.
    TLayoutStore::DropIndexes(c, work.Name);
    c.Exec("ALTER TABLE main." + TSqliteError::Quote(work.Name) + " RENAME TO " + TSqliteError::Quote(target.Name));
    TLayoutStore::CreateIndexes(c, target);
    TLayoutStore::Write(c, target);
    t.Commit();
    return result;
}

// SQLite refuses VACUUM inside a transaction, so a caller must not hold a TTransaction here.
void TTableUpkeep::Vacuum() {
    TConnection& c = Db.Connection();
    c.ClearCache();
    c.Exec("VACUUM");
}

// Builds the copy beside targetFile and renames it only when complete, so a failure before the
// rename leaves an earlier targetFile as it was. Once the handles are in use, each failure path
// closes both and removes the temporary file before it throws.
void TTableUpkeep::Snapshot(const QString& targetFile) {
    // Make sure the database exists, then copy it through a connection of its own, so the
    // copy is one consistent state however the other connections write meanwhile.
    Db.Connection();
    const QString temp = targetFile + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (!QFileInfo(targetFile).absoluteDir().exists() && !QDir().mkpath(QFileInfo(targetFile).absolutePath()))
        throw EDatabaseError(QStringLiteral("Unable to create directory %1").arg(QFileInfo(targetFile).absolutePath()),
                             K::Io);
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    auto closeBoth = [&] {
        sqlite3_close_v2(src);
        sqlite3_close_v2(dst);
    };
    int rc = sqlite3_open_v2(Db.FilePath().toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, TDatabase::BusyTimeoutMs());
        rc = TPrivateFiles::Prepare(temp) ? sqlite3_open_v2(temp.toUtf8().constData(), &dst,
                                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                                          : SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK) {
        // The error text belongs to the handle, so it is copied before closeBoth.
        const QString msg = QString::fromUtf8(dst ? sqlite3_errmsg(dst) : src ? sqlite3_errmsg(src) : sqlite3_errstr(rc));
        closeBoth();
        QFile::remove(temp);
        throw EDatabaseError(QStringLiteral("Cannot write the snapshot %1: %2").arg(targetFile, msg), K::Io);
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(dst));
        closeBoth();
        QFile::remove(temp);
        throw EDatabaseError(QStringLiteral("Cannot write the snapshot %1: %2").arg(targetFile, msg), K::Io);
    }
    // All pages in one step: one read transaction, so one consistent state.
    int step = SQLITE_OK;
    // A busy or locked step may be repeated. 1000 pauses of 10 ms add up to 10 seconds, on top of
    // what the busy timeout waits.
    for (int tries = 0; tries < 1000; ++tries) {
        step = sqlite3_backup_step(b, -1);
        if (step != SQLITE_BUSY && step != SQLITE_LOCKED)
            break;
        sqlite3_sleep(10);
    }
    // Has to run however the steps ended, because it frees the backup. It does not report a last
    // step that was busy or locked, so step is tested as well, and first.
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finish));
        closeBoth();
        QFile::remove(temp);
        throw EDatabaseError(QStringLiteral("Cannot write the snapshot %1: %2").arg(targetFile, msg),
                             (step == SQLITE_BUSY || step == SQLITE_LOCKED) ? K::Busy : K::Io);
    }
    // The copy stands alone: no log file beside it.
    sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    closeBoth();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(targetFile).constData()) != 0) {
        QFile::remove(temp);
        throw EDatabaseError(QStringLiteral("Cannot write the snapshot %1").arg(targetFile), K::Io);
    }
}

// Overwrites the live database with the pages of the snapshot. The snapshot is checked before the
// database is closed or written, so an unreadable one changes nothing.
void TTableUpkeep::RestoreSnapshot(const QString& snapshotFile) {
    const TVerifyResult check = CheckFileAt(snapshotFile);
    // CheckFileAt yields 0, 1, 2 or 4, so a snapshot with damage of level 1 or 2 is still
    // restored.
    if (check.ErrorLevel >= 4)
        throw EDatabaseError(QStringLiteral("The snapshot %1 cannot be read: %2")
                                 .arg(snapshotFile, check.Messages.join(QStringLiteral("; "))),
                             K::Corrupt);
    Db.Close();
    TConnection& c = Db.Connection();
    c.ClearCache();
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(snapshotFile.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(src);
        throw EDatabaseError(QStringLiteral("Cannot read the snapshot %1").arg(snapshotFile), K::Io);
    }
    sqlite3_backup* b = sqlite3_backup_init(c.Handle(), "main", src, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(c.Handle()));
        sqlite3_close_v2(src);
        throw EDatabaseError(QStringLiteral("Cannot restore the snapshot %1: %2").arg(snapshotFile, msg), K::Io);
    }
    TStatement::ReleaseRead();
    // One step without the retry loop of Snapshot, so a database still busy here raises. When the
    // step did not complete, the finish call rolls the destination back to its old content.
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    sqlite3_close_v2(src);
    if (step != SQLITE_DONE || finish != SQLITE_OK)
        TSqliteError::Raise(c.Handle(), step != SQLITE_DONE ? step : finish,
                            QStringLiteral("Cannot restore the snapshot %1").arg(snapshotFile));
    // Closed a second time because Connection() above opened the database again for the restore.
    Db.Close();
}
