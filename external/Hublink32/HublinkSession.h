#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/TcpStream.h"

// What the stand-in library holds in the calling process: the pre-authenticated user, the
// password it now holds, the token and tickets with their expiry, the host link and the
// dealer-system socket. One instance per process (Instance()); every call is serialised.
class THublinkSession {
public:
    static THublinkSession& Instance();

    THublinkSettings Settings() const { return THublinkSettings(); }
    void Log(const QString& line);

    bool PreAuthenticate(const QString& cmf, const QString& userId, const QString& password, const QString& terminalId);
    bool IsAuthenticated() const;
    QString UserId() const;
    QString LastPassword() const;
    // The current token of the authenticated user; a new random one when none is valid. Empty
    // when cmf or user do not match the authenticated ones.
    QString Token(const QString& cmf, const QString& userId);
    void ClearToken();
    // The current ticket of that name (new when none is valid); empty without a logon.
    QByteArray Ticket(const QString& name);
    void SetTerminalId(const QString& terminalId);
    QString TerminalId() const;
    // Forgets the logon, the token and the tickets (tests).
    void Reset();

    quint8 HostOpen(bool unattended, const QString& userId, const QString& productCode);
    quint8 HostSendReceive(const QByteArray& request, QByteArray& reply, const QString& sessionCode, const QString& tag);
    void HostClose();
    // The fees the customer's deals paid on a day (yyyymmdd), asked of the host on a link of its
    // own for the logged-on user; false, with nothing, when no user is logged on or the host
    // cannot be asked.
    bool DayFees(const QString& cmf, const QString& day, QList<QPair<QString, qint64>>& fees);
    bool IsHostOpen() const;
    // Shown in the status window, with the seconds left, while the host has not answered.
    static inline const QString WaitingText = QStringLiteral("Waiting for the state host to answer: %1 s left");
    static constexpr int WaitStepMs = 1000;

    bool SocketOpen(const QString& address, const QString& port);
    bool SocketWrite(const QByteArray& bytes);
    bool SocketReadUntil(const QByteArray& delimiter, int timeoutSeconds, QByteArray& out);
    void SocketClose();

private:
    THublinkSession() = default;
    QString RandomText() const;

    mutable QMutex Lock;
    QString User, Cmf, Password, Terminal;
    QString TokenText;
    QDateTime TokenExpires;
    struct TTicket {
        QByteArray Text;
        QDateTime Expires;
    };
    QMap<QString, TTicket> Tickets;
    TTcpStream Host;
    TTcpStream Dealer;
};
