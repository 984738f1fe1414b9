#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TCombo2Box;

// "User Logon": the customer number (typed when no company exists, else chosen by company
// name), the user id and the password. Logon is enabled exactly when the customer number has
// 2 to 30 characters, the user id 2 to 8 and the password 3 to 8 (re-evaluated when the user
// id or the password changes). The form closes with Cancel (modal result No), or with Logon
// while Logon is enabled; the close box does nothing while the fields are incomplete.
// The three link labels run the handlers the owner plugs in.
class TLoginForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int ResultLogon = 1;  // mrOk
    static constexpr int ResultCancel = 7; // mrNo

    // names/ids: the company list (empty: no company yet); currentName: the current company.
    TLoginForm(const QStringList& names, const QString& currentName, QWidget* parent = nullptr);

    QLabel* lblCMF = nullptr;
    TCombo2Box* cbCMF = nullptr;
    QLineEdit* edtUserId = nullptr;
    QLineEdit* edtPassword = nullptr;
    QPushButton* LogonBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QLabel* lblHublinkSetup = nullptr;
    QLabel* lblResetEmail = nullptr;
    QLabel* lblResetPIN = nullptr;

    QString LoginCMF() const;
    void SetLoginCMF(const QString& value);
    QString LoginID() const;
    void SetLoginID(const QString& value);
    QString LoginPWD() const;

    // Selects the entry whose text equals text (nothing when none).
    void SelectCMF(const QString& text);

    static bool LogonAllowed(const QString& cmf, const QString& userId, const QString& password);
    void LogOnValidateChange();

    // Link labels.
    std::function<void()> OnHublinkSetup;
    std::function<void(const QString& kind)> OnResetPassword;

    // The Caps Lock hint: shown on the password box while it has the focus and Caps Lock is on.
    void UpdateCapsLockHint(bool capsLockOn);
    static QString CapsLockText();

    // Closing as the form's buttons do (modal result); false when the form refuses.
    bool CloseWith(int modalResult);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    QLabel* LinkLabel(const QString& text, const char* name);
    bool FormCloseQuery(int modalResult) const;

    bool Companies = false;
    bool CapsHint = false;
    int Pending = 0;
};
