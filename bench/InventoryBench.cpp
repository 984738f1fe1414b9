// Inventory work at the sizes a busy station reaches: stepping, checking and ordering 100,000
// serials; receiving a 65,535-item range; gathering 65,535 pending items into ranges; a resync
// of 100,000 items that did not drift; the inventory list opening on them and showing a
// 65,535-item series. Absolute targets (TBenchPairs::Absolute), printed beside the yardstick.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "BenchPairs.h"

#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "inventory/InvStatusUpdate.h"
#include "inventory/SerialRules.h"
#include "inventory/forms/InvListForm.h"
#include "shell/forms/MarlowListView.h"

namespace {

// A station with one company folder holding the inventory tables and one plate type.
struct TStation {
    // Declared first, so the folder is removed after the other members are gone.
    QTemporaryDir Dir;
    // Kept as a member because the destructor needs the same paths to release the databases.
    TModuleEnvironment Env;
    std::unique_ptr<TInvDM> Dm;

    TStation() {
        Env.DataPath = Dir.path() + "/DATA";
        Env.TblsPath = Dir.path() + "/TBLS";
        const QString company = Env.CompanyFolder(1);
        Env.CompanyPath = [company] { return company; };
        Env.UserId = [] { return QStringLiteral("CLERK"); };
        TModuleEnvironment::Set(Env);
        TInvServices::Set(TInvServices());
        for (const auto& [folder, kinds] :
             {std::pair<QString, std::vector<int>>{Env.DataPath, {ttInvSel, ttInvMask}},
              {company, {ttIvMaster, ttIvDetail, ttStations, ttNivaInvxList}}}) {
            QDir().mkpath(folder);
            for (int kind : kinds)
                TDatabase::ForFolder(folder).CreateTable(
                    TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000")));
        }
        // RP3 is the code each UpdateInvTables call below passes, and its templates cover serials
        // such as AB00001.
        TDatabase::ForFolder(Env.DataPath)
            .ExecSQL("INSERT INTO QzIvSelect (IvSelectIdCode, IvTagType, IvTagCode, IvDescription, "
                     "IvBeginTemplate, "
                     "IvEndTemplate) VALUES (1, 'P', 'RP3', 'REGULAR PLATE', 'aa99999', 'zz99999')");
        // Made only after the environment is set and the tables exist, since OpenTables needs
        // both.
        Dm = std::make_unique<TInvDM>();
        Dm->OpenTables();
    }
    ~TStation() {
        // Dm goes before the databases its tables were opened on are released.
        Dm.reset();
        TDatabase::Release(Env.DataPath);
        TDatabase::Release(Env.CompanyFolder(1));
        // Installs an empty environment for the whole program, not just for this station. A
        // station must therefore be destroyed before its successor is built.
        TModuleEnvironment::Set(TModuleEnvironment());
    }
};

// Adds one for each serial that fits the templates and one for each that sorts after its
// predecessor, so a full pass gives 200,000. The first 99,999 steps reach AB99999; the last has to
// carry into the letters.
int StepValidateCompare() {
    QString serial = QStringLiteral("AB00000");
    QString previous = serial;
    int valid = 0;
    for (int i = 0; i < 100000; ++i) {
        NextSerial(serial, QStringLiteral("aa99999"), 1);
        valid += SerialMatchesTemplates(serial, QStringLiteral("aa99999"), QStringLiteral("zz99999"), false);
        valid += InvCmp(previous, serial) < 0;
        previous = serial;
    }
    return valid;
}

} // namespace

int main(int argc, char** argv) {
    // Lets the list form run without a display. It has to be set before QApplication is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, which leaves the other arguments to pairs.Run. QApplication
    // keeps a reference to this variable, so it must live as long as app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TBenchPairs pairs;
    // Volatile, so the results stored here count as used and the work behind them is not dropped.
    static volatile int sink;
    pairs.Add(TBenchPairs::Absolute("inventory: 100,000 serials stepped, validated, compared", 50,
                                    [] { sink = StepValidateCompare(); }));

    // A fresh station before every repetition: the range goes into empty tables.
    std::unique_ptr<TStation> fresh;
    pairs.Add(TBenchPairs::Absolute(
        "inventory: a 65,535-item range received", 1000,
        [&] { fresh->Dm->UpdateInvTables("AB00001", "AB65535", QString(), "RP3", 65535); },
        [&] {
            // The old station has to go first: destroyed after the new one was built, it would
            // wipe the environment the new one had just set.
            fresh.reset();
            fresh = std::make_unique<TStation>();
        }));

    std::unique_ptr<TStation> pending;
    pairs.Add(TBenchPairs::Absolute(
        "inventory: 65,535 pending items gathered into ranges", 2000,
        [&] {
            TInvStatusUpdate update(*pending->Dm);
            sink = int(update.BuildList());
        },
        [&] {
            // The prepared station is kept for later repetitions, so the slow receiving happens
            // once.
            if (pending)
                return;
            fresh.reset();
            pending = std::make_unique<TStation>();
            pending->Dm->UpdateInvTables("AB00001", "AB65535", QString(), "RP3", 65535);
            // Changes all received items in one statement, as part of the setup and outside the
            // measured time.
            pending->Dm->CompanyDb().ExecSQL(
                "UPDATE QzIvDetail SET IvStat = 'N', IvPoliceID = 'M', IvOrigStat = 'A'");
        }));

    // 100,000 items in two series of 50,000 and one of 65,535 for the list's detail.
    std::unique_ptr<TStation> stock;
    // Shared by the last three pairs: whichever runs first builds the stock, and the others find
    // it ready.
    auto makeStock = [&] {
        if (stock)
            return;
        pending.reset();
        stock = std::make_unique<TStation>();
        stock->Dm->UpdateInvTables("AA00001", "AA50000", QString(), "RP3", 50000);
        stock->Dm->UpdateInvTables("BB00001", "BB50000", QString(), "RP3", 50000);
        stock->Dm->UpdateInvTables("CC00001", "CC65535", QString(), "RP3", 65535);
        // Brings the stock into step once, so the measured resync starts from 50,000 + 50,000 +
        // 65,535 items with nothing to correct.
        stock->Dm->InvResync();
    };
    pairs.Add(TBenchPairs::Absolute(
        "inventory: resync of 165,535 items that did not drift", 300, [&] { sink = stock->Dm->InvResync(); },
        makeStock));
    // The form is a local of the lambda, so closing it is part of the measured time too.
    pairs.Add(TBenchPairs::Absolute(
        "inventory: the list opens (resync included)", 500, [&] { TInvListForm list(*stock->Dm); },
        makeStock));
    std::unique_ptr<TInvListForm> list;
    int bigSeries = 0;
    pairs.Add(TBenchPairs::Absolute(
        "inventory: the list shows a 65,535-item series", 500, [&] { list->SelectSeries(bigSeries); },
        [&] {
            makeStock();
            if (!list) {
                list = std::make_unique<TInvListForm>(*stock->Dm);
                // The series' id is assigned when it is received, so it is looked up by its lowest
                // serial. The measured lambda reads bigSeries by reference and sees this value.
                bigSeries = stock->Dm->CompanyDb()
                                .SelectValue("SELECT MasterIdCode FROM QzIvMaster WHERE IvSerialLow = :s",
                                             {{"s", "CC00001"}})
                                .toInt();
            }
            // Moves the selection back to the first row, so each repetition starts from the same
            // place.
            list->InvMasterGrid()->setCurrentItem(list->InvMasterGrid()->topLevelItem(0));
        }));
    const int result = pairs.Run(argc, argv);
    // The form refers to the stock's TInvDM, so it is destroyed while that and the QApplication
    // still exist.
    list.reset();
    return result;
}
