/*
 * Keeps the account of one import run: deals whose VIN was not decoded, refused deals or files,
 * and VIN answers already obtained. Runs nest through Outer, and what is reported is gathered in
 * the outermost one, so a driver started inside a larger run adds to the same account. Finish
 * merges the refusals noted here with the lines the importers appended to the log since the run
 * began, and shows one message. TImportProgress is independent of this and only shows how far a
 * loop has come.
 */
#include "dealersys/import/ImportRun.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QRegularExpression>

#include "platform/Clock.h"
#include "platform/DiskSpace.h"
#include "platform/Messages.h"
#include "shell/LocaleFormats.h"
#include "shell/LogViewerForm.h"

namespace {
// The innermost live run, or null. With each run's Outer it forms a stack held without a lock, so
// runs belong to one thread and must end in reverse order of their creation.
TImportRun*& ActiveRun() {
    static TImportRun* run = nullptr;
    return run;
}

QString Count(int n) { return QLocale(QLocale::English).toString(n); }

// Must match the start of the line Log builds, including the blank: Refusals uses it to skip this
// class's own entries, which would otherwise be listed twice.
const QString OwnSource = QStringLiteral("GetDeals ");

// "<file> <date> <time> <message>" as the importers write their lines: "<file>: <message>".
QString SummaryLineOf(const QString& line) {
    // "A1.TXT 3/4/2024 10:15:02 AM No stock number" becomes "A1.TXT: No stock number". The first
    // group is lazy, so it stops at the earliest stamp yet still allows blanks in the file name. A
    // line without a stamp is passed on unchanged.
    static const QRegularExpression stamp(
        QStringLiteral("^(.*?) \\d{1,2}/\\d{1,2}/\\d{2,4} \\d{1,2}:\\d{2}(?::\\d{2})?(?: ?[AaPp][Mm])? (.*)$"));
    const QRegularExpressionMatch m = stamp.match(line);
    return m.hasMatch() ? m.captured(1) + QStringLiteral(": ") + m.captured(2) : line;
}
} // namespace

TImportRun::TImportRun(const QString& importDir, const QString& logFolder) : Outer(ActiveRun()) {
    const QString folder = importDir.trimmed().isEmpty() ? logFolder : importDir;
    if (!folder.isEmpty())
        Path = QDir(folder).filePath(QStringLiteral("ImpError.log"));
    // Remembers where the log ended before the run, so Refusals reads only what is added later. A
    // nested run needs no mark because it hands the question to its outer run.
    if (!Outer && !Path.isEmpty())
        LogStart = QFileInfo(Path).exists() ? QFileInfo(Path).size() : 0;
    ActiveRun() = this;
}

TImportRun::~TImportRun() {
    if (ActiveRun() == this)
        ActiveRun() = Outer;
}

TImportRun* TImportRun::Active() { return ActiveRun(); }

QString TImportRun::LogPath() const { return Outer ? Outer->LogPath() : Path; }

int TImportRun::UndecodedVins() const { return Outer ? Outer->UndecodedVins() : int(Undecoded.size()); }

void TImportRun::Log(const QString& message) {
    if (Outer)
        return Outer->Log(message);
    if (Path.isEmpty())
        return;
    // The line form of the importers' error log: source, date, time, message.
    const QDateTime now = TClock::Instance().Now();
    // All three values are filled in by one call, so a "%1" inside the message is kept as text and
    // not replaced.
    const QString line = QStringLiteral("GetDeals %1 %2 %3\r\n")
                             .arg(TLocaleFormats::DateToStr(now.date()), TLocaleFormats::TimeToStr(now.time()), message);
    QFile log(Path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toLatin1());
}

void TImportRun::VinNotDecoded(const QString& control, const QString& vin, const QString& reason) {
    // Carriage returns become blanks to keep the entry on one log line; the dialog shown when no
    // run is active keeps them as line breaks.
    const QString text = QStringLiteral("Deal %1, VIN %2: %3").arg(control, vin, QString(reason).replace(u'\r', u' '));
    TImportRun* run = ActiveRun();
    if (!run) {
        TMessages::Instance().MessageDlg(QStringLiteral("Deal %1, VIN %2: %3").arg(control, vin, reason),
                                         TMsgKind::Warning, TMsgButtons::Ok);
        return;
    }
    TImportRun* outer = run;
    while (outer->Outer)
        outer = outer->Outer;
    // The driver and the list's finishing both decode a deal: it is told once.
    const QString key = control + u'\n' + reason;
    // A deal with two different reasons gets two log lines but counts once in Undecoded, which is
    // keyed by the control number alone.
    if (outer->Logged.contains(key))
        return;
    outer->Undecoded.insert(control);
    outer->Logged.insert(key);
    outer->Log(text);
}

// The pointer leads into the outermost run's own store: use it before the next KeepDecodedVin and
// before that run ends. Null means either no active run or a VIN not yet kept.
const TVinAnswer* TImportRun::DecodedVin(const QString& vin) {
    TImportRun* run = ActiveRun();
    while (run && run->Outer)
        run = run->Outer;
    if (!run)
        return nullptr;
    const auto found = run->Decoded.constFind(vin);
    return found == run->Decoded.constEnd() ? nullptr : &*found;
}

void TImportRun::KeepDecodedVin(const QString& vin, const TVinAnswer& answer) {
    TImportRun* run = ActiveRun();
    while (run && run->Outer)
        run = run->Outer;
    if (run)
        run->Decoded.insert(vin, answer);
}

