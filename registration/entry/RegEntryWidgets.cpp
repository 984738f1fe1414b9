/*
 * Moves text between the entry form's widgets and the deal: values go in through Put and PutPart,
 * and come out through PartOf, SavedShown, TakeShown and PackedParts. Each direction first settles
 * what kind of widget it has, then uses that kind's own text form, such as "Y" or "N" for a check
 * box. TakeShown and PackedParts keep the widgets they find on first use and never look them up
 * again, so the form's controls must be in the name table before then and must outlive this
 * object. The message pane helpers stand apart and use none of that state.
 */
#include "registration/entry/RegEntryWidgets.h"

#include "registration/entry/RegFields.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/Loader.h"
#include "shell/forms/MapComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

QGroupBox* TRegEntryWidgets::NewMessagesPane(QWidget* parent, QListWidget*& list) {
    auto* pane = new QGroupBox(QStringLiteral("NO MESSAGES"), parent);
    pane->setObjectName(QStringLiteral("MessagesPanel"));
    auto* layout = new QVBoxLayout(pane);
    list = new QListWidget(pane);
    list->setObjectName(QStringLiteral("MessagesListBox"));
    layout->addWidget(list);
    ShowMessages(pane, list, {});
    return pane;
}

void TRegEntryWidgets::ShowMessages(QWidget* pane, QListWidget* list, const QStringList& lines) {
    list->clear();
    list->addItems(lines);
    // The caption changes only when pane is a group box; the list is filled and sized either way.
    if (auto* box = qobject_cast<QGroupBox*>(pane))
        box->setTitle(lines.isEmpty() ? QStringLiteral("NO MESSAGES") : QStringLiteral("MESSAGES"));
    // A deal the state refuses brings several messages: they are read here, not scrolled to.
    const int line = lines.isEmpty() ? list->fontMetrics().lineSpacing() + 3 : list->sizeHintForRow(0);
    // An empty list has no row to measure, so the line height above comes from the font instead.
    // The row count stays between 4 and 8: no messages give 4 rows, 6 give 6, and 12 give 8 with
    // the rest scrolled.
    const int rows = std::clamp(int(lines.size()), MessageLines, 2 * MessageLines);
    // The frame is added twice, for the top and the bottom edge.
    list->setFixedHeight(rows * line + 2 * list->frameWidth());
}

