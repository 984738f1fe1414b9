/*
 * Prints a page for a deal with its control number, owner, time of printing and up to ten stored
 * messages. The constructor places the labels, and the detail handler fills them from the current
 * row, with OwnerLine choosing the name to show.
 */
#include "reports/forms/rptErrorRpt.h"

#include "database/crypto/EncQuery.h"
#include "platform/Clock.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/engine/ReportLabel.h"

// The first letter of Own1Type decides which name is used. Type L prefers the lease name and falls
// back to the owner's last name when there is none; an unlisted type gives an empty line.
QString TrptErrorRpt::OwnerLine(const TReportDataSet& row) {
    auto f = [&row](const char* name) { return row.FieldText(QLatin1String(name)); };
    const QString type = f("Own1Type").left(1);
    if (type == "C" || type == "R")
        return f("Own1LastName");
    if (type == "I")
        return f("Own1FirstName").isEmpty() ? f("Own1LastName") : f("Own1LastName") + ", " + f("Own1FirstName");
    if (type == "L") {
        if (f("LeaseName").isEmpty())
            return f("Own1LastName");
        return f("LeaseFirstName").isEmpty() ? f("LeaseName") : f("LeaseName") + ", " + f("LeaseFirstName");
    }
    return QString();
}

TrptErrorRpt::TrptErrorRpt(TReportContext& context) : TReportForm(context, QStringLiteral("Error Message Report")) {
    TReport& r = Report();
    r.PrintIfEmpty = false;
    // Rows can no longer be read from the shared query after this, so a caller that needs them
    // again must reopen it.
    r.AfterPrint = [this] { Context().SharedQuery().Close(); };
    TReportBand* detail = r.AddBand(TBandKind::Detail, 260);
    detail->ForceNewPage = true;
    Caption(detail, 250, 0, 300, "ERROR MESSAGES", true, 20);
    Caption(detail, 10, 30, 120, "Control Number:");
    TReportLabel* control = Value(detail, 140, 30, 200, "Control");
    Caption(detail, 10, 46, 120, "Owner:");
    TReportLabel* owner = Value(detail, 140, 46, 500, "Owner");
    Caption(detail, 10, 62, 120, "Date/Time:");
    TReportLabel* now = Value(detail, 140, 62, 200, "DateTime");
    Caption(detail, 10, 86, 200, "Error Message(s):", true);
    QList<TReportLabel*> lines;
    for (int i = 0; i < 10; ++i)
        lines << Value(detail, 30, 104 + i * 15, 650, QStringLiteral("Msg%1").arg(i + 1), 15);
    detail->BeforePrint = [this, control, owner, now, lines](bool&) {
        control->Caption = Field("Control");
        owner->Caption = OwnerLine(Context().QueryData());
        // This is the moment the band is filled, not a time stored with the deal.
        now->Caption = TClock::Instance().Now().toString(QStringLiteral("MM/dd/yy hh:mm:ss"));
        // Empty messages are assigned too, which wipes the text left by the deal before.
        for (int i = 0; i < 10; ++i)
            lines[i]->Caption = Field(QStringLiteral("Msg%1").arg(i + 1));
    };
}
