/*
 * Gives each inventory test its own station on disk, with a data folder for the inventory types
 * and a company folder for series, items and stations. SetUp publishes the environment and the
 * services first, then creates and fills the tables, and opens the data module over them last;
 * TearDown goes the other way. The services are lambdas over the fixture's members, so a test
 * steers the code by setting a member and sees its effects in others. Tests write rows with
 * Insert, AddType and AddSeries and read them back with Counters and ItemField.
 */
#pragma once
#include <QDir>
#include <memory>

#include "common/LayoutTables.h"
#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/modules/ModuleEnvironment.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"

// A station with one company holding the inventory tables, a few inventory types and the
// inventory data module over them. Series are added with AddSeries.
class TInventoryTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Env.DataPath = TempPath("DATA");
        Env.TblsPath = TempPath("TBLS");
        CompanyPath = Env.CompanyFolder(1);
        // Reads the member on each call, so a test can point to another company folder later.
        Env.CompanyPath = [this] { return CompanyPath; };
        Env.CompanyId = [] { return 1; };
        Env.MarlowCode = [] { return QStringLiteral("MC000001"); };
        Env.UserId = [] { return QStringLiteral("CLERK1"); };
        Env.CommVer = [] { return QStringLiteral("V5000"); };
        TModuleEnvironment::Set(Env);
        Services.StationType = [this] { return StationType; };
        Services.SetAutoINVU = [this](bool on) { AutoINVU = on; };
        Services.ShowStringError = [this](int id) { StringErrors << id; };
        // An empty ReturnReason, the default, answers like a clerk who gives no reason: the call
        // returns false.
        Services.AskReturnReason = [this](const QString&, QString& reason) {
            reason = ReturnReason;
            return !ReturnReason.isEmpty();
        };
        Services.ErrorLog = [this](const QString& line) { ErrorLines << line; };
        Services.DailyRunActive = [this] { return DailyRun; };
        TInvServices::Set(Services);

        Create(Env.DataPath, {ttInvSel, ttInvMask});
        Create(CompanyPath, {ttReg, ttIvMaster, ttIvDetail, ttStations, ttNivaPos, ttNivaPosWip, ttNivaInvPos,
                             ttNivaPosTmp, ttNivaInvxList, ttInvPoComm});
        AddType(1, "P", "RP3", "REGULAR PLATE", "aaa9999", "zzz9999");
        AddType(2, "P", "RP2", "REGULAR PLATE (OLD SERIES)", "aa99999", "zz99999");
        AddType(3, "Y", "Y27", "YEAR DECAL 2027", "9999999", "9999999");
        AddType(4, "U", "MU", "MULTI-USE PLATE", "MU99999", "MU99999");
        AddType(5, "X", "01", "MONTH DECAL JANUARY", "9999999", "9999999");
        AddType(6, "C", "CM1", "COMMERCIAL PLATE", "99aaaa", "99zzzz");
        // The first station gets id 1, the station AddSeries gives to items in A and S.
        Insert(CompanyDb(), "QzStations", {{"Name", "Main Station"}, {"IvSecurityCode", "SEC00001"}, {"IvTerminalId", "TERM0001"}});
        Dm = std::make_unique<TInvDM>();
        Dm->OpenTables();
        Dm->OpenPosTables();
    }

    void TearDown() override {
        // The data module goes before the services and databases it was set up over. The empty
        // services and environment then replace lambdas that point into this fixture, and the
        // folders are released before the base class finishes.
        Dm.reset();
        TInvServices::Set(TInvServices());
        TModuleEnvironment::Set(TModuleEnvironment());
        for (const QString& folder : Folders)
            TDatabase::Release(folder);
        TTempRootTest::TearDown();
    }

    void Create(const QString& folder, std::initializer_list<int> kinds) {
        // Remembered so that TearDown can release the database of this folder.
        Folders << folder;
        CreateLayoutTables(folder, kinds);
    }

    // Writes one record through a table object of its own; fields that are not named are left as
    // Append made them.
    static void Insert(TDatabase& db, const QString& table, const QList<std::pair<QString, QVariant>>& values) {
        TTable t;
        t.SetDatabase(&db);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : values)
            t.FieldByName(name).SetValue(value);
        t.Post();
    }

    // Empty templates make a type without a serial format, which can be counted but not added as a
    // batch.
    void AddType(int id, const QString& type, const QString& code, const QString& desc, const QString& begin,
                 const QString& end) {
        Insert(DataDb(), "QzIvSelect",
               {{"IvSelectIdCode", id}, {"IvTagType", type}, {"IvTagCode", code}, {"IvDescription", desc},
                {"IvBeginTemplate", begin}, {"IvEndTemplate", end}});
    }

    // A series of consecutive serials of one type, every item in status (one letter per item
    // when statuses has as many letters as the count), counters as the items say.
    int AddSeries(int selectId, const QString& tagType, const QString& tagCode, const QString& low, int count,
                  const QString& statuses = "A", const QDate& received = QDate(2026, 1, 5)) {
        TTable m;
        m.SetDatabase(&CompanyDb());
        m.SetTableName("QzIvMaster");
        m.Open();
        m.Append();
        m.FieldByName("IvSelectID").SetAsInteger(selectId);
        m.FieldByName("IvTagType").SetAsString(tagType);
        m.FieldByName("IvTagCode").SetAsString(tagCode);
        m.FieldByName("IvDescription").SetAsString(tagCode + " SERIES");
        m.FieldByName("IvSerialLow").SetAsString(low);
        m.FieldByName("IvRcvdDate").SetAsDate(received);
        m.FieldByName("IvModDate").SetAsDate(received);
        m.Post();
        // Takes the highest id for the row just posted, which holds as long as ids rise and
        // nothing else adds series meanwhile.
        const int id = CompanyDb().SelectValue("SELECT MAX(MasterIdCode) FROM QzIvMaster").toInt();
        QString serial = low;
        const QString tmpl = CompanyTemplate(tagCode);
        int a = 0, u = 0, s = 0;
        TTable d;
        d.SetDatabase(&CompanyDb());
        d.SetTableName("QzIvDetail");
        d.Open();
        for (int i = 0; i < count; ++i) {
            // "AAS" with a count of 3 gives one letter to each item. When the lengths differ, the
            // whole string goes into every item, so a longer string must match the count.
            const QString st = statuses.size() == count ? statuses.mid(i, 1) : statuses;
            a += st == "A";
            u += st == "U";
            s += st == "S";
            d.Append();
            d.FieldByName("IvMasterID").SetAsInteger(id);
            d.FieldByName("IvSerial").SetAsString(serial);
            d.FieldByName("IvStat").SetAsString(st);
            // Items in other statuses get no station; a test that needs one sets it afterwards.
            if (st == "A" || st == "S")
                d.FieldByName("StationID").SetAsInteger(1);
            d.Post();
            // Not advanced after the last item, so serial still holds the highest one for
            // IvSerialHigh below: five items from AAA0001 end at AAA0005.
            if (i + 1 < count)
                NextSerial(serial, tmpl, 1);
        }
        // Only A, U and S have counters of their own; other statuses show in IvCount alone.
        // "AASXUT" gives 2 available, 1 unassigned, 1 assigned and a count of 6.
        CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvSerialHigh = :h, IvCount = :c, IvAvailable = :a, IvUnassigned = "
                            ":u, IvAssigned = :s WHERE MasterIdCode = :m",
                            {{"h", serial}, {"c", count}, {"a", a}, {"u", u}, {"s", s}, {"m", id}});
        // The rows were written through separate table objects, so the data module is told about
        // them.
        Dm->TablesChanged();
        return id;
    }

    QString CompanyTemplate(const QString& tagCode) {
        return DataDb().SelectValue("SELECT IvEndTemplate FROM QzIvSelect WHERE IvTagCode = :c", {{"c", tagCode}}).toString();
    }

    // "avail/unassigned/assigned/count" of a series.
    QString Counters(int masterId) {
        TTable m;
        m.SetDatabase(&CompanyDb());
        m.SetTableName("QzIvMaster");
        m.Open();
        // A deleted series gives "none", which tells it apart from one whose counters are all
        // zero.
        if (!m.Locate("MasterIdCode", masterId))
            return "none";
        return QString("%1/%2/%3/%4")
            .arg(m.FieldByName("IvAvailable").AsInteger())
            .arg(m.FieldByName("IvUnassigned").AsInteger())
            .arg(m.FieldByName("IvAssigned").AsInteger())
            .arg(m.FieldByName("IvCount").AsInteger());
    }

    QString ItemField(const QString& serial, const QString& field) {
        // A column name cannot be bound as a parameter, so it is placed in the text; the serial is
        // bound.
        return CompanyDb()
            .SelectValue(QString("SELECT %1 FROM QzIvDetail WHERE IvSerial = :s").arg(field), {{"s", serial}})
            .toString();
    }

    TDatabase& CompanyDb() { return TDatabase::ForFolder(CompanyPath); }
    TDatabase& DataDb() { return TDatabase::ForFolder(Env.DataPath); }

    TModuleEnvironment Env;
    TInvServices Services;
    QString CompanyPath;
    // Folders whose databases TearDown releases.
    QStringList Folders;
    int StationType = 0;
    bool AutoINVU = false;
    bool DailyRun = false;
    // Answer given when the code asks for a return reason.
    QString ReturnReason;
    // Ids passed to ShowStringError, in the order they came.
    QList<int> StringErrors;
    QStringList ErrorLines;
    std::unique_ptr<TInvDM> Dm;
};
