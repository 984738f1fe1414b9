/*
 * Turns a range of a document's pages into one print job: each page is rendered to an image,
 * turned if asked and needed, scaled to the painter's viewport and drawn in its middle. One
 * painter spans the whole job, so a new sheet is requested before each page except the first.
 */
#include "viewhub/PdfPrintJob.h"

#include <QPainter>
#include <QPrinter>
#include <QTransform>
#include <algorithm>

#include "viewhub/PdfDocument.h"

bool TPdfPrintJob::Print(const TPdfDocument& document, QPrinter& printer, QString& error, bool autoRotate) {
    const int count = document.PageCount();
    if (count == 0) {
        error = QStringLiteral("The document has no pages.");
        return false;
    }
    int first = 0, last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The dialog counts pages from 1 and the loop from 0, and both ends are held inside the
        // document: 3 to 99 of a 10-page document gives first = 2 and last = 9.
        first = std::clamp(printer.fromPage() - 1, 0, count - 1);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : count - 1, first, count - 1);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("The printer could not be started.");
        return false;
    }
    const int dpi = std::min(printer.resolution(), MaxDpi);
    for (int i = first; i <= last; ++i) {
        if (i > first && !printer.newPage()) {
            error = QStringLiteral("The printer refused page %1.").arg(i + 1);
            painter.end();
            return false;
        }
        QImage image = document.RenderPage(i, dpi);
        if (image.isNull())
            continue;
        const QRect area = painter.viewport();
        if (autoRotate && (image.width() > image.height()) != (area.width() > area.height()))
            image = image.transformed(QTransform().rotate(90));
        QSize size = image.size();
        // A 2000 x 1000 image in a 1000 x 1000 area becomes 1000 x 500 and starts 250 below the
        // top.
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QPoint corner(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
        painter.drawImage(QRect(corner, size), image);
    }
    if (!painter.end()) {
        error = QStringLiteral("The print job could not be finished.");
        return false;
    }
    return true;
}
