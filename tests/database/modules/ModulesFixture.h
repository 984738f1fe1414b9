/*
 * Builds a complete small station in a temporary folder for the data module tests and takes it
 * down again. SetUp publishes the environment and the key before it creates the tables; TearDown
 * drops the data module first, then restores the key and the environment and releases the
 * databases. The environment's functions read fixture members when they are called, so a test
 * changes the station's state simply by assigning to CompanyPath, RegProcType or EncDBUpdtVer.
 */
#pragma once
#include <QDir>

#include <memory>

#include "common/LayoutTables.h"
#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/crypto/InitEnc.h"
#include "database/engine/Database.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/RegRecord.h"

// A station with one company: the data, company and reference folders with the tables the data
// modules use, a fixed database key installed, and the module environment pointing at them.
class TModulesTest : public TTempRootTest {
protected:
    static constexpr const char* Ver = "Ver5000";

    void SetUp() override {
        // Must come first, as every path below is taken from the temporary root.
        TTempRootTest::SetUp();
        Env.DataPath = TempPath("DATA");
        Env.TblsPath = TempPath("TBLS");
        Env.BasePath = TempPath("DATA/BASE");
        CompanyPath = Env.CompanyFolder(1);
        // Captures the fixture and not the present text, so a test that assigns another folder to
        // CompanyPath switches the company for later calls.
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        Env.MarlowCode = [] { return QStringLiteral("MC000001"); };
        Env.DMVLicense = [] { return QStringLiteral("D12345"); };
        Env.UserId = [] { return QStringLiteral("CLERK1"); };
        Env.CommVer = [] { return QStringLiteral("V5000"); };
        Env.RegProcType = [this] { return RegProcType; };
        Env.EncDBUpdtVer = [this] { return EncDBUpdtVer; };
        Env.SetEncDBUpdtVer = [this](int v) { EncDBUpdtVer = v; };
        TModuleEnvironment::Set(Env);
        // The key installed before is remembered, so that TearDown can put it back.
        Previous = TInitEnc::Install(&Init);

        Create(Env.DataPath, {ttCompany, ttOwner, ttLien, ttDealer});
        Create(CompanyPath, {ttReg, ttReg2, ttRegComm, ttReg2Comm, ttRegPurge, ttReg2Purge, ttRegImport,
                             ttReg2Import, ttInquiry, ttInqReg, ttInqArchive, ttDefaultTemplates, ttDefaults,
                             ttConsDealer, ttQADebitFee});
        Create(Env.TblsPath, {ttMake, ttBody});
        TDatabase::ForFolder(Env.TblsPath).CreateTable(TMarlowLayouts::ZipCodesLayout());
    }

    void TearDown() override {
        // The module's tables work on the databases released below, so it has to go before them.
        Dm.reset();
        TInitEnc::Install(Previous);
        TModuleEnvironment::Set(TModuleEnvironment());
        for (const QString& folder : Folders)
            TDatabase::Release(folder);
        // Last, so that the databases have been released by the time the temporary root is taken
        // down.
        TTempRootTest::TearDown();
    }

    void Create(const QString& folder, std::initializer_list<int> kinds) {
        // Noted for TearDown, which releases the database of every folder created through here,
        // including those a test adds itself.
        Folders << folder;
        CreateLayoutTables(folder, kinds, QString::fromLatin1(Ver));
    }

    TDatabase& CompanyDb() { return TDatabase::ForFolder(CompanyPath); }
    TDatabase& DataDb() { return TDatabase::ForFolder(Env.DataPath); }

    TRegDataModule& Module() {
        // Built on first use, so a test can insert its rows before the module exists. Later calls
        // give the same module.
        if (!Dm)
            Dm = std::make_unique<TRegDataModule>();
        return *Dm;
    }

    // Opens the deal tables and adds a new deal's two rows (one step, J/REGT) for control.
    TRegDataModule& NewDeal(const QString& control) {
        TRegDataModule& dm = Module();
        dm.RegTbl.Open();
        dm.RegtTbl2.Open();
        TRegRecord::InitRegRecord(dm.RegTbl, dm.RegtTbl2, control, 1, 0, 0);
        return dm;
    }

    // Inserts a row of name/value pairs into a table of a folder.
    static void Insert(TDatabase& db, const QString& table, const QList<std::pair<QString, QString>>& values) {
        // Uses a table object of its own, so the cursors of the data module stay where they are.
        TTable t;
        t.SetDatabase(&db);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : values)
            t.FieldByName(name).SetAsString(value);
        t.Post();
    }

    TModuleEnvironment Env;
    QString CompanyPath;
    int RegProcType = 1;
    int EncDBUpdtVer = 0;
    // The key is fixed and the object lives as long as the fixture, which the installed pointer
    // depends on.
    TInitEnc Init{QStringLiteral("A1B2C3D4E5F60718")};
    TInitEnc* Previous = nullptr;
    QStringList Folders;
    std::unique_ptr<TRegDataModule> Dm;
};
