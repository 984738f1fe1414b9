/*
 * Loads the library and calls its exports through THublinkLibrary, with a real state host or echo
 * helper as a child process where a link is needed. The fixture's Settings object and the library
 * share one ini file in the temporary root, so a test steers the library by writing settings
 * between calls. The usual path is a logon, then opening the host link, then sending records;
 * skipping a step gives its own result code. Results are checked through return codes, reply
 * bytes, written files and the visible status window.
 */
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstring>

#include "common/ChildServer.h"
#include "common/TempRoot.h"
#include "external/Hublink32/Hublink32Api.h"
#include "external/Hublink32/HublinkPosting.h"
#include "external/Hublink32/HublinkUsers.h"
#include "StateHostRecords.h"
#include "hostlink/HublinkLibrary.h"
#include "platform/Process.h"

#include <optional>

namespace {
// The library's status window as the program finds it: a shown top-level "TCommStat".
bool CommStatShown() {
    // The window is recognised by its class name as text, so its type need not be declared here. A
    // hidden window does not count.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), "TCommStat") == 0)
            return true;
    return false;
}
} // namespace

// The stand-in library through its exported calls, as the program loads it.
class HublinkExportsTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Settings = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        // The user has to be in the ini before a test logs on. The one-second reply timeout set
        // next keeps the tests with a silent host short.
        ASSERT_TRUE(THublinkUsers(Settings).AddUser("CMF01", "clerk", "secret1"));
        Settings.SetValue("Host/ReplyTimeoutSeconds", 1);
        ASSERT_TRUE(Lib.Load(BinFolder() + "/libHublink32.so")) << Lib.ErrorText().toStdString();
    }
    // The link and socket are closed while the host still runs, and the library is unloaded only
    // after the last call into it. The base class comes last, once nothing here needs the
    // temporary root any more.
    void TearDown() override {
        Lib.MarlowHostClose();
        Lib.SocketClose();
        Host.Stop();
        Lib.Unload();
        TTempRootTest::TearDown();
    }
    // The port is known only once the host has started, so it is written to the ini afterwards;
    // the next MarlowHostOpen then finds this host. Extra arguments choose a message or a fault.
    void StartHost(const QStringList& extra = {}) {
        ASSERT_TRUE(Host.Start(BinFolder() + "/statehost", QStringList{"--port", "{port}"} + extra))
            << Host.ErrorText().toStdString();
        Settings.SetValue("Host/Port", Host.Port());
    }
    // The user was added as "clerk" and logs on as "CLERK", which works because the case of ids is
    // ignored.
    bool Logon() { return Lib.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "\\Software\\Marlow\\Platewell"); }
    // One buffer and one length serve both directions: the request goes in and the reply comes
    // back in its place. For "XX01$A%" the length goes in as 7 and returns as 24, the size of
    // "UNKNOWN RECORD CODE XX01".
    int Send(const QByteArray& request, QByteArray& reply, const QString& session = "COMP0001") {
        char buffer[HL_HOST_BUFFER_SIZE] = {};
        // At most one byte less than the buffer is copied, so the zero-filled buffer keeps a
        // terminating zero.
        std::memcpy(buffer, request.constData(), size_t(qMin<qsizetype>(request.size(), HL_HOST_BUFFER_SIZE - 1)));
        quint16 length = quint16(request.size());
        const int result = Lib.MarlowHostSendRcv(buffer, length, session, "T01 ");
        // The reply ends at the first zero byte or at the returned length, whichever comes first;
        // qstrnlen never reads past the buffer.
        reply = QByteArray(buffer, qstrnlen(buffer, HL_HOST_BUFFER_SIZE)).left(length);
        return result;
    }

    THublinkSettings Settings;
    THublinkLibrary Lib;
    TChildServer Host;
};

