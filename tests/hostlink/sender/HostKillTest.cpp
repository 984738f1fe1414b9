#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <QTcpSocket>
#include <atomic>
#include <csignal>
#include <thread>

#include <QRandomGenerator>

#include "SenderFixture.h"
#include "database/engine/TableUpkeep.h"

// The state host dies (SIGKILL) while deal k of n waits for its reply.
class HostKill : public TSenderTest {
protected:
    // Starts the simulator as a child of our own (for its process id), logging every exchange.
    void StartKillableHost(const QString& script, const QStringList& extra = {}) {
        QFile f(TempPath("kill-script.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script.toLatin1());
        f.close();
        const quint16 port = TChildServer::FreePort();
        LogPath = TempPath("statehost.log");
        Process.setProgram(BinFolder() + "/statehost");
        // Every take is counted in the host's store: ours unless the caller names one.
        const qsizetype named = extra.indexOf("--store");
        StorePath = named >= 0 && named + 1 < extra.size() ? extra[named + 1] : TempPath("statehost-store.json");
        Process.setArguments(QStringList{"--port", QString::number(port), "--script", f.fileName(), "--log", LogPath} +
                             (named >= 0 ? extra : extra + QStringList{"--store", StorePath}));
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
    // Runs HostSenderChild.Sends on this station's folders; it kills itself at killAt
    // ("<step>:<n>"). True when it died so.
    bool RunSenderChild(const QString& killAt, const QStringList& controls = {}, const QString& documentKey = {}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!controls.isEmpty())
            env.insert("PW_SENDER_CHILD_LIST", controls.join(','));
        if (!documentKey.isEmpty())
            env.insert("PW_SENDER_CHILD_DOCS", documentKey);
        env.insert("PW_SENDER_CHILD_COMPANY", CompanyPath);
        env.insert("PW_SENDER_CHILD_DATA", Env.DataPath);
        env.insert("PW_SENDER_CHILD_TBLS", Env.TblsPath);
        env.insert("PW_SENDER_CHILD_KILL", killAt);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--gtest_filter=HostSenderChild.Sends"});
        child.start();
        EXPECT_TRUE(child.waitForFinished(30000));
        return child.exitStatus() == QProcess::CrashExit;
    }
    // How often the simulator's log shows the deal sent.
    int Sends(const QString& control) {
        const QStringList log = HostLog().split('\n');
        return int(std::count_if(log.begin(), log.end(), [&](const QString& line) {
            return line.startsWith("SEND ") && line.contains(QRegularExpression("[$^]" + control + "[$^%]"));
        }));
    }

    // How often the temporary tag of a parent deal was sent (its record links it "N@" + parent;
    // the parent's own record names the tag too).
    int TagSends(const QString& parent) {
        const QStringList log = HostLog().split('\n');
        return int(std::count_if(log.begin(), log.end(), [&](const QString& line) {
            return line.startsWith("SEND ") && line.contains("N@" + parent);
        }));
    }

    // Replies stored in the reply table and not yet applied.
    int StoredReplies() {
        TQuery left;
        left.SetDatabase(&CompanyDb());
        left.SetSQL("SELECT COUNT(*) FROM QzRegtCm");
        left.Open();
        return left.Fields(0).AsInteger();
    }
    // Empties the station's deal and reply tables for the next run of a test.
    void WipeDealTables() {
        TQuery wipe;
        wipe.SetDatabase(&CompanyDb());
        for (const QString& table : DealTables) {
            wipe.SetSQL(QString("DELETE FROM %1").arg(table));
            wipe.ExecSQL();
        }
    }

    static inline const QStringList DealTables{"QzRegt", "QzRegt2", "QzRegtCm", "QzRegt2Cm"};
    QProcess Process;
    QString LogPath;
};

TEST_F(HostKill, KilledWhileADealWaitsLeavesEarlierDoneThatOneWaitingForRecoveryAndLaterUnchanged) {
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
    // The host may have taken deal 2 before it died: it waits for recovery, as it was.
    EXPECT_EQ(Col("C0002", "TransactionStatus"), "O");
    EXPECT_EQ(Col("C0002", THost::MarkColumn), THost::RecoverMark);
    EXPECT_EQ(Col("C0002", "Msg1"), THost::RecoverText);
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
// The child sets up only what a send needs, on the parent's folders (its data root, with the
// communications library's users and host port, comes with the environment), so it starts fast.
class HostSenderChild : public TTempRootTest {
protected:
    void SetUp() override {}
    void TearDown() override {}
};

TEST_F(HostSenderChild, Sends) {
    const QByteArray company = qgetenv("PW_SENDER_CHILD_COMPANY");
    const QByteArray data = qgetenv("PW_SENDER_CHILD_DATA");
    if (company.isEmpty() || data.isEmpty())
        GTEST_SKIP() << "runs only as the child of the HostKill tests";
    TScriptedMessages messages;
    TMessages::Install(&messages);
    TFixedClock clock{QDateTime(QDate(2026, 12, 17), QTime(9, 0))};
    TClock::Install(&clock);
    TInitEnc init{QStringLiteral("A1B2C3D4E5F60718")};
    TInitEnc::Install(&init);
    TModuleEnvironment env;
    env.DataPath = QString::fromLocal8Bit(data);
    env.TblsPath = QString::fromLocal8Bit(qgetenv("PW_SENDER_CHILD_TBLS"));
    env.BasePath = env.DataPath + "/BASE";
    const QString companyPath = QString::fromLocal8Bit(company);
    env.CompanyPath = [companyPath] { return companyPath; };
    env.CompanyId = [] { return 1; };
    env.MarlowCode = [] { return QStringLiteral("MC000001"); };
    env.DMVLicense = [] { return QStringLiteral("D12345"); };
    env.UserId = [] { return QStringLiteral("CLERK1"); };
    env.CommVer = [] { return QStringLiteral("V5000"); };
    env.RegProcType = [] { return 1; };
    env.EncDBUpdtVer = [] { return 0; };
    env.SetEncDBUpdtVer = [](int) {};
    TModuleEnvironment::Set(env);
    THostSessionFixture session;  // the parent's user and simulator
    ASSERT_TRUE(session.Lib.Load(BinFolder() + "/libHublink32.so"));
    ASSERT_TRUE(session.Lib.PreAuthenticate("CMF01", "CLERK1", "secret1", "1.0", "root"));
    HostSetContext(session.LinkContext("MC000001", "V5000", "CLERK1"));
    TRegDataModule dm;
    THostServices s;
    s.DataModule = &dm;
    THostServices::Set(s);
    // "<step>:<n>": the child kills itself the n-th time the send reaches that step.
    const QList<QByteArray> kill = qgetenv("PW_SENDER_CHILD_KILL").split(':');
    if (kill.size() == 2) {
        const int step = kill[0].toInt(), at = kill[1].toInt();
        THost::SetStepHook([step, at, seen = 0](THost::TStep reached, const QString&) mutable {
            if (int(reached) == step && ++seen == at)
                ::raise(SIGKILL);
        });
    }
    std::puts("SENDING");
    std::fflush(stdout);
    if (const QString key = QString::fromLocal8Bit(qgetenv("PW_SENDER_CHILD_DOCS")); !key.isEmpty()) {
        // Submit Docs of the first deal.
        dm.RegTbl.Open();
        if (dm.RegTbl.Locate("Control", "K0001"))
            THost::SendDocumentToHost("K0001", key);
        std::_Exit(0);
    }
    QStringList list{"K0001", "K0002", "K0003", "K0004"};
    if (const QByteArray named = qgetenv("PW_SENDER_CHILD_LIST"); !named.isEmpty())
        list = QString::fromLatin1(named).split(',');
    THost::SendToHost(list);
    std::puts("SENT");
    std::fflush(stdout);
    std::_Exit(0);  // the parent owns the folders; nothing here is torn down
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
        env.insert("PW_SENDER_CHILD_DATA", Env.DataPath);
        env.insert("PW_SENDER_CHILD_TBLS", Env.TblsPath);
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
        WipeDealTables();
        Process.kill();
        Process.waitForFinished(3000);
        QFile::remove(LogPath);
    }
}

// The station dies (SIGKILL, at a step the child names) between the host's answer and the
// deal's save, while replies wait to be applied, or while the next start applies them. After the
// next start (which applies stored replies) the clerk sends every deal the list offers: no deal
// the host accepted reaches the host a second time; each is applied or marked for recovery.
TEST_F(HostKill, StoppedSendNeverSendsAnAcceptedDealAgain) {
    const QStringList controls{"K0001", "K0002", "K0003", "K0004"};
    struct Kind {
        const char* Name;
        QList<std::pair<QString, QString>> Values;
        QString Rejected;  // the host refuses this deal (VIN check digit)
    } kinds[] = {
        {"one-step, the second deal refused", {}, "K0002"},
        {"two-step", {{"TransactionStatus", "N"}, {"TransType", "PEND"}}, ""},
    };
    struct Run {
        QString Kill, ThenKill;  // the first child's kill point, the restarted child's (or none)
    };
    QList<Run> runs;
    for (int step = THost::stMarked; step <= THost::stApplied; ++step)
        for (int n = 1; n <= 4; ++n)
            runs << Run{QString("%1:%2").arg(step).arg(n), {}};
    // All four replies stored, then the next start dies while it applies them.
    for (int step : {THost::stApplying, THost::stApplied})
        for (int n = 1; n <= 3; ++n)
            runs << Run{QString("%1:4").arg(THost::stSaved), QString("%1:%2").arg(step).arg(n)};

    StartKillableHost("");
    int kills = 0;
    for (const Kind& kind : kinds) {
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(kind.Name) + ", killed at " + run.Kill.toStdString() + " then " +
                         run.ThenKill.toStdString());
            if (!run.ThenKill.isEmpty() && QString(kind.Name) == "two-step")
                continue;  // the restart's kill points are walked once
            QFile::remove(LogPath);
            for (const QString& c : controls) {
                auto values = kind.Values;
                values << std::pair<QString, QString>{"Msg1", "BEFORE"};
                if (c == kind.Rejected)
                    values << std::pair<QString, QString>{"VehVIN", BadVin};
                Deal(c, values);
            }
            ASSERT_TRUE(RunSenderChild(run.Kill)) << "not killed";
            ++kills;
            if (!run.ThenKill.isEmpty()) {
                ASSERT_TRUE(RunSenderChild(run.ThenKill)) << "restart not killed";
                ++kills;
            }
            // The next start, then Send All of what the list offers.
            THost::ApplyStoredReplies();
            QStringList offered;
            for (const QString& c : controls)
                if (QString("CEFNORVWX").contains(Col(c, "TransactionStatus")))
                    offered << c;
            Send(offered);

            for (const QString& c : controls) {
                const int sends = Sends(c);
                const QString letter = Col(c, "TransactionStatus");
                const QString mark = Col(c, THost::MarkColumn);
                const std::string deal = c.toStdString();
                EXPECT_NE(mark, THost::SendingMark) << deal;
                if (c == kind.Rejected) {
                    EXPECT_TRUE(mark.isEmpty() || mark == THost::RecoverMark) << deal;
                    continue;
                }
                EXPECT_LE(sends, 1) << deal << " sent again";
                const bool applied = (letter == "T" || letter == "P") && !Col(c, "Fee4").isEmpty() && mark.isEmpty();
                const bool recover = mark == THost::RecoverMark && Col(c, "Msg1") == THost::RecoverText;
                EXPECT_TRUE(applied || recover) << deal << " " << letter.toStdString() << " " << mark.toStdString();
            }
            EXPECT_EQ(StoredReplies(), 0) << "replies left unapplied";

            WipeDealTables();
        }
    }
    EXPECT_GE(kills, 50);
}

