#include "shell/forms/Loader.h"

#include <QComboBox>
#include <QDebug>

#include "shell/forms/Combo2Box.h"
#include "shell/forms/ControlText.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/LoaderDataSet.h"
#include "shell/forms/MapComboBox.h"

bool TLoader::GetControlValue(QWidget* control, QString& value, QString& error) {
    if (auto* map = qobject_cast<TMapComboBox*>(control)) {
        value = map->CurrentCode();
        return true;
    }
    if (auto* combo2 = qobject_cast<TCombo2Box*>(control)) {
        value = combo2->currentIndex() >= 0 ? combo2->currentText() : QString();
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        value = combo->currentText();
        return true;
    }
    if (auto* date = qobject_cast<TDateMaskEdit*>(control)) {
        QDate d;
        if (!date->TryAsDateTime(d)) {
            error = QString("Invalid input value: %1").arg(date->displayText());
            return false;
        }
        value = TDateMaskEdit::DateToMarlowStr(d);
        return true;
    }
    if (auto* money = qobject_cast<TCurrencyEdit*>(control)) {
        value = money->AsString();
        return true;
    }
    value = GetControlText(control);
    return true;
}

bool TLoader::PutControlValue(QWidget* control, const QString& value, QString& error) {
    if (auto* map = qobject_cast<TMapComboBox*>(control)) {
        map->SetComboValue(value);
        return true;
    }
    if (auto* combo2 = qobject_cast<TCombo2Box*>(control)) {
        combo2->setCurrentIndex(combo2->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return true;
    }
    if (auto* date = qobject_cast<TDateMaskEdit*>(control)) {
        if (!date->SetAsMarlowString(value)) {
            error = QString("'%1' is not a valid date").arg(value);
            return false;
        }
        return true;
    }
    if (auto* money = qobject_cast<TCurrencyEdit*>(control)) {
        if (value.isEmpty())
            money->Clear();
        else
            money->SetAsString(value);
        return true;
    }
    SetControlText(control, value);
    return true;
}

bool TLoader::Fail(const QString& error) {
    FLastError = error;
    return false;
}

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
    const bool known = (!FDataSet || stamp != 0) && (!FDataSetExt || stampExt != 0);
    if (!known || stamp != FStamp || stampExt != FStampExt)
        FItemData.clear();
    FStamp = stamp;
    FStampExt = stampExt;
}

TLoaderDataSet* TLoader::ItemDataSet(int i, TLoaderControlItem* item, QString& error) {
    const size_t at = size_t(i);
    if (at < FItemData.size() && FItemData[at].Data && FItemData[at].Field == item->DataField()) {
        TLoaderDataSet* data = FItemData[at].Data;
        // As the look-up does: a field of the second dataset puts it into edit mode.
        if (data == FDataSetExt && !data->IsEditing() && !data->Edit(error))
            return nullptr;
        return data;
    }
    TLoaderDataSet* data = FieldDataSet(item->DataField(), error);
    if (data) {
        if (FItemData.size() <= at)
            FItemData.resize(at + 1);
        FItemData[at] = {item->DataField(), data};
    }
    return data;
}

bool TLoader::RecordLoadedValues() {
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
        QString error, text;
        TLoaderDataSet* data = ItemDataSet(i, item, error);
        if (!data || !data->GetFieldText(item->DataField(), text, error))
            return Fail(error);
        item->SetOriValue(text);
    }
    return true;
}

bool TLoader::Load() {
    FLastError.clear();
    FState = lsLoading;
    if (OnBeforeLoad)
        OnBeforeLoad(this);
    CheckItemData();
    if (!RecordLoadedValues())
        return false;
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
        if (!item->DoEvents())
            continue;
        QWidget* control = item->Control();
        if (item->OnLoad) {
            item->OnLoad(this, control, item->DataField());
            continue;
        }
        if (!control)
            continue;
        QString error, text;
        TLoaderDataSet* data = ItemDataSet(i, item, error);
        if (!data || !data->GetFieldText(item->DataField(), text, error))
            return Fail(error);
        if (!PutControlValue(control, text, error))
            return Fail(error);
        if (item->Debug())
            qDebug().noquote() << "Field:" + item->DataField() + " Value:" + text + " to:" + control->objectName();
    }
    if (OnAfterLoad)
        OnAfterLoad(this);
    FState = lsLoaded;
    return true;
}

bool TLoader::Save() {
    FLastError.clear();
    FState = lsSaving;
    if (OnBeforeSave)
        OnBeforeSave(this);
    QString error;
    if (FDataSetExt && !FDataSetExt->IsEditing() && !FDataSetExt->Edit(error))
        return Fail(error);
    if (FDataSet && !FDataSet->IsEditing() && !FDataSet->Edit(error))
        return Fail(error);
    CheckItemData();
    for (int i = 0; i < FControls.Count(); ++i) {
        TLoaderControlItem* item = FControls.Items(i);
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
            item->OnSaveEx(this, control, newValue, save);
        } else {
            // A binding whose control is gone has nothing to say about its field.
            if (!control)
                continue;
            if (!GetControlValue(control, newValue, error))
                return Fail(error);
        }
        if (save && newValue != item->OriValue()) {
            if (!data->SetFieldText(item->DataField(), newValue, error))
                return Fail(error);
            if (item->Debug() && control)
                qDebug().noquote() << "Field:" + item->DataField() + " Value:" + newValue + " to:" + control->objectName();
        }
    }
    if (OnBeforePost)
        OnBeforePost(this);
    if (FDataSetExt && FDataSetExt->IsEditing() && !FDataSetExt->Post(error))
        return Fail(error);
    if (FDataSet && FDataSet->IsEditing() && !FDataSet->Post(error))
        return Fail(error);
    if (OnAfterSave)
        OnAfterSave(this);
    CheckItemData();
    if (!RecordLoadedValues())
        return false;
    FState = lsSaved;
    return true;
}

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
