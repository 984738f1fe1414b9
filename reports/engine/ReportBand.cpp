/*
 * Builds the controls and child bands that belong to a band, and answers which rows and how much
 * height the band uses. Each Add method creates its object with this band as owner, stores it in
 * an owning list and returns a raw pointer that the caller must not delete. Row lookup climbs from
 * the band through its masters to the report.
 */
#include "reports/engine/ReportBand.h"

#include "reports/engine/Report.h"
#include "reports/engine/ReportDBText.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemo.h"

TReportBand::TReportBand(TReport* report, TBandKind kind, double height, TReportBand* master)
    : Height(height), OwnerReport(report), BandKind(kind), MasterBand(master) {}

TReportBand::~TReportBand() = default;

TReportDataSet* TReportBand::CurrentDataSet() const {
    if (DataSet)
        return DataSet;
    // A child of a sub-detail gets the sub-detail's rows through this step. The climb ends at a
    // band without a master, which uses the report's rows.
    if (MasterBand)
        return MasterBand->CurrentDataSet();
    return OwnerReport ? OwnerReport->DataSet : nullptr;
}

TReportLabel* TReportBand::AddLabel(double left, double top, double width, double height, const QString& caption) {
    return Adopt(std::make_unique<TReportLabel>(this, left, top, width, height, caption));
}

TReportDBText* TReportBand::AddDBText(double left, double top, double width, double height, const QString& field) {
    return Adopt(std::make_unique<TReportDBText>(this, left, top, width, height, field));
}

TReportMemo* TReportBand::AddMemo(double left, double top, double width, double height) {
    return Adopt(std::make_unique<TReportMemo>(this, left, top, width, height));
}

TReportImage* TReportBand::AddImage(double left, double top, double width, double height) {
    return Adopt(std::make_unique<TReportImage>(this, left, top, width, height));
}

TReportShape* TReportBand::AddShape(TShapeKind kind, double left, double top, double width, double height) {
    return Adopt(std::make_unique<TReportShape>(this, kind, left, top, width, height));
}

TReportSysData* TReportBand::AddSysData(TSysDataKind kind, double left, double top, double width, double height,
                                        const QString& caption) {
    return Adopt(std::make_unique<TReportSysData>(this, kind, left, top, width, height, caption));
}

TReportBand* TReportBand::AddChild(double height) {
    // The child gets this band as its master, so it reads the same rows unless it has its own.
    ChildList.push_back(std::make_unique<TReportBand>(OwnerReport, TBandKind::Child, height, this));
    return ChildList.back().get();
}

double TReportBand::NeededHeight() const {
    // Starting from the design height means the band never shrinks. A band 40 high with an enabled
    // control at Top 30 needing 25 gives 55.
    double height = Height;
    for (const auto& control : ControlList)
        if (control->Enabled)
            height = qMax(height, control->Top + control->NeededHeight());
    return height;
}
