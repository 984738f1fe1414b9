/*
 * Loads a picture and turns it into one page item, sized by the stretch, aspect and resolution
 * settings.
 */
#include "reports/engine/ReportImage.h"

#include "reports/engine/ReportPages.h"

TReportImage::TReportImage(TReportBand* band, double left, double top, double width, double height)
    : TReportControl(band, left, top, width, height) {}

bool TReportImage::LoadFromFile(const QString& fileName) {
    // Cleared first, because an empty file name skips load() and would otherwise leave the earlier
    // picture.
    Picture = QImage();
    return !fileName.isEmpty() && Picture.load(fileName);
}

void TReportImage::Emit(QList<TReportPageItem>& items, const QPointF& origin) {
    if (Picture.isNull())
        return;
    const QRectF box = PageRect(origin);
    QRectF target = box;
    if (!Stretch || KeepAspect) {
        // A 300 by 100 picture in a 150 by 150 box becomes 150 by 50 when stretched with its
        // aspect kept, or 96 by 32 unstretched at 300 dpi.
        QSizeF size;
        if (Stretch)
            size = QSizeF(Picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
        else
            size = QSizeF(Picture.width(), Picture.height()) * (TReportPages::UnitsPerInch / qMax(1.0, PictureDpi));
        target = QRectF(box.topLeft(), size);
        if (Center)
            target.moveCenter(box.center());
    }
    TReportPageItem item;
    item.Kind = TReportPageItem::ImageItem;
    item.Rect = target;
    item.Picture = Picture;
    items << item;
}