// A document request goes through the reply tables: the replies a stopped send left wait there
// and are applied before the request takes the tables; the request itself still works.
TEST_F(HostKill, StoredRepliesAreAppliedBeforeADocumentRequest) {
    StartKillableHost("");
    const QStringList controls{"K0001", "K0002", "K0003", "K0004"};
    for (const QString& c : controls)
        Deal(c, {{"Msg1", "BEFORE"}});
    // The first reply applied, the other three stored, when the station dies.
    ASSERT_TRUE(RunSenderChild(QString("%1:1").arg(THost::stApplied)));
    ASSERT_EQ(Col("K0001", "TransactionStatus"), "T");
    for (const QString& c : controls.mid(1))
        ASSERT_EQ(Col(c, THost::MarkColumn), THost::SendingMark) << c.toStdString();

    TEncTable& reg = Module().RegTbl;
    reg.Refresh();
    ASSERT_TRUE(reg.Locate("Control", "K0001"));
    EXPECT_EQ(THost::SendDocumentToHost("K0001", "DocsStatus"), "Pass2");
    EXPECT_EQ(reg.FieldByName("Control").AsString(), "K0001") << "left on the deal asked about";
    for (const QString& c : controls.mid(1)) {
        const std::string deal = c.toStdString();
        EXPECT_EQ(Col(c, "TransactionStatus"), "T") << deal;
        EXPECT_EQ(Col(c, "TransStat"), "0R") << deal;
        EXPECT_FALSE(Col(c, "Fee4").isEmpty()) << deal;
        EXPECT_EQ(Col(c, THost::MarkColumn), "") << deal;
    }
    // Send All offers none of them; the host saw each once (and the document request).
    for (const QString& c : controls)
        EXPECT_FALSE(QString("CEFNORVWX").contains(Col(c, "TransactionStatus"))) << c.toStdString();
    EXPECT_EQ(Sends("K0001"), 2);
    for (const QString& c : controls.mid(1))
        EXPECT_EQ(Sends(c), 1) << c.toStdString();
}

