/*
 * Asks why an inventory item was returned and gives the answer as a one-digit code. Ask is the way
 * in: it sets the serial, runs the dialog and reads the code that the radio buttons stored. The
 * serial must be set before the dialog is shown, because the prompt is composed at that moment.
 */
#include "inventory/forms/frmInvReturned.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "inventory/forms/InvModal.h"

TfrmInvReturned::TfrmInvReturned(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Returned Inventory"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Reason Code "), this);
    auto* groupLayout = new QVBoxLayout(group);
    FPrompt = new QLabel(Prompt, group);
    FPrompt->setWordWrap(true);
    groupLayout->addWidget(FPrompt);
    const QStringList reasons{QStringLiteral("Registration required manual processing"),
                              QStringLiteral("Buyer unable to obtain financing"), QStringLiteral("Buyer returned vehicle"),
                              QStringLiteral("Tag change requested")};
    for (int i = 0; i < reasons.size(); ++i) {
        auto* choice = new QRadioButton(reasons[i], group);
        choice->setObjectName(QStringLiteral("rbReason%1").arg(i + 1));
        // The code is the position plus one, so the third reason (i = 2) stores "3"; reordering
        // the list would change the meaning of the codes. FOk is created after this loop, which
        // works because the handler reads the member only when a button is toggled.
        connect(choice, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Reason = QString::number(i + 1);
            FOk->setEnabled(!Reason.isEmpty());
        });
        groupLayout->addWidget(choice);
        FChoices << choice;
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FOk->setEnabled(false);
    FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, [this] {
        Reason.clear();
        reject();
    });
}

void TfrmInvReturned::showEvent(QShowEvent* event) {
    Reason.clear();
    // Prompt ends with an open bracket, which is closed here after the serial: A123 ends the
    // sentence with "[A123]."
    FPrompt->setText(Prompt + IvSerialNumber + QStringLiteral("]."));
    QDialog::showEvent(event);
}

// On false the caller's reason is left untouched.
bool TfrmInvReturned::Ask(const QString& serial, QString& reason, QWidget* parent) {
    TfrmInvReturned dialog(parent);
    dialog.IvSerialNumber = serial;
    if (TInvModal::Run(dialog) != QDialog::Accepted || dialog.GetIvReasonCode().isEmpty())
        return false;
    reason = dialog.GetIvReasonCode();
    return true;
}
