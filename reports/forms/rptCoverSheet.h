#pragma once
#include "reports/forms/ReportForm.h"

class TReportImage;
class TReportLabel;

// The package cover sheet for the department: the deal's package fields and a PDF417 symbol
// of them joined by "*" (a temporary registration's tag as "ONORDR!"). Printer group 1.
class TrptCoverSheet : public TReportForm {
public:
    explicit TrptCoverSheet(TReportContext& context);

    // The symbol's text of the current deal, as Latin-1.
    QByteArray BarCodeText() const;

    TReportImage* imgBarCode = nullptr;
    TReportLabel *lblPackage, *lblDocType, *lblDate, *lblDealer, *lblCustomer, *lblLastName, *lblTag, *lblTitle,
        *lblTypeCode, *lblVIN, *lblNumericType, *lblControl;

private:
    void TitleBeforePrint();
};
