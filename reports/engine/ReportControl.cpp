/*
 * Sets up what controls share: placement, default font, a measuring device and the way to their
 * report and rows. A control keeps no rows itself but asks its band on each call, so a changed
 * band data set takes effect at once.
 */
#include "reports/engine/ReportControl.h"

#include <QImage>

#include "reports/engine/ReportBand.h"

TReportControl::TReportControl(TReportBand* band, double left, double top, double width, double height)
    : Left(left), Top(top), Width(width), Height(height), Font(DefaultFont()), OwnerBand(band) {}

void TReportControl::SetBounds(double left, double top, double width, double height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

QFont TReportControl::DefaultFont() {
    // Arial resolves to its metric twin (Liberation Sans), so layouts match the paper forms.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return font;
}

const QPaintDevice* TReportControl::MeasureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // QImage takes its resolution per metre: 96 / 0.0254 is about 3779.5, rounded to 3780. One
        // measured pixel then equals one report unit.
        const int dotsPerMeter = qRound(96.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

TReport* TReportControl::Report() const { return OwnerBand ? OwnerBand->Report() : nullptr; }

TReportDataSet* TReportControl::DataSet() const { return OwnerBand ? OwnerBand->CurrentDataSet() : nullptr; }
