/*
 * Lets the user enter one inventory series after another and hands each to the rules object, which
 * does the checking and adding. Every edit runs through FieldChanged, which looks the chosen type
 * up again and sets the enabled state of OK and the entry fields from it. Leaving a serial field
 * gives an early format message, but the verdict that counts comes from Rules.Add when OK is
 * pressed. After a success the entries are emptied and the type stays chosen, ready for the next
 * series.
 */
#include "inventory/forms/frmInvNew.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "inventory/InvDM.h"
#include "inventory/forms/InvModal.h"
#include "inventory/forms/InvTmplForm.h"
#include "platform/Messages.h"

namespace {
// Turns typed or pasted text into upper case and refuses nothing. QLineEdit holds back
// editingFinished while its validator is not satisfied, so a stricter answer here would keep
// SerialExit from running and showing its format message.
class TUpperValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

TfrmInvNew::TfrmInvNew(TInvDM& dm, QWidget* parent) : QDialog(parent), Dm(dm), Rules(dm) {
    setWindowTitle(QStringLiteral("New Inventory"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FSeries = new QComboBox(this);
    FSeries->setObjectName(QStringLiteral("Series"));
    FSeries->setMaxVisibleItems(12);
    FBeg = new QLineEdit(this);
    FEnd = new QLineEdit(this);
    FCount = new QLineEdit(this);
    for (QLineEdit* e : {FBeg, FEnd}) {
        e->setMaxLength(10);
        // setValidator does not take ownership, so the field is made the validator's parent and
        // deletes it.
        e->setValidator(new TUpperValidator(e));
    }
    FCount->setMaxLength(4);
    FBeginFormat = new QLabel(this);
    FEndFormat = new QLabel(this);
    form->addRow(QStringLiteral("Series:"), FSeries);
    form->addRow(QStringLiteral("Beginning Serial:"), FBeg);
    form->addRow(QStringLiteral("Ending Serial:"), FEnd);
    form->addRow(QStringLiteral("Batch Count:"), FCount);
    form->addRow(QStringLiteral("Begin Serial Format:"), FBeginFormat);
    form->addRow(QStringLiteral("End Serial Format:"), FEndFormat);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FTemplate = new QPushButton(QStringLiteral("Te&mplate"), this);
    FExit = new QPushButton(QStringLiteral("E&xit"), this);
    for (QPushButton* b : {FOk, FTemplate, FExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(FSeries, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(true); });
    for (QLineEdit* e : {FBeg, FEnd, FCount})
        connect(e, &QLineEdit::textChanged, this, [this] { FieldChanged(false); });
    connect(FBeg, &QLineEdit::editingFinished, this, [this] { SerialExit(FBeg); });
    connect(FEnd, &QLineEdit::editingFinished, this, [this] { SerialExit(FEnd); });
    connect(FOk, &QPushButton::clicked, this, &TfrmInvNew::OkBtnClick);
    connect(FTemplate, &QPushButton::clicked, this, &TfrmInvNew::TemplateBtnClick);
    connect(FExit, &QPushButton::clicked, this, &QDialog::reject);
    FillTypes();
}

// Reloads the types, sorted without regard to case, and finds the former choice again by its text,
// since its row may have moved. A text that is no longer listed gives -1, which leaves no type
// chosen.
void TfrmInvNew::FillTypes() {
    const QString current = FSeries->currentText();
    // Clearing and refilling would fire currentIndexChanged on a half-built list, so signals are
    // blocked and FieldChanged is called once at the end.
    const QSignalBlocker block(FSeries);
    FSeries->clear();
    QStringList types = Rules.Descriptions();
    types.sort(Qt::CaseInsensitive);
    FSeries->addItems(types);
    FSeries->setCurrentIndex(FSeries->findText(current));
    FieldChanged(true);
}

// The format labels depend on the type alone, so they are rewritten only when seriesChanged is
// true. OK is the default button only while enabled. Serial fields open for a serialized type, the
// count for any type that is found.
void TfrmInvNew::FieldChanged(bool seriesChanged) {
    const TInvNewSeries::TType type = Rules.TypeOf(FSeries->currentText());
    FOk->setEnabled(TInvNewSeries::Complete(type, FBeg->text(), FEnd->text(), FCount->text()));
    FOk->setDefault(FOk->isEnabled());
    if (seriesChanged) {
        FBeginFormat->setText(type.BeginTemplate);
        FEndFormat->setText(type.EndTemplate);
    }
    FBeg->setEnabled(type.Found && type.Serialized());
    FEnd->setEnabled(type.Found && type.Serialized());
    FCount->setEnabled(type.Found);
}

// Only warns: the text stays and the focus is not forced back. An empty field or an unknown type
// passes silently, so the user can tab through an unfinished form.
void TfrmInvNew::SerialExit(QLineEdit* field) {
    if (field->text().isEmpty())
        return;
    const TInvNewSeries::TType type = Rules.TypeOf(FSeries->currentText());
    if (!type.Found || TInvNewSeries::FormatOk(type, field->text()))
        return;
    TMessages::Instance().MessageDlg(field == FBeg ? QStringLiteral("The beginning serial does not match the required format.")
                                                   : QStringLiteral("The ending serial does not match the required format."),
                                     TMsgKind::Error, TMsgButtons::Ok);
}

void TfrmInvNew::OkBtnClick() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TInvNewSeries::TOutcome out;
    try {
        out = Rules.Add(FSeries->currentText(), FBeg->text(), FEnd->text(), FCount->text());
    } catch (const std::exception& e) {
        // A std::exception from Add is turned into the message shown below, so it takes the same
        // path as a refusal by the rules.
        out.Message = QString::fromLocal8Bit(e.what());
    }
    // The wait cursor goes before a message box can open, since an override cursor applies to the
    // whole application.
    QGuiApplication::restoreOverrideCursor();
    // Called after a refusal as well as after a success.
    Dm.TablesChanged();
    if (!out.Ok) {
        TMessages::Instance().MessageDlg(out.Message, TMsgKind::Information, TMsgButtons::Ok);
        // The focus goes to the field the rules blame; any other value of Focus falls to the
        // series box.
        QWidget* focus = out.Focus == TInvNewSeries::fBegSerial   ? static_cast<QWidget*>(FBeg)
                         : out.Focus == TInvNewSeries::fEndSerial ? static_cast<QWidget*>(FEnd)
                         : out.Focus == TInvNewSeries::fBatchCount ? static_cast<QWidget*>(FCount)
                                                                   : static_cast<QWidget*>(FSeries);
        focus->setFocus();
        return;
    }
    for (QLineEdit* e : {FBeg, FEnd, FCount})
        e->clear();
    FieldChanged(false);
    FSeries->setFocus();
}

// FillTypes first brings back the earlier choice, then the new type is selected by its
// description. The list must be refilled before findText can see the new entry.
void TfrmInvNew::TemplateBtnClick() {
    TInvTmplForm form(Dm);
    if (TInvModal::Run(form) != QDialog::Accepted)
        return;
    const QString added = form.AddedDescription();
    FillTypes();
    FSeries->setCurrentIndex(FSeries->findText(added));
    FieldChanged(true);
}
