/*
 * Lists printers and their input slots, and finds out whether a print reached the CUPS queue,
 * wording each failure for the user. A check spans one print: Before asks for a queue problem and
 * notes the highest job number; After looks for a higher one and follows that job until it ends,
 * is withdrawn or the wait runs out. Queue states and job lists are parsed from the text of
 * lpstat, while job states and cancelling go through the CUPS library. An empty message means that
 * no problem was found or that none could be determined.
 */
#include "platform/Printers.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cups/cups.h>

#include "platform/Process.h"

namespace {
// Holds the one log function for the whole process; while it is empty, failures are not logged.
std::function<void(const QString&)>& FailureLog() {
    static std::function<void(const QString&)> log;
    return log;
}
} // namespace

void TPrinters::SetFailureLog(std::function<void(const QString& line)> log) { FailureLog() = std::move(log); }

// Logs the failure and hands problem back unchanged, so that a caller can log and report in one
// expression. A blank what is logged as "a print".
QString TPrinters::Failed(const QString& what, const QString& problem) {
    if (FailureLog()) {
        try {
            FailureLog()(QStringLiteral("Not printed: %1: %2")
                             .arg(what.trimmed().isEmpty() ? QStringLiteral("a print") : what.trimmed(), problem));
        } catch (...) {
            // The clerk is told whatever the log could keep.
        }
    }
    return problem;
}

QStringList TPrinters::PrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QString TPrinters::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

bool TPrinters::Exists(const QString& name) {
    return !name.isEmpty() && PrinterNames().contains(name, Qt::CaseInsensitive);
}

// Reads the first InputSlot line of an option listing. "InputSlot/Source: *Auto Upper Tray3" gives
// Auto 7, Upper 1 and Tray3 257. Names in the table have fixed numbers; others count up from 257
// in listing order, so such a number has a meaning for that printer only.
QList<TPrinters::TInputSlot> TPrinters::ParseInputSlots(const QString& listing) {
    static const QHash<QString, int> standard = {
        {"UPPER", 1},    {"ONLYONE", 1},      {"LOWER", 2},       {"MIDDLE", 3},    {"MANUAL", 4},
        {"ENVELOPE", 5}, {"ENVMANUAL", 6},    {"AUTO", 7},        {"TRACTOR", 8},   {"SMALLFMT", 9},
        {"LARGEFMT", 10}, {"LARGECAPACITY", 11}, {"CASSETTE", 14}, {"FORMSOURCE", 15}};
    QList<TInputSlot> found;
    for (const QString& line : listing.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || !line.startsWith("InputSlot", Qt::CaseInsensitive))
            continue;
        // The prefix test above also lets longer option names through, so the part before the
        // slash must match as a whole.
        const QString key = line.left(colon).section('/', 0, 0).trimmed();
        if (key.compare("InputSlot", Qt::CaseInsensitive) != 0)
            continue;
        int custom = 257;
        const QStringList choices = line.mid(colon + 1).split(' ', Qt::SkipEmptyParts);
        for (QString choice : choices) {
            // The star marks the current choice and is not part of its name.
            if (choice.startsWith('*'))
                choice.remove(0, 1);
            if (choice.isEmpty())
                continue;
            const int number = standard.value(choice.toUpper(), 0);
            found << TInputSlot{choice, number > 0 ? number : custom++};
        }
        break;
    }
    return found;
}

// Turns a bin number back into the printer's own name for the slot. The result is empty when no
// bin is asked for, when lpoptions fails, and when the printer offers no slot of that number.
QString TPrinters::InputSlotOfBin(const QString& printer, int bin) {
    if (bin <= 0 || printer.isEmpty())
        return QString();
    // The printer name goes to the program as one argument, never through a shell.
    const TProcess::TResult result = TProcess::Run("lpoptions", {"-p", printer, "-l"}, 10000);
    if (!result.Started || result.TimedOut || result.ExitCode != 0)
        return QString();
    for (const TInputSlot& slot : ParseInputSlots(QString::fromLocal8Bit(result.Output)))
        if (slot.Number == bin)
            return slot.Choice;
    return QString();
}

namespace {
// Asked stays false when lpstat could not be started, ran out of time or crashed. The other fields
// count only when it is true.
struct TClientAnswer {
    bool Asked = false;
    int ExitCode = -1;
    QString Output, Error;
};

// The CUPS client's answer in the C locale, whose sentences the parsers read.
TClientAnswer AskClient(const QStringList& args) {
    TClientAnswer answer;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("lpstat"), args);
    if (!process.waitForStarted(5000))
        return answer;
    if (!process.waitForFinished(10000)) {
        // The wait after the kill lets the program end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(3000);
        return answer;
    }
    answer.Asked = process.exitStatus() == QProcess::NormalExit;
    answer.ExitCode = process.exitCode();
    answer.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
    answer.Error = QString::fromLocal8Bit(process.readAllStandardError());
    return answer;
}

