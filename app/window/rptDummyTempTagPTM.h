#pragma once
#include <QString>

#include "reports/engine/Report.h"

class TReportBand;
class TReportImage;
class TReportLabel;

// The temporary-tag test card ("Temporary Plate"): a sample name, address and three pictures
// printed on the temporary-tag printer so that the user can check the tag's margins. Before it
// prints, two pictures move by the left and top offsets of the temporary-tag printer group (3).
// It has no rows and prints its detail once. One instance lives for the whole run; the options
// dialog prints further ones.
class TrptDummyTempTagPTM {
public:
    // printerIni: the printer-settings file (default: the station's PLPrinter.INI).
    explicit TrptDummyTempTagPTM(const QString& printerIni = QString());
    TrptDummyTempTagPTM(const TrptDummyTempTagPTM&) = delete;
    TrptDummyTempTagPTM& operator=(const TrptDummyTempTagPTM&) = delete;

    static constexpr int TempTagGroup = 3;

    QString Caption() const { return QStringLiteral("Temporary Plate"); }

    TReport qrDummyTempTagPTM;
    TReportBand* DetailBand1 = nullptr;
    TReportLabel *qrlMailName1 = nullptr, *qrlMailName2 = nullptr, *qrlMailAddress = nullptr, *qrlMailCity = nullptr;
    TReportImage *QRImage1 = nullptr, *QRImage2 = nullptr, *QRImage3 = nullptr;
    TReportLabel* lblYearPT = nullptr;

    // Moves the two pictures by the group's offsets (the report's before-print event).
    void qrDummyTempTagPTMBeforePrint();

private:
    QString PrinterIni;
};
