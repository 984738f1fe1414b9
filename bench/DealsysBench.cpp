// Deal import and registration export: 10,000 deals of a generated delimited file through the
// Get Deals driver (importer, copy step with defaults and VIN decoding; target at least 1,000
// deals per second), and the CSV export of 100,000 registrations (target at most 3 s).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "BenchPairs.h"

#include "common/LayoutTables.h"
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

// Writes the same number of fields, in the same order, as Definition lists below, so a change to
// one needs the other. Only the first differs between deals: i = 42 gives T0000042, and the zero
// padding keeps every key at eight characters.
QByteArray Deal(int i) {
    return QStringLiteral("\"T%1\",\"I\",\"MARGARET\",\"FERRIDAY\",\"\",\"1FTFW1ET9DFC10312\",\"EASTMOOR MUTUAL\","
                          "\"41 ORCHARD HILL RD\",\"BRAMWELL\",\"QZ\",\"04117\"\n")
        .arg(i, 7, 10, QChar(u'0'))
        .toLatin1();
}

// Reset writes this text out as the definition file. Its lines after the first follow the quoted
// fields of Deal(): Control takes the T number, VehVIN the sixth field.
const char* Definition = "Bench export,CLEAR,DOUBLE,\",\",#10,0,0,\n"
                         "Deal,S,Control,,,,,\nType,S,Own1Type,,,,,\nFirst,S,Own1FirstName,,,,,\nLast,S,Own1LastName,,,,,\n"
                         "Co-owner,S,Own2LastName,,,,,\nVIN,S,VehVIN,,,,,\nInsurer,S,InsCo,,,,,\nStreet,S,OwnAddress1,,,,,\n"
                         "City,S,OwnCity,,,,,\nState,S,OwnState,,,,,\nZIP,S,OwnZIP,,,,,\n";

// One fresh company with the deal file and the driver's settings, made before each run.
struct TImportRun {
    std::unique_ptr<QTemporaryDir> Root;
    QString Company;
    void Reset(const QByteArray& file) {
        // The old company has to be released while its folder still exists, because replacing Root
        // deletes that folder. On the first call Company is empty and there is nothing to release.
        if (!Company.isEmpty())
            TDatabase::Release(Company);
        // The new directory is made before the old one is destroyed, so two runs in a row never
        // share a path.
        Root = std::make_unique<QTemporaryDir>();
        // Set again on each reset, because the root path changes with each temporary directory.
        qputenv("PLATEWELL_DATA_ROOT", Root->path().toLocal8Bit());
        Company = Root->filePath("Company 1");
        const QString program = Root->filePath("program");
        const QString deals = Root->filePath("deals");
        QDir().mkpath(program + "/IMPORT");
        QDir().mkpath(deals);
        CreateLayoutTables(Company, {ttReg, ttRegComm, ttRegImport});
        QFile def(program + "/IMPORT/QZ_TST.CSV");
        def.open(QIODevice::WriteOnly);
        def.write(Definition);
        def.close();
        QFile out(deals + "/BENCH.TST");
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        TModuleEnvironment env;
        // The closure keeps its own copy of the path. A later change to Company does not reach it,
        // so each Reset has to install a new environment.
        env.CompanyPath = [company = Company] { return company; };
        env.CompanyId = [] { return 1; };
        env.CommVer = [] { return QStringLiteral("V5000"); };
        TModuleEnvironment::Set(env);
        TDealImportServices services;
        // Both paths are locals of Reset and are captured by value, since the installed services
        // outlive this call.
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
        // Gives the same answer for every VIN without looking at it, so the figure covers what the
        // import does with an answer and not the work of a real decoder.
        services.DecodeVin = [](const QString&, TVinAnswer& a) {
            a.CompletelyValid = true;
            a.Year = "13";
            a.Make = "FORD";
            a.Model = "F150";
            a.VehType = "T";
            return true;
        };
        TDealImportServices::Set(services);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    // TMessages is given a pointer to this local, so it has to stay alive for the whole run.
    TScriptedMessages messages;
    TMessages::Install(&messages);

    constexpr int Deals = 10000;
    // Built once, outside the measured work; each Reset writes the same bytes to a new folder.
    QByteArray file;
    for (int i = 0; i < Deals; ++i)
        file += Deal(i);
    TImportRun run;

    constexpr int Rows = 100000;
    QTemporaryDir exportRoot;
    const QString company = exportRoot.filePath("Company 2");
    TDatabase& db = TDatabase::ForFolder(company);
    db.CreateTable(TMarlowLayouts::Layout(ttReg, "Ver5000"));
    db.CreateTable(TMarlowLayouts::Layout(ttRegPurge, "Ver5000"));
    // Batches of 5,000: one transaction of all rows makes the engine's write-ahead log balloon.
    for (int start = 0; start < Rows; start += 5000) {
        // One transaction per pass, 20 passes for 100,000 rows. The std::min above keeps the last
        // batch within Rows if Rows stops being a multiple of 5,000.
        TTransaction tx(db);
        for (int i = start; i < std::min(Rows, start + 5000); ++i)
            db.ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, DMVDate, Own1FirstName, Own1LastName, OwnAddress1, "
                       "OwnCity, OwnState, OwnZIP, Section9, EFTAmount, VehVIN, VehMake, VehYear, Plate) VALUES "
                       "(:c, 'J', '20261201', 'MARGARET', 'FERRIDAY', '41 ORCHARD HILL RD', 'BRAMWELL', 'QZ', '04117', "
                       "'01|15;02|1500@TEMP@', '00151500', :v, 'FORD', '2013', :p)",
                       {{"c", QStringLiteral("E%1").arg(i, 7, 10, QChar(u'0'))},
                        // Rows differ in what is exported: the export's union keeps one of equal rows.
                        {"v", QStringLiteral("1FTFW1ET9DF%1").arg(i, 6, 10, QChar(u'0'))},
                        {"p", QStringLiteral("QZ%1").arg(i, 6, 10, QChar(u'0'))}});
        tx.Commit();
    }
    // The keys are the two codes in the Section9 text that each row above was given.
    const QMap<QString, QString> codes = {{"01", "Title"}, {"02", "Plates"}};
    const QString csv = exportRoot.filePath("export.csv");

    TBenchPairs pairs;
    // At least 1,000 deals a second: 10,000 deals within 10 s.
    pairs.Add(TBenchPairs::Absolute(
        "Get Deals: 10,000 delimited deals", 10000.0,
        [] {
            TfGetDeals driver;
            driver.Execute();
            // A run that imported fewer or more deals ends the program, so no time is reported for
            // incomplete work. Deals is constexpr, which lets this lambda read it without a
            // capture.
            if (driver.ControlList.size() != Deals)
                std::abort();
        },
        [&run, &file] { run.Reset(file); }));
    pairs.Add(TBenchPairs::Absolute("Export: 100,000 registrations to CSV", 3000.0, [&] {
        // Every row has the DMVDate 20261201, the first day of this range, so the row check below
        // holds only if the start day is included.
        const TRegExport::TTable table = TRegExport::Select(company, TRegExport::GroupsFromFlags("100111"),
                                                            QDate(2026, 12, 1), QDate(2026, 12, 31), codes);
        if (table.Rows.size() != Rows || !TRegExport::WriteCsv(csv, table))
            std::abort();
    }));
    const int result = pairs.Run(argc, argv);
    TDatabase::Release(company);
    // Company stays empty until the first Reset, so there is nothing to release if the import was
    // never set up.
    if (!run.Company.isEmpty())
        TDatabase::Release(run.Company);
    return result;
}
