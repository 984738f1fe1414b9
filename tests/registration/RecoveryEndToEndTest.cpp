// Deals sent to the state-host simulator come back through the transaction list and the
// recovery window after the simulator restarted from its store, with their status letters
// and inventory calls; a deal whose reply was lost on the way is recovered complete.
#include <QAction>
#include <QFile>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "common/HostSession.h"
#include "hostlink/sender/SenderFixture.h"
#include "database/engine/Query.h"
#include "database/modules/ModulesFixture.h"
#include "registration/recovery/Recovery.h"
#include "registration/recovery/frmRecover.h"

namespace {
const char* GoodVin = "1M8GDM9AXKP042788";
} // namespace

class RecoveryEndToEndTest : public TModulesTest, protected THostSessionFixture {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        Module();
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot()));
        THostLinkContext context = LinkContext("MC000001", "0300", "CLERK", "QZ PLATEWELL 1.0 AND MORE");
        context.OpenListTable = [] { return std::make_unique<TMemoryDataset>(rtRecovery); };
        HostSetContext(context);
        TRecoveryServices services;
        services.InvUpdate = [this](const QString& status, const QString& serial, const QString& type,
                                    const QDateTime&, const QString& control, const QString&) {
            InvCalls << QStringList{status, serial, type, control}.join('/');
            return false;
        };
        TRecoveryServices::Set(services);
        Store = TempPath("deals.json");
    }
    void TearDown() override {
        EndSession();
        TRecoveryServices::Set({});
        TModulesTest::TearDown();
    }
    void StartHost(const QStringList& extra) { StartSimulator(QStringList{"--store", Store, "--page-size", "2"} + extra); }
    int Send(const QString& control, const QString& type, const QString& plate) {
        TMemoryDataset deal(rtTitle), reply(rtTitle);
        deal.Row().SetText("StateCode", "QZ01");
        deal.Row().SetText("CompanyCode", "MC000001");
        deal.Row().SetText("TransType", type);
        deal.Row().SetText("Control", control);
        deal.Row().SetText("VehVIN", GoodVin);
        deal.Row().SetText("PlateTagCode", "N");
        deal.Row().SetText("Plate", plate);
        deal.Row().SetText("PlateType", "PC");
        deal.Row().SetText("Own1LastName", "OWNER " + control);
        QString errText;
        return HostSendReceive(errText, &deal, &reply, nullptr, nullptr, rtTitle, rtTitle);
    }
    QString Column(const QString& control, const QString& column) {
        TEncTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName("QzRegt");
        t.Open();
        return t.Locate("Control", control) ? t.FieldByName(column).AsString() : QString("<none>");
    }

    QString Store;
    QStringList InvCalls;
};

