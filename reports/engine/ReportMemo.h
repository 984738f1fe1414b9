#pragma once
#include <QStringList>

#include "reports/engine/ReportControl.h"

// Several lines of text. With AutoStretch the memo (and so its band) grows to show every line;
// without it the band keeps its height and the memo's lines are drawn from its top all the same.
class TReportMemo : public TReportControl {
public:
    TReportMemo(TReportBand* band, double left, double top, double width, double height);

    QStringList Lines;
    bool WordWrap = true;
    bool AutoStretch = true;

    double NeededHeight() override;
    void Emit(QList<TReportPageItem>& items, const QPointF& origin) override;

private:
    double TextHeight() const;
};
