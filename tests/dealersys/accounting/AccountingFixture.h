/*
 * Gives accounting tests a working company in temporary folders. SetUp installs the environment,
 * creates the tables, installs the services and finally builds the module; TearDown takes this
 * down again. Insert, Stored and Rows reach the company database directly, while AddKpxRecord
 * writes through the module's own table. The callbacks capture the fixture and read its members
 * when called, so a test can change Type or PurgeDays after SetUp.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dmdAI.h"
#include "shell/MarlowIniFile.h"

// GoogleTest finds these overloads by argument-dependent lookup and uses them to show readable
// text when an assertion fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << '{' << list.join("\", \"").toStdString() << '}'; }

// A station with one company (host code CMF01) holding the six accounting tables, the
// accounting services pointed at the test's data root and the module over them.
class TAccountingTest : public TTempRootTest {
protected:
    // The order matters: the base runs first, the company folder exists before tables are created
    // in it, and the module is built last, once environment and services are in place. The 1 given
    // to CompanyFolder has to agree with what CompanyId returns.
    void SetUp() override {
        TTempRootTest::SetUp();
        QDir().mkpath(DataRoot() + "/Platewell");
        SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
        Env.DataPath = TempPath("DATA");
        Env.TblsPath = TempPath("TBLS");
        CompanyPath = Env.CompanyFolder(1);
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        Env.MarlowCode = [] { return QStringLiteral("CMF01"); };
        TModuleEnvironment::Set(Env);
        QDir().mkpath(CompanyPath);
        if (CreateTables)
            for (int kind : AllKinds)
                CompanyDb().CreateTable(TMarlowLayouts::Layout(kind, QString()));
        Services.MarlowCode = [] { return QStringLiteral("CMF01"); };
        Services.CompanyName = [] { return QStringLiteral("Harbor Motors"); };
        Services.InterfaceType = [this] { return Type; };
        Services.DataRoot = [this] { return DataRoot(); };
        Services.PurgeDays = [this] { return PurgeDays; };
        Services.DailyLog = [this](const QString& text, bool error) { Log << (error ? "E " : "I ") + text; };
        TAIServices::Set(Services);
        AI = std::make_unique<TdmdAI>();
    }

    // The module goes first, while its services and environment are still installed. Default
    // objects then replace both, because the callbacks hold a pointer to this fixture, which is
    // about to be destroyed.
    void TearDown() override {
        AI.reset();
        TAIServices::Set(TAIServices());
        TModuleEnvironment::Set(TModuleEnvironment());
        TDatabase::Release(CompanyPath);
        TTempRootTest::TearDown();
    }

    // Looks the database up by CompanyPath, so it is usable only after SetUp has filled that in.
    TDatabase& CompanyDb() { return TDatabase::ForFolder(CompanyPath); }

    // Appends one row per call through a table of its own; fields not named in values are not
    // assigned.
    void Insert(int kind, const QList<std::pair<QString, QVariant>>& values) {
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        t.Append();
        for (const auto& [name, value] : values)
            t.FieldByName(name).SetValue(value);
        t.Post();
    }
    // Counts row from zero, starting at the first record. It returns StoredValue, which lets a
    // test check that a password is held in enciphered form.
    QVariant Stored(int kind, const QString& field, int row = 0) {
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        t.First();
        t.MoveBy(row);
        return t.FieldByName(field).StoredValue();
    }
    int Rows(int kind) { return int(CompanyDb().RowCount(MarlowTableName(kind))); }

    // A KPX record that passes the enabled rule, pointing at a DMS port.
    void AddKpxRecord(int port = 10224, const QString& option = "S", int timeOut = 2) {
        AI->OpenKpxAcctgIntrfc();
        TTable& t = AI->tblKpxAcctgIntrfc;
        // An existing first record is edited instead of a second being appended, so calling this
        // again changes the port, option or timeout of the same record.
        t.First();
        if (t.IsEmpty())
            t.Append();
        else
            t.Edit();
        t.FieldByName("UserID").SetAsString("DMSCLERK");
        t.FieldByName("LoginName").SetAsString("Clerk*Marlow");
        t.FieldByName("LoginPassword").SetAsString("pw-1234");
        t.FieldByName("HostDmsIpAddress").SetAsString("127.0.0.1");
        t.FieldByName("GroupName").SetAsString("HARBOR");
        t.FieldByName("PortNumber").SetAsString(QString::number(port));
        t.FieldByName("PostingOption").SetAsString(option);
        t.FieldByName("TimeOut").SetAsInteger(timeOut);
        t.FieldByName("Enabled").SetAsBoolean(true);
        t.Post();
    }

    // SetUp creates a table for each kind listed here, so a kind that Insert or Stored is to use
    // belongs in this list.
    static inline const int AllKinds[] = {ttKpxAcctgIntrfc, ttRrAcctgIntrfc, ttAIPostTmpltDef,
                                          ttAIPostTmpltHdr, ttAIPostTmpltDtl, ttAIPostStatus};
    // SetUp reads this, so a derived fixture that wants no tables must clear it earlier, for
    // instance in its constructor.
    bool CreateTables = true;
    TModuleEnvironment Env;
    TAIServices Services;
    QString CompanyPath;
    QString Type = "KPX";
    int PurgeDays = 30;
    // Collects the daily log in order, errors prefixed with "E " and other entries with "I ".
    QStringList Log;
    std::unique_ptr<TdmdAI> AI;
};
