/*
 * Checks before start-up that the station's data can be written and claimed, and reports the
 * exception that ends the program. The functions that look for trouble return an empty string when
 * they find none, and the ones ending in Text turn a finding into the clerk's message.
 * CheckDataRoot and ClaimDataRoot join the two, write the message to stderr, show it and answer
 * false so that the caller can end. ReportFatal does the same for an exception and also writes it
 * to the log.
 */
#include "app/window/StartGuards.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <sys/stat.h>

#include "database/engine/Database.h"
#include "platform/DataRootLock.h"
#include "platform/DiskSpace.h"
#include "platform/Messages.h"
#include "shell/SimpleExceptionLog.h"

namespace {
// Creates a real file instead of reading the mode bits, so a read-only mount or an access list is
// noticed as well. The probe is removed when it goes out of scope.
bool TakesAFile(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

// Every folder below root, shallower ones first.
QStringList FoldersBelow(const QString& root) {
    QStringList folders;
    // Hidden folders are included, while symbolic links are left out, so the walk stays inside the
    // tree and cannot go round in a loop.
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(it.next());
    // Depth is the number of slashes, and equal depths go by name. So /d/b with two slashes comes
    // before /d/a/x with three, and a refusing parent is named before its children.
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        const auto da = a.count(QLatin1Char('/')), db = b.count(QLatin1Char('/'));
        return da != db ? da < db : a < b;
    });
    return folders;
}

QString OwnerAndMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("owner and mode unknown");
    const QFileInfo info(path);
    // The mask drops the file type and keeps the permission and special bits, printed in octal: a
    // plain file with st_mode 0100640 shows as 640. A user id without a name is shown as its
    // number.
    return QStringLiteral("owner %1, mode %2")
        .arg(info.owner().isEmpty() ? QString::number(st.st_uid) : info.owner())
        .arg(QString::number(st.st_mode & 07777, 8));
}

// The nearest folder of path that is there.
QString Existing(const QString& path) { return TDiskSpace::NearestFolder(path); }

QString TellFullDisk(const QString& folder, const QString& role = QStringLiteral("where Eastmoor Quor keeps the station's data")) {
    // A negative figure means the free space is not known. That gives no text, so a start is not
    // refused over a disk that could not be measured.
    const qint64 available = TDiskSpace::Available(folder);
    return available >= 0 ? TStartGuards::FullDiskText(Existing(folder), available, role) : QString();
}
} // namespace

QString TStartGuards::UnwritableFolder(const QString& programDataFolder) {
    // The answer must not be empty here, since an empty one means that all is well. This wording
    // stands in for the path in the message.
    if (programDataFolder.isEmpty())
        return QStringLiteral("(no data folder)");
    // mkpath also succeeds when the folder is there already, so only a folder that cannot be made
    // gets into this branch.
    if (!QDir().mkpath(programDataFolder)) {
        // The nearest folder that is there is the one refusing the new folder.
        const QString up = Existing(programDataFolder);
        return QFileInfo(up).isDir() ? up : programDataFolder;
    }
    if (!TakesAFile(programDataFolder))
        return programDataFolder;
    // The program writes in every folder of its data (company folders, their backups and logs).
    for (const QString& folder : FoldersBelow(programDataFolder))
        if (!TakesAFile(folder))
            return folder;
    return QString();
}

