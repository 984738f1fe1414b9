#pragma once
#include <QSizeF>
#include <QString>

class QPainter;

// Pages ready for output: a report just prepared, or a saved report file loaded again. The
// preview window, the printer and the PDF writer all draw pages through this interface.
class TReportPages {
public:
    // Report units per inch: control positions and page sizes are given in these.
    static constexpr double UnitsPerInch = 96.0;

    virtual ~TReportPages() = default;
    virtual int PageCount() const = 0;
    // Paper size of a page in report units.
    virtual QSizeF PageSize(int index) const = 0;
    // Draws page index with its top-left corner at the painter's origin; scale is device pixels
    // per report unit (the device's dots per inch / UnitsPerInch).
    virtual void PaintPage(int index, QPainter& painter, double scale) const = 0;
    virtual QString Title() const = 0;
};
