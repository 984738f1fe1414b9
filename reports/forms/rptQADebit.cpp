/*
 * Builds the bands once in the constructor and hangs a hook on those whose text depends on the
 * data. Fees and counts run upward through the hooks: the detail adds to the totals of the date,
 * the date footer adds those to the grand totals, and the summary prints the result. The totals
 * are members shared by the hooks, so the order of reset, add and carry over matters.
 */
#include "reports/forms/rptQADebit.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportGroup.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/ReportFormat.h"
#include "shell/Helpers.h"

TrptQADebit::TrptQADebit(TReportContext& context) : TReportForm(context, QStringLiteral("QADebit")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    // Zeroes both levels of totals, so that printing the same object again does not add to the
    // sums of the run before.
    r.BeforePrint = [this](bool&) {
        TotTransCount = GrandTransCount = 0;
        TotTotalQAFee = GrandTotalQAFee = 0;
    };
    TReportBand* title = r.AddBand(TBandKind::Title, 76);
    Caption(title, 250, 0, 300, QStringLiteral("QA FEES REPORT"), true, 18);
    title->AddSysData(TSysDataKind::Date, 10, 20, 200, 16, QStringLiteral("RUN DATE: "));
    title->AddSysData(TSysDataKind::Time, 220, 20, 200, 16, QStringLiteral("RUN TIME: "));
    TReportLabel* range = Value(title, 10, 38, 500, "DateRange");
    TReportLabel* dealer = Value(title, 10, 54, 500, "DealerName");
    // The two dates are public members filled after construction, so the captions are put together
    // here and not when the labels are made.
    title->BeforePrint = [this, range, dealer](bool&) {
        range->Caption = "DATE RANGE: From " + QAFeesFromDate + " to " + QAFeesToDate;
        dealer->Caption = "DEALER NAME: " + Context().Company().Name;
    };
    TReportBand* pageHeader = r.AddBand(TBandKind::PageHeader, 18);
    pageHeader->AddSysData(TSysDataKind::PageNumber, 600, 0, 100, 16, QStringLiteral("Page:"));

    const double cols[] = {10, 90, 260, 350, 450, 520, 620};
    const char* caps[] = {"CTRL #", "OWNER", "AUDIT DATE", "AUDIT STATUS", "QA FEES", "TRANSACTION ID", "VIN"};
    TReportGroup* byDate = r.AddGroup(QStringLiteral("DebitDate"), 40);
    TReportLabel* debitDate = Value(byDate->Header(), 10, 2, 300, "DebitDate");
    debitDate->Font.setBold(true);
    for (int i = 0; i < 7; ++i)
        Caption(byDate->Header(), cols[i], 22, 98, QLatin1String(caps[i]), true);
    // A new date starts its totals at zero; the footer has carried the old ones into the grand
    // totals by then.
    byDate->Header()->BeforePrint = [this, debitDate](bool&) {
        TotTransCount = 0;
        TotTotalQAFee = 0;
        debitDate->Caption = "DEBIT DATE: " + TReportFormat::DateText(Field("DebitDate"));
    };
    TReportGroup* byCompany = r.AddGroup(QStringLiteral("CompanyCode"), 18);
    TReportLabel* cmf = Value(byCompany->Header(), 10, 0, 300, "CompanyCode");
    byCompany->Header()->BeforePrint = [this, cmf](bool&) { cmf->Caption = "CMF #: " + Field("CompanyCode"); };

    TReportBand* detail = r.AddBand(TBandKind::Detail, 16);
    QList<TReportLabel*> v;
    // The owner column is 168 wide because the next column starts 170 further on, at 260 after 90.
    for (int i = 0; i < 7; ++i)
        v << Value(detail, cols[i], 0, i == 1 ? 168 : 98, QStringLiteral("Col%1").arg(i));
    detail->BeforePrint = [this, v](bool&) {
        const QString first = Field("FirstName").trimmed(), last = Field("LastName").trimmed();
        v[0]->Caption = Field("Control");
        // With both names the line reads "first last"; with one it is that name without a stray
        // space, and with neither it is empty.
        v[1]->Caption = !first.isEmpty() && !last.isEmpty() ? first + " " + last : first.isEmpty() ? last : first;
        v[2]->Caption = TReportFormat::DateText(Field("AuditDate"));
        const QString status = Field("AuditStatus").trimmed();
        // Statuses other than approved and rejected print their own letter.
        v[3]->Caption = status == "A" ? "APPROVED" : status == "R" ? "REJECTED" : status;
        // CentsOf yields cents while FormatDollars and the totals work in dollars: 1250 cents
        // become 12.5.
        const double fee = TReportFormat::CentsOf(Field("QAFee")) / 100.0;
        v[4]->Caption = FormatDollars(fee);
        v[5]->Caption = Field("TransactionId");
        v[6]->Caption = Field("vehVIN");
        TotTotalQAFee += fee;
        ++TotTransCount;
    };
    TReportBand* dateFooter = byDate->AddFooter(20);
    TReportLabel* daily = Value(dateFooter, 10, 2, 500, "DailyTotals");
    // Prints the totals of the date, then carries them over. This is where the grand totals grow:
    // dates with 3 and 2 rows give 5.
    dateFooter->BeforePrint = [this, daily](bool&) {
        daily->Caption = QStringLiteral("DAILY TOTALS: %1   %2").arg(TotTransCount).arg(FormatDollars(TotTotalQAFee));
        GrandTransCount += TotTransCount;
        GrandTotalQAFee += TotTotalQAFee;
    };
    TReportBand* summary = r.AddBand(TBandKind::Summary, 50);
    Caption(summary, 10, 0, 680, QString(86, QLatin1Char('=')));
    TReportLabel* grand = Value(summary, 10, 16, 500, "GrandTotals");
    grand->Font.setBold(true);
    Caption(summary, 10, 32, 680, QString(86, QLatin1Char('=')));
    summary->BeforePrint = [this, grand](bool&) {
        grand->Caption = QStringLiteral("GRAND TOTALS: %1   %2").arg(GrandTransCount).arg(FormatDollars(GrandTotalQAFee));
    };
}
