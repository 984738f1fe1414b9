#include "external/dmshost/DmsHostServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr char Etx = '\x03';
// A request larger than this is not a posting request: the connection is dropped.
constexpr qsizetype MaxRequest = 4 * 1024 * 1024;
} // namespace

TDmsHostServer::TDmsHostServer(THandler handler, QObject* parent)
    : QObject(parent), Handler(std::move(handler)), Server(new QTcpServer(this)) {
    connect(Server, &QTcpServer::newConnection, this, &TDmsHostServer::Accept);
}

TDmsHostServer::TDmsHostServer(TReplyHandler handler, QObject* parent)
    : TDmsHostServer(
          [handler = std::move(handler)](const QByteArray& request) {
              const std::optional<QByteArray> reply = handler(request);
              return reply ? TAnswer{*reply, None} : TAnswer{{}, Silent};
          },
          parent) {}

TDmsHostServer::~TDmsHostServer() = default;

quint16 TDmsHostServer::Port() const { return Server->serverPort(); }

bool TDmsHostServer::ParseFault(const QString& text, TFault& fault) {
    const QString t = text.trimmed().toLower();
    if (t.isEmpty() || t == "none") fault = None;
    else if (t == "refuse") fault = Refuse;
    else if (t == "silent") fault = Silent;
    else if (t == "garbage") fault = Garbage;
    else if (t == "drop") fault = Drop;
    else if (t == "noetx") fault = NoEtx;
    else return false;
    return true;
}

bool TDmsHostServer::Listen(const QString& address, quint16 port) {
    if (!Server->listen(QHostAddress(address), port)) {
        Error = Server->errorString();
        return false;
    }
    return true;
}

void TDmsHostServer::Accept() {
    while (QTcpSocket* socket = Server->nextPendingConnection()) {
        if (Global == Refuse) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            Buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TDmsHostServer::Read(QTcpSocket* socket) {
    QByteArray& buffer = Buffers[socket];
    buffer += socket->readAll();
    if (buffer.size() > MaxRequest) {
        socket->abort();
        return;
    }
    qsizetype end;
    while ((end = buffer.indexOf(Etx)) >= 0) {
        const QByteArray request = buffer.left(end);
        buffer.remove(0, end + 1);
        TAnswer answer = Handler(request);
        const TFault fault = Global != None ? Global : answer.Fault;
        switch (fault) {
        case Silent: break;
        case Drop:
        case Refuse: socket->disconnectFromHost(); return;
        case Garbage: socket->write(QByteArray("\x01\xff garbage <<<", 14) + Etx); break;
        case NoEtx: socket->write(answer.Reply); break;
        case None: socket->write(answer.Reply + Etx); break;
        }
    }
}
