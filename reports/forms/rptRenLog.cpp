/*
 * Logs renewals in two parts fed in different ways. SetDB runs two queries over the same table:
 * the shared query stays open and drives the detail band row by row, while the failures are read
 * at once into a list of text lines for a strings band. HasSuccesses and FailedLines tell the
 * bands which part to print. SetDB must therefore run after construction and before printing, and
 * again before another print, as the shared query is closed afterwards.
 */
#include "reports/forms/rptRenLog.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncQuery.h"
#include "database/engine/Query.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportStringsBand.h"
#include "reports/engine/ReportSysData.h"
#include "reports/forms/ReportFormat.h"

namespace {

// Ends in the middle of a condition on the first character of TransStat; SetDB adds the comparison
// and the sort order. Both queries so read the same columns.
QString RenewalSql() {
    return "SELECT Control, Own1LastName, PlateTagCode, TradeMake, Plate, Sticker, VehVIN, PlateExpDate, Msg1, Msg2, "
           "Msg3, Msg4, Msg5, Msg6, Msg7, Msg8, Msg9, Msg10, substr(TransStat, 1, 1) AS TransStatus FROM " +
           MarlowTableName(ttRegComm) + " WHERE TransType = :renc AND substr(TransStat, 1, 1) ";
}

} // namespace

TrptRenLog::TrptRenLog(TReportContext& context) : TReportForm(context, QStringLiteral("Renewal Log")) {
    TReport& r = Report();
    // Prints when there is anything to log: successes or failures.
    r.PrintIfEmpty = true;
    TReportBand* header = r.AddBand(TBandKind::PageHeader, 56);
    Caption(header, 200, 0, 300, QStringLiteral("REGISTRATION RENEWAL"), true, 18);
    Caption(header, 200, 18, 300, QStringLiteral("PROCESSING LOG"), true, 18);
    header->AddSysData(TSysDataKind::Date, 10, 38, 200, 16, QStringLiteral("RUN DATE: "));
    header->AddSysData(TSysDataKind::Time, 220, 38, 200, 16, QStringLiteral("RUN TIME: "));
    header->AddSysData(TSysDataKind::PageNumber, 600, 38, 100, 16, QStringLiteral("Page: "));

    const double cols[] = {10, 100, 220, 380, 460, 540, 620};
    TReportBand* column = r.AddBand(TBandKind::ColumnHeader, 34);
    Caption(column, 10, 0, 300, QStringLiteral("SUCCESSFUL TRANSACTIONS"), true);
    const char* caps[] = {"CNTL NO", "NAME", "VIN", "PREV TAG", "PLATE NO", "DECAL NO", "EXP DATE"};
    for (int i = 0; i < 7; ++i)
        Caption(column, cols[i], 16, 90, QLatin1String(caps[i]), true);
    // The heading of the successes would otherwise stand over nothing when only failures are
    // printed.
    column->BeforePrint = [this](bool& print) { print = HasSuccesses; };

    TReportBand* detail = r.AddBand(TBandKind::Detail, 16);
    QList<TReportLabel*> v;
    for (int i = 0; i < 7; ++i)
        v << Value(detail, cols[i], 0, i == 2 ? 160 : 80, QStringLiteral("Col%1").arg(i));
    detail->BeforePrint = [this, v](bool& print) {
        if (Context().QueryData().Eof()) {
            print = false;  // no successful renewal: the failures follow all the same
            return;
        }
        v[0]->Caption = Field("Control");
        v[1]->Caption = Field("Own1LastName").left(15);
        v[2]->Caption = Field("VehVIN");
        // The previous tag is shown for code "SR" only and is left empty for the others.
        v[3]->Caption = Field("PlateTagCode").trimmed() == "SR" ? Field("TradeMake") : QString();
        v[4]->Caption = Field("Plate");
        v[5]->Caption = Field("Sticker");
        v[6]->Caption = TReportFormat::DateText(Field("PlateExpDate"));
    };

    TReportBand* failedHeading = r.AddSubDetail(nullptr, 34);
    failedHeading->Name = QStringLiteral("UnsuccessfulHeading");
    // A count of 0 or 1 prints the heading once when there are failures and not at all when there
    // are none.
    failedHeading->Count = [this] { return FailedLines.isEmpty() ? 0 : 1; };
    Caption(failedHeading, 10, 0, 300, QStringLiteral("UNSUCCESSFUL TRANSACTIONS"), true);
    Caption(failedHeading, 10, 16, 90, QStringLiteral("CNTL NO"), true);
    Caption(failedHeading, 100, 16, 300, QStringLiteral("MESSAGES"), true);
    TReportStringsBand* failed = r.AddStringsBand(nullptr, 16);
    failed->Name = QStringLiteral("Unsuccessful");
    TReportLabel* control = Value(failed, 10, 0, 90, "FailedControl");
    TReportLabel* message = Value(failed, 100, 0, 600, "FailedMessage");
    // Splits at the first tab only: the second call takes everything from part 1 on, so a tab
    // inside the message is kept.
    failed->BeforePrint = [failed, control, message](bool&) {
        const QString item = failed->CurrentItem();
        control->Caption = item.section(QLatin1Char('\t'), 0, 0);
        message->Caption = item.section(QLatin1Char('\t'), 1);
    };
    // Kept because SetDB fills the band later, once the failures are known.
    FailedBand = failed;
    r.AfterPrint = [this] { Context().SharedQuery().Close(); };
}

void TrptRenLog::SetDB() {
    TEncQuery& q = Context().SharedQuery();
    // The query is shared with others, so it is closed and its old parameters are cleared before
    // the new ones are set.
    q.Close();
    q.SetSQL(RenewalSql() + "= :ok ORDER BY TransStatus");
    q.ClearParams();
    q.SetParams({{"renc", "RENC"}, {"ok", "0"}});
    q.Open();
    q.First();
    TQuery& failed = Context().RenErrorQuery();
    failed.Close();
    failed.SetSQL(RenewalSql() + "IN (:one, :two) ORDER BY TransStatus");
    failed.ClearParams();
    failed.SetParams({{"renc", "RENC"}, {"one", "1"}, {"two", "2"}});
    failed.Open();
    failed.First();
    // The failures grouped by message number: every deal's Msg1, then every Msg2, ...
    FailedLines.clear();
    // The message number is the outer loop, so the failed rows are walked ten times. If deals A
    // and B both have Msg1 and only A has Msg2, the lines are A's Msg1, B's Msg1, then A's Msg2.
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("Msg%1").arg(n);
        for (failed.First(); !failed.Eof(); failed.Next()) {
            const QString msg = failed.FieldByName(name).AsString();
            if (msg.trimmed().isEmpty())
                continue;
            // The control number is written only beside Msg1; later messages leave that column
            // blank. The tab is there in both cases, as the band splits on it.
            FailedLines << (n == 1 ? failed.FieldByName("Control").AsString() : QString()) + "\t" + msg;
        }
    }
    failed.First();
    FailedBand->Items = FailedLines;
    // Taken from the successes query alone; failures are judged by FailedLines.
    HasSuccesses = !q.IsEmpty();
}
