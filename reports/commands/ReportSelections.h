#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

#include "reports/forms/ReportKinds.h"

class TQuery;

// The row selections of the main window's date-range reports. Each is SQL with bound values
// (dates as yyyymmdd texts, both ends of a range included; the dealer number) over tables the
// catalogue names; nothing of a value ever goes into the text.
struct TReportSelection {
    QString Sql;
    QVariantMap Params;

    // Closes the query and sets its SQL and parameters (its database stays as it is).
    void ApplyTo(TQuery& query) const;
};

class TReportSelections {
public:
    // The date as the tables store it: four-digit year, two-digit month and day.
    static QString DateText(const QDate& date);
    // The company's DMV licence with "0" put in front up to 9 characters; a longer text is kept.
    static QString DealerNumber(const QString& dmvLicense);

    // QzSuspenseRpt (data folder) of one dealer, EffectiveDate from..to, by EffectiveDate.
    static TReportSelection Suspense(const QDate& from, const QDate& to, const QString& dealerNumber);
    // QzQADebitFee (company folder), DebitDate from..to, by DebitDate, CompanyCode, Control.
    static TReportSelection QAFees(const QDate& from, const QDate& to);
    // Completed deals (status T) of QzRegt whose MultiDate lies from..to: plates and decals
    // (ptOndemandC, plate-tag code other than X, an empty code included) or temporary tags
    // (ptOndemandT, code X). At a single station (type 0) the purged deals of QzRegtPg are
    // added, those whose control number QzRegt does not hold. By MultiDate, Dealer, Control.
    static TReportSelection Complete(TTicket kind, const QDate& from, const QDate& to, int stationType);
};
