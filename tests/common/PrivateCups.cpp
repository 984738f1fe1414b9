#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

QString Script() {
    return QStringLiteral(PLATEWELL_SOURCE_DIR) + QStringLiteral("/tools/private-cups.sh");
}

} // namespace

bool TPrivateCups::Start(const QString& queue) {
    // Not below the test's own root: that one is private to its owner, and the filters run as lp.
    Dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pw-cups-XXXXXX"));
    if (!Dir->isValid()) {
        Why = QStringLiteral("no temporary folder");
        return false;
    }
    QFile::setPermissions(Dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    Root = Dir->path();
    const QString folder = Root;
    QueueName = queue;
    QProcess start;
    start.start(QStringLiteral("bash"), {Script(), QStringLiteral("start"), folder, queue});
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        Why = QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
        if (Why.isEmpty())
            Why = QStringLiteral("private CUPS did not start");
        QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), folder});
        Dir.reset();
        return false;
    }
    const QByteArray socket = start.readAllStandardOutput().trimmed();
    HadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    OldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket);
    Running = true;
    return true;
}

void TPrivateCups::Stop() {
    if (!Running)
        return;
    Running = false;
    QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), Root});
    if (HadServer)
        qputenv("CUPS_SERVER", OldServer);
    else
        qunsetenv("CUPS_SERVER");
    Dir.reset();
}

QStringList TPrivateCups::WaitForJobs(int count, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QStringList files;
    do {
        files.clear();
        const QFileInfoList found =
            QDir(Root + QStringLiteral("/out")).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo& info : found)
            files << info.absoluteFilePath();
        // cups-pdf writes the file in place: a job is complete once its PDF ends with %%EOF.
        bool complete = files.size() >= count;
        for (const QString& file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly) || f.size() < 8) {
                complete = false;
                break;
            }
            f.seek(qMax<qint64>(0, f.size() - 32));
            complete = complete && f.readAll().contains("%%EOF");
        }
        if (complete)
            return files;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return files;
}
