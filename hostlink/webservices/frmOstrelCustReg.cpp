/*
 * Builds a modal sign-on dialog with three fields and passes what was typed to the sign-on object
 * when the link button is clicked. The constructor creates the widgets, pairs labels with edits,
 * lays them out and connects the buttons. Cancel goes straight to reject, while the link button
 * accepts only after a successful sign-on.
 */
#include "hostlink/webservices/frmOstrelCustReg.h"
#include "shell/forms/FocusLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOstrelCustReg::TfrmOstrelCustReg(TOstrelSignOnContext context, QWidget* parent)
    : QDialog(parent), SignOn(std::move(context)) {
    setWindowTitle("Ostrel Customer Information");
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Returns the same pointer with its own type, so a widget is created, named and assigned in
    // one statement.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(name);
        return widget;
    };
    lblCmpName = named(new TFocusLabel("Ostrel Customer Name", this), "lblCmpName");
    edtCmpName = named(new QLineEdit(this), "edtCmpName");
    lbl1 = named(new TFocusLabel("Ostrel Username", this), "lbl1");
    edtUsername = named(new QLineEdit(this), "edtUsername");
    lbl2 = named(new TFocusLabel("Ostrel Password", this), "lbl2");
    edtPassword = named(new QLineEdit(this), "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    btnOK = named(new QPushButton("&Link", this), "btnOK");
    btnCancel = named(new QPushButton("&Cancel", this), "btnCancel");
    btnOK->setDefault(true);
    // The members are declared as plain QLabel, so a cast is needed to reach SetFocusControl; it
    // holds because all three were created as TFocusLabel.
    static_cast<TFocusLabel*>(lblCmpName)->SetFocusControl(edtCmpName);
    static_cast<TFocusLabel*>(lbl1)->SetFocusControl(edtUsername);
    static_cast<TFocusLabel*>(lbl2)->SetFocusControl(edtPassword);

    auto* grid = new QGridLayout;
    grid->addWidget(lblCmpName, 0, 0);
    grid->addWidget(edtCmpName, 0, 1);
    grid->addWidget(lbl1, 1, 0);
    grid->addWidget(edtUsername, 1, 1);
    grid->addWidget(lbl2, 2, 0);
    grid->addWidget(edtPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmOstrelCustReg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOstrelCustReg::btnOKClick() {
    if (SignOn.Link(edtCmpName->text(), edtUsername->text(), edtPassword->text()))
        accept();
}
