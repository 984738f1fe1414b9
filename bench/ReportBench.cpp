// Printed documents: a 1,000-deal completed-transaction report from the registration table
// through the dispatcher to a saved report (PDF), against the engine's plain 1,000-row listing
// to PDF; and one day's bundle run over 1,000 deals against the same listing. Interleaved pairs
// (BenchPairs.h); the peak memory of the run is printed at the end.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

#include "BenchPairs.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "platform/MemoryPolicy.h"
#include "reports/dispatch/dmReport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/forms/rptComplete.h"

namespace {

// Fills a temporary company with deals, then times two ways of printing them to PDF against a
// plain listing made from memory. CompletedReport selects the deals into the report module's own
// query and sends them through its dispatcher, while the bundle run is given a destination and a
// date. Both share the one station, which is filled once and kept for the whole run. PlainListing
// is the reference of both pairs, so a change to it moves both ratios.
constexpr int Deals = 1000;

// Linux gives ru_maxrss in kilobytes, hence the 1024. It is the highest resident size since the
// process started, so it covers the fill as well as the timed runs and does not fall when memory
// is freed.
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
        CreateLayoutTables(Env.DataPath, {ttCompany, ttInsco});
        CreateLayoutTables(CompanyPath, {ttReg, ttReg2, ttRegComm, ttReg2Comm, ttIvMaster, ttIvDetail, ttQADebitFee, ttLogo,
                             ttConsDealer});
        CreateLayoutTables(Env.TblsPath, {ttMake, ttBody});
        Module = std::make_unique<TRegDataModule>();
        TDatabase& db = TDatabase::ForFolder(CompanyPath);
        TTransaction transaction(db);
        // The deals are posted through TEncTable, with the cipher already installed above, so that
        // enciphered fields are stored as the program stores them.
        TEncTable reg;
        reg.SetDatabase(&db);
        reg.SetTableName("QzRegt");
        reg.Open();
        // Deal 7, for example, is C000007 of dealer D3 with tag code N and MultiDate 20261216. Odd
        // deals fall on the 16th and even ones on the 17th, so each date has 500 deals from two of
        // the four dealers, and the X deals, being multiples of 10, are all on the 17th. DMVDate
        // is the same for all of them.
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

        // Two of these callbacks capture this, so the station must stay at one address while the
        // report module lives.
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
        // Both modules go while the cipher is still installed. It is then uninstalled because Init
        // is a member and dies with the station.
        Report.reset();
        Module.reset();
        TInitEnc::Install(nullptr);
    }
};

TStation& Station() {
    static TStation station;
    return station;
}

// The engine's plain listing of Deals rows to PDF: the reference of both pairs.
void PlainListing(const QString& file) {
    // Built on the first call and kept, so later repetitions time the layout and the PDF, not the
    // making of the rows.
    static TReportMemoryData rows = [] {
        TReportMemoryData data({"Control", "Owner", "Vin", "Plate", "Dealer", "Amount"});
        for (int i = 0; i < Deals; ++i)
            data.AppendRow({QStringLiteral("C%1").arg(i), QStringLiteral("OWNER %1").arg(i), "1HGCM82633A004352",
                            QStringLiteral("P%1").arg(i), QStringLiteral("D%1").arg(i % 4), QString::number(1000 + i)});
        return data;
    }();
    TReport report;
    report.DataSet = &rows;
    TReportBand* detail = report.AddBand(TBandKind::Detail, 16);
    int left = 0;
    for (const QString& column : rows.ColumnNames()) {
        detail->AddDBText(left, 0, 110, 16, column);
        left += 115;
    }
    report.SaveToFile(file);
}

void CompletedReport(TStation& s) {
    s.Report->RootPath = s.Dir.path() + "/bench-";
    // The same query object serves each repetition, so it is closed before its SQL is replaced.
    s.Report->Query.Close();
    // The report's own columns, as its callers (bundle run, date-range command) select them.
    s.Report->Query.SetSQL("SELECT " + TrptComplete::SelectList() +
                           " FROM QzRegt WHERE TransactionStatus = :t ORDER BY MultiDate, Dealer, Control");
    // The fill gives each deal status T, so all 1,000 are selected; the first row is C000001, of
    // dealer D1 on the 16th.
    s.Report->Query.SetParam("t", "T");
    s.Report->Query.Open();
    s.Report->ProcessReports(ptComplete, toFile);
    s.Report->Query.Close();
}

} // namespace

int main(int argc, char** argv) {
    // As the program does at start-up (app/main.cpp).
    TMemoryPolicy::KeepLargeBlocksInHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    TStation& s = Station();
    const QString plain = s.Dir.path() + "/plain.pdf";
    TBenchPairs pairs;
    pairs.Add({"completed report of 1,000 deals to PDF vs plain 1,000-row listing", 2.0,
               [&] { CompletedReport(s); }, [&] { PlainListing(plain); }, [] {}});
    // 0.3 s of listing against at most 1.5 s of bundle run.
    pairs.Add({"bundle run of a 1,000-deal day vs plain 1,000-row listing", 5.0,
               [&] { s.Report->RunBundleReports(toFile, "20261216"); }, [&] { PlainListing(plain); }, [] {}});
    const int result = pairs.Run(argc, argv);
    // Read after Run so that both pairs count. The figure is for information and does not change
    // the exit code.
    std::printf("peak memory %.1f MB\n", PeakMB());
    return result;
}
