#include "registration/entry/RegRow.h"

#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"

bool TDataSetRegRow::Has(QAnyStringView column) const {
    return FDataSet.FindField(column) != nullptr;
}

QString TDataSetRegRow::Text(QAnyStringView column) const {
    TField* field = FDataSet.FindField(column);
    return field ? field->AsString() : QString();
}

bool TDataSetRegRow::IsNull(QAnyStringView column) const {
    TField* field = FDataSet.FindField(column);
    return !field || field->IsNull();
}

void TDataSetRegRow::Set(QAnyStringView column, const QString& value) {
    TField* field = FDataSet.FindField(column);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(column.toString()));
    // The save rewrites whole blocks of columns; those that hold the value already stay as
    // they are (no write, no enciphering).
    field->SetAsStringIfChanged(value);
}
