/*
 * Keeps a text log by collecting new lines in a companion file and merging them into the log
 * later. Both Write forms pick a letter and go through WriteLine, which opens the companion,
 * appends one line and closes it again. FlushTempRecords joins log and companion into a new log
 * and then removes the companion; RetainLog runs it before trimming, and the constructor and
 * destructor run it too. Viewing and printing read the log only, so lines still in the companion
 * appear there after the next merge. The file that Open keeps open is separate from this path, and
 * Write does not use it.
 */
#include "shell/LogFile.h"
#include "shell/Errors.h"
#include "shell/LocaleFormats.h"

#include "platform/Clock.h"
#include "platform/Printers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include "platform/PrivateFiles.h"
#include <QTextEdit>

namespace {
// Clears the busy mark however the write ends.
class TBusyGuard {
public:
    // Guards must not be nested over one flag, since the inner one would clear it while the outer
    // write still runs. Copying is disabled for the same reason.
    explicit TBusyGuard(bool& busy) : Busy(busy) { Busy = true; }
    ~TBusyGuard() { Busy = false; }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    bool& Busy;
};

QString Stamp() { return TLocaleFormats::DateTimeToStr(TClock::Instance().Now()); }

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to read %1").arg(path));
    return file.readAll();
}

void ReplaceFile(const QString& path, const QByteArray& bytes) {
    if (!TPrivateFiles::Write(path, bytes))
        throw EInOutError(QStringLiteral("Unable to write %1").arg(path));
}

QStringList LogLines(const QString& path) {
    // Latin-1 matches the encoding WriteLine uses, one byte per character.
    QString text = QString::fromLatin1(ReadAll(path));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end of the last line leaves an empty entry after the split: "a", "b" and "" for a
    // log of two lines. Only that one is dropped, so blank lines inside the log stay, and an empty
    // log gives no lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

TLogFile::TLogFile(QObject* owner) : QObject(owner) {
    try {
        FlushTempRecords();
    } catch (const EError&) {
        // Nothing to merge under the default name, or it cannot be merged now; the next merge will.
    }
}

TLogFile::~TLogFile() {
    // Closed before the merge, which replaces the log file as a whole.
    CloseLogFile();
    try {
        FlushTempRecords();
    } catch (const EError&) {
        // The companion stays and is merged by the next object over this log.
    }
}

void TLogFile::SetLogFileRoot(const QString& value) {
    Root = value.endsWith(QLatin1Char('/')) ? value : value + QLatin1Char('/');
}

void TLogFile::SetAppVersion(const QString& value) { Version = value.size() >= 8 ? value.left(7) : value; }

// With root "/logs/", the name "backup" gives "/logs/backup.LOG" and "backup.txt" keeps its
// ending. A name that ends in a dot gets no extension. A name with a folder, such as "old/backup",
// ignores the root.
QString TLogFile::FullLogPath() const {
    const QFileInfo info(FileName);
    const int slash = FileName.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? FileName.left(slash + 1) : Root;
    QString name = info.fileName();
    if (info.suffix().isEmpty() && !name.endsWith(QLatin1Char('.')))
        name += QStringLiteral(".LOG");
    return folder + name;
}

QChar TLogFile::Letter(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QLatin1Char('A');
    case mtError: return QLatin1Char('E');
    case mtInformation: return QLatin1Char('I');
    case mtConfirmation: return QLatin1Char('C');
    // Falls through to the blank below, as does a value outside the enumeration.
    case mtCustom: break;
    }
    return QLatin1Char(' ');
}

QChar TLogFile::Letter(TLogType type) {
    // Indexed by TLogType, so the letters must stay in the order of the enumerators, and a new
    // kind needs its letter here. The range test keeps a stray value from reading outside the
    // table.
    static const char letters[] = {'B', 'R', 'D', 'E', 'C', 'O', 'A', 'I', ' '};
    return QLatin1Char(type >= ltBackup && type <= ltNone ? letters[type] : ' ');
}

// With version "4.1", letter E and the text "Disk full", a stamped line reads "03/07/2024 2:05:09
// PM  E 4.1 Disk full".
QString TLogFile::FormatLine(const QString& message, QChar letter, bool timeStamp) const {
    const QString body = QString(letter) + QLatin1Char(' ') + Version + QLatin1Char(' ') + message;
    return timeStamp ? Stamp() + QStringLiteral("  ") + body : QStringLiteral("\t\t\t") + body;
}

void TLogFile::Write(const QString& message, TMsgDlgType type, bool timeStamp, bool) {
    WriteLine(message, Letter(type), timeStamp);
}

void TLogFile::Write(const QString& message, TLogType type, bool timeStamp, bool) {
    WriteLine(message, Letter(type), timeStamp);
}

