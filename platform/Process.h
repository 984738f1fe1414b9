#pragma once
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// Starting and stopping outside programs. A TProcess owns one child and stops it when
// destroyed; Run() waits for a program and gives its exit code and output.
class TProcess {
public:
    TProcess();
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    bool Start(const QString& program, const QStringList& args, const QString& workingFolder = QString());
    bool IsRunning() const;
    // Asks the child to end, kills it after timeoutMs.
    void Stop(int timeoutMs = 3000);
    qint64 ProcessId() const;
    QString ErrorText() const { return Error; }
    QProcess& Handle() { return *Child; }

    struct TResult {
        bool Started = false;
        bool TimedOut = false;
        int ExitCode = -1;
        QByteArray Output; // standard output
        QByteArray ErrorOutput;
    };
    // Runs program to its end; a program still running after timeoutMs is killed.
    static TResult Run(const QString& program, const QStringList& args, int timeoutMs = 30000,
                       const QString& workingFolder = QString());
    // Starts program on its own, not waiting or owning it (a browser, a PDF reader).
    static bool StartDetached(const QString& program, const QStringList& args);

private:
    std::unique_ptr<QProcess> Child;
    QString Error;
};
