/*
 * Owns a group's header and optional footer band and works out the key of the current row.
 */
#include "reports/engine/ReportGroup.h"

#include "reports/engine/Report.h"
#include "reports/engine/ReportBand.h"

TReportGroup::TReportGroup(TReport* report, const QString& keyField, double headerHeight)
    : KeyField(keyField), OwnerReport(report),
      HeaderBand(std::make_unique<TReportBand>(report, TBandKind::GroupHeader, headerHeight)) {}

// Defined here because deleting the bands needs the full TReportBand type, which the header only
// declares.
TReportGroup::~TReportGroup() = default;

TReportBand* TReportGroup::AddFooter(double height) {
    // A second call keeps the footer and its controls and changes only the height.
    if (!FooterBand)
        FooterBand = std::make_unique<TReportBand>(OwnerReport, TBandKind::GroupFooter, height);
    else
        FooterBand->Height = height;
    return FooterBand.get();
}

QString TReportGroup::CurrentKey() const {
    // An expression wins over KeyField and is called even past the last row.
    if (Expression)
        return Expression();
    const TReportDataSet* rows = OwnerReport ? OwnerReport->DataSet : nullptr;
    return rows && !rows->Eof() ? rows->FieldText(KeyField) : QString();
}
