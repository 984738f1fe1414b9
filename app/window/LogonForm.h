#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog of the password prompt component (TLogonDlg), built in code: optional rows for
// the company, the user id and the password, and OK / Cancel. OK is enabled, and default,
// exactly when every shown edit holds text. Sizes follow the form's average character width
// and height, as the component lays them out.
class TLogonForm : public QDialog {
    Q_OBJECT
public:
    TLogonForm(const QString& caption, const QString& companyName, bool showCompany, bool showUserID,
               bool showPassword, QWidget* parent = nullptr);

    QLabel* lblCompanyName = nullptr;
    QLineEdit* txtUserID = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Called before the dialog shows: presets the user id and places the focus.
    void Prepare(const QString& userID);
    void UpdateOK();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* CaptionOf(const QString& text, const char* name, int x, int y);
    QLabel* UserCaption = nullptr;
    QLabel* PasswordCaption = nullptr;
};
