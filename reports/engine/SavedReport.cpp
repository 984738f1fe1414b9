/*
 * Reads a PDF with poppler and serves its pages through the same interface as other report pages.
 * Until a Load succeeds the page count is 0 and sizes and title are empty.
 */
#include "reports/engine/SavedReport.h"

#include <QFileInfo>
#include <QPainter>
#include <poppler-qt6.h>

TSavedReport::TSavedReport() = default;
TSavedReport::~TSavedReport() = default;

bool TSavedReport::Load(const QString& fileName) {
    Document.reset();
    LoadedFile.clear();
    if (!QFileInfo(fileName).isFile())
        return false;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    // A locked document needs a password and one without pages has nothing to show, so both count
    // as failures.
    if (!document || document->isLocked() || document->numPages() == 0)
        return false;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    Document = std::move(document);
    LoadedFile = fileName;
    return true;
}

int TSavedReport::PageCount() const { return Document ? Document->numPages() : 0; }

QSizeF TSavedReport::PageSize(int index) const {
    if (!Document || index < 0 || index >= Document->numPages())
        return QSizeF();
    const std::unique_ptr<Poppler::Page> page = Document->page(index);
    // Poppler measures in points, 72 to the inch: 612 points are 8.5 inches, then turned into
    // report units.
    return page ? page->pageSizeF() / 72.0 * UnitsPerInch : QSizeF();
}

void TSavedReport::PaintPage(int index, QPainter& painter, double scale) const {
    if (!Document || index < 0 || index >= Document->numPages())
        return;
    const std::unique_ptr<Poppler::Page> page = Document->page(index);
    if (!page)
        return;
    // Above 300 dpi the picture is rendered at 300 and stretched over the full target: on a 600
    // dpi printer a page 8.5 inches wide is rendered 2550 dots across and drawn over 5100.
    const double dpi = qMin(300.0, scale * UnitsPerInch);
    const QImage image = page->renderToImage(dpi, dpi);
    const QSizeF target = PageSize(index) * scale;
    painter.drawImage(QRectF(QPointF(0, 0), target), image);
}

QString TSavedReport::Title() const { return Document ? Document->info(QStringLiteral("Title")) : QString(); }
