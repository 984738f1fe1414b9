/*
 * Runs the common life of an editor window: derived forms add and bind their controls in the
 * constructor, the first show opens the row named by the tag, and user edits raise a change flag
 * that drives the tool bar. Values travel as a map of field name to text, from the rules into the
 * controls by ShowValues and back by CollectValues. Loading mutes change tracking while the form
 * itself fills the controls. Exit, Escape and the window's close button all pass through
 * SaveExecute while a change is pending.
 */
#include "database/editors/MaintForm.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "platform/Latin1.h"
#include "platform/Messages.h"
#include "shell/forms/HoverHelp.h"

#include "shell/forms/ControlText.h"
#include "shell/forms/FocusLabel.h"
#include "shell/forms/Loader.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/MarlowToolBar.h"
#include "shell/forms/MarlowToolBtn.h"
#include "shell/forms/TypingLimit.h"
#include "shell/forms/ValControlItem.h"
#include "shell/forms/ValGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Wider edits are shown this many characters wide and scroll beyond.
constexpr int WidestShownCharacters = 40;

// The characters an edit takes: its typing limit, else its own maximum length; 0 for none.
int CharactersOf(const QLineEdit* edit) {
    if (const auto* limit = qobject_cast<const TTypingLimit*>(edit->validator()))
        return limit->MaxLength();
    // 32767 is the default maximum of a QLineEdit, so it is read as no limit set.
    return edit->maxLength() < 32767 ? edit->maxLength() : 0;
}

// An edit (or editable drop-down) is made wide enough to show its longest value in wide
// capitals, so that the dialog around it is too.
void FitToLongestValue(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit)
        if (auto* combo = qobject_cast<QComboBox*>(control))
            edit = combo->lineEdit();
    // A limit of 45 is measured as 40 characters; a control without an edit, or without a limit,
    // gives 0 and keeps its width.
    const int characters = edit ? std::min(CharactersOf(edit), WidestShownCharacters) : 0;
    if (characters <= 0)
        return;
    const int text = edit->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('W')));
    const QMargins margins = edit->textMargins();
    // The frame and the edit's inner margin on both sides.
    const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) + 8;
    // For a drop-down, this is what it needs beyond its inner edit, such as the arrow, so the text
    // still gets its full width.
    const int extra = control == edit ? 0 : control->sizeHint().width() - edit->sizeHint().width();
    control->setMinimumWidth(std::max(control->minimumWidth(), text + margins.left() + margins.right() + frame + extra));
}
} // namespace

TMaintForm::TMaintForm(TMaintRules& rules, QWidget* parent) : TValForm(parent), Rules(rules) {
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new TMarlowToolBar(this);
    layout->addWidget(bar);
    // Button and shortcut share one action, so disabling the action switches off both. The action
    // is also added to the form, which makes the shortcut work anywhere in the window.
    auto action = [&](const QString& caption, const QString& key, std::function<void()> run) {
        auto* a = new QAction(caption, this);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, std::move(run));
        addAction(a);
        auto* button = new TMarlowToolBtn(bar);
        button->setDefaultAction(a);
        bar->addWidget(button);
        THoverHelp::Instance().Watch(this, button);
        return a;
    };
    actNew = action("&New", "Ctrl+Alt+N", [this] { NewExecute(); });
    actSave = action("&Save", "Ctrl+Alt+T", [this] { SaveExecute(); });
    actCancel = action("&Cancel", "Ctrl+Alt+O", [this] { CancelExecute(); });
    actDelete = action("&Delete", "Ctrl+Alt+D", [this] { DeleteExecute(); });
    // Exit closes with OK; pending changes are saved on the way.
    actExit = action("E&xit", "Ctrl+Alt+X", [this] {
        if (!FChangeMade || SaveExecute())
            accept();
    });
    Body = new QFormLayout;
    layout->addLayout(Body);
    layout->addStretch();
    Group = new TValGroup(this);
    // Sets the flag to the value it already has, just to work out the buttons again: Save depends
    // on the group's validity as well as on the flag.
    Group->OnValChange = [this](QObject*, bool) { SetChangeMade(FChangeMade); };
}

