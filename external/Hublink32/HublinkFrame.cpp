/*
 * Builds and parses the length-prefixed frames used on the host connection. Encode wraps a
 * payload, and Take cuts one frame off the front of a buffer or says why it cannot. ReadFrom needs
 * no buffer between calls: it reads the fixed header first, learns the length from it, reads
 * exactly the rest and lets Take judge the result.
 */
#include "external/Hublink32/HublinkFrame.h"

#include <QDeadlineTimer>

#include "external/Hublink32/TcpStream.h"

namespace {
constexpr char Stx = '\x02';
constexpr char Etx = '\x03';
constexpr int HeaderSize = 6;
} // namespace

QByteArray THublinkFrame::Join(const QList<QByteArray>& fields) {
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += Separator;
        out += fields[i];
    }
    return out;
}

// "CLOS" becomes STX, "00004", "CLOS", ETX. The payload may not exceed MaxPayload, because a sixth
// digit would shift everything behind the length.
QByteArray THublinkFrame::Encode(const QByteArray& payload) {
    QByteArray out;
    out += Stx;
    out += QByteArray::number(payload.size()).rightJustified(5, '0');
    out += payload;
    out += Etx;
    return out;
}

THublinkFrame::TTake THublinkFrame::Take(QByteArray& buffer, QByteArray& payload) {
    if (buffer.isEmpty())
        return Incomplete;
    if (buffer[0] != Stx)
        return Garbage;
    if (buffer.size() < HeaderSize)
        return Incomplete;
    bool ok = false;
    const QByteArray digits = buffer.mid(1, 5);
    // toLongLong would also accept a sign or blanks, so each character is checked first.
    for (char c : digits)
        if (c < '0' || c > '9')
            return Garbage;
    const qsizetype length = digits.toLongLong(&ok);
    if (!ok)
        return Garbage;
    if (buffer.size() < HeaderSize + length + 1)
        return Incomplete;
    if (buffer[HeaderSize + length] != Etx)
        return Garbage;
    payload = buffer.mid(HeaderSize, length);
    buffer.remove(0, HeaderSize + length + 1);
    return Complete;
}

THublinkFrame::TRead THublinkFrame::ReadFrom(TTcpStream& stream, QByteArray& payload, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QByteArray header;
    if (!stream.ReadExact(HeaderSize, header, int(deadline.remainingTime())))
        return stream.PeerClosed() ? PeerGone : TimedOut;
    QByteArray probe = header;
    QByteArray ignored;
    // A good header alone gives Incomplete here; Garbage means the length cannot be used.
    if (Take(probe, ignored) == Garbage)
        return Malformed;
    const qsizetype length = header.mid(1, 5).toLongLong();
    QByteArray rest;
    // One byte more than the payload, for the ETX, within what is left of the same deadline.
    if (!stream.ReadExact(length + 1, rest, int(deadline.remainingTime())))
        return stream.PeerClosed() ? PeerGone : TimedOut;
    QByteArray whole = header + rest;
    return Take(whole, payload) == Complete ? Read : Malformed;
}
