/*
 * Runs the checks made before the program starts work on its data folder, against real folders,
 * file modes and locks under a temporary root. A check's answer is compared together with the text
 * it shows, which the fixture collects in Messages, so that each cause (no permission, a full
 * disk, a lock held elsewhere, a folder in the lock's place) is told as itself. Root ignores file
 * modes, so the permission tests either skip under root or judge in a child process with lesser
 * rights. Modes and the disk probe are put back after use, as later steps depend on them.
 */
#include "common/TempRoot.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <functional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "app/window/StartGuards.h"
#include "platform/DiskSpace.h"
#include "platform/DataRootLock.h"

namespace {

class StartGuardsTest : public TTempRootTest {
protected:
    // Gives the path only. The tests make the folder themselves, or leave that to CheckDataRoot
    // where its making is what is tested.
    QString Data() const { return DataRoot() + "/Platewell"; }
};

TEST_F(StartGuardsTest, AWritableDataFolderIsMadeAndPasses) {
    ASSERT_TRUE(TStartGuards::CheckDataRoot(Data()));
    EXPECT_TRUE(QDir(Data()).exists());
    EXPECT_TRUE(Messages.Texts().isEmpty());
    // Hidden is asked for as well, since a leftover probe file with a leading dot would otherwise
    // not be listed.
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
    // The folder named is the one that holds the blocking file, not the path that was asked for,
    // which does not exist.
    EXPECT_EQ(Messages.Texts()[0], TStartGuards::UnwritableText(QFileInfo(root).absolutePath()));
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Eastmoor Quor cannot write to the folder"));
}

TEST_F(StartGuardsTest, AReadOnlyCopyOfTheDataIsNamedFolderByFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root";
    ASSERT_TRUE(QDir().mkpath(Data() + "/DATA"));
    // Only DATA loses its write bit here, so the search has to go below the writable top folder to
    // find it. Once the top folder is read-only too, it is the one reported, being met first.
    QFile::setPermissions(Data() + "/DATA", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(TStartGuards::UnwritableFolder(Data()), Data() + "/DATA");
    QFile::setPermissions(Data(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(TStartGuards::UnwritableFolder(Data()), Data());
    // The write bits come back so that the folders can be deleted again: removing an entry needs
    // write permission on the folder holding it. The checks above are EXPECTs, which do not leave
    // the test early and so cannot skip this.
    QFile::setPermissions(Data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(Data() + "/DATA", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(StartGuardsTest, ASecondProgramOnTheDataIsToldWhoHoldsIt) {
    ASSERT_TRUE(QDir().mkpath(Data()));
    // Two lock objects in one process play the two programs, so the holder's process number in the
    // text is this test's own. The first must stay alive while the second tries.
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

// Runs judge as the user nobody when the test runs as root (root may write anything), else as
// this user; what it answers comes back through a pipe.
QString AsPlainUser(const std::function<QString()>& judge) {
    if (::geteuid() != 0)
        return judge();
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The group is changed first: once the user is no longer root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // The child works on a copy of the memory, so messages it collects never reach the
        // parent's Messages; the pipe carries back just the text that judge returns.
        const QByteArray out = judge().toUtf8();
        // _exit ends the child without running destructors or exit handlers, which would otherwise
        // clean up the parent's temporary folders or carry on with the test run.
        const bool written = ::write(fds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 4);
    }
    ::close(fds[1]);
    QByteArray got;
    char buffer[4096];
    // Reading ends at 0, which comes when no write end is left open; that is why the parent has
    // closed its own copy. Waiting for the child comes after the reading, so a child with a long
    // text cannot block on a full pipe.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        got.append(buffer, qsizetype(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Status 3 means the rights could not be dropped, 4 that the text was not written whole.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return QString::fromUtf8(got);
}

// A folder or a file of the data that the user may not write is named with its owner and mode,
// checked as far down as the program writes, and never told as damage or as a station in use.
TEST_F(StartGuardsTest, WhatTheUserMayNotWriteIsNamedAsFarDownAsTheProgramWrites) {
    const QString company = Data() + "/DATA/Company 1";
    ASSERT_TRUE(QDir().mkpath(company + "/Backup"));
    for (const QString& file : {Data() + "/DATA/Tables.sqlite", company + "/Tables.sqlite", Data() + "/PLCONFIG.INI"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                     QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::ExeOther;
    // Every folder from the temporary root down is opened, because the plain user needs search
    // permission on each one above a file to reach it.
    for (const QString& folder : {TempPath(""), DataRoot(), Data(), Data() + "/DATA", company, company + "/Backup"})
        ASSERT_TRUE(QFile::setPermissions(folder, all)) << folder.toStdString();
    for (const QString& file : {Data() + "/DATA/Tables.sqlite", company + "/Tables.sqlite", Data() + "/PLCONFIG.INI"})
        ASSERT_TRUE(QFile::setPermissions(file, all));
    // The starting point: with everything writable both searches return an empty string, so what
    // the cases below report comes from the one mode each changes.
    EXPECT_EQ(AsPlainUser([&] { return TStartGuards::UnwritableFolder(Data()) + TStartGuards::UnwritableFile(Data()); }),
              "");

    const struct {
        const char* Behaviour;
        QString Path;
        bool Folder;
    } cases[] = {
        {"CompanyFolder", company, true},
        {"BackupFolderBelowIt", company + "/Backup", true},
        {"CompanyDatabase", company + "/Tables.sqlite", false},
        {"SettingsFile", Data() + "/PLCONFIG.INI", false},
    };
    for (const auto& c : cases) {
        // A folder keeps its execute bits (555), so what lies below stays reachable; a file gets
        // 444.
        const auto mode = c.Folder ? readOnly : (QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        ASSERT_TRUE(QFile::setPermissions(c.Path, mode));
        // Needed when judge runs in this process, where the last case's message would still be
        // there; a forked child starts from a copy of this emptied list.
        Messages.Clear();
        const QString told = AsPlainUser([&] {
            TStartGuards::CheckDataRoot(Data());
            return Messages.Texts().join("|");
        });
        const QString expected = c.Folder ? TStartGuards::UnwritableText(c.Path) : TStartGuards::UnwritableFileText(c.Path);
        EXPECT_EQ(told, expected) << c.Behaviour;
        EXPECT_TRUE(told.contains(c.Folder ? "mode 555" : "mode 444")) << c.Behaviour << ": " << told.toStdString();
        EXPECT_TRUE(told.contains("Its owner or mode must change")) << c.Behaviour;
        // Restored before the next case, since a path left read-only could be reported in place of
        // the one under test.
        ASSERT_TRUE(QFile::setPermissions(c.Path, all));
    }

    // The lock of a data folder the user may not write: not a program holding it.
    ASSERT_TRUE(QFile::setPermissions(Data(), readOnly));
    const QString locked = AsPlainUser([&] {
        Messages.Clear();
        TDataRootLock lock(Data());
        TStartGuards::ClaimDataRoot(lock);
        return Messages.Texts().join("|");
    });
    EXPECT_EQ(locked, TStartGuards::UnwritableText(Data()));
    ASSERT_TRUE(QFile::setPermissions(Data(), all));
}

// A disk without room is told as full, with the folder and what is free.
TEST(FullDisk, IsToldWithTheFolderAndWhatIsFree) {
    // The limit itself still counts as enough room: the text is empty at exactly MinFreeBytes.
    // Below, 40 * 1024 = 40960 bytes is told as "40 KB free".
    EXPECT_EQ(TStartGuards::FullDiskText("/srv/station", TStartGuards::MinFreeBytes), "");
    const QString text = TStartGuards::FullDiskText("/srv/station", 40 * 1024);
    EXPECT_TRUE(text.startsWith("The disk of the folder\n/srv/station\nwhere Eastmoor Quor keeps the station's data is "
                                "full: 40 KB free"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("damaged"));
}

// The start's own judgement of the disk: a data folder, the data's lock and the per-user lock on
// a disk without room are told as a full disk, naming the folder and what is free.
TEST_F(StartGuardsTest, AFullDiskStopsTheStartAndIsToldWithTheFolderAndWhatIsFree) {
    ASSERT_TRUE(QDir().mkpath(Data()));
    TDiskSpace::SetProbe([](const QString&) { return qint64(40 * 1024); });
    // A failed ASSERT returns from the test at once; the guard still removes the probe then, so
    // that later tests do not see a full disk.
    const auto restore = qScopeGuard([] { TDiskSpace::SetProbe({}); });
    EXPECT_FALSE(TStartGuards::CheckDataRoot(Data()));
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("The disk of the folder\n" + QDir::toNativeSeparators(Data()) +
                                               "\nwhere Eastmoor Quor keeps the station's data is full: 40 KB free"))
        << Messages.Texts()[0].toStdString();
    const QString lock = RuntimeFolder() + "/platewell-x.lock";
    const QString told = TStartGuards::InstanceLockText(lock, "No space left on device");
    EXPECT_TRUE(told.startsWith("The disk of the folder\n" + QDir::toNativeSeparators(RuntimeFolder()) +
                                "\nwhere Eastmoor Quor keeps its per-user lock is full: 40 KB free"))
        << told.toStdString();
    // With the fixed probe gone and another reason given, the same lock path gets the general
    // text, which quotes the reason in brackets.
    TDiskSpace::SetProbe({});
    EXPECT_EQ(TStartGuards::InstanceLockText(lock, "Permission denied"),
              "The lock file\n" + QDir::toNativeSeparators(lock) +
                  "\nthat keeps one Eastmoor Quor per user cannot be made (Permission denied); this start is ended.");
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
        // ReportFatal is given just the log folder and takes the error from the exception being
        // handled, so it has to be called inside the catch block.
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
