/*
 * Renders the pages of a PDF one after another and hands each to a multi-page TIFF writer, which
 * is committed once the last page has been added. The source, the target's extension and the PDF
 * itself are checked first, so those failures return before a writer exists. Each failure leaves
 * its text in FError beside the result code.
 */
#include "viewhub/PdfTiffConverter.h"

#include <QFileInfo>
#include <algorithm>
#include <poppler-qt6.h>

#include "viewhub/MultiPageTiff.h"

TPdfTiffConverter::TPdfTiffConverter(double dpi, int jpegQuality) : FDpi(dpi), FQuality(jpegQuality) {}

TPdfTiffConverter::TResult TPdfTiffConverter::ConvertPDFToTiff(const QString& source, const QString& dest) {
    FError.clear();
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.isFile()) {
        FError = QStringLiteral("%1 does not exist.").arg(source);
        return crNoSource;
    }
    const QString suffix = QFileInfo(dest).suffix().toLower();
    if (suffix != QLatin1String("tif") && suffix != QLatin1String("tiff")) {
        FError = QStringLiteral("%1 is not a TIFF file name.").arg(dest);
        return crUnsupportedTarget;
    }

    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(source);
    if (!document || document->isLocked() || document->numPages() < 1) {
        FError = QStringLiteral("%1 is not a readable PDF file.").arg(source);
        return crUnreadable;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);

    TMultiPageTiff tiff(dest, FQuality);
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page) {
            FError = QStringLiteral("Page %1 of %2 cannot be read.").arg(i + 1).arg(source);
            return crUnreadable;
        }
        const QSizeF points = page->pageSizeF();
        const double longest = std::max(points.width(), points.height());
        // PDF sizes are in points, 72 to the inch. At 200 dpi a side of 7200 points would need
        // 20000 pixels, so that page drops to 8000 * 72 / 7200 = 80 dpi.
        double dpi = FDpi;
        if (longest > 0 && longest / 72.0 * dpi > MaxPixels)
            dpi = MaxPixels * 72.0 / longest;
        const QImage image = page->renderToImage(dpi, dpi);
        if (image.isNull()) {
            FError = QStringLiteral("Page %1 of %2 cannot be rendered.").arg(i + 1).arg(source);
            return crUnreadable;
        }
        // The resolution really used goes with the image, as a reduced page differs from FDpi.
        if (!tiff.AddPage(image, dpi)) {
            FError = tiff.Error();
            return crWriteFailed;
        }
    }
    if (!tiff.Commit()) {
        FError = tiff.Error();
        return crWriteFailed;
    }
    return crWritten;
}
