/*
 * Lets the user maintain the posting-template definitions: a read-only grid picks a record and the
 * controls below edit it field by field. Leaving a control passes its value to Store, which posts
 * it to the table at once and then reloads grid and controls from the table, so the table and not
 * the screen holds the truth. Each reload ends in Recompute, which decides what is enabled and
 * what is missing; missing items block Add and closing. FChanged gathers edits until RenewStamp
 * renews the version stamp, and Loading keeps reloads from being taken for user input.
 */
#include "dealersys/accounting/frmAIPostTmpltDef.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dealersys/accounting/AILabelRoom.h"
#include "dealersys/accounting/AITemplateRules.h"
#include "shell/forms/GridHeadings.h"
#include "dealersys/accounting/dmdAI.h"
#include "platform/Messages.h"

namespace {
void Error(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }
const QString Required = QStringLiteral("All required fields must be entered.");
} // namespace

// Builds the controls first and opens the table last, because LoadGrid and LoadControls write into
// all of them. The index is chosen before the first load, as the grid lists records in the table's
// current order.
TfrmAIPostTmpltDef::TfrmAIPostTmpltDef(TdmdAI& module, QWidget* parent) : TValForm(parent), AI(module) {
    setObjectName("frmAIPostTmpltDef");
    setWindowTitle(QStringLiteral("Define Posting Template Definition"));
    grdDefinitions = new QTableWidget(this);
    grdDefinitions->setObjectName("grdDefinitions");
    grdDefinitions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDefinitions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDefinitions->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDefinitions->setColumnCount(10);
    grdDefinitions->setHorizontalHeaderLabels({"Template Use", "Display Description", "Rec Source", "Field No", "Start Pos",
                                               "End Pos", "Data Format", "Output Value", "Characteristics", QString()});
    grdDefinitions->setColumnHidden(9, true);
    grdDefinitions->verticalHeader()->hide();
    // Column 9 is hidden and carries the SeqNo, so a grid row leads back to its record whatever
    // the sort order. While LoadGrid rebuilds the rows, Loading stops this handler from moving the
    // table in the middle of its loop.
    connect(grdDefinitions, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (Loading || row < 0 || !grdDefinitions->item(row, 9))
            return;
        SelectRow(grdDefinitions->item(row, 9)->text().toInt());
    });

    cboTemplateUse = new QComboBox(this);
    // The blank first entry lets index 0 stand for "nothing chosen"; LoadControls falls back to it
    // when a stored value is not in the list. The other entries show a caption but carry the
    // stored code as item data.
    cboTemplateUse->addItem(QString());
    for (const QString& t : TAITemplateRules::ElementTypes())
        cboTemplateUse->addItem(TdmdAI::ElementTypeCaption(t), t);
    edtDisplayDescription = new QLineEdit(this);
    edtDisplayDescription->setMaxLength(30);
    cboRecordSource = new QComboBox(this);
    cboRecordSource->addItems({"", "1", "2"});
    edtFieldNumber = new QLineEdit(this);
    edtFieldNumber->setMaxLength(5);
    cboStartPos = new QComboBox(this);
    cboStartPos->addItem(QString());
    for (int i = 1; i <= 90; ++i)
        cboStartPos->addItem(QString::number(i));
    cboEndPos = new QComboBox(this);
    cboDataFormat = new QComboBox(this);
    edtOutputValue = new QLineEdit(this);
    edtOutputValue->setMaxLength(30);
    edtCharacteristics = new QLineEdit(this);
    edtCharacteristics->setMaxLength(50);
    lblVersion = new QLabel(this);
    lblHostVersion = new QLabel(this);

    auto* group = new QGroupBox(QStringLiteral("Definition"), this);
    auto* form = new QFormLayout(group);
    // Registers the label under its control so that Mark can turn it bold. The two version rows
    // below bypass this helper, since they are display only and never marked.
    auto row = [&](const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, group);
        KeepRoomForBold(label);
        Labels.insert(control, label);
        form->addRow(label, control);
    };
    row(QStringLiteral("Template Use:"), cboTemplateUse);
    row(QStringLiteral("Display Description:"), edtDisplayDescription);
    row(QStringLiteral("Record Source:"), cboRecordSource);
    row(QStringLiteral("Field Number:"), edtFieldNumber);
    row(QStringLiteral("Starting Position:"), cboStartPos);
    row(QStringLiteral("Ending Position:"), cboEndPos);
    row(QStringLiteral("Data Format:"), cboDataFormat);
    row(QStringLiteral("Output Value:"), edtOutputValue);
    row(QStringLiteral("Characteristics:"), edtCharacteristics);
    form->addRow(QStringLiteral("Current Version:"), lblVersion);
    form->addRow(QStringLiteral("Marlow Host Version:"), lblHostVersion);

    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmAIPostTmpltDef::AddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmAIPostTmpltDef::DeleteClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmAIPostTmpltDef::OKClick);
    // For combo boxes, activated fires only on a user's choice, so the setCurrentIndex calls in
    // LoadControls do not store anything. The line edits use editingFinished, which can also come
    // without a change; Store drops those calls.
    connect(cboTemplateUse, &QComboBox::activated, this, &TfrmAIPostTmpltDef::LeaveTemplateUse);
    connect(edtDisplayDescription, &QLineEdit::editingFinished, this, &TfrmAIPostTmpltDef::LeaveDescription);
    connect(cboRecordSource, &QComboBox::activated, this, &TfrmAIPostTmpltDef::LeaveRecordSource);
    connect(edtFieldNumber, &QLineEdit::editingFinished, this, &TfrmAIPostTmpltDef::LeaveFieldNumber);
    connect(cboStartPos, &QComboBox::activated, this, &TfrmAIPostTmpltDef::LeaveStartPos);
    connect(cboEndPos, &QComboBox::activated, this, &TfrmAIPostTmpltDef::LeaveEndPos);
    connect(cboDataFormat, &QComboBox::activated, this, &TfrmAIPostTmpltDef::LeaveDataFormat);
    connect(edtOutputValue, &QLineEdit::editingFinished, this, &TfrmAIPostTmpltDef::LeaveOutputValue);
    connect(edtCharacteristics, &QLineEdit::editingFinished, this, &TfrmAIPostTmpltDef::LeaveCharacteristics);

    auto* grid = new QGroupBox(QStringLiteral("Posting Template Definition"), this);
    (new QVBoxLayout(grid))->addWidget(grdDefinitions);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(group);
    layout->addLayout(buttons);

    AI.OpenAIPostTmpltDef();
    AI.tblAIPostTmpltDef.SetIndexName("DisplayDescriptionIndex");
    AI.tblAIPostTmpltDef.First();
    LoadGrid();
    LoadControls();
    // Each column of the definitions in view under its whole heading (the screen bounds the rest).
    TGridHeadings::Widen(grdDefinitions->horizontalHeader());
    // The layout must be activated before the size hints are read. The form's width outside the
    // grid is added to what the columns need: with a form hint of 700, a grid hint of 250 and
    // columns of 900, the width becomes 450 + 900 = 1350.
    layout->activate();
    const int around = sizeHint().width() - grdDefinitions->sizeHint().width();
    const int columns = grdDefinitions->horizontalHeader()->length() + 2 * grdDefinitions->frameWidth() +
                     grdDefinitions->verticalScrollBar()->sizeHint().width();
    resize(std::max(sizeHint().width(), around + columns), sizeHint().height());
}

