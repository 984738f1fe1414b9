/*
 * Changes, returns, deletes and describes inventory items, whose status letters live in QzIvDetail
 * and whose totals per series live in QzIvMaster. ChangeStatus and ReturnBatch update both tables
 * in one transaction, because CanDeleteBatch decides from the master counters alone. In standard
 * mode a change to U, A, S, M, D or R is parked: IvStat becomes N, IvPoliceID takes the wanted
 * letter, and IvOrigStat with OrigStationID keep where the item came from. Root mode clears that
 * history. HeldItemsText only builds the refusal text, so it has to be asked before ChangeStatus,
 * which does not look at deals itself.
 */
#include "inventory/InvListRules.h"

#include <QMap>

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "database/modules/ModuleEnvironment.h"
#include "hostlink/sender/Host.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"

namespace {
// The size test comes first, so an empty code is false and at(0) is not read from an empty string.
bool IsOneOf(const QString& letter, const char* letters) {
    return letter.size() == 1 && QByteArray(letters).contains(letter.at(0).toLatin1());
}
QString Today() { return TClock::Instance().Today().toString(QStringLiteral("yyyyMMdd")); }
// Empty text is stored as NULL; the COALESCE tests on IvOrigStat in ReturnBatch treat both alike.
QVariant OrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
} // namespace

const QList<std::pair<QString, QString>>& TInvListRules::StatusChoices() {
    // N is not among the choices, because ChangeStatus and ReturnBatch write it themselves.
    static const QList<std::pair<QString, QString>> choices = {
        {"Unassigned", "U"}, {"Available", "A"}, {"Assigned", "S"}, {"Missing", "M"},    {"Damaged", "D"},
        {"Returned", "R"},   {"Reserved", "V"},  {"Pending", "P"},  {"Transmitted", "T"}};
    return choices;
}

// Looks up each item's serial and tag code and asks Dm which deal holds that pair. Items that are
// gone, have no serial or are in no deal add nothing, so an empty result means no item is held.
QString TInvListRules::HeldItemsText(const QList<int>& itemIds) {
    QStringList lines;
    for (int id : itemIds) {
        TQuery q;
        q.SetDatabase(&Dm.CompanyDb());
        q.SetSQL(QStringLiteral("SELECT d.IvSerial, m.IvTagCode FROM QzIvDetail d JOIN QzIvMaster m ON m.MasterIdCode "
                                "= d.IvMasterID WHERE d.DetailIdCode = :id"));
        q.SetParam(QStringLiteral("id"), id);
        q.Open();
        const QString serial = q.Eof() ? QString() : q.FieldByName("IvSerial").AsString();
        const QString tagCode = q.Eof() ? QString() : q.FieldByName("IvTagCode").AsString();
        q.Close();
        if (serial.isEmpty())
            continue;
        const QString deal = Dm.DealHolding(serial, tagCode);
        if (deal.isEmpty())
            continue;
        lines << HeldItemText.arg(tagCode, serial, deal);
        if (THost::MayBeHeldByHost(Dm.CompanyDb(), deal))
            lines << THost::StockHeldText.arg(deal);
    }
    if (lines.isEmpty())
        return QString();
    // Two items on the same deal add the same host line, which names only the deal, so the repeat
    // is dropped here.
    lines.removeDuplicates();
    return lines.join(u'\n') + u'\n' + HeldItemsRefusal;
}

