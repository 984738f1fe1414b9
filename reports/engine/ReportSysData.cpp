/*
 * Builds a label's text at the moment it is asked for, from the report's counters and title or
 * from the program's clock, and puts the caption in front.
 */
#include "reports/engine/ReportSysData.h"

#include "platform/Clock.h"
#include "reports/engine/Report.h"

TReportSysData::TReportSysData(TReportBand* band, TSysDataKind kind, double left, double top, double width,
                               double height, const QString& caption)
    : TReportLabel(band, left, top, width, height, caption), Data(kind) {}

QString TReportSysData::TextToPrint() const {
    const TReport* report = Report();
    QString value;
    switch (Data) {
    case TSysDataKind::PageNumber:
        // Without a report the number prints as 0 and no null pointer is followed.
        value = QString::number(report ? report->PageNumber() : 0);
        break;
    case TSysDataKind::Date:
        value = TClock::Instance().Today().toString(QStringLiteral("MM/dd/yyyy"));
        break;
    case TSysDataKind::Time:
        // AP makes the hour run from 1 to 12 without a leading zero: 14:05:09 prints as 2:05:09
        // PM.
        value = TClock::Instance().Now().time().toString(QStringLiteral("h:mm:ss AP"));
        break;
    case TSysDataKind::DateTime:
        value = TClock::Instance().Now().toString(QStringLiteral("MM/dd/yyyy h:mm:ss AP"));
        break;
    case TSysDataKind::ReportTitle:
        value = report ? report->Title : QString();
        break;
    case TSysDataKind::DetailNumber:
        value = QString::number(report ? report->DetailNumber() : 0);
        break;
    }
    return Caption + value;
}
