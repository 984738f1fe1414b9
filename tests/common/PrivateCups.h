#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A private CUPS scheduler with one cups-pdf queue for a test (tools/private-cups.sh): its own
// configuration, spool and socket in a temporary folder that the scheduler's filters (running
// as user lp) can reach, CUPS_SERVER pointed at it while it runs, jobs arriving as PDF files in
// Folder() + "/out" (CUPS_SERVERROOT points at its configuration, so the CUPS client reads the
// queue's options). Stopped (CUPS_SERVER restored, folder removed) by Stop or the destructor. Start is false, with the reason, where no private scheduler can run
// (not root, packages missing); tests skip then.
//
// Start it before anything in the process has asked CUPS for printers: the CUPS library keeps
// the server it first talked to.
class TPrivateCups {
public:
    ~TPrivateCups() { Stop(); }

    // trays: the queue's InputSlot choices (none: the PDF queue's own options only).
    bool Start(const QString& queue, const QStringList& trays = {});
    void Stop();

    const QString& Reason() const { return Why; }
    const QString& Queue() const { return QueueName; }
    const QString& Folder() const { return Root; }
    // Waits until count PDF files have arrived complete (timeout in milliseconds); returns
    // them in arrival order (fewer when the time ran out).
    QStringList WaitForJobs(int count, int timeoutMs = 60000) const;
    // The attributes the scheduler keeps for a job of the queue (Get-Job-Attributes through
    // ipptool), one "name (type) = value" line each; empty when they cannot be read.
    QStringList JobAttributes(int jobId) const;
    // One attribute's value text ("" when the job has none).
    QString JobAttribute(int jobId, const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> Dir;
    QString Root, QueueName, Why;
    QByteArray OldServer, OldServerRoot;
    bool HadServer = false, HadServerRoot = false;
    bool Running = false;
};
