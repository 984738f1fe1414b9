// Deal import through the plug-in engine: a generated export of 10,000 deals into a fresh
// company, once as a clear GEN file and once as a scrambled KPX file. The rate counter is
// deals per second (target: at least 2,000).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/DealFileScrambler.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "platform/Messages.h"
#include "plugins/engine/Flavour.h"
#include "shell/LocaleFormats.h"

namespace {
constexpr int Deals = 10000;

// The number is padded with zeros to seven digits, so deal 42 is "G0000042" and every deal in the
// file has its own. That matters because RunImport expects as many controls back as there are
// deals.
QByteArray GenDeal(int i) {
    return QStringLiteral("\"G%1\",\"MARGARET\",\"ANN\",\"FERRIDAY\",\"\",\"\",\"41 ORCHARD HILL RD\",\"BRAMWELL\",\"QZ\","
                          "\"04117\",\"\",\"EASTMOOR SAVINGS BANK\",\"9 HARBOR ST\",\"PORT ELSING\",\"QZ\",\"04101\",\"\","
                          "\"1FTFW1ET9DFC10312\",\"2013\",\"FORD\",\"000512\",\"QZ4471\",\"12/01/2026\",\"2899500\",\"TOM\"\r\n")
        .arg(i, 7, 10, QChar(u'0'))
        .toLatin1();
}

QByteArray KpxDeal(int i) {
    return QStringLiteral("\"K%1\",\"I\",\"LENORE\",\"\",\"VASQUEZ-HART\",\"\",\"\",\"88 BIRCH CT\",\"DALEFORD\",\"QZ\","
                          "\"04290\",\"MILLBROOK\",\"FIRST COASTAL CU\",\"\",\"\",\"\",\"\",\"\",\"\",\"1G1ZD5ST0LF000123\","
                          "\"2020\",\"CHEV\",\"12\",\"\",\"QZ1188\",\"12/03/2026\",\"12/03/2026\"\n")
        .arg(i, 7, 10, QChar(u'0'))
        .toLatin1();
}

// Imports the same bytes once per iteration, each time into a new temporary root with empty
// tables, so no run meets rows left by another. Setting up the folders, tables and file happens
// with the timer paused.
void RunImport(benchmark::State& state, const char* ext, const QByteArray& file) {
    TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    TScriptedMessages messages;
    TInitEnc initEnc(QStringLiteral("0123456789ABCDEF"));
    // The object installed is a local, so the previous one is put back before returning; otherwise
    // the installed pointer would outlive it.
    TInitEnc* previous = TInitEnc::Install(&initEnc);
    // Comparing with a QByteArray compares the text; two plain char pointers would compare
    // addresses. "ALL" maps to the lower-case folder QZ_all, others keep their case, as in QZ_GEN.
    const QString definitions = QStringLiteral(PLATEWELL_SOURCE_DIR "/plugins/QZ_%1").arg(ext == QByteArray("ALL") ? "all" : ext);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        qputenv("PLATEWELL_DATA_ROOT", root.path().toLocal8Bit());
        const QString company = root.filePath("Company 1");
        const QString import = root.filePath("Import");
        QDir().mkpath(import);
        TDatabase& db = TDatabase::ForFolder(company);
        db.CreateTable(TMarlowLayouts::Layout(ttReg, "Ver10A"));
        db.CreateTable(TMarlowLayouts::Layout(ttRegComm, "Ver10A"));
        QFile out(import + QStringLiteral("/BENCH.%1").arg(ext));
        out.open(QIODevice::WriteOnly);
        out.write(file);
        // Closing flushes the buffered bytes, so the import finds the whole file on disk.
        out.close();
        state.ResumeTiming();
        const CUImport::TImportArgs args{root.filePath("Tbls"), company, "DLR00042", import, "2.4.1", 1};
        const CUImport::TImportRun run = CUImport::RunImportFiles(*CUImport::TFlavour::Find(ext), args, definitions, messages);
        state.PauseTiming();
        // SkipWithError marks the run as failed but does not leave the loop body, so the release
        // below still happens.
        if (run.Controls.size() != Deals)
            state.SkipWithError("not every deal was imported");
        // Done while the folder still exists: root deletes it at the end of the loop body.
        TDatabase::Release(company);
        state.ResumeTiming();
    }
    // The library divides the total by the elapsed time: 10,000 deals in 2.5 s show as 4,000 per
    // second.
    state.counters["deals_per_s"] = benchmark::Counter(double(Deals) * double(state.iterations()), benchmark::Counter::kIsRate);
    TInitEnc::Install(previous);
}

void BM_ImportGenFile(benchmark::State& state) {
    // The title line is no deal: 10,001 lines must give 10,000 controls.
    QByteArray file = "\"title line\"\r\n";
    for (int i = 0; i < Deals; ++i)
        file += GenDeal(i);
    RunImport(state, "GEN", file);
}

void BM_ImportScrambledKpxFile(benchmark::State& state) {
    QByteArray file;
    for (int i = 0; i < Deals; ++i)
        file += KpxDeal(i);
    // Scrambled once, over the complete file and before RunImport, so this cost is not in the
    // timing.
    TDealFileScrambler().ScrambleFixedKey(file);
    RunImport(state, "KPX", file);
}

// Each repetition is a single import. Real time makes the rate include waiting for the disk, which
// CPU time would hide.
BENCHMARK(BM_ImportGenFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_ImportScrambledKpxFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
