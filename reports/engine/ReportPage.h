#pragma once
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One thing drawn on a prepared page. Rectangles are in report units (1/96 inch) from the
// paper's top-left corner, page offsets already applied.
struct TReportPageItem {
    enum TKind { TextItem, ImageItem, RectangleItem, LineItem, EllipseItem };
    TKind Kind = TextItem;
    QRectF Rect;
    QString Text;
    QFont Font;
    int Flags = 0; // Qt::Alignment | Qt::TextFlag
    QColor Color = Qt::black;
    QImage Picture;
    QPen Pen;
    QBrush Brush;
};

// One prepared page: its paper size in report units and what is drawn on it, in order.
struct TReportPage {
    QSizeF Size;
    QList<TReportPageItem> Items;
};
