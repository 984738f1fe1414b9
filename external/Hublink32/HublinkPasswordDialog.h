#pragma once
#include <QDialog>

class QLineEdit;

// The library's password update: current password, new password, confirmation. The caller
// checks and stores; Problem() names what is wrong with the typed values.
class THublinkPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit THublinkPasswordDialog(const QString& userId, QWidget* parent = nullptr);
    QString Current() const;
    QString NewPassword() const;
    // Empty when the new password may be used: 3 to 8 characters, confirmed, not the current one.
    static QString Problem(const QString& current, const QString& newPassword, const QString& confirmation);
    void accept() override;

    QLineEdit *CurrentEdit, *NewEdit, *ConfirmEdit;
};
