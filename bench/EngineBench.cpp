// The storage layer against the same work done with raw sqlite3 calls, on a registration-shaped
// table of 255 columns. Each pair of benchmarks is named Layer/... and Raw/...; the report
// compares their times.
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include <sqlite3.h>

#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"

namespace {
constexpr int Columns = 255;
constexpr int Filled = 40;     // columns a typical row has values in
constexpr int ReadCount = 20;  // fields read per row when walking
constexpr int BigRows = 100000;

QString ColName(int i) { return i == 0 ? QStringLiteral("Control") : QStringLiteral("F%1").arg(i, 3, 10, QChar(u'0')); }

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
    TIndexDef byControl;
    byControl.Name = "ByControl";
    byControl.Fields = {"Control"};
    d.Indexes.append(byControl);
    return d;
}

QString Control(int row) { return QStringLiteral("C%1").arg(row * 7919 % 1000003, 7, 10, QChar(u'0')); }
QString Value(int row, int col) { return QStringLiteral("V%1-%2").arg(row % 100).arg(col); }

// One folder with a table of BigRows rows (filled with raw calls), shared by the read benchmarks.
struct TBigData {
    QTemporaryDir Dir;
    std::unique_ptr<TDatabase> Db;
    sqlite3* Raw = nullptr;

    TBigData() {
        Db = std::make_unique<TDatabase>(QString(), Dir.path());
        Db->CreateTable(RegDef("QzRegt"));
        TDatabase::FilePathFor(Dir.path());
        sqlite3_open_v2(Db->FilePath().toUtf8().constData(), &Raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(Raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        QByteArray sql = "INSERT INTO QzRegt (";
        QByteArray vals;
        for (int c = 0; c < Filled; ++c) {
            sql += (c ? ", " : "") + ColName(c).toUtf8();
            vals += c ? ", ?" : "?";
        }
        sql += ") VALUES (" + vals + ")";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(Raw, sql.constData(), -1, &st, nullptr);
        sqlite3_exec(Raw, "BEGIN", nullptr, nullptr, nullptr);
        for (int r = 0; r < BigRows; ++r) {
            for (int c = 0; c < Filled; ++c) {
                // F003 repeats the control number: a unique key without an index.
                const QByteArray v = (c == 0 || c == 3 ? Control(r) : Value(r, c)).toUtf8();
                sqlite3_bind_text(st, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(Raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
    }
    ~TBigData() {
        sqlite3_close_v2(Raw);
        Db.reset();
    }
    static TBigData& Get() {
        static TBigData data;
        return data;
    }
    // Ends a layer benchmark: its connection would otherwise go on holding the read lock of
    // its last walk, and the raw benchmarks that follow would take theirs for free.
    void LetGo() { Db->ReleaseThreadConnection(); }
};

// --- append 10,000 rows in one transaction --------------------------------------------------

void Layer_Append10k(benchmark::State& state) {
    QTemporaryDir dir;
    TDatabase db(QString(), dir.path());
    db.CreateTable(RegDef("QzRegt"));
    TTable t;
    t.SetDatabase(&db);
    t.SetTableName("QzRegt");
    t.Open();
    std::vector<TField*> fields;
    for (int c = 0; c < ReadCount; ++c)
        fields.push_back(&t.FieldByName(ColName(c)));
    std::vector<QString> values;
    for (int c = 0; c < ReadCount; ++c)
        values.push_back(Value(1, c));
    for (auto _ : state) {
        TTransaction tx(db);
        for (int r = 0; r < 10000; ++r) {
            t.Append();
            for (int c = 0; c < ReadCount; ++c)
                fields[size_t(c)]->SetAsString(values[size_t(c)]);
            t.Post();
        }
        tx.Commit();
        state.PauseTiming();
        db.EmptyTable("QzRegt");
        state.ResumeTiming();
    }
}
BENCHMARK(Layer_Append10k)->Unit(benchmark::kMillisecond);

void Raw_Append10k(benchmark::State& state) {
    QTemporaryDir dir;
    TDatabase db(QString(), dir.path());
    db.CreateTable(RegDef("QzRegt"));
    db.Close();
    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.FilePath().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    QByteArray sql = "INSERT INTO QzRegt (";
    QByteArray vals;
    for (int c = 0; c < ReadCount; ++c) {
        sql += (c ? ", " : "") + ColName(c).toUtf8();
        vals += c ? ", ?" : "?";
    }
    sql += ") VALUES (" + vals + ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr);
    std::vector<QString> values;
    for (int c = 0; c < ReadCount; ++c)
        values.push_back(Value(1, c));
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int r = 0; r < 10000; ++r) {
            for (int c = 0; c < ReadCount; ++c) {
                const QByteArray v = values[size_t(c)].toUtf8();
                sqlite3_bind_text(st, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(raw, "DELETE FROM QzRegt", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(raw);
}
BENCHMARK(Raw_Append10k)->Unit(benchmark::kMillisecond);

// --- locate by a text key in 100,000 rows ----------------------------------------------------

template <bool Indexed>
void Layer_Locate(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    TTable t;
    t.SetDatabase(data.Db.get());
    t.SetTableName("QzRegt");
    t.Open();
    TField& f1 = t.FieldByName("F001");
    int i = 0;
    for (auto _ : state) {
        const int row = (i++ * 31337) % BigRows;
        // Without the index the key is searched through a field the index does not cover.
        const bool found = Indexed ? t.Locate("Control", QVariant(Control(row))) : t.Locate("F003", QVariant(Control(row)));
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(f1.AsString());
    }
    t.Close();
    data.LetGo();
}
BENCHMARK_TEMPLATE(Layer_Locate, true)->Name("Layer_LocateIndexedKey")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Layer_Locate, false)->Name("Layer_LocateUnindexedKey")->Unit(benchmark::kMicrosecond);

template <bool Indexed>
void Raw_Locate(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(data.Raw,
                       Indexed ? "SELECT rowid FROM QzRegt WHERE Control = ?1 ORDER BY rowid LIMIT 1"
                               : "SELECT rowid FROM QzRegt WHERE F003 = ?1 ORDER BY rowid LIMIT 1",
                       -1, &find, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(data.Raw, "SELECT F001 FROM QzRegt WHERE rowid = ?1", -1, &read, nullptr);
    int i = 0;
    for (auto _ : state) {
        const int row = (i++ * 31337) % BigRows;
        const QByteArray key = Control(row).toUtf8();
        sqlite3_bind_text(find, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find) == SQLITE_ROW) {
            sqlite3_bind_int64(read, 1, sqlite3_column_int64(find, 0));
            if (sqlite3_step(read) == SQLITE_ROW)
                benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                                                           sqlite3_column_bytes(read, 0)));
            sqlite3_reset(read);
        }
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(read);
}
BENCHMARK_TEMPLATE(Raw_Locate, true)->Name("Raw_LocateIndexedKey")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Raw_Locate, false)->Name("Raw_LocateUnindexedKey")->Unit(benchmark::kMicrosecond);

// --- walk 100,000 rows in index order reading 20 fields ---------------------------------------

void Layer_WalkIndexOrder(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    for (auto _ : state) {
        TTable t;
        t.SetDatabase(data.Db.get());
        t.SetTableName("QzRegt");
        t.SetIndexName("ByControl");
        t.Open();
        std::vector<TField*> fields;
        for (int c = 0; c < ReadCount; ++c)
            fields.push_back(&t.FieldByName(ColName(c)));
        qint64 total = 0;
        for (t.First(); !t.Eof(); t.Next())
            for (TField* f : fields)
                total += f->AsString().size();
        benchmark::DoNotOptimize(total);
    }
    data.LetGo();
}
BENCHMARK(Layer_WalkIndexOrder)->Unit(benchmark::kMillisecond);

void Layer_WalkIndexOrderByName(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    std::vector<QString> names;
    for (int c = 0; c < ReadCount; ++c)
        names.push_back(ColName(c));
    for (auto _ : state) {
        TTable t;
        t.SetDatabase(data.Db.get());
        t.SetTableName("QzRegt");
        t.SetIndexName("ByControl");
        t.Open();
        qint64 total = 0;
        for (t.First(); !t.Eof(); t.Next())
            for (const QString& n : names)
                total += t.FieldByName(n).AsString().size();
        benchmark::DoNotOptimize(total);
    }
    data.LetGo();
}
BENCHMARK(Layer_WalkIndexOrderByName)->Unit(benchmark::kMillisecond);

void Raw_WalkIndexOrder(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    QByteArray sql = "SELECT ";
    for (int c = 0; c < ReadCount; ++c)
        sql += (c ? ", " : "") + ColName(c).toUtf8();
    sql += " FROM QzRegt ORDER BY Control, rowid";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(data.Raw, sql.constData(), -1, &st, nullptr);
        qint64 total = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < ReadCount; ++c)
                total += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                           sqlite3_column_bytes(st, c))
                             .size();
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(Raw_WalkIndexOrder)->Unit(benchmark::kMillisecond);

// --- open a filtered cursor of 1,000 rows out of 100,000 ---------------------------------------

void Layer_FilteredOpen(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    for (auto _ : state) {
        TTable t;
        t.SetDatabase(data.Db.get());
        t.SetTableName("QzRegt");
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
            state.SkipWithError("wrong row count");
    }
    data.LetGo();
}
BENCHMARK(Layer_FilteredOpen)->Unit(benchmark::kMillisecond);

void Raw_FilteredOpen(benchmark::State& state) {
    TBigData& data = TBigData::Get();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(data.Raw, "SELECT Control FROM QzRegt WHERE F002 = ?1 ORDER BY rowid", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "V7-2", -1, SQLITE_STATIC);
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                                       sqlite3_column_bytes(st, 0)));
            ++n;
        }
        sqlite3_finalize(st);
        if (n != BigRows / 100)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(Raw_FilteredOpen)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
