#include "database/modules/TableDataSet.h"

#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"

bool TTableDataSet::HasField(const QString& name) const {
    return FDataSet.FindField(name) != nullptr;
}

bool TTableDataSet::GetFieldText(const QString& name, QString& text, QString& error) const {
    try {
        text = FDataSet.FieldByName(name).AsString();
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

bool TTableDataSet::SetFieldText(const QString& name, const QString& text, QString& error) {
    try {
        FDataSet.FieldByName(name).SetAsString(text);
        return true;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        return false;
    }
}

int TTableDataSet::FieldWidth(const QString& name) const {
    const TField* field = FDataSet.FindField(name);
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
