#include "common/TempRoot.h"
#include "platform/PlatformFolders.h"

#include <QCoreApplication>
#include <QDir>

class FoldersTest : public TTempRootTest {};

TEST_F(FoldersTest, DataRootComesFromTheEnvironment) {
    EXPECT_EQ(TPlatformFolders::DataRoot(), DataRoot());
}

TEST_F(FoldersTest, DataRootFallsBackToTheUsersDataFolder) {
    qunsetenv("PLATEWELL_DATA_ROOT");
    const QString root = TPlatformFolders::DataRoot();
    EXPECT_FALSE(root.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(root));
    EXPECT_NE(root, DataRoot());
}

TEST_F(FoldersTest, ProgramFolderCanBeRedirectedAndRestored) {
    EXPECT_EQ(TPlatformFolders::ProgramFolder(), ProgramFolder());
    TPlatformFolders::SetProgramFolder(QString());
    EXPECT_EQ(TPlatformFolders::ProgramFolder(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
}

TEST_F(FoldersTest, RuntimeFolderIsCreated) {
    QDir(RuntimeFolder()).removeRecursively();
    EXPECT_EQ(TPlatformFolders::RuntimeFolder(), RuntimeFolder());
    EXPECT_TRUE(QDir(RuntimeFolder()).exists());
}
