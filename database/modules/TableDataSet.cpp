#include "database/modules/TableDataSet.h"

#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"

TField* TTableDataSet::Field(const QString& name) const {
    if (FFieldsStamp != FDataSet.FieldsStamp()) {
        FFields.clear();
        FFieldsStamp = FDataSet.FieldsStamp();
    }
    const auto known = FFields.constFind(name);
    if (known != FFields.cend())
        return *known;
    TField* field = FDataSet.FindField(name);
    FFields.insert(name, field);
    return field;
}

bool TTableDataSet::HasField(const QString& name) const {
    return Field(name) != nullptr;
}

quint64 TTableDataSet::FieldsStamp() const {
    return FDataSet.FieldsStamp();
}

bool TTableDataSet::GetFieldText(const QString& name, QString& text, QString& error) const {
    try {
        TField* field = Field(name);
        text = field ? field->AsString() : FDataSet.FieldByName(name).AsString();
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

bool TTableDataSet::SetFieldText(const QString& name, const QString& text, QString& error) {
    try {
        TField* field = Field(name);
        (field ? *field : FDataSet.FieldByName(name)).SetAsString(text);
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

int TTableDataSet::FieldIndex(const QString& name) const {
    const TField* field = Field(name);
    return field ? field->Index() : -1;
}

bool TTableDataSet::GetFieldTextAt(int index, QString& text, QString& error) const {
    try {
        text = FDataSet.Fields(index).AsString();
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

bool TTableDataSet::SetFieldTextAt(int index, const QString& text, QString& error) {
    try {
        FDataSet.Fields(index).SetAsString(text);
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

int TTableDataSet::FieldWidth(const QString& name) const {
    const TField* field = Field(name);
    return field && field->DataType() == TFieldType::Alpha ? field->Size() : 0;
}

bool TTableDataSet::IsEditing() const {
    return FDataSet.State() == TDataSetState::Edit || FDataSet.State() == TDataSetState::Insert;
}

bool TTableDataSet::Edit(QString& error) {
    try {
        FDataSet.Edit();
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

bool TTableDataSet::Post(QString& error) {
    try {
        FDataSet.Post();
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}
