/*
 * Joins the lines into one text, measures it and draws it as a single item.
 */
#include "reports/engine/ReportMemo.h"

#include <QFontMetricsF>

TReportMemo::TReportMemo(TReportBand* band, double left, double top, double width, double height)
    : TReportControl(band, left, top, width, height) {}

double TReportMemo::TextHeight() const {
    if (Lines.isEmpty())
        return 0;
    const QFontMetricsF metrics(Font, const_cast<QPaintDevice*>(MeasureDevice()));
    const int flags = WordWrap ? int(Qt::TextWordWrap) : 0;
    // The height of 1e6 leaves only the width to limit the text. The result is in report units
    // because the device measures at 96 dpi.
    return metrics.boundingRect(QRectF(0, 0, Width, 1e6), flags, Lines.join(QLatin1Char('\n'))).height();
}

// A memo 20 high whose text takes 34 needs 34; with text of 12 it stays at 20.
double TReportMemo::NeededHeight() { return AutoStretch ? qMax(Height, TextHeight()) : Height; }

void TReportMemo::Emit(QList<TReportPageItem>& items, const QPointF& origin) {
    if (Lines.isEmpty())
        return;
    TReportPageItem item;
    item.Kind = TReportPageItem::TextItem;
    item.Rect = QRectF(origin.x() + Left, origin.y() + Top, Width, NeededHeight());
    item.Text = Lines.join(QLatin1Char('\n'));
    item.Font = Font;
    item.Color = Color;
    item.Flags = int(Alignment) | (WordWrap ? int(Qt::TextWordWrap) : 0);
    items << item;
}
