/*
 * Replays each page's stored items in list order, so later items cover earlier ones. Positions
 * stay in report units until PaintPage applies its scale. A page index outside the list gives an
 * invalid size, no texts or no drawing.
 */
#include "reports/engine/PreparedReport.h"

#include <QPainter>

QSizeF TPreparedReport::PageSize(int index) const {
    return index >= 0 && index < Pages.size() ? Pages.at(index).Size : QSizeF();
}

QStringList TPreparedReport::PageTexts(int index) const {
    QStringList texts;
    if (index < 0 || index >= Pages.size())
        return texts;
    for (const TReportPageItem& item : Pages.at(index).Items)
        if (item.Kind == TReportPageItem::TextItem)
            texts << item.Text;
    return texts;
}

static QRectF Scaled(const QRectF& r, double scale) {
    return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

// Scale is device units per report unit: at 96 units to the inch, 300 dpi takes 3.125.
void TPreparedReport::PaintPage(int index, QPainter& painter, double scale) const {
    if (index < 0 || index >= Pages.size())
        return;
    // The items change font, pen and brush; the restore at the end hands the painter back as it
    // came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const TReportPageItem& item : Pages.at(index).Items) {
        const QRectF rect = Scaled(item.Rect, scale);
        switch (item.Kind) {
        case TReportPageItem::TextItem:
            // Fonts stay in points: the device's own resolution sizes them.
            painter.setFont(item.Font);
            painter.setPen(item.Color);
            painter.drawText(rect, item.Flags, item.Text);
            break;
        case TReportPageItem::ImageItem:
            if (!item.Picture.isNull())
                painter.drawImage(rect, item.Picture);
            break;
        case TReportPageItem::RectangleItem:
        case TReportPageItem::EllipseItem:
        case TReportPageItem::LineItem: {
            QPen pen = item.Pen;
            // Outlines keep at least one device unit: a pen of 1 at scale 0.5 is drawn as 1.
            pen.setWidthF(qMax(1.0, item.Pen.widthF() * scale));
            painter.setPen(item.Pen.style() == Qt::NoPen ? QPen(Qt::NoPen) : pen);
            painter.setBrush(item.Brush);
            if (item.Kind == TReportPageItem::RectangleItem)
                painter.drawRect(rect);
            else if (item.Kind == TReportPageItem::EllipseItem)
                painter.drawEllipse(rect);
            else
                painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        }
        }
    }
    painter.restore();
}
