#pragma once
#include <QFile>
#include <QStringList>

#include "../../database/modules/ModulesFixture.h"
#include "common/ChildServer.h"
#include "database/engine/Query.h"
#include "database/modules/RegRecord.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/HostLink.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"

// A station with one company, the stand-in communications library with one user, the
// state-host simulator on demand, and sender services whose reports and inventory moves are
// recorded (each report's selection run against the reply table, so the rows it would print
// are seen).
class TSenderTest : public TModulesTest {
protected:
    struct TPrinted {
        THostReport Kind;
        QStringList Controls;
        bool ToWindow;
    };
    struct TMoved {
        QString Status, Control;
    };

    static inline const QString GoodVin = QStringLiteral("1M8GDM9AXKP042788");
    static inline const QString OtherVin = QStringLiteral("1HGCM82633A004352");
    static inline const QString BadVin = QStringLiteral("1M8GDM9AXKP042789");

    void SetUp() override {
        TModulesTest::SetUp();
        Settings = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        ASSERT_TRUE(THublinkUsers(Settings).AddUser("CMF01", "CLERK1", "secret1"));
        Settings.SetValue("Host/ReplyTimeoutSeconds", 2);
        Settings.SetValue("Host/Port", TChildServer::FreePort());  // nothing listens until a host starts
        Settings.SetValue("Host/ConnectTimeoutMs", 1000);
        ASSERT_TRUE(Lib.Load(BinFolder() + "/libHublink32.so")) << Lib.ErrorText().toStdString();
        ASSERT_TRUE(Lib.PreAuthenticate("CMF01", "CLERK1", "secret1", "1.0", "root"));
        THostLinkContext context;
        context.Library = &Lib;
        context.ProductCode = [] { return QString("QZ PLATEWELL 1.0"); };
        context.UserId = [] { return QString("CLERK1"); };
        context.ActiveCompanyCode = [] { return QString("MC000001"); };
        context.CommVer = [] { return QString("V5000"); };
        HostSetContext(context);
        THostServices s;
        s.DataModule = &Module();
        s.PrintReport = [this](THostReport kind, const THostReportSelection& rows, bool toWindow) {
            if (PrintThrows)
                throw std::runtime_error("printer on fire");
            TQuery q;
            q.SetDatabase(&CompanyDb());
            q.SetSQL(rows.Sql);
            for (auto it = rows.Params.begin(); it != rows.Params.end(); ++it)
                q.SetParam(it.key(), it.value());
            q.Open();
            QStringList controls;
            for (q.First(); !q.Eof(); q.Next())
                controls << q.FieldByName(u"Control").AsString();
            if (!controls.isEmpty())
                Printed.push_back({kind, controls, toWindow});
        };
        s.ModifyInv = [this](const QString& status, TDataSet& deal) {
            Moved.push_back({status, deal.FieldByName(u"Control").AsString()});
        };
        s.RPTPullTicket = [this] { return PullTicket; };
        s.LogError = [this](const QString& line) { Logged << line; };
        THostServices::Set(s);
        Module().RegTbl.Open();
        Module().RegtTbl2.Open();
    }
    void TearDown() override {
        HostClose();
        HostSetContext({});
        THostServices::Set({});
        Host.Stop();
        TModulesTest::TearDown();
    }
    void StartHost(const QString& script = {}) {
        QStringList args{"--port", "{port}"};
        if (!script.isEmpty()) {
            QFile f(TempPath("script.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(script.toLatin1());
            f.close();
            args << "--script" << f.fileName();
        }
        ASSERT_TRUE(Host.Start(BinFolder() + "/statehost", args)) << Host.ErrorText().toStdString();
        Settings.SetValue("Host/Port", Host.Port());
    }

    // A ready one-step title-and-registration deal (O/REGT) of an in-state owner.
    void Deal(const QString& control, const QList<std::pair<QString, QString>>& values = {}) {
        TRegDataModule& dm = Module();
        TRegRecord::InitRegRecord(dm.RegTbl, dm.RegtTbl2, control, 1, 0, 0);
        QList<std::pair<QString, QString>> all{{"TransactionStatus", "O"}, {"TransType", "REGT"},
                                                {"PlateTagCode", "N"},      {"VehVIN", GoodVin},
                                                {"VehYear", "2019"},        {"VehMake", "FORD"},
                                                {"VehBody", "4D"},          {"Own1LastName", "RIVERA"},
                                                {"Own1FirstName", "ANA"},   {"OwnAddress1", "12 ELM ST"},
                                                {"OwnZIP", "00101"},        {"OwnCity", "ELMTOWN"},
                                                {"OwnState", "QZ"},         {"NotaryDate", "20241101"},
                                                {"Plate", "ABC123"},        {"Sticker", "D100"}};
        all += values;
        ASSERT_TRUE(dm.RegTbl.Locate("Control", control));
        dm.RegTbl.Edit();
        for (const auto& [name, value] : all)
            if (value.isEmpty())
                dm.RegTbl.FieldByName(name).Clear();
            else
                dm.RegTbl.FieldByName(name).SetAsString(value);
        dm.RegTbl.Post();
    }
    QString Col(const QString& control, const QString& column) {
        TEncTable& t = Module().RegFindTbl;
        if (!t.Active())
            t.Open();
        t.Refresh();
        return t.Locate("Control", control) ? t.FieldByName(column).AsString() : QStringLiteral("<none>");
    }
    bool Send(QStringList list) { return THost::SendToHost(list); }
    QStringList PrintedOf(THostReport kind) const {
        for (const TPrinted& p : Printed)
            if (p.Kind == kind)
                return p.Controls;
        return {};
    }

    THublinkSettings Settings;
    THublinkLibrary Lib;
    TChildServer Host;
    std::vector<TPrinted> Printed;
    std::vector<TMoved> Moved;
    QStringList Logged;
    bool PullTicket = true;
    bool PrintThrows = false;
};
