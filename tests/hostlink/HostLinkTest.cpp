/*
 * Drives the host link end to end against a simulated host process and checks result codes, texts
 * and what the host logged. SetUp signs in, installs a link context and picks the log path; each
 * test that needs a host then calls StartHost before HostOpen, because the simulator is not
 * started by the fixture. SendDeal pushes one title record through the open link, and HostLog
 * reads back what the simulator wrote. The link state lives behind the Host functions, so steps
 * within a test depend on the ones before them. The last two tests need neither host nor session
 * and check plain text functions.
 */
#include <QFile>

#include "common/HostSession.h"
#include "common/TempRoot.h"

namespace {

const char* GoodVin = "1M8GDM9AXKP042788";

} // namespace

class HostLinkTest : public TTempRootTest, protected THostSessionFixture {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // A fatal failure inside SignIn would otherwise only leave SignIn; the wrapper makes SetUp
        // return too, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot()));
        THostLinkContext context = LinkContext("COMP1", "0300", "CLERK", "QZ PLATEWELL 1.0 AND MORE");
        // The callback writes through this into the fixture, so it may only be called while the
        // fixture exists.
        context.ShowIndicators = [this](bool messages, bool update) { Indicators = {messages, update}; };
        context.OpenListTable = [] { return std::make_unique<TMemoryDataset>(rtRecovery); };
        HostSetContext(context);
        LogFile = TempPath("host.log");
    }
    void TearDown() override {
        EndSession();
        TTempRootTest::TearDown();
    }
    void StartHost(const QStringList& extra = {}) { StartSimulator(QStringList{"--log", LogFile} + extra); }
    // A log that cannot be opened reads as empty text, so searches in it find nothing instead of
    // stopping the test.
    QString HostLog() {
        QFile f(LogFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // Sends a minimal deal and returns the result code of the exchange. The control number also
    // selects the simulator's behaviour when a script lists it, and vin is open to change so that
    // a test can send a refused value.
    int SendDeal(const QString& control, TMemoryDataset& reply, QString& errText, const QString& vin = GoodVin) {
        TMemoryDataset deal(rtTitle);
        deal.Row().SetText("StateCode", "QZ01");
        deal.Row().SetText("CompanyCode", "COMP1");
        deal.Row().SetText("TransType", "REGT");
        deal.Row().SetText("Control", control);
        deal.Row().SetText("VehVIN", vin);
        return HostSendReceive(errText, &deal, &reply, nullptr, nullptr, rtTitle, rtTitle);
    }

    QString LogFile;
    // Holds the arguments of the latest ShowIndicators call, messages first; each call overwrites
    // the pair.
    std::pair<bool, bool> Indicators{false, false};
};

TEST_F(HostLinkTest, OpenSendCloseWithSessionCodeOfTheCompany) {
    StartHost({"--message", "HOST MESSAGE"});
    ASSERT_EQ(HostOpen("COMPANY123", false), 0);
    EXPECT_EQ(HostSessionCode(), "COMPANY1");
    TMemoryDataset reply(rtTitle);
    QString errText;
    ASSERT_EQ(SendDeal("10000001", reply, errText), 1) << errText.toStdString();
    ASSERT_EQ(reply.Rows.size(), 2u) << "a reply table other than the build table gets a new row";
    EXPECT_EQ(reply.Row().GetText("TransStat"), "0R");
    EXPECT_EQ(reply.Row().GetText("Control"), "10000001");
    EXPECT_EQ(reply.Posts, 1);
    // The session code COMPANY1 comes from HostOpen, while COMP1 is the deal's own CompanyCode.
    // Four dollars in a row are three empty values, which puts REGT at position 6.
    EXPECT_TRUE(HostLog().contains("SEND COMPANY1|T01 |QZ01$COMP1$$$$REGT"));
    HostClose();
    EXPECT_TRUE(HostSessionCode().isEmpty());
    EXPECT_TRUE(Indicators.first) << "the host left a message";
}

TEST_F(HostLinkTest, EveryResultOfTheExchange) {
    QFile script(TempPath("cases.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each line ties a control number to a behaviour. 20000001 is not listed and so gets the
    // normal reply.
    script.write("20000002 !ERROR TRANSMISSION ERROR 42\n20000003 !SILENT\n20000004 !DROP\n");
    script.close();
    StartHost({"--script", script.fileName()});
    ASSERT_EQ(HostOpen("COMP1", false), 0);
    const struct {
        const char* Behaviour;
        const char* Control;
        int Result;
        const char* ErrText;
        bool Left;  // the host may have the request
    } cases[] = {
        {"ReplyParsed", "20000001", 1, "", true},
        {"ErrorText", "20000002", 2, "TRANSMISSION ERROR 42", true},
        {"NoReplyInTime", "20000003", 3, "", true},
        {"LinkLostAfterwards", "20000001", 4, "", false},
    };
    // The order of the cases matters: the silent third one costs the link, so 20000001, which
    // succeeded at first, now gives 4. The reply table starts with one row and gains a second only
    // on result 1.
    for (const auto& c : cases) {
        TMemoryDataset reply(rtTitle);
        QString errText;
        EXPECT_EQ(SendDeal(c.Control, reply, errText), c.Result) << c.Behaviour;
        EXPECT_EQ(errText, c.ErrText) << c.Behaviour;
        EXPECT_EQ(reply.Rows.size(), c.Result == 1 ? 2u : 1u) << c.Behaviour;
        EXPECT_EQ(HostRequestLeft(), c.Left) << c.Behaviour;
    }
    // The link was lost in the loop, so it has to be closed and opened again before the dropped
    // reply can be tried.
    HostClose();
    ASSERT_EQ(HostOpen("COMP1", false), 0);
    TMemoryDataset reply(rtTitle);
    QString errText;
    EXPECT_EQ(SendDeal("20000004", reply, errText), 9) << "connection dropped mid-reply";
    EXPECT_TRUE(HostRequestLeft());
}

TEST_F(HostLinkTest, RefusedValuesAndOversizedRecordsAreNotSent) {
    StartHost();
    ASSERT_EQ(HostOpen("COMP1", false), 0);
    TMemoryDataset reply(rtTitle);
    QString errText;
    // The "$" would split the VIN into two values. The result is 2, as for an error text from the
    // host, and HostRequestLeft is what tells the two apart.
    EXPECT_EQ(SendDeal("30000001", reply, errText, "1M8GDM9A$KP042788"), 2);
    EXPECT_TRUE(errText.contains("VehVIN"));
    EXPECT_FALSE(HostRequestLeft());
    TMemoryDataset big(rtTitle);
    big.Row().SetText("StateCode", "QZ01");
    big.Row().SetText("Section9", QString(5000, 'F'));
    EXPECT_EQ(HostSendReceive(errText, &big, &big, nullptr, nullptr, rtTitle, rtTitle), 2);
    EXPECT_TRUE(errText.contains("4095"));
    EXPECT_FALSE(HostRequestLeft());
    EXPECT_FALSE(HostLog().contains("SEND")) << "nothing reached the host";
}

TEST_F(HostLinkTest, HostDownGivesTheLinkFailureCallersExpect) {
    // Nothing listens on a free port, so the connection attempt fails.
    Settings.SetValue("Host/Port", TChildServer::FreePort());
    EXPECT_EQ(HostOpen("COMP1", false), 1);
    EXPECT_TRUE(HostSessionCode().isEmpty());
    HostSetCompany("COMPANYXYZ");
    EXPECT_EQ(HostSessionCode(), "COMPANYX");
    HostClose();
    EXPECT_TRUE(HostSessionCode().isEmpty());
    // The old entry shows that a failed request still empties the caller's list.
    QStringList list{"old"};
    EXPECT_FALSE(RequestRecoveryList("A", list, false, QDate(2026, 12, 1), QDate(2026, 12, 17)));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(HostLinkTest, ListRequestFollowsContinuationAcrossRounds) {
    StartHost({"--page-size", "2"});
    ASSERT_EQ(HostOpen("COMP1", false), 0);
    QStringList list;
    EXPECT_TRUE(RequestRecoveryList("A", list, true, QDate(2026, 1, 1), QDate(2099, 12, 31)));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(Messages.Texts().join("|").contains("No records available"));

    for (const char* c : {"40000001", "40000002", "40000003"}) {
        TMemoryDataset reply(rtTitle);
        QString errText;
        ASSERT_EQ(SendDeal(c, reply, errText), 1);
    }
    EXPECT_TRUE(RequestRecoveryList("A", list, false, QDate(2000, 1, 1), QDate(2099, 12, 31)));
    EXPECT_EQ(list, (QStringList{"40000001", "40000002", "40000003"}));
    // With two records a page, three deals take two rounds. The first request leaves position 16
    // empty and the second carries 2 there, before the 3 at position 17. The earlier empty request
    // began at 20260101, so it is not counted.
    EXPECT_EQ(HostLog().count("QZ04$COMP1$$$$RLST$$$$0300$$$$$$$3^A$20000101$20991231%"), 1);
    EXPECT_EQ(HostLog().count("QZ04$COMP1$$$$RLST$$$$0300$$$$$$2$3^A$20000101$20991231%"), 1)
        << "the second round carries the continuation";
}

TEST(HostLinkTexts, HostStatusMessages) {
    const struct {
        const char *Status, *Text;
    } cases[] = {{"", "An unknown transmission error occurred. - No status."},
                 {"0R", ""}, {"1R", ""}, {"2R", ""}, {"1", ""},
                 {"2", "The DMV is not available at this time."}, {"2X", "The DMV is not available at this time."},
                 {"3", "VINA reject."}, {"9", "Data overflow."},
                 {"A", "The DMV is closed and not available at this time."},
                 {"7", "An unknown transmission error occurred."}};
    // An R as second character means success even where the digit alone is an error: 2R gives no
    // text, 2 and 2X do.
    for (const auto& c : cases)
        EXPECT_EQ(HostStatusMessage(c.Status), QString(c.Text)) << c.Status;
}

TEST(HostLinkTexts, SplitControlBlob) {
    QString many;
    for (int i = 0; i < 300; ++i)
        many += QString::number(10000000 + i);
    // The 300 numbers of eight digits are cut to 255 entries.
    EXPECT_EQ(SplitControlBlob(many).size(), 255);
    // Eight asterisks end the list, so the number after them is dropped.
    EXPECT_EQ(SplitControlBlob("1111111122222222********33333333"), (QStringList{"11111111", "22222222"}));
    EXPECT_EQ(SplitControlBlob("12345"), QStringList{"12345"});
    EXPECT_TRUE(SplitControlBlob("").isEmpty());
}
