#include "registration/entry/RegRow.h"

#include "database/engine/DataSet.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Field.h"
#include "registration/entry/RegColumnCache.h"

TField* TDataSetRegRow::Find(QAnyStringView column) const {
    return FColumns ? FColumns->Find(FDataSet, column) : FDataSet.FindField(column);
}

bool TDataSetRegRow::Has(QAnyStringView column) const {
    return Find(column) != nullptr;
}

QString TDataSetRegRow::Text(QAnyStringView column) const {
    TField* field = Find(column);
    return field ? field->AsString() : QString();
}

bool TDataSetRegRow::IsNull(QAnyStringView column) const {
    TField* field = Find(column);
    return !field || field->IsNull();
}

void TDataSetRegRow::Set(QAnyStringView column, const QString& value) {
    TField* field = Find(column);
    if (!field)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(column.toString()));
    // The save rewrites whole blocks of columns; those that hold the value already stay as
    // they are (no write, no enciphering).
    field->SetAsStringIfChanged(value);
}
