/*
 * Ties a band's repeat count and its labels' text to one list of strings, both read when asked
 * for, so Items may be filled after the band is built.
 */
#include "reports/engine/ReportStringsBand.h"

#include "reports/engine/ReportLabel.h"

TReportStringsBand::TReportStringsBand(TReport* report, double height, TReportBand* master)
    : TReportBand(report, TBandKind::Strings, height, master) {
    Count = [this] { return int(Items.size()); };
}

QString TReportStringsBand::CurrentItem() const {
    // Checked first because at() must not be called with an index outside the list.
    return ItemIndex() >= 0 && ItemIndex() < Items.size() ? Items.at(ItemIndex()) : QString();
}

TReportLabel* TReportStringsBand::AddItemLabel(double left, double top, double width, double height) {
    TReportLabel* label = AddLabel(left, top, width, height);
    label->OnPrint = [this](QString& value) { value = CurrentItem(); };
    return label;
}