// Gives the shared table back without the index chosen here. Exceptions are swallowed because one
// leaving a destructor would end the program.
TfrmAIPostTmpltDef::~TfrmAIPostTmpltDef() {
    try {
        AI.tblAIPostTmpltDef.CheckBrowseMode();
        AI.tblAIPostTmpltDef.SetIndexName(QString());
        AI.CloseAIPostTmpltDef();
    } catch (const std::exception&) {
    }
}

// Reads the current record, trimmed. A closed or empty table gives an empty string, so
// LoadControls can blank the controls without a check of its own.
QString TfrmAIPostTmpltDef::Value(const QString& field) const {
    TTable& t = AI.tblAIPostTmpltDef;
    return t.Active() && !t.IsEmpty() ? t.FieldByName(field).AsString().trimmed() : QString();
}

// Writes one field of the current record and posts it immediately. Because the reload at the end
// overwrites every control, a caller that stores several fields must read what it needs from the
// controls before its first call.
void TfrmAIPostTmpltDef::Store(const QString& field, const QVariant& value) {
    TTable& t = AI.tblAIPostTmpltDef;
    if (Loading || !t.Active() || t.IsEmpty())
        return;
    // Unchanged values stop here, so they neither set FChanged nor reload. The null test makes a
    // field holding only blanks count as changed when the new value is empty: both trim to the
    // same text, but the field is not null yet and is cleared below.
    if (t.FieldByName(field).AsString().trimmed() == value.toString().trimmed() &&
        t.FieldByName(field).IsNull() == value.toString().isEmpty())
        return;
    const int seq = int(t.FieldByName("SeqNo").AsInteger());
    t.Edit();
    if (t.FieldByName("SeqNo").IsNull())
        t.FieldByName("SeqNo").SetAsInteger(AI.NextDefSeqNo());
    // Empty input is kept as null, never as an empty string, which is also what the comparison
    // above relies on.
    if (value.toString().isEmpty())
        t.FieldByName(field).Clear();
    else
        t.FieldByName(field).SetValue(value);
    t.Post();
    // Only notes that a stamp is due. Three fields edited in a row therefore lead to one renewal,
    // when RenewStamp is next called.
    FChanged = true;
    t.Locate("SeqNo", seq);
    LoadGrid();
    LoadControls();
}

