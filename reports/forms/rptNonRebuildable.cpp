/*
 * Lays out a one-page letter from fixed captions, database fields and text known only at print
 * time. The database fields are bound by name, while the company's letter head, the statute, the
 * phone and the mailing address are filled in one callback just before the band prints.
 */
#include "reports/forms/rptNonRebuildable.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"

TrptNonRebuildable::TrptNonRebuildable(TReportContext& context)
    : TReportForm(context, QStringLiteral("Non-Rebuildable Letter")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    // One letter per print, for the first deal.
    TReportBand* band = r.AddBand(TBandKind::Title, 900);
    TReportLabel* name = Value(band, 40, 0, 600, "CompanyName", 18);
    name->Font.setBold(true);
    TReportLabel* address = Value(band, 40, 18, 600, "CompanyAddress");
    TReportLabel* city = Value(band, 40, 34, 600, "CompanyCity");
    Caption(band, 40, 90, 600, QStringLiteral("Dear Customer:"));
    // These two labels and the fixed caption below them form one sentence over three lines, 16
    // apart. Changing the wording of one means checking the others.
    TReportLabel* body1 = Value(band, 40, 120, 680, "Body1");
    TReportLabel* body2 = Value(band, 40, 136, 680, "Body2");
    Caption(band, 40, 152, 680, QStringLiteral("amended for salvage vehicles that are decalred non-rebuildable."));
    Caption(band, 40, 184, 680, QStringLiteral("Title(s) cannot be issued on non-rebuildable salvage vehicles."));
    // The three arrays are paired by index, and the field names do not follow the captions: "Title
    // No" prints TradeVIN and "Stock No" prints MotorHomeChassis. The third column is 230 wide, so
    // it ends at 550, just before the next one at 560.
    const double cols[] = {40, 180, 320, 560};
    const char* caps[] = {"Title No", "Year/Make", "Vehicle Identification Number", "Stock No"};
    const char* fields[] = {"TradeVIN", "TradeMake", "VehVIN", "MotorHomeChassis"};
    for (int i = 0; i < 4; ++i) {
        Caption(band, cols[i], 230, i == 2 ? 230 : 130, QLatin1String(caps[i]), true);
        band->AddDBText(cols[i], 248, i == 2 ? 230 : 130, 16, QLatin1String(fields[i]));
    }
    Caption(band, 40, 280, 110, QStringLiteral("Customer No."), true);
    band->AddDBText(160, 280, 200, 16, QStringLiteral("Own1ID"));
    TReportLabel* phone = Value(band, 40, 330, 680, "Phone");
    Caption(band, 40, 356, 680, QStringLiteral("Please mail all correspondence to:"));
    QList<TReportLabel*> mail;
    for (int i = 0; i < 3; ++i)
        mail << Value(band, 60, 374 + i * 16, 600, QStringLiteral("Mail%1").arg(i + 1));
    // The list of mail labels is captured by copy because the local one is gone when the callback
    // runs.
    band->BeforePrint = [this, name, address, city, body1, body2, phone, mail](bool&) {
        const TCompanyRec& c = Context().Company();
        name->Caption = c.Name;
        address->Caption = c.Address;
        city->Caption = QStringLiteral("%1, %2,   %3").arg(c.City, c.State, c.Zip);
        body1->Caption = QStringLiteral("This letter acknowledges that we have received your title(s) for cancellation");
        body2->Caption = QStringLiteral("as required by %1 as").arg(Context().Services().Statute());
        phone->Caption = QStringLiteral("If you have questions, call the department's customer service line at %1.")
                             .arg(Context().Services().Phone());
        const QStringList lines = Context().Services().Address();
        // value() gives an empty string past the end, so a two-line address leaves the third label
        // blank. Lines after the third are not printed.
        for (int i = 0; i < 3; ++i)
            mail[i]->Caption = lines.value(i);
    };
}
