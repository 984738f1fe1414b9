// The storage layer against the same work done with raw sqlite3 calls, on a registration-shaped
// table of 255 columns, as interleaved pairs (BenchPairs.h). The data is built once; before
// every repetition of either side both connections are closed and opened again, so each side
// starts from the same cold connection and the same file.
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include <sqlite3.h>

#include "BenchPairs.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"

namespace {
// ReadCount must not exceed Filled, nor Filled exceed Columns: otherwise the read pairs would read
// empty fields or the insert would name columns the table lacks.
constexpr int Columns = 255;
constexpr int Filled = 40;     // columns a typical row has values in
constexpr int ReadCount = 20;  // fields read or written per row
// Keep this a multiple of 100, because the filtered pair expects exactly BigRows / 100 matches,
// and small enough for the int product in Control().
constexpr int BigRows = 100000;
constexpr int AppendRows = 10000;
constexpr int IndexedLocates = 2000;   // per repetition
constexpr int UnindexedLocates = 10;   // each one reads the whole table
constexpr double Target = 1.5;

// Column 0 is Control, column 1 is F001 and column 254 is F254. The table definition and both
// sides of the pairs take their names from here.
QString ColName(int i) { return i == 0 ? QStringLiteral("Control") : QStringLiteral("F%1").arg(i, 3, 10, QChar(u'0')); }

// Control is 8 wide because Control() yields a C and seven digits.
TTableDef RegDef(const QString& name) {
    TTableDef d;
    d.Name = name;
    for (int i = 0; i < Columns; ++i) {
        TFieldDef f;
        f.Name = ColName(i);
        f.Type = TFieldType::Alpha;
        f.Size = i == 0 ? 8 : 30;
        d.Fields.append(f);
    }
    // AddWalk selects this index by name, and the indexed locate depends on its field. F003 has no
    // index, which the unindexed locate relies on.
    TIndexDef byControl;
    byControl.Name = "ByControl";
    byControl.Fields = {"Control"};
    d.Indexes.append(byControl);
    return d;
}

// Scatters the keys so that key order differs from row order: row 1 gives C0007919, row 127 gives
// C0005710. As 1000003 is prime, rows below it get different keys. The product fits an int up to
// row 271,181.
QString Control(int row) { return QStringLiteral("C%1").arg(row * 7919 % 1000003, 7, 10, QChar(u'0')); }
// Repeats every 100 rows: rows 7 and 107 both give V7-2 in column 2. Each value of a column
// therefore occurs in 1,000 of 100,000 rows, which the filtered pair counts on.
QString Value(int row, int col) { return QStringLiteral("V%1-%2").arg(row % 100).arg(col); }

// For two columns the result is INSERT INTO QzRegt (Control, F001) VALUES (?, ?). Column c is
// bound as parameter c + 1.
QByteArray InsertSql(int columns) {
    QByteArray sql = "INSERT INTO QzRegt (";
    QByteArray vals;
    for (int c = 0; c < columns; ++c) {
        sql += (c ? ", " : "") + ColName(c).toUtf8();
        vals += c ? ", ?" : "?";
    }
    return sql + ") VALUES (" + vals + ")";
}

// Copies the text, since SQLite's pointer is good only until the statement is stepped, reset or
// finalized. A NULL column has a length of 0 and gives an empty string.
QString Text(sqlite3_stmt* st, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), sqlite3_column_bytes(st, column));
}

// One folder with its database, reached by the layer (TDatabase) and by a raw connection
// opened as the layer opens its own.
struct TFolder {
    // Declared first and so destroyed last: the folder is removed only after both connections are
    // closed.
    QTemporaryDir Dir;
    std::unique_ptr<TDatabase> Db;
    sqlite3* Raw = nullptr;

