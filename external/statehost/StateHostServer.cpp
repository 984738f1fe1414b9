/*
 * Accepts TCP links, cuts the incoming bytes into frames and answers them, with faults that can be
 * switched on. What belongs to one link is kept as dynamic properties on its socket ("buffer",
 * "open", "customer"), while fault, delay, log path and open message are shared by all links.
 * Bytes go from readyRead to Read, whole payloads to Handle, and the answer to a SEND record from
 * Rules through Send. A link must pass OPEN before its FEES or SEND requests get past the "LINK
 * NOT OPEN" answer.
 */
#include "external/statehost/StateHostServer.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "external/Hublink32/HublinkFrame.h"

TStateHostServer::TStateHostServer(TStateHostRules& rules, QObject* parent) : QObject(parent), Rules(rules) {
    connect(&Server, &QTcpServer::newConnection, this, &TStateHostServer::Accept);
}

// Case and outer blanks don't matter, so " Drop " gives Drop. An unknown or empty name returns
// false and leaves fault as the caller set it.
bool TStateHostServer::ParseFault(const QString& name, TFault& fault) {
    const QString n = name.trimmed().toLower();
    if (n == "none")
        fault = None;
    else if (n == "refuse")
        fault = Refuse;
    else if (n == "drop")
        fault = Drop;
    else if (n == "garbage")
        fault = Garbage;
    else if (n == "silent")
        fault = Silent;
    else
        return false;
    return true;
}

bool TStateHostServer::Listen(const QString& address, quint16 port) {
    return Server.listen(QHostAddress(address), port);
}

void TStateHostServer::Log(const QString& line) {
    if (LogPath.isEmpty())
        return;
    // Opened and closed for each line, so the log can be read while the simulator still runs. If
    // the file can't be opened the exchange goes on without it.
    QFile f(LogPath);
    if (f.open(QIODevice::Append))
        f.write(line.toLatin1() + "\n");
}

