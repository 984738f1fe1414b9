/*
 * Writes the SQL for the inventory reports and folds counted rows into summary lines, without
 * running a query itself. The methods that take a selection put named placeholders in the text and
 * the values under the same names in the caller's map, so the two must reach the query together.
 * StatusCountSql supplies the order that CrossTab depends on.
 */
#include "inventory/InvReportQueries.h"

const QString TInvReportQueries::CrossTabLetters = QStringLiteral("ATSUPMDRV");

namespace {

// The station of an item: an item without one counts as station 1.
const QString ItemStation = QStringLiteral("COALESCE(NULLIF(d.StationID, 0), 1)");

} // namespace

QString TInvReportQueries::DetailSql(const TInvReportSelection& sel, QVariantMap& params) {
    QStringList where;
    // Marking no station or all of them leaves the condition out: with 4 grid rows, 2 marked ids
    // give "IN (:st0, :st1)" and 4 give no filter. The prefixes st, ty and sa differ because their
    // keys share one map.
    if (sel.SelectedStations && !sel.StationIds.isEmpty() && sel.StationIds.size() < sel.StationRows)
        where << ItemStation + QStringLiteral(" IN (") + InList(QStringLiteral("st"), sel.StationIds, params) + QLatin1Char(')');
    if (sel.SelectedSeries && !sel.TypeIds.isEmpty() && sel.TypeIds.size() < sel.TypeRows)
        where << QStringLiteral("d.IvMasterID IN (SELECT MasterIdCode FROM QzIvMaster WHERE IvSelectID IN (") +
                     InList(QStringLiteral("ty"), sel.TypeIds, params) + QStringLiteral("))");
    QStringList letters;
    for (QChar c : sel.Statuses)
        letters << QString(c);
    // An empty station or series choice means no restriction, but no checked status must give an
    // empty report, and "1 = 0" does that without an empty IN list.
    if (letters.isEmpty())
        where << QStringLiteral("1 = 0");
    else
        where << QStringLiteral("d.IvStat IN (") + InList(QStringLiteral("sa"), letters, params) + QLatin1Char(')');
    // Position 2 in ORDER BY is the computed station, so items stored with 0 or NULL sort among
    // those of station 1.
    return QStringLiteral("SELECT d.DetailIdCode, ") + ItemStation +
           QStringLiteral(" AS StationId, d.IvMasterID, d.IvSerial, d.IvStat, d.IvModDate, d.IvClerk FROM QzIvDetail d WHERE ") +
           where.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY 2, d.IvMasterID, d.IvSerial");
}

QString TInvReportQueries::MasterStationsSql(const TInvReportSelection& sel, QVariantMap& params) {
    QString sql = QStringLiteral("SELECT IvStationIdCode, Name FROM QzStations");
    if (sel.SelectedStations && !sel.StationNames.isEmpty())
        sql += QStringLiteral(" WHERE Name IN (") + InList(QStringLiteral("sn"), sel.StationNames, params) + QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY Name");
}

QString TInvReportQueries::MasterSeriesSql(const TInvReportSelection& sel, QVariantMap& params) {
    QString sql = QStringLiteral("SELECT MasterIdCode, IvDescription, IvRcvdDate, IvSerialLow, IvSerialHigh FROM QzIvMaster");
    if (sel.SelectedSeries && !sel.TypeDescriptions.isEmpty())
        sql += QStringLiteral(" WHERE IvDescription IN (") + InList(QStringLiteral("td"), sel.TypeDescriptions, params) +
               QLatin1Char(')');
    return sql + QStringLiteral(" ORDER BY MasterIdCode");
}

QString TInvReportQueries::MasterCountsSql() {
    // Grouping by position uses the computed station, so rows stored with NULL, 0 and 1 are
    // counted together.
    return QStringLiteral("SELECT d.IvMasterID, ") + ItemStation +
           QStringLiteral(" AS StationId, SUM(CASE WHEN d.IvStat IN ('A', 'S', 'U') THEN 1 ELSE 0 END) AS OnHand, "
                          "COUNT(*) AS Total FROM QzIvDetail d GROUP BY 1, 2");
}

QString TInvReportQueries::StatusCountSql() {
    return QStringLiteral("SELECT m.IvDescription, d.IvStat, COUNT(*) AS ItemCount FROM QzIvDetail d JOIN QzIvMaster m "
                          "ON d.IvMasterID = m.MasterIdCode GROUP BY m.IvDescription, d.IvStat ORDER BY m.IvDescription, d.IvStat");
}

QList<TInvCrossTabLine> TInvReportQueries::CrossTab(const QList<TInvStatusCount>& rows) {
    QList<TInvCrossTabLine> lines;
    for (const TInvStatusCount& row : rows) {
        // Compares with just the last line, so rows of one description must be adjacent; otherwise
        // it would get a second line.
        if (lines.isEmpty() || lines.last().Description != row.Description) {
            TInvCrossTabLine line;
            line.Description = row.Description;
            for (QChar c : CrossTabLetters)
                line.Counts.insert(c, 0);
            lines << line;
        }
        const QChar letter = row.Status.isEmpty() ? QChar() : row.Status.at(0);
        // "A" with 3 and "U" with 2 give a Total of 5; an "N" row adds nothing, yet its
        // description still has its line.
        if (row.Status.size() == 1 && CrossTabLetters.contains(letter)) {
            lines.last().Counts[letter] += row.Count;
            lines.last().Total += row.Count;
        }
    }
    return lines;
}
