/*
 * Supplies a label's text from a field of the current row, leaving the drawing to TReportLabel.
 */
#include "reports/engine/ReportDBText.h"

#include "reports/engine/ReportDataSet.h"

TReportDBText::TReportDBText(TReportBand* band, double left, double top, double width, double height,
                             const QString& dataField)
    : TReportLabel(band, left, top, width, height), DataField(dataField) {}

QString TReportDBText::TextToPrint() const {
    const TReportDataSet* rows = DataSet();
    // The label's print event still runs on this empty text and may fill it.
    if (!rows || rows->Eof())
        return QString();
    return rows->FieldText(DataField);
}
