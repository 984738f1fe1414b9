/*
 * Shows one exception in a modal dialog and logs its report afterwards. ShowException drives the
 * whole course: it builds the dialog with a short report, runs it, and writes the log once it has
 * closed. The full report is made by BuildDetails from a zero timer, and the buttons stay disabled
 * until then. Their state therefore also tells ShowException whether the report is complete. A
 * static flag keeps a second dialog from opening on top of the first.
 */
#include "shell/ExceptionDialog.h"
#include "shell/ExceptionReport.h"
#include "shell/SimpleExceptionLog.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString& LogFolder() {
    static QString folder;
    return folder;
}

bool& Showing() {
    static bool showing = false;
    return showing;
}

// Clears the flag on every way out of ShowException, an exception included; a flag left set would
// send all later reports to the plain box.
class TShowingGuard {
public:
    TShowingGuard() { Showing() = true; }
    ~TShowingGuard() { Showing() = false; }
};
} // namespace

TExceptionDialog::TExceptionDialog(const TExceptionInfo& info, const QWidget* focused, QWidget* parent)
    : QDialog(parent), Info(info), Focused(focused) {
    setWindowTitle(QStringLiteral("%1 - application error").arg(QApplication::applicationDisplayName()));
    MessageLabel = new QLabel(TExceptionReport::MessageText(info.Message), this);
    MessageLabel->setWordWrap(true);
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    DetailsMemo->setFont(QFont(QStringLiteral("Courier New"), 9));
    DetailsMemo->setPlainText(TExceptionReport::ExceptionBlock(info).join(QLatin1Char('\n')));
    DetailsMemo->hide();
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    DetailsBtn = new QPushButton(this);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(DetailsBtn, &QPushButton::clicked, this, [this] { SetDetailsVisible(!DetailsVisible()); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(DetailsBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MessageLabel);
    layout->addLayout(buttons);
    layout->addWidget(DetailsMemo, 1);
    SetDetailsVisible(false);
    // The message alone, so that copying has something to give before BuildDetails has run.
    Report = TExceptionReport::Build(Info, nullptr, false);
    // The slow part of the report is built once the window is up.
    OkBtn->setEnabled(false);
    DetailsBtn->setEnabled(false);
    // With this as context, the timer call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] { BuildDetails(); });
}

void TExceptionDialog::BuildDetails() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Focused is a QPointer: if the control has been deleted meanwhile, data() is null and the
    // report leaves out the control chain.
    Report = TExceptionReport::Build(Info, Focused.data(), true);
    // The label already shows the message. For a one-line message, section 0 is that message and
    // section 1 the blank line, so the memo starts at "Exception class:". Report itself keeps its
    // CR LF line ends for the log and the clipboard.
    DetailsMemo->setPlainText(Report.section(QStringLiteral("\r\n"), 2).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QApplication::restoreOverrideCursor();
    OkBtn->setEnabled(true);
    DetailsBtn->setEnabled(true);
}

// Asks isHidden, not isVisible, because the latter is false for every child until the dialog
// itself is on screen.
bool TExceptionDialog::DetailsVisible() const { return !DetailsMemo->isHidden(); }

void TExceptionDialog::SetDetailsVisible(bool visible) {
    DetailsMemo->setVisible(visible);
    DetailsBtn->setText(visible ? QStringLiteral("<< Details") : QStringLiteral("Details >>"));
    setSizeGripEnabled(visible);
    adjustSize();
}

void TExceptionDialog::CopyReportToClipboard() {
    QApplication::clipboard()->setText(Report);
    QApplication::beep();
}

void TExceptionDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyReportToClipboard();
        return;
    }
    // Other keys need QDialog, which closes the dialog on Escape and presses the default button on
    // Enter.
    QDialog::keyPressEvent(event);
}

void TExceptionDialog::WriteToLog() const {
    TSimpleExceptionLog log(QString(), LogFolder());
    // A log that cannot be opened is passed over, since raising an error here would start the
    // error handling again.
    if (!log.OpenLog())
        return;
    log.WriteStamp(0);
    log.Write(Report, 0);
    log.CloseLog();
}

void TExceptionDialog::SetLogFolder(const QString& folder) { LogFolder() = folder; }

void TExceptionDialog::ShowException(const TExceptionInfo& info) {
    // Reached when the running dialog's event loop delivers another exception; that one gets the
    // box only and is not logged.
    if (Showing()) {
        TMessages::Instance().MessageDlg(info.Message, TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    TShowingGuard guard;
    // The focused control is read before the dialog exists, as showing the dialog moves the focus.
    TExceptionDialog dialog(info, QApplication::focusWidget(), QApplication::activeWindow());
    QApplication::beep();
    dialog.exec();
    // Escape can close the dialog before the timer has fired. The report is then completed here,
    // so the log does not receive the bare message.
    if (!dialog.OkBtn->isEnabled())
        dialog.BuildDetails();
    dialog.WriteToLog();
}

void TExceptionDialog::ExceptionHandler(const TExceptionInfo& info) { ShowException(info); }
