/*
 * Builds the SQL text and named parameters of the reports' selections, without running anything.
 * ApplyTo puts the result on a query, and opening it is left to the caller.
 */
#include "reports/commands/ReportSelections.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Query.h"
#include "reports/forms/rptComplete.h"

// The query is closed before its text changes, and old parameters are cleared so that none from an
// earlier report, such as dealerNo, remain.
void TReportSelection::ApplyTo(TQuery& query) const {
    query.Close();
    query.SetSQL(Sql);
    query.ClearParams();
    query.SetParams(Params);
}

// Year, month and day in this order make text comparison agree with date order, which the range
// tests rely on.
QString TReportSelections::DateText(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

// "1234" becomes "000001234"; nine or more characters stay unchanged, and an empty licence gives
// nine zeros.
QString TReportSelections::DealerNumber(const QString& dmvLicense) {
    return dmvLicense.rightJustified(9, QLatin1Char('0'));
}

// Both ends of the range are included.
TReportSelection TReportSelections::Suspense(const QDate& from, const QDate& to, const QString& dealerNumber) {
    TReportSelection s;
    s.Sql = "SELECT * FROM " + TableNameOfFile(SuspenseRptFile) +
            " WHERE EffectiveDate >= :fromDate AND EffectiveDate <= :toDate AND DealerNo = :dealerNo"
            " ORDER BY EffectiveDate";
    s.Params = {{QStringLiteral("fromDate"), DateText(from)},
                {QStringLiteral("toDate"), DateText(to)},
                {QStringLiteral("dealerNo"), dealerNumber}};
    return s;
}

TReportSelection TReportSelections::QAFees(const QDate& from, const QDate& to) {
    TReportSelection s;
    s.Sql = "SELECT * FROM " + MarlowTableName(ttQADebitFee) +
            " WHERE DebitDate >= :fromDate AND DebitDate <= :toDate ORDER BY DebitDate, CompanyCode, Control";
    s.Params = {{QStringLiteral("fromDate"), DateText(from)}, {QStringLiteral("toDate"), DateText(to)}};
    return s;
}

TReportSelection TReportSelections::Complete(TTicket kind, const QDate& from, const QDate& to, int stationType) {
    // COALESCE matters in the plate test below: NULL <> 'X' is not true in SQL, so deals without a
    // code would drop out.
    const QString reg = MarlowTableName(ttReg);
    // A deal without a plate-tag code is a plate deal, as the bundle run counts it.
    const QString tagTest =
        kind == ptOndemandT ? QStringLiteral("PlateTagCode = :tag") : QStringLiteral("COALESCE(PlateTagCode, '') <> :tag");
    const QString where =
        " WHERE TransactionStatus = :status AND MultiDate >= :fromDate AND MultiDate <= :toDate AND " + tagTest;
    TReportSelection s;
    // Only the columns the report prints: the registration table has hundreds.
    const QString columns = TrptComplete::SelectList();
    s.Sql = "SELECT " + columns + " FROM " + reg + where;
    // UNION ALL keeps duplicates, so the Control test leaves out purged deals that the
    // registration table still holds.
    if (stationType == 0) {
        // NOT IN over the non-NULL numbers only: one NULL in the list would hide every purged deal.
        s.Sql += " UNION ALL SELECT " + columns + " FROM " + MarlowTableName(ttRegPurge) + where +
                 " AND Control NOT IN (SELECT Control FROM " + reg + " WHERE Control IS NOT NULL)";
    }
    // Added last so that it sorts the combined rows of both tables.
    s.Sql += QStringLiteral(" ORDER BY MultiDate, Dealer, Control");
    // One set of values serves both halves of the union, as they use the same parameter names.
    s.Params = {{QStringLiteral("status"), QStringLiteral("T")},
                {QStringLiteral("fromDate"), DateText(from)},
                {QStringLiteral("toDate"), DateText(to)},
                {QStringLiteral("tag"), QStringLiteral("X")}};
    return s;
}
