#pragma once
#include "reports/forms/ReportForm.h"

// The QA fees report: QA debit-fee rows grouped by debit date and company code, per-date and
// grand totals of count and fee, for the date range the dispatcher copies in.
class TrptQADebit : public TReportForm {
public:
    explicit TrptQADebit(TReportContext& context);

    QString QAFeesFromDate, QAFeesToDate;
    int TotTransCount = 0, GrandTransCount = 0;
    double TotTotalQAFee = 0, GrandTotalQAFee = 0;
};
