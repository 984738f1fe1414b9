#include "platform/PrivateFiles.h"
#include "platform/PlatformFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions OwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder = OwnerFile | QFileDevice::ExeOwner;
} // namespace

bool TPrivateFiles::MakeFolder(const QString& path) {
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, OwnerFolder);
}

bool TPrivateFiles::Restrict(const QString& path) {
    return QFileInfo::exists(path) && QFile::setPermissions(path, OwnerFile);
}

bool TPrivateFiles::Commit(QSaveFile& file) {
    if (!file.isOpen())
        return false;
    if (!file.setPermissions(OwnerFile)) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

int TPrivateFiles::RemoveWorkLeftovers() {
    const QString work = TPlatformFolders::WorkFolder();
    if (work.isEmpty())
        return 0;
    int removed = 0;
    QDir dir(work);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                              : QFile::remove(entry.absoluteFilePath());
        if (gone)
            ++removed;
    }
    return removed;
}
