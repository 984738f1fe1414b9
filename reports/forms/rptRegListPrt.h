#pragma once
#include "reports/forms/ReportForm.h"

// The registration list printed: status word, control, name, purchase date, plate, decal,
// transaction type and fees (EFT amount plus the QA processing fee, "#,##0.00").
class TrptRegListPrt : public TReportForm {
public:
    explicit TrptRegListPrt(TReportContext& context);
};
