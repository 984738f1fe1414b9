/*
 * Works out what a registration list cell shows, how two cells sort, which actions a selection
 * allows and what SQL the reports run. The functions keep no state between calls: the clock, the
 * selection and the table name come in as arguments, so the same input gives the same answer. The
 * day count from DaysLeft becomes text in DaysRemaining, and DaysStyle reads such text back as a
 * number to pick a warning.
 */
#include "registration/list/RegListRules.h"

namespace RegListRules {

std::optional<int> DaysLeft(const QDate& purchaseDate, const QDateTime& now) {
    if (!purchaseDate.isValid())
        return std::nullopt;
    // Whole days between the purchase date (midnight) and now, truncated.
    const qint64 seconds = QDateTime(purchaseDate, QTime(0, 0)).secsTo(now);
    // Integer division drops the part day: bought on the 1st, seen on the 2nd at 23:00, is 169200
    // / 86400 = 1 day, so 44 remain. The result goes negative after day 45.
    const qint64 days = seconds / 86400;
    return int(45 - days);
}

QString DaysRemaining(const QDate& purchaseDate, const QDateTime& now) {
    const std::optional<int> days = DaysLeft(purchaseDate, now);
    return days ? QString::number(*days) : QString();
}

TDaysStyle DaysStyle(const QString& unUsed, bool unUsedNull, const QString& daysText, const QString& statusText) {
    (void)unUsed;
    if (!unUsedNull || daysText.isEmpty())
        return TDaysStyle::None;
    // Matched whole and case-sensitively; a status outside this list gets no warning however few
    // days remain.
    static const QStringList open{"PEND", "IPEND", "PEND1", "INCOMP", "INCMP1", "RSVD", "RSVD1", "OFFLINE",
                                  "OFFLINE1", "READY", "CORR"};
    if (!open.contains(statusText))
        return TDaysStyle::None;
    bool ok = false;
    const int days = daysText.toInt(&ok);
    if (!ok)
        return TDaysStyle::None;
    // Tested before the 15-day limit, which zero and negative counts would also meet.
    if (days <= 0)
        return TDaysStyle::ZeroOrLess;
    if (days <= 15)
        return TDaysStyle::Within15;
    return TDaysStyle::None;
}

bool IsErrorRow(QStringView unUsed) { return unUsed == u"ERROR" || unUsed == u"WERROR"; }

QString DocStatusText(QStringView value, QStringView typeText, QStringView statusText) {
    if (value.isEmpty())
        return typeText == u"TMPTAG" && (statusText == u"PEND" || statusText == u"READY" || statusText == u"COMPLT")
                   ? QStringLiteral("PENDING")
                   : QString();
    if (value == u"1")
        return QStringLiteral("SAVED");
    if (value == u"2")
        return QStringLiteral("REVIEW");
    if (value == u"3")
        return QStringLiteral("APPROVED");
    if (value == u"4")
        return QStringLiteral("REJECTED");
    if (value == u"6")
        return QStringLiteral("SENT TO DMV");
    // A value without a label, such as "5", is shown as stored.
    return value.toString();
}

QString PurchaseDateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

bool LessThan(const QString& a, const QString& b, bool ascending, bool daysColumn) {
    const bool emptyA = a.isEmpty(), emptyB = b.isEmpty();
    if (emptyA && emptyB)
        return false;
    // For a descending sort the rows come in swapped, so calling the empty cell smaller there
    // still puts it last: LessThan("", "X", false) is true, which places X first.
    if (emptyA)  // an empty cell is greater ascending, smaller descending
        return !ascending;
    if (emptyB)
        return ascending;
    // As text "10" would sort before "9".
    if (daysColumn)
        return a.toInt() < b.toInt();
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

TDeletePlan PlanDelete(const QList<TSelRow>& selection) {
    TDeletePlan plan;
    // A refused row doesn't stop the loop, so both results can be filled: statuses I, T and empty
    // for controls A, B and C give Controls C, A and Refused true.
    for (qsizetype i = selection.size() - 1; i >= 0; --i) {
        const QString status = selection[i].Status.trimmed();
        if (status.isEmpty() || status.startsWith(u'I') || status.startsWith(u'J'))
            plan.Controls << selection[i].Control;
        else
            plan.Refused = true;
    }
    return plan;
}

bool DeleteEnabled(const QList<TSelRow>& selection) {
    return !(selection.size() == 1 && selection[0].Status.startsWith(u'T') && selection[0].TypeText == u"TMPTAG");
}

bool TempTagEnabled(const QList<TSelRow>& selection, const QDateTime& now) {
    if (selection.size() != 1)
        return false;
    const QString letter = selection[0].Status.left(1);
    if (letter != u"E" && letter != u"F" && letter != u"P" && letter != u"T")
        return false;
    const QString date = selection[0].PurchaseDate.trimmed();
    if (date.size() <= 7)
        return false;
    const QDate purchase = QDate::fromString(date, QStringLiteral("MM/dd/yyyy"));
    if (!purchase.isValid())
        return false;
    // The time of day is dropped, so the 45th day back still counts in full: on March 17 of a
    // non-leap year the earliest date is January 31.
    const QDate earliest = now.addDays(-TempTagDays).date();
    return purchase >= earliest;
}

bool ChangeControlEnabled(const QString& status) {
    // E and F sort below "P" and would pass the next test.
    if (status.startsWith(u'E') || status.startsWith(u'F'))
        return false;
    return status.isEmpty() || status < QStringLiteral("P");
}

bool RegCardEnabled(const QList<TSelRow>& selection) {
    for (const TSelRow& row : selection)
        if (row.TypeText == u"TMPTAG")
            return false;
    return true;
}

QString OrderByField(const QString& caption) {
    static const QList<std::pair<QString, QString>> map{
        {"Control", "Control"},      {"Name", "Own1LastName"}, {"Title", "TradeVIN"}, {"Purchase Date", "NotaryDate"},
        {"Plate", "Plate"},          {"Sticker", "Sticker"},   {"Type", "PlateTagCode"}, {"Fees", "EFTAmount"}};
    for (const auto& [c, field] : map)
        if (c == caption)
            return field;
    // An unknown caption falls back to this column, so caption text itself never enters the SQL.
    return QStringLiteral("TransactionStatus");
}

QString ListReportSql(const QString& table, const QString& sortCaption, bool descending) {
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2%3")
        .arg(table, OrderByField(sortCaption), descending ? QStringLiteral(" DESC") : QString());
}

QString SelectionSql(const QString& table, const QStringList& controls, bool coverSheet, QVariantMap& params) {
    params.clear();
    QStringList names;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        // The colon belongs to the SQL only; the map key goes without it. Two controls give "IN
        // (:c0, :c1)" with keys c0 and c1.
        names << QLatin1Char(':') + name;
        params.insert(name, controls[i]);
    }
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE Control IN (%2)").arg(table, names.join(QStringLiteral(", ")));
    if (coverSheet)
        sql += QStringLiteral(" AND TransactionStatus = 'T'");
    return sql;
}

QString OldDealCutOff(const QDate& today) { return today.addDays(-30).toString(QStringLiteral("yyyyMMdd")); }

} // namespace RegListRules
