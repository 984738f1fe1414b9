/*
 * Runs a server program as a child process and waits until it can be reached. Start picks a port,
 * puts it into the arguments, launches the child and then polls with CanConnect until a connection
 * succeeds, the child exits or the time runs out.
 */
#include "common/ChildServer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

quint16 TChildServer::FreePort() {
    QTcpServer probe;
    // Port 0 lets the system choose an unused port. The probe closes when it goes out of scope,
    // which frees the number for the child to bind.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool TChildServer::CanConnect(quint16 port, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool ok = socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

bool TChildServer::Start(const QString& program, const QStringList& args, int timeoutMs) {
    Stop();
    ChosenPort = FreePort();
    if (ChosenPort == 0) {
        Error = "no free loopback port";
        return false;
    }
    QStringList actual;
    for (QString a : args)
        actual << a.replace("{port}", QString::number(ChosenPort));
    Process = std::make_unique<TProcess>();
    if (!Process->Start(program, actual)) {
        Error = Process->ErrorText();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (CanConnect(ChosenPort))
            return true;
        // This wait is also the pause between attempts, and it ends the loop early when the child
        // has already exited.
        if (Process->Handle().waitForFinished(20))
            break;
    }
    // The child's error output is read before Stop, which destroys the process object holding it.
    Error = "server did not accept connections: " + QString::fromLocal8Bit(Process->Handle().readAllStandardError());
    Stop();
    return false;
}

void TChildServer::Stop() {
    if (Process)
        Process->Stop();
    Process.reset();
}
