/*
 * Asks for a date range and, where the caller wants it, fetches a list from the host before
 * closing. Buttons and shortcuts both go through two actions, whose handlers do the work first and
 * then close the dialog with accept or reject. The caller sets RecoverList and ReqTransType before
 * showing the dialog and reads the dates and the export choice afterwards. Services and
 * RecoverList are only referred to, so both must live as long as the dialog is in use.
 */
#include "reports/commands/frmCompleteDateRange.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "shell/forms/DatePicker.h"
#include "shell/forms/HoverHelp.h"

namespace {

// A hint holds two texts split by the first bar: "Close|Click to close" gives "Close" as the tool
// tip and "Click to close" as the status tip.
QString ShortHint(const QString& hint) { return hint.section(QLatin1Char('|'), 0, 0); }
QString LongHint(const QString& hint) { return hint.section(QLatin1Char('|'), 1); }

} // namespace

TfrmCompleteDateRange::TfrmCompleteDateRange(const TReportCommandServices& services, QWidget* parent)
    : TValForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), Services(services) {
    setObjectName(QStringLiteral("frmCompleteDateRange"));
    setWindowTitle(QStringLiteral("Complete Report Date Range"));
    auto* layout = new QVBoxLayout(this);
    auto* dates = new QFormLayout;
    const QDate today = TClock::Instance().Today();
    auto picker = [this, &today](const char* name) {
        auto* edit = new TDatePicker(today, this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        edit->setCalendarPopup(true);
        return edit;
    };
    edtFromDate = picker("edtFromDate");
    edtToDate = picker("edtToDate");
    dates->addRow(QStringLiteral("From:"), edtFromDate);
    dates->addRow(QStringLiteral("To:"), edtToDate);
    layout->addLayout(dates);
    chkExpot = new QCheckBox(QStringLiteral("Export"), this);
    chkExpot->setObjectName(QStringLiteral("chkExpot"));
    // Hidden until a caller shows it; ExportChecked counts the tick only when that has happened.
    chkExpot->setVisible(false);
    layout->addWidget(chkExpot);

    auto action = [this](const char* name, const QString& caption, const QString& hint, const char* keys) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(ShortHint(hint));
        a->setStatusTip(LongHint(hint));
        a->setShortcut(QKeySequence(QLatin1String(keys)));
        addAction(a);
        return a;
    };
    actGenerate = action("actGenerate", QStringLiteral("&Generate"),
                         QStringLiteral("Send|Connect and recover the transactions through Marlow"), "Ctrl+Alt+G");
    actExit = action("actExit", QStringLiteral("E&xit"),
                     QStringLiteral("Close|Click to close the complete date range dialog"), "Ctrl+Alt+X");
    auto button = [this](const char* name, QAction* a) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(a->toolTip());
        b->setStatusTip(a->statusTip());
        // A click only triggers the action, so button and shortcut share one path.
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // A plain push button does not follow its action, so the enabled state is copied over
        // whenever the action changes.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        return b;
    };
    btnGenerate = button("btnGenerate", actGenerate);
    btnExit = button("btnExit", actExit);
    btnGenerate->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGenerate);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    setMinimumWidth(260);

    // The action runs first, then the button's result closes the dialog.
    connect(actGenerate, &QAction::triggered, this, [this] {
        actGenerateExecute();
        accept();
    });
    connect(actExit, &QAction::triggered, this, [this] {
        actExitExecute();
        reject();
    });
}

TfrmCompleteDateRange::~TfrmCompleteDateRange() = default;

QDate TfrmCompleteDateRange::FromDate() const { return edtFromDate->date(); }
QDate TfrmCompleteDateRange::ToDate() const { return edtToDate->date(); }
// isHidden tells whether the box itself was hidden. isVisible would not do here, as it is also
// false once the dialog around the box has closed.
bool TfrmCompleteDateRange::ExportChecked() const { return !chkExpot->isHidden() && chkExpot->isChecked(); }

void TfrmCompleteDateRange::actGenerateExecute() {
    if (RecoverList == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        TfrmCompleteDateRange& Form;
        // Stays false until the host is about to be opened, so a station that never asks the host
        // does not close it either. The cursor is restored in both cases.
        bool HostUsed = false;
        ~TRestore() {
            if (HostUsed) {
                Form.Services.CloseHost();
                Form.actGenerate->setEnabled(true);
                Form.actExit->setEnabled(true);
            }
            QApplication::restoreOverrideCursor();
        }
    } restore{*this};
    if (Services.CurrentStationType() != 2)
        return;
    actGenerate->setEnabled(false);
    actExit->setEnabled(false);
    // Set before OpenHost, so CloseHost runs and the actions come back on even when the opening
    // fails or raises.
    restore.HostUsed = true;
    // Only a result of 0 counts as an open host. The request type depends on ReqTransType being
    // filled, not on its text: empty asks with "R", anything else with "A".
    if (Services.OpenHost(Services.CurrentMarlowCode(), false) == 0)
        Services.RequestList(ReqTransType.isEmpty() ? QStringLiteral("R") : QStringLiteral("A"), *RecoverList, false,
                             FromDate(), ToDate());
}

// Both accept and reject end here. The hover help is a shared instance that outlives the dialog,
// so its targets are set to null before the base class closes.
void TfrmCompleteDateRange::done(int result) {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    TValForm::done(result);
}

void TfrmCompleteDateRange::closeEvent(QCloseEvent* event) {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    TValForm::closeEvent(event);
}