// L is the letter asked for and W the letter written to IvStat; the counters at the end need both.
// Items that are not found or need no change are skipped and not counted.
int TInvListRules::ChangeStatus(int masterId, const QList<int>& itemIds, const QString& L, const QString& reason,
                                int s, bool root) {
    QString W = L;
    // V, P and T are not in this list, so they are written directly even in standard mode.
    if (!root && IsOneOf(L, "UASMDR"))
        W = QStringLiteral("N");
    TDatabase& db = Dm.CompanyDb();
    const QString user = TModuleEnvironment::Current().CurrentUserId();
    int changed = 0, lessU = 0, lessA = 0, lessS = 0;
    {
        TTransaction tx(db);
        for (int id : itemIds) {
            TQuery q;
            q.SetDatabase(&db);
            q.SetSQL(QStringLiteral("SELECT IvStat, IvOrigStat, IvPoliceID, IvReasonCode, StationID FROM QzIvDetail "
                                    "WHERE DetailIdCode = :id"));
            q.SetParam(QStringLiteral("id"), id);
            q.Open();
            if (q.IsEmpty())
                continue;
            const QString stat = q.FieldByName("IvStat").AsString();
            const QString origStat = q.FieldByName("IvOrigStat").AsString();
            const QString police = q.FieldByName("IvPoliceID").AsString();
            const QString itemReason = q.FieldByName("IvReasonCode").AsString();
            const bool hasStation = !q.FieldByName("StationID").IsNull();
            const int stationId = int(q.FieldByName("StationID").AsInteger());
            q.Close();
            // Asking for U is not a change by itself; it goes on only through the station or
            // reason test below. Any other letter counts as soon as it differs from the present
            // status.
            bool changes = L != QLatin1String("U") && stat != L;
            // ReturnBatch leaves reason 5 on its items, so this test lets a returned item be
            // changed whatever letter it has now.
            if (!changes)
                changes = (s != -1 && s != stationId) || itemReason == QLatin1String("5");
            if (!changes)
                continue;
            QVariant newPolice = L == QLatin1String("S") ? QVariant(QStringLiteral("S")) : OrNull(L);
            // The original status is filled only while it is empty, so repeated pending changes
            // keep the first one. An A item marked M and then D goes to N with IvPoliceID M, then
            // D, while IvOrigStat stays A.
            QVariant newOrig = OrNull(origStat);
            QString origStationSql;
            if (root) {
                newPolice = QVariant();
                newOrig = QVariant();
                origStationSql = QStringLiteral(", OrigStationID = NULL");
            } else if (origStat.isEmpty()) {
                newOrig = OrNull(stat);
                // SQL reads the right-hand sides from the row as it was, so OrigStationID gets the
                // old station although the same UPDATE overwrites StationID.
                if (hasStation)
                    origStationSql = QStringLiteral(", OrigStationID = StationID");
            }
            // A station is kept only for an assigned item, or for a pending one when s is above 0;
            // in every other case the column is cleared to NULL.
            const QVariant station = (W == QLatin1String("S") || (W == QLatin1String("N") && s > 0)) && s != -1
                                         ? QVariant(s)
                                         : QVariant();
            // In standard mode M, D and R have already become N in W, so the issue date is set
            // only in root mode. An item that is already R keeps its old date.
            const bool issue = W == QLatin1String("M") || W == QLatin1String("D") ||
                               (W == QLatin1String("R") && stat != QLatin1String("R"));
            db.ExecSQL(QStringLiteral("UPDATE QzIvDetail SET IvPoliceID = :p, IvOrigStat = :o") + origStationSql +
                           QStringLiteral(", IvStat = :w, IvReasonCode = :r, StationID = :st, IvModDate = :d, IvClerk = :u") +
                           (issue ? QStringLiteral(", IvIssueDate = :d") : QString()) +
                           QStringLiteral(" WHERE DetailIdCode = :id"),
                       {{"p", newPolice}, {"o", newOrig}, {"w", W}, {"r", OrNull(reason)}, {"st", station},
                        {"d", Today()}, {"u", user}, {"id", id}});
            ++changed;
            // Notes which master counter each item leaves, judged by the status read before the
            // update. A pending item whose IvPoliceID is A or S was counted as assigned, so it
            // leaves that counter.
            if (stat == QLatin1String("U"))
                ++lessU;
            else if (stat == QLatin1String("A"))
                ++lessA;
            else if (stat == QLatin1String("S"))
                ++lessS;
            else if (stat == QLatin1String("N") &&
                     (IsOneOf(police, "AS") || (IsOneOf(L, "AS") && !IsOneOf(police, "DMR"))))
                ++lessS;
        }
        if (changed > 0) {
            // All changed items enter the same counter, or none. Pending A and S both count as
            // assigned: three A items sent to S in standard mode give lessA 3 and addS 3, so
            // IvAvailable drops by 3 and IvAssigned rises by 3. Two A items marked M only lower
            // IvAvailable by 2.
            int addU = 0, addA = 0, addS = 0;
            if (W == QLatin1String("U"))
                addU = changed;
            else if (W == QLatin1String("A"))
                addA = changed;
            else if (W == QLatin1String("S") || (W == QLatin1String("N") && IsOneOf(L, "AS")))
                addS = changed;
            db.ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvUnassigned = COALESCE(IvUnassigned, 0) + :un, "
                                      "IvAvailable = COALESCE(IvAvailable, 0) + :a, IvAssigned = COALESCE(IvAssigned, 0) "
                                      "+ :s, IvModDate = :d, IvClerk = :u WHERE MasterIdCode = :m"),
                       {{"un", addU - lessU}, {"a", addA - lessA}, {"s", addS - lessS}, {"d", Today()}, {"u", user},
                        {"m", masterId}});
        }
        tx.Commit();
    }
    Dm.TablesChanged();
    return changed;
}

// Compares counters, not item rows: with IvCount 100, 60 available and 40 unassigned pass, while
// 60 and 39 do not. An unknown series yields no row and so false.
bool TInvListRules::CanDeleteBatch(int masterId) {
    return Dm.CompanyDb()
        .SelectValue(QStringLiteral("SELECT 1 FROM QzIvMaster WHERE MasterIdCode = :m AND COALESCE(IvCount, 0) = "
                                    "COALESCE(IvAvailable, 0) + COALESCE(IvUnassigned, 0)"),
                     {{"m", masterId}})
        .isValid();
}

// Does not test the series itself, so CanDeleteBatch has to be asked first. Items go before their
// master row, and both deletes stand or fall together.
void TInvListRules::DeleteBatch(int masterId) {
    {
        TTransaction tx(Dm.CompanyDb());
        Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM QzIvDetail WHERE IvMasterID = :m"), {{"m", masterId}});
        Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM QzIvMaster WHERE MasterIdCode = :m"), {{"m", masterId}});
        tx.Commit();
    }
    Dm.TablesChanged();
}

