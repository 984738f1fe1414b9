#include "platform/DataRootLock.h"
#include "common/TempRoot.h"

#include <QDir>
#include <QProcess>

// One program at a time on a station's data, whichever runtime folder each was started with.
class DataRootLockTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Data = DataRoot() + "/Platewell";
        ASSERT_TRUE(QDir().mkpath(Data));
    }
    // A second program holding the data folder, started with a runtime folder of its own.
    void StartHolder(QProcess& holder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PLATEWELL_RUNTIME_DIR", RuntimeFolder() + "-other");
        holder.setProcessEnvironment(env);
        holder.start(TestsFolder() + "/pw_testhelper", {"hold-data", Data});
        ASSERT_TRUE(holder.waitForStarted(5000));
        ASSERT_TRUE(holder.waitForReadyRead(5000));
        ASSERT_EQ(holder.readLine().trimmed(), "HELD");
    }
    QString Data;
};

TEST_F(DataRootLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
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
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(5000));
    EXPECT_TRUE(mine.Acquire());
}

TEST_F(DataRootLockTest, TheLockOfAProgramThatDiedIsTakenOver) {
    QProcess holder;
    StartHolder(holder);
    holder.kill();
    holder.waitForFinished(5000);
    TDataRootLock mine(Data);
    EXPECT_TRUE(mine.Acquire());
}