TEST_F(RecoveryEndToEndTest, DealsComeBackAfterTheHostRestarted) {
    QFile script(TempPath("cases.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("50000005 !LOST\n");  // the host keeps the deal, the reply is lost
    script.close();
    StartHost({"--script", script.fileName()});
    ASSERT_EQ(HostOpen("MC000001", false), 0);
    EXPECT_EQ(Send("50000001", "REGT", "PL1"), 1);
    EXPECT_EQ(Send("50000002", "PEND", "PL2"), 1);
    EXPECT_EQ(Send("50000003", "REGT", "PL3"), 1);
    EXPECT_EQ(Send("50000004", "PEND", "PL4"), 1);
    EXPECT_NE(Send("50000005", "REGT", "PL5"), 1);
    HostClose();
    Host.Stop();

    StartHost({});
    ASSERT_EQ(HostOpen("MC000001", false), 0);
    QStringList list;
    ASSERT_TRUE(RequestRecoveryList("A", list, false, QDate(2000, 1, 1), QDate(2099, 12, 31)));
    HostClose();
    EXPECT_EQ(list, (QStringList{"50000001", "50000002", "50000003", "50000004", "50000005"}));

    TfrmRecover form;
    form.SetRecoverList(list);
    form.actTransmit->setData(1);
    form.actTransmitExecute();
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    const QString letters[] = {"T", "P", "T", "P", "T"};
    for (int i = 0; i < 5; ++i) {
        const QString control = list[i];
        EXPECT_EQ(Column(control, "TransactionStatus"), letters[i]) << control.toStdString();
        EXPECT_EQ(Column(control, "VehVIN"), GoodVin) << control.toStdString();
        EXPECT_EQ(Column(control, "Own1LastName"), "OWNER " + control) << control.toStdString();
    }
    EXPECT_EQ(Column("50000001", "TransType"), "REGT");
    EXPECT_EQ(form.RcvrGrid->item(1, 1)->text(), "Pending Registration Successfully Recovered");
    EXPECT_EQ(InvCalls.size(), 10);
    EXPECT_TRUE(InvCalls.contains("T/PL5/PC/50000005"));
    EXPECT_TRUE(InvCalls.contains("P/PL2/PC/50000002"));
}

// Deals whose host answer went astray wait for recovery; asking the host settles them, and no
// deal is registered twice: one the host took comes back complete, one it never took is let go
// and sent again once.
class SendThenRecoverTest : public TSenderTest {};

TEST_F(SendThenRecoverTest, AnUncertainAnswerIsSettledByAskingTheHost) {
    StartHost("C0001#1 !CUT\nC0002#1 !CLOSE\nC0003#1 !RAW QZ01$MC000001$$CLERK1$$REGT$0R^^^^$$C0009%\n"
              "C0004#1 !LOST\nC0005#1 !LATE\n");
    const QStringList controls{"C0001", "C0002", "C0003", "C0004", "C0005"};
    for (const QString& c : controls) {
        Deal(c);
        EXPECT_FALSE(Send({c})) << c.toStdString();
        EXPECT_EQ(Col(c, THost::MarkColumn), THost::RecoverMark) << c.toStdString();
    }
    // Send All of them: none goes, the clerk is told which wait.
    Messages.Clear();
    EXPECT_FALSE(Send(controls));
    EXPECT_EQ(Messages.Texts(), QStringList{THost::AwaitRecoveryText + "\r\n" + controls.join(", ")});

    Messages.Clear();
    {
        TfrmRecover form;
        form.SetRecoverList(controls);
        form.actTransmit->setData(1);
        form.actTransmitExecute();
        // The deals whose papers never came out: the completed ones; C0003 the host never took.
        EXPECT_EQ(form.SettledAmong(controls), (QStringList{"C0001", "C0002", "C0004", "C0005"}));
        EXPECT_EQ(form.SettledAmong({"C0002"}), QStringList{"C0002"});
    }
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    for (const QString& c : {"C0001", "C0002", "C0004", "C0005"}) {
        EXPECT_EQ(Col(c, "TransactionStatus"), "T") << c.toStdString();
        EXPECT_EQ(Col(c, THost::MarkColumn), "") << c.toStdString();
        EXPECT_FALSE(Col(c, "Fee4").isEmpty()) << c.toStdString();
        EXPECT_EQ(Col(c, "Own1LastName"), "RIVERA") << c.toStdString();
    }
    // The host never took C0003: the recovery lets it go, and it is sent again.
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0003", THost::MarkColumn), "");
    EXPECT_EQ(Col("C0003", "Msg1"), "");
    EXPECT_TRUE(Send(controls));
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "T");
    for (const QString& c : controls)
        EXPECT_EQ(Taken(c), 1) << c.toStdString();
}

// A deal settled by a recovery is settled: the next window that settles stopped sends (the entry
// form opening) finds nothing left of it to apply or print.
TEST_F(SendThenRecoverTest, ARecoveredDealIsNotSettledAgainWhenTheNextWindowOpens) {
    StartHost("C0001#1 !CUT\n");
    Deal("C0001");
    EXPECT_FALSE(Send({"C0001"}));
    ASSERT_EQ(Col("C0001", THost::MarkColumn), THost::RecoverMark);
    {
        TfrmRecover form;
        form.SetRecoverList({"C0001"});
        form.actTransmit->setData(1);
        form.actTransmitExecute();
        EXPECT_EQ(form.SettledAmong({"C0001"}), QStringList{"C0001"});
    }
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
    Printed.clear();
    const THost::TStoppedSends again = THost::SettleStoppedSends();
    EXPECT_TRUE(again.Applied.isEmpty()) << again.Applied.join(",").toStdString();
    EXPECT_TRUE(again.Recover.isEmpty()) << again.Recover.join(",").toStdString();
    EXPECT_TRUE(Printed.empty());
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
}
