/*
 * Lays out a printed list of posting rows in three bands and sums their debit amounts. The
 * constructor creates the labels once and hangs a BeforePrint callback on the report and on each
 * band; the callbacks fill the captions while the report runs. They share GrandTotal, held in
 * whole cents: the report callback clears it, the detail callback adds to it and the summary
 * callback prints it, so they have to run in that order.
 */
#include "dealersys/accounting/qrPostingStatus.h"

#include "dealersys/accounting/AIServices.h"
#include "platform/Clock.h"
#include "reports/dispatch/dmReport.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportSysData.h"

namespace {
const QString Title = QStringLiteral("DEALER POSTING ACTIVITY REPORTING");
}

// Works on the digits without floating point: "12.50" becomes "1250" and so 1250 cents, which
// relies on exactly two digits after the point. Text that is not a whole number once the point is
// gone, such as "1,200.00" with its comma, counts as 0.
qint64 TqrPostingStatus::AmountCents(const QString& debitAmount) {
    const QString text = debitAmount.trimmed();
    if (!text.contains('.'))
        return 0;
    bool ok = false;
    const qint64 cents = QString(text).remove('.').toLongLong(&ok);
    return ok ? cents : 0;
}

TqrPostingStatus::TqrPostingStatus(TReportContext& context) : TReportForm(context, Title) {
    TReport& r = Report();
    r.Title = Title;
    r.PrintIfEmpty = false;
    // Clearing the total here and not in the constructor lets one report object run again without
    // carrying over the previous sum.
    r.BeforePrint = [this](bool&) { GrandTotal = 0; };

    TReportBand* header = r.AddBand(TBandKind::PageHeader, 96);
    TReportLabel* runDate = Value(header, 0, 0, 200, "RunDate");
    TReportLabel* dealer = Value(header, 0, 16, 200, "Dealer");
    TReportLabel* company = Value(header, 200, 0, 320, "Company");
    company->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    company->Font.setBold(true);
    TReportLabel* title = Caption(header, 200, 16, 320, Title, true);
    title->Alignment = Qt::AlignHCenter | Qt::AlignTop;
    TReportLabel* runTime = Value(header, 560, 0, 160, "RunTime");
    header->AddSysData(TSysDataKind::PageNumber, 560, 16, 160, 16, QStringLiteral("Page: "));
    const QString rule(118, QLatin1Char('-'));
    Caption(header, 0, 32, 720, rule);
    TReportLabel* co = Value(header, 0, 44, 40, "CoTitle");
    Caption(header, 50, 44, 100, "REFERENCE");
    Caption(header, 50, 58, 100, "NUMBER");
    Caption(header, 160, 44, 90, "ACCOUNTING");
    Caption(header, 160, 58, 90, "DATE");
    Caption(header, 255, 44, 100, "TRANSACTION");
    Caption(header, 255, 58, 100, "DATE");
    TReportLabel* debitTitle = Caption(header, 360, 44, 85, "DEBIT");
    debitTitle->Alignment = Qt::AlignRight | Qt::AlignTop;
    TReportLabel* amountTitle = Caption(header, 360, 58, 85, "AMOUNT");
    amountTitle->Alignment = Qt::AlignRight | Qt::AlignTop;
    Caption(header, 460, 44, 260, "TRANSACTION STATUS");
    Caption(header, 460, 58, 260, "MESSAGES");
    Caption(header, 0, 74, 720, rule);
    // The label pointers are captured by value because the callback runs after the constructor's
    // local variables are gone.
    header->BeforePrint = [this, runDate, runTime, dealer, company, co](bool&) {
        // One reading of the clock serves both captions, so date and time cannot come from
        // different sides of midnight.
        const QDateTime now = TClock::Instance().Now();
        const TAIServices& svc = TAIServices::Current();
        runDate->Caption = "RUN DATE: " + now.date().toString("MM/dd/yyyy");
        runTime->Caption = "RUN TIME: " + now.time().toString("hh:mm:ss");
        const QString code = svc.CurrentMarlowCode().isEmpty() ? svc.CurrentDMVCode() : svc.CurrentMarlowCode();
        dealer->Caption = "DEALER: " + code;
        company->Caption = svc.CurrentCompanyName().isEmpty() ? Context().Company().Name : svc.CurrentCompanyName();
        co->Caption = svc.CurrentInterfaceType() == "RR" ? QStringLiteral("SO#") : QStringLiteral("CO#");
    };

    TReportBand* detail = r.AddBand(TBandKind::Detail, 32);
    TReportLabel* sourceCo = Value(detail, 0, 0, 45, "SourceCo");
    TReportLabel* reference = Value(detail, 50, 0, 105, "Reference");
    TReportLabel* voucher = Value(detail, 160, 0, 90, "VoucherDate");
    TReportLabel* transaction = Value(detail, 255, 0, 100, "TransactionDate");
    TReportLabel* debit = Value(detail, 360, 0, 85, "DebitAmount");
    debit->Alignment = Qt::AlignRight | Qt::AlignTop;
    TReportLabel* status = Value(detail, 460, 0, 260, "Status");
    TReportLabel* message = Value(detail, 460, 16, 260, "ErrorMessage");
    detail->BeforePrint = [this, sourceCo, reference, voucher, transaction, debit, status, message](bool&) {
        sourceCo->Caption = Field("SourceCo");
        reference->Caption = Field("Reference");
        voucher->Caption = Field("VoucherDate");
        transaction->Caption = Field("TransactionDate");
        debit->Caption = Field("DebitAmount");
        status->Caption = Field("Status");
        // The cut to 500 characters comes first; then line breaks and runs of blanks shrink to
        // single spaces, so a long message can end up shorter than 500.
        message->Caption = Field("ErrorMessage").left(500).simplified();
        GrandTotal += AmountCents(Field("DebitAmount"));
    };

    TReportBand* summary = r.AddBand(TBandKind::Summary, 36);
    TReportLabel* equals = Caption(summary, 360, 0, 85, QString(12, QLatin1Char('=')));
    equals->Alignment = Qt::AlignRight | Qt::AlignTop;
    TReportLabel* total = Value(summary, 305, 16, 140, "Total");
    total->Alignment = Qt::AlignRight | Qt::AlignTop;
    summary->BeforePrint = [this, total](bool&) {
        // The total is handed over as plain digits in cents, for example "1250" for 12.50.
        total->Caption = TdmReport::FormatMarlowCurrency(QString::number(GrandTotal), false, true, false);
    };
}