TMaintForm::~TMaintForm() = default;

void TMaintForm::SetHints(const QStringList& hints) {
    const QList<QAction*> actions{actNew, actSave, actCancel, actDelete, actExit};
    for (int i = 0; i < actions.size() && i < hints.size(); ++i) {
        // "Close|Click to close" gives the tool tip "Close" and the status tip "Click to close".
        // With nothing before the bar, the tool tip takes the long text.
        const QString shortHint = hints[i].section(QLatin1Char('|'), 0, 0);
        const QString longHint = hints[i].section(QLatin1Char('|'), 1);
        actions[i]->setToolTip(shortHint.isEmpty() ? longHint : shortHint);
        actions[i]->setStatusTip(longHint);
    }
}

int TMaintForm::ColumnWidthOf(const QString& field) const {
    try {
        TTable& table = Rules.Table();
        // An open table, or one without a database, answers from its own definition; a closed one
        // is looked up through the database, so it need not be opened. An exception ends in width
        // 0, which callers treat as no known limit.
        const TTableDef def = table.Active() || !table.Database() ? table.Definition()
                                                                  : table.Database()->TableDefinition(table.TableName());
        if (const TFieldDef* column = def.Field(field); column && column->Type == TFieldType::Alpha)
            return column->Size;
    } catch (const std::exception&) {
    }
    return 0;
}

void TMaintForm::LimitToColumn(QWidget* control, const QString& field) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        edit = combo->lineEdit();
    // An input mask already fixes the length, so masked edits are left alone.
    if (!edit || !edit->inputMask().isEmpty())
        return;
    // A box never takes more than its column holds, so what is shown is what is stored.
    const int width = ColumnWidthOf(field);
    if (width <= 0)
        return;
    TTypingLimit* limit = TTypingLimit::Of(edit);
    // The limit is only ever tightened: 45 typed characters over a column of 30 become 30, while
    // 30 over a column of 45 stay 30. That makes it harmless to run again at the first show.
    if (limit && (limit->MaxLength() <= 0 || limit->MaxLength() > width))
        limit->SetMaxLength(width);
}

QLabel* TMaintForm::AddNote() {
    auto* note = new QLabel(this);
    note->setObjectName(QStringLiteral("lblNote%1").arg(Body->rowCount()));
    note->setStyleSheet(QStringLiteral("color: #a00000"));
    Body->addRow(QString(), note);
    return note;
}

void TMaintForm::AddRow(const QString& label, QWidget* control, const QString& field) {
    if (label.isEmpty()) {
        Body->addRow(control);
    } else {
        auto* caption = new TFocusLabel(label, this);
        caption->SetFocusControl(control);
        Body->addRow(caption, control);
    }
    // The first control added gets the focus for a new row or after a refused save, unless
    // FirstField is overridden.
    if (FFirst == nullptr)
        FFirst = control;
    if (field.isEmpty())
        return;
    Bindings.append({control, field});
    LimitToColumn(control, field);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::textChanged, this, &TMaintForm::ControlChanged);
    else if (auto* map = qobject_cast<TMapComboBox*>(control))
        connect(map, &TMapComboBox::Change, this, &TMaintForm::ControlChanged);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, &TMaintForm::ControlChanged);
}

void TMaintForm::Require(QWidget* control, const QString& field) {
    TValControlItem* item = Group->Controls().Add(control);
    // Asks the same FieldValid that Save uses, so the marking of a control and the outcome of the
    // required check follow one rule.
    item->OnValidate = [this, field](TValControlItem*, QWidget* target, TValStatus& valid) {
        QString value, error;
        TLoader::GetControlValue(target, value, error);
        valid = Rules.FieldValid(field, value) ? vsValid : vsInvalid;
    };
}