TEST_F(HublinkExportsTest, PreAuthenticationChecksUserCustomerAndPassword) {
    const struct {
        const char *Behaviour, *Cmf, *User, *Password;
        bool Accepted;
    } cases[] = {
        {"WrongPassword", "CMF01", "CLERK", "secret2", false}, {"UnknownUser", "CMF01", "NOBODY", "secret1", false},
        {"OtherCustomer", "CMF02", "CLERK", "secret1", false}, {"EmptyPassword", "CMF01", "CLERK", "", false},
        {"CaseOfIdsIgnored", "cmf01", "Clerk", "secret1", true},
    };
    // The accepted case must stay last, because the checks after the loop read the password and
    // customer of that logon. The customer given as cmf01 comes back as CMF01.
    for (const auto& c : cases)
        EXPECT_EQ(Lib.PreAuthenticate(c.Cmf, c.User, c.Password, "1.0", "root"), c.Accepted) << c.Behaviour;
    EXPECT_EQ(Lib.GetLastPassword(), "secret1");
    EXPECT_EQ(Lib.GetCMF(), "CMF01");
    // The ini holds the user record, but the password must not appear in it as plain text.
    QFile ini(Settings.FilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("secret1"));
}

TEST_F(HublinkExportsTest, TokensAndTicketsBelongToTheLogonAndExpire) {
    // Tickets live for one second here, so the repeated request for the same ticket below has to
    // follow at once.
    Settings.SetValue("Security/TicketLifetimeSeconds", 1);
    ASSERT_TRUE(Logon());
    const QString token = Lib.GetToken("CMF01", "1.0", "CLERK");
    EXPECT_EQ(token.size(), 48);
    // A second call within the token's lifetime returns the same token. Another user or customer
    // than the one logged on gets an empty text.
    EXPECT_EQ(Lib.GetToken("CMF01", "1.0", "CLERK"), token);
    EXPECT_TRUE(Lib.GetToken("CMF01", "1.0", "OTHER").isEmpty());
    EXPECT_TRUE(Lib.GetToken("CMF99", "1.0", "CLERK").isEmpty());
    Lib.ClearToken();
    EXPECT_NE(Lib.GetToken("CMF01", "1.0", "CLERK"), token);

    // A ticket starts with the name it was asked for and is kept per name: asking again for POLK
    // gives the same one, while NMVTIS gets another.
    const QByteArray polk = Lib.GetTicket("POLK");
    EXPECT_TRUE(polk.startsWith("POLK-"));
    EXPECT_EQ(Lib.GetTicket("POLK"), polk);
    EXPECT_NE(Lib.GetTicket("NMVTIS"), polk);

    Settings.SetValue("Security/TokenLifetimeSeconds", 1);
    // Without clearing, the earlier token would still be the current one; the next call has to
    // issue a token after the lifetime was cut to one second.
    Lib.ClearToken();
    const QString shortLived = Lib.GetToken("CMF01", "1.0", "CLERK");
    const QByteArray ticket = Lib.GetTicket("NMVTIS");
    // 1100 ms is just past both one-second lifetimes, so the token and the ticket must each be
    // replaced.
    QThread::msleep(1100);
    EXPECT_NE(Lib.GetToken("CMF01", "1.0", "CLERK"), shortLived);
    EXPECT_NE(Lib.GetTicket("NMVTIS"), ticket);
}

TEST_F(HublinkExportsTest, GettersReadTheLibrarySettings) {
    // These are the values of an ini in which nothing was set for them.
    EXPECT_EQ(Lib.GetJurisdiction(), "QZ");
    EXPECT_EQ(Lib.GetRegion(), "TEST");
    EXPECT_FALSE(Lib.GetUseProxyServer());
    // The library is already loaded when these are written, so the getters below must pick up
    // changes without a reload.
    Settings.SetValue("Station/Region", "PROD");
    Settings.SetValue("Proxy/Use", 1);
    Settings.SetValue("Proxy/Server", "proxy.example");
    Settings.SetValue("Proxy/Port", 3128);
    Settings.SetValue("Proxy/User", "puser");
    ASSERT_TRUE(Settings.SetProxyPassword("pr0xy-pw"));
    EXPECT_EQ(Lib.GetRegion(), "PROD");
    EXPECT_TRUE(Lib.GetUseProxyServer());
    EXPECT_EQ(Lib.GetProxyServer(), "proxy.example");
    EXPECT_EQ(Lib.GetProxyPort(), 3128);
    EXPECT_EQ(Lib.GetProxyUser(), "puser");
    EXPECT_EQ(Lib.GetProxyPassword(), "pr0xy-pw");
    // The getter returns the proxy password in clear, yet the ini must not contain it as plain
    // text.
    QFile ini(Settings.FilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("pr0xy-pw"));
    EXPECT_EQ(Lib.PCID().size(), 16);
}

