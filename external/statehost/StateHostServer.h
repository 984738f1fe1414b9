#pragma once
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "external/statehost/StateHostRules.h"

class QTcpSocket;

// The simulator's listener: speaks the stand-in library's framing on loopback, opens links,
// hands each record to the rules and sends their answer. Fault switches for tests:
//   Refuse  every connection is closed as soon as it is accepted
//   Drop    half a reply frame is sent, then the connection is closed
//   Garbage bytes that are no frame are sent instead of a reply
//   Silent  requests are read and never answered
// and a delay before every answer. Each exchange is appended to the log file when one is set:
// "SEND <session>|<tag>|<request>" then "RPLY <reply>" (or ERRT / the fault).
class TStateHostServer : public QObject {
    Q_OBJECT
public:
    enum TFault { None, Refuse, Drop, Garbage, Silent };

    explicit TStateHostServer(TStateHostRules& rules, QObject* parent = nullptr);
    bool Listen(const QString& address, quint16 port);
    QString ErrorText() const { return Server.errorString(); }

    void SetFault(TFault fault) { Fault = fault; }
    void SetDelayMs(int ms) { DelayMs = qMax(0, ms); }
    void SetLogFile(const QString& path) { LogPath = path; }
    // Host messages handed to the station when a link opens.
    void SetOpenMessage(const QString& text) { OpenMessage = text; }
    static bool ParseFault(const QString& name, TFault& fault);

private:
    void Accept();
    void Read(QTcpSocket* socket);
    void Handle(QTcpSocket* socket, const QByteArray& payload);
    void Send(QTcpSocket* socket, const TStateHostRules::TAnswer& answer);
    void Log(const QString& line);

    TStateHostRules& Rules;
    QTcpServer Server;
    TFault Fault = None;
    int DelayMs = 0;
    QString LogPath, OpenMessage;
};
