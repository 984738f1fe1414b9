/*
 * Runs a print server of its own for a test through a shell script and reads back what was
 * printed. Start creates a folder, lets the script bring the server up there and points the CUPS
 * environment variables of this process at it; Stop shuts the server down and puts the variables
 * back. In between, WaitForJobs watches the output folder for finished files and JobAttributes
 * asks the server about a job with ipptool.
 */
#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace {

QString Script() {
    return QStringLiteral(PLATEWELL_SOURCE_DIR) + QStringLiteral("/tools/private-cups.sh");
}

} // namespace

bool TPrivateCups::Start(const QString& queue, const QStringList& trays) {
    // Not below the test's own root: that one is private to its owner, and the filters run as lp.
    Dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pw-cups-XXXXXX"));
    if (!Dir->isValid()) {
        Why = QStringLiteral("no temporary folder");
        return false;
    }
    // A QTemporaryDir is created for its owner alone; others need read and search permission here
    // to reach the files below it.
    QFile::setPermissions(Dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    Root = Dir->path();
    const QString folder = Root;
    QueueName = queue;
    QProcess start;
    QStringList args{Script(), QStringLiteral("start"), folder, queue};
    // The trays travel as one comma-separated argument, which is left out altogether when there
    // are none.
    if (!trays.isEmpty())
        args << trays.join(QLatin1Char(','));
    start.start(QStringLiteral("bash"), args);
    // Starting, finishing within 60 seconds, a normal exit and exit code 0 are all required; the
    // script's error output becomes the reason.
    if (!start.waitForFinished(60000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        Why = QString::fromLocal8Bit(start.readAllStandardError()).trimmed();
        if (Why.isEmpty())
            Why = QStringLiteral("private CUPS did not start");
        // A failed start may have left processes behind, so the stop script runs while the folder
        // still exists, before the reset deletes it.
        QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), folder});
        Dir.reset();
        return false;
    }
    // The script's whole standard output, trimmed, is taken as the socket path, so the script may
    // print nothing else there.
    const QByteArray socket = start.readAllStandardOutput().trimmed();
    // qgetenv gives an empty array both for an unset and for an empty variable; the separate flag
    // lets Stop tell whether to restore it or unset it.
    HadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    OldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket);
    HadServerRoot = qEnvironmentVariableIsSet("CUPS_SERVERROOT");
    OldServerRoot = qgetenv("CUPS_SERVERROOT");
    qputenv("CUPS_SERVERROOT", QFile::encodeName(Root + QStringLiteral("/conf")));
    Running = true;
    return true;
}

void TPrivateCups::Stop() {
    // Makes a second call, or one after a failed start, do nothing; otherwise variables that were
    // never saved would be restored.
    if (!Running)
        return;
    Running = false;
    QProcess::execute(QStringLiteral("bash"), {Script(), QStringLiteral("stop"), Root});
    if (HadServer)
        qputenv("CUPS_SERVER", OldServer);
    else
        qunsetenv("CUPS_SERVER");
    if (HadServerRoot)
        qputenv("CUPS_SERVERROOT", OldServerRoot);
    else
        qunsetenv("CUPS_SERVERROOT");
    Dir.reset();
}

// Returns the paths oldest first as soon as at least count files are there and all found are
// complete. When the time runs out it returns the last list, which may be shorter or hold an
// unfinished file, so callers must check it. Even a timeout of 0 gets one look.
QStringList TPrivateCups::WaitForJobs(int count, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    QStringList files;
    do {
        files.clear();
        const QFileInfoList found =
            QDir(Root + QStringLiteral("/out")).entryInfoList({QStringLiteral("job_*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo& info : found)
            files << info.absoluteFilePath();
        // cups-pdf writes the file under its title and the queue's post-processing renames it to
        // job_<number>.pdf: only renamed files count, a file under its title may still move.
        bool complete = files.size() >= count;
        for (const QString& file : files) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly) || f.size() < 8) {
                complete = false;
                break;
            }
            // Only the last 32 bytes are searched for the PDF end marker: a file of 200 bytes is
            // read from 168, one of 20 bytes from the start. A file still being written lacks the
            // marker and leads to another round.
            f.seek(qMax<qint64>(0, f.size() - 32));
            complete = complete && f.readAll().contains("%%EOF");
        }
        if (complete)
            return files;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return files;
}

QStringList TPrivateCups::JobAttributes(int jobId) const {
    if (!Running)
        return {};
    const QString request = Root + QStringLiteral("/get-job-attributes.test");
    QFile file(request);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("{\n"
               "  NAME \"job attributes\"\n"
               "  OPERATION Get-Job-Attributes\n"
               "  GROUP operation-attributes-tag\n"
               "  ATTR charset attributes-charset utf-8\n"
               "  ATTR naturalLanguage attributes-natural-language en\n"
               "  ATTR uri printer-uri $uri\n"
               "  ATTR integer job-id $job\n"
               "  ATTR keyword requested-attributes all\n"
               "  STATUS successful-ok\n"
               "}\n");
    file.close();
    // The scheduler listens on its socket only: the socket path is the URI's host.
    const QString socket = QString::fromLocal8Bit(qgetenv("CUPS_SERVER"));
    // Percent-encoding turns the slashes of the path into %2F, so /tmp/a/sock becomes
    // %2Ftmp%2Fa%2Fsock and fits in the host part of the URI.
    const QString uri = QStringLiteral("ipp://") + QString::fromLatin1(QUrl::toPercentEncoding(socket)) +
                        QStringLiteral("/printers/") + QueueName;
    QProcess tool;
    tool.start(QStringLiteral("ipptool"), {QStringLiteral("-tv"), QStringLiteral("-d"),
                                           QStringLiteral("job=%1").arg(jobId), uri, request});
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    QStringList lines;
    // The verbose output shows the request's attributes first. Lines count only after the
    // status-code line, so that what was sent is not mistaken for the server's answer.
    bool response = false;
    for (const QByteArray& raw : tool.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("status-code")))
            response = true;
        else if (response && line.contains(QStringLiteral(" = ")))
            lines << line;
    }
    return lines;
}

// Runs ipptool anew on each call; to read several attributes, call JobAttributes once. An empty
// string means the attribute was not found or the query failed.
QString TPrivateCups::JobAttribute(int jobId, const QString& name) const {
    for (const QString& line : JobAttributes(jobId))
        if (line.section(QLatin1Char(' '), 0, 0) == name)
            return line.section(QStringLiteral(" = "), 1);
    return QString();
}
