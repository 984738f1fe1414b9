#pragma once
#include <memory>

#include "reports/engine/ReportPages.h"

namespace Poppler {
class Document;
}

// A saved report file (PDF) loaded again for the preview window or for printing. Pages are
// drawn as pictures rendered by poppler (at most 300 dpi on printers). Load returns false for a
// missing or unreadable file and leaves the object empty.
class TSavedReport : public TReportPages {
public:
    TSavedReport();
    ~TSavedReport() override;

    bool Load(const QString& fileName);
    const QString& FileName() const { return LoadedFile; }

    int PageCount() const override;
    QSizeF PageSize(int index) const override;
    void PaintPage(int index, QPainter& painter, double scale) const override;
    // The title stored in the file (empty when it has none).
    QString Title() const override;

private:
    std::unique_ptr<Poppler::Document> Document;
    QString LoadedFile;
};
