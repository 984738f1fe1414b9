#pragma once
#include <QDialog>

#include "hostlink/webservices/OstrelSignOn.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Ostrel Customer Information": links the current company to the online deal service. The
// user types the service's customer name, user name and password; "&Link" signs on through
// TOstrelSignOn and closes the dialog with OK when the link holds; a failed sign-on leaves it
// open for another try. Nothing typed here is stored.
class TfrmOstrelCustReg : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOstrelCustReg(TOstrelSignOnContext context, QWidget* parent = nullptr);

    QLabel* lblCmpName;
    QLineEdit* edtCmpName;
    QLabel* lbl1;
    QLineEdit* edtUsername;
    QLabel* lbl2;
    QLineEdit* edtPassword;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void btnOKClick();

private:
    TOstrelSignOn SignOn;
};
