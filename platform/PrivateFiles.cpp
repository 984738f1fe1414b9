/*
 * Creates, restricts and replaces files and folders so that only their owner can reach them. Write
 * picks a folder for its temporary through TemporaryFolderFor, and WriteThrough fills, syncs and
 * renames that temporary over the target. When the rename fails because the two lie on different
 * file systems, Write tries once more with the temporary beside the target. RemoveWorkLeftovers
 * empties the work folder of what earlier writes left there.
 */
#include "platform/PrivateFiles.h"
#include "platform/PlatformFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {
// A folder needs the execute bit to be entered, so 0600 plus owner execute gives 0700.
constexpr QFileDevice::Permissions OwnerFolder = TPrivateFiles::FileMode | QFileDevice::ExeOwner;
} // namespace

bool TPrivateFiles::MakeFolder(const QString& path) {
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, OwnerFolder);
}

bool TPrivateFiles::Restrict(const QString& path) {
    return QFileInfo::exists(path) && QFile::setPermissions(path, TPrivateFiles::FileMode);
}

bool TPrivateFiles::Prepare(const QString& path) {
    if (QFileInfo::exists(path))
        return Restrict(path);
    // NewOnly makes the open fail if the path appeared after the check above, so a file made
    // meanwhile is not taken over with its own mode.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, TPrivateFiles::FileMode);
}

bool TPrivateFiles::Commit(QSaveFile& file) {
    if (!file.isOpen())
        return false;
    if (!file.setPermissions(TPrivateFiles::FileMode)) {
        // After cancelWriting, commit discards the temporary and leaves the target as it was.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

QString TPrivateFiles::TemporaryFolderFor(const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString program = TPlatformFolders::ProgramDataFolder();
    // The added slash keeps siblings out: with /srv/app as the program folder, /srv/app/x matches
    // and /srv/app2/x does not.
    if (!program.isEmpty() && target.startsWith(QDir::cleanPath(program) + QLatin1Char('/'))) {
        const QString work = TPlatformFolders::WorkFolder();
        if (!work.isEmpty() && QFileInfo(work).isDir())
            return work;
    }
    return QFileInfo(target).absolutePath();
}

namespace {
bool WriteThrough(const QString& folder, const QString& target, const QByteArray& bytes,
                  const std::function<void(QFileDevice&)>& beforeRename, bool& otherFileSystem) {
    otherFileSystem = false;
    QTemporaryFile temp(QDir(folder).filePath(QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        return false;
    // flush hands Qt's buffer to the system and fsync then puts it on disk; renaming earlier could
    // leave an empty or partial target after a power loss.
    if (!temp.setPermissions(TPrivateFiles::FileMode) || temp.write(bytes) != bytes.size() || !temp.flush() ||
        ::fsync(temp.handle()) != 0)
        return false;
    if (beforeRename) {
        beforeRename(temp);
        // A hook that closed the file stands for a write that failed.
        if (!temp.isOpen())
            return false;
    }
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        otherFileSystem = errno == EXDEV;
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}
} // namespace

bool TPrivateFiles::Write(const QString& path, const QByteArray& bytes,
                          const std::function<void(QFileDevice&)>& beforeRename) {
    if (path.isEmpty())
        return false;
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString folder = TemporaryFolderFor(target);
    bool otherFileSystem = false;
    if (WriteThrough(folder, target, bytes, beforeRename, otherFileSystem))
        return true;
    // A target on another file system than the work folder takes its temporary beside it.
    const QString beside = QFileInfo(target).absolutePath();
    return otherFileSystem && folder != beside && WriteThrough(beside, target, bytes, beforeRename, otherFileSystem);
}

int TPrivateFiles::RemoveWorkLeftovers() {
    const QString work = TPlatformFolders::WorkFolder();
    if (work.isEmpty())
        return 0;
    int removed = 0;
    QDir dir(work);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder is removed as a link; recursing through it would empty a folder
        // outside the work folder.
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                              : QFile::remove(entry.absoluteFilePath());
        if (gone)
            ++removed;
    }
    return removed;
}
