// A second process for tests.
//   pw_testhelper hold-lock <runtime-dir> <name>   holds a named lock, prints HELD, waits for stdin to close
//   pw_testhelper hold-data <folder>              holds a data folder's lock, prints HELD, waits for stdin to close
//   pw_testhelper echo <port>                      echoes every line on a loopback port
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <unistd.h>

#include "platform/DataRootLock.h"
#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == "hold-lock") {
        qputenv("PLATEWELL_RUNTIME_DIR", args[2].toLocal8Bit());
        TSingleInstance lock(args[3]);
        if (!lock.Acquire()) {
            std::puts("BUSY");
            return 2;
        }
        std::puts("HELD");
        std::fflush(stdout);
        char buffer[64];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        return 0;
    }
    if (args.size() >= 3 && args[1] == "hold-data") {
        TDataRootLock lock(args[2]);
        if (!lock.Acquire()) {
            std::puts("BUSY");
            return 2;
        }
        std::puts("HELD");
        std::fflush(stdout);
        char buffer[64];
        while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
        return 0;
    }
    if (args.size() >= 3 && args[1] == "echo") {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, args[2].toUShort()))
            return 2;
        QObject::connect(&server, &QTcpServer::newConnection, [&server] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [s] { s->write(s->readAll()); });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        });
        return app.exec();
    }
    std::fputs("usage: pw_testhelper hold-lock <dir> <name> | hold-data <folder> | echo <port>\n", stderr);
    return 1;
}
