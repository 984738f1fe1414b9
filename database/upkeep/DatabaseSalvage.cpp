#include "database/upkeep/DatabaseSalvage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include <sqlite3.h>

#include "database/engine/Database.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/RawSqlite.h"
#include "database/upkeep/UpkeepError.h"
#include "platform/PrivateFiles.h"

namespace {
QString Text(sqlite3_stmt* s, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

class TStmt {
public:
    TStmt(sqlite3* db, const QByteArray& sql) { Ok = sqlite3_prepare_v2(db, sql.constData(), -1, &S, nullptr) == SQLITE_OK; }
    ~TStmt() { sqlite3_finalize(S); }
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;
    sqlite3_stmt* S = nullptr;
    bool Ok = false;
};

struct TSchemaEntry {
    QString Type, Name, Table, Sql;
};

// The schema entries that can be read, in file order; Complete false when the read stopped early.
QList<TSchemaEntry> ReadSchema(sqlite3* db, bool& complete) {
    QList<TSchemaEntry> entries;
    complete = false;
    TStmt s(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
    if (!s.Ok)
        return entries;
    int rc;
    while ((rc = sqlite3_step(s.S)) == SQLITE_ROW)
        entries.append({Text(s.S, 0), Text(s.S, 1), Text(s.S, 2), Text(s.S, 3)});
    complete = rc == SQLITE_DONE;
    return entries;
}

const TSchemaEntry* Find(const QList<TSchemaEntry>& entries, const QString& type, const QString& name) {
    for (const TSchemaEntry& e : entries)
        if (e.Type == type && e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool Internal(const QString& name) { return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); }

// Whether a seek past the rowid reads: a row or the end, not a damaged page.
bool SeekReads(sqlite3* db, const QByteArray& table, sqlite3_int64 after) {
    TStmt s(db, "SELECT rowid FROM main." + table + " WHERE rowid > ?1 ORDER BY rowid LIMIT 1");
    if (!s.Ok)
        return false;
    sqlite3_bind_int64(s.S, 1, after);
    const int rc = sqlite3_step(s.S);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The smallest rowid past `last` from which the table reads again, nothing when none does.
// Offsets from last are unsigned: the first damaged page may come before any row was read.
std::optional<sqlite3_int64> NextReadable(sqlite3* db, const QByteArray& table, sqlite3_int64 last) {
    using U = std::uint64_t;
    const U room = U(std::numeric_limits<sqlite3_int64>::max()) - U(last);
    auto at = [last](U offset) { return sqlite3_int64(U(last) + offset); };
    U bad = 0;
    for (U step = 1;;) {
        const U probe = std::min(step, room);
        if (SeekReads(db, table, at(probe))) {
            // Narrow down between the last failing probe and this one.
            U good = probe;
            while (good - bad > 1) {
                const U mid = bad + (good - bad) / 2;
                (SeekReads(db, table, at(mid)) ? good : bad) = mid;
            }
            return at(good);
        }
        if (probe == room)
            return std::nullopt;
        bad = probe;
        step = step > room / 2 ? room : step * 2;
    }
}

// The table's row count when the table or one of its indexes can still be counted.
std::optional<qint64> CountOf(sqlite3* db, const QString& table, const QList<TSchemaEntry>& schema) {
    QList<QByteArray> counts{"SELECT count(*) FROM main." + TRawSqlite::Quoted(table)};
    for (const TSchemaEntry& e : schema)
        if (e.Type == u"index" && e.Table.compare(table, Qt::CaseInsensitive) == 0)
            counts.append("SELECT count(*) FROM main." + TRawSqlite::Quoted(table) + " INDEXED BY " + TRawSqlite::Quoted(e.Name));
    for (const QByteArray& sql : counts) {
        TStmt s(db, sql);
        if (s.Ok && sqlite3_step(s.S) == SQLITE_ROW)
            return sqlite3_column_int64(s.S, 0);
    }
    return std::nullopt;
}

QStringList Columns(sqlite3* db, const QString& table) {
    QStringList names;
    TStmt s(db, "PRAGMA main.table_info(" + TRawSqlite::Quoted(table) + ")");
    while (s.Ok && sqlite3_step(s.S) == SQLITE_ROW)
        names.append(Text(s.S, 1));
    return names;
}

// Copies every row of the table that reads, in rowid order, stepping past pages that do not.
void CopyRows(sqlite3* from, sqlite3* to, TSalvagedTable& table) {
    const QByteArray name = TRawSqlite::Quoted(table.Name);
    const QStringList columns = Columns(to, table.Name);
    QByteArray list;
    QByteArray marks = "?1";
    for (int i = 0; i < columns.size(); ++i) {
        list += ", " + TRawSqlite::Quoted(columns[i]);
        marks += ", ?" + QByteArray::number(i + 2);
    }
    TStmt insert(to, "INSERT INTO main." + name + " (rowid" + list + ") VALUES (" + marks + ")");
    if (!insert.Ok)
        throw EUpkeepError(QStringLiteral("%1: %2").arg(table.Name, QString::fromUtf8(sqlite3_errmsg(to))));
    // From a rowid on, inclusive: the first rowid a seek past the damage reaches is kept too.
    const QByteArray select = "SELECT rowid" + list + " FROM main." + name + " WHERE rowid >= ?1 ORDER BY rowid";
    sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 resume = last;
    qint64 gap = 0;
    bool unreadable = false;
    for (;;) {
        TStmt read(from, select);
        if (!read.Ok)
            break;
        sqlite3_bind_int64(read.S, 1, resume);
        int rc;
        while ((rc = sqlite3_step(read.S)) == SQLITE_ROW) {
            last = sqlite3_column_int64(read.S, 0);
            for (int i = 0; i <= columns.size(); ++i)
                sqlite3_bind_value(insert.S, i + 1, sqlite3_column_value(read.S, i));
            if (sqlite3_step(insert.S) == SQLITE_DONE)
                ++table.Kept;
            sqlite3_reset(insert.S);
        }
        if (rc == SQLITE_DONE)
            break;
        unreadable = true;
        const std::optional<sqlite3_int64> next = NextReadable(from, name, last);
        if (!next)
            break;
        // The rowids skipped (those of a first damaged page start at 1).
        const sqlite3_int64 base = std::max<sqlite3_int64>(last, 0);
        if (*next > base)
            gap += qint64(*next - base - 1);
        last = *next;
        resume = *next;
    }
    table.Lost = gap;
    table.Unreadable = unreadable;
}

bool Attach(TRawSqlite& db, const QString& file, const char* as) {
    TStmt s(db.Handle, QByteArray("ATTACH DATABASE ?1 AS ") + as);
    if (!s.Ok)
        return false;
    const QByteArray path = QFile::encodeName(file);
    sqlite3_bind_text(s.S, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    return sqlite3_step(s.S) == SQLITE_DONE;
}

bool HasTable(sqlite3* db, const char* schema, const QString& table) {
    TStmt s(db, QByteArray("SELECT 1 FROM ") + schema + ".sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(s.S, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    return s.Ok && sqlite3_step(s.S) == SQLITE_ROW;
}

QStringList Strings(sqlite3* db, const QByteArray& sql, const QString& bound) {
    QStringList values;
    TStmt s(db, sql);
    const QByteArray value = bound.toUtf8();
    sqlite3_bind_text(s.S, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    while (s.Ok && sqlite3_step(s.S) == SQLITE_ROW)
        values.append(Text(s.S, 0));
    return values;
}

void Run(sqlite3* db, const QByteArray& sql, const QString& bound) {
    TStmt s(db, sql);
    const QByteArray value = bound.toUtf8();
    sqlite3_bind_text(s.S, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    if (s.Ok)
        sqlite3_step(s.S);
}

// The layout store's rows of a table whose own were lost in part or whole come from the twin,
// when the twin's layout names the same columns.
void FillLayouts(TRawSqlite& to, const QString& twinFile, const QList<TSalvagedTable>& tables) {
    if (twinFile.isEmpty() || !Attach(to, twinFile, "twin"))
        return;
    const bool fields = HasTable(to.Handle, "main", QStringLiteral("pw_layout")) && HasTable(to.Handle, "twin", QStringLiteral("pw_layout"));
    const bool indexes =
        HasTable(to.Handle, "main", QStringLiteral("pw_layout_index")) && HasTable(to.Handle, "twin", QStringLiteral("pw_layout_index"));
    for (const TSalvagedTable& t : tables) {
        if (!fields || t.Name.startsWith(QLatin1String("pw_"), Qt::CaseInsensitive))
            continue;
        const QStringList columns = Columns(to.Handle, t.Name);
        const QByteArray names = "SELECT Name FROM %1.pw_layout WHERE TableName = ?1 ORDER BY Position";
        const QStringList own = Strings(to.Handle, QByteArray(names).replace("%1", "main"), t.Name);
        const QStringList twin = Strings(to.Handle, QByteArray(names).replace("%1", "twin"), t.Name);
        if (twin != columns)
            continue;
        const QByteArray count = "SELECT count(*) FROM %1.pw_layout_index WHERE TableName = ?1";
        const bool indexesLost =
            indexes && Strings(to.Handle, QByteArray(count).replace("%1", "main"), t.Name) !=
                           Strings(to.Handle, QByteArray(count).replace("%1", "twin"), t.Name);
        if (own != columns || indexesLost) {
            Run(to.Handle, "DELETE FROM main.pw_layout WHERE TableName = ?1", t.Name);
            Run(to.Handle, "INSERT INTO main.pw_layout SELECT * FROM twin.pw_layout WHERE TableName = ?1", t.Name);
            if (indexes) {
                Run(to.Handle, "DELETE FROM main.pw_layout_index WHERE TableName = ?1", t.Name);
                Run(to.Handle, "INSERT INTO main.pw_layout_index SELECT * FROM twin.pw_layout_index WHERE TableName = ?1",
                    t.Name);
            }
        }
    }
    to.Exec("DETACH DATABASE twin");
}

bool CopyFileAside(const QString& file, const QString& folder) {
    if (!QFileInfo::exists(file))
        return true;
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    return QFile::copy(file, target) && TPrivateFiles::Restrict(target);
}
} // namespace

TSalvageResult TDatabaseSalvage::Run(const QString& folder, const QString& twinFolder) {
    const QString file = TDatabase::FilePathFor(folder);
    const QString twinFile = twinFolder.isEmpty() ? QString() : TDatabase::FilePathFor(twinFolder);
    const bool twin = !twinFile.isEmpty() && QFileInfo::exists(twinFile);
    TSalvageResult result;
    TDatabase::Release(folder);

    // The damaged file as it is, before anything reads it (reading may replay its journal).
    const QString aside =
        QDir(folder).filePath(QStringLiteral("Damaged ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss")));
    if (!TPrivateFiles::MakeFolder(aside))
        throw EUpkeepError(QStringLiteral("The folder %1 for the damaged file cannot be made").arg(aside));
    for (const QString& part : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        if (!CopyFileAside(part, aside))
            throw EUpkeepError(QStringLiteral("%1 cannot be kept aside in %2").arg(part, aside));
    result.KeptAs = aside;

    const QString fresh = file + QStringLiteral(".rebuilt");
    for (const QString& part : {fresh, fresh + QStringLiteral("-journal")})
        QFile::remove(part);
    {
        TRawSqlite from(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI);
        QList<TSchemaEntry> schema;
        bool complete = false;
        // The tables described before an unreadable page of the schema are taken; without this
        // one such page makes every table unreadable. Nothing is written through it.
        if (from.Open() && from.Exec("PRAGMA writable_schema = ON"))
            schema = ReadSchema(from.Handle, complete);
        QList<TSchemaEntry> twinSchema;
        std::optional<TRawSqlite> twinDb;
        if (twin) {
            twinDb.emplace(twinFile, SQLITE_OPEN_READONLY);
            bool twinComplete = false;
            if (twinDb->Open())
                twinSchema = ReadSchema(twinDb->Handle, twinComplete);
        }
        if (schema.isEmpty() && twinSchema.isEmpty())
            throw EUpkeepError(QStringLiteral("Nothing of %1 can be read (%2), and there is no sound copy of its layout")
                                   .arg(file, from.Error()));

        TRawSqlite to(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
        if (!to.Open())
            throw EUpkeepError(QStringLiteral("%1 cannot be written: %2").arg(fresh, to.Error()));
        to.Must("PRAGMA journal_mode = DELETE");
        to.Must("BEGIN");
        // Tables first, their rows, then what is built over them.
        QList<TSchemaEntry> made;
        for (const TSchemaEntry& e : schema) {
            if (e.Type != u"table" || Internal(e.Name))
                continue;
            TSalvagedTable t{e.Name};
            bool created = to.Exec(e.Sql.toUtf8());
            if (!created) {
                if (const TSchemaEntry* alt = Find(twinSchema, QStringLiteral("table"), e.Name)) {
                    created = to.Exec(alt->Sql.toUtf8());
                    t.FromTwin = created;
                }
            }
            if (!created) {
                result.Notes.append(QStringLiteral("The table %1 could not be made again: %2").arg(e.Name, to.Error()));
                continue;
            }
            if (!t.FromTwin) {
                const std::optional<qint64> count = CountOf(from.Handle, e.Name, schema);
                CopyRows(from.Handle, to.Handle, t);
                t.LostKnown = count.has_value();
                if (count)
                    t.Lost = std::max<qint64>(0, *count - t.Kept);
            } else {
                t.LostKnown = false;
            }
            made.append(e);
            result.Tables.append(t);
        }
        // Tables the damaged file no longer describes: made again empty from the twin.
        for (const TSchemaEntry& e : twinSchema) {
            if (e.Type != u"table" || Internal(e.Name) || Find(made, QStringLiteral("table"), e.Name))
                continue;
            if (!to.Exec(e.Sql.toUtf8())) {
                result.Notes.append(QStringLiteral("The table %1 could not be made again: %2").arg(e.Name, to.Error()));
                continue;
            }
            made.append(e);
            TSalvagedTable t{e.Name};
            t.FromTwin = true;
            t.LostKnown = false;
            result.Tables.append(t);
        }
        // AUTOINCREMENT counters, so numbers given out before are not given again.
        if (HasTable(to.Handle, "main", QStringLiteral("sqlite_sequence"))) {
            TStmt seq(from.Handle, "SELECT name, seq FROM sqlite_sequence");
            while (seq.Ok && sqlite3_step(seq.S) == SQLITE_ROW) {
                TStmt put(to.Handle, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
                sqlite3_bind_value(put.S, 1, sqlite3_column_value(seq.S, 0));
                sqlite3_bind_value(put.S, 2, sqlite3_column_value(seq.S, 1));
                if (put.Ok)
                    sqlite3_step(put.S);
            }
        }
        for (const QList<TSchemaEntry>* source : {&schema, &twinSchema}) {
            for (const TSchemaEntry& e : *source) {
                if (e.Type == u"table" || Internal(e.Name) || Find(made, e.Type, e.Name) ||
                    !Find(made, QStringLiteral("table"), e.Table))
                    continue;
                if (to.Exec(e.Sql.toUtf8()))
                    made.append(e);
                else if (source == &twinSchema || !Find(twinSchema, e.Type, e.Name))
                    result.Notes.append(QStringLiteral("The %1 %2 of %3 could not be made again: %4")
                                            .arg(e.Type, e.Name, e.Table, to.Error()));
            }
        }
        to.Must("COMMIT");
        FillLayouts(to, twin ? twinFile : QString(), result.Tables);
    }
    const TVerifyResult check = TTableUpkeep::CheckFileAt(fresh);
    if (check.ErrorLevel != 0) {
        QFile::remove(fresh);
        throw EUpkeepError(QStringLiteral("The rebuilt copy of %1 did not pass the check: %2")
                               .arg(file, check.Messages.mid(0, 3).join(QStringLiteral("; "))));
    }
    TPrivateFiles::Restrict(fresh);
    // The journal files belong to the damaged file; the fresh one takes its place in one step.
    for (const QString& part : {file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        QFile::remove(part);
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0)
        throw EUpkeepError(QStringLiteral("The rebuilt copy %1 cannot take the place of %2; the damaged file is kept in %3")
                               .arg(fresh, file, aside));
    return result;
}

QStringList TDatabaseSalvage::Summary(const TSalvageResult& result) {
    QStringList lines;
    for (const TSalvagedTable& t : result.Tables) {
        if (t.FromTwin)
            lines.append(QStringLiteral("%1: no row could be read; the table was made again empty").arg(t.Name));
        else if (t.Lost > 0 && t.LostKnown)
            lines.append(QStringLiteral("%1: %2 rows lost, %3 kept").arg(t.Name).arg(t.Lost).arg(t.Kept));
        else if (t.Lost > 0)
            lines.append(QStringLiteral("%1: up to %2 rows lost, %3 kept").arg(t.Name).arg(t.Lost).arg(t.Kept));
        else if (t.Unreadable && !t.LostKnown)
            lines.append(QStringLiteral("%1: the rows past an unreadable page were lost (how many cannot be read), %2 kept")
                             .arg(t.Name)
                             .arg(t.Kept));
    }
    if (lines.isEmpty())
        lines.append(QStringLiteral("No row was lost."));
    lines += result.Notes;
    lines.append(QStringLiteral("The damaged file is kept in %1.").arg(QDir::toNativeSeparators(result.KeptAs)));
    return lines;
}
