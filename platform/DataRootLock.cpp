#include "platform/DataRootLock.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
QString KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return QStringLiteral("not a plain file");
}

bool Alive(qint64 pid) {
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// The process the kernel lists as holding a flock on the folder's inode; 0 when none is listed.
qint64 KernelHolder(const QString& folder) {
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return 0;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString inode = QStringLiteral(":%1").arg(quint64(st.st_ino));
    const QString device = QStringLiteral("%1:%2").arg(major(st.st_dev), 2, 16, QLatin1Char('0')).arg(minor(st.st_dev), 2, 16, QLatin1Char('0'));
    QTextStream in(&locks);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        if (parts.size() < 6 || parts[1] != u"FLOCK")
            continue;
        const QString& id = parts[5];
        if (id.endsWith(inode) && id.startsWith(device))
            return parts[4].toLongLong();
    }
    return 0;
}
} // namespace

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
    FProblem = lpNone;
    FDetail.clear();
    const QByteArray folder = QFile::encodeName(FFolder);
    FFolderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolderFd < 0) {
        FProblem = lpCannotOpen;
        FDetail = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::flock(FFolderFd, LOCK_EX | LOCK_NB) != 0) {
        FProblem = errno == EWOULDBLOCK ? lpInUse : lpCannotOpen;
        if (FProblem == lpCannotOpen)
            FDetail = QString::fromLocal8Bit(std::strerror(errno));
        Release();
        return false;
    }
    if (!WriteRecord()) {
        Release();
        return false;
    }
    return true;
}

bool TDataRootLock::WriteRecord() {
    const QByteArray path = QFile::encodeName(LockPath());
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        FProblem = lpNotAFile;
        FDetail = KindOf(st.st_mode);
        return false;
    }
    // The record is always a file of its own: a name left here may be a hard link to another file
    // (a database among them), which writing through would cut. The folder's lock makes removing safe.
    if (::lstat(path.constData(), &st) == 0 && ::unlink(path.constData()) != 0) {
        FProblem = lpCannotOpen;
        FDetail = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // No link is followed and no pipe is waited on; what opened is checked once more.
    FRecordFd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (FRecordFd < 0) {
        if (errno == ELOOP) {
            FProblem = lpNotAFile;
            FDetail = KindOf(S_IFLNK);
        } else {
            FProblem = lpCannotOpen;
            FDetail = QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }
    if (::fstat(FRecordFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        FProblem = lpNotAFile;
        FDetail = KindOf(st.st_mode);
        return false;
    }
    // The layout QLockFile wrote, so an older program's file reads the same way.
    const QByteArray record = QByteArray::number(qint64(::getpid())) + '\n' +
                              QFile::encodeName(QStringLiteral("Platewell")) + '\n' + QHostInfo::localHostName().toUtf8() + '\n';
    if (::ftruncate(FRecordFd, 0) != 0 || ::pwrite(FRecordFd, record.constData(), size_t(record.size()), 0) != record.size()) {
        FProblem = lpCannotOpen;
        FDetail = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool TDataRootLock::IsHeld() const {
    return FFolderFd >= 0 && FRecordFd >= 0;
}

void TDataRootLock::Release() {
    if (IsHeld()) {
        // The record goes while the folder is still locked, so it never names the next holder wrongly.
        struct stat mine {}, there {};
        const QByteArray path = QFile::encodeName(LockPath());
        if (::fstat(FRecordFd, &mine) == 0 && ::lstat(path.constData(), &there) == 0 && mine.st_ino == there.st_ino &&
            mine.st_dev == there.st_dev)
            ::unlink(path.constData());
    }
    if (FRecordFd >= 0)
        ::close(FRecordFd);
    FRecordFd = -1;
    if (FFolderFd >= 0)
        ::close(FFolderFd);  // closing the descriptor gives the kernel lock up
    FFolderFd = -1;
}

QString TDataRootLock::Holder() const {
    qint64 pid = KernelHolder(FFolder);
    QString host;
    QFile record(LockPath());
    struct stat st {};
    const QByteArray path = QFile::encodeName(LockPath());
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && record.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = record.read(4096).split('\n');
        const qint64 recorded = lines.value(0).trimmed().toLongLong();
        // The record is believed only for a live process the kernel does not contradict.
        if ((pid == 0 || recorded == pid) && Alive(recorded)) {
            pid = recorded;
            host = QString::fromUtf8(lines.value(2).trimmed());
        }
    }
    if (pid <= 0)
        return QString();
    return host.isEmpty() ? QStringLiteral("process %1").arg(pid) : QStringLiteral("process %1 on %2").arg(pid).arg(host);
}
