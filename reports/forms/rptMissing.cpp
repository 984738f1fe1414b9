/*
 * Prints a list of inventory items with their status, series and serial. The constructor first
 * reads the series table into a lookup, then lays out the bands and hangs callbacks on them. The
 * captions that vary are filled in those callbacks at print time, so the title and statement may
 * be set after construction, as long as it is before the header prints.
 */
#include "reports/forms/rptMissing.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "platform/Clock.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"

TrptMissing::TrptMissing(TReportContext& context) : TReportForm(context, QStringLiteral("Missing Report")) {
    // A failure part way through keeps the rows already read, and the report is still laid out.
    try {
        TTable series;
        series.SetDatabase(&context.CompanyDatabase());
        series.SetTableName(MarlowTableName(ttIvMaster));
        series.Open();
        // Codes are trimmed because they serve as lookup keys. If a code occurs twice, the later
        // row's description replaces the earlier one.
        for (series.First(); !series.Eof(); series.Next())
            Series.insert(series.FieldByName("MasterIdCode").AsString().trimmed(),
                          series.FieldByName("IvDescription").AsString());
    } catch (const std::exception&) {
        // No series table: the series column prints empty.
    }
    TReport& r = Report();
    r.PrintIfEmpty = false;
    TReportBand* header = r.AddBand(TBandKind::PageHeader, 80);
    TReportLabel* title = Value(header, 150, 0, 420, "Title", 18);
    title->Font.setBold(true);
    TReportLabel* date = Value(header, 10, 24, 350, "StatusDate");
    TReportLabel* dealer = Value(header, 370, 24, 340, "Dealer");
    TReportLabel* statement = Value(header, 10, 44, 700, "Statement", 32);
    statement->WordWrap = true;
    header->BeforePrint = [this, title, date, dealer, statement](bool&) {
        title->Caption = ReportTitle.isEmpty() ? QStringLiteral("MISSING/DAMAGED/RETURNED INVENTORY REPORT") : ReportTitle;
        date->Caption = "STATUS DATE: " + TClock::Instance().Now().toString(QStringLiteral("ddd MMM d h:mm:ss AP yyyy"));
        dealer->Caption = "DEALER: " + Context().Company().Name;
        statement->Caption = ReportStatement;
    };
    TReportBand* titleBand = r.AddBand(TBandKind::Title, 24);
    Caption(titleBand, 10, 0, 120, "STATUS", true);
    Caption(titleBand, 140, 0, 300, "SERIES", true);
    Caption(titleBand, 450, 0, 200, "SERIAL", true);
    Caption(titleBand, 10, 14, 640, QString(80, QLatin1Char('-')));
    TReportBand* detail = r.AddBand(TBandKind::Detail, 16);
    TReportLabel* status = Value(detail, 10, 0, 120, "Status");
    TReportLabel* seriesLabel = Value(detail, 140, 0, 300, "Series");
    TReportLabel* serial = Value(detail, 450, 0, 200, "Serial");
    detail->BeforePrint = [this, status, seriesLabel, serial](bool&) {
        status->Caption = StatusWord(Field("IvStat"));
        // Trimmed to match the keys stored by the constructor. A code with no entry gives an empty
        // caption.
        seriesLabel->Caption = Series.value(Field("IvMasterID").trimmed());
        serial->Caption = Field("IvSerial");
    };
    TReportBand* footer = r.AddBand(TBandKind::PageFooter, 18);
    footer->AddSysData(TSysDataKind::PageNumber, 600, 0, 100, 16, QStringLiteral("Page: "));
}

// Decides on the first character alone and is case-sensitive: "D1" gives "Damaged", while "d" or "
// D" gives "ERROR". Empty text is mapped to 0 so that at(0) is not called on it, and it also ends
// as "ERROR".
QString TrptMissing::StatusWord(const QString& ivStat) {
    switch (ivStat.isEmpty() ? 0 : ivStat.at(0).unicode()) {
    case 'D': return QStringLiteral("Damaged");
    case 'M': return QStringLiteral("Missing");
    case 'R': return QStringLiteral("Returned");
    case 'X': return QStringLiteral("Voided");
    default: return QStringLiteral("ERROR");
    }
}