void TStateHostServer::Accept() {
    // One newConnection signal may stand for several waiting sockets, so take them until none is
    // left.
    while (QTcpSocket* socket = Server.nextPendingConnection()) {
        if (Fault == Refuse) {
            socket->abort();
            // Needed here because the disconnected handler that deletes a socket is connected only
            // further down.
            socket->deleteLater();
            continue;
        }
        socket->setProperty("buffer", QByteArray());
        socket->setProperty("open", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TStateHostServer::Read(QTcpSocket* socket) {
    // A frame may arrive in pieces: start with what the last read left over. The loop then takes
    // frame after frame, since one read can also bring several.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    QByteArray payload;
    for (;;) {
        const THublinkFrame::TTake took = THublinkFrame::Take(buffer, payload);
        if (took == THublinkFrame::Garbage) {
            socket->abort();
            return;
        }
        if (took == THublinkFrame::Incomplete)
            break;
        Handle(socket, payload);
        // After CLOS or an unknown verb the link is ending, so frames still waiting in the buffer
        // are dropped.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    socket->setProperty("buffer", buffer);
}

void TStateHostServer::Handle(QTcpSocket* socket, const QByteArray& payload) {
    const QList<QByteArray> fields = THublinkFrame::Fields(payload);
    // value() gives an empty array for a missing field, so a short payload needs no length check
    // here or below.
    const QByteArray verb = fields.value(0);
    if (verb == "OPEN") {
        // A refused OPEN leaves the link connected, and the client may try again.
        if (fields.value(1).trimmed().isEmpty() || fields.value(2).trimmed().isEmpty()) {
            socket->write(THublinkFrame::Encode({"NO", "USER AND CUSTOMER NUMBER REQUIRED"}));
            return;
        }
        socket->setProperty("open", true);
        socket->setProperty("customer", QString::fromLatin1(fields.value(2)).trimmed());
        Log("OPEN " + QString::fromLatin1(fields.value(1)) + "|" + QString::fromLatin1(fields.value(2)));
        QList<QByteArray> ok{"OK"};
        if (!OpenMessage.isEmpty())
            ok << OpenMessage.toLatin1();
        socket->write(THublinkFrame::Encode(ok));
        return;
    }
    if (verb == "CLOS") {
        Log("CLOS");
        socket->disconnectFromHost();
        return;
    }
    if (verb == "FEES") {
        // The day's fees of the customer the link was opened for (yyyymmdd), for its posting.
        if (!socket->property("open").toBool()) {
            socket->write(THublinkFrame::Encode({"NO", "LINK NOT OPEN"}));
            return;
        }
        // A date that doesn't parse, such as 20260230, gets the same bare FEES reply as a day
        // without fees. Otherwise each fee adds one "control,cents" field, so two fees make three
        // fields and the log shows 2.
        const QDate day = QDate::fromString(QString::fromLatin1(fields.value(1)).trimmed(), "yyyyMMdd");
        QList<QByteArray> reply{"FEES"};
        if (day.isValid())
            for (const TStateHostRules::TDayFee& fee : Rules.DayFees(socket->property("customer").toString(), day))
                reply << (fee.Control + "," + QString::number(fee.Cents)).toLatin1();
        Log("FEES " + QString::fromLatin1(fields.value(1)) + ": " + QString::number(reply.size() - 1));
        socket->write(THublinkFrame::Encode(reply));
        return;
    }
    if (verb != "SEND") {
        socket->abort();
        return;
    }
    const QByteArray session = fields.value(1), tag = fields.value(2);
    // The record may itself hold the separator only if garbled; take everything after the tag.
    const QByteArray request = fields.mid(3).isEmpty() ? QByteArray() : THublinkFrame::Join(fields.mid(3));
    Log("SEND " + QString::fromLatin1(session) + "|" + QString::fromLatin1(tag) + "|" + QString::fromLatin1(request));
    // Neither of the two error cases reaches the rules, and an unopened link is reported before a
    // missing session code.
    TStateHostRules::TAnswer answer;
    if (!socket->property("open").toBool()) {
        answer.Kind = TStateHostRules::ErrorText;
        answer.Text = "LINK NOT OPEN";
    } else if (session.trimmed().isEmpty()) {
        answer.Kind = TStateHostRules::ErrorText;
        answer.Text = "NO SESSION CODE";
    } else {
        answer = Rules.Answer(request);
    }
    // The fault replaces only the kind of answer, after the rules have already worked on the
    // record. OPEN and FEES replies are not touched by it.
    if (Fault == Drop)
        answer.Kind = TStateHostRules::Drop;
    else if (Fault == Garbage)
        answer.Kind = TStateHostRules::Garbage;
    else if (Fault == Silent)
        answer.Kind = TStateHostRules::Silent;
    if (DelayMs > 0) {
        // The socket deletes itself on disconnect, which may happen during the delay. The guard is
        // then null and the answer is dropped.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(DelayMs, this, [this, guard, answer] {
            if (guard)
                Send(guard, answer);
        });
    } else {
        Send(socket, answer);
    }
}

void TStateHostServer::Send(QTcpSocket* socket, const TStateHostRules::TAnswer& answer) {
    switch (answer.Kind) {
    case TStateHostRules::Reply:
        Log("RPLY " + QString::fromLatin1(answer.Text));
        socket->write(THublinkFrame::Encode({"RPLY", answer.Text}));
        break;
    case TStateHostRules::ErrorText:
        Log("ERRT " + QString::fromLatin1(answer.Text));
        socket->write(THublinkFrame::Encode({"ERRT", answer.Text}));
        break;
    case TStateHostRules::Drop: {
        Log("DROP");
        const QByteArray frame = THublinkFrame::Encode({"RPLY", QByteArray("QZ01$DROPPED$IN$THE$MIDDLE%")});
        // Half the frame, rounded down: 41 bytes would send 20. The client can't complete it
        // before the link closes.
        socket->write(frame.left(frame.size() / 2));
        socket->flush();
        socket->disconnectFromHost();
        break;
    }
    case TStateHostRules::Garbage:
        Log("GARBAGE");
        // Written without Encode, so that the bytes carry no framing. The link stays open.
        socket->write("this is no frame at all\r\n");
        break;
    case TStateHostRules::Silent:
        Log("SILENT");
        break;
    case TStateHostRules::Close:
        Log("CLOSE");
        socket->disconnectFromHost();
        break;
    }
}
