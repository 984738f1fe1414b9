// Printed documents: a 1,000-deal completed-transaction report from the registration table
// through the dispatcher to a saved report (PDF), against the engine's plain 1,000-row listing
// to PDF; and one day's bundle run over 1,000 deals. Pairs are named Layer/... and Raw/...;
// peak memory is reported as the counter PeakRSS_MB.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "reports/dispatch/dmReport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportMemoryData.h"

namespace {

constexpr int Deals = 1000;

double PeakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// One station with a company of Deals completed deals over two days and four dealers.
struct TStation {
    QTemporaryDir Dir;
    TModuleEnvironment Env;
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    std::unique_ptr<TRegDataModule> Module;
    std::unique_ptr<TdmReport> Report;
    QString CompanyPath;

    TStation() {
        Env.DataPath = Dir.path() + "/DATA";
        Env.TblsPath = Dir.path() + "/TBLS";
        Env.BasePath = Dir.path() + "/DATA/BASE";
        CompanyPath = Env.CompanyFolder(1);
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        TModuleEnvironment::Set(Env);
        TInitEnc::Install(&Init);
        Create(Env.DataPath, {ttCompany, ttInsco});
        Create(CompanyPath, {ttReg, ttReg2, ttRegComm, ttReg2Comm, ttIvMaster, ttIvDetail, ttQADebitFee, ttLogo,
                             ttConsDealer});
        Create(Env.TblsPath, {ttMake, ttBody});
        Module = std::make_unique<TRegDataModule>();
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TTransaction transaction(db);
        TEncTable reg;
        reg.SetDatabase(&db);
        reg.SetTableName("QzRegt");
        reg.Open();
        for (int i = 0; i < Deals; ++i) {
            reg.Append();
            auto set = [&reg](const char* name, const QString& value) { reg.FieldByName(name).SetAsString(value); };
            set("Control", QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')));
            set("TransactionStatus", "T");
            set("PlateTagCode", i % 10 == 0 ? "X" : "N");
            set("MultiDate", i % 2 ? "20261216" : "20261217");
            set("Dealer", QStringLiteral("D%1").arg(i % 4));
            set("Own1LastName", QStringLiteral("OWNER %1").arg(i));
            set("Own1ID", QStringLiteral("ID%1").arg(i));
            set("VehVIN", "1HGCM82633A004352");
            set("VehYear", "2024");
            set("VehMake", "HOND");
            set("Plate", QStringLiteral("P%1").arg(i));
            set("EFTAmount", QString::number(1000 + i));
            set("DMVDate", "20261216");
            reg.Post();
        }
        reg.Close();
        transaction.Commit();

        TReportServices services;
        services.CompanyPath = [this] { return CompanyPath; };
        services.StationDataPath = [this] { return Dir.path() + "/station"; };
        services.StationType = [] { return 0; };
        services.LastDateProcessed = [] { return QDate(2026, 12, 16); };
        services.CurrentCompany = [] {
            TCompanyRec company;
            company.Name = "BENCH MOTORS";
            company.IsDealer = true;
            return company;
        };
        Report = std::make_unique<TdmReport>(services);
    }
    ~TStation() {
        Report.reset();
        Module.reset();
        TInitEnc::Install(nullptr);
    }
    static void Create(const QString& folder, std::initializer_list<int> kinds) {
        QDir().mkpath(folder);
        TDatabase& db = TDatabase::ForFolder(folder);
        for (int kind : kinds)
            db.CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000")));
    }
};

TStation& Station() {
    static TStation station;
    return station;
}

void Layer_CompletedReport(benchmark::State& state) {
    TStation& s = Station();
    s.Report->RootPath = s.Dir.path() + "/bench-";
    for (auto _ : state) {
        s.Report->Query.Close();
        s.Report->Query.SetSQL("SELECT * FROM QzRegt WHERE TransactionStatus = :t ORDER BY MultiDate, Dealer, Control");
        s.Report->Query.SetParam("t", "T");
        s.Report->Query.Open();
        benchmark::DoNotOptimize(s.Report->ProcessReports(ptComplete, toFile));
        s.Report->Query.Close();
    }
    state.counters["PeakRSS_MB"] = PeakMB();
}

void Raw_PlainListing(benchmark::State& state) {
    TStation& s = Station();
    TReportMemoryData rows({"Control", "Owner", "Vin", "Plate", "Dealer", "Amount"});
    for (int i = 0; i < Deals; ++i)
        rows.AppendRow({QStringLiteral("C%1").arg(i), QStringLiteral("OWNER %1").arg(i), "1HGCM82633A004352",
                        QStringLiteral("P%1").arg(i), QStringLiteral("D%1").arg(i % 4), QString::number(1000 + i)});
    for (auto _ : state) {
        TReport report;
        report.DataSet = &rows;
        TReportBand* detail = report.AddBand(TBandKind::Detail, 16);
        int left = 0;
        for (const QString& column : rows.ColumnNames()) {
            detail->AddDBText(left, 0, 110, 16, column);
            left += 115;
        }
        benchmark::DoNotOptimize(report.SaveToFile(s.Dir.path() + "/plain.pdf"));
    }
    state.counters["PeakRSS_MB"] = PeakMB();
}

void Layer_BundleRun(benchmark::State& state) {
    TStation& s = Station();
    for (auto _ : state)
        s.Report->RunBundleReports(toFile, "20261216");
    state.counters["PeakRSS_MB"] = PeakMB();
}

BENCHMARK(Layer_CompletedReport)->Name("Layer/CompletedReport")->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_PlainListing)->Name("Raw/CompletedReport")->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_BundleRun)->Name("Layer/BundleRun")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
