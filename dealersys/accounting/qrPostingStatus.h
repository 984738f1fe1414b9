#pragma once
#include "reports/forms/ReportForm.h"

// The posting status report "DEALER POSTING ACTIVITY REPORTING" over the report dispatcher's
// shared query (filled by TdmReport::SetSQLForPostingSummary): one line per posting-status row
// with its error message under the status, and the total of the debit amounts.
class TqrPostingStatus : public TReportForm {
public:
    explicit TqrPostingStatus(TReportContext& context);

    qint64 GrandTotal = 0;  // cents

    // A stored debit amount ("12.50") as cents; an amount without "." or empty adds nothing.
    static qint64 AmountCents(const QString& debitAmount);
};