// Random faults after the host did its work (its reply cut at a random length, lost, never sent
// or the link closed), malformed and foreign replies, broken frames, and the station killed at a
// random step of its send: after the next start the clerk presses Send All until the desk offers
// nothing more. The host took no deal twice, every deal is applied or waits for recovery, and
// every table passes its integrity check. The seed is fixed (PW_KILL_SEED sets another).
TEST_F(HostKill, RandomCutsAndDropsNeverTakeADealTwice) {
    constexpr int Runs = 50, PerRun = 4;
    const quint32 seed = qEnvironmentVariableIsSet("PW_KILL_SEED") ? quint32(qEnvironmentVariableIntValue("PW_KILL_SEED"))
                                                                   : 20261224u;
    QRandomGenerator random(seed);
    auto control = [](int run, int k) { return QString("R%1K%2").arg(run, 2, 10, QChar('0')).arg(k, 4, 10, QChar('0')); };
    // A run's faults: half its deals meet one; a reply that never comes costs a second, so it
    // is rarer.
    auto faultsOf = [&](int run) {
        QString script;
        for (int k = 1; k <= PerRun; ++k) {
            const QString c = control(run, k);
            const QString faults[] = {
                QString("!CUT %1").arg(random.bounded(1, 700)),
                "!CUT",
                "!LOST",
                "!CLOSE",
                "!RAW QZ01$MC000001$$CLERK1$$REGT$0R^^^^$$" + control(run, 99) + "%",
                "!RAW QZ01$MC000001$D12345$CLERK1$$REGT$0R$20261218^1$ANA$$RIV$ERA^^^$$" + c + "^^^^%",
                "!GARBAGE",
                "!DROP",
            };
            if (random.bounded(2) == 0)
                continue;
            const int n = int(std::size(faults));
            const int pick = random.bounded(2 * n + 1);
            script += c + "#1 " + (pick == 2 * n ? QString("!LATE") : faults[pick / 2]) + "\n";
        }
        return script;
    };
    auto tablesSound = [&](const char* when) {
        TTableUpkeep upkeep(CompanyDb());
        for (const QString& table : DealTables) {
            const TVerifyResult check = upkeep.CheckTable(table);
            EXPECT_EQ(check.ErrorLevel, 0) << when << " " << table.toStdString() << ": "
                                           << check.Messages.join("; ").toStdString();
        }
    };
    int kills = 0, waiting = 0, applied = 0;
    for (int run = 0; run < Runs; ++run) {
        QStringList controls;
        for (int k = 1; k <= PerRun; ++k)
            controls << control(run, k);
        const int step = random.bounded(THost::stMarked, THost::stApplied + 2);  // past the last: not killed
        const QString kill = step > THost::stApplied ? QString() : QString("%1:%2").arg(step).arg(random.bounded(1, PerRun + 1));
        const QString script = faultsOf(run);
        SCOPED_TRACE(QString("seed %1, run %2, killed at %3, faults:\n%4").arg(seed).arg(run).arg(kill, script).toStdString());
        // A fresh host each run keeps its store small (it is rewritten after every exchange).
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(3000);
        }
        QFile::remove(TempPath("statehost-store.json"));
        QFile::remove(TempPath("statehost.log"));
        StartKillableHost(script);
        Settings.SetValue("Host/ReplyTimeoutSeconds", 1);
        for (const QString& c : controls)
            Deal(c, {{"Msg1", "BEFORE"}});
        kills += RunSenderChild(kill, controls) ? 1 : 0;
        tablesSound("after the stop");

        // The next start, then Send All while the desk offers deals that do not wait.
        THost::ApplyStoredReplies();
        for (int press = 0; press <= PerRun; ++press) {
            QStringList offered;
            for (const QString& c : controls)
                if (QString("CEFNORVWX").contains(Col(c, "TransactionStatus")) && Col(c, THost::MarkColumn).isEmpty())
                    offered << c;
            if (offered.isEmpty())
                break;
            Send(offered);
        }
        for (const QString& c : controls) {
            const std::string deal = c.toStdString();
            const int taken = HostTakes(StorePath, c).value("REGT");
            const QString mark = Col(c, THost::MarkColumn);
            EXPECT_LE(taken, 1) << deal << " taken twice";
            const bool done = Col(c, "TransactionStatus") == "T" && Col(c, "TransStat") == "0R" &&
                              !Col(c, "Fee4").isEmpty() && mark.isEmpty();
            const bool recover = mark == THost::RecoverMark && Col(c, "Msg1") == THost::RecoverText;
            EXPECT_TRUE(done || recover) << deal << " " << Col(c, "TransactionStatus").toStdString() << " "
                                         << mark.toStdString();
            if (done)
                EXPECT_EQ(taken, 1) << deal;
            EXPECT_EQ(Col(c, "Own1LastName"), "RIVERA") << deal;
            applied += done;
            waiting += recover;
        }
        tablesSound("after the restart");
        EXPECT_EQ(StoredReplies(), 0) << "replies left unapplied";
        // The host keeps its deals; the station starts the next run from empty tables.
        WipeDealTables();
    }
    // The faults and kills were met, not skipped.
    EXPECT_GE(kills, Runs / 3);
    EXPECT_GT(waiting, Runs / 2);
    EXPECT_GT(applied, Runs);
}

