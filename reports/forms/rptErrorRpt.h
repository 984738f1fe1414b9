#pragma once
#include "reports/forms/ReportForm.h"

// The host's messages for a deal, printed from the entry form: control, owner, date and time
// and Msg1-Msg10. Closes the dispatcher's query after printing.
class TrptErrorRpt : public TReportForm {
public:
    explicit TrptErrorRpt(TReportContext& context);

    static QString OwnerLine(const class TReportDataSet& row);
};
