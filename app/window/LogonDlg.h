#pragma once
#include <QObject>
#include <QString>
#include <functional>

class TLogonForm;

// The password prompt component: asks for a company (shown only), a user id and a password in
// a small dialog it builds for each Execute, hands the password to OnPasswordVerify and counts
// refused passwords. With MaxRetries above 0 the refusal that reaches it ends the prompt as
// cancelled; the count starts again at every Execute. The verification itself is the owner's.
class TLogonDlg : public QObject {
    Q_OBJECT
public:
    using TMarlowPasswordVerifyEvent = std::function<void(const QString& Password, bool& PswdOK)>;

    explicit TLogonDlg(QObject* owner = nullptr) : QObject(owner) {}

    QString Caption;
    QString CompanyName;
    QString UserID;
    QString Password;
    int MaxRetries = 0;
    bool ShowCompany = true;
    bool ShowUserID = true;
    bool ShowPassword = true;
    TMarlowPasswordVerifyEvent OnPasswordVerify;

    QString Version() const { return QStringLiteral("1.00.000"); }
    int Tries() const { return FTries; }
    bool PswdOK() const { return FPswdOK; }

    static inline const QString InvalidText =
        QStringLiteral("Invalid password, please contact Marlow Customer Support.");
    static inline const QString ExceededText =
        QStringLiteral("Invalid password, maximum reties exceeded, please contact Marlow Customer Support.");

    // True when the dialog ended with OK; UserID and Password then hold the entered texts
    // (each only when its row is shown), else both are emptied.
    bool Execute();

    // The OK button's handler.
    void OKClick(TLogonForm& form);

private:
    int FTries = 0;
    bool FPswdOK = false;
};
