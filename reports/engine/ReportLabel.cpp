#include "reports/engine/ReportLabel.h"

TReportLabel::TReportLabel(TReportBand* band, double left, double top, double width, double height,
                           const QString& caption)
    : TReportControl(band, left, top, width, height), Caption(caption) {}

void TReportLabel::Emit(QList<TReportPageItem>& items, const QPointF& origin) {
    QString text = TextToPrint();
    if (OnPrint)
        OnPrint(text);
    LastText = text;
    if (text.isEmpty())
        return;
    TReportPageItem item;
    item.Kind = TReportPageItem::TextItem;
    item.Rect = PageRect(origin);
    item.Text = text;
    item.Font = Font;
    item.Color = Color;
    item.Flags = int(Alignment) | (WordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    items.append(std::move(item));
}
