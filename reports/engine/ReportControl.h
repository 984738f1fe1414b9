#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>

#include "reports/engine/ReportPage.h"

class TReport;
class TReportBand;
class TReportDataSet;

// Base of everything placed on a band: a rectangle in report units (1/96 inch) relative to the
// band's top-left corner, a font and an enabled flag. Forms move, resize, enable and disable
// controls freely in their events; a disabled control draws nothing. Controls belong to their
// band.
class TReportControl {
public:
    TReportControl(TReportBand* band, double left, double top, double width, double height);
    virtual ~TReportControl() = default;
    TReportControl(const TReportControl&) = delete;
    TReportControl& operator=(const TReportControl&) = delete;

    double Left, Top, Width, Height;
    bool Enabled = true;
    QFont Font;
    QColor Color = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    QString Name;

    void SetBounds(double left, double top, double width, double height);
    TReportBand* Band() const { return OwnerBand; }

    // Height the control needs for its current contents (memos may grow).
    virtual double NeededHeight() { return Height; }
    // Adds what the control draws for the current row; origin is the band's top-left on the page.
    virtual void Emit(QList<TReportPageItem>& items, const QPointF& origin) = 0;

    // The font the report uses when a control sets none.
    static QFont DefaultFont();
    // A 96-dpi paint device for measuring text the way it is laid out on paper.
    static const class QPaintDevice* MeasureDevice();

protected:
    TReport* Report() const;
    TReportDataSet* DataSet() const;
    QRectF PageRect(const QPointF& origin) const { return QRectF(origin.x() + Left, origin.y() + Top, Width, Height); }

private:
    TReportBand* OwnerBand;
};
