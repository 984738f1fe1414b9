#pragma once
#include <QString>

#include "reports/stateforms/DealTypeList.h"

// The deal whose forms are printed, as the deal lists hand it to the print dialog.
class THostInfo {
public:
    QString CompanyID, CompanyCMF, CompanyDBN, CompanySRC, QueryTBLS, QueryDBN, QuerySRC, Control;
    TDealType DealType;
    void Copy(const THostInfo& other) { *this = other; }
};
