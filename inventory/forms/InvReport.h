#pragma once
#include <QString>

#include "inventory/InvReportQueries.h"
#include "reports/engine/Report.h"

class TDatabase;
class TReportBand;
class TReportLabel;

// Base of the four inventory reports: the report over the company's inventory tables, its
// page header (title, "Run Date:", "Run Time:", "Page "), and the opening of its rows for one
// run with the user's selection. Rows are open only while a report is printed or previewed.
class TInvReport {
public:
    TInvReport(TDatabase& company, const QString& titleSuffix);
    virtual ~TInvReport();
    TInvReport(const TInvReport&) = delete;
    TInvReport& operator=(const TInvReport&) = delete;

    TReport Report;

    // Opens the rows for the selection and sets the title from the company name.
    virtual void Open(const TInvReportSelection& selection, const QString& companyName) = 0;
    virtual void Close() = 0;
    const QString& TitleSuffix() const { return Suffix; }

protected:
    // The page header; band heights below it start at the height returned.
    TReportBand* PageHeader(double height);
    TReportLabel* Label(TReportBand* band, double left, double top, double width, const QString& text, bool bold = false);

    TDatabase& Company;

private:
    QString Suffix;
};
