/*
 * Checks the named lock that keeps a second copy of the program from starting, and the channel by
 * which that copy asks the first to show itself. The lock is contested within one process and
 * against a helper program, which prints HELD once it has it and ends when its input closes. Only
 * the holder of the lock can listen for raise requests.
 */
#include "common/TempRoot.h"
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <QSignalSpy>
#include <QTest>

class SingleInstanceTest : public TTempRootTest {};

TEST_F(SingleInstanceTest, SecondHolderInTheSameProcessIsRefusedUntilRelease) {
    TSingleInstance first("QZ_SingleInstance");
    // The same name in a second object, so the refusal has to work inside one process as well.
    TSingleInstance second("QZ_SingleInstance");
    ASSERT_TRUE(first.Acquire());
    EXPECT_FALSE(second.Acquire());
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

TEST_F(SingleInstanceTest, DifferentNamesDoNotCollide) {
    TSingleInstance mutex("QZ_SingleInstance");
    TSingleInstance semaphore("Marlow Eastmoor Quor");
    EXPECT_TRUE(mutex.Acquire());
    EXPECT_TRUE(semaphore.Acquire());
}

TEST_F(SingleInstanceTest, LockHeldByAnotherProcessIsRefusedAndFreedWhenItEnds) {
    QProcess holder;
    // The helper is given this test's runtime folder, so both look for the lock in the same place.
    holder.start(TestsFolder() + "/pw_testhelper", {"hold-lock", RuntimeFolder(), "QZ_SingleInstance"});
    ASSERT_TRUE(holder.waitForStarted(5000));
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "HELD");

    TSingleInstance mine("QZ_SingleInstance");
    EXPECT_FALSE(mine.Acquire());

    // Closing its input lets the helper end in good order, unlike the kill in the next test.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(mine.Acquire());
}

TEST_F(SingleInstanceTest, LockLeftByACrashedProcessIsTakenOver) {
    QProcess holder;
    holder.start(TestsFolder() + "/pw_testhelper", {"hold-lock", RuntimeFolder(), "QZ_SingleInstance"});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    holder.kill();
    // The lock is tried only after the process is gone; until then it could rightly be refused.
    holder.waitForFinished(5000);
    TSingleInstance mine("QZ_SingleInstance");
    EXPECT_TRUE(mine.Acquire());
}

TEST_F(SingleInstanceTest, SecondCopyAsksTheRunningOneToShowItself) {
    TSingleInstance running("Marlow Eastmoor Quor");
    ASSERT_TRUE(running.Acquire());
    int raised = 0;
    ASSERT_TRUE(running.ListenForRaise([&raised] { ++raised; }));

    bool asked = false;
    // The request runs on a thread of its own because the main thread must keep handling events to
    // receive it. Made from the main thread, it would wait for an answer that same thread had to
    // give.
    std::thread other([&asked] { asked = TSingleInstance::RequestRaise("Marlow Eastmoor Quor"); });
    // The macro runs the event loop while it waits, and so lets the callback be called.
    QTRY_COMPARE_WITH_TIMEOUT(raised, 1, 5000);
    // The thread must have ended before asked is read, as nothing else orders the write and the
    // read.
    other.join();
    EXPECT_TRUE(asked);
}

TEST_F(SingleInstanceTest, RaiseWithNobodyListeningFails) {
    EXPECT_FALSE(TSingleInstance::RequestRaise("nobody runs this", 200));
}

TEST_F(SingleInstanceTest, ListeningNeedsTheLock) {
    // Acquire was never called, so there is no claim to the name and listening is refused.
    TSingleInstance notHeld("x");
    EXPECT_FALSE(notHeld.ListenForRaise([] {}));
}

// What a power cut or a hand can leave as the lock file with no program running never blocks a
// start; what cannot be a lock file is told as that, not as another copy running.
TEST_F(SingleInstanceTest, ALockFileNobodyHoldsNeverBlocksAndOneThatCannotBeMadeIsToldApart) {
    // The path comes from the class itself, so the test puts its leavings exactly where Acquire
    // will look.
    const QString lock = TSingleInstance::LockPath("QZ_SingleInstance");
    const auto write = [&](const QByteArray& bytes) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Starts is true where the leftover is an ordinary file, whatever its content, and false where
    // a folder takes the place of the file.
    struct TCase {
        const char* Behaviour;
        std::function<void()> Make;
        bool Starts;
    };
    const QList<TCase> cases{
        {"empty", [&] { write(""); }, true},
        {"junk", [&] { write("\x01\xff garbage\n\n"); }, true},
        {"a dead process's record", [&] { write("999999999\nPlatewell\nelsewhere\n"); }, true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lock)); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        c.Make();
        {
            // The block ends both objects before the path is cleared for the next case.
            TSingleInstance mine("QZ_SingleInstance");
            EXPECT_EQ(mine.Acquire(), c.Starts);
            // A folder gives ipCannotOpen and not ipInUse, so the user is not told of another copy
            // that does not exist.
            EXPECT_EQ(mine.Problem(), c.Starts ? TSingleInstance::ipNone : TSingleInstance::ipCannotOpen);
            if (!c.Starts)
                EXPECT_FALSE(mine.ProblemDetail().isEmpty());
            // Acquire returning true is not proof enough: a second object has to be turned away by
            // the lock just taken over.
            TSingleInstance second("QZ_SingleInstance");
            if (c.Starts) {
                EXPECT_FALSE(second.Acquire()) << "the lock taken over holds";
                EXPECT_EQ(second.Problem(), TSingleInstance::ipInUse);
            }
        }
        // Whatever the case left is removed, or the next one could not be set up at the same path.
        QFileInfo(lock).isDir() ? (void)QDir(lock).removeRecursively() : (void)QFile::remove(lock);
    }
}
