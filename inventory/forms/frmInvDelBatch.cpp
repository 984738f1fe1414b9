/*
 * Shows a modal question with three ways out, each ending the dialog through done() with its own
 * code, which the code that runs the dialog reads as the answer; nothing is deleted or returned
 * here.
 */
#include "inventory/forms/frmInvDelBatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Messages.h"

TfrmInvDelBatch::TfrmInvDelBatch(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Inventory Delete Confirmation"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Do you want to Delete the selected Batch or"), this));
    layout->addWidget(new QLabel(QStringLiteral("Return the selected Batch to the Eastmoor DMV?"), this));
    auto* buttons = new QHBoxLayout;
    // Cancel is created first, which puts it first in the tab order, ahead of the two buttons that
    // change something.
    FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FReturn = new QPushButton(QStringLiteral("&Return"), this);
    FDelete = new QPushButton(QStringLiteral("&Delete"), this);
    for (QPushButton* b : {FCancel, FReturn, FDelete})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Escape and the title bar's close button bypass these handlers and end with
    // QDialog::Rejected.
    connect(FCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(FReturn, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(FDelete, &QPushButton::clicked, this, [this] { done(mrOk); });
}
