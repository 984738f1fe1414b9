/*
 * Starts and stops a separate progress program, remembering only its process id between the two
 * calls. Both retry with short sleeps on the calling thread, at most 11 x 5 = 55 ms of waiting.
 */
#include "registration/documents/ProgressIndicator.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

#include "registration/documents/DocServices.h"

QString TProgressIndicator::DefaultProgram() {
    const QString folder = TDocServices::Current().Path(TDocServices::Current().ProgramFolder);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Progress"));
}

bool TProgressIndicator::Start() {
    const QString program = Program.isEmpty() ? DefaultProgram() : Program;
    if (program.isEmpty())
        return false;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        qint64 pid = 0;
        if (QProcess::startDetached(program, {}, QString(), &pid) && pid > 0) {
            Pid = pid;
            return true;
        }
        QThread::msleep(RetryMs);
    }
    return false;
}

bool TProgressIndicator::End() {
    // Taking the id and clearing it in one step lets only one of several callers end the program;
    // the others get false.
    const qint64 pid = Pid.exchange(0);
    if (pid <= 0)
        return false;
    for (int round = 0; round < Attempts; ++round) {
        // ESRCH means the process is already gone, which counts as ended.
        if (::kill(pid_t(pid), SIGTERM) == 0 || errno == ESRCH)
            return true;
        QThread::msleep(RetryMs);
    }
    return false;
}
