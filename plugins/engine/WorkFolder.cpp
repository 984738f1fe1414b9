/*
 * Builds the work folder's path and sets its owner-only permissions again on every call, so a
 * failed permission change also gives an empty path.
 */
#include "plugins/engine/WorkFolder.h"

#include <QDir>
#include <QFile>

#include "platform/PlatformFolders.h"

namespace CUImport {

QString DealImportWorkFolder() {
    const QString root = TPlatformFolders::DataRoot();
    if (root.isEmpty())
        return QString();
    const QString folder = QDir(root).filePath(QStringLiteral("Platewell/Work"));
    if (!QDir().mkpath(folder))
        return QString();
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QString();
    return folder;
}

} // namespace CUImport
