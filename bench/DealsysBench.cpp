// Deal import and registration export: 10,000 deals of a generated delimited file through the
// Get Deals driver (importer, copy step with defaults and VIN decoding; target at least 1,000
// deals per second), and the CSV export of 100,000 registrations (target at most 3 s).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/export/RegExport.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/GetDeals.h"
#include "platform/Messages.h"
#include "shell/LocaleFormats.h"

namespace {

QByteArray Deal(int i) {
    return QStringLiteral("\"T%1\",\"I\",\"MARGARET\",\"FERRIDAY\",\"\",\"1FTFW1ET9DFC10312\",\"EASTMOOR MUTUAL\","
                          "\"41 ORCHARD HILL RD\",\"BRAMWELL\",\"QZ\",\"04117\"\n")
        .arg(i, 7, 10, QChar(u'0'))
        .toLatin1();
}

const char* Definition = "Bench export,CLEAR,DOUBLE,\",\",#10,0,0,\n"
                         "Deal,S,Control,,,,,\nType,S,Own1Type,,,,,\nFirst,S,Own1FirstName,,,,,\nLast,S,Own1LastName,,,,,\n"
                         "Co-owner,S,Own2LastName,,,,,\nVIN,S,VehVIN,,,,,\nInsurer,S,InsCo,,,,,\nStreet,S,OwnAddress1,,,,,\n"
                         "City,S,OwnCity,,,,,\nState,S,OwnState,,,,,\nZIP,S,OwnZIP,,,,,\n";

void BM_GetDealsDelimited(benchmark::State& state) {
    constexpr int Deals = 10000;
    TScriptedMessages messages;
    TMessages* previousMessages = TMessages::Install(&messages);
    QByteArray file;
    for (int i = 0; i < Deals; ++i)
        file += Deal(i);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        qputenv("PLATEWELL_DATA_ROOT", root.path().toLocal8Bit());
        const QString company = root.filePath("Company 1");
        const QString program = root.filePath("program");
        const QString deals = root.filePath("deals");
        QDir().mkpath(program + "/IMPORT");
        QDir().mkpath(deals);
        TDatabase& db = TDatabase::ForFolder(company);
        for (int kind : {ttReg, ttRegComm, ttRegImport})
            db.CreateTable(TMarlowLayouts::Layout(kind, "Ver5000"));
        QFile def(program + "/IMPORT/QZ_TST.CSV");
        def.open(QIODevice::WriteOnly);
        def.write(Definition);
        def.close();
        QFile out(deals + "/BENCH.TST");
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        TModuleEnvironment env;
        env.CompanyPath = [company] { return company; };
        env.CompanyId = [] { return 1; };
        env.CommVer = [] { return QStringLiteral("V5000"); };
        TModuleEnvironment::Set(env);
        TDealImportServices services;
        services.Config = [deals, program] {
            TDealImportConfig c;
            c.ImportDir = deals;
            c.ImportExt = "TST";
            c.ImportOrvinType = "F";
            c.ProgramFolder = program;
            c.ImportOrigin = "TSTC";
            c.FileImpDefaultImportTransType = "S";
            return c;
        };
        services.DecodeVin = [](const QString&, TDealVinAnswer& a) {
            a.CompletelyValid = true;
            a.Year = "13";
            a.Make = "FORD";
            a.Model = "F150";
            a.VehType = "T";
            return true;
        };
        TDealImportServices::Set(services);
        state.ResumeTiming();
        TfGetDeals driver;
        driver.Execute();
        state.PauseTiming();
        if (driver.ControlList.size() != Deals)
            state.SkipWithError("not every deal was imported");
        TDatabase::Release(company);
        state.ResumeTiming();
    }
    state.counters["deals_per_s"] = benchmark::Counter(double(Deals) * double(state.iterations()), benchmark::Counter::kIsRate);
    TDealImportServices::Set(TDealImportServices());
    TModuleEnvironment::Set(TModuleEnvironment());
    TMessages::Install(previousMessages);
}
BENCHMARK(BM_GetDealsDelimited)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ExportCsv(benchmark::State& state) {
    constexpr int Rows = 100000;
    QTemporaryDir root;
    const QString company = root.filePath("Company 1");
    TDatabase& db = TDatabase::ForFolder(company);
    db.CreateTable(TMarlowLayouts::Layout(ttReg, "Ver5000"));
    db.CreateTable(TMarlowLayouts::Layout(ttRegPurge, "Ver5000"));
    {
        TTransaction tx(db);
        for (int i = 0; i < Rows; ++i)
            db.ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, DMVDate, Own1FirstName, Own1LastName, OwnAddress1, "
                       "OwnCity, OwnState, OwnZIP, Section9, EFTAmount, VehVIN, VehMake, VehYear, Plate) VALUES "
                       "(:c, 'J', '20261201', 'MARGARET', 'FERRIDAY', '41 ORCHARD HILL RD', 'BRAMWELL', 'QZ', '04117', "
                       "'01|15;02|1500@TEMP@', '00151500', '1FTFW1ET9DFC10312', 'FORD', '2013', 'QZ4471')",
                       {{"c", QStringLiteral("E%1").arg(i, 7, 10, QChar(u'0'))}});
        tx.Commit();
    }
    const QMap<QString, QString> codes = {{"01", "Title"}, {"02", "Plates"}};
    const QString path = root.filePath("export.csv");
    for (auto _ : state) {
        const TRegExport::TTable table = TRegExport::Select(company, TRegExport::GroupsFromFlags("100111"), QDate(2026, 12, 1),
                                                            QDate(2026, 12, 31), codes);
        if (table.Rows.size() != Rows || !TRegExport::WriteCsv(path, table))
            state.SkipWithError("export incomplete");
    }
    TDatabase::Release(company);
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
