/*
 * Builds the logon dialog, decides when Logon may be pressed, and controls how the dialog can
 * close. Edits of the user id or password run LogOnValidateChange, and the enabled state of
 * LogonBtn is then what FormCloseQuery tests for every result but Cancel. The buttons close
 * through CloseWith, while Escape and the close box go through closeEvent and done. One event
 * filter serves the link labels and the Caps Lock hint on the password box.
 */
#include "app/window/LoginForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "shell/forms/Combo2Box.h"
#include "shell/forms/TypingLimit.h"

TLoginForm::TLoginForm(const QStringList& names, const QString& currentName, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("User Logon"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblCMF = new QLabel(QStringLiteral("CMF:"), this);
    cbCMF = new TCombo2Box(this);
    cbCMF->setObjectName(QStringLiteral("cbCMF"));
    cbCMF->SetDelimiter(QStringLiteral("|"));
    cbCMF->setToolTip(QStringLiteral("Enter Vehicle Make Code"));
    edtUserId = new QLineEdit(this);
    edtUserId->setObjectName(QStringLiteral("edtUserId"));
    TTypingLimit::Apply(edtUserId, 8, true);
    edtUserId->setToolTip(QStringLiteral("Enter user ID"));
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setMaxLength(8);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setToolTip(QStringLiteral("Enter password"));

    LogonBtn = new QPushButton(QStringLiteral("&Logon"), this);
    LogonBtn->setToolTip(QStringLiteral("Accept user ID"));
    LogonBtn->setDefault(true);
    // The password starts empty, so the fields cannot be complete yet.
    LogonBtn->setEnabled(false);
    CancelBtn = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelBtn->setToolTip(QStringLiteral("Skip logon - functionality disabled"));
    // An auto-default button becomes the default when it gets the focus; turned off, Cancel does
    // not take that role from Logon.
    CancelBtn->setAutoDefault(false);

    lblHublinkSetup = LinkLabel(QStringLiteral("Setup Communication"), "lblHublinkSetup");
    lblResetEmail = LinkLabel(QStringLiteral("Reset Password by Auth Code"), "lblResetEmail");
    lblResetPIN = LinkLabel(QStringLiteral("Reset Password by Marlow Support"), "lblResetPIN");

    auto* grid = new QGridLayout;
    grid->addWidget(lblCMF, 0, 0);
    grid->addWidget(cbCMF, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("User ID:"), this), 1, 0);
    grid->addWidget(edtUserId, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), this), 2, 0);
    grid->addWidget(edtPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(LogonBtn);
    buttons->addWidget(CancelBtn);
    auto* links = new QVBoxLayout;
    links->addWidget(lblHublinkSetup);
    links->addWidget(lblResetEmail);
    links->addWidget(lblResetPIN);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addLayout(links);
    setMinimumWidth(340);

    // With no company the customer number is typed; otherwise a company is chosen by name.
    Companies = !names.isEmpty();
    if (!Companies) {
        // Must come before lineEdit(), which is null while the box is not editable.
        cbCMF->setEditable(true);
        TTypingLimit::Apply(cbCMF->lineEdit(), 8, true);
        lblCMF->setText(QStringLiteral("CMF"));
    } else {
        for (const QString& name : names)
            cbCMF->addItem(name);
        cbCMF->setEditable(false);
        // An unknown current name gives -1, which leaves no company selected; the text is then
        // empty and too short for Logon.
        cbCMF->setCurrentIndex(names.indexOf(currentName));
        lblCMF->setText(QStringLiteral("Name"));
    }

    connect(edtUserId, &QLineEdit::textChanged, this, &TLoginForm::LogOnValidateChange);
    connect(edtPassword, &QLineEdit::textChanged, this, &TLoginForm::LogOnValidateChange);
    connect(LogonBtn, &QPushButton::clicked, this, [this] { CloseWith(ResultLogon); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CloseWith(ResultCancel); });
    edtPassword->installEventFilter(this);
    edtUserId->installEventFilter(this);
    cbCMF->installEventFilter(this);
    edtPassword->setFocus();
    if (!Companies)
        cbCMF->setFocus();
}

void TLoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The user id is put in after the form is made; the cursor goes to the password only when
    // there is a user id to go with it.
    if (!Companies && cbCMF->currentText().isEmpty())
        cbCMF->setFocus();
    else if (edtUserId->text().trimmed().isEmpty())
        edtUserId->setFocus();
    else
        edtPassword->setFocus();
}

// A QLabel has no clicked signal, so the form's event filter supplies the click and the hover
// look. The filter recognises the labels by pointer: a further link label must be added to its
// test as well.
QLabel* TLoginForm::LinkLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setCursor(Qt::PointingHandCursor);
    label->setAttribute(Qt::WA_Hover);
    label->installEventFilter(this);
    return label;
}

QString TLoginForm::LoginCMF() const { return cbCMF->currentText(); }

// A typed box takes any text. A list of companies takes only a name it contains, and an unknown
// one leaves the selection as it was.
void TLoginForm::SetLoginCMF(const QString& value) {
    if (cbCMF->isEditable())
        cbCMF->setEditText(value);
    else
        SelectCMF(value);
}

