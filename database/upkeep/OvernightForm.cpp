/*
 * Shows a modal-style progress window for a seven-step maintenance run and returns that run's
 * result as the dialog's result. The constructor builds the labels and marks, starts a new log,
 * and wires the run's callbacks to the widgets before creating the run object. The first show
 * queues Execute, which does the work on the window's own thread while the callbacks update the
 * display. FFinished guards the ways out: the button, the close event and reject() have no effect
 * until the run has ended.
 */
#include "database/upkeep/OvernightForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/LogFile.h"

namespace {
// Indexed by step number, so the order must match both StepNames and the step constants such as
// osHostComms.
const char* const StepCaptions[OvernightStepCount] = {"Initial Backup",   "Database Integrity Check", "Host communications",
                                                      "Bundle Reports",   "Data Maintenance",         "Database Table Purge",
                                                      "Final Backup"};
// Stems for widget object names: step 0 gives "InitialBackupLabel" and "InitialBackupCheck1" to
// "InitialBackupCheck5". Changing one changes the name by which its widgets can be found.
const char* const StepNames[OvernightStepCount] = {"InitialBackup",   "DatabaseIntegrityCheck", "HostCommunications",
                                                   "BundleReports",   "DataMaintenance",        "DatabaseTablePurge",
                                                   "FinalBackup"};
}  // namespace

