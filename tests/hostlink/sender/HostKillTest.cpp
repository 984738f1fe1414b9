#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <QTcpSocket>
#include <atomic>
#include <csignal>
#include <thread>

#include "SenderFixture.h"

// The state host dies (SIGKILL) while deal k of n waits for its reply.
class HostKill : public TSenderTest {
protected:
    // Starts the simulator as a child of our own (for its process id), logging every exchange.
    void StartKillableHost(const QString& script) {
        QFile f(TempPath("kill-script.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toLatin1());
        f.close();
        const quint16 port = TChildServer::FreePort();
        LogPath = TempPath("statehost.log");
        Process.setProgram(BinFolder() + "/statehost");
        Process.setArguments({"--port", QString::number(port), "--script", f.fileName(), "--log", LogPath});
        Process.start();
        ASSERT_TRUE(Process.waitForStarted(5000));
        bool listening = false;
        for (int i = 0; i < 200 && !listening; ++i)
            listening = TChildServer::CanConnect(port, 50) || (Process.waitForReadyRead(25), false);
        ASSERT_TRUE(listening);
        Settings.SetValue("Host/Port", port);
        Settings.SetValue("Host/ReplyTimeoutSeconds", 30);
    }
    void TearDown() override {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(3000);
        }
        TSenderTest::TearDown();
    }
    QString HostLog() {
        QFile f(LogPath);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QProcess Process;
    QString LogPath;
};

TEST_F(HostKill, KilledWhileADealWaitsLeavesEarlierDoneThatOneReservedAndLaterUnchanged) {
    StartKillableHost("REGT:C0002 !SILENT\n");
    for (const char* c : {"C0001", "C0002", "C0003"})
        Deal(c, {{"Msg1", "BEFORE"}});
    const qint64 pid = Process.processId();
    std::atomic<bool> killed{false};
    // Kills the host once it has taken deal 2 and keeps silent (polls its log briefly).
    std::thread killer([this, pid, &killed] {
        for (int i = 0; i < 2000 && !killed; ++i) {
            if (HostLog().contains("SILENT")) {
                ::kill(pid_t(pid), SIGKILL);
                killed = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const bool result = Send({"C0001", "C0002", "C0003"});
    killer.join();
    ASSERT_TRUE(killed);
    EXPECT_TRUE(result);
    EXPECT_EQ(Col("C0001", "TransactionStatus"), "T");
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "W");
    EXPECT_EQ(Col("C0002", "Own1LastName"), "RIVERA");
    EXPECT_EQ(Col("C0002", "VehVIN"), GoodVin);
    EXPECT_EQ(Col("C0003", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0003", "Msg1"), "BEFORE");
    EXPECT_EQ(Col("C0003", "TransStat"), "");
}

// The station itself dies (SIGKILL) while it sends: a child process (this test program, running
// only HostSenderChild) sends four deals to the simulator; the parent kills it at several points
// of the exchange and then checks the company database: it passes the integrity check, every deal
// has its companion row, and each deal is before the send, sent with its outcome stored, or
// applied - never half-written.
class HostSenderChild : public TSenderTest {};

TEST_F(HostSenderChild, Sends) {
    const QByteArray company = qgetenv("PW_SENDER_CHILD_COMPANY");
    const QByteArray port = qgetenv("PW_SENDER_CHILD_PORT");
    if (company.isEmpty() || port.isEmpty())
        GTEST_SKIP() << "runs only as the child of HostKill.StationKilledWhileSending";
    Settings.SetValue("Host/Port", port.toInt());
    Settings.SetValue("Host/ReplyTimeoutSeconds", 30);
    Dm.reset();
    CompanyPath = QString::fromLocal8Bit(company);
    Env.CompanyPath = [this] { return CompanyPath; };
    TModuleEnvironment::Set(Env);
    THostServices s = THostServices::Current();
    s.DataModule = &Module();
    THostServices::Set(s);
    std::puts("SENDING");
    std::fflush(stdout);
    QStringList list{"K0001", "K0002", "K0003", "K0004"};
    THost::SendToHost(list);
    std::puts("SENT");
}

TEST_F(HostKill, StationKilledWhileSendingLeavesEveryDealWhole) {
    // Kill points: the n-th line of the simulator's log that starts with the text.
    struct Point {
        const char* Behaviour;
        const char* Script;
        const char* LogLine;
        int Occurrence;
    } points[] = {
        {"while the first deal waits", "REGT:K0001 !SILENT\n", "SILENT", 1},
        {"right after the second reply left", "", "RPLY", 2},
        {"while the third deal waits", "REGT:K0003 !SILENT\n", "SILENT", 1},
        {"right after the last reply left", "", "RPLY", 4},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.Behaviour);
        StartKillableHost(p.Script);
        for (const char* c : {"K0001", "K0002", "K0003", "K0004"})
            Deal(c, {{"Msg1", "BEFORE"}});
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PW_SENDER_CHILD_COMPANY", CompanyPath);
        env.insert("PW_SENDER_CHILD_PORT", QString::number(Settings.HostPort()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--gtest_filter=HostSenderChild.Sends"});
        child.start();
        ASSERT_TRUE(child.waitForStarted(5000));
        bool killed = false;
        for (int i = 0; i < 3000 && !killed && child.state() != QProcess::NotRunning; ++i) {
            if (HostLog().count(QString::fromLatin1(p.LogLine)) >= p.Occurrence) {
                child.kill();
                killed = true;
            } else {
                child.waitForFinished(10);
            }
        }
        child.waitForFinished(5000);
        EXPECT_TRUE(killed) << child.readAllStandardOutput().toStdString();

        TQuery check;
        check.SetDatabase(&CompanyDb());
        check.SetSQL("PRAGMA integrity_check");
        check.Open();
        EXPECT_EQ(check.Fields(0).AsString(), "ok");
        for (const char* c : {"K0001", "K0002", "K0003", "K0004"}) {
            const QString letter = Col(c, "TransactionStatus");
            const QString msg = Col(c, "Msg1");
            const QString stat = Col(c, "TransStat");
            const bool before = letter == "O" && msg == "BEFORE" && stat.isEmpty();
            const bool sent = (letter == "O" || letter == "W") && msg.isEmpty() && stat.isEmpty();
            const bool applied = letter == "T" && stat == "0R" && !Col(c, "Fee4").isEmpty();
            EXPECT_TRUE(before || sent || applied) << c << " " << letter.toStdString() << "/" << msg.toStdString() << "/"
                                                   << stat.toStdString();
            EXPECT_EQ(Col(c, "Own1LastName"), "RIVERA") << c;
            TEncTable companion;
            companion.SetDatabase(&CompanyDb());
            companion.SetTableName("QzRegt2");
            companion.Open();
            EXPECT_TRUE(companion.Locate("Control", QString::fromLatin1(c))) << c;
        }
        // Clean slate for the next point.
        TQuery wipe;
        wipe.SetDatabase(&CompanyDb());
        for (const char* table : {"QzRegt", "QzRegt2", "QzRegtCm", "QzRegt2Cm"}) {
            wipe.SetSQL(QString("DELETE FROM %1").arg(table));
            wipe.ExecSQL();
        }
        Process.kill();
        Process.waitForFinished(3000);
        QFile::remove(LogPath);
    }
}