// Rebuilds all rows by walking the table, then puts the table back on its record by bookmark and
// selects the matching grid row by SeqNo. The row is looked up again because an edit can change
// its place in the index. An empty table leaves no row selected.
void TfrmAIPostTmpltDef::LoadGrid() {
    Loading = true;
    TTable& t = AI.tblAIPostTmpltDef;
    const int current = t.IsEmpty() ? 0 : int(t.FieldByName("SeqNo").AsInteger());
    grdDefinitions->setRowCount(0);
    int row = 0, currentRow = -1;
    const TBookmark back = t.IsEmpty() ? TBookmark() : t.GetBookmark();
    for (t.First(); !t.Eof(); t.Next()) {
        grdDefinitions->insertRow(row);
        const QString values[] = {TdmdAI::ElementTypeCaption(t.FieldByName("ElementType").AsString()),
                                  t.FieldByName("DisplayDescription").AsString(), t.FieldByName("RecSourceID").AsString(),
                                  t.FieldByName("RecFieldNo").AsString(),       t.FieldByName("StartPos").AsString(),
                                  t.FieldByName("EndPos").AsString(),           t.FieldByName("DataConversion").AsString(),
                                  t.FieldByName("ConstantText").AsString(),     t.FieldByName("Characteristics").AsString(),
                                  t.FieldByName("SeqNo").AsString()};
        for (int c = 0; c < 10; ++c)
            grdDefinitions->setItem(row, c, new QTableWidgetItem(values[c]));
        if (t.FieldByName("SeqNo").AsInteger() == current)
            currentRow = row;
        ++row;
    }
    if (back.IsValid() && t.BookmarkValid(back))
        t.GotoBookmark(back);
    if (currentRow >= 0)
        grdDefinitions->setCurrentCell(currentRow, 0);
    Loading = false;
}

void TfrmAIPostTmpltDef::SelectRow(int seqNo) {
    AI.tblAIPostTmpltDef.Locate("SeqNo", seqNo);
    LoadControls();
}

// Shows the current record in the controls. Loading makes Store ignore anything raised meanwhile,
// and it is released before Recompute, which reads the table and not the controls.
void TfrmAIPostTmpltDef::LoadControls() {
    Loading = true;
    const QString use = Value("ElementType");
    cboTemplateUse->setCurrentIndex(qMax(0, cboTemplateUse->findData(use)));
    edtDisplayDescription->setText(Value("DisplayDescription"));
    cboRecordSource->setCurrentIndex(qMax(0, cboRecordSource->findText(Value("RecSourceID"))));
    edtFieldNumber->setText(Value("RecFieldNo"));
    cboStartPos->setCurrentIndex(qMax(0, cboStartPos->findText(Value("StartPos"))));
    // The possible end positions depend on the stored start position, so the list is rebuilt
    // before the stored end is looked up in it.
    cboEndPos->clear();
    cboEndPos->addItem(QString());
    cboEndPos->addItems(TAITemplateRules::EndPositions(Value("StartPos")));
    cboEndPos->setCurrentIndex(qMax(0, cboEndPos->findText(Value("EndPos"))));
    cboDataFormat->clear();
    cboDataFormat->addItems(TAITemplateRules::DataFormats(use));
    // No fallback to index 0 here: a format that is not in the list gives -1 and leaves the box
    // without a selection, instead of showing the first format as if it were stored.
    cboDataFormat->setCurrentIndex(cboDataFormat->findText(Value("DataConversion")));
    edtOutputValue->setText(Value("ConstantText"));
    edtCharacteristics->setText(Value("Characteristics"));
    lblVersion->setText(Value("Version"));
    lblHostVersion->setText(Value("HostVersion"));
    Loading = false;
    Recompute();
}

