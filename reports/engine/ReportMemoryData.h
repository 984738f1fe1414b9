#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>

#include "reports/engine/ReportDataSet.h"

// Rows held in memory for a report: a list a form builds itself (fee lines, customer records,
// cross-tab rows) or the rows of a test. Columns are named once; a row shorter than the column
// list reads empty in its missing columns.
class TReportMemoryData : public TReportDataSet {
public:
    TReportMemoryData() = default;
    explicit TReportMemoryData(const QStringList& columns) : Columns(columns) {}

    void SetColumns(const QStringList& columns) { Columns = columns; }
    const QStringList& ColumnNames() const { return Columns; }
    void AppendRow(const QVariantList& values) { Rows << values; }
    void Clear() { Rows.clear(); Pos = 0; }
    int RecordCount() const { return Rows.size(); }
    // Zero-based position of the current row (RecordCount() at the end).
    int RecNo() const { return Pos; }

    void First() override { Pos = 0; }
    void Next() override {
        if (Pos < Rows.size())
            ++Pos;
    }
    bool Eof() const override { return Pos >= Rows.size(); }
    QVariant FieldValue(QAnyStringView name) const override;

private:
    QStringList Columns;
    QList<QVariantList> Rows;
    int Pos = 0;
};