// The reason line CUPS gives below a stopped or refusing queue ("\tRejecting Jobs").
QString ReasonAfter(const QStringList& lines, qsizetype at) {
    // Without the leading tab the next line is an entry of its own, not a reason.
    if (at + 1 < lines.size() && lines.at(at + 1).startsWith(QLatin1Char('\t')))
        return lines.at(at + 1).trimmed();
    return QString();
}
} // namespace

// Picks one message from the client's answer, or none for a working queue. An unknown printer is
// recognised by the error text before the exit code is looked at, as the code alone would report
// it as out of reach.
QString TPrinters::ParseQueueProblem(const QString& printer, int exitCode, const QString& output, const QString& error) {
    if (error.contains(QLatin1String("Invalid destination name")) || error.contains(QLatin1String("No destinations")))
        return QStringLiteral("The printer %1 is not installed: nothing was printed.").arg(printer);
    if (exitCode != 0)
        return QStringLiteral("The printer %1 cannot be reached (%2): nothing was printed.")
            .arg(printer, error.trimmed().isEmpty() ? QStringLiteral("the print service does not answer") : error.trimmed());
    const QStringList lines = output.split(QLatin1Char('\n'));
    const auto why = [&lines](qsizetype at) {
        const QString reason = ReasonAfter(lines, at);
        return reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    };
    // A queue that refuses jobs is told first: starting it alone would not print.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(QLatin1String(" not accepting requests")))
            return QStringLiteral("The printer %1 does not accept jobs%2: nothing was printed.").arg(printer, why(i));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1String("printer ")) && lines.at(i).contains(QLatin1String(" disabled since")))
            return QStringLiteral("The printer %1 is stopped%2: nothing was printed.").arg(printer, why(i));
    return QString();
}

QString TPrinters::QueueProblem(const QString& printer) {
    if (printer.isEmpty())
        return QStringLiteral("No printer is installed: nothing was printed.");
    const TClientAnswer answer = AskClient({QStringLiteral("-p"), printer, QStringLiteral("-a"), printer});
    // No answer from the client is not held against the printer: the result is empty, as for a
    // working queue.
    if (!answer.Asked)
        return QString();
    return ParseQueueProblem(printer, answer.ExitCode, answer.Output, answer.Error);
}

// Gives the highest job number in the listing whatever the order of its lines, or 0 without a
// match. For the printer Office, "Office-12 ..." counts as 12, while "Office-2-40 ..." belongs to
// another queue and is passed over, because white space must follow the digits.
int TPrinters::ParseLastJobId(const QString& printer, const QString& listing) {
    // "<queue>-<number>  <user>  <size>  <date>", one job a line.
    const QRegularExpression job(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(printer)),
                                 QRegularExpression::CaseInsensitiveOption);
    int last = 0;
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = job.match(line);
        if (match.hasMatch())
            last = qMax(last, match.captured(1).toInt());
    }
    return last;
}

int TPrinters::LastJobId(const QString& printer) {
    // Finished jobs are listed too, so a short print that is already done still raises the number.
    // The -1 below means unknown and is kept apart from 0, a queue without jobs.
    const TClientAnswer answer = AskClient({QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), printer});
    if (!answer.Asked || answer.ExitCode != 0)
        return -1;
    return ParseLastJobId(printer, answer.Output);
}

// Asks the scheduler over IPP about one job. Known is set only when the answer carries a job
// state, so callers must test it before they read State.
TPrinters::TJobState TPrinters::JobState(int jobId) {
    TJobState state;
    if (jobId <= 0)
        return state;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QByteArrayLiteral("ipp://localhost/jobs/") + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    // The count 3 must match the length of wanted.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    // cupsDoRequest frees the request; the scheduler is the one CUPS_SERVER names, as Qt's.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response)
        return state;
    // Codes up to this one are IPP's successful answers.
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            state.Known = true;
            state.State = ippGetInteger(a, 0);
        }
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
            state.Reason = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        // The printer's message comes first; the reason keywords serve only when it is empty. The
        // two keywords left out below name no cause.
        if (state.Reason.isEmpty())
            if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
                QStringList reasons;
                for (int i = 0; i < ippGetCount(a); ++i) {
                    const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
                    if (reason != QLatin1String("none") && reason != QLatin1String("processing-to-stop-point"))
                        reasons << reason;
                }
                state.Reason = reasons.join(QStringLiteral(", "));
            }
    }
    // The response, unlike the request, is this function's to free.
    ippDelete(response);
    return state;
}

