/*
 * Gives a form its title, its data source and short ways to place labels and read fields; the
 * derived form adds the bands.
 */
#include "reports/forms/ReportForm.h"

#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportDataSet.h"
#include "reports/engine/ReportLabel.h"

TReportForm::TReportForm(TReportContext& context, const QString& caption) : FContext(context), FCaption(caption) {
    FReport.Title = caption;
    // Only the address is kept, so the context has to outlive the form.
    FReport.DataSet = &context.QueryData();
}

TReportForm::~TReportForm() = default;

// Reads the row that is current at the call, so text taken in a constructor would not follow the
// report from row to row.
QString TReportForm::Field(QAnyStringView name) const {
    return FContext.QueryData().FieldText(name);
}

TReportLabel* TReportForm::Caption(TReportBand* band, double left, double top, double width, const QString& text,
                                   bool bold, double height) {
    TReportLabel* label = band->AddLabel(left, top, width, height, text);
    if (bold)
        label->Font.setBold(true);
    return label;
}

TReportLabel* TReportForm::Value(TReportBand* band, double left, double top, double width, const QString& name,
                                 double height) {
    TReportLabel* label = band->AddLabel(left, top, width, height);
    label->Name = name;
    return label;
}
