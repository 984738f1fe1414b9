/*
 * Lets the clerk choose one-step or two-step processing and stores a changed choice as a setting.
 * The constructor notes the proposed processing in Opened, and done compares the final choice with
 * it. Accepting and rejecting both end in done, so a changed choice is stored on Cancel too.
 */
#include "registration/entry/frmStatusNew.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/modules/RegRecord.h"
#include "registration/entry/RegEntryServices.h"

TfrmStatusNew::TfrmStatusNew(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmStatusNew"));
    setWindowTitle(QStringLiteral("New Type Transaction"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Transaction Processing "), this);
    group->setObjectName(QStringLiteral("TransProcGroup"));
    auto* row = new QHBoxLayout(group);
    rbOneStep = new QRadioButton(QStringLiteral("1-Step"), group);
    rbTwoStep = new QRadioButton(QStringLiteral("2-Step"), group);
    row->addWidget(rbOneStep);
    row->addWidget(rbTwoStep);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Any proposal other than 0 counts as two-step, so Opened is only ever 0 or 1 and compares
    // directly with ProcIndex.
    Opened = TRegRecord::TransProc(-1) == 0 ? 0 : 1;
    SetProcIndex(Opened);
}

int TfrmStatusNew::ProcIndex() const { return rbTwoStep->isChecked() ? 1 : 0; }

void TfrmStatusNew::SetProcIndex(int index) { (index == 0 ? rbOneStep : rbTwoStep)->setChecked(true); }

void TfrmStatusNew::done(int result) {
    // Opened stays as the constructor set it, even after a caller's SetProcIndex. Opened at 1 and
    // closed on 1-Step, the dialog writes 0; closed on 2-Step, it writes nothing.
    if (ProcIndex() != Opened)
        TRegEntryServices::Current().SetSetting(QStringLiteral("NewTransProc"), ProcIndex());
    QDialog::done(result);
}
