#pragma once
#include <QList>
#include <QPair>

#include "reports/forms/ReportForm.h"

class TReportImage;
class TReportLabel;

// The document of registration on card stock, with or without the decal (bPrintDecal, set by
// the dispatcher), one deal per print. Carries the AAMVA PDF417 symbol (security 5, 11
// columns) drawn straight into imgBarCode. Page offsets come from printer group 4 (decal) or 2
// (card), in hundredths of an inch less one inch; unset offsets (of either card) print at top
// -0.45 and left 0.45, on the paper.
class TrptRegDecal : public TReportForm {
public:
    explicit TrptRegDecal(TReportContext& context);

    bool bPrintDecal = false;
    // True when the deal's PlateTagCode is "T", "W", "WR" or "TR".
    bool TransferRelated() const;

    TReportImage* imgBarCode = nullptr;
    TReportLabel *qrlHeader1, *Plate, *Plate1, *QRLabelDecalYear, *QRLabelDecalMonth, *VIN, *IssueDate, *PlateClass,
        *VehicleNumber, *Year, *Make, *BodyStyle, *Model, *PlateExpiration, *EmptyWeight, *GVW, *County, *SchoolDist,
        *Muni, *FleetNumber, *DecalExpiration, *TitleNo, *VehicleType, *EquipmentNo, *CustNo, *qrlOwn1Name,
        *qrlOwn2Name, *qrlOwnAddress1, *qrlOwnCity, *qrlMailName1, *qrlMailName2, *qrlMailAddress, *qrlMailCity,
        *qrlRFooterLine1, *QRLabel5;

private:
    void ReportBeforePrint(bool& printReport);
    void BandBeforePrint(bool& printBand);
    QString RelationText(const QString& code) const;

    QList<QPair<QString, QString>> Relations;  // code, text
};