    TFolder() {
        Db = std::make_unique<TDatabase>(QString(), Dir.path());
        // The table comes before OpenRaw, which opens without SQLITE_OPEN_CREATE and so needs an
        // existing database file.
        Db->CreateTable(RegDef("QzRegt"));
        OpenRaw();
    }
    ~TFolder() {
        sqlite3_close_v2(Raw);
        Db.reset();
    }
    void OpenRaw() {
        sqlite3_open_v2(Db->FilePath().toUtf8().constData(), &Raw, SQLITE_OPEN_READWRITE, nullptr);
        // WAL mode is stored in the file, but synchronous and foreign_keys belong to the
        // connection and have to be set again after each opening.
        sqlite3_exec(Raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF", nullptr, nullptr,
                     nullptr);
    }
    // Both sides start over: the log folded into the file, both connections closed and opened.
    void ResetConnections() {
        // TRUNCATE copies the log into the database and cuts it to zero length, so neither side
        // pays for pages the previous run left there. It needs the raw connection still open.
        sqlite3_exec(Raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        Db->ReleaseThreadConnection();
        sqlite3_close_v2(Raw);
        OpenRaw();
        // Opens the layer's connection here, so that the measured side does not have to do it on
        // first use.
        Db->Connection();
    }
};

// The 100,000-row table of the read pairs, filled with raw calls when a read pair first runs.
TFolder& BigData() {
    static TFolder data;
    // The initialiser of a static runs once, so later calls return the filled table at once. The
    // reset of each read pair also calls BigData(), which puts the filling ahead of the measured
    // work.
    static const bool filled = [] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(data.Raw, InsertSql(Filled).constData(), -1, &st, nullptr);
        // Without one transaction around the loop, every row would be a commit of its own with
        // synchronous=FULL.
        sqlite3_exec(data.Raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int r = 0; r < BigRows; ++r) {
            for (int c = 0; c < Filled; ++c) {
                // F003 repeats the control number: a unique key without an index.
                const QByteArray v = (c == 0 || c == 3 ? Control(r) : Value(r, c)).toUtf8();
                // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the bytes,
                // which is needed because v is gone after this pass.
                sqlite3_bind_text(st, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(data.Raw, "COMMIT", nullptr, nullptr, nullptr);
        // A statement left open would keep the old connection alive after sqlite3_close_v2 in the
        // next reset.
        sqlite3_finalize(st);
        return true;
    }();
    (void)filled;
    return data;
}

// --- append 10,000 rows in one transaction --------------------------------------------------

void AddAppend(TBenchPairs& pairs, TFolder& folder) {
    // Every appended row gets the same values, Control included (V1-0), so the ByControl index has
    // to accept duplicates.
    std::vector<QString> values;
    for (int c = 0; c < ReadCount; ++c)
        values.push_back(Value(1, c));
    auto ours = [&folder, values] {
        TTable t;
        t.SetDatabase(folder.Db.get());
        t.SetTableName("QzRegt");
        t.Open();
        // The fields are looked up once before the loop, so the row loop measures appending and
        // not the search for columns by name.
        std::vector<TField*> fields;
        for (int c = 0; c < ReadCount; ++c)
            fields.push_back(&t.FieldByName(ColName(c)));
        TTransaction tx(*folder.Db);
        for (int r = 0; r < AppendRows; ++r) {
            t.Append();
            for (int c = 0; c < ReadCount; ++c)
                fields[size_t(c)]->SetAsString(values[size_t(c)]);
            t.Post();
        }
        tx.Commit();
    };
    auto reference = [&folder, values] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(folder.Raw, InsertSql(ReadCount).constData(), -1, &st, nullptr);
        // IMMEDIATE takes the write lock at the start instead of at the first insert.
        sqlite3_exec(folder.Raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int r = 0; r < AppendRows; ++r) {
            for (int c = 0; c < ReadCount; ++c) {
                // Converted again for every row, because the layer's side also starts from a
                // QString each time.
                const QByteArray v = values[size_t(c)].toUtf8();
                sqlite3_bind_text(st, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(folder.Raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
    };
    auto reset = [&folder] {
        // Both sides write to the same table, so each has to start from an empty one. The deletion
        // comes before ResetConnections, whose checkpoint then moves it out of the log.
        sqlite3_exec(folder.Raw, "DELETE FROM QzRegt", nullptr, nullptr, nullptr);
        folder.ResetConnections();
    };
    pairs.Add({"engine: append 10,000 rows", Target, ours, reference, reset});
}

// --- locate by a text key in 100,000 rows ----------------------------------------------------

void AddLocate(TBenchPairs& pairs, bool indexed) {
    const int count = indexed ? IndexedLocates : UnindexedLocates;
    // Without the index the key is searched through a field the index does not cover.
    const QString keyField = indexed ? "Control" : "F003";
    auto ours = [count, keyField] {
        TFolder& data = BigData();
        TTable t;
        t.SetDatabase(data.Db.get());
        t.SetTableName("QzRegt");
        t.Open();
        TField& f1 = t.FieldByName("F001");
        for (int i = 0; i < count; ++i) {
            // Jumps through the table instead of reading neighbours: i = 1 gives row 31337, i = 4
            // gives 25348. 31337 shares no factor with 100,000, so no row repeats within a run.
            const int row = (i * 31337) % BigRows;
            // Every key searched for was stored by BigData(), so a miss means the work was not
            // done and ends the program.
            if (!t.Locate(keyField, QVariant(Control(row))))
                std::abort();
            benchmark::DoNotOptimize(f1.AsString());
        }
    };
    auto reference = [count, indexed] {
        TFolder& data = BigData();
        sqlite3_stmt* find = nullptr;
        // Does in two steps what the layer's side is asked for: find the first matching row, then
        // read F001 from it by rowid.
        sqlite3_prepare_v2(data.Raw,
                           indexed ? "SELECT rowid FROM QzRegt WHERE Control = ?1 ORDER BY rowid LIMIT 1"
                                   : "SELECT rowid FROM QzRegt WHERE F003 = ?1 ORDER BY rowid LIMIT 1",
                           -1, &find, nullptr);
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(data.Raw, "SELECT F001 FROM QzRegt WHERE rowid = ?1", -1, &read, nullptr);
        for (int i = 0; i < count; ++i) {
            const int row = (i * 31337) % BigRows;
            const QByteArray key = Control(row).toUtf8();
            sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(find) != SQLITE_ROW)
                std::abort();
            sqlite3_bind_int64(read, 1, sqlite3_column_int64(find, 0));
            if (sqlite3_step(read) == SQLITE_ROW)
                benchmark::DoNotOptimize(Text(read, 0));
            // Both statements have to be reset before the next pass can bind new values to them.
            sqlite3_reset(read);
            sqlite3_reset(find);
        }
        sqlite3_finalize(find);
        sqlite3_finalize(read);
    };
    pairs.Add({indexed ? "engine: locate by an indexed key" : "engine: locate by an unindexed key", Target, ours,
               reference, [] { BigData().ResetConnections(); }});
}

// --- walk 100,000 rows in index order reading 20 fields ---------------------------------------

void AddWalk(TBenchPairs& pairs) {
    auto ours = [] {
        TFolder& data = BigData();
        TTable t;
        t.SetDatabase(data.Db.get());
        t.SetTableName("QzRegt");
        t.SetIndexName("ByControl");
        t.Open();
        std::vector<TField*> fields;
        for (int c = 0; c < ReadCount; ++c)
            fields.push_back(&t.FieldByName(ColName(c)));
        // Adding up the lengths uses each of the 2,000,000 values read, so none of the reads can
        // be optimised away.
        qint64 total = 0;
        for (t.First(); !t.Eof(); t.Next())
            for (TField* f : fields)
                total += f->AsString().size();
        benchmark::DoNotOptimize(total);
    };
    auto reference = [] {
        TFolder& data = BigData();
        QByteArray sql = "SELECT ";
        for (int c = 0; c < ReadCount; ++c)
            sql += (c ? ", " : "") + ColName(c).toUtf8();
        // The order of the ByControl walk, with rowid deciding between equal keys.
        sql += " FROM QzRegt ORDER BY Control, rowid";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(data.Raw, sql.constData(), -1, &st, nullptr);
        qint64 total = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < ReadCount; ++c)
                total += Text(st, c).size();
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(total);
    };
    pairs.Add({"engine: walk 100,000 rows in index order", Target, ours, reference,
               [] { BigData().ResetConnections(); }});
}

// --- open a filtered cursor of 1,000 rows out of 100,000 ---------------------------------------

void AddFilteredOpen(TBenchPairs& pairs) {
    auto ours = [] {
        TFolder& data = BigData();
        TTable t;
        t.SetDatabase(data.Db.get());
        t.SetTableName("QzRegt");
        // Matches the rows whose number ends in 07 (7, 107, up to 99907): 1,000 rows, as checked
        // after the loop.
        t.SetFilter("F002 = 'V7-2'");
        t.SetFiltered(true);
        t.Open();
        TField& control = t.FieldByName("Control");
        int n = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            benchmark::DoNotOptimize(control.AsString());
            ++n;
        }
        if (n != BigRows / 100)
            std::abort();
    };
    auto reference = [] {
        TFolder& data = BigData();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(data.Raw, "SELECT Control FROM QzRegt WHERE F002 = ?1 ORDER BY rowid", -1, &st, nullptr);
        // The literal lives as long as the program, so SQLITE_STATIC can spare the copy; -1 takes
        // the length up to the terminating zero.
        sqlite3_bind_text(st, 1, "V7-2", -1, SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(Text(st, 0));
            ++n;
        }
        sqlite3_finalize(st);
        if (n != BigRows / 100)
            std::abort();
    };
    pairs.Add({"engine: filtered cursor of 1,000 rows", Target, ours, reference, [] { BigData().ResetConnections(); }});
}
} // namespace

int main(int argc, char** argv) {
    TBenchPairs pairs;
    // Kept apart from BigData() because the append pair's reset deletes all rows. The lambdas hold
    // a reference to it, so it must outlive pairs.Run.
    TFolder appendFolder;
    AddAppend(pairs, appendFolder);
    AddLocate(pairs, true);
    AddLocate(pairs, false);
    AddWalk(pairs);
    AddFilteredOpen(pairs);
    return pairs.Run(argc, argv);
}
