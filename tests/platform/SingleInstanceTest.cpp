#include "common/TempRoot.h"
#include "platform/SingleInstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

class SingleInstanceTest : public TTempRootTest {};

TEST_F(SingleInstanceTest, SecondHolderInTheSameProcessIsRefusedUntilRelease) {
    TSingleInstance first("QZ_SingleInstance");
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
    holder.start(TestsFolder() + "/pw_testhelper", {"hold-lock", RuntimeFolder(), "QZ_SingleInstance"});
    ASSERT_TRUE(holder.waitForStarted(5000));
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readLine().trimmed(), "HELD");

    TSingleInstance mine("QZ_SingleInstance");
    EXPECT_FALSE(mine.Acquire());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(mine.Acquire());
}

TEST_F(SingleInstanceTest, LockLeftByACrashedProcessIsTakenOver) {
    QProcess holder;
    holder.start(TestsFolder() + "/pw_testhelper", {"hold-lock", RuntimeFolder(), "QZ_SingleInstance"});
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    holder.kill();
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
    std::thread other([&asked] { asked = TSingleInstance::RequestRaise("Marlow Eastmoor Quor"); });
    QTRY_COMPARE_WITH_TIMEOUT(raised, 1, 5000);
    other.join();
    EXPECT_TRUE(asked);
}

TEST_F(SingleInstanceTest, RaiseWithNobodyListeningFails) {
    EXPECT_FALSE(TSingleInstance::RequestRaise("nobody runs this", 200));
}

TEST_F(SingleInstanceTest, ListeningNeedsTheLock) {
    TSingleInstance notHeld("x");
    EXPECT_FALSE(notHeld.ListenForRaise([] {}));
}
