#pragma once
#include "reports/engine/ReportLabel.h"

enum class TSysDataKind { PageNumber, Date, Time, DateTime, ReportTitle, DetailNumber };

// A label showing what the report run knows: the page number, the run date and time (from the
// program's clock, short date mm/dd/yyyy), the report title or the number of the current row.
// Caption is printed in front of the value ("Page: " + number).
class TReportSysData : public TReportLabel {
public:
    TReportSysData(TReportBand* band, TSysDataKind kind, double left, double top, double width, double height,
                   const QString& caption = QString());

    TSysDataKind Data;

protected:
    QString TextToPrint() const override;
};
