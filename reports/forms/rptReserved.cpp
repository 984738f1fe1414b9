/*
 * Lists the reserved rows with fields bound straight to the detail band, so only the page header
 * needs a hook, which puts together the issue date and the dealer line.
 */
#include "reports/forms/rptReserved.h"

#include "platform/Clock.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"

TrptReserved::TrptReserved(TReportContext& context) : TReportForm(context, QStringLiteral("Reserved Report")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    TReportBand* header = r.AddBand(TBandKind::PageHeader, 96);
    Caption(header, 150, 0, 420, QStringLiteral("RESERVED TRANSACTION REPORT"), true, 18);
    TReportLabel* issue = Value(header, 10, 24, 300, "IssueDate");
    TReportLabel* dealer = Value(header, 320, 24, 400, "Dealer");
    const double cols[] = {10, 130, 330, 500};
    const char* caps[] = {"CTRL NO", "OWNER", "CUSTOMER NUMBER", "STOCK NUMBER"};
    for (int i = 0; i < 4; ++i)
        Caption(header, cols[i], 54, 190, QLatin1String(caps[i]), true);
    Caption(header, 10, 70, 680, QString(86, QLatin1Char('-')));
    // The issue date is read from the row that is current when the header prints, and appears as
    // stored, without date formatting.
    header->BeforePrint = [this, issue, dealer](bool&) {
        issue->Caption = "ISSUE DATE: " + Field("PlateIssueDate");
        const QString year = TClock::Instance().Today().toString(QStringLiteral("yy"));
        // The last digit of the year stands before the DMV code: in 2025 the text "25" gives "5".
        dealer->Caption = "DEALER: " + year.mid(1, 1) + Context().Company().DMVCode + " " + Context().Company().Name;
    };
    TReportBand* detail = r.AddBand(TBandKind::Detail, 16);
    // In the order of the headings above, as both use cols. The customer number is read from
    // OwnDwellAddr2 and the stock number from MotorHomeChassis.
    const char* fields[] = {"Control", "Own1LastName", "OwnDwellAddr2", "MotorHomeChassis"};
    for (int i = 0; i < 4; ++i)
        detail->AddDBText(cols[i], 0, 190, 16, QLatin1String(fields[i]));
    TReportBand* footer = r.AddBand(TBandKind::PageFooter, 18);
    footer->AddSysData(TSysDataKind::Date, 10, 0, 200, 16, QStringLiteral("RUN DATE: "));
    footer->AddSysData(TSysDataKind::Time, 220, 0, 200, 16, QStringLiteral("RUN TIME: "));
    footer->AddSysData(TSysDataKind::PageNumber, 600, 0, 100, 16, QStringLiteral("Page: "));
}
