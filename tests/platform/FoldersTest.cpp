/*
 * Checks where the program's folders lie: the data root and runtime folder named by environment
 * variables, the program folder set by a call, and what each falls back to. The second fixture
 * takes the runtime variables away and points TMPDIR at an area of its own, so that the fallback
 * can be watched with obstacles placed in its way.
 */
#include "common/TempRoot.h"
#include "platform/PlatformFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

class FoldersTest : public TTempRootTest {};

TEST_F(FoldersTest, DataRootComesFromTheEnvironment) {
    EXPECT_EQ(TPlatformFolders::DataRoot(), DataRoot());
}

TEST_F(FoldersTest, DataRootFallsBackToTheUsersDataFolder) {
    // Without the variable the answer must still be an absolute path, and a different one from the
    // test's folder.
    qunsetenv("PLATEWELL_DATA_ROOT");
    const QString root = TPlatformFolders::DataRoot();
    EXPECT_FALSE(root.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(root));
    EXPECT_NE(root, DataRoot());
}

TEST_F(FoldersTest, ProgramFolderCanBeRedirectedAndRestored) {
    EXPECT_EQ(TPlatformFolders::ProgramFolder(), ProgramFolder());
    // An empty name undoes the redirection, and the folder of the running executable counts again.
    TPlatformFolders::SetProgramFolder(QString());
    EXPECT_EQ(TPlatformFolders::ProgramFolder(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
}

TEST_F(FoldersTest, RuntimeFolderIsCreated) {
    // The folder is removed first, so that its existence afterwards proves the call made it.
    QDir(RuntimeFolder()).removeRecursively();
    EXPECT_EQ(TPlatformFolders::RuntimeFolder(), RuntimeFolder());
    EXPECT_TRUE(QDir(RuntimeFolder()).exists());
}

// Without a session runtime folder the lock folder is still the user's own: never the shared
// temporary folder, not a folder (or link) someone else put where ours would go.
class RuntimeWithoutSession : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // Saved before anything is changed, so that TearDown can put back what the process had.
        for (const char* name : {"PLATEWELL_RUNTIME_DIR", "XDG_RUNTIME_DIR", "TMPDIR"})
            Old.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        Tmp = DataRoot() + "/tmp-area";
        QDir().mkpath(Tmp);
        qunsetenv("PLATEWELL_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", Tmp.toLocal8Bit());
    }
    void TearDown() override {
        // A variable that was not set is unset again, because putting back its empty value would
        // leave it set.
        for (const auto& [name, value, set] : Old)
            set ? qputenv(name, value) : qunsetenv(name);
        TTempRootTest::TearDown();
    }
    // True only for a real folder with mode exactly 0700 owned by the effective user. lstat does
    // not follow links, so a link to a private folder fails the S_ISDIR check.
    static bool PrivateToMe(const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
    }
    struct TOld {
        const char* Name;
        QByteArray Value;
        bool Set;
    };
    QList<TOld> Old;
    QString Tmp;
};

TEST_F(RuntimeWithoutSession, IsAFolderOfThisUserOnly) {
    // What a folder per user name would be cannot be used (here a file stands there).
    QFile blocker(Tmp + "/runtime-" + qEnvironmentVariable("USER", "root"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = TPlatformFolders::RuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(QDir(folder).absolutePath(), QDir(Tmp).absolutePath()) << "not the shared temporary folder";
    EXPECT_TRUE(PrivateToMe(folder)) << folder.toStdString();
    // A new folder for each call would give two copies of the program different lock folders, and
    // neither would see the other.
    EXPECT_EQ(TPlatformFolders::RuntimeFolder(), folder) << "the same folder every time";
}

TEST_F(RuntimeWithoutSession, AFolderPlantedWhereOursWouldGoIsNotUsed) {
    const QString elsewhere = DataRoot() + "/elsewhere";
    QDir().mkpath(elsewhere);
    // The link stands at the name built from the user's id, and its target is a folder this same
    // user owns, so checking the owner of the target alone would accept it.
    ASSERT_TRUE(QFile::link(elsewhere, Tmp + QStringLiteral("/platewell-runtime-%1").arg(::geteuid())));
    const QString folder = TPlatformFolders::RuntimeFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Neither the planted name nor the place it leads to may be used, so the folder has to lie
    // outside both.
    EXPECT_FALSE(folder.startsWith(Tmp)) << folder.toStdString();
    EXPECT_FALSE(folder.startsWith(elsewhere)) << folder.toStdString();
    EXPECT_TRUE(PrivateToMe(folder)) << folder.toStdString();
}
