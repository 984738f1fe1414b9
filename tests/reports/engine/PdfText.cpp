/*
 * Answers single questions about a PDF through Poppler, loading the file anew on each call and
 * giving an empty value, or -1 for the page count, when it cannot be loaded.
 */
#include "PdfText.h"

#include <poppler-qt6.h>

QStringList PdfPageTexts(const QString& fileName) {
    QStringList texts;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document)
        return texts;
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        // A page that fails to load still adds an empty string, so list positions keep matching
        // page numbers.
        texts << (page ? page->text(QRectF()) : QString());
    }
    return texts;
}

int PdfPageCount(const QString& fileName) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    return document ? document->numPages() : -1;
}

QString PdfTitle(const QString& fileName) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    return document ? document->info(QStringLiteral("Title")) : QString();
}

QSizeF PdfPageSizeInches(const QString& fileName, int index) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(fileName);
    if (!document || index < 0 || index >= document->numPages())
        return QSizeF();
    // Poppler gives points, 72 to the inch: 612 x 792 becomes 8.5 x 11.
    return document->page(index)->pageSizeF() / 72.0;
}