// The station dies with replies stored (the first deal carries a temporary tag): the next start
// prints the papers of the stored replies as the send would have, applies them, and flags the
// temporary tag made for them, which the next send takes to the host once.
TEST_F(HostKill, RepliesAppliedAtTheNextStartPrintTheirPapersAndFlagTheirTemporaryTag) {
    struct Case {
        const char* Behaviour;
        int Saved;  // replies stored when the station dies
    } cases[] = {
        {"the tag's parent stored, the tag not made yet", 1},
        {"the tag made by the stopped send, not sent", 2},
    };
    StartKillableHost("");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Behaviour);
        QFile::remove(LogPath);
        Printed.clear();
        Moved.clear();
        Deal("K0001", {{"VehTransmissionType", "Y"}, {"Warranty", "K0001T"}});
        for (const char* c : {"K0002", "K0003", "K0004"})
            Deal(c);
        ASSERT_TRUE(RunSenderChild(QString("%1:%2").arg(THost::stSaved).arg(k.Saved)));
        const QStringList stored = QStringList{"K0001", "K0002"}.mid(0, k.Saved);
        ASSERT_TRUE(Printed.empty());

        const THost::TStoppedSends settled = THost::SettleStoppedSends();
        EXPECT_EQ(settled.Applied, stored);
        EXPECT_TRUE(settled.Recover.isEmpty());
        for (THostReport kind : {hrPullTicket, hrRegDecal, hrCoverSheet})
            EXPECT_EQ(PrintedOf(kind), stored) << int(kind);
        ASSERT_EQ(settled.TempTags.size(), 1);
        const QString tag = settled.TempTags[0];
        EXPECT_EQ(Col("K0001", "RegCertFee"), tag);
        EXPECT_EQ(Col(tag, "PlateTagCode"), "X");
        EXPECT_EQ(Col(tag, "TransactionStatus"), "O");
        EXPECT_EQ(Col(tag, "Msg1"), THost::TempTagWaitsText);
        for (const QString& c : stored) {
            EXPECT_EQ(Col(c, "TransactionStatus"), "T") << c.toStdString();
            EXPECT_EQ(Col(c, THost::MarkColumn), "") << c.toStdString();
        }
        EXPECT_TRUE(THost::SettleStoppedSends().IsEmpty()) << "settled once";

        // The clerk sends what the list offers: the tag goes once, with its paper.
        Printed.clear();
        QStringList offered;
        for (const QString& c : QStringList{"K0001", "K0002", "K0003", "K0004", tag})
            if (QString("CEFNORVWX").contains(Col(c, "TransactionStatus")))
                offered << c;
        EXPECT_TRUE(offered.contains(tag));
        Send(offered);
        EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
        EXPECT_EQ(Col(tag, "Msg1"), "");
        EXPECT_EQ(PrintedOf(hrTempTag), QStringList{tag});
        for (const QString& c : QStringList{"K0001", "K0002", "K0003", "K0004"})
            EXPECT_EQ(Sends(c), 1) << c.toStdString();
        EXPECT_EQ(TagSends("K0001"), 1);

        WipeDealTables();
    }
}

