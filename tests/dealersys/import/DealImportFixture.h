/*
 * Provides the common base for the deal import tests: a temporary station on disk plus the
 * environment, settings and decoder that the import code asks for. SetUp builds folders and tables
 * first and then installs Env and Services, whose functions read this fixture's members when they
 * are called. A test therefore adjusts Config, Vin or RegProcType, writes its deal files, runs the
 * import and reads the tables back through Rows and Count. TearDown takes the shared settings back
 * so that nothing reaches into a fixture that is gone.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/import/DealImportServices.h"
#include "shell/LocaleFormats.h"

// A station with one company (registration, communication and import tables), the insurance
// companies of the data folder, a program folder with its IMPORT folder, a deal-import folder,
// and the deal-import services answering from Config and a scripted VIN decoder.
class TDealImportTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // The date format is shared by the whole program, so it is fixed here and reset in
        // TearDown; otherwise dates would depend on the machine or on the test that ran before.
        TLocaleFormats::SetShortDateFormat("MM/dd/yyyy");
        Env.DataPath = TempPath("DATA");
        Env.TblsPath = TempPath("TBLS");
        Company = Env.CompanyFolder(1);
        ImportDir = TempPath("deals");
        for (const QString& folder : {Env.DataPath, Company, ImportDir, ProgramFolder() + "/IMPORT"})
            QDir().mkpath(folder);
        Env.CompanyPath = [this] { return Company; };
        Env.CompanyId = [] { return 1; };
        Env.MarlowCode = [] { return QStringLiteral("MC000001"); };
        Env.DMVLicense = [] { return QStringLiteral("D12345"); };
        Env.CommVer = [] { return QStringLiteral("V5000"); };
        // Read through this at each call. The value 1 makes new deals pending, and a test sets 0
        // for one-step processing.
        Env.RegProcType = [this] { return RegProcType; };
        TModuleEnvironment::Set(Env);
        TDatabase& db = TDatabase::ForFolder(Company);
        for (int kind : {ttReg, ttRegComm, ttRegImport})
            db.CreateTable(TMarlowLayouts::Layout(kind, "Ver5000"));
        TDatabase& data = TDatabase::ForFolder(Env.DataPath);
        data.CreateTable(TMarlowLayouts::Layout(ttInsco, "Ver5000"));
        // The one insurer known to the station. A deal naming FIRST MUTUAL can be given the code
        // IC01, while other names find no match.
        data.ExecSQL("INSERT INTO QzInsCo (Code, Name) VALUES ('IC01', 'FIRST MUTUAL')");

        // The setting ends in a slash, while the ImportDir member the tests build paths from does
        // not.
        Config.ImportDir = ImportDir + "/";
        // The extension selects the deal files and is also part of the names QZ_TST.CSV and
        // libQZ_TST.so in the IMPORT folder.
        Config.ImportExt = "TST";
        Config.ImportOrvinType = "F";
        Config.ProgramFolder = ProgramFolder();
        Config.ImportOrigin = "TSTC";
        // Returns Config as it stands at the moment of the call, so a test may change it between
        // two runs.
        Services.Config = [this] { return Config; };
        // Gives the same scripted answer for each VIN and notes which VINs were asked for. The
        // returned true says that an answer was given; whether the VIN was decoded is told by
        // CompletelyValid inside it.
        Services.DecodeVin = [this](const QString& vin, TVinAnswer& answer) {
            DecodedVins << vin;
            answer = Vin;
            return true;
        };
        TDealImportServices::Set(Services);
    }
    void TearDown() override {
        // The default objects go in first because the installed functions capture this fixture.
        TDealImportServices::Set(TDealImportServices());
        TModuleEnvironment::Set(TModuleEnvironment());
        TDatabase::Release(Company);
        TDatabase::Release(Env.DataPath);
        TLocaleFormats::SetShortDateFormat(QString());
        TTempRootTest::TearDown();
    }

    // The services again after a change of Services.
    void Reinstall() { TDealImportServices::Set(Services); }

    // Returns the path so that a test can write a file and name it in one step. The file is closed
    // when f leaves scope, before the import opens it.
    QString WriteFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(data);
        return path;
    }
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Copies a library the tests built into the program folder (or its IMPORT folder).
    void InstallLibrary(const QString& built, const QString& relative) {
        const QString target = ProgramFolder() + "/" + relative;
        // QFile::copy does not overwrite, so an earlier library of that name has to be removed
        // first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(TestsFolder() + "/" + built, target)) << built.toStdString();
    }

    // Rows of a company table by control number, each as field name -> text.
    QMap<QString, QMap<QString, QString>> Rows(const QString& table, const QStringList& fields) {
        QMap<QString, QMap<QString, QString>> rows;
        TEncTable t;
        t.SetDatabaseName(Company);
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            QMap<QString, QString> row;
            for (const QString& f : fields)
                row[f] = t.FieldByName(f).AsString();
            // The key is the control number, so two rows with the same number leave one entry
            // here. Use Count where repeated rows matter.
            rows[t.FieldByName("Control").AsString()] = row;
        }
        return rows;
    }
    int Count(const QString& table) {
        return TDatabase::ForFolder(Company).SelectValue("SELECT COUNT(*) FROM " + table).toInt();
    }
    // Fields that are not in the map keep whatever Append gave them.
    void AddRow(const QString& table, const QMap<QString, QString>& values) {
        TEncTable t;
        t.SetDatabaseName(Company);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (auto it = values.begin(); it != values.end(); ++it)
            t.FieldByName(it.key()).SetAsString(it.value());
        t.Post();
    }

    TModuleEnvironment Env;
    TDealImportServices Services;
    TDealImportConfig Config;
    TVinAnswer Vin;
    // The VINs passed to the decoder, in the order of the calls.
    QStringList DecodedVins;
    QString Company, ImportDir;
    int RegProcType = 1;
};
