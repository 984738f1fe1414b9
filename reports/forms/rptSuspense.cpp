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
    r.PrintIfEmpty = true;
    r.BeforePrint = [this](bool&) { RecordCount = 0; };
    TReportBand* header = r.AddBand(TBandKind::PageHeader, 96);
    Caption(header, 250, 0, 300, QStringLiteral("TITLE SUSPENSE REPORT"), true, 18);
    header->AddSysData(TSysDataKind::Date, 10, 20, 200, 16, QStringLiteral("Run Date: "));
    header->AddSysData(TSysDataKind::Time, 220, 20, 200, 16, QStringLiteral("Run Time: "));
    header->AddSysData(TSysDataKind::PageNumber, 600, 20, 100, 16, QStringLiteral("Page: "));
    const double cols[] = {10, 110, 250, 360, 460, 560, 640};
    Caption(header, cols[0], 44, 100, QStringLiteral("Suspense Code"), true);
    Caption(header, cols[1], 44, 300, QStringLiteral("Suspense Description"), true);
    Caption(header, cols[0], 60, 100, QStringLiteral("Dealer Number"), true);
    Caption(header, cols[1], 60, 300, QStringLiteral("Dealer Name"), true);
    const char* third[] = {"Effective Date", "VIN", "Title Number", "Title Status", "Service Date", "Veh. Number",
                           "Purchase Date"};
    for (int i = 0; i < 7; ++i)
        Caption(header, cols[i], 76, 98, QLatin1String(third[i]), true);
    TReportBand* detail = r.AddBand(TBandKind::Detail, 66);
    TReportLabel* code = Value(detail, cols[0], 0, 100, "SuspenseCode");
    TReportLabel* desc = Value(detail, cols[1], 0, 500, "SuspenseDesc");
    TReportLabel* dealerNo = Value(detail, cols[0], 16, 100, "DealerNo");
    TReportLabel* dealerName = Value(detail, cols[1], 16, 500, "DealerName");
    QList<TReportLabel*> v;
    for (int i = 0; i < 7; ++i)
        v << Value(detail, cols[i], 32, 98, QStringLiteral("Line3_%1").arg(i));
    TReportLabel* comment = Value(detail, cols[0], 48, 680, "TitleComment");
    detail->BeforePrint = [this, code, desc, dealerNo, dealerName, v, comment](bool& print) {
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
    summary->BeforePrint = [this, count](bool&) { count->Caption = QStringLiteral("RECORD COUNT: %1").arg(RecordCount); };
}
