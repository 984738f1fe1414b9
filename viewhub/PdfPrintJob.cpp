#include "viewhub/PdfPrintJob.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "viewhub/PdfDocument.h"

bool TPdfPrintJob::Print(const TPdfDocument& document, QPrinter& printer, QString& error) {
    const int count = document.PageCount();
    if (count == 0) {
        error = QStringLiteral("The document has no pages.");
        return false;
    }
    int first = 0, last = count - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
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
        const QImage image = document.RenderPage(i, dpi);
        if (image.isNull())
            continue;
        const QRect area = painter.viewport();
        QSize size = image.size();
        size.scale(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), size), image);
    }
    if (!painter.end()) {
        error = QStringLiteral("The print job could not be finished.");
        return false;
    }
    return true;
}
