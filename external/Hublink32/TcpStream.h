#pragma once
#include <QByteArray>
#include <QString>

// A blocking TCP connection with time limits on every wait (POSIX sockets). The stand-in
// library uses it for the host link and the dealer-system sockets, on whatever thread calls.
// Every call reports failure by its result; after a failure the connection is closed.
class TTcpStream {
public:
    TTcpStream() = default;
    ~TTcpStream() { Close(); }
    TTcpStream(const TTcpStream&) = delete;
    TTcpStream& operator=(const TTcpStream&) = delete;

    // Resolves host (name or address) and connects within timeoutMs.
    bool Connect(const QString& host, quint16 port, int timeoutMs);
    bool IsOpen() const { return Fd >= 0; }
    void Close();
    bool Write(const QByteArray& bytes, int timeoutMs = 10000);
    // Reads until delimiter (not returned) or until the time runs out (false; what arrived stays
    // buffered). Bytes after the delimiter stay buffered for the next read.
    bool ReadUntil(const QByteArray& delimiter, QByteArray& out, int timeoutMs);
    // Reads exactly count bytes.
    bool ReadExact(qsizetype count, QByteArray& out, int timeoutMs);
    // True once bytes wait to be read (buffered or arrived within timeoutMs); false on time-out
    // or when the connection failed.
    bool WaitForData(int timeoutMs);
    // True when the peer closed or the last read failed for another reason than time.
    bool PeerClosed() const { return Closed; }
    QString ErrorText() const { return Error; }

private:
    bool Fill(int timeoutMs);  // reads what is available into Pending, waiting at most timeoutMs

    int Fd = -1;
    QByteArray Pending;
    bool Closed = false;
    QString Error;
};
