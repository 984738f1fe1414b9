#pragma once
#include <QImage>
#include <QString>

class TReportPages;

// Writes pages to a saved report file (PDF, whatever extension the caller chose) and draws
// single pages as images. The file is written under a temporary name and renamed, so a failed
// save leaves any earlier file as it was; WritePdf returns false with the reason in error then.
class TReportWriter {
public:
    static bool WritePdf(const TReportPages& pages, const QString& fileName, QString* error = nullptr);
    // Page index drawn on a white image at dpi dots per inch (null image for a page that does
    // not exist).
    static QImage RenderPage(const TReportPages& pages, int index, double dpi = 96);
};
