// The built program itself, started as the desktop starts it: the guards of its start and the
// session's end at its first window, seen from outside.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
#include <unistd.h>

#include "common/TempRoot.h"
#include "platform/SingleInstance.h"

namespace {

class ProgramStartTest : public TTempRootTest {
protected:
    void TearDown() override {
        for (QProcess* p : {&Program, &Holder})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        TTempRootTest::TearDown();
    }
    QString Data() const { return DataRoot() + "/Platewell"; }
    void Start(const QString& dataRoot) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PLATEWELL_DATA_ROOT", dataRoot);
        env.insert("PLATEWELL_RUNTIME_DIR", RuntimeFolder());
        Program.setProcessEnvironment(env);
        Program.setReadChannel(QProcess::StandardError);
        Program.start(BinFolder() + "/Platewell", {});
        ASSERT_TRUE(Program.waitForStarted(10000)) << Program.errorString().toStdString();
    }
    // What the program wrote to stderr until a line holding text (or its end).
    QString ErrorsUntil(const QString& text) {
        QString seen;
        while (!seen.contains(text) && (Program.state() != QProcess::NotRunning || Program.bytesAvailable())) {
            if (!Program.waitForReadyRead(60000))
                break;
            seen += QString::fromLocal8Bit(Program.readAllStandardError());
        }
        return seen + QString::fromLocal8Bit(Program.readAllStandardError());
    }
    // The program's own loop answers a second start's raise request from the first window's
    // loop: the first window is posted before the main loop starts, so by the second answer
    // the clerk's first window is up.
    bool FirstWindowUp() {
        int answered = 0;
        for (int attempt = 0; attempt < 1200 && answered < 2; ++attempt) {
            if (Program.state() == QProcess::NotRunning)
                return false;
            if (TSingleInstance::RequestRaise(QStringLiteral("QZ_SingleInstance"), 1000))
                ++answered;
            else
                QThread::msleep(100);
        }
        return answered == 2;
    }
    // SIGTERM, as the desktop's session end sends it; true when the program ended by itself
    // with exit code 0.
    bool EndsOnSigterm() {
        ::kill(pid_t(Program.processId()), SIGTERM);
        if (!Program.waitForFinished(120000))
            return false;
        return Program.exitStatus() == QProcess::NormalExit && Program.exitCode() == 0;
    }
    QProcess Program;
    QProcess Holder;
};

// A data folder the program cannot write ends the start with a message naming the folder.
TEST_F(ProgramStartTest, AFolderItCannotWriteEndsTheStartNamingIt) {
    QFile plain(TempPath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A data root below a plain file: no one, root included, makes a folder there; the nearest
    // folder that is there is named.
    Start(TempPath("plain/data"));
    const QString errors = ErrorsUntil("cannot write to");
    EXPECT_TRUE(errors.contains("cannot write to the folder\n" + QFileInfo(TempPath("plain")).absolutePath() + "\n"))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo(TempPath("plain")).isDir());
}

// Another program holding the station's data refuses the start, naming it, and keeps its lock.
TEST_F(ProgramStartTest, AnotherHolderOfTheDataRefusesTheStartAndIsNamed) {
    ASSERT_TRUE(QDir().mkpath(Data()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PLATEWELL_RUNTIME_DIR", RuntimeFolder() + "-other");
    Holder.setProcessEnvironment(env);
    Holder.start(TestsFolder() + "/pw_testhelper", {"hold-data", Data()});
    ASSERT_TRUE(Holder.waitForStarted(10000));
    ASSERT_TRUE(Holder.waitForReadyRead(10000));
    ASSERT_EQ(Holder.readLine().trimmed(), "HELD");
    Start(DataRoot());
    const QString errors = ErrorsUntil("is in use by another");
    EXPECT_TRUE(errors.contains(QStringLiteral("is in use by another Eastmoor Quor (process %1").arg(Holder.processId())))
        << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Data() + "/DATA")) << "nothing of the station is touched";
}

// Whatever a power cut or a hand left of the lock file, a station nobody runs starts; and the
// session's end at its first window (a new station's company set-up) ends it as the close box
// does, giving the data folder back.
TEST_F(ProgramStartTest, ALockWithNoHolderNeverBlocksAndTheSessionsEndAtTheFirstWindowEndsTheProgram) {
    const QList<std::pair<const char*, QByteArray>> leftovers{
        {"no lock file", {}}, {"an empty lock file", ""}, {"junk", "\x01\x02 not a pid\n"}};
    for (const auto& [name, bytes] : leftovers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir(Data()).removeRecursively() || !QFileInfo::exists(Data()));
        ASSERT_TRUE(QDir().mkpath(Data()));
        if (!bytes.isNull()) {
            QFile lock(Data() + "/Platewell.lock");
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            lock.write(bytes);
        }
        Start(DataRoot());
        ASSERT_TRUE(FirstWindowUp()) << QString::fromLocal8Bit(Program.readAllStandardError()).toStdString();
        EXPECT_TRUE(EndsOnSigterm()) << "exit status " << Program.exitStatus() << ", code " << Program.exitCode() << ": "
                                     << QString::fromLocal8Bit(Program.readAllStandardError()).toStdString();
        EXPECT_FALSE(QFileInfo::exists(Data() + "/Platewell.lock")) << "the lock is given back";
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished(10000);
        }
    }
}

} // namespace
