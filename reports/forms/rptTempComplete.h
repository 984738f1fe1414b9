#pragma once
#include "reports/forms/rptComplete.h"

// The temporary-tag transaction report: the completed report's layout with the temporary-tag
// headings, the company's DMV licence and the certificate number in place of the title.
class TrptTempComplete : public TrptComplete {
public:
    explicit TrptTempComplete(TReportContext& context) : TrptComplete(context, true) {}
};
