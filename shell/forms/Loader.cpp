/*
 * Moves a record's values, as text, from dataset fields to controls and back. Load first records
 * every item's field text as its loaded value, then fills the controls; Save reads the controls,
 * writes the values that differ from the recorded ones, posts both datasets and records anew. Both
 * find fields through ItemDataSet, which remembers per item where its field was found.
 * CheckItemData drops that memory when a dataset's fields may have changed, so Save repeats it
 * after OnBeforePost and OnAfterSave. The read plan made from the same memory fetches all loaded
 * values with one call per dataset.
 */
#include "shell/forms/Loader.h"

#include <QComboBox>
#include <QDebug>
#include <QHash>
#include <QLineEdit>

#include "shell/forms/Combo2Box.h"
#include "shell/forms/ControlText.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/LoaderDataSet.h"
#include "shell/forms/MapComboBox.h"

namespace {
// Equal texts; a text and its copy share their characters, which answers without comparing.
bool SameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The values travel as int through ControlKindOf and TLoaderControlItem, where -1 stands for a
// control not yet looked at, so no enumerator may be negative.
enum class TControlKind { Map, Combo2, Combo, Date, Money, Line, Other };

// The kind of a control by the table above, found once per control class (the casts walk the
// class chain on every call, and a save reads every bound control). Widgets live on the GUI
// thread only.
TControlKind KindOf(QWidget* control) {
    static QHash<const QMetaObject*, TControlKind> kinds;
    // A subclass without its own Q_OBJECT shares its base's meta object and therefore its entry,
    // which agrees with what qobject_cast would answer for it.
    const QMetaObject* meta = control->metaObject();
    const auto known = kinds.constFind(meta);
    if (known != kinds.cend())
        return *known;
    TControlKind kind = TControlKind::Other;
    // The order decides: a TMapComboBox is also a QComboBox, so it has to be tested before the
    // plain combo, or its shown text would be read where its code is wanted.
    if (qobject_cast<TMapComboBox*>(control))
        kind = TControlKind::Map;
    else if (qobject_cast<TCombo2Box*>(control))
        kind = TControlKind::Combo2;
    else if (qobject_cast<QComboBox*>(control))
        kind = TControlKind::Combo;
    else if (qobject_cast<TDateMaskEdit*>(control))
        kind = TControlKind::Date;
    else if (qobject_cast<TCurrencyEdit*>(control))
        kind = TControlKind::Money;
    else if (qobject_cast<QLineEdit*>(control))
        kind = TControlKind::Line;
    kinds.insert(meta, kind);
    return kind;
}

// KindOf, noted on the item so a save need not look at the control's class again.
TControlKind KindOf(TLoaderControlItem* item, QWidget* control) {
    // SetControl puts the noted kind back to -1, so a newly bound control is looked at once more.
    if (item->ControlKind() < 0)
        item->SetControlKind(int(KindOf(control)));
    return TControlKind(item->ControlKind());
}

// The casts are unchecked, so kind must be the one KindOf gave for this very control. Only a date
// edit can fail here; value is then left as it was and error quotes the text shown.
bool ReadControl(QWidget* control, TControlKind kind, QString& value, QString& error) {
    switch (kind) {
    case TControlKind::Map:
        value = static_cast<TMapComboBox*>(control)->CurrentCode();
        return true;
    case TControlKind::Combo2: {
        auto* combo2 = static_cast<TCombo2Box*>(control);
        // With no current item the value is empty, whatever text the box shows.
        value = combo2->currentIndex() >= 0 ? combo2->currentText() : QString();
        return true;
    }
    case TControlKind::Combo:
        value = static_cast<QComboBox*>(control)->currentText();
        return true;
    case TControlKind::Date: {
        auto* date = static_cast<TDateMaskEdit*>(control);
        QDate d;
        if (!date->TryAsDateTime(d)) {
            const QString field = date->FieldName();
            error = field.isEmpty() ? QString("Invalid input value: %1").arg(date->displayText())
                                    : QString("Invalid input value in %1: %2").arg(field, date->displayText());
            return false;
        }
        value = TDateMaskEdit::DateToMarlowStr(d);
        return true;
    }
    case TControlKind::Money:
        value = static_cast<TCurrencyEdit*>(control)->AsString();
        return true;
    case TControlKind::Line:
        value = static_cast<QLineEdit*>(control)->text();
        return true;
    case TControlKind::Other:
        break;
    }
    value = GetControlText(control);
    return true;
}
} // namespace