// The station dies after the host answered an offline deal sent again, before its offline tag
// went: the next start and the clerk's next send take the tag to the host once, with no error
// box about a missing parent, and the deal is not sent again.
TEST_F(HostKill, KilledBetweenAnOfflineDealAndItsTagSendsTheTagOnceLater) {
    const struct {
        const char* Behaviour;
        THost::TStep Step;
    } cases[] = {
        {"the deal's answer stored, not applied", THost::stSaved},
        {"the deal's answer applied, the tag not sent", THost::stApplied},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Behaviour);
        StartKillableHost("K0001#1 TransStat=2\n");
        Printed.clear();
        Messages.Clear();
        Deal("K0001", {{"TransactionStatus", "N"}, {"TransType", "PEND"}, {"VehTransmissionType", "Y"},
                       {"Warranty", "K0001T"}});
        QStringList offline{"K0001"};
        THost::SendToHost(offline);
        ASSERT_EQ(offline.size(), 2);
        const QString tag = offline[1];
        ASSERT_EQ(Col("K0001", "TransactionStatus"), "F");
        ASSERT_EQ(Col(tag, "TransactionStatus"), "E");
        Printed.clear();

        ASSERT_TRUE(RunSenderChild(QString("%1:1").arg(k.Step), {"K0001"}));
        EXPECT_EQ(Sends("K0001"), 2);
        EXPECT_EQ(TagSends("K0001"), 0) << "never while its deal was offline";

        THost::SettleStoppedSends();
        QStringList offered;
        for (const QString& c : QStringList{"K0001", tag})
            if (QString("CEFNORVWX").contains(Col(c, "TransactionStatus")))
                offered << c;
        Send(offered);
        EXPECT_EQ(Col("K0001", "TransactionStatus"), "P");
        EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
        EXPECT_EQ(Sends("K0001"), 2);
        EXPECT_EQ(TagSends("K0001"), 1);
        EXPECT_FALSE(Messages.Texts().join("\n").contains("An Internal error occured"));
        EXPECT_TRUE(PrintedOf(hrTempTag).isEmpty()) << "printed when it went offline";

        WipeDealTables();
        Process.kill();
        Process.waitForFinished(3000);
        QFile::remove(LogPath);
    }
}

