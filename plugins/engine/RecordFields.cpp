/*
 * Gives the mappings text access to a dataset's current row: reads look the field up with
 * FindField and tolerate its absence, while writes go through FieldByName and store empty text as
 * null.
 */
#include "plugins/engine/RecordFields.h"

#include "database/engine/DataSet.h"

namespace CUImport {

QString TDataSetRecordFields::Value(const QString& name) const {
    const TField* field = DataSet.FindField(name);
    return field ? field->AsString() : QString();
}

bool TDataSetRecordFields::IsNull(const QString& name) const {
    const TField* field = DataSet.FindField(name);
    return !field || field->IsNull();
}

void TDataSetRecordFields::SetValue(const QString& name, const QString& value) {
    TField& field = DataSet.FieldByName(name);
    if (value.isEmpty())
        field.Clear();
    else
        field.SetAsString(value);
}

} // namespace CUImport
