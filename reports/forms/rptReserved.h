#pragma once
#include "reports/forms/ReportForm.h"

// Reserved transactions of the bundle run (status V or W): control, owner, customer number
// and stock number under a heading with the issue date and the dealer's DMV code.
class TrptReserved : public TReportForm {
public:
    explicit TrptReserved(TReportContext& context);
};
