/*
 * Keeps the station's logon state, its token and tickets, and two connections: Host for the state
 * host and Dealer for the dealer system. PreAuthenticate must succeed first, because Token,
 * Ticket, HostOpen and DayFees refuse without a user. HostOpen then comes before HostSendReceive,
 * and SocketOpen before the socket reads and writes. The state is shared through one instance and
 * guarded by Lock, which is held even while waiting for the network; DayFees is the exception and
 * talks over a link of its own.
 */
#include "external/Hublink32/HublinkSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <openssl/rand.h>

#include "external/Hublink32/CommStat.h"
#include "external/Hublink32/HublinkFrame.h"
#include "external/Hublink32/HublinkUsers.h"

// The static is created on the first call, and the language makes that creation thread-safe.
THublinkSession& THublinkSession::Instance() {
    static THublinkSession session;
    return session;
}

// Takes no lock itself, so it can be called while Lock is held, as most callers here do. If the
// file cannot be opened the line is dropped.
void THublinkSession::Log(const QString& line) {
    const THublinkSettings s;
    QDir().mkpath(s.Folder());
    QFile f(QDir(s.Folder()).filePath("Hublink32.log"));
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss ") + line + "\n").toUtf8());
}

// 24 random bytes become 48 uppercase hexadecimal digits.
QString THublinkSession::RandomText() const {
    QByteArray bytes(24, 0);
    RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size()));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The password is verified before Lock is taken. A refused attempt leaves the earlier user,
// password, token and tickets as they were.
bool THublinkSession::PreAuthenticate(const QString& cmf, const QString& userId, const QString& password,
                                      const QString& terminalId) {
    const THublinkSettings settings;
    const bool ok = THublinkUsers(settings).Verify(cmf, userId, password);
    QMutexLocker guard(&Lock);
    if (!ok) {
        Log(QString("Pre-authentication refused for user %1, customer %2").arg(userId.trimmed(), cmf.trimmed()));
        return false;
    }
    const QString user = userId.trimmed().toUpper();
    const QString customer = cmf.trimmed().toUpper();
    // Token and tickets belong to one user and customer, so a change of either discards them. The
    // same user logging on again keeps those still valid.
    if (user != User || customer != Cmf) {
        TokenText.clear();
        Tickets.clear();
    }
    User = user;
    Cmf = customer;
    Password = password;
    // A blank terminal keeps the one set earlier.
    if (!terminalId.trimmed().isEmpty())
        Terminal = terminalId.trimmed();
    THublinkSettings(settings).SetValue("Station/CMF", customer);
    Log(QString("User %1 authenticated for customer %2").arg(user, customer));
    return true;
}

bool THublinkSession::IsAuthenticated() const {
    QMutexLocker guard(&Lock);
    return !User.isEmpty();
}

QString THublinkSession::UserId() const {
    QMutexLocker guard(&Lock);
    return User;
}

QString THublinkSession::LastPassword() const {
    QMutexLocker guard(&Lock);
    return Password;
}

// Hands out the same text until it expires or is cleared, then makes a new one. The user and
// customer must match the authenticated ones, ignoring case and outer blanks; otherwise the result
// is empty.
QString THublinkSession::Token(const QString& cmf, const QString& userId) {
    const int lifetime = THublinkSettings().TokenLifetimeSeconds();
    QMutexLocker guard(&Lock);
    if (User.isEmpty() || userId.trimmed().toUpper() != User || cmf.trimmed().toUpper() != Cmf)
        return {};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (TokenText.isEmpty() || now >= TokenExpires) {
        TokenText = RandomText();
        TokenExpires = now.addSecs(lifetime);
    }
    return TokenText;
}

// The next call of Token makes a new text, even if the old one had time left.
void THublinkSession::ClearToken() {
    QMutexLocker guard(&Lock);
    TokenText.clear();
}

// Each name has its own ticket and expiry time, and case does not matter: "abc" and "ABC" share
// one, whose text is "ABC-" and 48 hexadecimal digits. It is reused until it expires.
QByteArray THublinkSession::Ticket(const QString& name) {
    const int lifetime = THublinkSettings().TicketLifetimeSeconds();
    QMutexLocker guard(&Lock);
    if (User.isEmpty() || name.trimmed().isEmpty())
        return {};
    // A name asked for the first time gets an entry with empty text, which the test below treats
    // like an expired one.
    TTicket& t = Tickets[name.trimmed().toUpper()];
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (t.Text.isEmpty() || now >= t.Expires) {
        t.Text = name.trimmed().toUpper().toLatin1() + "-" + RandomText().toLatin1();
        t.Expires = now.addSecs(lifetime);
    }
    return t.Text;
}

void THublinkSession::SetTerminalId(const QString& terminalId) {
    QMutexLocker guard(&Lock);
    Terminal = terminalId.trimmed();
}

QString THublinkSession::TerminalId() const {
    QMutexLocker guard(&Lock);
    return Terminal;
}

