#include "platform/SingleInstance.h"
#include "platform/PlatformFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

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
    Lock = std::make_unique<QLockFile>(LockPath(Name));
    Lock->setStaleLockTime(0); // only a dead holder's lock is stale
    if (!Lock->tryLock(0)) {
        Lock.reset();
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
    if (Lock) {
        Lock->unlock();
        Lock.reset();
    }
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