// A send finds a temporary tag a stopped send's reply made: it goes in the same call.
TEST_F(HostKill, ASendTakesTheTemporaryTagOfAStoredReplyAlong) {
    StartKillableHost("");
    Deal("K0001", {{"VehTransmissionType", "Y"}, {"Warranty", "K0001T"}});
    for (const char* c : {"K0002", "K0003", "K0004"})
        Deal(c);
    ASSERT_TRUE(RunSenderChild(QString("%1:1").arg(THost::stSaved)));
    QStringList list{"K0002"};
    EXPECT_TRUE(THost::SendToHost(list));
    ASSERT_EQ(list.size(), 2);
    const QString tag = list[1];
    EXPECT_EQ(Col("K0001", "TransactionStatus"), "T");
    EXPECT_EQ(Col("K0001", "RegCertFee"), tag);
    EXPECT_EQ(Col(tag, "TransactionStatus"), "T");
    EXPECT_EQ(PrintedOf(hrPullTicket), (QStringList{"K0001"}));
    EXPECT_EQ(PrintedOf(hrTempTag), QStringList{tag});
    for (const QString& c : QStringList{"K0001", "K0002"})
        EXPECT_EQ(Sends(c), 1) << c.toStdString();
    EXPECT_EQ(TagSends("K0001"), 1);
}

