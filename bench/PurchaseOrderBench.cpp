// Purchase orders and inventory reports at the sizes a busy station reaches: the Detail report
// over 100,000 items against the engine's plain listing of the same rows (target 1.2x); the
// Status and Summary counts of 100,000 items (0.3 s each) and the missing/damaged dialog's fill
// and split of a 65,535-item receipt (2 s), beside the machine yardstick.
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "BenchPairs.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "inventory/PoMissingDamage.h"
#include "inventory/forms/rptCrossTab.h"
#include "inventory/forms/rptDlrDetail.h"
#include "inventory/forms/rptIvStatus.h"
#include "reports/dispatch/DataSetReportData.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"

namespace {

// Builds a throwaway company in a temporary folder, then times the inventory reports and the
// missing/damaged dialog on it. TStation installs the environment, fills the tables and opens the
// data module; main ties the reports to the same company database and gives TBenchPairs closures
// that share them. The report timings read the item rows, while the receipt timing changes the
// order line and needs it put back before each repetition. The station must be made before the
// reports and outlive them, which the order of declarations in main ensures.
constexpr int Items = 100000;

// Dir is declared first, so it is destroyed last and the folder goes after the members that work
// in it. The CompanyPath callback captures this, so a station must not be copied or moved.
struct TStation {
    QTemporaryDir Dir;
    TModuleEnvironment Env;
    std::unique_ptr<TInvDM> Dm;
    QString Company;

