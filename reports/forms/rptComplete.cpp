/*
 * Lays out a report of finished deals in its constructor and fills it row by row through handlers
 * that run while the report prints. A date group encloses a dealer group, which encloses a detail
 * band of three text lines per deal. Counts and EFT sums travel upward: the detail handler adds to
 * the dealer's sums, the dealer footer hands these to the daily and grand sums after it has
 * printed, and the date and dealer headers clear their own level for the next group. The handlers
 * share these sums as members of the form, so the order of clearing, adding and handing on must
 * stay as it is.
 */
#include "reports/forms/rptComplete.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportGroup.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportShape.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/ReportFormat.h"
#include "database/modules/RegDataModule.h"
#include "shell/Helpers.h"

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid for callers. The handlers read fields by name, so the order of the entries affects the
// select list but not the printed form.
const QStringList& TrptComplete::Columns() {
    static const QStringList columns = {
        // groups
        QStringLiteral("MultiDate"), QStringLiteral("Dealer"),
        // the three lines of a deal
        QStringLiteral("Control"), QStringLiteral("Own1LastName"), QStringLiteral("Own1ID"),
        QStringLiteral("PlateTagCode"), QStringLiteral("DMVDate"), QStringLiteral("UserId"),
        QStringLiteral("MotorHomeChassis"), QStringLiteral("VehVIN"), QStringLiteral("VehYear"),
        QStringLiteral("VehMake"), QStringLiteral("Plate"), QStringLiteral("Warranty"),
        QStringLiteral("TradeYear"), QStringLiteral("TradeVIN"), QStringLiteral("TradeBody"),
        QStringLiteral("EFTAmount"), QStringLiteral("TradeModel"), QStringLiteral("TradePlateType"),
        QStringLiteral("VehWeightOverride"), QStringLiteral("Sticker")};
    return columns;
}

// The names are joined bare, with no quotes and no table prefix, so the text suits a select from
// one table. In a join, a name found in both tables would be ambiguous.
QString TrptComplete::SelectList() { return Columns().join(QStringLiteral(", ")); }