bool TLoader::GetControlValue(QWidget* control, QString& value, QString& error) {
    return GetControlValue(control, ControlKindOf(control), value, error);
}

// KindOf dereferences its control, so a null one is answered here as Other.
int TLoader::ControlKindOf(QWidget* control) { return int(control ? KindOf(control) : TControlKind::Other); }

bool TLoader::GetControlValue(QWidget* control, int kind, QString& value, QString& error) {
    return ReadControl(control, TControlKind(kind), value, error);
}

bool TLoader::PutControlValue(QWidget* control, const QString& value, QString& error) {
    switch (control ? KindOf(control) : TControlKind::Other) {
    case TControlKind::Map:
        static_cast<TMapComboBox*>(control)->SetComboValue(value);
        return true;
    case TControlKind::Combo2: {
        auto* combo2 = static_cast<TCombo2Box*>(control);
        // findText gives -1 for a value not in the list, which deselects, so the item of the
        // record shown before does not stay selected.
        combo2->setCurrentIndex(combo2->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return true;
    }
    case TControlKind::Date:
        if (!static_cast<TDateMaskEdit*>(control)->SetAsMarlowString(value)) {
            error = QString("'%1' is not a valid date").arg(value);
            return false;
        }
        return true;
    case TControlKind::Money: {
        auto* money = static_cast<TCurrencyEdit*>(control);
        if (value.isEmpty())
            money->Clear();
        else
            money->SetAsString(value);
        return true;
    }
    case TControlKind::Combo:
    case TControlKind::Line:
    case TControlKind::Other:
        break;
    }
    SetControlText(control, value);
    return true;
}

// Returns false so that callers can write return Fail(error). FState is not touched, which is how
// it stays at lsLoading or lsSaving after a failure.
bool TLoader::Fail(const QString& error) {
    FLastError = error;
    return false;
}

// Answers null with error set when the field is in neither dataset or the second one refuses to
// edit. Only the second dataset is put into edit mode here; Save does that for the first one
// itself, before its loop.
TLoaderDataSet* TLoader::FieldDataSet(const QString& field, QString& error) {
    if (FDataSetExt && FDataSetExt->HasField(field)) {
        if (!FDataSetExt->IsEditing() && !FDataSetExt->Edit(error))
            return nullptr;
        return FDataSetExt;
    }
    if (!FDataSet) {
        error = QString("Field '%1' not found: the loader has no dataset").arg(field);
        return nullptr;
    }
    if (!FDataSet->HasField(field)) {
        QString ignored;
        // Called only for its message: the dataset words the missing field itself, and the text
        // below serves when it left error empty.
        FDataSet->GetFieldText(field, ignored, error);
        if (error.isEmpty())
            error = QString("Field '%1' not found").arg(field);
        return nullptr;
    }
    return FDataSet;
}

void TLoader::CheckItemData() {
    const quint64 stamp = FDataSet ? FDataSet->FieldsStamp() : 0;
    const quint64 stampExt = FDataSetExt ? FDataSetExt->FieldsStamp() : 0;
    // A stamp of 0 means the dataset cannot tell whether its fields changed. With stamps 7 and 0
    // for two datasets, known is false and the memory is dropped on every call; with 7 and no
    // second dataset it is kept until the 7 changes.
    const bool known = (!FDataSet || stamp != 0) && (!FDataSetExt || stampExt != 0);
    if (!known || stamp != FStamp || stampExt != FStampExt)
        ForgetItemData();
    FStamp = stamp;
    FStampExt = stampExt;
}

// Besides answering the dataset, this fills entry i of FItemData, which GetItemText and
// SetItemText index without a check, so it has to run before them. An entry counts only while the
// item is still bound to the same field text.
TLoaderDataSet* TLoader::ItemDataSet(int i, TLoaderControlItem* item, QString& error) {
    const size_t at = size_t(i);
    if (at < FItemData.size() && FItemData[at].Data && SameText(FItemData[at].Field, item->DataField())) {
        TLoaderDataSet* data = FItemData[at].Data;
        // As the look-up does: a field of the second dataset puts it into edit mode.
        if (data == FDataSetExt && !data->IsEditing() && !data->Edit(error))
            return nullptr;
        return data;
    }
    TLoaderDataSet* data = FieldDataSet(item->DataField(), error);
    if (data) {
        // Entries skipped by the growth have a null Data and are looked up when their own turn
        // comes.
        if (FItemData.size() <= at)
            FItemData.resize(at + 1);
        FItemData[at] = {item->DataField(), data, data->FieldIndex(item->DataField())};
        FPlan.Valid = false;
    }
    return data;
}

bool TLoader::PlanHolds() const {
    // Save's loop has just looked every item up (an item bound to another field since its last
    // look-up was found again there, which dropped the plan).
    return FPlan.Valid && FPlan.Count == FControls.Count();
}

// Sorts the items' positions by dataset. If items 0, 1 and 2 have their fields at position 4 of
// DataSet, 0 of DataSetExt and 2 of DataSet, Index[0] is {4, 2} with Item[0] {0, 2}, and Index[1]
// is {0} with Item[1] {1}. One field known by name only gives up the whole plan, and values are
// then read item by item.
void TLoader::BuildPlan() {
    FPlan = TReadPlan();
    const int count = FControls.Count();
    if (FItemData.size() < size_t(count))
        return;
    for (int i = 0; i < count; ++i) {
        const TItemData& known = FItemData[size_t(i)];
        // Without a second dataset a null Data equals FDataSetExt and lands on side 1, so the test
        // below checks for null on either side.
        const int side = known.Data == FDataSetExt ? 1 : 0;
        if (known.Index < 0 || !known.Data || (side == 0 && known.Data != FDataSet)) {
            FPlan = TReadPlan();
            return;
        }
        FPlan.Index[side].push_back(known.Index);
        FPlan.Item[side].push_back(i);
    }
    FPlan.Count = count;
    FPlan.Valid = true;
}

bool TLoader::GetItemText(int i, TLoaderControlItem* item, TLoaderDataSet* data, QString& text, QString& error) const {
    const int index = FItemData[size_t(i)].Index;
    return index >= 0 ? data->GetFieldTextAt(index, text, error) : data->GetFieldText(item->DataField(), text, error);
}

bool TLoader::SetItemText(int i, TLoaderControlItem* item, TLoaderDataSet* data, const QString& text, QString& error) {
    const int index = FItemData[size_t(i)].Index;
    return index >= 0 ? data->SetFieldTextAt(index, text, error) : data->SetFieldText(item->DataField(), text, error);
}

// Covers every item, also those with DoEvents off, with handlers or without a control, so each one
// needs a field that exists. Items before a failing one already hold their new values.
bool TLoader::RecordLoadedValues() {
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
        QString error, text;
        TLoaderDataSet* data = ItemDataSet(i, item, error);
        if (!data || !GetItemText(i, item, data, text, error))
            return Fail(error);
        item->SetOriValue(text);
    }
    return true;
}

