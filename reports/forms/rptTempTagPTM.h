#pragma once
#include "reports/forms/ReportForm.h"

class TReportImage;
class TReportLabel;

// The temporary plate on tag stock (landscape): the dealer's name or logo, the tag number, the
// year and up to 19 registration lines the state host returned. Two layouts share the band:
// PT (vehicle types C, L, P, T except plate type "E45T") and MC (the others). The setting
// PrintLogo picks standard logo and dealer name (0), the company's own logo (1), or neither (2).
class TrptTempTagPTM : public TReportForm {
public:
    explicit TrptTempTagPTM(TReportContext& context);

    // True for the PT layout.
    static bool IsPTLayout(const QString& vehType, const QString& plateType);

    TReportImage *qriLogoPT, *qriCustomLogoPT, *qriLogoMC, *qriCustomLogoMC;
    TReportLabel *lblDealerPT, *lblSerialPT, *lblYearPT, *lblDealerMC, *lblSerialMC, *lblYearMC;
    TReportLabel* qrlRegistration[19];

private:
    void BandBeforePrint();
    QString DealerName();
    QString LogoPath();
};
