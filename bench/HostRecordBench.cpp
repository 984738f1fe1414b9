// The registration record a send builds and the reply it parses: one rtTitle record of a
// filled deal (main and companion row), built and parsed back, over rows held in memory
// (target: at least 100,000 records a second) and, beside it, over the storage engine's rows
// of the registration tables as the sender uses them.
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "hostlink/EngineHostDataset.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

namespace {

// A value for every column the record carries: the widths of a busy deal.
QString ValueOf(const QString& name, int i) {
    if (name.compare("Section9", Qt::CaseInsensitive) == 0)
        return QStringLiteral("TTL|33.00;REG|45.00@@QAQ|20261217|20261217|A|300@");
    return (name.left(3).toUpper() + QString::number(i)).left(6);
}

void Fill(THostRow& main, THostRow& companion) {
    int i = 0;
    for (const QString& f : THostFieldTables::FieldNames(rtTitle)) {
        THostRow& row = main.HasField(f) ? main : companion;
        if (row.HasField(f))
            row.SetText(f, ValueOf(f, i++));
    }
}

void RoundTrip(benchmark::State& state, THostRow& main, THostRow& companion, THostRow& replyMain,
               THostRow& replyCompanion) {
    QString text;
    for (auto _ : state) {
        TParse::HublinkBuildOutgoing(&main, &companion, text, rtTitle);
        TParse::HublinkParseIncoming(&replyMain, &replyCompanion, text, rtTitle);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["records/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

QStringList CompanionFields() {
    QStringList f{"Control"};
    f << [] {
        QStringList misc;
        for (int i = 1; i <= 10; ++i)
            misc << QString("Own_misc%1").arg(i) << QString("Lsr_misc%1").arg(i);
        return misc;
    }();
    return f;
}

QStringList MainFields() {
    QStringList f;
    for (const QString& name : THostFieldTables::FieldNames(rtTitle))
        if (!name.startsWith("Own_misc", Qt::CaseInsensitive) && !name.startsWith("Lsr_misc", Qt::CaseInsensitive))
            f << name;
    return f;
}

void TitleRecordInMemory(benchmark::State& state) {
    TMapHostRow main(MainFields()), companion(CompanionFields());
    TMapHostRow replyMain(MainFields()), replyCompanion(CompanionFields());
    Fill(main, companion);
    RoundTrip(state, main, companion, replyMain, replyCompanion);
}
BENCHMARK(TitleRecordInMemory)->Unit(benchmark::kMicrosecond);

void TitleRecordOverEngineRows(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Company 1");
    QDir().mkpath(folder);
    TDatabase& db = TDatabase::ForFolder(folder);
    for (int kind : {ttReg, ttReg2, ttRegComm, ttReg2Comm})
        db.CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000")));
    {
        TTable reg, reg2, comm, comm2;
        for (auto [t, name] : {std::pair{&reg, "QzRegt"}, {&reg2, "QzRegt2"}, {&comm, "QzRegtCm"}, {&comm2, "QzRegt2Cm"}}) {
            t->SetDatabase(&db);
            t->SetTableName(name);
            t->Open();
            t->Append();
        }
        TEngineHostRow main(reg), companion(reg2), replyMain(comm), replyCompanion(comm2);
        Fill(main, companion);
        RoundTrip(state, main, companion, replyMain, replyCompanion);
        for (TTable* t : {&reg, &reg2, &comm, &comm2})
            t->Cancel();
    }
    TDatabase::Release(folder);
}
BENCHMARK(TitleRecordOverEngineRows)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
