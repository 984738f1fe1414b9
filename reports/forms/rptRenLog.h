#pragma once
#include "reports/forms/ReportForm.h"

// The renewal processing log: the successful renewals of the communication table (status
// "0") and the unsuccessful ones ("1", "2") with their host messages grouped by message
// number. SetDB points the dispatcher's two queries at those rows. Failed renewals print also
// when none succeeded.
class TrptRenLog : public TReportForm {
public:
    explicit TrptRenLog(TReportContext& context);

    void SetDB();
    // True when SetDB found anything to log.
    bool HasRows() const { return HasSuccesses || !FailedLines.isEmpty(); }

private:
    QStringList FailedLines;  // "control<TAB>message" in print order
    class TReportStringsBand* FailedBand = nullptr;
    bool HasSuccesses = false;
};
