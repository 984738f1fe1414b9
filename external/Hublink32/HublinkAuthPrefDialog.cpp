/*
 * Lets the user edit two contact addresses and closes with OK only when they pass a check. The
 * constructor fills the fields from the caller's values, the OK button leads to accept, and accept
 * runs Problem on the trimmed texts. Nothing is stored here: the caller reads Email and Mobile
 * after the dialog returns Accepted.
 */
#include "external/Hublink32/HublinkAuthPrefDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

THublinkAuthPrefDialog::THublinkAuthPrefDialog(const QString& email, const QString& mobile, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Verification Method");
    auto* form = new QFormLayout(this);
    auto* why = new QLabel(Explanation, this);
    why->setObjectName("lblWhy");
    why->setWordWrap(true);
    form->addRow(why);
    EmailEdit = new QLineEdit(email, this);
    MobileEdit = new QLineEdit(mobile, this);
    form->addRow("E-mail:", EmailEdit);
    form->addRow("Mobile No.:", MobileEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection to QDialog::accept still runs the override below with
    // its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

const QString THublinkAuthPrefDialog::Explanation =
    "When you forget your password, a code to reset it is sent to you. Enter the e-mail address or "
    "the mobile number (10 digits) at which you want to receive it; one of the two is needed.";

QString THublinkAuthPrefDialog::Email() const { return EmailEdit->text().trimmed(); }
QString THublinkAuthPrefDialog::Mobile() const { return MobileEdit->text().trimmed(); }

QString THublinkAuthPrefDialog::Problem(const QString& email, const QString& mobile) {
    static const QRegularExpression mail("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$");
    static const QRegularExpression phone("^[0-9]{10}$");
    // Spaces, brackets and hyphens are dropped before the digits are counted: "(555) 010-0199"
    // becomes 5550100199 and passes.
    const QString e = email.trimmed(), m = QString(mobile).remove(QRegularExpression("[\\s()-]"));
    if (e.isEmpty() && m.isEmpty())
        return "Please enter an e-mail address or a mobile number.";
    // Each field is judged only when filled, so the other may stay blank; "a@b" fails for want of
    // a dot after the @.
    if (!e.isEmpty() && !mail.match(e).hasMatch())
        return "The e-mail address is not valid.";
    if (!m.isEmpty() && !phone.match(m).hasMatch())
        return "The mobile number must have 10 digits.";
    return {};
}

void THublinkAuthPrefDialog::accept() {
    const QString problem = Problem(Email(), Mobile());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), problem);
        return;
    }
    QDialog::accept();
}
