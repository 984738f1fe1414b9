/*
 * Collects the bytes of each local connection until an end-of-text byte completes a request, then
 * passes the request to the handler and writes its reply back.
 */
#include "external/dmshost/DmsHostServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "external/dmshost/DmsHostApi.h"

TDmsHostServer::TDmsHostServer(THandler handler, QObject* parent) : QObject(parent), Handler(std::move(handler)) {
    connect(&Server, &QTcpServer::newConnection, this, [this] { Accept(); });
}

bool TDmsHostServer::Listen(quint16 port) { return Server.listen(QHostAddress::LocalHost, port); }

void TDmsHostServer::Accept() {
    // One signal can stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = Server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Requests beyond any sensible size end the connection.
            if (buffer->size() > 1024 * 1024) {
                socket->disconnectFromHost();
                return;
            }
            // A read may bring several requests or part of one: after "A", the end byte and "B", A
            // is answered and B waits in the buffer for its own end byte.
            for (qsizetype end = buffer->indexOf(DMSHOST_END_OF_TEXT); end >= 0; end = buffer->indexOf(DMSHOST_END_OF_TEXT)) {
                const QByteArray request = buffer->left(end);
                buffer->remove(0, end + 1);
                if (const auto reply = Handler(request)) {
                    socket->write(*reply);
                    socket->write(QByteArray(1, DMSHOST_END_OF_TEXT));
                }
            }
        });
    }
}
