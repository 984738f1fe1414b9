/*
 * Measures free disk space for a path that may not exist yet, by asking about its nearest existing
 * folder, or a probe when one is set.
 */
#include "platform/DiskSpace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {
std::function<qint64(const QString&)>& Probe() {
    static std::function<qint64(const QString&)> probe;
    return probe;
}
} // namespace

QString TDiskSpace::NearestFolder(const QString& path) {
    QString up = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs until a folder exists: /a/b/c with only /a present gives /a. The second test stops at
    // the root, which is its own parent.
    while (!QFileInfo(up).isDir() && QFileInfo(up).absolutePath() != up)
        up = QFileInfo(up).absolutePath();
    return up;
}

qint64 TDiskSpace::Available(const QString& path) {
    const QString folder = NearestFolder(path);
    if (Probe())
        return Probe()(folder);
    const QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

QString TDiskSpace::FullText(const QString& folder, const QString& role, qint64 available) {
    // An unknown size of -1 shows as 0 KB; part kilobytes are cut, so 2047 bytes show as 1.
    return QStringLiteral("The disk of the folder\n%1\n%2 is full: %3 KB free")
        .arg(QDir::toNativeSeparators(folder), role, QString::number(std::max<qint64>(available, 0) / 1024));
}

void TDiskSpace::SetProbe(std::function<qint64(const QString& folder)> probe) { Probe() = std::move(probe); }
