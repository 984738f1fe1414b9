#pragma once
#include <functional>

#include "reports/engine/ReportControl.h"

// A text on a band: its caption, or what its print event makes of it. The print event runs
// each time the label is drawn and may change the text (the label's OnPrint of the report kit).
class TReportLabel : public TReportControl {
public:
    TReportLabel(TReportBand* band, double left, double top, double width, double height,
                 const QString& caption = QString());

    QString Caption;
    bool WordWrap = false;
    std::function<void(QString& value)> OnPrint;

    // The text drawn the last time the label printed.
    const QString& PrintedText() const { return LastText; }

    void Emit(QList<TReportPageItem>& items, const QPointF& origin) override;

protected:
    // The text before the print event sees it.
    virtual QString TextToPrint() const { return Caption; }

private:
    QString LastText;
};