// Submit Docs dies (SIGKILL) before the bundle goes out or after the host took it: the deal
// keeps a trace, and the clerk's next Submit Docs asks the host's document status first. The
// host is handed the bundle once; the clerk sees the review status, not a duplicate.
TEST_F(HostKill, ADocumentSubmissionStoppedByAKillIsNeverHandedInTwice) {
    const struct {
        const char* Behaviour;
        THost::TStep Kill;
        const char* Answer;  // of the clerk's next Submit Docs
    } cases[] = {
        {"killed after the host took the bundle", THost::stAnswered, "Pass2"},
        {"killed before the bundle went out", THost::stMarked, "Pass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        const QString store = TempPath("docs-store.json");
        QFile::remove(store);
        if (!LogPath.isEmpty())
            QFile::remove(LogPath);
        StartKillableHost("", {"--store", store});
        Deal("K0001", {{"VehRecallInd", "1"}});
        ASSERT_TRUE(RunSenderChild(QString("%1:1").arg(int(c.Kill)), {}, "BUNDLE77"));
        EXPECT_EQ(Col("K0001", THost::DocumentsMarkColumn), THost::DocumentsSentMark) << "the trace of the request";

        TEncTable& reg = Module().RegTbl;
        reg.Refresh();
        ASSERT_TRUE(reg.Locate("Control", "K0001"));
        EXPECT_EQ(THost::SendDocumentToHost("K0001", "BUNDLE77"), QString::fromLatin1(c.Answer));
        EXPECT_EQ(Col("K0001", THost::DocumentsMarkColumn), "");
        EXPECT_EQ(Col("K0001", "VehRecallInd"), "2");
        // Submissions the host saw (the deal's own records never name the bundle), and what it keeps.
        EXPECT_EQ(HostLog().split('\n').filter(QRegularExpression("^SEND .*BUNDLE77")).size(), 1);
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonArray documents = QJsonDocument::fromJson(f.readAll()).object().value("documents").toArray();
        ASSERT_EQ(documents.size(), 1);
        EXPECT_EQ(documents[0].toObject().value("handIns").toInt(), 1);
        EXPECT_EQ(documents[0].toObject().value("docStatus").toString(), "2");

        // Submitted again on purpose, the documents go and the host's answer is shown.
        reg.Locate("Control", "K0001");
        EXPECT_EQ(THost::SendDocumentToHost("K0001", "BUNDLE77"), "Failed\r\n9999F DUPLICATE DOCUMENT/S FOUND");
        EXPECT_EQ(Col("K0001", THost::DocumentsMarkColumn), "");

        WipeDealTables();
        Process.kill();
        Process.waitForFinished(3000);
    }
}
