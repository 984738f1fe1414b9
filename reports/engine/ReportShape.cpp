/*
 * Turns a shape control into one page item: the switch picks the item's kind and geometry, while
 * pen and brush go along unchanged.
 */
#include "reports/engine/ReportShape.h"

TReportShape::TReportShape(TReportBand* band, TShapeKind kind, double left, double top, double width,
                           double height)
    : TReportControl(band, left, top, width, height), Shape(kind) {}

void TReportShape::Emit(QList<TReportPageItem>& items, const QPointF& origin) {
    const QRectF box = PageRect(origin);
    TReportPageItem item;
    item.Pen = Pen;
    item.Brush = Brush;
    switch (Shape) {
    case TShapeKind::Rectangle:
        item.Kind = TReportPageItem::RectangleItem;
        item.Rect = box;
        break;
    case TShapeKind::Ellipse:
        item.Kind = TReportPageItem::EllipseItem;
        item.Rect = box;
        break;
    case TShapeKind::HorizontalLine:
        item.Kind = TReportPageItem::LineItem;
        // A line item carries its two ends as the corners of a flat rectangle: a box from (10, 20)
        // to (110, 40) gives a line from (10, 30) to (110, 30).
        item.Rect = QRectF(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        break;
    case TShapeKind::VerticalLine:
        item.Kind = TReportPageItem::LineItem;
        item.Rect = QRectF(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
        break;
    }
    items << item;
}
