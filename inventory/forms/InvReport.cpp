/*
 * Supplies what the derived reports share: a titled page header and text labels for their bands. A
 * derived class lays out its bands with PageHeader and Label, and opens and closes its own rows.
 */
#include "inventory/forms/InvReport.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"

TInvReport::TInvReport(TDatabase& company, const QString& titleSuffix) : Company(company), Suffix(titleSuffix) {
    // Keeps a selection that matches no rows from producing no output at all.
    Report.PrintIfEmpty = true;
}

TInvReport::~TInvReport() = default;

TReportLabel* TInvReport::Label(TReportBand* band, double left, double top, double width, const QString& text, bool bold) {
    TReportLabel* label = band->AddLabel(left, top, width, 16, text);
    if (bold)
        label->Font.setBold(true);
    return label;
}

TReportBand* TInvReport::PageHeader(double height) {
    TReportBand* header = Report.AddBand(TBandKind::PageHeader, height);
    TReportSysData* title = header->AddSysData(TSysDataKind::ReportTitle, 10, 0, 700, 20);
    title->Font.setBold(true);
    title->Font.setPointSize(12);
    header->AddSysData(TSysDataKind::Date, 10, 24, 200, 16, QStringLiteral("Run Date: "));
    header->AddSysData(TSysDataKind::Time, 220, 24, 200, 16, QStringLiteral("Run Time: "));
    header->AddSysData(TSysDataKind::PageNumber, 600, 24, 110, 16, QStringLiteral("Page "));
    return header;
}
