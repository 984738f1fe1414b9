/*
 * Prints a block of four lines per suspended title, under a page header with matching heading
 * lines, and ends with a record count. The constructor works out the column positions once and
 * uses them for headings and values alike. The detail hook fills the labels and counts the rows,
 * and the summary shows the count.
 */
#include "reports/forms/rptSuspense.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/ReportFormat.h"

namespace {

QString ShortDate(const QString& text) {
    return TReportFormat::DateText(text, QStringLiteral("MM/dd/yyyy"));
}

} // namespace

TrptSuspense::TrptSuspense(TReportContext& context) : TReportForm(context, QStringLiteral("Suspense Report")) {
    TReport& r = Report();
    // A run without rows still prints its headings and a count of 0, which shows that nothing is
    // in suspense.
    r.PrintIfEmpty = true;
    // Starts the count afresh, so a repeated print does not go on from the last one.
    r.BeforePrint = [this](bool&) { RecordCount = 0; };
    TReportBand* header = r.AddBand(TBandKind::PageHeader, 96);
    Caption(header, 250, 0, 300, QStringLiteral("TITLE SUSPENSE REPORT"), true, 18);
    header->AddSysData(TSysDataKind::Date, 10, 20, 200, 16, QStringLiteral("Run Date: "));
    header->AddSysData(TSysDataKind::Time, 220, 20, 200, 16, QStringLiteral("Run Time: "));
    header->AddSysData(TSysDataKind::PageNumber, 590, 20, 100, 16, QStringLiteral("Page: "));
    // Each column as wide as its heading or its widest value (the VIN whole: its last digits
    // tell vehicles apart), with a gap before the next; the seven fit an A4 page too.
    const double widths[] = {92, 150, 88, 74, 84, 86, 95};
    const double gap = 3;
    double cols[7];
    cols[0] = 10;
    // Each column starts where the one before ends, plus the gap: 10, 105, 258, 349, 426, 513,
    // 602. A changed width moves the columns to its right by itself.
    for (int i = 1; i < 7; ++i)
        cols[i] = cols[i - 1] + widths[i - 1] + gap;
    const double codeWidth = 112;  // the wider of "Suspense Code" and "Dealer Number"
    const double second = cols[0] + codeWidth + gap;
    // Lets the description and the dealer name reach the right edge of the last column: 602 + 95 =
    // 697, less the start at 125, leaves 572.
    const double rest = cols[6] + widths[6] - second;
    Caption(header, cols[0], 44, codeWidth, QStringLiteral("Suspense Code"), true);
    Caption(header, second, 44, rest, QStringLiteral("Suspense Description"), true);
    Caption(header, cols[0], 60, codeWidth, QStringLiteral("Dealer Number"), true);
    Caption(header, second, 60, rest, QStringLiteral("Dealer Name"), true);
    const char* third[] = {"Effective Date", "VIN", "Title Number", "Title Status", "Service Date", "Veh. Number",
                           "Purchase Date"};
    // The headings at 44, 60 and 76 mirror the detail lines at 0, 16 and 32; the comment on the
    // fourth line has no heading.
    for (int i = 0; i < 7; ++i)
        Caption(header, cols[i], 76, widths[i], QLatin1String(third[i]), true);
    TReportBand* detail = r.AddBand(TBandKind::Detail, 66);
    TReportLabel* code = Value(detail, cols[0], 0, codeWidth, "SuspenseCode");
    TReportLabel* desc = Value(detail, second, 0, rest, "SuspenseDesc");
    TReportLabel* dealerNo = Value(detail, cols[0], 16, codeWidth, "DealerNo");
    TReportLabel* dealerName = Value(detail, second, 16, rest, "DealerName");
    QList<TReportLabel*> v;
    for (int i = 0; i < 7; ++i)
        v << Value(detail, cols[i], 32, widths[i], QStringLiteral("Line3_%1").arg(i));
    TReportLabel* comment = Value(detail, cols[0], 48, cols[6] + widths[6] - cols[0], "TitleComment");
    detail->BeforePrint = [this, code, desc, dealerNo, dealerName, v, comment](bool& print) {
        // Because empty reports print too, the band can be reached without a row. It is suppressed
        // before the count goes up, so the total stays 0.
        if (Context().QueryData().Eof()) {
            print = false;
            return;
        }
        code->Caption = Field("SuspenseCode");
        desc->Caption = Field("SuspenseDesc");
        dealerNo->Caption = Field("DealerNo");
        dealerName->Caption = Field("DealerName");
        v[0]->Caption = ShortDate(Field("EffectiveDate"));
        v[1]->Caption = Field("VIN");
        v[2]->Caption = Field("TitleNumber");
        v[3]->Caption = Field("TitleStatus");
        v[4]->Caption = ShortDate(Field("ServiceDate"));
        v[5]->Caption = Field("VehicleNo");
        v[6]->Caption = ShortDate(Field("PurchaseDate"));
        comment->Caption = Field("TitleComment");
        ++RecordCount;
    };
    TReportBand* summary = r.AddBand(TBandKind::Summary, 50);
    Caption(summary, 10, 0, 680, QString(86, QLatin1Char('-')));
    TReportLabel* count = Value(summary, 10, 16, 300, "RecordCount");
    Caption(summary, 10, 32, 680, QString(86, QLatin1Char('-')));
    // The caption is set here because the count is complete only after the last detail row.
    summary->BeforePrint = [this, count](bool&) { count->Caption = QStringLiteral("RECORD COUNT: %1").arg(RecordCount); };
}
