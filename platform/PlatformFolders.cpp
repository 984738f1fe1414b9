#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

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

QString TPlatformFolders::RuntimeFolder() {
    QString dir = qEnvironmentVariable("PLATEWELL_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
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
