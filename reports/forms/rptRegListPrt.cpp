/*
 * Lays out a plain list with one line per row: the page header carries headings and run data, and
 * a hook on the detail band turns the codes, dates and amounts of the current row into text.
 */
#include "reports/forms/rptRegListPrt.h"

#include "database/modules/RegDataModule.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/ReportFormat.h"

TrptRegListPrt::TrptRegListPrt(TReportContext& context)
    : TReportForm(context, QStringLiteral("Registration List Printing")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    TReportBand* header = r.AddBand(TBandKind::PageHeader, 60);
    Caption(header, 250, 0, 250, QStringLiteral("Registration List"), true, 18);
    header->AddSysData(TSysDataKind::PageNumber, 600, 0, 100, 16, QStringLiteral("Page "));
    header->AddSysData(TSysDataKind::Date, 10, 20, 200, 16, QStringLiteral("RUN DATE: "));
    header->AddSysData(TSysDataKind::Time, 220, 20, 200, 16, QStringLiteral("RUN TIME: "));
    // Headings and values share these arrays and stay aligned. Widths leave a gap of 2 before the
    // next column: 10 + 88 ends at 98, and the next starts at 100.
    const double cols[] = {10, 100, 180, 360, 450, 530, 600, 660};
    const double widths[] = {88, 78, 178, 88, 78, 68, 58, 70};
    const char* caps[] = {"STATUS", "CONTROL", "NAME", "PURCHASE", "PLATE", "DECAL", "TYPE", "FEES"};
    for (int i = 0; i < 8; ++i)
        Caption(header, cols[i], 42, widths[i], QLatin1String(caps[i]), true);
    TReportBand* detail = r.AddBand(TBandKind::Detail, 16);
    QList<TReportLabel*> v;
    for (int i = 0; i < 8; ++i)
        v << Value(detail, cols[i], 0, widths[i], QLatin1String(caps[i]));
    v[7]->Alignment = Qt::AlignRight | Qt::AlignTop;
    detail->BeforePrint = [this, v](bool&) {
        v[0]->Caption = TRegDataModule::GetTransactionStatusString(Field("TransactionStatus"));
        v[1]->Caption = Field("CONTROL");
        // Cut to 22 characters to keep the name inside its column.
        v[2]->Caption = Field("Own1Lastname").left(22);
        v[3]->Caption = TReportFormat::DateText(Field("NotaryDate"));
        v[4]->Caption = Field("PLATE");
        v[5]->Caption = Field("Sticker");
        v[6]->Caption = TRegDataModule::GetTagCodeString(Field("PlateTagCode").trimmed());
        // Both amounts are added as whole cents, so no rounding creeps in: 1050 and 200 make 1250,
        // which is passed on as text to be formatted.
        const qint64 cents = TReportFormat::CentsOf(Field("EFTAmount")) + TReportFormat::CentsOf(Field("LeaseMail"));
        v[7]->Caption = TReportFormat::FormatMarlowCurrency(QString::number(cents), false, true, false);
    };
}