QString TStartGuards::UnwritableFile(const QString& programDataFolder) {
    const QString database = TDatabase::FileName();
    QStringList files;
    // The journals are listed only when they exist. A folder that takes new files can still hold a
    // file this user may not write, so the folder check does not cover this.
    QDirIterator it(programDataFolder,
                    {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm"), QStringLiteral("*.ini")},
                    QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // The filters are case-sensitive, so a name such as STATION.INI is missed by the first pass
    // and needs one of its own.
    QDirIterator upper(programDataFolder, {QStringLiteral("*.INI")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive,
                       QDirIterator::Subdirectories);
    while (upper.hasNext())
        files.append(upper.next());
    // Directory order is not fixed; sorting makes repeated starts name the same file first.
    std::sort(files.begin(), files.end());
    for (const QString& file : files)
        if (!QFileInfo(file).isWritable())
            return file;
    return QString();
}

QString TStartGuards::UnwritableFileText(const QString& file) {
    return QStringLiteral("Eastmoor Quor may not write the file\n%1\n(%2), which holds the station's data. "
                          "Its owner or mode must change so that the user who starts the program may write it; "
                          "the file is sound and nothing was changed. This start is ended.")
        .arg(QDir::toNativeSeparators(file), OwnerAndMode(file));
}

QString TStartGuards::FullDiskText(const QString& folder, qint64 available, const QString& role) {
    // Exactly the minimum is enough. A negative figure would count as full here, so TellFullDisk
    // keeps those back.
    if (available >= MinFreeBytes)
        return QString();
    return TDiskSpace::FullText(folder, role, available) +
           QStringLiteral(", and the station needs at least %1 MB free to work. Free space on that disk and start "
                          "again; the station's data is as it was. This start is ended.")
               .arg(MinFreeBytes / (1024 * 1024));
}

QString TStartGuards::UnwritableText(const QString& folder) {
    return QStringLiteral("Eastmoor Quor cannot write to the folder\n%1\nwhere it keeps the station's data%2. "
                          "Its owner or mode must change so that the user who starts the program may write there, "
                          "or give it a data folder it may write; this start is ended.")
        .arg(QDir::toNativeSeparators(folder),
             QFileInfo(folder).isDir() ? QStringLiteral(" (") + OwnerAndMode(folder) + QLatin1Char(')') : QString());
}

bool TStartGuards::CheckDataRoot(const QString& programDataFolder) {
    // The full disk first: on it no folder would take a file either, and that is not the
    // folder's fault.
    QString text = programDataFolder.isEmpty() ? QString() : TellFullDisk(programDataFolder);
    // Only the first finding is told: disk, then folders, then files. An empty path skips the disk
    // check and is caught by UnwritableFolder.
    if (text.isEmpty()) {
        if (const QString folder = UnwritableFolder(programDataFolder); !folder.isEmpty())
            text = UnwritableText(folder);
        else if (const QString file = UnwritableFile(programDataFolder); !file.isEmpty())
            text = UnwritableFileText(file);
    }
    if (text.isEmpty())
        return true;
    // Written to stderr before the box opens, so the reason is on record even if the box cannot be
    // shown.
    std::fprintf(stderr, "Platewell: %s\n", qPrintable(text));
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    return false;
}

QString TStartGuards::InUseText(const QString& folder, const QString& holder) {
    return QStringLiteral("The station's data in\n%1\nis in use by another Eastmoor Quor%2. "
                          "The station works on its data one program at a time: close that one first; "
                          "this start is ended.")
        .arg(QDir::toNativeSeparators(folder),
             holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}

QString TStartGuards::LockProblemText(const TDataRootLock& lock) {
    const QString path = QDir::toNativeSeparators(lock.LockPath());
    // Expects a lock whose Acquire has just failed, as the problem, holder and detail are read
    // from it. Any problem without a case of its own goes through the default branch, from the
    // likeliest plain cause to the system's own words.
    switch (lock.Problem()) {
    case TDataRootLock::lpInUse:
        return InUseText(lock.Folder(), lock.Holder());
    case TDataRootLock::lpNotAFile:
        return QStringLiteral("The station's lock file\n%1\nis %2, not a plain file, and no program holds the "
                              "station's data. Remove it and start again; this start is ended.")
            .arg(path, lock.ProblemDetail());
    default:
        // Nobody holds the data: the lock file could not be made. A full disk or a folder the
        // user may not write is told as that.
        if (QString text = TellFullDisk(lock.Folder()); !text.isEmpty())
            return text;
        if (!QFileInfo(lock.Folder()).isWritable())
            return UnwritableText(lock.Folder());
        return QStringLiteral("The station's lock file\n%1\ncannot be made (%2); this start is ended.")
            .arg(path, lock.ProblemDetail());
    }
}

bool TStartGuards::ClaimDataRoot(TDataRootLock& lock) {
    if (lock.Acquire())
        return true;
    // The text is built after the refusal, because the lock describes its problem only once
    // Acquire has failed.
    const QString text = LockProblemText(lock);
    std::fprintf(stderr, "Platewell: %s\n", qPrintable(text));
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    return false;
}

QString TStartGuards::InstanceLockText(const QString& lockFile, const QString& detail) {
    // The disk looked at is the one holding the lock file, which need not be the disk of the
    // station's data.
    if (QString text = TellFullDisk(QFileInfo(lockFile).absolutePath(),
                                    QStringLiteral("where Eastmoor Quor keeps its per-user lock"));
        !text.isEmpty())
        return text;
    return QStringLiteral("The lock file\n%1\nthat keeps one Eastmoor Quor per user cannot be made (%2); this start "
                          "is ended.")
        .arg(QDir::toNativeSeparators(lockFile), detail);
}

QString TStartGuards::FatalText(const QString& what) {
    return QStringLiteral("Eastmoor Quor has met an error it cannot go on from and ends:\n%1").arg(what);
}

int TStartGuards::ReportFatal(const QString& logFolder) {
    QString what = QStringLiteral("an unknown error");
    QString kind = QStringLiteral("unknown");
    try {
        // Throws the exception being handled once more to learn its type. With none in flight this
        // would end the program at once, so the function may be called only from a catch block.
        throw;
    } catch (const std::exception& e) {
        what = QString::fromLocal8Bit(e.what());
        kind = QStringLiteral("std::exception");
    } catch (...) {
    }
    // stderr comes first because it needs neither the log folder nor a window. The log and the box
    // have a try block of their own, so a second failure cannot escape from the last handler.
    std::fprintf(stderr, "Platewell: %s\n", qPrintable(what));
    try {
        if (!logFolder.isEmpty()) {
            TSimpleExceptionLog log(QString(), logFolder);
            if (log.OpenLog()) {
                log.WriteStamp();
                log.Write(QStringLiteral("Unhandled %1 in main: %2").arg(kind, what));
                log.CloseLog();
            }
        }
        TMessages::Instance().MessageDlg(FatalText(what), TMsgKind::Error, TMsgButtons::Ok);
    } catch (...) {
        // Telling the clerk failed as well: stderr holds the reason.
    }
    // The exit code tells of failure whether or not the log and the box worked.
    return 1;
}
