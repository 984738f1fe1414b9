#pragma once
#include <QImage>

#include "reports/engine/ReportControl.h"

// A picture on a band: a logo, or a barcode symbol a form draws at print time. Stretch fills the
// control's rectangle; otherwise the picture keeps its size at PictureDpi (centred when Center).
// An empty picture draws nothing.
class TReportImage : public TReportControl {
public:
    TReportImage(TReportBand* band, double left, double top, double width, double height);

    QImage Picture;
    bool Stretch = false;
    bool Center = false;
    bool KeepAspect = false;
    // Resolution the picture was made for when it is not stretched (a 300-dpi barcode stays its
    // printed size).
    double PictureDpi = 96;

    // Loads the picture from a file; false (picture cleared) when the file is missing or unreadable.
    bool LoadFromFile(const QString& fileName);

    void Emit(QList<TReportPageItem>& items, const QPointF& origin) override;
};
