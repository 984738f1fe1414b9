#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A private CUPS scheduler with one cups-pdf queue for a test (tools/private-cups.sh): its own
// configuration, spool and socket in a temporary folder that the scheduler's filters (running
// as user lp) can reach, CUPS_SERVER pointed at it while it runs, jobs arriving as PDF files in
// Folder() + "/out". Stopped (CUPS_SERVER restored, folder removed) by Stop or the destructor. Start is false, with the reason, where no private scheduler can run
// (not root, packages missing); tests skip then.
//
// Start it before anything in the process has asked CUPS for printers: the CUPS library keeps
// the server it first talked to.
class TPrivateCups {
public:
    ~TPrivateCups() { Stop(); }

    bool Start(const QString& queue);
    void Stop();

    const QString& Reason() const { return Why; }
    const QString& Queue() const { return QueueName; }
    const QString& Folder() const { return Root; }
    // Waits until count PDF files have arrived complete (timeout in milliseconds); returns
    // them in arrival order (fewer when the time ran out).
    QStringList WaitForJobs(int count, int timeoutMs = 60000) const;

private:
    std::unique_ptr<QTemporaryDir> Dir;
    QString Root, QueueName, Why;
    QByteArray OldServer;
    bool HadServer = false;
    bool Running = false;
};
