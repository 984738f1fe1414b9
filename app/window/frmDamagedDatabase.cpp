/*
 * Asks the clerk how to deal with a damaged database and returns the answer as the dialog's
 * result; it repairs nothing itself. The buttons pass their TChoice values to done, and the caller
 * acts on what comes back. After a failed or partial rebuild the caller can use PreferRestore or
 * OfferRebuilt to change the default button and the choices on offer.
 */
#include "app/window/frmDamagedDatabase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmDamagedDatabase::TfrmDamagedDatabase(const QString& text, bool canRestore, bool canRebuild, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmDamagedDatabase"));
    setWindowTitle(QStringLiteral("Damaged database"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    lblText = new QLabel(text, this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblText->setMinimumWidth(520);
    btnRebuild = new QPushButton(QStringLiteral("&Rebuild"), this);
    btnRebuild->setObjectName(QStringLiteral("btnRebuild"));
    btnRestore = new QPushButton(QStringLiteral("R&estore from backup"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    // Without a backup the button stays in view but greyed. Its enabled state is also what
    // PreferRestore and OfferRebuilt read to learn whether there is a backup.
    btnRestore->setEnabled(canRestore);
    btnUseRebuilt = new QPushButton(QStringLiteral("&Use the rebuilt copy"), this);
    btnUseRebuilt->setObjectName(QStringLiteral("btnUseRebuilt"));
    // Hidden until OfferRebuilt, since at first there is no rebuilt copy to use.
    btnUseRebuilt->setVisible(false);
    btnClose = new QPushButton(QStringLiteral("&Close the program"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnRebuild, &QPushButton::clicked, this, [this] { done(chRebuild); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { done(chRestore); });
    connect(btnUseRebuilt, &QPushButton::clicked, this, [this] { done(chUseRebuilt); });
    // chClose is 0, the same value as QDialog::Rejected, so Escape and the title bar's close
    // button count as closing the program.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(chClose); });
    btnRebuild->setEnabled(canRebuild);
    (canRebuild ? btnRebuild : btnRestore)->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(lblText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRebuild);
    buttons->addWidget(btnRestore);
    buttons->addWidget(btnUseRebuilt);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

// Does nothing without a backup, which leaves the earlier default alone. Focus moves along with
// the default because in a dialog Enter goes to the push button that has the focus.
void TfrmDamagedDatabase::PreferRestore() {
    if (!btnRestore->isEnabled())
        return;
    btnRebuild->setDefault(false);
    btnRestore->setDefault(true);
    btnRestore->setFocus();
}

void TfrmDamagedDatabase::OfferRebuilt() {
    btnUseRebuilt->setVisible(true);
    // Whole tables lost is never taken by a mere Enter: without a backup, Close is the default.
    btnRebuild->setDefault(false);
    (btnRestore->isEnabled() ? btnRestore : btnClose)->setDefault(true);
}
