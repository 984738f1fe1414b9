#pragma once
#include <QByteArray>
#include <QObject>
#include <QTcpServer>

#include <functional>
#include <optional>

// The dealer-system simulator's server loop: every request on a connection ends with the
// end-of-text byte; the handler's reply is sent followed by that byte, or nothing at all when
// the handler gives none (the caller then waits into its time-out).
class TDmsHostServer : public QObject {
public:
    using THandler = std::function<std::optional<QByteArray>(const QByteArray& request)>;

    explicit TDmsHostServer(THandler handler, QObject* parent = nullptr);
    bool Listen(quint16 port);
    quint16 Port() const { return Server.serverPort(); }

private:
    void Accept();
    QTcpServer Server;
    THandler Handler;
};