TEST_F(HublinkExportsTest, HostLinkOpensSendsAndCloses) {
    StartHost({"--message", "WELCOME TO THE HOST"});
    ASSERT_TRUE(Logon());
    // Only the user who logged on may open the link; any other name gives 2. The case of the name
    // does not matter, as the next open with "clerk" shows.
    EXPECT_EQ(Lib.MarlowHostOpen(false, "OTHER", "QZ 1.0"), 2);
    EXPECT_FALSE(CommStatShown()) << "no link, no status window";
    ASSERT_EQ(Lib.MarlowHostOpen(false, "clerk", "QZ 1.0"), 0);
    EXPECT_TRUE(CommStatShown()) << "the status window is up while the link is open";
    // The host was started with a message, and opening the link is enough to make it pending.
    EXPECT_TRUE(Lib.MessagePending());
    QByteArray reply;
    // 1 stands for an answered record, which keeps the code and company of the request and ends
    // with a percent sign.
    ASSERT_EQ(Send("QZ04$COMP1$$$$$RLST^A$20261201$20261217%", reply), 1);
    EXPECT_TRUE(reply.startsWith("QZ04$COMP1")) << reply.constData();
    EXPECT_TRUE(reply.endsWith('%'));
    // 2 means the host refused the record; the buffer then holds its error text instead of a
    // record.
    EXPECT_EQ(Send("XX01$A%", reply), 2);
    EXPECT_EQ(reply, "UNKNOWN RECORD CODE XX01");
    // An empty request gives 5 although the link is open, whereas any send after the close gives
    // 4.
    EXPECT_EQ(Send("", reply), 5);
    Lib.MarlowHostClose();
    EXPECT_FALSE(CommStatShown());
    EXPECT_EQ(Send("QZ04$C%", reply), 4);
}

TEST_F(HublinkExportsTest, LinkFaultsGiveTheirResults) {
    ASSERT_TRUE(Logon());
    // No host has been started yet, so the free port stands for a machine that does not answer.
    Settings.SetValue("Host/Port", TChildServer::FreePort());
    EXPECT_EQ(Lib.MarlowHostOpen(false, "CLERK", "QZ"), 1) << "nobody listening";

    // Send is -1 where the open already fails and nothing can be sent. A dropped link and an
    // unreadable answer both give 9, while silence gives 3 once the one-second timeout has passed.
    const struct {
        const char* Fault;
        int Open, Send;
    } cases[] = {{"refuse", 1, -1}, {"drop", 0, 9}, {"garbage", 0, 9}, {"silent", 0, 3}};
    // Each fault gets a host of its own, and the link is closed before that host stops, so no
    // state passes from one case to the next.
    for (const auto& c : cases) {
        StartHost({"--fault", c.Fault});
        EXPECT_EQ(Lib.MarlowHostOpen(false, "CLERK", "QZ"), c.Open) << c.Fault;
        if (c.Send >= 0) {
            QByteArray reply;
            EXPECT_EQ(Send("QZ04$COMP1%", reply), c.Send) << c.Fault;
            EXPECT_EQ(Send("QZ04$COMP1%", reply), 4) << c.Fault << ": the broken link is closed";
        }
        Lib.MarlowHostClose();
        Host.Stop();
    }
}

