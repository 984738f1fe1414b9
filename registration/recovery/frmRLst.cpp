/*
 * Builds a dialog that asks the host for a list of control numbers and lets the user mark some of
 * them. Transmit checks both dates, opens the host link, passes the box's present lines to the
 * request and refills the box from the result. Recover does no work on the deals: it closes the
 * dialog with RecoverResult, and SelectedControls reads the marks from the list box, so the dialog
 * object must still exist when the caller asks.
 */
#include "registration/recovery/frmRLst.h"

#include <QAction>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/modules/ModuleEnvironment.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "registration/recovery/Recovery.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/MarlowToolBar.h"

TfrmRLst::TfrmRLst(QWidget* parent) : TValForm(parent) {
    setWindowTitle(QStringLiteral("Retrieve Recovery List"));
    setObjectName(QStringLiteral("frmRLst"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new TMarlowToolBar(this);
    auto make = [&](const char* name, const QString& caption, const QString& hint, const char* keys) {
        return bar->AddHintedAction(this, name, caption, hint, keys);
    };
    actTransmit = make("actTransmit", QStringLiteral("&Transmit"),
                       QStringLiteral("Send|Connect and process the selected transactions through Marlow"),
                       "Ctrl+Alt+T");
    actRecover = make("actRecover", QStringLiteral("&Recover"),
                      QStringLiteral("Recover|Change to recovery list for the items selected"), "Ctrl+Alt+R");
    actExit = make("actExit", QStringLiteral("E&xit"), QStringLiteral("Close|Click to close the inquiry list"),
                   "Ctrl+Alt+X");
    layout->addWidget(bar);
    // Every tool button shows its hover help while the pointer is over it.
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            THoverHelp::Instance().Watch(this, button);
    // The hover help is one shared instance that outlives this dialog, so it is switched off on
    // finished, which fires whether the dialog closes by Exit or by Recover.
    connect(this, &QDialog::finished, this, [] { THoverHelp::Instance().SwitchHover(nullptr, nullptr, false); });

    auto* dates = new QFormLayout;
    FromDate = new TDateMaskEdit(this);
    FromDate->setObjectName(QStringLiteral("FromDate"));
    ToDate = new TDateMaskEdit(this);
    ToDate->setObjectName(QStringLiteral("ToDate"));
    dates->addRow(QStringLiteral("From"), FromDate);
    dates->addRow(QStringLiteral("To"), ToDate);
    auto* top = new QHBoxLayout;
    top->addLayout(dates);
    auto* box = new QGroupBox(QStringLiteral("Type"), this);
    auto* radios = new QVBoxLayout(box);
    TypeGroup = new QButtonGroup(this);
    // Button ids follow the order of the captions (0, 1, 2), and RequestType turns those ids into
    // letters; reordering the captions without changing its switch would send the wrong letter.
    int id = 0;
    for (const char* caption : {"Initial", "Transmitted", "All"}) {
        auto* radio = new QRadioButton(QLatin1String(caption), box);
        radios->addWidget(radio);
        TypeGroup->addButton(radio, id++);
    }
    TypeGroup->button(2)->setChecked(true);
    top->addWidget(box);
    layout->addLayout(top);
    RecoveryListBox = new QListWidget(this);
    RecoveryListBox->setObjectName(QStringLiteral("RecoveryListBox"));
    RecoveryListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(RecoveryListBox);
    resize(420, 420);

    // One clock reading serves both fields, so they cannot fall on two sides of midnight. The
    // range starts as yesterday to today: opened on the 1st, From shows the last day of the month
    // before.
    const QDateTime now = TClock::Instance().Now();
    FromDate->SetAsDateTime(now.addDays(-1).date());
    ToDate->SetAsDateTime(now.date());

    connect(actTransmit, &QAction::triggered, this, &TfrmRLst::actTransmitExecute);
    connect(actRecover, &QAction::triggered, this, &TfrmRLst::actRecoverExecute);
    connect(actExit, &QAction::triggered, this, &QDialog::reject);
}

// The default branch takes id 2 and also the -1 that checkedId gives when no button is checked.
QString TfrmRLst::RequestType() const {
    switch (TypeGroup->checkedId()) {
    case 0: return QStringLiteral("P");
    case 1: return QStringLiteral("R");
    default: return QStringLiteral("A");
    }
}

// Both dates are read before the host link is touched. The first one that fails gets the focus and
// ends the call, with the list and the link unchanged.
void TfrmRLst::actTransmitExecute() {
    QDate from, to;
    for (auto [edit, date] : {std::pair{FromDate, &from}, std::pair{ToDate, &to}}) {
        if (!edit->TryAsDateTime(*date) || !date->isValid()) {
            TMessages::Instance().MessageDlg(QStringLiteral("Please enter a valid date!"), TMsgKind::Error,
                                             TMsgButtons::Ok);
            edit->setFocus();
            return;
        }
    }
    const TRecoveryServices& services = TRecoveryServices::Current();
    for (QAction* action : {actTransmit, actRecover, actExit})
        action->setEnabled(false);
    // The list starts as a copy of the box, so when the open is refused the refill below puts the
    // same lines back.
    QStringList list;
    for (int i = 0; i < RecoveryListBox->count(); ++i)
        list << RecoveryListBox->item(i)->text();
    try {
        if (services.OpenHost(TModuleEnvironment::Current().CurrentMarlowCode(), false) == 0)
            services.RequestList(RequestType(), list, true, from, to);
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    // Placed after the try so that it runs when the open succeeds, is refused or throws a standard
    // exception.
    services.CloseHost();
    RecoveryListBox->clear();
    RecoveryListBox->addItems(list);
    for (QAction* action : {actTransmit, actRecover, actExit})
        action->setEnabled(true);
}

// Walks the rows by index, so the result follows the order of the list and not that of the clicks:
// marking row 3 and then row 1 gives row 1 first.
QStringList TfrmRLst::SelectedControls() const {
    QStringList list;
    for (int i = 0; i < RecoveryListBox->count(); ++i)
        if (RecoveryListBox->item(i)->isSelected())
            list << RecoveryListBox->item(i)->text();
    return list;
}

void TfrmRLst::actRecoverExecute() {
    if (RecoveryListBox->selectedItems().isEmpty()) {
        TMessages::Instance().MessageDlg(QStringLiteral("No items selected"), TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    done(RecoverResult);
}
