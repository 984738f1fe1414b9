/*
 * Asks for a user id and a code, and accepts only when the typed number equals the one the rule
 * gives for that user id today. Each showing starts in FormShow, which empties the code box and
 * resets the count of wrong codes. Changes in either box go through PasswordChange, which keeps OK
 * disabled until both are filled. Enter is handled by the event filter, and OKBtnClick makes the
 * decision.
 */
#include "shell/forms/PasswordDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/forms/TypingLimit.h"

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent), Rule(TSupportAccessCode::FromSettings(ConfigIni())) {
    setWindowTitle(QStringLiteral("Password Entry"));
    setToolTip(QStringLiteral("Enter Marlow password"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    FUserID = new QLineEdit(this);
    FUserID->setObjectName(QStringLiteral("UserID"));
    TTypingLimit::Apply(FUserID, 8, true)->SetCharRule([](QChar c) { return !IsDroppedKey(c); });
    FUserID->setToolTip(QStringLiteral("Enter Marlow password"));

    FPassword = new QLineEdit(this);
    FPassword->setObjectName(QStringLiteral("Password"));
    TTypingLimit::Apply(FPassword, 8)->SetCharRule([](QChar c) { return !IsDroppedKey(c); });
    FPassword->setEchoMode(QLineEdit::Password);

    FOKBtn = new QPushButton(QStringLiteral("&OK"), this);
    FOKBtn->setToolTip(QStringLiteral("Process password"));
    FOKBtn->setEnabled(false);
    // Without this, QDialog could let Enter press a button merely because it has the focus;
    // PasswordChange alone decides when OK is the default.
    FOKBtn->setAutoDefault(false);
    FCancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    FCancelBtn->setToolTip(QStringLiteral("Cancel operation"));
    FCancelBtn->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID:"), FUserID);
    form->addRow(QStringLiteral("Password:"), FPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOKBtn);
    buttons->addWidget(FCancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(FUserID, &QLineEdit::textChanged, this, [this] { PasswordChange(); });
    connect(FPassword, &QLineEdit::textChanged, this, [this] { PasswordChange(); });
    connect(FOKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(FCancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FUserID->installEventFilter(this);
    FPassword->installEventFilter(this);
}

int TPasswordDlg::Execute() {
    // exec() shows the dialog, so showEvent runs FormShow again; a repeat changes nothing, as it
    // only restores the same starting state.
    FormShow();
    return exec();
}

void TPasswordDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPasswordDlg::FormShow() {
    FPassword->clear();
    Wrong = 0;
    // A user id preset by the caller, or left from an earlier showing, is kept.
    if (FUserID->text().isEmpty()) {
        TGlobal global;
        FUserID->setText(global.UserId());
    }
    // Called directly because clearing a box that is already empty sends no textChanged.
    PasswordChange();
}

void TPasswordDlg::PasswordChange() {
    const bool ready = !FUserID->text().isEmpty() && !FPassword->text().isEmpty();
    FOKBtn->setEnabled(ready);
    FOKBtn->setDefault(ready);
}

bool TPasswordDlg::IsDroppedKey(QChar c) {
    // Letters, digits, the blank, "#" and "&" are not in this list and can be typed; a letter in
    // the code box then makes EnteredCode give -1.
    static const QString dropped = QStringLiteral("!\"$%'()*+,-./:;<=>?@[\\]^_`{|}~");
    return dropped.contains(c);
}

bool TPasswordDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter after the code presses OK once both boxes are filled; otherwise it moves on.
            if (watched == FPassword && FOKBtn->isEnabled())
                FOKBtn->click();
            else
                focusNextChild();
            // Enter ends here; passed on, it could reach the dialog and press the default OK
            // button a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TPasswordDlg::EnteredCode() const { return TSupportAccessCode::EnteredCode(FPassword->text()); }

int TPasswordDlg::CodeOfTheDay() const { return Rule.CodeOfTheDay(FUserID->text(), TClock::Instance().Today()); }

void TPasswordDlg::OKBtnClick() {
    const int code = EnteredCode();
    // The codes are compared as numbers, so "0042" and "42" are the same. The day is read at each
    // press: a dialog left open past midnight expects the new day's code.
    if (code >= 0 && code == CodeOfTheDay()) {
        accept();
        return;
    }
    ++Wrong;
    TMessages::Instance().MessageDlg(InvalidText, TMsgKind::Information, TMsgButtons::Ok);
    // The message comes before this test, so the third wrong code is also reported before the
    // dialog closes. After the first and second, only the code box is emptied and the user id
    // stays.
    if (Wrong >= MaxWrongCodes) {
        reject();
        return;
    }
    FPassword->clear();
    FPassword->setFocus();
}
