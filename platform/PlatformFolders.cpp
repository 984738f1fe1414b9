#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString& ProgramFolderOverride() {
    static QString folder;
    return folder;
}

QString Clean(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }
} // namespace

QString TPlatformFolders::DataRoot() {
    const QString env = qEnvironmentVariable("PLATEWELL_DATA_ROOT");
    if (!env.isEmpty())
        return Clean(env);
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return generic.isEmpty() ? QString() : Clean(generic);
}

QString TPlatformFolders::ProgramFolder() {
    if (!ProgramFolderOverride().isEmpty())
        return ProgramFolderOverride();
    return Clean(QCoreApplication::applicationDirPath());
}

void TPlatformFolders::SetProgramFolder(const QString& folder) {
    ProgramFolderOverride() = folder.isEmpty() ? QString() : Clean(folder);
}

namespace {
// A folder of the temporary area that only this user owns (not a link, mode 0700): made when
// missing, refused when someone else made it first.
bool OwnPrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}
} // namespace

QString TPlatformFolders::RuntimeFolder() {
    QString dir = qEnvironmentVariable("PLATEWELL_RUNTIME_DIR");
    // The session's runtime folder is the user's own. Without one, a folder named after the user
    // id: a folder shared by every user of the machine would let one user's copy lock out another's.
    if (dir.isEmpty() && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("platewell-runtime-%1").arg(::geteuid()));
        if (OwnPrivateFolder(own))
            dir = own;
    }
    if (dir.isEmpty()) {
        const QString program = ProgramDataFolder();
        if (!program.isEmpty()) {
            dir = QDir(program).filePath(QStringLiteral("run"));
            TPrivateFiles::MakeFolder(program);
            TPrivateFiles::MakeFolder(dir);
        }
    }
    if (dir.isEmpty())
        return QString();
    QDir().mkpath(dir);
    return Clean(dir);
}

QString TPlatformFolders::ProgramDataFolder() {
    const QString root = DataRoot();
    return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("Platewell"));
}

QString TPlatformFolders::WorkFolder() {
    const QString program = ProgramDataFolder();
    if (program.isEmpty())
        return QString();
    const QString work = QDir(program).filePath(QStringLiteral("tmp"));
    TPrivateFiles::MakeFolder(program);
    TPrivateFiles::MakeFolder(work);
    return work;
}
