/*
 * Turns a label into at most one text item. Emit() takes the text from the virtual TextToPrint(),
 * so a derived label only replaces the source, then lets OnPrint change it before drawing.
 */
#include "reports/engine/ReportLabel.h"

TReportLabel::TReportLabel(TReportBand* band, double left, double top, double width, double height,
                           const QString& caption)
    : TReportControl(band, left, top, width, height), Caption(caption) {}

void TReportLabel::Emit(QList<TReportPageItem>& items, const QPointF& origin) {
    QString text = TextToPrint();
    if (OnPrint)
        OnPrint(text);
    // Stored before the empty check, so PrintedText() is empty after a label that drew nothing
    // instead of keeping an earlier row's text.
    LastText = text;
    if (text.isEmpty())
        return;
    // Built with its font in place: a default font first would ask the application for one.
    items.append(TReportPageItem{.Kind = TReportPageItem::TextItem,
                                 .Rect = PageRect(origin),
                                 .Text = text,
                                 .Font = Font,
                                 .Flags = int(Alignment) | (WordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)),
                                 .Color = Color,
                                 .Picture = {},
                                 .Pen = {},
                                 .Brush = {}});
}
