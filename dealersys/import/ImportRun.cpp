#include "dealersys/import/ImportRun.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProgressDialog>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ShellOpen.h"
#include "shell/LocaleFormats.h"

namespace {
TImportRun*& ActiveRun() {
    static TImportRun* run = nullptr;
    return run;
}

QString Count(int n) { return QLocale(QLocale::English).toString(n); }
} // namespace

TImportRun::TImportRun(const QString& importDir, const QString& logFolder) : Outer(ActiveRun()) {
    const QString folder = importDir.trimmed().isEmpty() ? logFolder : importDir;
    if (!folder.isEmpty())
        Path = QDir(folder).filePath(QStringLiteral("ImpError.log"));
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
    const QString line = QStringLiteral("GetDeals %1 %2 %3\r\n")
                             .arg(TLocaleFormats::DateToStr(now.date()), TLocaleFormats::TimeToStr(now.time()), message);
    QFile log(Path);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line.toLatin1());
}

void TImportRun::VinNotDecoded(const QString& control, const QString& vin, const QString& reason) {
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
    if (outer->Logged.contains(key))
        return;
    outer->Undecoded.insert(control);
    outer->Logged.insert(key);
    outer->Log(text);
}

QString TImportRun::SummaryText(int imported, int undecoded) {
    return QStringLiteral("%1 %2 imported, %3 with a VIN the decoder does not know: see the import log")
        .arg(Count(imported), imported == 1 ? QStringLiteral("deal") : QStringLiteral("deals"), Count(undecoded));
}

void TImportRun::Finish(int imported) {
    if (Outer || Finished)
        return;
    Finished = true;
    if (Undecoded.isEmpty())
        return;
    QString text = SummaryText(imported, int(Undecoded.size()));
    if (Path.isEmpty() || !QFile::exists(Path)) {
        TMessages::Instance().MessageDlg(text + QStringLiteral(" (the log could not be written)."), TMsgKind::Warning,
                                         TMsgButtons::Ok);
        return;
    }
    text += QStringLiteral(" (%1).\r\rOpen the import log now?").arg(QDir::toNativeSeparators(Path));
    if (TMessages::Instance().MessageDlg(text, TMsgKind::Warning, TMsgButtons::YesNo) == mrYes &&
        !TShellOpen::OpenFile(Path))
        TMessages::Instance().MessageDlg(QStringLiteral("The import log could not be opened: ") + Path,
                                         TMsgKind::Error, TMsgButtons::Ok);
}

TImportProgress::TImportProgress(const QString& caption, int total) : Total(total) {
    if (total <= 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    Dialog = std::make_unique<QProgressDialog>();
    Dialog->setWindowTitle(caption);
    Dialog->setObjectName(QStringLiteral("ImportProgress"));
    Dialog->setCancelButton(nullptr);
    Dialog->setWindowModality(Qt::ApplicationModal);
    Dialog->setMinimumDuration(500);
    Dialog->setRange(0, total);
    Dialog->setValue(0);
}

TImportProgress::~TImportProgress() = default;

void TImportProgress::Step(const QString& what, int n) {
    if (!Dialog)
        return;
    Dialog->setLabelText(QStringLiteral("%1 %2 of %3 Deal(s)").arg(what, Count(n), Count(Total)));
    // A modal progress dialog lets pending events run as its value moves: it paints.
    Dialog->setValue(qMin(n, Total));
}
