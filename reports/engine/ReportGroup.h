#pragma once
#include <QString>
#include <functional>
#include <memory>

class TReport;
class TReportBand;

// A group of consecutive rows sharing a key: a field of the report's rows, or an expression.
// Its header prints before the first row of each key, its footer (optional) after the last.
// Rows must come ordered by the key; the engine only looks at changes.
// The footer prints after the rows have moved on to the next key (or past the end), so footers
// show totals the form kept in its events rather than fields of the last row.
class TReportGroup {
public:
    TReportGroup(TReport* report, const QString& keyField, double headerHeight);
    ~TReportGroup();

    QString KeyField;
    std::function<QString()> Expression;

    TReportBand* Header() const { return HeaderBand.get(); }
    TReportBand* Footer() const { return FooterBand.get(); }
    TReportBand* AddFooter(double height);
    // The key of the report's current row.
    QString CurrentKey() const;

private:
    TReport* OwnerReport;
    std::unique_ptr<TReportBand> HeaderBand;
    std::unique_ptr<TReportBand> FooterBand;
};