// The first call after the memory changed reads item by item and then builds the plan; later calls
// use the plan as long as it holds. The loaded values of the items are not touched, so a failed
// post leaves them as they were.
bool TLoader::ReadLoadedValues(std::vector<QString>& texts) {
    texts.assign(size_t(FControls.Count()), QString());
    QString error;
    if (!PlanHolds()) {
        for (int i = 0; i < FControls.Count(); ++i) {
            TLoaderControlItem* item = FControls.Items(i);
            TLoaderDataSet* data = ItemDataSet(i, item, error);
            if (!data || !GetItemText(i, item, data, texts[size_t(i)], error))
                return Fail(error);
        }
        BuildPlan();
        return true;
    }
    for (int side = 0; side < 2; ++side) {
        const std::vector<int>& at = FPlan.Index[side];
        if (at.empty())
            continue;
        TLoaderDataSet* data = side == 1 ? FDataSetExt : FDataSet;
        // As the look-up does: a field of the second dataset puts it into edit mode.
        if (side == 1 && !data->IsEditing() && !data->Edit(error))
            return Fail(error);
        // GetFieldTextsAt writes through the bare pointer, so the buffer must have its full size
        // beforehand.
        FPlanTexts.resize(at.size());
        if (!data->GetFieldTextsAt(at.data(), qsizetype(at.size()), FPlanTexts.data(), error))
            return Fail(error);
        const std::vector<int>& items = FPlan.Item[side];
        for (size_t k = 0; k < at.size(); ++k)
            texts[size_t(items[k])] = std::move(FPlanTexts[k]);
    }
    return true;
}