// While the host keeps silent the status window counts down the seconds it is still given,
// painted as it goes (the caller's thread is blocked), and shows the link again after.
TEST_F(HublinkExportsTest, TheStatusWindowCountsDownWhileTheHostIsSilent) {
    ASSERT_TRUE(Logon());
    // Three seconds instead of the fixture's one leave room for two countdown steps, 2 s and 1 s.
    Settings.SetValue("Host/ReplyTimeoutSeconds", 3);
    StartHost({"--fault", "silent"});
    ASSERT_EQ(Lib.MarlowHostOpen(false, "CLERK", "QZ"), 0);
    QWidget* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), "TCommStat") == 0)
            window = widget;
    ASSERT_NE(window, nullptr);
    auto* status = window->findChild<QLabel*>("lblStatus");
    ASSERT_NE(status, nullptr);
    const QString connected = status->text();
    // The signal is named as text because the window is known only as a QWidget. The spy must
    // exist before the send, which blocks this thread until the timeout; it records each emission
    // as it happens.
    QSignalSpy shown(window, SIGNAL(StatusChanged(QString)));
    ASSERT_TRUE(shown.isValid());
    QByteArray reply;
    EXPECT_EQ(Send("QZ04$COMP1%", reply), 3);
    QStringList texts;
    for (const QList<QVariant>& signal : shown)
        texts << signal.value(0).toString();
    // The first text comes after one of the three seconds has gone, so it says 2 s. No "0 s left"
    // is shown: the third signal already restores the text of the open link.
    EXPECT_EQ(texts, (QStringList{"Waiting for the state host to answer: 2 s left",
                                  "Waiting for the state host to answer: 1 s left", connected}));
    EXPECT_EQ(status->text(), connected);
}

// The caller's progress line shows under the host's address while the link is open, also after
// the clerk closed the window; without an open link nothing opens.
TEST_F(HublinkExportsTest, TheStatusWindowShowsTheCallersProgressOnlyWhileTheLinkIsOpen) {
    // The optional keeps "no visible window" apart from a window whose status text is empty.
    auto statusText = []() -> std::optional<QString> {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && qstrcmp(widget->metaObject()->className(), "TCommStat") == 0)
                if (auto* status = widget->findChild<QLabel*>("lblStatus"))
                    return status->text();
        return std::nullopt;
    };
    Lib.ShowProgress("1 of 2 sent");
    EXPECT_FALSE(statusText()) << "no link open";
    ASSERT_TRUE(Logon());
    StartHost();
    ASSERT_EQ(Lib.MarlowHostOpen(false, "CLERK", "QZ"), 0);
    const std::optional<QString> connected = statusText();
    ASSERT_TRUE(connected);
    Lib.ShowProgress("1 of 2 sent");
    // The progress goes on a line of its own below the connection text. A later call replaces that
    // line: the check after the next progress finds "2 of 2 sent" without "1 of 2 sent".
    EXPECT_EQ(statusText(), *connected + "\n1 of 2 sent");
    // This closes only the window, as a clerk would; the link stays open, which is why the next
    // progress call may bring the window back.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qstrcmp(widget->metaObject()->className(), "TCommStat") == 0)
            widget->close();
    ASSERT_FALSE(statusText());
    Lib.ShowProgress("2 of 2 sent");
    EXPECT_EQ(statusText(), *connected + "\n2 of 2 sent") << "the closed window came back";
    Lib.MarlowHostClose();
    Lib.ShowProgress("2 of 2 sent");
    EXPECT_FALSE(statusText());
}