// The narrower kinds are tested before QComboBox and QLineEdit. A date edit is itself a line edit,
// so testing QLineEdit first would put the raw yyyymmdd text into it.
void TRegEntryWidgets::PutPart(QWidget* control, const QString& part) {
    if (auto* check = qobject_cast<QCheckBox*>(control)) {
        // Anything but exactly "Y" unchecks the box, an empty part included.
        check->setChecked(part == u"Y");
    } else if (auto* map = qobject_cast<TMapComboBox*>(control)) {
        map->SetComboValue(part);
    } else if (auto* date = qobject_cast<TDateMaskEdit*>(control)) {
        if (part.isEmpty())
            date->Clear();
        else
            date->SetAsMarlowString(part);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A fixed list can only select: the part is trimmed for the search, and a text without an
        // item gives index -1, which leaves nothing selected. An editable list takes the part
        // untrimmed.
        if (combo->isEditable())
            combo->setEditText(part);
        else
            combo->setCurrentIndex(combo->findText(part.trimmed()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // The same text again would only reset the cursor (every save keeps pages in step).
        if (edit->text() != part)
            edit->setText(part);
    }
}

// Keeps the same test order as PutPart. PartOf casts by this answer without checking, so a new
// kind needs its place here and a case there. A null control gives None.
TRegEntryWidgets::TPartKind TRegEntryWidgets::PartKindOf(QWidget* control) {
    if (qobject_cast<QCheckBox*>(control))
        return TPartKind::Check;
    if (qobject_cast<TMapComboBox*>(control))
        return TPartKind::Map;
    if (qobject_cast<TDateMaskEdit*>(control))
        return TPartKind::Date;
    if (qobject_cast<QComboBox*>(control))
        return TPartKind::Combo;
    if (qobject_cast<QLineEdit*>(control))
        return TPartKind::Line;
    return TPartKind::None;
}

// The kind must come from PartKindOf for this same control, because the static casts check
// nothing. None, and so a null control, reads as an empty string.
QString TRegEntryWidgets::PartOf(QWidget* control, TPartKind kind) {
    switch (kind) {
    case TPartKind::Check:
        return static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    case TPartKind::Map:
        return static_cast<TMapComboBox*>(control)->CurrentCode();
    case TPartKind::Date: {
        QDate d;
        return static_cast<TDateMaskEdit*>(control)->TryAsDateTime(d) ? TDateMaskEdit::DateToMarlowStr(d) : QString();
    }
    case TPartKind::Combo:
        return static_cast<QComboBox*>(control)->currentText();
    case TPartKind::Line:
        return static_cast<QLineEdit*>(control)->text();
    case TPartKind::None:
        break;
    }
    return QString();
}

QString TRegEntryWidgets::PartOf(QWidget* control) { return PartOf(control, PartKindOf(control)); }

QString TRegEntryWidgets::SavedShown(const TRegControlDef& def, QWidget* control) {
    return SavedShown(def, control, TLoader::ControlKindOf(control));
}

// The cast follows the definition, not the widget, so the control must be of the class its read
// calls for and not null. Only the Value read uses kind.
QString TRegEntryWidgets::SavedShown(const TRegControlDef& def, QWidget* control, int kind) {
    QString shown, error;
    switch (TRegEntryBinding::SaveRead(def)) {
    case TRegRead::None:
        break;
    case TRegRead::EditText:
        shown = static_cast<QLineEdit*>(control)->text();
        break;
    case TRegRead::ListText:
        shown = static_cast<QComboBox*>(control)->currentText();
        break;
    case TRegRead::Checked:
        shown = static_cast<QCheckBox*>(control)->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
        break;
    case TRegRead::Code:
        shown = static_cast<TMapComboBox*>(control)->CurrentCode();
        break;
    case TRegRead::Value:
        TLoader::GetControlValue(control, kind, shown, error);
        break;
    }
    return shown;
}

// A name without a control is skipped silently.
void TRegEntryWidgets::Put(const QString& name, TRegPut how, const QString& value) {
    QWidget* control = Control(name);
    if (!control)
        return;
    switch (how) {
    case TRegPut::Part:
        PutPart(control, value);
        break;
    case TRegPut::Text:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(value);
        break;
    case TRegPut::Value: {
        QString error;
        TLoader::PutControlValue(control, value, error);
        break;
    }
    // The index goes first because selecting an item, or -1, rewrites the edit text. Setting the
    // text last keeps a dealer that is not in the list.
    case TRegPut::Dealer:
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->setCurrentIndex(value.isEmpty() ? -1 : combo->findText(value));
            combo->setEditText(value);
        }
        break;
    case TRegPut::Enabled:
        control->setEnabled(value == u"Y");
        break;
    }
}

// Asks whether the box around the control is visible, not the control itself. Qt also reports
// false when a widget further up is hidden.
bool TRegEntryWidgets::BoxShown(const QString& name) const {
    QWidget* control = Control(name);
    return control && control->parentWidget() && control->parentWidget()->isVisible();
}

void TRegEntryWidgets::TakeShown(TRegFields& fields) const {
    // Only those controls are read; which they are is found once, not on every save.
    if (FShownControls.empty())
        for (const TRegEntryBinding::TShownItem& item : TRegEntryBinding::ShownItems())
            if (QWidget* control = Control(item.Def->Name))
                FShownControls.push_back({control, item.Def, item.Slot, TLoader::ControlKindOf(control)});
    // A StateText control gives the text on display; the others go through the loader with the
    // kind found earlier.
    for (const TShownControl& shown : FShownControls) {
        QString value, error;
        if (shown.Def->Bind == TRegBind::StateText)
            value = static_cast<QComboBox*>(shown.Control)->currentText();
        else
            TLoader::GetControlValue(shown.Control, shown.Kind, value, error);
        fields.TakeShownAt(shown.Slot, value);
    }
}

std::vector<QStringList> TRegEntryWidgets::PackedParts() const {
    // The controls are found by name once; every save reads them.
    const std::span<const TRegPack> packs = TRegEntryBinding::Packs();
    if (FPackedControls.empty())
        for (const TRegPack& pack : packs)
            for (const char* name : pack.Controls) {
                // A missing control is stored as null, not left out, so that positions still match
                // the pack table; its part reads as empty.
                QWidget* control = Control(QString::fromLatin1(name));
                FPackedControls.push_back({control, PartKindOf(control)});
            }
    std::vector<QStringList> packed;
    packed.reserve(packs.size());
    // Runs on across packs, as the controls lie in one flat list: packs of 3 and 2 controls read
    // entries 0 to 2, then 3 and 4.
    size_t next = 0;
    for (const TRegPack& pack : packs) {
        QStringList parts;
        parts.reserve(qsizetype(pack.Controls.size()));
        for (size_t i = 0; i < pack.Controls.size(); ++i, ++next)
            parts << PartOf(FPackedControls[next].Control, FPackedControls[next].Kind);
        packed.push_back(std::move(parts));
    }
    return packed;
}
