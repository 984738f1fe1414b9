/*
 * Asks the user for one search key and its kind, and hands both back in an inquiry record. Ask
 * copies the caller's record into the dialog, and the first show runs Prepare, which picks a
 * starting kind from that record. Each change of kind or key then goes through ChangeStep, which
 * resets the caption, the typing limit and the OK button. OkClick writes the key into the record,
 * and Ask copies the record out only when the dialog was accepted.
 */
#include "hostlink/inquiry/forms/frmGetNewNameInq.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "platform/Messages.h"
#include "shell/forms/TypingLimit.h"

TfrmGetNewNameInq::TfrmGetNewNameInq(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Customer Inquiry"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FType = new QComboBox(this);
    FType->setObjectName(QStringLiteral("mcbInqType"));
    // Rows are split at the last bar into caption and code: "A|B|C" shows "A|B" with code "C". A
    // row without a bar gets an empty code, for which ChangeStep keeps OK disabled.
    for (const QString& item : TInquiryFormServices::Current().Codes(QStringLiteral("QZINQTYPES"), 2)) {
        const qsizetype bar = item.lastIndexOf('|');
        FType->addItem(bar < 0 ? item : item.left(bar), bar < 0 ? QString() : item.mid(bar + 1));
    }
    FKey = new QLineEdit(this);
    FKey->setObjectName(QStringLiteral("edInqKey"));
    FKeyLabel = new QLabel(QStringLiteral("Inquiry Key:"), this);
    form->addRow(QStringLiteral("Inquiry Type:"), FType);
    form->addRow(FKeyLabel, FKey);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, &TfrmGetNewNameInq::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the list is filled, because adding the first item already changes the
    // index and ChangeStep uses FKeyLabel and FOk.
    connect(FType, &QComboBox::currentIndexChanged, this, [this] { ChangeStep(); });
    connect(FKey, &QLineEdit::textChanged, this, [this] { ChangeStep(); });
}

QString TfrmGetNewNameInq::KeyCaption(const QString& code) {
    if (code == "C")
        return QStringLiteral("Customer No:");
    if (code == "D")
        return QStringLiteral("DL:");
    if (code == "F")
        return QStringLiteral("FEIN:");
    if (code == "P")
        return QStringLiteral("Plate:");
    if (code == "S")
        return QStringLiteral("SSN:");
    return QStringLiteral("Inquiry Key:");
}

int TfrmGetNewNameInq::KeyLength(const QString& code) {
    if (code == "F")
        return 10;
    if (code == "P")
        return 8;
    if (code == "S")
        return 11;
    return 9;
}

QString TfrmGetNewNameInq::GetInqKey() const { return FKey->text(); }

QString TfrmGetNewNameInq::SelectedCode() const { return FType->currentData().toString(); }

void TfrmGetNewNameInq::Prepare() {
    FPrepared = true;
    if (!InqRec.CustNo.isEmpty()) {
        FType->setCurrentIndex(0);
        FKey->setText(InqRec.CustNo);
    } else if (!InqRec.DL.isEmpty()) {
        FType->setCurrentIndex(FType->count() > 3 ? 3 : 0);
        FKey->setText(InqRec.DL);
    } else {
        FType->setCurrentIndex(0);
    }
    // Needed even after the calls above, since setting an index or text that is already current
    // emits no signal.
    ChangeStep();
}

void TfrmGetNewNameInq::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows keep what the user typed.
    if (!FPrepared)
        Prepare();
}

void TfrmGetNewNameInq::ChangeStep() {
    const QString code = SelectedCode();
    InqRec.InqType = code;
    FKeyLabel->setText(KeyCaption(code));
    TTypingLimit::Apply(FKey, KeyLength(code), true);
    const bool ready = !code.isEmpty() && !FKey->text().isEmpty();
    FOk->setEnabled(ready);
    FOk->setDefault(ready);
}

void TfrmGetNewNameInq::OkClick() {
    const QString code = SelectedCode();
    const QString key = FKey->text();
    InqRec.InqType = code;
    if (code == "C")
        InqRec.CustNo = key;
    else if (code == "D")
        InqRec.DL = key;
    else if (code == "F")
        InqRec.FID = key;
    else if (code == "P")
        InqRec.Plate = key;
    else if (code == "S")
        InqRec.SSN = key;
    else {
        // Also catches a non-empty code outside the five above, for which ChangeStep does enable
        // OK.
        TMessages::Instance().MessageDlg(QStringLiteral("Inquiry type is required"), TMsgKind::Warning, TMsgButtons::Ok);
        FType->setFocus();
        return;
    }
    InqRec.Limit();
    accept();
}

bool TfrmGetNewNameInq::Ask(TInqRec& rec, QString& key, QWidget* parent) {
    TfrmGetNewNameInq dialog(parent);
    // Must precede exec, whose show event makes Prepare read the record.
    dialog.InqRec = rec;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    rec = dialog.InqRec;
    // The key is the text as typed, while rec went through Limit().
    key = dialog.GetInqKey();
    return true;
}
