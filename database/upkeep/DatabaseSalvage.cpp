/*
 * Rebuilds a damaged SQLite file into a fresh one from the rows that can still be read. The
 * damaged file and its journals are first copied aside; then the layout is taken from the file
 * itself, from a mended work copy, or from a twin database. Tables are created and filled,
 * stepping around pages that fail, and indexes and triggers follow, in one transaction. The result
 * is checked before it may be used. It takes the damaged file's place at once, unless a program
 * table came out empty that may have held rows; then it waits until the second Adopt is called.
 */
#include "database/upkeep/DatabaseSalvage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
// A NULL column gives a null pointer, which fromUtf8 turns into a null string. The text is copied,
// so it outlives the next step of the statement.
QString Text(sqlite3_stmt* s, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

// Owns one prepared statement and finalizes it on leaving scope. Copying is forbidden because two
// owners would finalize the same handle.
class TStmt {
public:
    // When the text does not compile, S stays null and Ok false. SQLite answers bind and step
    // calls on a null statement with an error code and ignores its finalize, so callers may test
    // Ok late.
    TStmt(sqlite3* db, const QByteArray& sql) { Ok = sqlite3_prepare_v2(db, sql.constData(), -1, &S, nullptr) == SQLITE_OK; }
    ~TStmt() { sqlite3_finalize(S); }
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;
    sqlite3_stmt* S = nullptr;
    bool Ok = false;
};

// One row of SQLite's schema table. For an index or trigger, Table names the table it is built on;
// for a table it repeats Name.
struct TSchemaEntry {
    QString Type, Name, Table, Sql;
};

// The schema entries that can be read, in file order; Complete false when the read stopped early.
QList<TSchemaEntry> ReadSchema(sqlite3* db, bool& complete) {
    QList<TSchemaEntry> entries;
    complete = false;
    // Entries without text are the indexes SQLite makes by itself for UNIQUE and PRIMARY KEY; they
    // come back with their table and cannot be created by statement.
    TStmt s(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid");
    if (!s.Ok)
        return entries;
    int rc;
    // Stops at the first code that is not a row. Entries read before a damaged page are kept, and
    // only a regular end sets complete.
    while ((rc = sqlite3_step(s.S)) == SQLITE_ROW)
        entries.append({Text(s.S, 0), Text(s.S, 1), Text(s.S, 2), Text(s.S, 3)});
    complete = rc == SQLITE_DONE;
    return entries;
}

// Returns a pointer into the given list, or null. It holds only while that list lives and is not
// changed. Names match without regard to case, as they do in SQL.
const TSchemaEntry* Find(const QList<TSchemaEntry>& entries, const QString& type, const QString& name) {
    for (const TSchemaEntry& e : entries)
        if (e.Type == type && e.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Names beginning with "sqlite_" are reserved for SQLite, which refuses a CREATE statement for
// them.
bool Internal(const QString& name) { return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); }

// Whether a seek past the rowid reads: a row or the end, not a damaged page.
bool SeekReads(sqlite3* db, const QByteArray& table, sqlite3_int64 after) {
    // LIMIT 1 keeps the test small: it goes down to the first row past the given rowid and reads
    // no further. The table name must arrive already quoted.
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
    // The distance from last to the largest rowid. With last at the smallest 64-bit value this is
    // 2^64 - 1, which fits an unsigned number but would overflow a signed one.
    const U room = U(std::numeric_limits<sqlite3_int64>::max()) - U(last);
    auto at = [last](U offset) { return sqlite3_int64(U(last) + offset); };
    // The largest offset known to fail. It starts at 0 because the caller has just failed to read
    // on from last.
    U bad = 0;
    // Doubles the offset until a seek reads. If reading resumes at offset 40, the probes 1, 2, 4,
    // 8, 16 and 32 fail and 64 reads, so a wide gap is crossed in few seeks.
    for (U step = 1;;) {
        const U probe = std::min(step, room);
        if (SeekReads(db, table, at(probe))) {
            // Narrow down between the last failing probe and this one.
            U good = probe;
            // Keeps bad failing and good reading while halving the space between. From 32 and 64
            // it tries 48 and 40, which read, then 36, 38 and 39, which fail, and ends with good
            // at 40. With last at 100 the answer is 140.
            while (good - bad > 1) {
                const U mid = bad + (good - bad) / 2;
                (SeekReads(db, table, at(mid)) ? good : bad) = mid;
            }
            return at(good);
        }
        // The probe already stood at the largest possible rowid, so nothing past the damage reads.
        if (probe == room)
            return std::nullopt;
        bad = probe;
        // Goes straight to room when doubling would pass it, which also keeps the unsigned step
        // from wrapping round to a small number.
        step = step > room / 2 ? room : step * 2;
    }
}

// The table's row count when the table or one of its indexes can still be counted.
std::optional<qint64> CountOf(sqlite3* db, const QString& table, const QList<TSchemaEntry>& schema) {
    // The plain count is tried first and then one count for each index. An index lies on pages of
    // its own, so it can still tell the number of rows when the table's pages do not read.
    QList<QByteArray> counts{"SELECT count(*) FROM main." + TRawSqlite::Quoted(table)};
    for (const TSchemaEntry& e : schema)
        if (e.Type == u"index" && e.Table.compare(table, Qt::CaseInsensitive) == 0)
            counts.append("SELECT count(*) FROM main." + TRawSqlite::Quoted(table) + " INDEXED BY " + TRawSqlite::Quoted(e.Name));
    for (const QByteArray& sql : counts) {
        TStmt s(db, sql);
        // The first count that runs is taken. A partial index cannot serve a count of the whole
        // table; SQLite refuses to prepare that statement, and the loop goes on.
        if (s.Ok && sqlite3_step(s.S) == SQLITE_ROW)
            return sqlite3_column_int64(s.S, 0);
    }
    return std::nullopt;
}

// Column names in declared order, empty when the table cannot be described. table_info leaves out
// generated columns, which could not be inserted into anyway.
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
    // Taken from the new table, which must therefore exist already. The same list builds the
    // INSERT and the SELECT, so the values line up by position.
    const QStringList columns = Columns(to, table.Name);
    // For columns A and B the list becomes ", A, B" with each name quoted, and marks becomes "?1,
    // ?2, ?3". The first mark is the rowid, which is carried over so rows keep their numbers.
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
    // The smallest possible value stands for "no row read yet", and as the first starting point it
    // takes in negative rowids too.
    sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
    sqlite3_int64 resume = last;
    qint64 gap = 0;
    bool unreadable = false;
    for (;;) {
        // Prepared anew in each round, since the statement of the round before ended on an error.
        // Each round starts at a higher rowid than the last one read, so the loop comes to an end.
        TStmt read(from, select);
        if (!read.Ok)
            break;
        sqlite3_bind_int64(read.S, 1, resume);
        int rc;
        while ((rc = sqlite3_step(read.S)) == SQLITE_ROW) {
            last = sqlite3_column_int64(read.S, 0);
            // One more turn than there are columns: index 0 is the rowid.
            for (int i = 0; i <= columns.size(); ++i)
                sqlite3_bind_value(insert.S, i + 1, sqlite3_column_value(read.S, i));
            // A row the new table refuses, for instance over a constraint, is not counted as kept,
            // and the copying goes on with the next one.
            if (sqlite3_step(insert.S) == SQLITE_DONE)
                ++table.Kept;
            sqlite3_reset(insert.S);
        }
        if (rc == SQLITE_DONE)
            break;
        // Any end other than a regular one counts as damage, even when reading can go on behind
        // it.
        unreadable = true;
        const std::optional<sqlite3_int64> next = NextReadable(from, name, last);
        if (!next)
            break;
        // The rowids skipped (those of a first damaged page start at 1).
        const sqlite3_int64 base = std::max<sqlite3_int64>(last, 0);
        // With last at 100 and next at 140 this adds 39, the rowids 101 to 139; 140 itself is read
        // in the next round. Numbers that never had a row count as well, so the gap is an upper
        // limit.
        if (*next > base)
            gap += qint64(*next - base - 1);
        last = *next;
        resume = *next;
    }
    // An estimate only. Run replaces it when the real row count is known.
    table.Lost = gap;
    table.Unreadable = unreadable;
}

// The path is bound as a value, so quotes in it do no harm. The schema name cannot be bound and
// goes into the text as it is, so it must be a plain identifier.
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

// A statement that does not compile gives an empty list, the same as one that finds nothing.
QStringList Strings(sqlite3* db, const QByteArray& sql, const QString& bound) {
    QStringList values;
    TStmt s(db, sql);
    const QByteArray value = bound.toUtf8();
    sqlite3_bind_text(s.S, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    while (s.Ok && sqlite3_step(s.S) == SQLITE_ROW)
        values.append(Text(s.S, 0));
    return values;
}

// Failures are passed over: the layout rows are filled in as far as possible, and the salvage does
// not stop for them.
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
    // Each of the two layout stores is filled only when both files have it.
    const bool fields = HasTable(to.Handle, "main", QStringLiteral("pw_layout")) && HasTable(to.Handle, "twin", QStringLiteral("pw_layout"));
    const bool indexes =
        HasTable(to.Handle, "main", QStringLiteral("pw_layout_index")) && HasTable(to.Handle, "twin", QStringLiteral("pw_layout_index"));
    for (const TSalvagedTable& t : tables) {
        if (!fields || t.Name.startsWith(QLatin1String("pw_"), Qt::CaseInsensitive))
            continue;
        // The columns of the rebuilt table are the measure against which both layouts are
        // compared.
        const QStringList columns = Columns(to.Handle, t.Name);
        const QByteArray names = "SELECT Name FROM %1.pw_layout WHERE TableName = ?1 ORDER BY Position";
        const QStringList own = Strings(to.Handle, QByteArray(names).replace("%1", "main"), t.Name);
        const QStringList twin = Strings(to.Handle, QByteArray(names).replace("%1", "twin"), t.Name);
        // A twin layout with other names, or the same ones in another order, describes a
        // differently shaped table and must not be taken over.
        if (twin != columns)
            continue;
        const QByteArray count = "SELECT count(*) FROM %1.pw_layout_index WHERE TableName = ?1";
        // Only the numbers of index rows are compared, so any difference between the two files
        // counts as a loss.
        const bool indexesLost =
            indexes && Strings(to.Handle, QByteArray(count).replace("%1", "main"), t.Name) !=
                           Strings(to.Handle, QByteArray(count).replace("%1", "twin"), t.Name);
        // If the table has three columns and the file's own layout names two of them, the twin's
        // full set is taken.
        if (own != columns || indexesLost) {
            // Deleted before the insert, so the twin's rows replace what is left and do not stand
            // beside it.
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

// --- reading through the program's own layouts ----------------------------------------------

quint64 Varint(const uchar* p, const uchar* end, int& used) {
    // Reads SQLite's variable-length integer: seven bits a byte, most significant first, with the
    // top bit saying that more follow. The bytes 0x81 0x05 give 1 * 128 + 5 = 133 and used = 2. A
    // ninth byte counts with all eight bits. At the end of the page it returns what it has.
    quint64 v = 0;
    used = 0;
    for (int i = 0; i < 9 && p + i < end; ++i) {
        used = i + 1;
        if (i == 8)
            return (v << 8) | p[i];
        v = (v << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80))
            return v;
    }
    return v;
}

// SQLite files store numbers with the highest byte first, so they are put together byte by byte
// and do not depend on the machine.
quint32 Big32(const uchar* p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
void PutBig16(uchar* p, quint32 v) {
    p[0] = uchar(v >> 8);
    p[1] = uchar(v);
}
void PutBig32(uchar* p, quint32 v) {
    p[0] = uchar(v >> 24);
    p[1] = uchar(v >> 16);
    p[2] = uchar(v >> 8);
    p[3] = uchar(v);
}

// A page found to hold part of the schema, with the lowest and highest rowid on it. The range is
// what puts the pages in order and shows which of them overlap.
struct TSchemaLeaf {
    quint32 Page = 0;
    qint64 First = 0, Last = 0; // rowids
};

// A table leaf page every cell of which is a schema row ("table", name, table, root page, sql).
std::optional<TSchemaLeaf> SchemaLeaf(const QByteArray& page, quint32 number) {
    const auto* p = reinterpret_cast<const uchar*>(page.constData());
    const uchar* end = p + page.size();
    // The b-tree header is read from the start of the page. That fits every page but the first,
    // where the file header comes before it, and the caller starts at page 2.
    const int cells = (p[3] << 8) | p[4];
    // 0x0D marks a table leaf. Its header takes 8 bytes, followed by 2 bytes for each cell, and
    // that array must fit in the page.
    if (p[0] != 0x0D || cells == 0 || 8 + 2 * cells > page.size())
        return std::nullopt;
    TSchemaLeaf leaf{number};
    for (int c = 0; c < cells; ++c) {
        const int at = (p[8 + 2 * c] << 8) | p[9 + 2 * c];
        // A cell has to begin behind the pointer array and inside the page; one bad pointer
        // rejects the whole page.
        if (at < 8 + 2 * cells || at >= page.size())
            return std::nullopt;
        const uchar* q = p + at;
        int used = 0;
        Varint(q, end, used); // payload size
        q += used;
        const qint64 rowid = qint64(Varint(q, end, used));
        q += used;
        const uchar* record = q;
        // The record header's size includes the bytes of the size itself, so both the end of the
        // header and the start of the values are counted from record.
        const quint64 headerSize = Varint(q, end, used);
        q += used;
        quint64 types[5];
        int n = 0;
        // Goes on to a sixth column so that a longer record is noticed; only five are stored. Any
        // count but five fails the test below.
        while (q < record + headerSize && q < end && n < 6) {
            const quint64 t = Varint(q, end, used);
            q += used;
            if (n < 5)
                types[n] = t;
            ++n;
        }
        // In SQLite's record format an odd type of 13 or more is text of (type - 13) / 2 bytes, so
        // "table" has type 23. Type and name must be text, and the root page must be a small
        // integer type or NULL.
        if (n != 5 || types[0] < 13 || types[0] % 2 == 0 || types[1] < 13 || types[1] % 2 == 0 || types[3] > 6)
            return std::nullopt;
        const QByteArray kind(reinterpret_cast<const char*>(record + headerSize), int((types[0] - 13) / 2));
        if (record + headerSize + kind.size() > end ||
            !(kind == "table" || kind == "index" || kind == "trigger" || kind == "view"))
            return std::nullopt;
        // The first cell sets both ends of the range, and the later ones widen it.
        leaf.First = c == 0 ? rowid : std::min(leaf.First, rowid);
        leaf.Last = c == 0 ? rowid : std::max(leaf.Last, rowid);
    }
    return leaf;
}

// A first page written anew over the schema's leaf pages that survive: the header of a file the
// program makes (the twin's when there is one) and the top of the schema pointing at them.
bool MendFirstPage(const QString& copy, const QString& twinFile) {
    // Searches the file for leaf pages of the schema, puts them in rowid order and writes a new
    // first page that points at them. It changes the file it is given, so it is called on a work
    // copy. False means too few pages were found, they do not fit, or the file could not be used.
    QByteArray header;
    if (!twinFile.isEmpty()) {
        QFile twin(twinFile);
        if (twin.open(QIODevice::ReadOnly))
            header = twin.read(100);
    }
    // The twin's header is preferred because it carries the page size and encoding the program
    // uses. A short or foreign one is replaced by the values below.
    if (header.size() != 100 || !header.startsWith("SQLite format 3")) {
        header = QByteArray(100, '\0');
        header.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        auto* h = reinterpret_cast<uchar*>(header.data());
        // Builds a header with pages of 4096 bytes, the rollback journal, the fixed payload
        // fractions SQLite demands, schema format 4 and UTF-8 text.
        PutBig16(h + 16, 4096);
        h[18] = h[19] = 1;
        h[21] = 64;
        h[22] = h[23] = 32;
        PutBig32(h + 44, 4);
        PutBig32(h + 56, 1);
    }
    auto* h = reinterpret_cast<uchar*>(header.data());
    // A page size of 65536 does not fit in two bytes, so the format writes it as 1.
    const quint32 size = (h[16] << 8 | h[17]) == 1 ? 65536u : quint32(h[16] << 8 | h[17]);
    QFile f(copy);
    // 512 is the smallest page SQLite allows. The test also keeps a size of 0 out of the division
    // below.
    if (size < 512 || !f.open(QIODevice::ReadWrite))
        return false;
    // Counts whole pages only; a cut-off page at the end is left out.
    const quint32 pages = quint32(f.size() / size);
    QList<TSchemaLeaf> leaves;
    // Starts at 2 because page 1 is the one being written anew.
    for (quint32 n = 2; n <= pages; ++n) {
        f.seek(qint64(n - 1) * size);
        if (const auto leaf = SchemaLeaf(f.read(size), n))
            leaves.append(*leaf);
    }
    // Ordered by first rowid, so each range needs comparing only with the last one kept.
    std::sort(leaves.begin(), leaves.end(), [](const TSchemaLeaf& a, const TSchemaLeaf& b) { return a.First < b.First; });
    // A page the schema gave up long ago may still read as one: rowids that overlap are left out.
    QList<TSchemaLeaf> kept;
    // Of the ranges 1-20, 15-30 and 21-40 the middle one is dropped, because 15 is not past 20;
    // 21-40 is then kept.
    for (const TSchemaLeaf& l : leaves)
        if (kept.isEmpty() || l.First > kept.last().Last)
            kept.append(l);
    // The new page needs at least one cell and a right-hand child, hence two leaves. 112 is the
    // file header of 100 bytes plus the page header of 12, and each cell may need 2 bytes of
    // pointer and up to 13 of content.
    if (kept.size() < 2 || 112 + 2 * (kept.size() - 1) + 13 * (kept.size() - 1) > qsizetype(size))
        return false;
    QByteArray page(int(size), '\0');
    auto* p = reinterpret_cast<uchar*>(page.data());
    std::memcpy(p, h, 100);
    PutBig32(p + 24, 1);    // change counter
    // SQLite believes this page count only when the number at offset 92 equals the change counter
    // at offset 24, which is why both are written as 1.
    PutBig32(p + 28, pages);
    PutBig32(p + 32, 0);    // the free-page list is not known
    PutBig32(p + 36, 0);
    PutBig32(p + 40, 1);    // schema cookie
    PutBig32(p + 92, 1);
    PutBig32(p + 96, SQLITE_VERSION_NUMBER);
    uchar* b = p + 100;
    // 0x05 marks an interior table page, one that holds only keys and child pages.
    b[0] = 0x05;
    // One cell for each leaf but the last, which goes into the right-hand pointer and needs no
    // key.
    const int cells = int(kept.size()) - 1;
    PutBig16(b + 3, quint32(cells));
    PutBig32(b + 8, kept.last().Page);
    // Cell contents fill the page from its end downwards, while the pointers to them grow from the
    // header upwards. The size check above keeps the two from meeting.
    int content = int(size);
    for (int c = 0; c < cells; ++c) {
        uchar cell[13];
        PutBig32(cell, kept[c].Page);
        // The key: the leaf's last rowid as a varint.
        quint64 key = quint64(kept[c].Last);
        uchar bytes[9];
        // Splits the key into groups of seven bits, lowest first, and the loop after it writes
        // them in reverse. A key of 300 splits into 44 and 2 and is written as 0x82 0x2C, which
        // makes the cell 6 bytes long.
        int n = 0;
        do {
            bytes[n++] = uchar(key & 0x7f);
            key >>= 7;
        } while (key && n < 8);
        int len = 4;
        for (int i = n - 1; i >= 0; --i)
            cell[len++] = uchar(bytes[i] | (i ? 0x80 : 0));
        content -= len;
        std::memcpy(p + content, cell, size_t(len));
        PutBig16(b + 12 + 2 * c, quint32(content));
    }
    PutBig16(b + 5, quint32(content));
    f.seek(0);
    return f.write(page) == page.size() && f.flush();
}

// Whether a table's layout text can be made (in a database of its own, so nothing is touched).
bool Parses(const QString& sql) {
    // Each call gets a new, empty database, so the statement cannot fail merely because the table
    // exists already.
    TRawSqlite probe(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    return probe.Open() && probe.Exec(sql.toUtf8());
}

// A work copy of the damaged file whose lost layout is mended through the program's own: a
// first page written anew when nothing of the schema reads, and the program's layout text for
// a table whose own no longer reads. Empty when there is nothing to mend or it cannot be.
QString ReadableCopy(const QString& file, const QList<TSchemaEntry>& schema, const QList<TSchemaEntry>& twinSchema,
                     const QString& twinFile, QStringList& notes) {
    // Tables whose own text no longer parses and for which the twin has an entry. Without a twin
    // entry there is nothing to mend them with.
    QList<const TSchemaEntry*> lost;
    for (const TSchemaEntry& e : schema)
        if (e.Type == u"table" && !Internal(e.Name) && Find(twinSchema, e.Type, e.Name) && !Parses(e.Sql))
            lost.append(&e);
    // The layout reads and needs no mending, so the caller goes on with the damaged file itself.
    if (!schema.isEmpty() && lost.isEmpty())
        return QString();
    const QString copy = file + QStringLiteral(".salvage");
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go.
    QFile::remove(copy);
    if (!QFile::copy(file, copy))
        return QString();
    TPrivateFiles::Restrict(copy);
    // The page is written only when not a single schema entry could be read; otherwise the copy
    // keeps its own first page.
    if (schema.isEmpty() && !MendFirstPage(copy, twinFile)) {
        QFile::remove(copy);
        return QString();
    }
    TRawSqlite db(copy, SQLITE_OPEN_READWRITE);
    // Without this setting SQLite refuses to update its schema table and stops at entries it
    // cannot parse.
    if (!db.Open() || !db.Exec("PRAGMA writable_schema = ON")) {
        QFile::remove(copy);
        return QString();
    }
    if (schema.isEmpty()) {
        notes.append(QStringLiteral("The first page of the file (its header and the top of its layout) was lost; "
                                    "the rest of its layout was found and read."));
        // With the new first page the schema can be read for the first time, so the search for
        // broken layouts is done here. The list read lives only as long as the loop, so lost takes
        // pointers into twinSchema and not into that list.
        bool complete = false;
        for (const TSchemaEntry& e : ReadSchema(db.Handle, complete))
            if (e.Type == u"table" && !Internal(e.Name) && !Parses(e.Sql) && Find(twinSchema, e.Type, e.Name))
                lost.append(Find(twinSchema, e.Type, e.Name));
    }
    for (const TSchemaEntry* e : lost) {
        // Only the text is exchanged. The row keeps its root page, so the twin's definition is
        // laid over the pages that hold the damaged file's rows.
        TStmt put(db.Handle, "UPDATE sqlite_schema SET sql = ?2 WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        const QByteArray name = e->Name.toUtf8();
        // Find cannot return null here, because only names the twin has were put into lost.
        const QByteArray sql = Find(twinSchema, QStringLiteral("table"), e->Name)->Sql.toUtf8();
        sqlite3_bind_text(put.S, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(put.S, 2, sql.constData(), int(sql.size()), SQLITE_TRANSIENT);
        if (put.Ok && sqlite3_step(put.S) == SQLITE_DONE)
            notes.append(QStringLiteral("The layout of %1 could not be read; its rows were read through the "
                                        "program's own layout of it.")
                             .arg(e->Name));
    }
    return copy;
}

// A missing file counts as done, since the journal files are not always there.
bool CopyFileAside(const QString& file, const QString& folder) {
    if (!QFileInfo::exists(file))
        return true;
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    return QFile::copy(file, target) && TPrivateFiles::Restrict(target);
}
} // namespace

// Works in a fixed order: keep the damaged files aside, read the layout, build the new file, check
// it, then adopt it or leave it waiting. An error thrown before Adopt leaves the database file
// under its own name.
TSalvageResult TDatabaseSalvage::Run(const QString& folder, const QString& twinFolder) {
    const QString file = TDatabase::FilePathFor(folder);
    const QString twinFile = twinFolder.isEmpty() ? QString() : TDatabase::FilePathFor(twinFolder);
    const bool twin = !twinFile.isEmpty() && QFileInfo::exists(twinFile);
    TSalvageResult result;
    result.Folder = folder;
    TDatabase::Release(folder);

    // The damaged file as it is, before anything reads it (reading may replay its journal).
    const QString aside =
        QDir(folder).filePath(QStringLiteral("Damaged ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss")));
    if (!TPrivateFiles::MakeFolder(aside))
        throw EUpkeepError(QStringLiteral("The folder %1 for the damaged file cannot be made").arg(aside));
    // The journal goes along with the main file because it can hold committed pages that are not
    // in the main file yet.
    for (const QString& part : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        if (!CopyFileAside(part, aside))
            throw EUpkeepError(QStringLiteral("%1 cannot be kept aside in %2").arg(part, aside));
    result.KeptAs = aside;

    const QString fresh = file + QStringLiteral(".rebuilt");
    // Left over from a run that broke off. SQLite would take an old journal as belonging to the
    // new file and roll it back into it.
    for (const QString& part : {fresh, fresh + QStringLiteral("-journal")})
        QFile::remove(part);
    {
        // This connection and the others below end with the block, so the fresh file is closed
        // before it is checked and renamed.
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
        // Where the file's own layout is lost, its rows are read through the program's.
        const bool firstPageLost = schema.isEmpty();
        const QString copy = ReadableCopy(file, schema, twinSchema, twin ? twinFile : QString(), result.Notes);
        // Declared before the connection to the copy and therefore destroyed after it: the copy is
        // closed first and then removed, also when something throws.
        const auto dropCopy = qScopeGuard([&copy] {
            if (!copy.isEmpty())
                QFile::remove(copy);
        });
        std::optional<TRawSqlite> mended;
        if (!copy.isEmpty()) {
            // Opened as a new connection, so SQLite parses the layout as mended. The entries and
            // the complete flag read here replace those of the damaged file.
            mended.emplace(copy, SQLITE_OPEN_READWRITE);
            if (mended->Open() && mended->Exec("PRAGMA writable_schema = ON"))
                schema = ReadSchema(mended->Handle, complete);
        }
        sqlite3* const reader = mended ? mended->Handle : from.Handle;
        // One of the two layouts is enough to go on. With the twin's alone, the tables are made
        // without rows and the result waits for a decision.
        if (schema.isEmpty() && twinSchema.isEmpty())
            throw EUpkeepError(QStringLiteral("Nothing of %1 can be read (%2), and there is no sound copy of its layout")
                                   .arg(file, from.Error()));

        TRawSqlite to(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
        if (!to.Open())
            throw EUpkeepError(QStringLiteral("%1 cannot be written: %2").arg(fresh, to.Error()));
        // With this journal mode no write-ahead file stands beside the result, so renaming a
        // single file moves the whole database.
        to.Must("PRAGMA journal_mode = DELETE");
        to.Must("BEGIN");
        // Tables first, their rows, then what is built over them.
        QList<TSchemaEntry> made;
        for (const TSchemaEntry& e : schema) {
            if (e.Type != u"table" || Internal(e.Name))
                continue;
            TSalvagedTable t{e.Name};
            // The table's own text comes first, as it matches the stored rows; the twin's is used
            // only when that one fails.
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
                // Counted on the reading side, with the indexes of that layout as further sources.
                const std::optional<qint64> count = CountOf(reader, e.Name, schema);
                CopyRows(reader, to.Handle, t);
                t.LostKnown = count.has_value();
                // A count of 1000 with 960 kept gives 40 lost, in place of the estimate from the
                // gaps. The lower limit of 0 covers a damaged index that counts fewer rows than
                // were copied.
                if (count)
                    t.Lost = std::max<qint64>(0, *count - t.Kept);
            } else {
                t.LostKnown = false;
            }
            // A table that simply had no rows has Lost at 0 and Unreadable false, so it does not
            // count as emptied and does not hold the result back.
            t.Emptied = t.FromTwin || (t.Kept == 0 && (t.Lost > 0 || t.Unreadable));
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
            // Entered as made, so the indexes and triggers of this table are created further down.
            made.append(e);
            TSalvagedTable t{e.Name};
            t.FromTwin = true;
            t.LostKnown = false;
            // Absent from a layout read whole, the table was never made; else its rows may be lost.
            t.Emptied = !complete || firstPageLost;
            result.Tables.append(t);
        }
        // AUTOINCREMENT counters, so numbers given out before are not given again.
        if (HasTable(to.Handle, "main", QStringLiteral("sqlite_sequence"))) {
            TStmt seq(reader, "SELECT name, seq FROM sqlite_sequence");
            while (seq.Ok && sqlite3_step(seq.S) == SQLITE_ROW) {
                // Copying the rows has already set the counter to the highest rowid kept. If that
                // is 95 and the old counter stood at 120, max() keeps 120 and the next number is
                // 121.
                TStmt put(to.Handle, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
                sqlite3_bind_value(put.S, 1, sqlite3_column_value(seq.S, 0));
                sqlite3_bind_value(put.S, 2, sqlite3_column_value(seq.S, 1));
                if (put.Ok)
                    sqlite3_step(put.S);
            }
        }
        // The file's own entries are tried before the twin's. They come after the rows because a
        // trigger made earlier would fire on every copied row.
        for (const QList<TSchemaEntry>* source : {&schema, &twinSchema}) {
            for (const TSchemaEntry& e : *source) {
                // Leaves out what exists already under the same type and name, and what belongs to
                // a table that was not made.
                if (e.Type == u"table" || Internal(e.Name) || Find(made, e.Type, e.Name) ||
                    !Find(made, QStringLiteral("table"), e.Table))
                    continue;
                // A failing entry of the file's own is noted only if the twin has none of that
                // name, because the twin's version is still to be tried.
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
    // A copy that fails the check is thrown away. The database file keeps its place, and the set
    // kept aside stays too.
    if (check.ErrorLevel != 0) {
        QFile::remove(fresh);
        throw EUpkeepError(QStringLiteral("The rebuilt copy of %1 did not pass the check: %2")
                               .arg(file, check.Messages.mid(0, 3).join(QStringLiteral("; "))));
    }
    TPrivateFiles::Restrict(fresh);
    // A copy that lost every row of a table that held rows is not a mend: it waits beside the
    // damaged file until the clerk chooses it over a backup.
    if (!result.Emptied().isEmpty()) {
        result.Waiting = fresh;
        return result;
    }
    Adopt(folder, fresh, aside);
    return result;
}

// Puts the fresh file in the place of the damaged one. The folder is released again because time
// may have passed since the rebuild. An old write-ahead file left under this name could be taken
// for the new database's own.
void TDatabaseSalvage::Adopt(const QString& folder, const QString& fresh, const QString& aside) {
    const QString file = TDatabase::FilePathFor(folder);
    TDatabase::Release(folder);
    // The journal files belong to the damaged file; the fresh one takes its place in one step.
    for (const QString& part : {file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        QFile::remove(part);
    // On POSIX systems rename replaces an existing target in one step, while QFile::rename refuses
    // when the target exists. If it fails, the fresh file is still under its own name.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0)
        throw EUpkeepError(QStringLiteral("The rebuilt copy %1 cannot take the place of %2; the damaged file is kept in %3")
                               .arg(fresh, file, aside));
}

// Adopts a result that was held back, and does nothing when none waits. Waiting is cleared only
// after success, so the call can be repeated when the rename throws.
void TDatabaseSalvage::Adopt(TSalvageResult& result) {
    if (result.Waiting.isEmpty())
        return;
    Adopt(result.Folder, result.Waiting, result.KeptAs);
    result.Waiting.clear();
}

// Run holds the result back when this list is not empty, so what counts as emptied here decides
// whether the new file is used at once.
QStringList TSalvageResult::Emptied() const {
    QStringList names;
    // The layout store's rows come back from the twin: only the program's tables count.
    for (const TSalvagedTable& t : Tables)
        if (t.Emptied && !t.Name.startsWith(QLatin1String("pw_"), Qt::CaseInsensitive))
            names.append(t.Name);
    return names;
}

QStringList TDatabaseSalvage::Summary(const TSalvageResult& result) {
    QStringList lines;
    for (const TSalvagedTable& t : result.Tables) {
        // Tested first, because a table made from the twin has no usable numbers. The other cases
        // go from an exact loss, through an upper limit, to a loss of unknown size.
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
    // Tested before the notes are added, so the line depends on the tables alone and may stand
    // beside a note about the layout.
    if (lines.isEmpty())
        lines.append(QStringLiteral("No row was lost."));
    lines += result.Notes;
    lines.append(QStringLiteral("The damaged file is kept in %1.").arg(QDir::toNativeSeparators(result.KeptAs)));
    return lines;
}