// tempTags switches the headings, the second line of the date header and the cell under "CERT #"
// or "TITLE #". The layout, the totals and the columns read stay the same for both kinds.
TrptComplete::TrptComplete(TReportContext& context, bool tempTags)
    : TReportForm(context, QStringLiteral("Complete Report")), TempTags(tempTags) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    // Clears all three levels at the start of a run, so that printing the same form object again
    // does not add to the sums of the run before.
    r.BeforePrint = [this](bool&) {
        TotTransCount = DailyTransCount = GrandTransCount = 0;
        TotTotalEFT = DailyTotalEFT = GrandTotalEFT = 0;
    };

    TReportGroup* byDate = r.AddGroup(QStringLiteral("MultiDate"), 112);
    TReportBand* dateHeader = byDate->Header();
    dateHeader->Name = QStringLiteral("DateHeader");
    Caption(dateHeader, 10, 0, 500,
            tempTags ? QStringLiteral("TEMPORARY TAG  TRANSACTION REPORT") : QStringLiteral("COMPLETED TRANSACTION REPORT"),
            true, 18);
    TReportLabel* line1 = Value(dateHeader, 10, 20, 400, "DealerName");
    TReportLabel* line2 = Value(dateHeader, 10, 36, 400, "Line2");
    TReportLabel* line3 = Value(dateHeader, 10, 52, 400, "CompletedDate");
    Caption(dateHeader, 420, 20, 300,
            tempTags ? QStringLiteral("TEMPORARY TAG TRANSACTIONS") : QStringLiteral("TITLE TRANSACTIONS"), true);
    // Left edges of the six columns, used by the headings and by the detail cells alike, so a
    // change here moves both together.
    const double cols[] = {10, 110, 280, 390, 500, 610};
    const char* row1[] = {"CTRL #", "OWNER", "DMV CUST #", "TRANS TYPE", "ISSUE DATE", "USER"};
    // The fifth heading follows tempTags and has to agree with v[10] in the detail handler, which
    // makes the same choice for the value.
    const char* row2[] = {"STOCK #", "VIN", "YEAR MAKE", "PLATE #", tempTags ? "CERT #" : "TITLE #", ""};
    const char* row3[] = {"DLR CUST #", "PLT CLASS", "TOT EFT", "AUDIT #", "", ""};
    for (int i = 0; i < 6; ++i) {
        Caption(dateHeader, cols[i], 72, 105, QLatin1String(row1[i]), true);
        Caption(dateHeader, cols[i], 86, 105, QLatin1String(row2[i]), true);
        Caption(dateHeader, cols[i], 100, 105, QLatin1String(row3[i]), true);
    }
    // The daily sums are cleared here, before a deal of the new date is added. The labels are
    // captured as pointer copies, because the local variables end with the constructor while the
    // handler runs later.
    dateHeader->BeforePrint = [this, line1, line2, line3](bool&) {
        DailyTransCount = 0;
        DailyTotalEFT = 0;
        // A MultiDate that gives no valid date leaves shortDate empty, and the captions then end
        // after their colon.
        const QDate date = TReportFormat::MarlowDate(Field("MultiDate"));
        const QString shortDate = date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
        line1->Caption = "DEALER NAME: " + Context().Company().Name;
        // The temporary tag report gives up the deposit date for the dealer number. The other kind
        // prints the one MultiDate value on both lines.
        if (TempTags) {
            line2->Caption = "DEALER NUMBER: " + Context().Company().DMVLicense;
            line3->Caption = "COMPLETED DATE: " + shortDate;
        } else {
            line2->Caption = "DEPOSIT DATE: " + shortDate;
            line3->Caption = "COMPLETED DATE: " + shortDate;
        }
    };

    TReportGroup* byDealer = r.AddGroup(QStringLiteral("Dealer"), 20);
    TReportLabel* dealer = Value(byDealer->Header(), 10, 2, 400, "DealerNumber");
    dealer->Font.setBold(true);
    // The previous dealer's footer has handed its sums on by now, so they can start again from
    // zero.
    byDealer->Header()->BeforePrint = [this, dealer](bool&) {
        TotTransCount = 0;
        TotTotalEFT = 0;
        dealer->Caption = "DEALER NUMBER: " + Field("Dealer");
    };

    TReportBand* detail = r.AddBand(TBandKind::Detail, 50);
    QList<TReportLabel*> v;
    for (int line = 0; line < 3; ++line)
        for (int i = 0; i < 6; ++i)
            // As wide as the column: a VIN in the 105 of the others lost its last five characters.
            v << Value(detail, cols[i], line * 15, i < 5 ? cols[i + 1] - cols[i] : 110,
                       QStringLiteral("Detail%1_%2").arg(line).arg(i), 15);
    detail->BeforePrint = [this, v](bool&) {
        auto f = [this](const char* name) { return Field(QLatin1String(name)); };
        v[0]->Caption = f("Control");
        v[1]->Caption = f("Own1LastName").left(20);
        v[2]->Caption = f("Own1ID").left(10);
        v[3]->Caption = TRegDataModule::GetTagCodeString(f("PlateTagCode").trimmed());
        v[4]->Caption = TReportFormat::DateText(f("DMVDate"));
        v[5]->Caption = f("UserId");
        v[6]->Caption = f("MotorHomeChassis");
        v[7]->Caption = f("VehVIN");
        v[8]->Caption = f("VehYear").left(4) + " " + f("VehMake").left(4);
        v[9]->Caption = f("Plate");
        // The title number is stored in three fields and put together without separators. The +
        // binds tighter than ?:, so all three belong to the second choice.
        v[10]->Caption = TempTags ? f("Warranty") : f("TradeYear") + f("TradeVIN") + f("TradeBody");
        v[11]->Caption.clear();
        // Dividing by 100.0 keeps the fraction: 12345 cents become 123.45. A deal whose amount
        // counts 0 still raises the transaction count.
        const double eft = TReportFormat::CentsOf(f("EFTAmount")) / 100.0;
        v[12]->Caption = f("TradeModel").left(10);
        v[13]->Caption = f("TradePlateType") + f("VehWeightOverride");
        v[14]->Caption = FormatDollars(eft);
        // A sticker of "0" prints as blank. The blanks around it are trimmed for the test, not for
        // the printed value.
        v[15]->Caption = f("Sticker").trimmed() == "0" ? QString() : f("Sticker");
        // The sums grow as a side effect of filling the band, so a second call of this handler for
        // the same deal would count it twice.
        TotTotalEFT += eft;
        ++TotTransCount;
    };

    TReportBand* dealerFooter = byDealer->AddFooter(20);
    TReportLabel* dealerTotals = Value(dealerFooter, 10, 2, 600, "DealerTotals");
    dealerFooter->BeforePrint = [this, dealerTotals](bool&) {
        dealerTotals->Caption = QStringLiteral("TOTALS: %1   %2").arg(TotTransCount).arg(FormatDollars(TotTotalEFT));
    };
    // Runs after the footer's text was made from the dealer's sums. A footer that was not printed
    // adds nothing to the daily and grand sums, which keeps them equal to the dealer totals shown
    // on paper.
    dealerFooter->AfterPrint = [this](bool printed) {
        if (!printed)
            return;
        DailyTransCount += TotTransCount;
        GrandTransCount += TotTransCount;
        DailyTotalEFT += TotTotalEFT;
        GrandTotalEFT += TotTotalEFT;
    };
    TReportBand* dateFooter = byDate->AddFooter(22);
    TReportLabel* daily = Value(dateFooter, 10, 2, 600, "DailyTotals");
    daily->Font.setBold(true);
    // A company that is not a dealer gets no daily line. The grand totals do not depend on this,
    // since the dealer footers feed them directly.
    dateFooter->BeforePrint = [this, daily](bool& print) {
        print = Context().Company().IsDealer;
        daily->Caption = QStringLiteral("DAILY TOTALS: %1   %2").arg(DailyTransCount).arg(FormatDollars(DailyTotalEFT));
    };
    TReportBand* summary = r.AddBand(TBandKind::Summary, 24);
    TReportLabel* grand = Value(summary, 10, 4, 600, "GrandTotals");
    grand->Font.setBold(true);
    summary->BeforePrint = [this, grand](bool&) {
        grand->Caption = QStringLiteral("GRAND TOTALS: %1   %2").arg(GrandTransCount).arg(FormatDollars(GrandTotalEFT));
    };
    TReportBand* footer = r.AddBand(TBandKind::PageFooter, 18);
    footer->AddSysData(TSysDataKind::Date, 10, 0, 200, 16, QStringLiteral("RUN DATE: "));
    footer->AddSysData(TSysDataKind::Time, 220, 0, 200, 16, QStringLiteral("RUN TIME: "));
    footer->AddSysData(TSysDataKind::PageNumber, 600, 0, 100, 16, QStringLiteral("Page: "));
}
