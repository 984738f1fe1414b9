/*
 * Lets a report walk a storage dataset, answering a closed one as having no rows instead of
 * calling into it.
 */
#include "reports/dispatch/DataSetReportData.h"

#include "database/engine/DataSet.h"

void TDataSetReportData::First() {
    if (FDataSet.Active())
        FDataSet.First();
}

void TDataSetReportData::Next() {
    if (FDataSet.Active())
        FDataSet.Next();
}

bool TDataSetReportData::Eof() const {
    return !FDataSet.Active() || FDataSet.Eof();
}

QVariant TDataSetReportData::FieldValue(QAnyStringView name) const {
    // Eof and Bof together mean there are no rows. Eof alone still reads, so a field can be
    // fetched after the walk has passed the last row.
    if (!FDataSet.Active() || (FDataSet.Eof() && FDataSet.Bof()))
        return QVariant();
    TField* field = FDataSet.FindField(name);
    if (field == nullptr || field->IsNull())
        return QVariant();
    return field->AsString();
}
