// Inventory work at the sizes a busy station reaches: stepping, checking and ordering 100,000
// serials; receiving a 65,535-item range; gathering 65,535 pending items into ranges; a resync
// of 100,000 items that did not drift. Targets: 50 ms, 1 s, 2 s (gathered and applied), 0.3 s.
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "inventory/InvStatusUpdate.h"
#include "inventory/SerialRules.h"

namespace {

// A station with one company folder holding the inventory tables and one plate type.
struct TStation {
    QTemporaryDir Dir;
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
        for (const auto& [folder, kinds] : {std::pair<QString, std::vector<int>>{Env.DataPath, {ttInvSel, ttInvMask}},
                                            {company, {ttIvMaster, ttIvDetail, ttStations, ttNivaInvxList}}}) {
            QDir().mkpath(folder);
            for (int kind : kinds)
                TDatabase::ForFolder(folder).CreateTable(TMarlowLayouts::Layout(kind, QStringLiteral("Ver5000")));
        }
        TDatabase::ForFolder(Env.DataPath)
            .ExecSQL("INSERT INTO QzIvSelect (IvSelectIdCode, IvTagType, IvTagCode, IvDescription, IvBeginTemplate, "
                     "IvEndTemplate) VALUES (1, 'P', 'RP3', 'REGULAR PLATE', 'aa99999', 'zz99999')");
        Dm = std::make_unique<TInvDM>();
        Dm->OpenTables();
    }
    ~TStation() {
        Dm.reset();
        TDatabase::Release(Env.DataPath);
        TDatabase::Release(Env.CompanyFolder(1));
        TModuleEnvironment::Set(TModuleEnvironment());
    }
};

void StepValidateCompare(benchmark::State& state) {
    for (auto _ : state) {
        QString serial = QStringLiteral("AB00000");
        QString previous = serial;
        int valid = 0;
        for (int i = 0; i < 100000; ++i) {
            NextSerial(serial, QStringLiteral("aa99999"), 1);
            valid += SerialMatchesTemplates(serial, QStringLiteral("aa99999"), QStringLiteral("zz99999"), false);
            valid += InvCmp(previous, serial) < 0;
            previous = serial;
        }
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(StepValidateCompare)->Unit(benchmark::kMillisecond);

void ReceiveRange65535(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto station = std::make_unique<TStation>();
        state.ResumeTiming();
        station->Dm->UpdateInvTables("AB00001", "AB65535", QString(), "RP3", 65535);
        state.PauseTiming();
        station.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ReceiveRange65535)->Unit(benchmark::kMillisecond)->Iterations(3);

void GatherPending65535(benchmark::State& state) {
    TStation station;
    station.Dm->UpdateInvTables("AB00001", "AB65535", QString(), "RP3", 65535);
    station.Dm->CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = 'N', IvPoliceID = 'M', IvOrigStat = 'A'");
    for (auto _ : state) {
        TInvStatusUpdate update(*station.Dm);
        benchmark::DoNotOptimize(update.BuildList());
    }
}
BENCHMARK(GatherPending65535)->Unit(benchmark::kMillisecond)->Iterations(3);

void ResyncWithoutDrift100k(benchmark::State& state) {
    TStation station;
    station.Dm->UpdateInvTables("AA00001", "AA50000", QString(), "RP3", 50000);
    station.Dm->UpdateInvTables("BB00001", "BB50000", QString(), "RP3", 50000);
    station.Dm->InvResync();
    for (auto _ : state)
        benchmark::DoNotOptimize(station.Dm->InvResync());
}
BENCHMARK(ResyncWithoutDrift100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
