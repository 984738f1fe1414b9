/*
 * Runs outside programs either as an owned child or as a single blocking call. Start, IsRunning
 * and Stop share the one QProcess made in the constructor, so a second Start is refused while the
 * child still runs. Run uses a QProcess of its own and leaves that child alone.
 */
#include "platform/Process.h"

TProcess::TProcess() : Child(std::make_unique<QProcess>()) {}

TProcess::~TProcess() { Stop(); }

bool TProcess::Start(const QString& program, const QStringList& args, const QString& workingFolder) {
    if (IsRunning()) {
        Error = "already running";
        return false;
    }
    if (!workingFolder.isEmpty())
        Child->setWorkingDirectory(workingFolder);
    Child->start(program, args);
    if (!Child->waitForStarted(10000)) {
        Error = Child->errorString();
        return false;
    }
    return true;
}

bool TProcess::IsRunning() const { return Child->state() != QProcess::NotRunning; }

qint64 TProcess::ProcessId() const { return Child->processId(); }

void TProcess::Stop(int timeoutMs) {
    if (!IsRunning())
        return;
    // terminate only asks, and a program may ignore it; kill cannot be ignored, and the second
    // wait lets Qt collect the ended child.
    Child->terminate();
    if (!Child->waitForFinished(timeoutMs)) {
        Child->kill();
        Child->waitForFinished(timeoutMs);
    }
}

TProcess::TResult TProcess::Run(const QString& program, const QStringList& args, int timeoutMs,
                                const QString& workingFolder) {
    TResult result;
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return result;
    result.Started = true;
    if (!process.waitForFinished(timeoutMs)) {
        result.TimedOut = true;
        process.kill();
        process.waitForFinished(3000);
    }
    result.Output = process.readAllStandardOutput();
    result.ErrorOutput = process.readAllStandardError();
    // A killed or crashed program has no exit code of its own, so -1 stands for both; TimedOut
    // tells them apart.
    result.ExitCode = result.TimedOut || process.exitStatus() != QProcess::NormalExit ? -1 : process.exitCode();
    return result;
}

bool TProcess::StartDetached(const QString& program, const QStringList& args) {
    return QProcess::startDetached(program, args);
}
