#pragma once
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "../../database/modules/ModulesFixture.h"
#include "common/HostSession.h"
#include "database/engine/Query.h"
#include "database/modules/RegRecord.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"

// The controls a report selection finds in a company's tables: the rows a report would print.
inline QStringList ReportControls(TDatabase& db, const THostReportSelection& rows) {
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(rows.Sql);
    for (auto it = rows.Params.begin(); it != rows.Params.end(); ++it)
        q.SetParam(it.key(), it.value());
    q.Open();
    QStringList controls;
    for (q.First(); !q.Eof(); q.Next())
        controls << q.FieldByName(u"Control").AsString();
    return controls;
}

// A station with one company, the stand-in communications library with one user, the
// state-host simulator on demand, and sender services whose reports and inventory moves are
// recorded (each report's selection run against the reply table, so the rows it would print
// are seen).
class TSenderTest : public TModulesTest, protected THostSessionFixture {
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
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot(), "CLERK1", "secret1", 2));
        Settings.SetValue("Host/Port", TChildServer::FreePort());  // nothing listens until a host starts
        Settings.SetValue("Host/ConnectTimeoutMs", 1000);
        THostLinkContext link = LinkContext("MC000001", "V5000", "CLERK1");
        link.LogError = [this](const QString& line) { Logged << line; };
        HostSetContext(link);
        THostServices s;
        s.DataModule = &Module();
        s.PrintReport = [this](THostReport kind, const THostReportSelection& rows, bool toWindow) {
            if (PrintThrows)
                throw std::runtime_error(PrintFailure);
            const QStringList controls = Selected(rows);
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
        EndSession();
        THostServices::Set({});
        TModulesTest::TearDown();
    }
    // The simulator keeps its deals in a store and logs every exchange.
    void StartHost(const QString& script = {}) {
        StorePath = TempPath("statehost-store.json");
        HostLogPath = TempPath("statehost-exchanges.log");
        StartSimulator(ScriptArgs(TempPath("script.txt"), script) + QStringList{"--store", StorePath, "--log", HostLogPath});
    }
    // How often the host took the deal as this transaction type (its store).
    int Taken(const QString& control, const QString& type = QStringLiteral("REGT")) const {
        return HostTakes(StorePath, control).value(type);
    }
    // The takes of every transaction type of a deal in a simulator's store.
    static QMap<QString, int> HostTakes(const QString& store, const QString& control) {
        QFile f(store);
        QMap<QString, int> taken;
        if (!f.open(QIODevice::ReadOnly))
            return taken;
        const QJsonArray deals = QJsonDocument::fromJson(f.readAll()).object().value("deals").toArray();
        for (const QJsonValue& deal : deals) {
            const QJsonObject o = deal.toObject();
            if (!o.value("key").toString().endsWith("/" + control.toUpper()))
                continue;
            const QJsonObject t = o.value("taken").toObject();
            for (auto it = t.begin(); it != t.end(); ++it)
                taken[it.key()] += it.value().toInt();
        }
        return taken;
    }
    // A column of the deal as the simulator's store holds it; "<none>" when it holds no such deal.
    QString HostHolds(const QString& control, const QString& column) const {
        QFile f(StorePath);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<none>");
        const QJsonArray deals = QJsonDocument::fromJson(f.readAll()).object().value("deals").toArray();
        for (const QJsonValue& deal : deals) {
            const QJsonObject o = deal.toObject();
            if (o.value("key").toString().endsWith("/" + control.toUpper()))
                return o.value("main").toObject().value(column.toLower()).toString();  // the store's names are lower case
        }
        return QStringLiteral("<none>");
    }
    // The numbers of the simulator's log lines that are requests matching named (so their order is
    // seen): a deal's own, or its tag's (linked "N@" + deal).
    QList<int> SendLines(const QRegularExpression& named) const {
        QFile f(HostLogPath);
        QList<int> lines;
        if (!f.open(QIODevice::ReadOnly))
            return lines;
        int n = 0;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("SEND ") && QString::fromLatin1(line).contains(named))
                lines << n;
            ++n;
        }
        return lines;
    }
    static QRegularExpression Naming(const QString& control) {
        return QRegularExpression("[$^]" + QRegularExpression::escape(control) + "[$^%]");
    }
    static QRegularExpression TagOf(const QString& parent) {
        return QRegularExpression(QRegularExpression::escape("N@" + parent));
    }
    // How often the simulator's log shows a request naming the deal.
    int Sends(const QString& control) const { return int(SendLines(Naming(control)).size()); }

    // How often the temporary tag of a parent deal was sent (its record links it "N@" + parent;
    // the parent's own record names the tag too).
    int TagSends(const QString& parent) const { return int(SendLines(TagOf(parent)).size()); }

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
    // The controls a report selection finds in the company's registration table.
    QStringList Selected(const THostReportSelection& rows) { return ReportControls(CompanyDb(), rows); }
    QStringList PrintedOf(THostReport kind) const {
        for (const TPrinted& p : Printed)
            if (p.Kind == kind)
                return p.Controls;
        return {};
    }

    std::vector<TPrinted> Printed;
    std::vector<TMoved> Moved;
    QStringList Logged;
    QString StorePath, HostLogPath;
    bool PullTicket = true;
    bool PrintThrows = false;
    std::string PrintFailure = "printer on fire";  // what the failed print raises
};
