/*
 * Gathers the fields of a new inventory type, offers a select code, and passes the entries to
 * Rules, which decides whether the type is added. Each text change runs FieldChanged, which alone
 * switches OK on or off. OkBtnClick then reports the outcome and either closes the dialog or
 * leaves it open with the entries intact.
 */
#include "inventory/forms/InvTmplForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/Messages.h"

TInvTmplForm::TInvTmplForm(TInvDM& dm, QWidget* parent) : QDialog(parent), Rules(dm) {
    setWindowTitle(QStringLiteral("New Inventory Template"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FDesc = new QLineEdit(this);
    FDesc->setMaxLength(20);
    FTagType = new QLineEdit(QStringLiteral("0"), this);
    FTagType->setMaxLength(2);
    FTagCode = new QLineEdit(QStringLiteral("RGR"), this);
    FTagCode->setMaxLength(3);
    FBucket = new QLineEdit(this);
    FBucket->setMaxLength(2);
    FBeginMask = new QLineEdit(this);
    FEndMask = new QLineEdit(this);
    // Edit masks take the digit 9 and letters, ten characters at most; the validator refuses other
    // keys as they are typed.
    const QRegularExpression maskChars(QStringLiteral("[9A-Za-z]{0,10}"));
    for (QLineEdit* e : {FBeginMask, FEndMask}) {
        e->setMaxLength(10);
        e->setValidator(new QRegularExpressionValidator(maskChars, e));
    }
    FSelect = new QLineEdit(this);
    // Two digit places with "_" as the blank; text() leaves blanks out, so a lone 7 reads as "7"
    // and converts to 7.
    FSelect->setInputMask(QStringLiteral("99;_"));
    form->addRow(QStringLiteral("Series Description:"), FDesc);
    form->addRow(QStringLiteral("Tag Type:"), FTagType);
    form->addRow(QStringLiteral("Tag Code:"), FTagCode);
    form->addRow(QStringLiteral("Bucket:"), FBucket);
    form->addRow(QStringLiteral("Beginning Edit Mask:"), FBeginMask);
    form->addRow(QStringLiteral("Ending Edit Mask:"), FEndMask);
    form->addRow(QStringLiteral("Select Code:"), FSelect);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FHelp = new QPushButton(QStringLiteral("&Help"), this);
    for (QPushButton* b : {FOk, FCancel, FHelp})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    for (QLineEdit* e : {FDesc, FTagType})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText puts the cursor at the end, so its place is kept and restored; otherwise
            // typing in the middle of a word would jump. textEdited fires for user input only, so
            // the setText here doesn't call this handler again.
            const int at = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(at);
        });
    for (QLineEdit* e : {FDesc, FTagType, FTagCode, FBucket, FBeginMask, FEndMask, FSelect})
        connect(e, &QLineEdit::textChanged, this, &TInvTmplForm::FieldChanged);
    connect(FOk, &QPushButton::clicked, this, &TInvTmplForm::OkBtnClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Zero or less means there is no code to offer, and the field stays blank for the user to
    // fill.
    const int proposed = Rules.ProposeSelectCode();
    if (proposed > 0)
        FSelect->setText(QString::number(proposed));
    // Sets the first state of OK, since a blank proposal may have fired no signal.
    FieldChanged();
}

void TInvTmplForm::FieldChanged() {
    FOk->setEnabled(TInvNewSeries::TemplateComplete(FDesc->text(), FTagType->text(), FTagCode->text(),
                                                    FSelect->text().trimmed(), FBeginMask->text(), FEndMask->text()));
    // Enter triggers OK only while the entries are complete.
    FOk->setDefault(FOk->isEnabled());
}

void TInvTmplForm::OkBtnClick() {
    const TInvNewSeries::TOutcome out =
        Rules.AddTemplate(FDesc->text().trimmed(), FTagType->text().trimmed(), FTagCode->text().trimmed(),
                          FBucket->text().trimmed(), FSelect->text().trimmed().toInt(), FBeginMask->text(), FEndMask->text());
    // Shown for success and failure alike, before the focus moves to the field at fault.
    TMessages::Instance().MessageDlg(out.Message, TMsgKind::Information, TMsgButtons::Ok);
    if (out.Focus == TInvNewSeries::fDescription)
        FDesc->setFocus();
    else if (out.Focus == TInvNewSeries::fTagType)
        FTagType->setFocus();
    if (out.Ok) {
        // Stored before accept, so a caller can read it as soon as the dialog returns.
        Added = FDesc->text().trimmed();
        accept();
    }
}