TOvernightForm::TOvernightForm(const TOvernightSettings& settings, const TOvernightServices& services, QWidget* parent)
    : QDialog(parent), FLog(std::make_unique<TLogFile>()) {
    setObjectName(QStringLiteral("OvernightForm"));
    setWindowTitle(QStringLiteral("Daily Maintenance"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    FTitle = new QLabel(QStringLiteral("Daily Processing in Progress..."), this);
    FTitle->setObjectName(QStringLiteral("TitleLabel"));
    QFont big = FTitle->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    FTitle->setFont(big);
    layout->addWidget(FTitle);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Company:"), this), 0, 0);
    FCompany = new QLabel(this);
    FCompany->setObjectName(QStringLiteral("CompanyLabel"));
    grid->addWidget(FCompany, 0, 1, 1, 6);
    grid->addWidget(new QLabel(QStringLiteral("Task:"), this), 1, 0);
    FTask = new QLabel(this);
    FTask->setObjectName(QStringLiteral("TaskLabel"));
    grid->addWidget(FTask, 1, 1, 1, 6);
    const QPixmap ok = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    for (int s = 0; s < OvernightStepCount; ++s) {
        auto* label = new QLabel(QString::fromLatin1(StepCaptions[s]), this);
        label->setObjectName(QString::fromLatin1(StepNames[s]) + QStringLiteral("Label"));
        FSteps << label;
        grid->addWidget(label, s + 2, 0);
        for (int n = 1; n <= 5; ++n) {
            auto* mark = new QLabel(this);
            mark->setObjectName(QString::fromLatin1(StepNames[s]) + QStringLiteral("Check%1").arg(n));
            mark->setPixmap(ok);
            mark->setVisible(false);
            // Marks are stored flat, five per step in rising n, so step 2 with n = 3 is at index 2
            // * 5 + 3 - 1 = 12. On the grid the order is reversed: n = 5 goes in column 1 and n =
            // 1 in column 5.
            FMarks << mark;
            // The highest number sits leftmost: it belongs to the first company.
            grid->addWidget(mark, s + 2, 1 + (5 - n));
        }
    }
    layout->addLayout(grid);
    FNotes = new QLabel(this);
    FNotes->setObjectName(QStringLiteral("NotesLabel"));
    FNotes->setWordWrap(true);
    FNotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FNotes->setStyleSheet(QStringLiteral("color: #b00000"));
    FNotes->setVisible(false);
    layout->addWidget(FNotes);
    FClose = new QPushButton(QStringLiteral("&Close"), this);
    FClose->setObjectName(QStringLiteral("CloseBtn"));
    FClose->setEnabled(false);
    connect(FClose, &QPushButton::clicked, this, &TOvernightForm::CloseBtnClick);
    layout->addWidget(FClose, 0, Qt::AlignRight);

    const bool clerk = settings.StationType == 2 || settings.StationType == 3;
    // This only greys the caption for other station types; the run gets the settings separately.
    FSteps[osHostComms]->setEnabled(clerk);

    FLog->SetLogFileRoot(settings.LogFolder);
    FLog->SetLogFileName(QStringLiteral("OvrNight.Log"));
    FLog->SetLogFileCaption(QStringLiteral("Log File"));
    // The paths depend on the root and name set above, and both files must go before the first
    // Write, so that the log holds this run alone.
    QFile::remove(FLog->FullLogPath());
    QFile::remove(FLog->TempPath());
    FLog->Write(QStringLiteral("Start daily processing"), ltInformation);

    // Works on a copy, so the caller's services stay unchanged while the display callbacks are
    // replaced.
    TOvernightServices svc = services;
    svc.OnTitle = [this](const QString& t) { FTitle->setText(t); };
    svc.OnCompany = [this](const QString& t) { FCompany->setText(t); };
    svc.OnTask = [this](const QString& t) { FTask->setText(t); };
    // A negative step makes every caption bold and leaves the task text alone; step 2 makes only
    // "Host communications" bold and shows it as the task.
    svc.OnStep = [this](int step) {
        for (int s = 0; s < OvernightStepCount; ++s) {
            QFont f = FSteps[s]->font();
            f.setBold(step < 0 || s == step);
            FSteps[s]->setFont(f);
        }
        if (step >= 0)
            FTask->setText(QString::fromLatin1(StepCaptions[step]));
    };
    const QPixmap failed = style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(16, 16);
    svc.OnMark = [this, ok, failed](int step, int index, int count, bool good) {
        const int n = TOvernightRun::MarkNumber(index, count);
        // Zero means there is no mark to show for this company, so the display stays as it is.
        if (n == 0)
            return;
        QLabel* mark = MarkImage(step, n);
        mark->setPixmap(good ? ok : failed);
        // Records the outcome beside the picture, because MarkFailed reads this property and not
        // the pixmap.
        mark->setProperty("failed", !good);
        mark->setVisible(true);
    };
    const auto events = services.ProcessEvents;
    // The run occupies the GUI thread, so the window repaints only when events are pumped here.
    // That also lets close requests arrive in mid-run, which is why the handlers below check
    // FFinished.
    svc.ProcessEvents = [events] {
        if (events)
            events();
        else
            QApplication::processEvents();
    };
    // Either observer may be set without the other, so each wrapper tests its own before calling
    // it. The window is updated first, then the observer.
    if (services.OnTitle || services.OnMark) {
        // Outside observers (tests) see the same events.
        const auto title = svc.OnTitle;
        const auto mark = svc.OnMark;
        svc.OnTitle = [title, outer = services.OnTitle](const QString& t) {
            title(t);
            if (outer)
                outer(t);
        };
        svc.OnMark = [mark, outer = services.OnMark](int s, int i, int c, bool g) {
            mark(s, i, c, g);
            if (outer)
                outer(s, i, c, g);
        };
    }
    // Created last, once svc has its final callbacks. The run gets a bare pointer to the log,
    // which this form owns and must keep alive as long as the run uses it.
    FRun = std::make_unique<TOvernightRun>(settings, svc, FLog.get());
}

TOvernightForm::~TOvernightForm() = default;

// False also for a mark that was never set, since a missing property converts to false.
bool TOvernightForm::MarkFailed(int step, int n) const {
    QLabel* mark = MarkImage(step, n);
    return mark && mark->property("failed").toBool();
}

void TOvernightForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the flag keeps a later show from starting a second
    // run.
    if (!FStarted) {
        FStarted = true;
        // The zero timer defers the run until control is back in the event loop, so showing the
        // window isn't held up by it.
        QTimer::singleShot(0, this, &TOvernightForm::Execute);
    }
}

void TOvernightForm::Execute() {
    try {
        FResult = FRun->Execute();
    } catch (...) {
        // Any exception becomes result 2, so the window can still be finished and closed.
        FResult = 2;
    }
    // Must come before the click at the end: CloseBtnClick returns early without this flag, and
    // click() does nothing on a disabled button.
    FFinished = true;
    FClose->setEnabled(true);
    const QStringList notices = FRun->Notices();
    FTitle->setText(notices.isEmpty() ? QStringLiteral("Daily Processing Complete")
                                      : QStringLiteral("Daily Processing Complete - not everything was done"));
    FNotes->setText(notices.join(QLatin1Char('\n')));
    FNotes->setVisible(!notices.isEmpty());
    FLog->FlushTempRecords();
    // A waiting software update is installed once the window is gone.
    if (FRun->CloseForUpdate())
        FClose->click();
}

void TOvernightForm::CloseBtnClick() {
    if (!FFinished)
        return;
    done(FResult);
}

void TOvernightForm::closeEvent(QCloseEvent* event) {
    if (!FFinished) {
        event->ignore();
        return;
    }
    // For a visible dialog the base handler calls reject(), so closing the window also ends with
    // FResult instead of the usual rejected code.
    QDialog::closeEvent(event);
}

void TOvernightForm::reject() {
    // Escape does nothing while the run goes on; afterwards it hands back the run's result.
    if (FFinished)
        done(FResult);
}
