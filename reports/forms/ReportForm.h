#pragma once
#include <QAnyStringView>
#include <QString>

#include "reports/engine/Report.h"
#include "reports/forms/ReportContext.h"

class TReportLabel;
class TReportBand;

// Base of the report forms: the report component a form lays out in its constructor, the
// form's caption, and the dispatcher it reads from. The report walks the dispatcher's shared
// query unless the form points it elsewhere. One form lives for one dispatch.
class TReportForm {
public:
    TReportForm(TReportContext& context, const QString& caption);
    virtual ~TReportForm();
    TReportForm(const TReportForm&) = delete;
    TReportForm& operator=(const TReportForm&) = delete;

    TReport& Report() { return FReport; }
    const QString& Caption() const { return FCaption; }
    TReportContext& Context() const { return FContext; }

protected:
    // Text of a field of the shared query's current row.
    QString Field(QAnyStringView name) const;
    // A fixed caption label (bold when asked).
    TReportLabel* Caption(TReportBand* band, double left, double top, double width, const QString& text,
                          bool bold = false, double height = 16);
    // A label whose text a print event fills.
    TReportLabel* Value(TReportBand* band, double left, double top, double width, const QString& name,
                        double height = 16);

private:
    TReportContext& FContext;
    QString FCaption;
    TReport FReport;
};
