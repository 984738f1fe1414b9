#pragma once
#include "reports/engine/ReportLabel.h"

// A label showing one field of the current row of its band's rows (the report's query unless
// the band has rows of its own). A field the rows lack prints empty.
class TReportDBText : public TReportLabel {
public:
    TReportDBText(TReportBand* band, double left, double top, double width, double height,
                  const QString& dataField);

    QString DataField;

protected:
    QString TextToPrint() const override;
};
