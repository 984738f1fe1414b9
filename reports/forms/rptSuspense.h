#pragma once
#include "reports/forms/ReportForm.h"

// The title suspense report: the suspense records the caller put in the shared query, three
// lines each, and the record count. Always prints (an empty list shows a count of 0).
class TrptSuspense : public TReportForm {
public:
    explicit TrptSuspense(TReportContext& context);

    int RecordCount = 0;
};
