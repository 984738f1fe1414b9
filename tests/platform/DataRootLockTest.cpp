/*
 * Exercises the lock on a data folder, held by this process or by a helper program, and what
 * becomes of it when the holder releases, ends or is killed, or when its file is deleted. The
 * later tests put odd things where the lock file goes and check which are taken over and which are
 * refused with a reason. Helper and test speak through pipes: the helper prints HELD once it has
 * the lock, and ends when its input is closed.
 */
#include "platform/DataRootLock.h"
#include "common/TempRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// One program at a time on a station's data, whichever runtime folder each was started with.
class DataRootLockTest : public TTempRootTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, because DataRoot() is read right after it.
        TTempRootTest::SetUp();
        Data = DataRoot() + "/Platewell";
        ASSERT_TRUE(QDir().mkpath(Data));
    }
    // A second program holding the data folder, started with a runtime folder of its own.
    void StartHolder(QProcess& holder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With a runtime folder different from the test's, a refusal can only come from the data
        // folder the two share.
        env.insert("PLATEWELL_RUNTIME_DIR", RuntimeFolder() + "-other");
        holder.setProcessEnvironment(env);
        holder.start(TestsFolder() + "/pw_testhelper", {"hold-data", Data});
        // A failed ASSERT leaves only this method, and the calling test goes on.
        ASSERT_TRUE(holder.waitForStarted(5000));
        ASSERT_TRUE(holder.waitForReadyRead(5000));
        // Waiting for this line means the lock is already taken when the test tries its own, so
        // there is no race between the two programs.
        ASSERT_EQ(holder.readLine().trimmed(), "HELD");
    }
    QString Data;
};

TEST_F(DataRootLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    // Two objects in one process must exclude each other too, not just two programs.
    TDataRootLock first(Data), second(Data);
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

TEST_F(DataRootLockTest, AnotherProgramOnTheDataIsRefusedAndNamedUntilItEnds) {
    QProcess holder;
    StartHolder(holder);
    TDataRootLock mine(Data);
    EXPECT_FALSE(mine.Acquire());
    EXPECT_TRUE(mine.Holder().startsWith(QStringLiteral("process %1").arg(holder.processId())))
        << mine.Holder().toStdString();
    // End of input is the helper's signal to finish. Its lock is free only once the process is
    // gone, hence the wait before the second Acquire.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(mine.Acquire());
}

TEST_F(DataRootLockTest, TheLockOfAProgramThatDiedIsTakenOver) {
    QProcess holder;
    StartHolder(holder);
    holder.kill();
    // The wait makes sure the killed process has really ended. It had no chance to clean up, so
    // its lock file may still be there when Acquire runs.
    holder.waitForFinished(5000);
    TDataRootLock mine(Data);
    EXPECT_TRUE(mine.Acquire());
}

TEST_F(DataRootLockTest, TheLockHoldsWhenItsFileIsDeletedWhileTheProgramRuns) {
    QProcess holder;
    StartHolder(holder);
    // Removing the name does not close the file the helper has open. A lock resting on that file
    // alone would let a newcomer create a fresh one and lock it.
    ASSERT_TRUE(QFile::remove(Data + "/Platewell.lock"));
    TDataRootLock mine(Data);
    EXPECT_FALSE(mine.Acquire());
    EXPECT_EQ(mine.Problem(), TDataRootLock::lpInUse);
    // The kernel still knows the holder when its record is gone.
    EXPECT_EQ(mine.Holder(), QStringLiteral("process %1").arg(holder.processId()));
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(mine.Acquire());
}

// What a power cut, a hand or another tool can leave where the lock file goes, with no program running.
TEST_F(DataRootLockTest, ALockFileWithNoLiveHolderNeverBlocksAndWhatIsNotAFileIsTold) {
    const QString lock = Data + "/Platewell.lock";
    // One thing found at the lock's path: make puts it there, starts tells whether Acquire must
    // succeed, and kind is the ProblemDetail expected when it must not.
    struct TCase {
        const char* name;
        std::function<void()> make;
        bool starts;
        QString kind;
    };
    const auto write = [&](const QByteArray& bytes) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The record's 999999999 lies above the highest process id Linux gives out (4194304), so it
    // can never match a running program. The link points nowhere, so an open that followed it and
    // created files would act on the target instead of reporting the link.
    const QList<TCase> cases{
        {"empty file", [&] { write(""); }, true, {}},
        {"junk", [&] { write("\x01\xff garbage\n\n"); }, true, {}},
        {"a dead process's record", [&] { write("999999999\nPlatewell\nelsewhere\n"); }, true, {}},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(lock)); }, false, "a folder"},
        {"dangling link", [&] { ASSERT_EQ(::symlink("/nonexistent/target", lock.toLocal8Bit().constData()), 0); }, false,
         "a symbolic link"},
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(lock.toLocal8Bit().constData(), 0600), 0); }, false, "a named pipe"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        {
            // The inner block ends the lock's life before the clean-up below removes its file.
            TDataRootLock mine(Data);
            EXPECT_EQ(mine.Acquire(), c.starts);
            if (c.starts) {
                QFile record(lock);
                ASSERT_TRUE(record.open(QIODevice::ReadOnly));
                // The first line must now be this process's id, which shows that the old content
                // was replaced and not kept or added to.
                EXPECT_EQ(record.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
                EXPECT_TRUE(mine.Holder().startsWith(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
                    << mine.Holder().toStdString();
            } else {
                // The reason must differ from lpInUse: no other program runs here, so there is no
                // holder to name either.
                EXPECT_EQ(mine.Problem(), TDataRootLock::lpNotAFile);
                EXPECT_EQ(mine.ProblemDetail(), c.kind);
                EXPECT_EQ(mine.Holder(), QString());
            }
        }
        // The next case needs the path empty. A folder needs a recursive removal, anything else a
        // plain one, and the unlink after it takes a name that is still left; its failure when
        // nothing remains is ignored.
        QFileInfo(lock).isDir() ? (void)QDir(lock).removeRecursively() : (void)QFile::remove(lock);
        ::unlink(lock.toLocal8Bit().constData());
    }
}

// A lock file that is another name of a file (a company database) must leave that file whole.
TEST_F(DataRootLockTest, ALockFileThatIsAHardLinkLeavesTheFileItNamesWhole) {
    const QString lock = Data + "/Platewell.lock";
    const QString database = Data + "/Tables.sqlite";
    // 15 characters of header, a zero byte and 4080 fillers make 4096 bytes, so even a short
    // record written over the start would show in the comparison.
    const QByteArray contents = QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, 'x'));
    {
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    // From here both names lead to the same file, and truncating or writing through the lock's
    // name would destroy the database.
    ASSERT_EQ(::link(database.toLocal8Bit().constData(), lock.toLocal8Bit().constData()), 0);
    {
        TDataRootLock mine(Data);
        ASSERT_TRUE(mine.Acquire());
        QFile record(lock);
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        // The lock's name must carry a proper record, even though the file it named before may not
        // be touched.
        EXPECT_EQ(record.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
    }
    QFile f(database);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contents);
    struct stat st {};
    ASSERT_EQ(::stat(database.toLocal8Bit().constData(), &st), 0);
    // A count of 1 shows that the lock's name was parted from the database; had it been written
    // through, the count would still be 2.
    EXPECT_EQ(st.st_nlink, 1u);
}