// Drops the logon and both connections, but keeps the terminal id. PreAuthenticate is needed again
// before a token or host link can be had.
void THublinkSession::Reset() {
    QMutexLocker guard(&Lock);
    User.clear();
    Cmf.clear();
    Password.clear();
    TokenText.clear();
    Tickets.clear();
    Host.Close();
    Dealer.Close();
}

// Returns 0 when the link is open, 1 when connecting or the opening exchange fails, 2 when the
// user is not the authenticated one, and 3 when the host answers with something other than OK.
// After 1 or 3 no link is left open.
quint8 THublinkSession::HostOpen(bool unattended, const QString& userId, const QString& productCode) {
    const THublinkSettings settings;
    QMutexLocker guard(&Lock);
    if (User.isEmpty() || userId.trimmed().toUpper() != User) {
        Log(QString("Host link refused: user %1 is not authenticated").arg(userId.trimmed()));
        return 2;
    }
    // A link still open from before is given up, so the OPEN exchange starts on a new connection.
    Host.Close();
    if (!Host.Connect(settings.HostAddress(), settings.HostPort(), settings.ConnectTimeoutMs())) {
        Log("Host link failed: " + Host.ErrorText());
        return 1;
    }
    const QByteArray open = THublinkFrame::Encode(
        {"OPEN", User.toLatin1(), Cmf.toLatin1(), productCode.toLatin1(), unattended ? "1" : "0"});
    QByteArray payload;
    if (!Host.Write(open) ||
        THublinkFrame::ReadFrom(Host, payload, settings.ConnectTimeoutMs()) != THublinkFrame::Read) {
        Log("Host link failed while opening: " + Host.ErrorText());
        Host.Close();
        return 1;
    }
    const QList<QByteArray> fields = THublinkFrame::Fields(payload);
    if (fields.value(0) != "OK") {
        Log("Host refused the link: " + QString::fromLatin1(fields.value(1)));
        Host.Close();
        return 3;
    }
    if (fields.size() > 1) {
        // Messages the host hands over at logon wait in the settings until viewed.
        THublinkSettings s = settings;
        int count = s.Number("Messages/Count", 0);
        // Numbering goes on from the stored count: with 2 messages waiting, two new ones become
        // Message3 and Message4. Empty fields use no number.
        for (qsizetype i = 1; i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                s.SetValue(QString("Messages/Message%1").arg(++count), QString::fromLatin1(fields[i]));
        s.SetValue("Messages/Count", count);
        s.SetValue("Messages/Unread", 1);
    }
    Log(QString("Host link open for %1").arg(User));
    return 0;
}

// Returns 1 with the record in reply, 2 with the host's error text in reply, 3 on timeout, 4 when
// no link is open, 5 for a request of unusable size, and 9 when the link is lost or the answer
// makes no sense. Codes 3 and 9 close the link, so HostOpen is needed before the next request; 4
// and 5 send nothing.
quint8 THublinkSession::HostSendReceive(const QByteArray& request, QByteArray& reply, const QString& sessionCode,
                                        const QString& tag) {
    const THublinkSettings settings;
    QMutexLocker guard(&Lock);
    if (!Host.IsOpen())
        return 4;
    // Accepts 1 to 4095 bytes.
    if (request.isEmpty() || request.size() >= 4096)
        return 5;
    if (!Host.Write(THublinkFrame::Encode({"SEND", sessionCode.toLatin1(), tag.toLatin1(), request}))) {
        Log("Host link lost while sending: " + Host.ErrorText());
        Host.Close();
        return 9;
    }
    QByteArray payload;
    // While the host is silent the status window counts down the time it is given, so the
    // clerk sees the station waits for the state and is not hung.
    QDeadlineTimer deadline(settings.ReplyTimeoutMs());
    const QString shown = TCommStat::Current() ? TCommStat::Current()->Status() : QString();
    bool counted = false;
    // Waits in steps of at most WaitStepMs so the countdown can be refreshed between them. Nothing
    // is read here; ReadFrom does that afterwards.
    while (Host.IsOpen() && !deadline.hasExpired() &&
           !Host.WaitForData(int(qMin<qint64>(deadline.remainingTime(), WaitStepMs)))) {
        if (!Host.IsOpen() || deadline.hasExpired())
            break;
        // Rounds up to whole seconds: 1200 ms left is shown as 2, and the last part of a second as
        // 1, not 0.
        TCommStat::UpdateStatus(WaitingText.arg((deadline.remainingTime() + 999) / 1000));
        counted = true;
    }
    // Puts back the text that stood there before the countdown, whether or not a reply came.
    if (counted)
        TCommStat::UpdateStatus(shown);
    // Uses what is left of the same deadline, so waiting and reading together stay within the
    // reply timeout.
    switch (THublinkFrame::ReadFrom(Host, payload, int(qMax<qint64>(0, deadline.remainingTime())))) {
    case THublinkFrame::Read:
        break;
    case THublinkFrame::TimedOut:
        // A late reply would answer the next request: the link cannot be used any more.
        Log("No reply from the host in time; link closed");
        Host.Close();
        return 3;
    // Covers both a peer that closed the connection and a malformed frame, after which the start
    // of the next frame is unknown.
    default:
        Log("Host link lost while receiving: " + Host.ErrorText());
        Host.Close();
        return 9;
    }
    // Only the first separator is cut, not every one as Fields would do, so a record that contains
    // 0x1F itself arrives whole. Without a separator the body is empty.
    const qsizetype cut = payload.indexOf(THublinkFrame::Separator);
    const QByteArray verb = cut < 0 ? payload : payload.left(cut);
    const QByteArray body = cut < 0 ? QByteArray() : payload.mid(cut + 1);
    if (verb == "RPLY") {
        reply = body;
        return 1;
    }
    if (verb == "ERRT") {
        reply = body;
        return 2;
    }
    Log("Unexpected answer from the host; link closed");
    Host.Close();
    return 9;
}

// The host is told with CLOS before the connection is closed. The result of the write is not
// needed, as the link ends either way.
void THublinkSession::HostClose() {
    QMutexLocker guard(&Lock);
    if (Host.IsOpen()) {
        Host.Write(THublinkFrame::Encode(QByteArray("CLOS")), 2000);
        Host.Close();
        Log("Host link closed");
    }
}

// Runs a complete OPEN, FEES, CLOS exchange on a separate connection, so an open Host link is not
// disturbed. Returns false with an empty list when the customer is not the authenticated one or
// the host does not answer with FEES; true with an empty list means the host reported no fees.
bool THublinkSession::DayFees(const QString& cmf, const QString& day, QList<QPair<QString, qint64>>& fees) {
    fees.clear();
    const THublinkSettings settings;
    QString user;
    {
        // Lock is held only to check the customer and copy the user, so other calls need not wait
        // for this exchange.
        QMutexLocker guard(&Lock);
        if (User.isEmpty() || cmf.trimmed().compare(Cmf, Qt::CaseInsensitive) != 0)
            return false;
        user = User;
    }
    TTcpStream link;
    if (!link.Connect(settings.HostAddress(), settings.HostPort(), settings.ConnectTimeoutMs()))
        return false;
    QByteArray payload;
    // The chain stops at the first step that fails, so FEES is sent only after the host has
    // accepted OPEN.
    const bool opened =
        link.Write(THublinkFrame::Encode({"OPEN", user.toLatin1(), cmf.trimmed().toLatin1(), "POSTING", "1"})) &&
        THublinkFrame::ReadFrom(link, payload, settings.ConnectTimeoutMs()) == THublinkFrame::Read &&
        THublinkFrame::Fields(payload).value(0) == "OK";
    const bool answered = opened && link.Write(THublinkFrame::Encode({"FEES", day.toLatin1()})) &&
                          THublinkFrame::ReadFrom(link, payload, settings.ReplyTimeoutMs()) == THublinkFrame::Read;
    // Sent even when the FEES request failed, since the host had already accepted the link.
    if (opened)
        link.Write(THublinkFrame::Encode(QByteArray("CLOS")), 2000);
    link.Close();
    const QList<QByteArray> fields = THublinkFrame::Fields(payload);
    if (!answered || fields.value(0) != "FEES") {
        Log("The host did not give the fees of " + day);
        return false;
    }
    for (qsizetype i = 1; i < fields.size(); ++i) {
        // Each field is a control number and cents: "A17,1500" adds the pair A17 and 1500. Fields
        // that do not have exactly two parts are skipped.
        const QList<QByteArray> parts = fields[i].split(',');
        if (parts.size() == 2)
            fees << qMakePair(QString::fromLatin1(parts[0]), parts[1].toLongLong());
    }
    return true;
}

bool THublinkSession::IsHostOpen() const {
    QMutexLocker guard(&Lock);
    return Host.IsOpen();
}

// The old connection is closed before the port is checked, so a bad port also ends it. The port
// must be a number from 1 to 65535.
bool THublinkSession::SocketOpen(const QString& address, const QString& port) {
    bool ok = false;
    const int number = port.trimmed().toInt(&ok);
    QMutexLocker guard(&Lock);
    Dealer.Close();
    if (!ok || number <= 0 || number > 65535)
        return false;
    if (!Dealer.Connect(address, quint16(number), 10000)) {
        Log("Dealer-system socket failed: " + Dealer.ErrorText());
        return false;
    }
    return true;
}

bool THublinkSession::SocketWrite(const QByteArray& bytes) {
    QMutexLocker guard(&Lock);
    return Dealer.IsOpen() && Dealer.Write(bytes);
}

// Negative seconds count as 0. Lock stays held until the read returns, so other threads' calls
// that need it wait as long.
bool THublinkSession::SocketReadUntil(const QByteArray& delimiter, int timeoutSeconds, QByteArray& out) {
    QMutexLocker guard(&Lock);
    return Dealer.IsOpen() && Dealer.ReadUntil(delimiter, out, qMax(0, timeoutSeconds) * 1000);
}

void THublinkSession::SocketClose() {
    QMutexLocker guard(&Lock);
    Dealer.Close();
}
