#pragma once
#include <QDialog>
#include <functional>

#include "shell/forms/SupportAccessCode.h"

class QLineEdit;
class QPushButton;

// "Password Entry": guards the operations a station may only run with the maker's support
// staff (restoring a backup, the inventory list's root mode). The user types a user id and the
// day's support-access code; OK closes the dialog only when the code is the one of the day at
// the moment OK is pressed. At most MaxWrongCodes wrong codes per showing: the last one closes
// the dialog as cancelled. Callers may preset the user id, show it modally and act only on OK.
class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    static inline constexpr int MaxWrongCodes = 3;
    static inline const QString InvalidText =
        QStringLiteral("Invalid password, please contact Marlow Customer Support.");

    QLineEdit* UserID() const { return FUserID; }
    QLineEdit* Password() const { return FPassword; }
    QPushButton* OKBtn() const { return FOKBtn; }
    QPushButton* CancelBtn() const { return FCancelBtn; }

    // The code rule (default: the setting of CONFIG.INI).
    void SetRule(const TSupportAccessCode& rule) { Rule = rule; }
    int EnteredCode() const;
    int CodeOfTheDay() const;
    int WrongCodes() const { return Wrong; }

    // Whether a typed character is dropped anywhere in the dialog.
    static bool IsDroppedKey(QChar c);

    int Execute();

    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void PasswordChange();

    QLineEdit* FUserID;
    QLineEdit* FPassword;
    QPushButton* FOKBtn;
    QPushButton* FCancelBtn;
    TSupportAccessCode Rule;
    int Wrong = 0;
};