bool TLoader::Load() {
    FLastError.clear();
    FState = lsLoading;
    // Drops what an earlier Save kept, so a RevertSave after this load cannot bring back values of
    // the record shown before.
    FBeforeSave.clear();
    if (OnBeforeLoad)
        OnBeforeLoad(this);
    // Comes after OnBeforeLoad, since that hook may set other datasets or change their fields.
    CheckItemData();
    if (!RecordLoadedValues())
        return false;
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
        if (!item->DoEvents())
            continue;
        QWidget* control = item->Control();
        if (item->OnLoad) {
            // The handler takes over the item completely and runs even when the control is null.
            item->OnLoad(this, control, item->DataField());
            continue;
        }
        if (!control)
            continue;
        QString error, text;
        TLoaderDataSet* data = ItemDataSet(i, item, error);
        // The field is read again instead of taking OriValue, so what an earlier item's OnLoad
        // wrote to the record is shown, and Save then sees it as a change.
        if (!data || !GetItemText(i, item, data, text, error))
            return Fail(error);
        if (!PutControlValue(control, text, error))
            return Fail(error);
        if (item->Debug())
            qDebug().noquote() << "Field:" + item->DataField() + " Value:" + text + " to:" + control->objectName();
    }
    // The hook still sees State as lsLoading; lsLoaded is set only after it returns.
    if (OnAfterLoad)
        OnAfterLoad(this);
    FState = lsLoaded;
    return true;
}

