#include "platform/DataRootLock.h"

#include <QDir>
#include <QLockFile>

TDataRootLock::TDataRootLock(const QString& folder) : FFolder(folder) {}

TDataRootLock::~TDataRootLock() {
    Release();
}

QString TDataRootLock::LockPath() const {
    return QDir(FFolder).filePath(QStringLiteral("Platewell.lock"));
}

bool TDataRootLock::Acquire() {
    if (IsHeld())
        return true;
    FLock = std::make_unique<QLockFile>(LockPath());
    // Only a dead holder's lock is stale: a program idle for days still holds its data.
    FLock->setStaleLockTime(0);
    return FLock->tryLock(0);
}

bool TDataRootLock::IsHeld() const {
    return FLock && FLock->isLocked();
}

void TDataRootLock::Release() {
    if (FLock && FLock->isLocked())
        FLock->unlock();
    FLock.reset();
}

QString TDataRootLock::Holder() const {
    QLockFile probe(LockPath());
    qint64 pid = 0;
    QString host, application;
    if (!probe.getLockInfo(&pid, &host, &application) || pid <= 0)
        return QString();
    return host.isEmpty() ? QStringLiteral("process %1").arg(pid)
                          : QStringLiteral("process %1 on %2").arg(pid).arg(host);
}
