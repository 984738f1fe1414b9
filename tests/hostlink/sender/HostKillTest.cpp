#include <QProcess>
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
