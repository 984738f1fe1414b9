#pragma once
#include <QStringList>

#include "reports/engine/ReportBand.h"

// A band printed once per line of Items (after its master, or after the last row when it has
// none); with no lines it does not print at all. Item labels show the current line.
class TReportStringsBand : public TReportBand {
public:
    TReportStringsBand(TReport* report, double height, TReportBand* master = nullptr);

    QStringList Items;

    // The line being printed (empty outside a print).
    QString CurrentItem() const;
    // A label that prints the current line.
    TReportLabel* AddItemLabel(double left, double top, double width, double height);
};