    TStation() {
        Env.DataPath = Dir.path() + "/DATA";
        Env.TblsPath = Dir.path() + "/TBLS";
        Company = Env.CompanyFolder(1);
        Env.CompanyPath = [this] { return Company; };
        Env.UserId = [] { return QStringLiteral("CLERK"); };
        TModuleEnvironment::Set(Env);
        TInvServices::Set(TInvServices());
        CreateLayoutTables(Env.DataPath, {ttInvSel, ttInvMask});
        CreateLayoutTables(Company, {ttIvMaster, ttIvDetail, ttStations, ttNivaPos, ttNivaPosWip, ttNivaInvPos,
                                     ttNivaPosTmp, ttNivaInvxList});
        TDatabase& data = TDatabase::ForFolder(Env.DataPath);
        data.ExecSQL("INSERT INTO QzIvSelect (IvSelectIdCode, IvTagType, IvTagCode, IvDescription, IvBeginTemplate, "
                     "IvEndTemplate) VALUES (1, 'P', 'RP3', 'REGULAR PLATE', 'aa99999', 'zz99999')");
        TDatabase& db = TDatabase::ForFolder(Company);
        db.ExecSQL("INSERT INTO QzStations (Name) VALUES ('Main Station')");
        db.ExecSQL("INSERT INTO QzStations (Name) VALUES ('Back Lot')");
        // The letter is picked by i % 10. A stands here twice, so it gets 20,000 items and the
        // other eight letters 10,000 each.
        const char* statuses = "AAUSTMDRVX";
        for (int s = 0; s < 10; ++s)
            db.ExecSQL("INSERT INTO QzIvMaster (IvSelectID, IvDescription, IvTagCode, IvSerialLow, IvSerialHigh) "
                       "VALUES (1, :d, 'RP3', 'AA00000', 'AA99999')",
                       {{"d", QStringLiteral("SERIES %1").arg(s)}});
        // Batches of 5,000: one transaction of all rows makes the engine's write-ahead log balloon.
        for (int start = 0; start < Items; start += 5000) {
            TTransaction tx(db);
            // Item 7, for example, is AA00007 under master 8 at station 2 with status R. Every
            // third item, from 0 on, has a null station. The serial has five digits, so more than
            // 100,000 items would run past the masters' AA99999.
            for (int i = start; i < std::min(Items, start + 5000); ++i)
                db.ExecSQL("INSERT INTO QzIvDetail (IvMasterID, StationID, IvSerial, IvStat, IvModDate, IvClerk) "
                           "VALUES (:m, :st, :s, :t, '20261201', 'CLERK')",
                           {{"m", 1 + i % 10}, {"st", i % 3 == 0 ? QVariant() : QVariant(1 + i % 2)},
                            {"s", QStringLiteral("AA%1").arg(i, 5, 10, QLatin1Char('0'))}, {"t", QString(QChar(statuses[i % 10]))}});
            tx.Commit();
        }
        Dm = std::make_unique<TInvDM>();
        Dm->OpenTables();
        Dm->OpenPosTables();
    }
    ~TStation() {
        // The data module goes before the databases its tables are open on are released.
        Dm.reset();
        TDatabase::Release(Env.DataPath);
        TDatabase::Release(Company);
        TModuleEnvironment::Set(TModuleEnvironment());
    }
};

// The engine's plain listing: the same six columns of the same rows, no look-ups.
void PlainListing(TDatabase& db) {
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL("SELECT StationID, IvMasterID, IvModDate, IvSerial, IvStat, IvClerk FROM QzIvDetail "
             "ORDER BY StationID, IvMasterID, IvSerial");
    q.Open();
    TDataSetReportData rows(q);
    TReport report;
    report.DataSet = &rows;
    TReportBand* detail = report.AddBand(TBandKind::Detail, 16);
    QList<TReportLabel*> v;
    for (int i = 0; i < 6; ++i)
        v << detail->AddLabel(10 + i * 110, 0, 105, 16);
    const char* fields[] = {"StationID", "IvMasterID", "IvModDate", "IvSerial", "IvStat", "IvClerk"};
    // Fills the labels from the query's current row for each detail band. The locals are captured
    // by reference, which holds because Prepare runs before they go out of scope.
    detail->BeforePrint = [&](bool&) {
        for (int i = 0; i < 6; ++i)
            v[i]->Caption = q.FieldByName(QLatin1String(fields[i])).AsString();
    };
    report.Prepare();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees just the program name; the full arguments are kept for pairs.Run.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    TStation s;
    TDatabase& db = TDatabase::ForFolder(s.Company);
    TrptDlrDetail detail(db);
    TrptIvStatus status(db);
    TrptCrossTab summary(db);
    TInvReportSelection all;
    // Each status letter given to the items is in this list, so status leaves none of them out; P
    // matches no item.
    all.Statuses = QStringLiteral("UATMDRVSPX");

    // A 65,535-item receipt on one order line.
    db.ExecSQL("INSERT INTO NivaPos (IvPoNumber, IvTagCode, IvDescription, IvSerialLow, IvSerialHigh, IvCount, "
               "IvReceiptCount) VALUES (7, 'RP3', 'REGULAR PLATE', 'AB00001', 'AB65535', 65535, 65535)");
    // Puts the receipt back to one whole line. The order line is the first row inserted, so it has
    // rowid 1 and the delete takes whatever was added after it. These statements bypass the open
    // tables, hence the Refresh calls.
    auto resetReceipt = [&] {
        db.ExecSQL("DELETE FROM NivaPos WHERE rowid > 1");
        db.ExecSQL("UPDATE NivaPos SET IvSerialLow = 'AB00001', IvSerialHigh = 'AB65535', IvReceiptCount = 65535, "
                   "IvCount = 65535, IvStatus = NULL");
        db.ExecSQL("DELETE FROM NivaPosTmp");
        s.Dm->NivaPosTbl.Refresh();
        s.Dm->NivaPosTbl.First();
        s.Dm->NivaPosTmpTbl.Refresh();
    };

    TBenchPairs pairs;
    pairs.Add({"inventory Detail report of 100,000 items vs plain listing of the same rows", 1.2,
               [&] {
                   // Opening and closing are timed too, as the plain listing also opens its query
                   // on each run. Both sides stop at Prepare and save no file.
                   detail.Open(all, "BENCH");
                   detail.Report.Prepare();
                   detail.Close();
               },
               [&] { PlainListing(db); }, [] {}});
    pairs.Add(TBenchPairs::Absolute("Status count of 100,000 items", 300, [&] {
        status.Open(all, "BENCH");
        status.Report.Prepare();
        status.Close();
    }));
    pairs.Add(TBenchPairs::Absolute("Summary count of 100,000 items", 300, [&] {
        summary.Open(all, "BENCH");
        summary.Report.Prepare();
        summary.Close();
    }));
    pairs.Add(TBenchPairs::Absolute(
        "missing/damaged fill and split of a 65,535-item receipt", 2000,
        [&] {
            TPoMissingDamage md(*s.Dm, false);
            md.Fill();
            TTable& tmp = s.Dm->NivaPosTmpTbl;
            tmp.First();
            // Moves well inside the receipt, so the marked item has others on both sides when the
            // receipt is split.
            tmp.MoveBy(30000);
            md.KeyStatus(u'D');
            md.Split();
        },
        resetReceipt));
    return pairs.Run(argc, argv);
}
