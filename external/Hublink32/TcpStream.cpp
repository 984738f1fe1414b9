/*
 * Runs a non-blocking socket behind calls that wait in poll. Connect opens it and drops what an
 * earlier connection left. Fill moves arriving bytes into Pending, and the read methods cut their
 * results from there, so one arrival can serve several reads. Closed tells a broken connection
 * from a mere time-out.
 */
#include "external/Hublink32/TcpStream.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool TTcpStream::Connect(const QString& host, quint16 port, int timeoutMs) {
    Close();
    Closed = false;
    // Close leaves Pending alone, so that bytes received before the peer hung up can still be
    // read. A new connection must therefore clear them itself.
    Pending.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const QByteArray name = host.trimmed().toLatin1();
    const QByteArray service = QByteArray::number(port);
    if (int rc = getaddrinfo(name.constData(), service.constData(), &hints, &list); rc != 0) {
        Error = QString("cannot resolve %1: %2").arg(host, gai_strerror(rc));
        return false;
    }
    // Set before the loop because several addresses may be tried; it is cleared below once one of
    // them connects.
    Error = QString("cannot connect to %1:%2").arg(host).arg(port);
    for (addrinfo* a = list; a; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // Without O_NONBLOCK, connect would block for as long as the system likes. With it,
        // connect reports EINPROGRESS and poll limits the wait.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, timeoutMs) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                // A writable socket only means that the attempt has ended; SO_ERROR tells whether
                // it succeeded.
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                rc = err == 0 ? 0 : -1;
            } else {
                rc = -1;
            }
        }
        if (rc == 0) {
            Fd = fd;
            break;
        }
        ::close(fd);
    }
    freeaddrinfo(list);
    if (Fd >= 0)
        Error.clear();
    return Fd >= 0;
}

void TTcpStream::Close() {
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

bool TTcpStream::Write(const QByteArray& bytes, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (Fd >= 0 && done < bytes.size()) {
        // send may take part of the bytes, so done marks where to go on. MSG_NOSIGNAL turns a lost
        // peer into an error result, where SIGPIPE would by default end the process.
        const ssize_t n = ::send(Fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{Fd, POLLOUT, 0};
            if (poll(&p, 1, int(deadline.remainingTime())) == 1)
                continue;
            Error = "time-out while sending";
        } else {
            Error = QString("send failed: %1").arg(std::strerror(errno));
            Closed = true;
        }
        Close();
        return false;
    }
    return Fd >= 0;
}

bool TTcpStream::Fill(int timeoutMs) {
    if (Fd < 0)
        return false;
    pollfd p{Fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (ready <= 0)
        return false;
    char buffer[8192];
    const ssize_t n = ::recv(Fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        Pending.append(buffer, n);
        return true;
    }
    // Nothing was added, but the connection still stands, so the caller may simply try again.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    Closed = true;
    Error = n == 0 ? QString("connection closed by peer") : QString("receive failed: %1").arg(std::strerror(errno));
    Close();
    return false;
}

bool TTcpStream::ReadUntil(const QByteArray& delimiter, QByteArray& out, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // With "|" as delimiter and "AB|CD|" in Pending, the first call returns "AB" and keeps
        // "CD|"; the next returns "CD" without touching the socket. An empty delimiter matches
        // nothing.
        const qsizetype at = delimiter.isEmpty() ? -1 : Pending.indexOf(delimiter);
        if (at >= 0) {
            out = Pending.left(at);
            Pending.remove(0, at + delimiter.size());
            return true;
        }
        if (deadline.hasExpired() || !Fill(int(deadline.remainingTime()))) {
            // Fill also returns false when a signal interrupts poll. While the socket is open and
            // time is left, that is no failure.
            if (Fd >= 0 && !deadline.hasExpired())
                continue;
            // When the connection broke, Fill has already put the cause in Error, and it must not
            // be overwritten.
            if (!Closed)
                Error = "time-out while waiting for a reply";
            return false;
        }
    }
}

bool TTcpStream::WaitForData(int timeoutMs) {
    if (!Pending.isEmpty())
        return true;
    Fill(timeoutMs);
    // Pending decides, not the result of Fill, which can be true without new bytes.
    return !Pending.isEmpty();
}

bool TTcpStream::ReadExact(qsizetype count, QByteArray& out, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (Pending.size() < count) {
        if (deadline.hasExpired() || !Fill(int(deadline.remainingTime()))) {
            if (Fd >= 0 && !deadline.hasExpired())
                continue;
            if (!Closed)
                Error = "time-out while waiting for a reply";
            return false;
        }
    }
    // Taken out only when complete: if 4 of 10 bytes arrive in time, the call fails and the 4 stay
    // in Pending.
    out = Pending.left(count);
    Pending.remove(0, count);
    return true;
}
