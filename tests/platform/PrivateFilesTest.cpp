/*
 * Checks that the folders and files the program makes can be read by their owner only, whether
 * they are new or were open to others before, and that the work folder can be emptied without
 * touching its neighbours. The modes are read back with stat and compared with the exact octal
 * value.
 */
#include "common/TempRoot.h"
#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace {
// The permission bits of the path, or -1 when it cannot be read, which equals no mode a test
// expects.
int Mode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}
} // namespace

class PrivateFilesTest : public TTempRootTest {};

TEST_F(PrivateFilesTest, WorkFolderLiesInsideTheProgramsDataFolderAndIsOwnerOnly) {
    const QString work = TPlatformFolders::WorkFolder();
    EXPECT_EQ(work, DataRoot() + "/Platewell/tmp");
    // WorkFolder() has to create the folder as well as name it, since nothing here made it before.
    EXPECT_EQ(Mode(work), 0700);
    EXPECT_EQ(Mode(DataRoot() + "/Platewell"), 0700);
}

TEST_F(PrivateFilesTest, MadeFoldersAreOwnerOnlyEvenWhenTheyExisted) {
    const QString folder = DataRoot() + "/a/b";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Qt keeps four groups of bits, one hex digit each: owner, user, group and others. 0x7755
    // therefore gives mode 0755.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7755));
    ASSERT_TRUE(TPrivateFiles::MakeFolder(folder));
    EXPECT_EQ(Mode(folder), 0700);
}

TEST_F(PrivateFilesTest, CommittedFilesAreOwnerOnlyNewOrReplaced) {
    const QString path = DataRoot() + "/PLCONFIG.INI";
    QDir().mkpath(DataRoot());
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "replaced a world-readable file" : "new file");
        if (existed) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.close();
            QFile::setPermissions(path, QFileDevice::Permissions(0x6644));
            // Makes sure the old file really is open to others, or the second pass would prove
            // nothing.
            ASSERT_EQ(Mode(path), 0644);
        }
        // QSaveFile writes a temporary file and renames it over the target at commit, so both the
        // new file's mode and that of the one it replaces matter here.
        QSaveFile save(path);
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write("[APPLICATION]\r\n");
        ASSERT_TRUE(TPrivateFiles::Commit(save));
        EXPECT_EQ(Mode(path), 0600);
        QFile::remove(path);
    }
}

TEST_F(PrivateFilesTest, LeftoversInTheWorkFolderAreRemovedAndNothingElse) {
    const QString work = TPlatformFolders::WorkFolder();
    QDir().mkpath(work + "/backup-abc123/Company 1");
    QFile snapshot(work + "/backup-abc123/Company 1/Tables.sqlite");
    ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly));
    snapshot.write("snapshot");
    snapshot.close();
    QFile part(work + "/Backup.zip.Xy12Ab");
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.close();
    QFile keep(DataRoot() + "/Platewell/PLCONFIG.INI");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    // Entries directly in the work folder are counted: the backup folder with all it holds is one,
    // the partial zip the other.
    EXPECT_EQ(TPrivateFiles::RemoveWorkLeftovers(), 2);
    // Hidden entries are listed too, so a leftover with a leading dot would also fail the test.
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(keep.fileName()));
}
