#include "common/TempRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <unistd.h>

#include "app/window/StartGuards.h"
#include "platform/DataRootLock.h"

namespace {

class StartGuardsTest : public TTempRootTest {
protected:
    QString Data() const { return DataRoot() + "/Platewell"; }
};

TEST_F(StartGuardsTest, AWritableDataFolderIsMadeAndPasses) {
    ASSERT_TRUE(TStartGuards::CheckDataRoot(Data()));
    EXPECT_TRUE(QDir(Data()).exists());
    EXPECT_TRUE(Messages.Texts().isEmpty());
    EXPECT_TRUE(QDir(Data()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "the probe leaves nothing";
}

TEST_F(StartGuardsTest, AFolderThatCannotBeMadeIsNamedAndStopsTheStart) {
    // A file where the data root should be: nobody can make the program's folder in it.
    const QString root = TempPath("blocked");
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(TStartGuards::CheckDataRoot(root + "/Platewell"));
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts()[0], TStartGuards::UnwritableText(QFileInfo(root).absolutePath()));
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Eastmoor Quor cannot write to the folder"));
}

TEST_F(StartGuardsTest, AReadOnlyCopyOfTheDataIsNamedFolderByFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root";
    ASSERT_TRUE(QDir().mkpath(Data() + "/DATA"));
    QFile::setPermissions(Data() + "/DATA", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(TStartGuards::UnwritableFolder(Data()), Data() + "/DATA");
    QFile::setPermissions(Data(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(TStartGuards::UnwritableFolder(Data()), Data());
    QFile::setPermissions(Data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(Data() + "/DATA", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(StartGuardsTest, ASecondProgramOnTheDataIsToldWhoHoldsIt) {
    ASSERT_TRUE(QDir().mkpath(Data()));
    TDataRootLock running(Data());
    ASSERT_TRUE(TStartGuards::ClaimDataRoot(running));
    TDataRootLock second(Data());
    EXPECT_FALSE(TStartGuards::ClaimDataRoot(second));
    ASSERT_EQ(Messages.Texts().size(), 1);
    const QString text = Messages.Texts()[0];
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Data()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("is in use by another Eastmoor Quor")) << text.toStdString();
}

TEST_F(StartGuardsTest, AFolderInTheLockFilesPlaceIsToldAsSuchNotAsAnotherProgram) {
    ASSERT_TRUE(QDir().mkpath(Data() + "/Platewell.lock"));
    TDataRootLock lock(Data());
    EXPECT_FALSE(TStartGuards::ClaimDataRoot(lock));
    ASSERT_EQ(Messages.Texts().size(), 1);
    const QString text = Messages.Texts()[0];
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(Data() + "/Platewell.lock"))) << text.toStdString();
    EXPECT_TRUE(text.contains("is a folder, not a plain file")) << text.toStdString();
    EXPECT_FALSE(text.contains("in use")) << text.toStdString();
}

TEST_F(StartGuardsTest, TheLastHandlerShowsAndLogsWhatReachedIt) {
    const QString logs = Data() + "/LOGS";
    ASSERT_TRUE(QDir().mkpath(logs));
    int code = 0;
    try {
        throw std::runtime_error("Unable to create directory /x/Platewell/DATA");
    } catch (...) {
        code = TStartGuards::ReportFatal(logs);
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts()[0], TStartGuards::FatalText("Unable to create directory /x/Platewell/DATA"));
    QFile log(logs + "/Verbose_error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Unable to create directory /x/Platewell/DATA"));
}

} // namespace