// Words the four states in which a job does not print; any other state gives an empty string. Job
// 17 of Office, held for the reason "paper", reads "The printer Office holds job Office-17
// (paper): nothing was printed."
QString TPrinters::JobStateProblem(const QString& printer, int jobId, const TJobState& state) {
    const QString why = state.Reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state.Reason);
    const QString job = QStringLiteral("%1-%2").arg(printer).arg(jobId);
    switch (state.State) {
    case IPP_JSTATE_HELD:
        return QStringLiteral("The printer %1 holds job %2%3: nothing was printed.").arg(printer, job, why);
    case IPP_JSTATE_STOPPED:
        return QStringLiteral("The printer %1 stopped job %2%3: nothing was printed.").arg(printer, job, why);
    case IPP_JSTATE_CANCELED:
        return QStringLiteral("Job %1 was cancelled%2: nothing was printed.").arg(job, why);
    case IPP_JSTATE_ABORTED:
        return QStringLiteral("The printer %1 aborted job %2%3: nothing was printed.").arg(printer, job, why);
    default:
        return QString();
    }
}

bool TPrinters::CancelJob(const QString& printer, int jobId) {
    if (jobId <= 0)
        return false;
    const QByteArray name = printer.toUtf8();
    // The 0 asks for a cancel without a purge, so that the job's record can still be read
    // afterwards, as Withdrawn does.
    return cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), jobId, 0) == IPP_STATUS_OK;
}

QString TPrinters::Withdrawn(const QString& printer, int jobId, const TJobState& state) {
    // A held or stopped job prints once someone releases it: told as not printed, it must not.
    const QString told = JobStateProblem(printer, jobId, state);
    // An accepted cancel is checked by asking for the state again. Unless the job is cancelled,
    // aborted or no longer known, the message at the end warns against a second print, since
    // releasing the first would give two copies.
    if (CancelJob(printer, jobId)) {
        const TJobState now = JobState(jobId);
        // Only the length of the old ending is used for the cut, so this text must stay the same
        // as the ending in JobStateProblem.
        if (!now.Known || now.State == IPP_JSTATE_CANCELED || now.State == IPP_JSTATE_ABORTED)
            return told.left(told.size() - QStringLiteral(": nothing was printed.").size()) +
                   QStringLiteral(": the job was cancelled, nothing was printed.");
    }
    const QString job = QStringLiteral("%1-%2").arg(printer).arg(jobId);
    return QStringLiteral("The printer %1 holds job %2%3 and it could not be cancelled (%4): it waits in the queue "
                          "and prints once it is released there. Do not print it again; cancel it in the queue "
                          "if it must not print.")
        .arg(printer, job, state.Reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(state.Reason),
             QString::fromUtf8(cupsLastErrorString()));
}

// Judges a print by the highest job number from before it. With before at 41, a new highest number
// of 42 is taken for the job and followed, while 41 means that nothing was queued. A negative
// before means the number was not known, so nothing is concluded.
QString TPrinters::JobProblem(const QString& printer, int before, int waitMs) {
    if (before < 0)
        return QString();
    const int after = LastJobId(printer);
    if (after <= before) {
        // The queue may have been taken away or closed while the pages went out.
        const QString queue = QueueProblem(printer);
        return queue.isEmpty() ? QStringLiteral("The printer %1 did not take the job: nothing was printed.").arg(printer)
                               : queue;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const TJobState state = JobState(after);
        // A scheduler that cannot be asked about the job leaves it as taken, as before.
        if (!state.Known || state.State == IPP_JSTATE_COMPLETED)
            return QString();
        // These two states do not end by themselves, so the job is withdrawn instead of waited
        // for.
        if (state.State == IPP_JSTATE_HELD || state.State == IPP_JSTATE_STOPPED)
            return Withdrawn(printer, after, state);
        // Cancelled and aborted jobs end here; pending and processing ones go round again.
        if (state.State != IPP_JSTATE_PENDING && state.State != IPP_JSTATE_PROCESSING)
            return JobStateProblem(printer, after, state);
        // A job still waiting or printing when the time is up counts as taken, so a long print is
        // not told as a failure.
        if (clock.hasExpired(waitMs))
            return QString();
        QThread::msleep(100);
    }
}

// Must run before the pages are sent, as After compares with the number noted here. Printer is
// cleared first and stays empty for output to a file and after a queue problem; After then has
// nothing to report.
QString TPrinters::TJobCheck::Before(const QPrinter& printer) {
    Printer.clear();
    LastJob = -1;
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return QString();
    const QString problem = QueueProblem(printer.printerName());
    if (!problem.isEmpty())
        return problem;
    Printer = printer.printerName();
    LastJob = LastJobId(Printer);
    return QString();
}

QString TPrinters::TJobCheck::After() const { return Printer.isEmpty() ? QString() : JobProblem(Printer, LastJob); }