// Disabled wins over missing: a disabled control gets the button colour and a plain label even if
// its item is missing. Only an enabled, missing one turns yellow with a bold label.
void TfrmAIPostTmpltDef::Mark(QWidget* control, bool enabled, bool missing) {
    control->setEnabled(enabled);
    QPalette p = control->palette();
    p.setColor(QPalette::Base, !enabled ? palette().color(QPalette::Button) : missing ? QColor(Qt::yellow)
                                                                                   : palette().color(QPalette::Base));
    control->setPalette(p);
    if (QLabel* label = Labels.value(control)) {
        QFont f = label->font();
        f.setBold(enabled && missing);
        label->setFont(f);
    }
}

// Judges the stored values, so text still being typed does not count until its control is left.
// FMissing describes the current record only and is what AddClick and done test.
void TfrmAIPostTmpltDef::Recompute() {
    TAITemplateRules::TDefinitionState s;
    const bool empty = !AI.tblAIPostTmpltDef.Active() || AI.tblAIPostTmpltDef.IsEmpty();
    s.Protected = !empty && AI.tblAIPostTmpltDef.FieldByName("Protected").AsBoolean();
    s.ElementType = Value("ElementType");
    s.DisplayDescription = Value("DisplayDescription");
    s.RecSourceID = Value("RecSourceID");
    s.RecFieldNo = Value("RecFieldNo");
    s.StartPos = Value("StartPos");
    s.EndPos = Value("EndPos");
    s.ConstantText = Value("ConstantText");
    const auto on = TAITemplateRules::DefinitionEnabled(s);
    // With no record there is nothing to require; the empty list keeps Add usable and lets the
    // form close on an empty table.
    FMissing = empty ? QStringList() : TAITemplateRules::DefinitionMissing(s);
    Mark(cboTemplateUse, on.TemplateUse && !empty, FMissing.contains("TemplateUse"));
    Mark(edtDisplayDescription, on.Description, FMissing.contains("Description"));
    Mark(cboRecordSource, on.RecordSource, false);
    Mark(edtFieldNumber, on.FieldNumber, FMissing.contains("FieldNumber"));
    Mark(cboStartPos, on.Positions, false);
    Mark(cboEndPos, on.Positions, FMissing.contains("EndPos"));
    Mark(cboDataFormat, on.DataFormat, false);
    Mark(edtOutputValue, on.OutputValue, FMissing.contains("OutputValue"));
    Mark(edtCharacteristics, on.Characteristics, false);
    btnDelete->setEnabled(!empty && !s.Protected);
}

void TfrmAIPostTmpltDef::LeaveTemplateUse() {
    const QString chosen = cboTemplateUse->currentData().toString();
    // This use is refused, and the combo box is set back to the stored one because nothing was
    // posted that would reload it.
    if (chosen == "Qualifier") {
        Error(QStringLiteral("Additional Qualifier Template Uses cannot be entered."));
        cboTemplateUse->setCurrentIndex(qMax(0, cboTemplateUse->findData(Value("ElementType"))));
        cboTemplateUse->setFocus();
        return;
    }
    if (chosen.isEmpty())
        return;
    Store("ElementType", chosen);
    // A data format belongs to amounts and dates only. For those two it survives a change of use
    // if the new use also offers it; otherwise it is cleared.
    if (chosen != "Amount" && chosen != "Date")
        Store("DataConversion", QString());
    else if (!TAITemplateRules::DataFormats(chosen).contains(Value("DataConversion")))
        Store("DataConversion", QString());
}

// The description is stored first, since the following tests read it back from the table. It then
// serves as default output value, but only while neither an output value nor a record source is
// set: "Parts" on a use other than Amount gives the output value "Parts".
void TfrmAIPostTmpltDef::LeaveDescription() {
    Store("DisplayDescription", edtDisplayDescription->text().trimmed());
    if (Value("ConstantText").isEmpty() && Value("RecSourceID").isEmpty() && !Value("DisplayDescription").isEmpty())
        Store("ConstantText", Value("ElementType") == "Amount" ? TAITemplateRules::AmountText(Value("DisplayDescription"))
                                                               : Value("DisplayDescription"));
}

