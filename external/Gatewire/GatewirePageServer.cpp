/*
 * Hands out loopback addresses for the files of a page folder and serves them from a detached
 * thread. UrlFor stores the folder, starts the listener if none runs yet and builds the address;
 * the thread takes one connection at a time, reads the request and answers with the file or a 404.
 * Both sides share the folder under one mutex, and the folder given last is the one served, also
 * for addresses handed out earlier.
 */
#include "external/Gatewire/GatewirePageServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <arpa/inet.h>
#include <dlfcn.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
// Guards Port and Root. The serving thread holds it just long enough to copy Root, so reading and
// sending a file does not hold up UrlFor.
std::mutex Lock;
int Port = 0;
QString Root;

bool PlainSegment(const QString& s) { return !s.isEmpty() && s != "." && s != ".." && !s.contains('\\') && !s.contains(QChar(0)); }

// send may take only part of the bytes, so each round goes on where the last one stopped.
// MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE, which by
// default ends the process.
void SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

void Answer(int fd) {
    QByteArray request;
    char buffer[2048];
    while (!request.contains("\r\n\r\n") && request.size() < 16384) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, n);
    }
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    QByteArray body = "Not found\n";
    QByteArray status = "404 Not Found";
    QByteArray type = "text/plain";
    if (words.size() >= 2 && words[0] == "GET") {
        // The query is cut off before decoding, so an encoded question mark stays part of the
        // name. Decoding comes before the split, so an encoded slash separates segments too and
        // each part meets PlainSegment: "/a%20b/x.html?n=1" gives "a b" and "x.html".
        const QString path = QUrl::fromPercentEncoding(words[1].split('?').first());
        const QStringList segments = path.split('/', Qt::SkipEmptyParts);
        QString root;
        {
            std::lock_guard<std::mutex> guard(Lock);
            root = Root;
        }
        bool plain = !segments.isEmpty() && !root.isEmpty();
        for (const QString& s : segments)
            plain = plain && PlainSegment(s);
        QFile file(QDir(root).filePath(segments.join('/')));
        if (plain && file.open(QIODevice::ReadOnly)) {
            body = file.readAll();
            status = "200 OK";
            type = path.endsWith(".html") ? "text/html; charset=utf-8" : "application/octet-stream";
        }
    }
    SendAll(fd, "HTTP/1.0 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    ::close(fd);
}

void Serve(int listener) {
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        Answer(fd);
    }
}

int Start() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return 0;
    }
    // The serving thread outlives any unloading of this library: keep its code mapped.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Start), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE | RTLD_NOLOAD);
    std::thread(Serve, listener).detach();
    return ntohs(address.sin_port);
}
} // namespace

namespace TGatewirePageServer {
QString UrlFor(const QString& root, const QString& relativePath) {
    std::lock_guard<std::mutex> guard(Lock);
    Root = root;
    // Port stays 0 after a failed start, so the next call tries again.
    if (Port == 0)
        Port = Start();
    if (Port == 0)
        return {};
    QStringList parts;
    for (const QString& s : relativePath.split('/', Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(s));
    // The path has to go in last: a later arg call would take its escapes, such as %20, for place
    // markers.
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(Port).arg(parts.join('/'));
}
} // namespace TGatewirePageServer
