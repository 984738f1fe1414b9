/*
 * Lays out a sample tag at fixed positions and shifts two of its three marks by the printer's
 * margins just before printing. The first mark stays in the corner as the point to compare with.
 * The margins are read again for each print, so changed settings show without building a new card.
 */
#include "app/window/rptDummyTempTagPTM.h"

#include <QImage>
#include <QPainter>

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/printing/QuorPrinterSetting.h"

namespace {
// A framed corner mark: where it lands on the tag shows how far the margins move the print.
QImage Mark(int size) {
    // The inset keeps the two-pixel pen inside the picture: at size 48 the frame runs from 1 to 46
    // and the cross meets at 24.
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(1, 1, size - 3, size - 3);
    painter.drawLine(0, size / 2, size, size / 2);
    painter.drawLine(size / 2, 0, size / 2, size);
    return image;
}
} // namespace

TrptDummyTempTagPTM::TrptDummyTempTagPTM(const QString& printerIni) : PrinterIni(printerIni) {
    TReport& report = qrDummyTempTagPTM;
    report.Title = Caption();
    report.PrintIfEmpty = true;
    DetailBand1 = report.AddBand(TBandKind::Detail, 420);
    qrlMailName1 = DetailBand1->AddLabel(68, 60, 400, 20, QStringLiteral("JOHN Q SAMPLE"));
    qrlMailName2 = DetailBand1->AddLabel(68, 82, 400, 20, QStringLiteral("MARY R SAMPLE"));
    qrlMailAddress = DetailBand1->AddLabel(68, 104, 400, 20, QStringLiteral("1234 MAIN STREET"));
    qrlMailCity = DetailBand1->AddLabel(68, 126, 400, 20, QStringLiteral("ANYTOWN QZ 00000"));
    lblYearPT = DetailBand1->AddLabel(590, 200, 100, 40, QStringLiteral("YEAR"));
    QRImage1 = DetailBand1->AddImage(0, 0, 48, 48);
    QRImage2 = DetailBand1->AddImage(590, 16, 48, 48);
    QRImage3 = DetailBand1->AddImage(68, 270, 48, 48);
    for (TReportImage* image : {QRImage1, QRImage2, QRImage3}) {
        image->Picture = Mark(48);
        image->Stretch = true;
    }
    // The event holds this object's address; a copied card would move the pictures of the
    // original, so the class cannot be copied.
    report.BeforePrint = [this](bool&) { qrDummyTempTagPTMBeforePrint(); };
}

// Adds the margins to the design positions, not to the current ones, so repeated prints do not
// drift. With margins of 10 and 5, QRImage2 lands at 600, 21 and QRImage3 at 78, 275.
void TrptDummyTempTagPTM::qrDummyTempTagPTMBeforePrint() {
    const TQuorPrinterSetting settings(TempTagGroup, PrinterIni.isEmpty() ? TQuorPrinterSetting::DefaultFileName()
                                                                          : PrinterIni);
    const int left = settings.LeftMargin();
    const int top = settings.TopMargin();
    // These offsets repeat the positions given in the constructor, and the two places must be
    // changed together.
    QRImage2->Left = left + 590;
    QRImage2->Top = top + 16;
    QRImage3->Left = left + 68;
    QRImage3->Top = top + 270;
}
