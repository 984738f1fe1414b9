/*
 * Runs one modal password prompt per call and leaves the entered texts in the object's own fields.
 * Execute builds the form, routes its OK button to OKClick and waits; OKClick copies the texts,
 * asks OnPasswordVerify when a password is shown, and then accepts, rejects or leaves the form
 * open for another try.
 */
#include "app/window/LogonDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Messages.h"
#include "app/window/LogonForm.h"

bool TLogonDlg::Execute() {
    // A fresh count per prompt: a prompt that once reached the limit must not allow unlimited
    // tries afterwards.
    FTries = 0;
    TLogonForm form(Caption, CompanyName, ShowCompany, ShowUserID, ShowPassword);
    connect(form.cmdOK, &QPushButton::clicked, &form, [this, &form] { OKClick(form); });
    form.Prepare(ShowUserID ? UserID : QString());
    const int result = form.exec();
    if (result == QDialog::Accepted)
        return true;
    // OKClick copies the texts before they are verified, so a cancelled prompt would otherwise
    // keep refused ones.
    UserID.clear();
    Password.clear();
    return false;
}

void TLogonDlg::OKClick(TLogonForm& form) {
    if (!form.cmdOK->isEnabled())
        return;
    form.cmdOK->setFocus();
    if (form.txtUserID)
        UserID = form.txtUserID->text();
    if (form.txtPassword)
        Password = form.txtPassword->text();
    if (OnPasswordVerify && ShowPassword) {
        // Reset before each call, so a handler that leaves the flag alone counts as a refusal.
        FPswdOK = false;
        OnPasswordVerify(Password, FPswdOK);
        if (!FPswdOK) {
            if (MaxRetries > 0) {
                ++FTries;
                if (FTries >= MaxRetries) {
                    TMessages::Instance().MessageDlg(ExceededText, TMsgKind::Information, TMsgButtons::Ok);
                    form.reject();
                    return;
                }
            }
            TMessages::Instance().MessageDlg(InvalidText, TMsgKind::Information, TMsgButtons::Ok);
            form.txtPassword->setFocus();
            return;
        }
    }
    form.accept();
}
