#pragma once
#include "reports/forms/ReportForm.h"

// The letter to a customer that the titles of salvage vehicles declared non-rebuildable were
// received for cancellation: letter head of the company, fixed body with the edition's statute,
// the first deal's title, vehicle and stock numbers, and the department's phone and address.
class TrptNonRebuildable : public TReportForm {
public:
    explicit TrptNonRebuildable(TReportContext& context);
};