void TLogFile::WriteLine(const QString& message, QChar letter, bool timeStamp) {
    for (int round = 0; Busy && round < 100; ++round)
        QCoreApplication::processEvents();
    // Thrown before the guard exists; otherwise the guard's destructor would clear the mark that
    // belongs to the write still running.
    if (Busy)
        throw EError(QStringLiteral("Unable to free Log."));
    TBusyGuard guard(Busy);
    QFile file(TempPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, TPrivateFiles::FileMode))
        throw EInOutError(QStringLiteral("Unable to write %1").arg(file.fileName()));
    // The line goes out in a single write with its line end, and a short count is treated as a
    // failure.
    const QByteArray bytes = FormatLine(message, letter, timeStamp).toLatin1() + "\r\n";
    if (file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Unable to write %1").arg(file.fileName()));
}

// Does nothing without a companion, so repeated calls are harmless. A missing log counts as empty,
// and the merge then creates it.
void TLogFile::FlushTempRecords() {
    const QString temp = TempPath();
    if (!QFile::exists(temp))
        return;
    const QString log = FullLogPath();
    QByteArray bytes;
    if (QFile::exists(log)) {
        bytes = ReadAll(log);
        // Without a line end here the first line of the companion would run on from the last line
        // of the log.
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
            bytes += "\r\n";
    }
    QByteArray added = ReadAll(temp);
    // A companion that ends in the middle of a line gets its line end now, so the next merge
    // starts on a fresh line.
    if (!added.isEmpty() && !added.endsWith('\n'))
        added += "\r\n";
    // The log is replaced whole, then the companion goes: a crash in between repeats no line
    // only if the replace did not happen.
    ReplaceFile(log, bytes + added);
    // Reached only when the replacement succeeded, because ReplaceFile throws otherwise; after a
    // failure the companion still holds its lines.
    QFile::remove(temp);
}

void TLogFile::RetainLog(qint64 maxLogSize) {
    // Merging first counts the waiting lines in the size and keeps them as the newest entries. It
    // happens even when a limit of 0 or less turns the trimming off.
    FlushTempRecords();
    const QString log = FullLogPath();
    if (maxLogSize <= 0 || !QFile::exists(log))
        return;
    const qint64 limit = maxLogSize * 1000000;
    if (QFileInfo(log).size() <= limit)
        return;
    const QByteArray bytes = ReadAll(log);
    // With a limit of 1000000 and a log of 1000500 bytes, start is 500. If byte 499 is a line
    // feed, the cut already lies on a line start; if the next line feed is at 520, start moves to
    // 521. Moving forward keeps the result within the limit.
    qint64 start = bytes.size() - limit;
    // Keep whole lines: start after the line end that the cut falls into or after.
    if (start > 0 && bytes.at(start - 1) != '\n') {
        const qint64 lf = bytes.indexOf('\n', start);
        // With no line feed after the cut there is no later line to start at, so the cut stays
        // where it is.
        if (lf >= 0)
            start = lf + 1;
    }
    ReplaceFile(log, bytes.mid(start));
}

void TLogFile::Open(const QString& caption) {
    CloseLogFile();
    const QString path = FullLogPath();
    // Must be asked before the open, which creates a missing file and would make every log look
    // old.
    const bool existed = QFile::exists(path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append, TPrivateFiles::FileMode))
        throw EInOutError(QStringLiteral("Unable to open %1").arg(path));
    if (!existed) {
        const QString header = caption.isEmpty() || caption == QLatin1String("Log File")
                                   ? QStringLiteral("Log File - ") + Stamp()
                                   : caption + QStringLiteral(" - ") + Stamp();
        file->write(header.toLatin1() + "\r\n");
        // Pushes the header out of the buffer, so it is in the file while the log stays open.
        file->flush();
    }
    // Stored only after the open and the header are done; if the open fails, the object is left
    // with no open log.
    OpenFile = std::move(file);
}

void TLogFile::CloseLogFile() { OpenFile.reset(); }

// Lines waiting in the companion are not lost: the next merge writes them into a new log.
void TLogFile::Clear(bool, const QString&) { QFile::remove(FullLogPath()); }

void TLogFile::ViewLog(QWidget* control) {
    const QString path = FullLogPath();
    if (!QFile::exists(path))
        return;
    const QString text = LogLines(path).join(QLatin1Char('\n'));
    // The two editors share no base class with setPlainText, hence two casts. Plain text is set in
    // both, so characters such as "<" in a log line are shown and not taken as markup.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(text);
}

bool TLogFile::PrintLog(QPrinter* printer) {
    const QString path = FullLogPath();
    if (!QFile::exists(path))
        return false;
    // Declared before the painter, so it is destroyed after it; the painter must not outlive the
    // printer it draws on.
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        own = std::make_unique<QPrinter>(info);
        printer = own.get();
    }
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    // Measured for the printer, whose resolution differs from the screen's; screen metrics would
    // space the lines wrongly.
    const QFontMetrics metrics(font, printer);
    const QRect page = painter.viewport();
    int y = metrics.ascent();
    for (const QString& line : LogLines(path)) {
        // y is the baseline of the line, so its descent must still fit on the page. With ascent
        // 100, descent 30, spacing 140 and height 500 the baselines are 100, 240 and 380; at 520 a
        // new page starts again at 100.
        if (y + metrics.descent() > page.height()) {
            printer->newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}
