/*
 * Sends pages to a PDF file or to an image through the same PaintPage call, which differs only in
 * its target and scale. Page sizes come in report units and are converted through UnitsPerInch.
 */
#include "reports/engine/ReportWriter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/engine/ReportPages.h"

// Works in points, 72 to the inch. A wide page is given as an upright size plus the landscape
// orientation, because QPageLayout swaps the sides itself: 792 x 612 becomes 612 x 792, turned.
static QPageLayout PdfLayout(const QSizeF& size) {
    const QSizeF points = size / TReportPages::UnitsPerInch * 72.0;
    const bool landscape = points.width() > points.height();
    const QPageSize pageSize(landscape ? points.transposed() : points, QPageSize::Point, QString(),
                             QPageSize::FuzzyOrientationMatch);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool TReportWriter::WritePdf(const TReportPages& pages, const QString& fileName, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pages.PageCount() == 0)
        return fail(QStringLiteral("The report has no pages."));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    {
        // The block ends the writer's life before the commit, so the PDF is complete in the file
        // by then.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(pages.Title());
        writer.setCreator(QStringLiteral("Platewell"));
        writer.setPageLayout(PdfLayout(pages.PageSize(0)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("The report file could not be written."));
        }
        for (int i = 0; i < pages.PageCount(); ++i) {
            if (i > 0) {
                // A new layout applies from the next page on, so it is set before newPage; the
                // first page got its layout before painting began.
                writer.setPageLayout(PdfLayout(pages.PageSize(i)));
                writer.newPage();
            }
            pages.PaintPage(i, painter, writer.resolution() / TReportPages::UnitsPerInch);
        }
        painter.end();
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

QImage TReportWriter::RenderPage(const TReportPages& pages, int index, double dpi) {
    if (index < 0 || index >= pages.PageCount() || dpi <= 0)
        return QImage();
    const double scale = dpi / TReportPages::UnitsPerInch;
    const QSizeF size = pages.PageSize(index) * scale;
    // At least one pixel a side, since an image with an empty side is null and cannot be painted
    // on.
    QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())), QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi gives 3780 dots per metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.PaintPage(index, painter, scale);
    painter.end();
    return image;
}