TEST_F(HublinkExportsTest, FilesAndLogosComeOnlyFromTheServedFolder) {
    const QString served = TempPath("served");
    Settings.SetValue("Files/ServedFolder", served);
    QDir().mkpath(served + "/Logos/Default");
    QDir().mkpath(served + "/Logos/Other");
    // Default and Other are the folders behind the true and false argument of the logo calls.
    for (const char* name : {"/QzLien.txt", "/Logos/Default/L1.bmp", "/Logos/Default/L2.bmp", "/Logos/Other/L9.bmp"}) {
        QFile f(served + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    // This file lies beside the served folder, so "../secret.txt" would reach it if the path were
    // followed.
    QFile secret(TempPath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("no");
    secret.close();

    // The host part of the URL is not contacted: the file is found in the served folder by its
    // name. The date and time come back as 14 characters, and a missing file gives an empty text.
    EXPECT_EQ(Lib.GetFileDateTimeString("https://files.example/QzLien.txt").size(), 14);
    EXPECT_TRUE(Lib.GetFileDateTimeString("Missing.txt").isEmpty());
    const QString local = TempPath("got/QzLien.txt");
    // On success GetFile returns the local path it wrote; a refused name gives an empty text and
    // leaves no file.
    EXPECT_EQ(Lib.GetFile("https://files.example/QzLien.txt", local), local);
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_TRUE(Lib.GetFile("../secret.txt", TempPath("stolen.txt")).isEmpty());
    EXPECT_TRUE(Lib.GetFileDateTimeString("../secret.txt").isEmpty());
    EXPECT_FALSE(QFile::exists(TempPath("stolen.txt")));

    // Logo names come without their extension, joined by a bar.
    EXPECT_EQ(Lib.ListLogo(true), "L1|L2");
    EXPECT_EQ(Lib.ListLogo(false), "L9");
    QDir().mkpath(TempPath("logo"));
    // The target folder is passed with its closing slash, and the logo is stored there under its
    // own name, here L2.bmp. 0 means success; a name that climbs out of its folder gives another
    // result.
    EXPECT_EQ(Lib.GetLogo("L2", TempPath("logo") + "/", true), 0);
    EXPECT_TRUE(QFile::exists(TempPath("logo/L2.bmp")));
    EXPECT_NE(Lib.GetLogo("../L9", TempPath("logo") + "/", false), 0);
}

TEST_F(HublinkExportsTest, DealerSocketExchangesDelimitedReplies) {
    // The helper sends back what it receives, so the delimiter written with the text is also what
    // ends the read.
    TChildServer echo;
    ASSERT_TRUE(echo.Start(TestsFolder() + "/pw_testhelper", {"echo", "{port}"})) << echo.ErrorText().toStdString();
    EXPECT_FALSE(Lib.SocketOpen("127.0.0.1", "notaport"));
    ASSERT_TRUE(Lib.SocketOpen("127.0.0.1", QString::number(echo.Port())));
    ASSERT_TRUE(Lib.SocketWrite("<deal/>\x03"));
    QByteArray reply;
    ASSERT_TRUE(Lib.SocketReadUntil("\x03", 5, reply));
    // The delimiter is consumed but not handed over, so the next read starts behind it and, with
    // nothing left, fails after its one second.
    EXPECT_EQ(reply, "<deal/>");
    EXPECT_FALSE(Lib.SocketReadUntil("\x03", 1, reply)) << "nothing more arrives";

    QFile request(TempPath("AI_VALID_USER_Request.xml"));
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    request.write("<Request/>");
    request.close();
    // The file calls follow the same rule: the delimiter is added after the file's content when
    // sending and left out of the reply file.
    ASSERT_TRUE(Lib.SocketWriteFromFileDelim(request.fileName(), "\x03"));
    ASSERT_TRUE(Lib.SocketReadUntilToFileDelim(TempPath("AI_VALID_USER_Reply.xml"), "\x03", 5));
    QFile got(TempPath("AI_VALID_USER_Reply.xml"));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "<Request/>");
    Lib.SocketClose();
}

TEST_F(HublinkExportsTest, PostingRequestsAndAccountTables) {
    QStringList paths;
    // The order of the steps is the order in which GeneratePosting takes its paths, so paths[1] is
    // the start request and paths[2] the detail request.
    for (const char* step : {"AI_VALID_USER", "AI_PST_START", "AI_PST_DETAIL", "AI_PST_MarlowDOC", "AI_PST_COMMIT", "AI_PST_ERROR"})
        paths << TempPath(QString("ai/%1_Request.xml").arg(step));
    QString message;
    // A day without fees has nothing to post: the library says so and writes no request.
    EXPECT_EQ(Lib.GeneratePosting("CMF01", "20261217", "KPX", paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                  &message),
              3);
    EXPECT_EQ(message, "There are no fees of 12/17/2026 to post: no journal entry was made.");
    for (const QString& p : paths)
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    // The line is stored, but with 0 on both sides it does not count as a fee, so the result stays
    // 3.
    ASSERT_TRUE(THublinkPosting(Settings).AddLine("CMF01", "20261217", {"4000", 0, 0, "Nothing"}));
    EXPECT_EQ(Lib.GeneratePosting("CMF01", "20261217", "KPX", paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                  &message),
              3) << "a line of no money is no fee";
    // One line with money is enough for result 0, and then all six request files must exist.
    ASSERT_TRUE(THublinkPosting(Settings).AddLine("CMF01", "20261217", {"4000", 1250, 0, "Title fees"}));
    EXPECT_EQ(Lib.GeneratePosting("CMF01", "20261217", "KPX", paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                  &message),
              0)
        << message.toStdString();
    for (const QString& p : paths)
        EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
    QFile start(paths[1]);
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    EXPECT_FALSE(start.readAll().contains("sTimeStampDates"));  // only the R&R start request has them
    EXPECT_EQ(Lib.GeneratePosting("CMF01", "20261217", "RR", paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                  &message),
              0);
    // The RR call wrote the start request anew, so the file is closed and opened again to read the
    // new content from its beginning.
    start.close();
    ASSERT_TRUE(start.open(QIODevice::ReadOnly));
    EXPECT_TRUE(start.readAll().contains("sTimeStampDates"));
    // "2026" is not a full date of eight digits and gives 2, distinct from the 3 of a day without
    // fees.
    EXPECT_EQ(Lib.GeneratePosting("CMF01", "2026", "KPX", paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                  &message),
              2);

    QFile table(TempPath("acct.txt"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("4000 SALES\n");
    table.close();
    // Nothing has been sent for this customer yet, so there is no table to fetch: the result is 1,
    // with a message.
    EXPECT_EQ(Lib.GetAcctTable("CMF01", "AI", TempPath("back.txt"), &message), 1);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(Lib.SendAcctTable("CMF01", "AI", table.fileName(), &message), 0);
    EXPECT_EQ(Lib.GetAcctTable("CMF01", "AI", TempPath("back.txt"), &message), 0);
    QFile back(TempPath("back.txt"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "4000 SALES\n");
    // The customer code may not carry a path; this gives 2 even though the table file itself is
    // readable.
    EXPECT_EQ(Lib.SendAcctTable("../CMF01", "AI", table.fileName(), &message), 2);
}

TEST_F(HublinkExportsTest, AdminToolAddsAUserWithoutStoringItsPassword) {
    TProcess admin;
    // The tool gets the fixture's ini, so the user it adds is the one the loaded library will look
    // up.
    ASSERT_TRUE(admin.Start(BinFolder() + "/hublinkadmin",
                            {"add-user", "--cmf", "DEMO01", "--user", "demo", "--password-stdin", "--ini", Settings.FilePath()}));
    admin.Handle().write("demo123\n");
    // Closing the channel sends the remaining input and then signals its end, so the tool does not
    // wait for more.
    admin.Handle().closeWriteChannel();
    ASSERT_TRUE(admin.Handle().waitForFinished(10000));
    EXPECT_EQ(admin.Handle().exitCode(), 0) << admin.Handle().readAllStandardError().constData();
    // The library was loaded before the tool ran, so it must see a user added by another process
    // in the meantime.
    EXPECT_TRUE(Lib.PreAuthenticate("DEMO01", "DEMO", "demo123", "1.0", "root"));
    QFile ini(Settings.FilePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("demo123"));

    TProcess generated;
    // Without --password-stdin the tool makes up a password of eight characters and prints it,
    // which is the only way the test learns it.
    ASSERT_TRUE(generated.Start(BinFolder() + "/hublinkadmin",
                                {"add-user", "--cmf", "DEMO01", "--user", "demo2", "--ini", Settings.FilePath()}));
    ASSERT_TRUE(generated.Handle().waitForFinished(10000));
    const QString out = QString::fromLatin1(generated.Handle().readAllStandardOutput());
    // Section 1 onwards is everything behind the first "Password: "; trimming removes the line
    // end, which would spoil both the size check and the logon.
    const QString password = out.section("Password: ", 1).trimmed();
    EXPECT_EQ(password.size(), 8);
    EXPECT_TRUE(Lib.PreAuthenticate("DEMO01", "DEMO2", password, "1.0", "root"));
}

// The day's posting takes the fees the customer's deals paid that day, as the host holds them,
// with the lines kept for the day: a day whose deals paid fees is never "no fees".
TEST_F(HublinkExportsTest, TheDaysPostingTakesTheFeesTheDealsPaidThatDay) {
    StartHost();
    ASSERT_TRUE(Logon());
    ASSERT_EQ(Lib.MarlowHostOpen(false, "clerk", "QZ 1.0"), 0);
    QByteArray reply;
    // The title record has the host hold a paid deal for CMF01. Its control number P0000001 must
    // turn up again in the description of the posted line.
    ASSERT_EQ(Send(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "CMF01"}, {"TransType", "REGT"},
                                    {"Control", "P0000001"}, {"VehVIN", "1M8GDM9AXKP042788"}, {"PlateTagCode", "N"},
                                    {"Plate", "1000001"}}),
                   reply),
              1);
    // The link is closed before the posting is made, so GeneratePosting has to get at the host's
    // fees without the caller's open link.
    Lib.MarlowHostClose();
    TMapHostRow answered = Row(rtTitle);
    TParse::HublinkParseIncoming(&answered, nullptr, QString::fromLatin1(reply), rtTitle);
    ASSERT_EQ(answered.GetText("TransStat"), "0R");
    // The day and the fee are taken from the host's answer instead of being fixed here, so the
    // test holds on whatever day it runs.
    const QString day = answered.GetText("MultiDate");
    const qint64 cents = answered.GetText("EFTAmount").toLongLong();
    // A fee of zero would leave nothing to post, and the checks below would prove nothing.
    ASSERT_GT(cents, 0);
    QStringList paths;
    for (const char* step : {"AI_VALID_USER", "AI_PST_START", "AI_PST_DETAIL", "AI_PST_MarlowDOC", "AI_PST_COMMIT", "AI_PST_ERROR"})
        paths << TempPath(QString("ai/%1_Request.xml").arg(step));
    QString message;
    // No line was added to the posting store in this test, so the result 0 rests on the deal's fee
    // alone.
    ASSERT_EQ(Lib.GeneratePosting("CMF01", day, "KPX", paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
                                  &message),
              0)
        << message.toStdString();
    QFile detail(paths[2]);
    ASSERT_TRUE(detail.open(QIODevice::ReadOnly));
    const QByteArray text = detail.readAll();
    EXPECT_TRUE(text.contains(QString("Debit=\"%1\" Credit=\"0\" Description=\"Deal P0000001\"").arg(cents).toLatin1()))
        << text.constData();
    // arg fills both places marked %1. A fee of 1250 would read 1250 as debit and -1250 as credit,
    // so the deal's debit has to be matched by a credit of the same size.
    EXPECT_TRUE(text.contains(QString("<DebitAmt>%1</DebitAmt><CreditAmt>-%1</CreditAmt>").arg(cents).toLatin1()))
        << text.constData();
    // Another day's posting has nothing of it.
    EXPECT_EQ(Lib.GeneratePosting("CMF01", "20000101", "KPX", paths[0], paths[1], paths[2], paths[3], paths[4],
                                  paths[5], &message),
              3);
}
