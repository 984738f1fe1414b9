#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// The socket side of the dealer-system simulator: accepts connections on loopback, cuts the
// incoming bytes into requests at the end-of-text byte (3) and writes each answer followed by
// that byte. The handler decides the answer and may ask for a fault instead.
class TDmsHostServer : public QObject {
    Q_OBJECT
public:
    enum TFault { None, Refuse, Silent, Garbage, Drop, NoEtx };
    struct TAnswer {
        QByteArray Reply;
        TFault Fault = None;
    };
    using THandler = std::function<TAnswer(const QByteArray& request)>;

    explicit TDmsHostServer(THandler handler, QObject* parent = nullptr);
    // A handler that answers or stays silent (no reply: the caller waits into its time-out).
    using TReplyHandler = std::function<std::optional<QByteArray>(const QByteArray& request)>;
    explicit TDmsHostServer(TReplyHandler handler, QObject* parent = nullptr);
    ~TDmsHostServer() override;

    static bool ParseFault(const QString& text, TFault& fault);
    // A fault for every connection (Refuse closes each one at once).
    void SetFault(TFault fault) { Global = fault; }
    bool Listen(const QString& address, quint16 port);
    // Loopback; port 0 takes any free port.
    bool Listen(quint16 port) { return Listen(QStringLiteral("127.0.0.1"), port); }
    quint16 Port() const;
    QString ErrorText() const { return Error; }

private:
    void Accept();
    void Read(QTcpSocket* socket);

    THandler Handler;
    QTcpServer* Server;
    QHash<QTcpSocket*, QByteArray> Buffers;
    TFault Global = None;
    QString Error;
};
