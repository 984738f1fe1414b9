/*
 * Builds a small dialog that lists the given lines above an OK button, and runs it modally from
 * the static Show.
 */
#include "registration/entry/frmMsgList.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TfrmMsgList::TfrmMsgList(const QStringList& lines, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMsgList"));
    setWindowTitle(QStringLiteral("Messages"));
    auto* layout = new QVBoxLayout(this);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("MsgListBox"));
    List->addItems(lines);
    List->setMinimumWidth(420);
    layout->addWidget(List);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TfrmMsgList::Show(const QStringList& lines, QWidget* parent) {
    // The form can live on the stack, since exec returns only once the dialog is closed.
    TfrmMsgList form(lines, parent);
    form.exec();
}
