#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/Process.h"

// Starts a server program as a child on a free loopback port and stops it. Arguments may
// hold "{port}", replaced by the chosen port. Start() returns once the port accepts a
// connection, or false (with the child's output in ErrorText()) when it never does.
class TChildServer {
public:
    ~TChildServer() { Stop(); }

    bool Start(const QString& program, const QStringList& args, int timeoutMs = 10000);
    void Stop();
    bool IsRunning() const { return Process && Process->IsRunning(); }
    quint16 Port() const { return ChosenPort; }
    QString ErrorText() const { return Error; }

    static quint16 FreePort();
    static bool CanConnect(quint16 port, int timeoutMs = 200);

private:
    std::unique_ptr<TProcess> Process;
    quint16 ChosenPort = 0;
    QString Error;
};