void TMaintForm::BindCheck(QCheckBox* box, const QString& field, const QString& onValue, const QString& offValue) {
    Checks.append({box, field, onValue, offValue});
    connect(box, &QCheckBox::toggled, this, &TMaintForm::ControlChanged);
}

void TMaintForm::ControlChanged() {
    if (Loading)
        return;
    // sender() names the changed control only while a signal is being delivered, so this method
    // must be reached through a connection and not by a direct call.
    ValidateMe(sender());
    SetChangeMade(true);
}

TFieldValues TMaintForm::CollectValues() const {
    TFieldValues values;
    for (const auto& [control, field] : Bindings) {
        QString value, error;
        TLoader::GetControlValue(control, value, error);
        values[field] = value;
    }
    // Check boxes are written last, so a box wins over a control bound to the same field.
    for (const TCheckBinding& c : Checks)
        values[c.Field] = c.Box->isChecked() ? c.On : c.Off;
    return values;
}

void TMaintForm::ShowValues(const TFieldValues& values) {
    // The old value is put back rather than false, because NewExecute holds Loading over the whole
    // of ClearForNew, which may set more controls after calling this.
    const bool was = Loading;
    Loading = true;
    for (const auto& [control, field] : Bindings) {
        const QString value = values.value(field);
        auto* combo = qobject_cast<QComboBox*>(control);
        if (combo && !qobject_cast<TMapComboBox*>(control) && !combo->isEditable()) {
            // A fixed list can only show one of its items: text without a match gives index -1 and
            // an empty box.
            combo->setCurrentIndex(combo->findText(value.trimmed()));
            continue;
        }
        QString error;
        if (value.isEmpty() && qobject_cast<TMapComboBox*>(control))
            static_cast<TMapComboBox*>(control)->Clear();
        else
            TLoader::PutControlValue(control, value, error);
    }
    // A stored "y " still ticks a box whose value is "Y"; an empty or missing value unticks it.
    for (const TCheckBinding& c : Checks)
        c.Box->setChecked(values.value(c.Field).trimmed().compare(c.On, Qt::CaseInsensitive) == 0);
    Loading = was;
}

void TMaintForm::Revalidate() {
    // LoadRow switches validation off while it fills the controls, so it has to be on again before
    // the group is checked and each control coloured by the result.
    SetValidationEnabled(true);
    Group->InitValidation();
    for (int i = 0; i < Group->Controls().Count(); ++i)
        if (QWidget* w = Group->Controls().Items(i)->Control())
            ColorValControl(Group->Controls().Items(i)->Valid() ? vsValid : vsInvalid, w);
}

void TMaintForm::SetChangeMade(bool value) {
    // New and Cancel are opposites: a pending change must be saved or cancelled before another row
    // is started. Save also needs a valid group, and Delete an unchanged, existing row. HasRow may
    // open the table, so it is asked last.
    FChangeMade = value;
    actNew->setEnabled(!value);
    actSave->setEnabled(value && Group->Valid());
    actCancel->setEnabled(value);
    actDelete->setEnabled(!Rules.IsNew() && !value && Rules.HasRow());
}

void TMaintForm::LoadRow() {
    SetValidationEnabled(false);
    ShowValues(Rules.Values());
    // AfterLoad comes before the check and the reset of the flag, so whatever it changes in the
    // controls is validated but does not count as an edit by the user.
    AfterLoad();
    Revalidate();
    SetChangeMade(false);
}

void TMaintForm::OpenRow() {
    if (Rules.Open(FTag))
        LoadRow();
    else
        NewExecute();
}

