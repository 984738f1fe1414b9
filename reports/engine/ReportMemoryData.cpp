/*
 * Reads a value from the current in-memory row by finding the column's position by name.
 */
#include "reports/engine/ReportMemoryData.h"

QVariant TReportMemoryData::FieldValue(QAnyStringView name) const {
    if (Pos < 0 || Pos >= Rows.size())
        return QVariant();
    for (int i = 0; i < Columns.size(); ++i) {
        if (QAnyStringView::compare(Columns.at(i), name, Qt::CaseInsensitive) == 0) {
            const QVariantList& row = Rows.at(Pos);
            // The first matching column decides, even when the row is too short to reach it.
            return i < row.size() ? row.at(i) : QVariant();
        }
    }
    return QVariant();
}
