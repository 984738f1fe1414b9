/*
 * Shows the progress of one accounting job and starts it on first display. The constructor hands
 * the job a set of callbacks that write to the labels and the OK button, so the job reports
 * without knowing the dialog. The first show event opens the tables, completes the caption and
 * queues the run. The data module has to exist before the dialog is constructed, because its
 * instance is dereferenced there.
 */
#include "dealersys/accounting/dlgAIAcctgTrans.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dmdAI.h"
#include "hostlink/HublinkLibrary.h"

TdlgAIAcctgTrans::TdlgAIAcctgTrans(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgAIAcctgTrans");
    setWindowTitle(QStringLiteral("Accounting Interface"));
    lbldlgAIAcctgTransAction = new QLabel(this);
    lbldlgAIAcctgTransAction->setObjectName("lbldlgAIAcctgTransAction");
    CommPanel = new QLabel(QStringLiteral("Temporary Message Goes Here"), this);
    CommPanel->setObjectName("CommPanel");
    CommPanel->setFrameShape(QFrame::Panel);
    CommPanel->setFrameShadow(QFrame::Sunken);
    CommPanel->setAlignment(Qt::AlignCenter);
    CommPanel->setWordWrap(true);
    CommPanel->setMinimumSize(420, 60);
    QFont bold = CommPanel->font();
    bold.setBold(true);
    CommPanel->setFont(bold);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName("btnOK");
    // OK stays disabled until the job calls EnableOK; this state also tells keyPressEvent whether
    // Esc may close the dialog.
    btnOK->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbldlgAIAcctgTransAction);
    layout->addWidget(CommPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);

    // The callbacks capture this dialog, which also owns the job, so the job is destroyed before
    // the widgets they use.
    TAIJobView view;
    view.SetAction = [this](const QString& t) { lbldlgAIAcctgTransAction->setText(t); };
    view.SetPanel = [this](const QString& t) { CommPanel->setText(t); };
    view.EnableOK = [this](bool on) {
        btnOK->setEnabled(on);
        if (on)
            btnOK->setFocus();
    };
    // Lets the labels repaint during the run but holds back clicks and keys.
    view.ProcessMessages = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    FJob = std::make_unique<TAIAcctgTrans>(*TdmdAI::Instance(), THublinkLibrary::Instance(), view);
}

TdlgAIAcctgTrans::~TdlgAIAcctgTrans() = default;

void TdlgAIAcctgTrans::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event comes again whenever the dialog is hidden and shown; the flag keeps the job
    // from running twice.
    if (Activated)
        return;
    Activated = true;
    TdmdAI& ai = *TdmdAI::Instance();
    // The first table that fails to open skips the remaining ones, but the job is still started.
    try {
        ai.OpenKpxAcctgIntrfc();
        ai.OpenAIPostTmpltDef();
        ai.OpenAIPostTmplt();
    } catch (const std::exception&) {
    }
    const QString type = TAIServices::Current().CurrentInterfaceType();
    if (type == "KPX")
        setWindowTitle("KPX " + windowTitle());
    else if (type == "RR")
        setWindowTitle("R&R " + windowTitle());
    // The job runs once the dialog is on screen, so its progress shows.
    QTimer::singleShot(0, this, [this] { FJob->DoAICommTransactions(); });
}

void TdlgAIAcctgTrans::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !btnOK->isEnabled())
        return;  // a running job is not left behind
    QDialog::keyPressEvent(event);
}
