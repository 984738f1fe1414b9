#pragma once
#include <QStringList>

#include "reports/forms/ReportForm.h"

// The completed-transaction report of the bundle run and of the on-demand date range: the
// registration rows grouped by completion date (MultiDate) and dealer, three lines a deal,
// dealer totals, daily totals (for a dealer company) and grand totals of count and EFT amount.
// An amount that is not a whole number of cents counts 0.
class TrptComplete : public TReportForm {
public:
    explicit TrptComplete(TReportContext& context) : TrptComplete(context, false) {}

    // The registration columns the form reads, either kind: its callers select these instead
    // of every column of the wide registration table. A field read here must be listed here.
    static const QStringList& Columns();
    // Columns() as a select list: "Control, Dealer, ...".
    static QString SelectList();

    int TotTransCount = 0, DailyTransCount = 0, GrandTransCount = 0;
    double TotTotalEFT = 0, DailyTotalEFT = 0, GrandTotalEFT = 0;

protected:
    TrptComplete(TReportContext& context, bool tempTags);

private:
    bool TempTags;
};
