#pragma once
#include <QDialog>

class QLineEdit;

// The library's verification-method dialog: an e-mail address and/or a mobile number to which
// password-reset codes go. At least one is required; Problem() says what is wrong.
class THublinkAuthPrefDialog : public QDialog {
    Q_OBJECT
public:
    THublinkAuthPrefDialog(const QString& email, const QString& mobile, QWidget* parent = nullptr);
    QString Email() const;
    QString Mobile() const;
    static QString Problem(const QString& email, const QString& mobile);
    // What the addresses are for, shown above them.
    static const QString Explanation;
    void accept() override;

    QLineEdit *EmailEdit, *MobileEdit;
};