void TMaintForm::showEvent(QShowEvent* event) {
    TValForm::showEvent(event);
    // Later shows of the same form keep its row and edits. Opening waits for the first show
    // because the tag is set after construction and the hooks of the derived form can be called by
    // then.
    if (FOpened)
        return;
    FOpened = true;
    // Limits are set after the rows are added (and the columns' widths hold them); the widths
    // of the boxes follow them here.
    for (const auto& binding : Bindings) {
        LimitToColumn(binding.first, binding.second);
        FitToLongestValue(binding.first);
    }
    // The window is already sized: let the new minimum widen it now.
    layout()->activate();
    if (width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
    OpenRow();
    SetValidationJump(false);
    // A new row keeps the flag that NewExecute raised, so closing it untouched goes through
    // SaveExecute as well.
    if (!Rules.IsNew())
        SetChangeMade(false);
}

void TMaintForm::NewExecute() {
    // Must precede SetChangeMade, which asks IsNew for the Delete button. The table itself is not
    // touched until the save.
    Rules.StartNew();
    Loading = true;
    ClearForNew();
    Loading = false;
    Revalidate();
    SetChangeMade(true);
    if (QWidget* first = FirstField())
        first->setFocus();
}

bool TMaintForm::SaveExecute() {
    // Runs before the values are collected, so what a derived form puts into its controls here is
    // saved too.
    BeforeSave();
    const TFieldValues values = CollectValues();
    // The station's files and records are 8-bit: text outside Latin-1 is refused here, naming
    // the field and the characters, rather than stored as "?".
    for (const auto& [control, field] : Bindings) {
        QString caption = field;
        // A label "&Name:" is quoted as "Name"; a row without a label is named by its field.
        if (auto* label = qobject_cast<QLabel*>(Body->labelForField(control)))
            caption = label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
        const QString refusal = TLatin1::UnstorableMessage(caption, values.value(field));
        if (refusal.isEmpty())
            continue;
        TMessages::Instance().MessageDlg(refusal + QStringLiteral(" - Record not saved."), TMsgKind::Error, TMsgButtons::Ok);
        control->setFocus();
        return false;
    }
    // A ZIP code is five digits, or nine with the extension; a shorter one is not taken.
    for (const auto& [control, field] : Bindings) {
        // Applies to each bound field whose name ends in ZIP, in either case. Only the trimmed
        // length is tested: empty passes, "1234" is refused with the count 4, and "12345-6789"
        // with the count 10.
        if (!field.endsWith(QLatin1String("ZIP"), Qt::CaseInsensitive))
            continue;
        const QString zip = values.value(field).trimmed();
        if (zip.isEmpty() || zip.size() == 5 || zip.size() == 9)
            continue;
        QString caption = field;
        if (auto* label = qobject_cast<QLabel*>(Body->labelForField(control)))
            caption = label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
        TMessages::Instance().MessageDlg(
            QStringLiteral("%1: a ZIP code has 5 or 9 digits, not %2 - Record not saved.").arg(caption).arg(zip.size()),
            TMsgKind::Error, TMsgButtons::Ok);
        control->setFocus();
        return false;
    }
    const TMaintSaveResult result = Rules.Save(values, FChangeMade);
    // An unchanged row still passes through the checks and can be refused. msrUnchanged counts as
    // success, so Exit may close the form, but AfterSaved is kept for rows really written. If Save
    // throws, the flag stays raised and the edits remain pending.
    if (result == msrMissing || result == msrRefused) {
        if (QWidget* first = FirstField())
            first->setFocus();
        return false;
    }
    Revalidate();
    SetChangeMade(false);
    if (result == msrSaved)
        AfterSaved();
    return true;
}

void TMaintForm::CancelExecute() {
    // Nothing has been written yet, so leaving new-row mode and showing the table's current row
    // again is enough to drop the edits.
    Rules.Cancel();
    LoadRow();
}

void TMaintForm::DeleteExecute() {
    DeleteFinished(Rules.Delete());
}

void TMaintForm::closeEvent(QCloseEvent* event) {
    // A successful save has lowered the flag, so a reject reached from the base class does not
    // save a second time.
    if (FChangeMade && !SaveExecute()) {
        event->ignore();
        return;
    }
    TValForm::closeEvent(event);
}

void TMaintForm::reject() {
    // Escape closes like Exit: pending changes are saved first.
    if (FChangeMade && !SaveExecute())
        return;
    TValForm::reject();
}