QString TLoginForm::LoginID() const { return edtUserId->text(); }
void TLoginForm::SetLoginID(const QString& value) { edtUserId->setText(value); }
QString TLoginForm::LoginPWD() const { return edtPassword->text(); }

void TLoginForm::SelectCMF(const QString& text) {
    const int index = cbCMF->findText(text, Qt::MatchExactly);
    if (index >= 0)
        cbCMF->setCurrentIndex(index);
}

// Lengths are counted as entered, spaces included: "AB", "JD" and "abc" pass, but the password
// "ab" fails. The customer-number limit of 30 also has to cover company names, since LoginCMF
// returns the name when a company is chosen.
bool TLoginForm::LogonAllowed(const QString& cmf, const QString& userId, const QString& password) {
    auto within = [](const QString& s, int low, int high) { return s.size() >= low && s.size() <= high; };
    return within(cmf, 2, 30) && within(userId, 2, 8) && within(password, 3, 8);
}

void TLoginForm::LogOnValidateChange() { LogonBtn->setEnabled(LogonAllowed(LoginCMF(), LoginID(), LoginPWD())); }

// Cancel may close at any time; any other result, Rejected included, needs Logon enabled.
bool TLoginForm::FormCloseQuery(int modalResult) const {
    return modalResult == ResultCancel || LogonBtn->isEnabled();
}

bool TLoginForm::CloseWith(int modalResult) {
    if (!FormCloseQuery(modalResult))
        return false;
    // Set before closing, so that a Rejected reaching done() meanwhile is not taken for the close
    // box and checked again.
    Pending = modalResult;
    // Calls the base class directly, because the check has been made above.
    QDialog::done(modalResult);
    return true;
}

void TLoginForm::done(int result) {
    // Escape and the close box arrive here with Rejected: they count as the close box.
    if (result == QDialog::Rejected && Pending == 0) {
        // With incomplete fields Escape leaves the dialog open. With complete ones it closes with
        // 0, which is neither ResultLogon (1) nor ResultCancel (7), so callers can tell the three
        // apart.
        if (!FormCloseQuery(result))
            return;
    }
    QDialog::done(result);
    Pending = 0;
}

void TLoginForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; an accepted one goes on to the base class, which
    // rejects the dialog.
    if (!FormCloseQuery(QDialog::Rejected)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QString TLoginForm::CapsLockText() {
    return QStringLiteral("Caps Lock may make you enter your\rpassword incorrectly.\r\rPlease press the Caps Lock "
                          "button to turn\rit off before entering your password.");
}

void TLoginForm::UpdateCapsLockHint(bool capsLockOn) {
    // The hint needs both conditions, so a call with true while the focus is elsewhere hides it.
    const bool show = capsLockOn && edtPassword->hasFocus();
    if (show) {
        QString text = CapsLockText();
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Placed at the lower left corner of the password box. The text is escaped before the line
        // breaks become <br>, otherwise those tags would be shown as text.
        QToolTip::showText(edtPassword->mapToGlobal(QPoint(0, edtPassword->height())),
                           QStringLiteral("<b>Caps Lock On</b><br>") + text.toHtmlEscaped().replace('\n', "<br>"),
                           edtPassword);
    } else if (CapsHint) {
        // Hidden only if this form put it up, so that another tool tip is left alone.
        QToolTip::hideText();
    }
    CapsHint = show;
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && (label == lblHublinkSetup || label == lblResetEmail || label == lblResetPIN)) {
        switch (event->type()) {
        case QEvent::Enter:
            label->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
            break;
        case QEvent::Leave:
            label->setStyleSheet(QString());
            break;
        // The release counts as the click, whichever mouse button it was, and is consumed even
        // when no handler is plugged in.
        case QEvent::MouseButtonRelease:
            if (label == lblHublinkSetup) {
                if (OnHublinkSetup)
                    OnHublinkSetup();
            } else if (OnResetPassword) {
                OnResetPassword(label == lblResetEmail ? QStringLiteral("A") : QStringLiteral("P"));
            }
            return true;
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == edtPassword && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Leaving the box always hides the hint and clears CapsHint; a letter typed later decides
        // again.
        UpdateCapsLockHint(CapsHint && event->type() == QEvent::FocusIn);
    } else if (event->type() == QEvent::KeyRelease && watched == edtPassword) {
        // Qt does not tell the Caps Lock state: a letter whose case disagrees with Shift says it.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Digits, signs and keys without text say nothing about Caps Lock, so the hint stays as it
        // is.
        if (text.size() == 1 && text.at(0).isLetter()) {
            const bool shift = key->modifiers() & Qt::ShiftModifier;
            // "A" without Shift, or "a" with it, means Caps Lock is on; "a" without Shift means it
            // is off and removes the hint.
            UpdateCapsLockHint(text.at(0).isUpper() != shift);
        }
    }
    // Customer-number changes do not re-evaluate Logon, as the user id and password do.
    return QDialog::eventFilter(watched, event);
}
