/*
 * Asks for the current password and a new one typed twice, and closes with OK only when Problem
 * finds nothing wrong. After that the caller reads the values through Current and NewPassword;
 * nothing is stored here.
 */
#include "external/Hublink32/HublinkPasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

THublinkPasswordDialog::THublinkPasswordDialog(const QString& userId, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Password Update - " + userId);
    auto* form = new QFormLayout(this);
    auto edit = [&](const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setEchoMode(QLineEdit::Password);
        // Equals the upper limit that Problem enforces, so a longer password cannot be typed.
        e->setMaxLength(8);
        form->addRow(caption, e);
        return e;
    };
    CurrentEdit = edit("Current password:");
    NewEdit = edit("New password:");
    ConfirmEdit = edit("Confirm new password:");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString THublinkPasswordDialog::Current() const { return CurrentEdit->text(); }
QString THublinkPasswordDialog::NewPassword() const { return NewEdit->text(); }

// The tests run in order and the first failure is returned, so the user sees one message at a
// time.
QString THublinkPasswordDialog::Problem(const QString& current, const QString& newPassword, const QString& confirmation) {
    if (current.isEmpty())
        return "Please enter your current password.";
    if (newPassword.size() < 3 || newPassword.size() > 8)
        return "The new password must be 3 to 8 characters.";
    if (newPassword != confirmation)
        return "The new password and its confirmation differ.";
    if (newPassword == current)
        return "The new password must differ from the current one.";
    return {};
}

// Returning without calling the base class keeps the dialog open with the typed text intact.
void THublinkPasswordDialog::accept() {
    const QString problem = Problem(CurrentEdit->text(), NewEdit->text(), ConfirmEdit->text());
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), problem);
        return;
    }
    QDialog::accept();
}