// A value comes either from a source record or from fixed text. Choosing a source clears the
// output value; choosing blank clears field number, start and end, so field 12 from 3 to 9 leaves
// all three null.
void TfrmAIPostTmpltDef::LeaveRecordSource() {
    const QString source = cboRecordSource->currentText();
    Store("RecSourceID", source.isEmpty() ? QVariant() : QVariant(source.toInt()));
    if (!source.isEmpty()) {
        Store("ConstantText", QString());
    } else {
        for (const char* f : {"RecFieldNo", "StartPos", "EndPos"})
            Store(f, QString());
    }
}

// Positions lie within a field, so they are cleared along with the field number.
void TfrmAIPostTmpltDef::LeaveFieldNumber() {
    Store("RecFieldNo", edtFieldNumber->text().trimmed());
    if (Value("RecFieldNo").isEmpty()) {
        Store("StartPos", QString());
        Store("EndPos", QString());
    }
}

void TfrmAIPostTmpltDef::LeaveStartPos() {
    const QString start = cboStartPos->currentText();
    // The end is worked out from the old stored end before either value is posted.
    const QString end = TAITemplateRules::AdjustedEnd(start, Value("EndPos"));
    Store("StartPos", start);
    Store("EndPos", end);
}

void TfrmAIPostTmpltDef::LeaveEndPos() { Store("EndPos", cboEndPos->currentText()); }
void TfrmAIPostTmpltDef::LeaveDataFormat() { Store("DataConversion", cboDataFormat->currentText()); }
void TfrmAIPostTmpltDef::LeaveOutputValue() { Store("ConstantText", edtOutputValue->text().trimmed()); }
void TfrmAIPostTmpltDef::LeaveCharacteristics() { Store("Characteristics", edtCharacteristics->text().trimmed()); }

// Does nothing unless something was posted since the last renewal. The controls are reloaded
// afterwards so the version labels show the new values.
void TfrmAIPostTmpltDef::RenewStamp() {
    if (!FChanged)
        return;
    AI.UpdateVersion(AI.tblAIPostTmpltDef);
    FChanged = false;
    LoadControls();
}

void TfrmAIPostTmpltDef::AddClick() {
    if (!FMissing.isEmpty()) {
        Error(Required);
        cboTemplateUse->setFocus();
        return;
    }
    // Earlier edits get their stamp before the new record is appended; the append then counts as a
    // change of its own.
    RenewStamp();
    TTable& t = AI.tblAIPostTmpltDef;
    t.Append();
    // The number must be set before posting, as LoadGrid and SelectRow find records by it.
    t.FieldByName("SeqNo").SetAsInteger(AI.NextDefSeqNo());
    t.Post();
    FChanged = true;
    LoadGrid();
    LoadControls();
    cboTemplateUse->setFocus();
}

// Refusals come before the question, so the user confirms only a deletion that can go ahead.
// Protected records return silently, their button being disabled already.
void TfrmAIPostTmpltDef::DeleteClick() {
    TTable& t = AI.tblAIPostTmpltDef;
    if (!t.Active() || t.IsEmpty() || t.FieldByName("Protected").AsBoolean())
        return;
    const int seq = int(t.FieldByName("SeqNo").AsInteger());
    if (AI.isDefinitionInUse(seq)) {
        Error(QStringLiteral("Definition is currently in use and cannot be deleted."));
        return;
    }
    if (seq == 1) {
        Error(QStringLiteral("The version control entry cannot be deleted."));
        return;
    }
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete selected Definition item?"), TMsgKind::Confirmation,
                                         TMsgButtons::YesNo) != mrYes)
        return;
    t.Delete();
    FChanged = true;
    LoadGrid();
    LoadControls();
}

// accept leads on to done, whose own RenewStamp then finds FChanged cleared and does nothing.
void TfrmAIPostTmpltDef::OKClick() {
    RenewStamp();
    accept();
}

// Ends the dialog for every result, cancelling included, so a record with missing items keeps the
// form open however it is closed.
void TfrmAIPostTmpltDef::done(int result) {
    if (!FMissing.isEmpty()) {
        Error(Required);
        return;
    }
    RenewStamp();
    TValForm::done(result);
}
