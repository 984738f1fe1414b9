#pragma once
#include "reports/engine/ReportDataSet.h"

class TDataSet;

// A storage dataset (the dispatcher's shared query, a table) as the rows a report walks: fields
// by name as the dataset gives them in clear; a field the dataset lacks, or a closed dataset,
// reads empty. The dataset is not owned.
class TDataSetReportData : public TReportDataSet {
public:
    explicit TDataSetReportData(TDataSet& dataSet) : FDataSet(dataSet) {}

    void First() override;
    void Next() override;
    bool Eof() const override;
    QVariant FieldValue(QAnyStringView name) const override;

private:
    TDataSet& FDataSet;
};
