#pragma once
#include <QBrush>
#include <QPen>

#include "reports/engine/ReportControl.h"

enum class TShapeKind { Rectangle, HorizontalLine, VerticalLine, Ellipse };

// Lines, rules and boxes on a band. A horizontal line runs along the middle of the control's
// rectangle, a vertical one down its middle. Pen widths are in report units.
class TReportShape : public TReportControl {
public:
    TReportShape(TReportBand* band, TShapeKind kind, double left, double top, double width, double height);

    TShapeKind Shape;
    QPen Pen{Qt::black, 1};
    QBrush Brush{Qt::NoBrush};

    void Emit(QList<TReportPageItem>& items, const QPointF& origin) override;
};