void TImportRun::Refused(const QString& subject, const QString& reason) {
    const QString line = subject + QStringLiteral(": ") + QString(reason).replace(u'\r', u' ').replace(u'\n', u' ');
    TImportRun* run = ActiveRun();
    if (!run) {
        TMessages::Instance().MessageDlg(line, TMsgKind::Warning, TMsgButtons::Ok);
        return;
    }
    while (run->Outer)
        run = run->Outer;
    // Kept in memory as well as logged, so the summary still names the refusal when the log cannot
    // be written.
    run->RefusedLines << line;
    run->Log(line);
}

QStringList TImportRun::Refusals() const {
    if (Outer)
        return Outer->Refusals();
    QStringList lines = RefusedLines;
    // What the importers of this run (the plug-ins too) wrote to the log.
    QFile log(Path);
    // If the log is now no longer than at the start of the run, for instance because it was
    // removed meanwhile, nothing is read and only the refusals in memory are returned.
    if (LogStart >= 0 && log.open(QIODevice::ReadOnly) && log.size() > LogStart && log.seek(LogStart))
        for (const QByteArray& raw : log.readAll().split('\n')) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (!line.isEmpty() && !line.startsWith(OwnSource))
                lines << SummaryLineOf(line);
        }
    return lines;
}

QString TImportRun::FullDiskText(const QString& companyFolder) {
    const QString folder = TDiskSpace::NearestFolder(companyFolder);
    return TDiskSpace::FullText(folder, QStringLiteral("where the deals are stored"), TDiskSpace::Available(folder)) +
           QLatin1Char('.');
}

QString TImportRun::SummaryText(int imported, int undecoded) {
    return QStringLiteral("%1 %2 imported, %3 with a VIN the decoder does not know: see the import log")
        .arg(Count(imported), imported == 1 ? QStringLiteral("deal") : QStringLiteral("deals"), Count(undecoded));
}

QString TImportRun::SummaryText(int imported, int undecoded, const QStringList& refusals) {
    if (refusals.isEmpty())
        return SummaryText(imported, undecoded);
    QString text = QStringLiteral("%1 %2 imported").arg(Count(imported), imported == 1 ? QStringLiteral("deal") : QStringLiteral("deals"));
    if (undecoded > 0)
        text += QStringLiteral(", %1 with a VIN the decoder does not know").arg(Count(undecoded));
    // The lines are parted by carriage returns, and the text ends without a full stop because
    // Finish adds the log path or a remark after it.
    text += QStringLiteral("; not imported:");
    for (qsizetype i = 0; i < refusals.size() && i < MaxNamed; ++i)
        text += QStringLiteral("\r") + refusals[i];
    if (refusals.size() > MaxNamed)
        text += QStringLiteral("\r... and %1 more").arg(Count(int(refusals.size() - MaxNamed)));
    return text + QStringLiteral("\rSee the import log");
}

void TImportRun::Finish(int imported) {
    // Only the outermost run reports, and only once; a nested run leaves its findings for that
    // report. A run with nothing undecoded or refused ends without a message.
    if (Outer || Finished)
        return;
    Finished = true;
    const QStringList refusals = Refusals();
    if (Undecoded.isEmpty() && refusals.isEmpty())
        return;
    QString text = SummaryText(imported, int(Undecoded.size()), refusals);
    if (Path.isEmpty() || !QFile::exists(Path)) {
        TMessages::Instance().MessageDlg(text + QStringLiteral(" (the log could not be written)."), TMsgKind::Warning,
                                         TMsgButtons::Ok);
        return;
    }
    text += QStringLiteral(" (%1).\r\rOpen the import log now?").arg(QDir::toNativeSeparators(Path));
    // No is the default: Enter takes the clerk on, not into the log.
    if (TMessages::Instance().MessageDlg(text, TMsgKind::Warning, TMsgButtons::YesNo, mrNo) == mrYes)
        ShowLog(Path);
}

void TImportRun::ShowLog(const QString& path) {
    // Without a QApplication no widget may be created, so a console program skips the viewer.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The program's own viewer: a station need not have a desktop program for text files.
    TLogViewerForm viewer(QApplication::activeWindow());
    viewer.setWindowTitle(QStringLiteral("Import Log"));
    viewer.SetFileName(path);
    // Accepting the viewer deletes the log; closing it any other way keeps the file.
    if (viewer.exec() == QDialog::Accepted)
        QFile::remove(path);
}

TImportProgress::TImportProgress(const QString& caption, int total) : Total(total) {
    // With nothing to count or no QApplication, Dialog stays null and Step does nothing.
    if (total <= 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    Dialog = std::make_unique<QProgressDialog>();
    Dialog->setWindowTitle(caption);
    Dialog->setObjectName(QStringLiteral("ImportProgress"));
    Dialog->setCancelButton(nullptr);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->setMinimumDuration(500);
    Dialog->setRange(0, total);
    // Setting the first value starts the 500 ms wait, so a short import shows no window.
    Dialog->setValue(0);
}

TImportProgress::~TImportProgress() = default;

// The first call always gets through because Shown is not yet running. n counts from 1 up to
// Total, and a larger n is capped for the bar only, not in the label.
void TImportProgress::Step(const QString& what, int n) {
    if (!Dialog)
        return;
    // Laying the text out and painting it for every deal took longer than the deal itself: the
    // window moves a few times a second, and always for the last deal.
    if (n < Total && Shown.isValid() && Shown.elapsed() < StepMs)
        return;
    Shown.start();
    Dialog->setLabelText(QStringLiteral("%1 %2 of %3 Deal(s)").arg(what, Count(n), Count(Total)));
    // A modal progress dialog lets pending events run as its value moves: it paints.
    Dialog->setValue(qMin(n, Total));
}
