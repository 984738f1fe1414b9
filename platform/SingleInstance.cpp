#include "platform/SingleInstance.h"
#include "platform/PlatformFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Names such as "Marlow Eastmoor Quor" become safe file names; a short digest keeps
// names that differ only in dropped characters apart.
QString SafeName(const QString& name) {
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() || c == '_' || c == '-') ? c : QChar('_');
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return safe.left(40) + '-' + QString::fromLatin1(digest);
}
const QByteArray kRaise = "RAISE\n";
} // namespace

TSingleInstance::TSingleInstance(const QString& name, QObject* parent) : QObject(parent), Name(name) {}

TSingleInstance::~TSingleInstance() { Release(); }

QString TSingleInstance::LockPath(const QString& name) {
    return QDir(TPlatformFolders::RuntimeFolder()).filePath("platewell-" + SafeName(name) + ".lock");
}

QString TSingleInstance::SocketPath(const QString& name) {
    return QDir(TPlatformFolders::RuntimeFolder()).filePath("platewell-" + SafeName(name) + ".sock");
}

bool TSingleInstance::Acquire() {
    if (Held)
        return true;
    FProblem = ipNone;
    FDetail.clear();
    // A kernel lock on the file, not its contents: the lock goes with its holder, so a file left
    // empty or garbled by a power cut never blocks a start. Nothing is written through it.
    const QByteArray path = QFile::encodeName(LockPath(Name));
    Fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (Fd < 0) {
        FProblem = ipCannotOpen;
        FDetail = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
        FProblem = errno == EWOULDBLOCK ? ipInUse : ipCannotOpen;
        if (FProblem == ipCannotOpen)
            FDetail = QString::fromLocal8Bit(std::strerror(errno));
        ::close(Fd);
        Fd = -1;
        return false;
    }
    Held = true;
    return true;
}

void TSingleInstance::Release() {
    if (Server) {
        Server->close();
        delete Server;
        Server = nullptr;
    }
    // The file stays: removing it could let a starter waiting on the old one and a new one
    // both hold a lock.
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    Held = false;
}

bool TSingleInstance::ListenForRaise(std::function<void()> onRaise) {
    if (!Held)
        return false;
    OnRaise = std::move(onRaise);
    if (!Server) {
        Server = new QLocalServer(this);
        Server->setSocketOptions(QLocalServer::UserAccessOption);
        // We hold the lock, so a socket file left here belongs to a dead copy.
        QLocalServer::removeServer(SocketPath(Name));
        if (!Server->listen(SocketPath(Name))) {
            delete Server;
            Server = nullptr;
            return false;
        }
        connect(Server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = Server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (socket->readAll().startsWith(kRaise.trimmed()) && OnRaise)
                        OnRaise();
                    socket->disconnectFromServer();
                });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    return true;
}

bool TSingleInstance::RequestRaise(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}
