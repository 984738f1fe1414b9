#pragma once
#include <QString>

#include "reports/forms/ReportForm.h"

// The state's order form for controlled inventory items: one purchase order's lines (number,
// order date, tag code, description, quantity) from the shared query, the company's heading
// and the blanks the dealer fills in by hand. Letter, portrait; printed also without lines.
class TqrPurchaseOrder : public TReportForm {
public:
    explicit TqrPurchaseOrder(TReportContext& context);

    // A stored phone of more than 7 characters as "(aaa) bbb-cccc", else "bbb-cccc"; each part
    // padded with blanks on the left to its width.
    static QString PhoneText(const QString& phone);
};