bool TLoader::Save() {
    FLastError.clear();
    FState = lsSaving;
    // Taken before any hook or write, so RevertSave can go back to these values even when this
    // Save stops halfway.
    FBeforeSave.assign(size_t(FControls.Count()), QString());
    for (int i = 0; i < FControls.Count(); ++i)
        FBeforeSave[size_t(i)] = FControls.Items(i)->OriValue();
    if (OnBeforeSave)
        OnBeforeSave(this);
    QString error;
    // Both datasets must be in edit mode before the loop, because assigning a field's text
    // requires it.
    if (FDataSetExt && !FDataSetExt->IsEditing() && !FDataSetExt->Edit(error))
        return Fail(error);
    if (FDataSet && !FDataSet->IsEditing() && !FDataSet->Edit(error))
        return Fail(error);
    CheckItemData();
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
        // The look-up comes before the DoEvents test on purpose: PlanHolds relies on every item
        // having been looked up, skipped ones included.
        TLoaderDataSet* data = ItemDataSet(i, item, error);
        if (!data)
            return Fail(error);
        if (!item->DoEvents())
            continue;
        QWidget* control = item->Control();
        if (item->OnSave) {
            item->OnSave(this, control, item->DataField());
            continue;
        }
        bool save = true;
        QString newValue;
        if (item->OnSaveEx) {
            // save starts as true and newValue as empty, so a handler that sets neither asks for
            // the field to be emptied.
            item->OnSaveEx(this, control, newValue, save);
        } else {
            // A binding whose control is gone has nothing to say about its field.
            if (!control)
                continue;
            if (!ReadControl(control, KindOf(item, control), newValue, error))
                return Fail(error);
        }
        // Compares with the loaded text, not with the field's present one. If "A" was loaded,
        // other code has since written "B" and the control still says "A", nothing is written and
        // "B" stays.
        if (save && newValue != item->OriValue()) {
            if (!SetItemText(i, item, data, newValue, error))
                return Fail(error);
            if (item->Debug() && control)
                qDebug().noquote() << "Field:" + item->DataField() + " Value:" + newValue + " to:" + control->objectName();
        }
    }
    if (OnBeforePost)
        OnBeforePost(this);
    std::vector<QString> saved;
    // The hook may have changed the datasets' fields: positions found before then are dropped.
    CheckItemData();
    if (FRecordBeforePost && !ReadLoadedValues(saved))
        return false;
    // A hook may already have ended the edit, so each dataset is posted only if it is still
    // editing.
    if (FDataSetExt && FDataSetExt->IsEditing() && !FDataSetExt->Post(error))
        return Fail(error);
    if (FDataSet && FDataSet->IsEditing() && !FDataSet->Post(error))
        return Fail(error);
    if (OnAfterSave)
        OnAfterSave(this);
    CheckItemData();
    // The sizes differ when OnAfterSave added or removed bindings; the texts would then belong to
    // other items, so the fields are read again instead.
    if (FRecordBeforePost && saved.size() == size_t(FControls.Count())) {
        // The posts stored what was read; the look-ups still leave the second dataset in edit
        // mode as a record of the values does.
        if (PlanHolds()) {
            if (!FPlan.Index[1].empty() && !FDataSetExt->IsEditing() && !FDataSetExt->Edit(error))
                return Fail(error);
            for (int i = 0; i < FControls.Count(); ++i)
                FControls.Items(i)->SetOriValue(std::move(saved[size_t(i)]));
        } else {
            for (int i = 0; i < FControls.Count(); ++i) {
                TLoaderControlItem* item = FControls.Items(i);
                if (!ItemDataSet(i, item, error))
                    return Fail(error);
                item->SetOriValue(saved[size_t(i)]);
            }
        }
    } else if (!RecordLoadedValues()) {
        return false;
    }
    FState = lsSaved;
    return true;
}

// Does nothing unless a Save's values are held for exactly the present number of items. If "10"
// was loaded and "12" saved, the loaded value goes back to "10" while the control keeps "12", so
// the next Save writes "12" again. Clearing the values afterwards makes a second call harmless.
void TLoader::RevertSave() {
    if (FBeforeSave.size() != size_t(FControls.Count()))
        return;
    for (int i = 0; i < FControls.Count(); ++i)
        FControls.Items(i)->SetOriValue(FBeforeSave[size_t(i)]);
    FBeforeSave.clear();
    FState = lsLoaded;
}

// Every matching item is set, not just the first, and no match also counts as success. OriValue
// stays as loaded, so the next Save treats the shown value as a change. Field names are compared
// with case.
bool TLoader::SaveValue(const QString& aField, const QString& aValue) {
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
        if (item->DataField() != aField || !item->Control())
            continue;
        QString error;
        if (!PutControlValue(item->Control(), aValue, error))
            return Fail(error);
    }
    return true;
}
