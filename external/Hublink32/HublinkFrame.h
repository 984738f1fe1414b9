#pragma once
#include <QByteArray>
#include <QList>

class TTcpStream;

// The framing between the stand-in communications library and the state host:
//   STX, five ASCII digits (payload length), payload (8-bit text), ETX.
// A payload is a verb and its fields separated by the unit separator (0x1F):
//   station -> host  OPEN user cmf product unattended | SEND session tag record | CLOS
//   host -> station  OK [message...] | NO reason | RPLY record | ERRT text
class THublinkFrame {
public:
    enum TTake { Incomplete, Complete, Garbage };
    enum TRead { Read, TimedOut, PeerGone, Malformed };

    static constexpr char Separator = '\x1F';
    static constexpr qsizetype MaxPayload = 99999;

    static QByteArray Encode(const QByteArray& payload);
    static QByteArray Encode(const QList<QByteArray>& fields) { return Encode(Join(fields)); }
    static QByteArray Join(const QList<QByteArray>& fields);
    static QList<QByteArray> Fields(const QByteArray& payload) { return payload.split(Separator); }

    // Takes the first whole frame off the front of buffer. Garbage: the buffer does not start
    // with a frame (the connection should be dropped).
    static TTake Take(QByteArray& buffer, QByteArray& payload);
    // Reads one frame from a stream within timeoutMs.
    static TRead ReadFrom(TTcpStream& stream, QByteArray& payload, int timeoutMs);
};