void TInvListRules::ReturnBatch(int masterId, bool root) {
    const QString user = TModuleEnvironment::Current().CurrentUserId();
    {
        TTransaction tx(Dm.CompanyDb());
        // In standard mode an item without an original status has its station moved to
        // OrigStationID and its status saved; one that already has an original status keeps all
        // three columns. Each CASE sees the old IvOrigStat, so the order of the assignments does
        // not matter. Root mode leaves StationID alone.
        const QString keep =
            root ? QStringLiteral("IvOrigStat = NULL, OrigStationID = NULL")
                 : QStringLiteral("OrigStationID = CASE WHEN COALESCE(IvOrigStat, '') = '' AND StationID IS NOT NULL THEN "
                                  "StationID ELSE OrigStationID END, StationID = CASE WHEN COALESCE(IvOrigStat, '') = '' "
                                  "THEN NULL ELSE StationID END, IvOrigStat = CASE WHEN COALESCE(IvOrigStat, '') = '' THEN "
                                  "IvStat ELSE IvOrigStat END");
        Dm.CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvDetail SET ") + keep +
                                   QStringLiteral(", IvPoliceID = 'R', IvStat = 'N', IvRcvdDate = :d, IvReasonCode = '5', "
                                                  "IvClerk = :u, IvModDate = :d WHERE IvMasterID = :m AND IvStat IN ('A', "
                                                  "'S', 'U')"),
                               {{"d", Today()}, {"u", user}, {"m", masterId}});
        // No A or U item is left in the series after the update above, so both counters can be set
        // to 0 without counting.
        Dm.CompanyDb().ExecSQL(QStringLiteral("UPDATE QzIvMaster SET IvAvailable = 0, IvUnassigned = 0, IvModDate = :d, "
                                              "IvClerk = :u WHERE MasterIdCode = :m"),
                               {{"d", Today()}, {"u", user}, {"m", masterId}});
        tx.Commit();
    }
    Dm.TablesChanged();
}

// Counts the items afresh from their rows instead of using the master counters. Assigned items
// appear only in the title clerk's text, split by station.
QString TInvListRules::StatusSummary(int masterId, bool titleClerk) {
    QMap<QString, int> counts;
    QMap<int, int> assigned;
    TQuery q;
    q.SetDatabase(&Dm.CompanyDb());
    q.SetSQL(QStringLiteral("SELECT IvStat, StationID FROM QzIvDetail WHERE IvMasterID = :m"));
    q.SetParam(QStringLiteral("m"), masterId);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString stat = q.FieldByName("IvStat").AsString();
        ++counts[stat];
        if (stat == QLatin1String("S"))
            ++assigned[int(q.FieldByName("StationID").AsInteger())];
    }
    q.Close();
    QStringList lines;
    // Right-aligns the number in three places before a tab, so 7 becomes two spaces and 7.
    auto line = [](int n, const QString& text) { return QString::asprintf("%3d", n) + QLatin1Char('\t') + text; };
    if (titleClerk) {
        lines << line(counts.value("U"), QStringLiteral("Unassigned"));
        TQuery st;
        st.SetDatabase(&Dm.CompanyDb());
        // Every station except number 1 gets a line, even with no items, as value() gives 0 for a
        // missing key.
        st.SetSQL(QStringLiteral("SELECT IvStationIdCode, Name FROM QzStations WHERE IvStationIdCode <> 1 ORDER BY "
                                 "IvStationIdCode"));
        st.Open();
        for (st.First(); !st.Eof(); st.Next())
            lines << line(assigned.value(int(st.FieldByName("IvStationIdCode").AsInteger())),
                          QStringLiteral("Assigned to ") + st.FieldByName("Name").AsString());
    }
    const std::pair<const char*, const char*> rest[] = {{"A", "Available"}, {"P", "Pending"}, {"T", "Transmitted"},
                                                        {"V", "Reserved"},  {"M", "Missing"}, {"D", "Damaged"},
                                                        {"R", "Returned"},  {"N", "Update"}};
    for (const auto& [letter, text] : rest)
        lines << line(counts.value(QLatin1String(letter)), QLatin1String(text));
    return lines.join(QLatin1Char('\r'));
}

QString TInvListRules::ItemStationText(int itemId) {
    const QVariant station =
        Dm.CompanyDb().SelectValue(QStringLiteral("SELECT StationID FROM QzIvDetail WHERE DetailIdCode = :id"), {{"id", itemId}});
    // A missing item, an item without a station and a station number not in QzStations all end in
    // the same "not assigned" sentence.
    const QVariant name = station.isValid()
                              ? Dm.CompanyDb().SelectValue(
                                    QStringLiteral("SELECT Name FROM QzStations WHERE IvStationIdCode = :s"), {{"s", station}})
                              : QVariant();
    if (!name.isValid())
        return QStringLiteral("This inventory is not assigned to any station.");
    return QStringLiteral("This inventory is assigned to ") + name.toString() + QStringLiteral(".");
}
