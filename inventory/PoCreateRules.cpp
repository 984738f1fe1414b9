/*
 * Keeps the rules for composing a purchase order in NivaPosWip and for the stock levels in
 * NivaInvPos. FillNew, FillViewAll and AppendLine add lines through AppendAndRefresh, which sets
 * the count to 0 so that RefreshLine can put in the suggested quantity. Types come from the data
 * database, lines and levels from the company database. Deletions made by plain SQL go round the
 * open table, so a Refresh follows them.
 */
#include "inventory/PoCreateRules.h"

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "inventory/InvDM.h"

namespace {

// (tag code, description) of the rows of a SELECT, in its order.
QList<std::pair<QString, QString>> CodesAndDescriptions(TDatabase& db, const QString& sql) {
    QList<std::pair<QString, QString>> rows;
    TQuery q;
    q.SetDatabase(&db);
    q.SetSQL(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        rows.append({q.FieldByName("IvTagCode").AsString(), q.FieldByName("IvDescription").AsString()});
    return rows;
}

// Blank text counts as 0, and so does text that toInt cannot read.
int LevelValue(const QString& text) { return text.trimmed().isEmpty() ? 0 : text.trimmed().toInt(); }

} // namespace

void TPoCreateRules::DeleteZeroLines() {
    TTable& wip = Dm.NivaPosWipTbl;
    wip.CheckBrowseMode();
    TTransaction tx(Dm.CompanyDb());
    Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM NivaPosWip WHERE COALESCE(IvCount, 0) = 0"));
    tx.Commit();
    wip.Refresh();
}

void TPoCreateRules::RefreshLine() {
    TTable& wip = Dm.NivaPosWipTbl;
    if (wip.IsEmpty())
        return;
    const QString tagCode = wip.FieldByName("IvTagCode").AsString();
    int minLevel = 0, maxLevel = 0;
    {
        TQuery q;
        q.SetDatabase(&Dm.CompanyDb());
        q.SetSQL(QStringLiteral("SELECT IvMinLevel, IvMaxLevel FROM NivaInvPos WHERE IvTagCode = :c ORDER BY rowid LIMIT 1"));
        q.SetParam(QStringLiteral("c"), tagCode);
        q.Open();
        // Without a NivaInvPos row for the tag code both levels stay 0.
        if (!q.IsEmpty()) {
            minLevel = int(q.FieldByName("IvMinLevel").AsInteger());
            maxLevel = int(q.FieldByName("IvMaxLevel").AsInteger());
        }
    }
    // A line from AppendAndRefresh is already in insert state and must keep it, so Edit is called
    // just for a browsed line.
    if (wip.State() == TDataSetState::Browse)
        wip.Edit();
    wip.FieldByName("IvQtyOnHand").SetAsInteger(Dm.GetQtyOnHand(tagCode));
    wip.FieldByName("IvQtyOnOrder").SetAsInteger(Dm.GetQtyOnOrder(tagCode));
    wip.FieldByName("IvMinLevel").SetAsInteger(minLevel);
    wip.FieldByName("IvMaxLevel").SetAsInteger(maxLevel);
    // A quantity already entered is kept: 40 stays 40, while 0 is replaced by the suggestion,
    // which may itself be 0.
    if (wip.FieldByName("IvCount").AsInteger() == 0)
        wip.FieldByName("IvCount").SetAsInteger(Dm.GetSuggestedOrderQty(tagCode));
    wip.Post();
}

void TPoCreateRules::RefreshAllLines() {
    TTable& wip = Dm.NivaPosWipTbl;
    wip.CheckBrowseMode();
    // One transaction covers all lines, so a failure on one undoes the refresh of those before it.
    TTransaction tx(Dm.CompanyDb());
    for (wip.First(); !wip.Eof(); wip.Next())
        RefreshLine();
    tx.Commit();
    wip.First();
}

bool TPoCreateRules::HasLine(const QString& tagCode) {
    return Dm.CompanyDb().RowCount(QStringLiteral("NivaPosWip"), QStringLiteral("IvTagCode = :c"), {{"c", tagCode}}) > 0;
}

void TPoCreateRules::AppendAndRefresh(const QString& tagCode, const QString& description) {
    TTable& wip = Dm.NivaPosWipTbl;
    wip.Append();
    wip.FieldByName("IvTagCode").SetAsString(tagCode);
    wip.FieldByName("IvDescription").SetAsString(description);
    wip.FieldByName("IvCount").SetAsInteger(0);
    RefreshLine();
}

int TPoCreateRules::Fill(bool fromTypes) {
    const auto rows = fromTypes ? CodesAndDescriptions(Dm.DataDb(), QStringLiteral("SELECT IvTagCode, IvDescription FROM QzIvSelect ORDER BY rowid"))
                                : CodesAndDescriptions(Dm.CompanyDb(), QStringLiteral("SELECT IvTagCode, IvDescription FROM QzIvMaster ORDER BY MasterIdCode"));
    TTable& wip = Dm.NivaPosWipTbl;
    wip.CheckBrowseMode();
    int added = 0;
    TTransaction tx(Dm.CompanyDb());
    for (const auto& [tagCode, description] : rows) {
        // Lines posted earlier in this loop are found too, so a tag code shared by several rows
        // gets one line, with the description of the first row that is added.
        if (tagCode.isEmpty() || HasLine(tagCode))
            continue;
        if (!ViewAll && Dm.GetSuggestedOrderQty(tagCode) == 0)
            continue;
        AppendAndRefresh(tagCode, description);
        ++added;
    }
    tx.Commit();
    return added;
}

int TPoCreateRules::FillNew() { return Fill(true); }

int TPoCreateRules::FillViewAll() {
    // ViewAll lets Fill add lines with a suggestion of 0. It is reset on the exception path too,
    // or a later FillNew would add such lines as well.
    ViewAll = true;
    int added = 0;
    try {
        added = Fill(false);
    } catch (...) {
        ViewAll = false;
        throw;
    }
    ViewAll = false;
    return added;
}

// Returns false when no type has the description; among duplicates the lowest rowid wins. A line
// already present for the type is not looked for here; TypesNotOnOrder lists the descriptions
// without one.
bool TPoCreateRules::AppendLine(const QString& description) {
    const QVariant tagCode = Dm.DataDb().SelectValue(
        QStringLiteral("SELECT IvTagCode FROM QzIvSelect WHERE IvDescription = :d ORDER BY rowid LIMIT 1"), {{"d", description}});
    if (!tagCode.isValid())
        return false;
    Dm.NivaPosWipTbl.CheckBrowseMode();
    AppendAndRefresh(tagCode.toString(), description);
    return true;
}

void TPoCreateRules::DeleteOrder() {
    TTable& wip = Dm.NivaPosWipTbl;
    // Cancel drops the half-edited line instead of posting it, since all lines are deleted next.
    if (wip.State() != TDataSetState::Browse)
        wip.Cancel();
    TTransaction tx(Dm.CompanyDb());
    Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM NivaPosWip"));
    tx.Commit();
    wip.Refresh();
}

bool TPoCreateRules::SendEnabled() {
    return Dm.CompanyDb().RowCount(QStringLiteral("NivaPosWip"), QStringLiteral("IvCount > 0")) > 0;
}

bool TPoCreateRules::DeleteEnabled() { return Dm.CompanyDb().RowCount(QStringLiteral("NivaPosWip")) > 0; }

QStringList TPoCreateRules::TypesNotOnOrder() {
    QStringList onOrder;
    // Types are matched by description, so a line whose description differs from the type's does
    // not hide that type.
    for (const auto& row : CodesAndDescriptions(Dm.CompanyDb(), QStringLiteral("SELECT IvTagCode, IvDescription FROM NivaPosWip")))
        onOrder << row.second;
    QStringList types;
    for (const auto& row : CodesAndDescriptions(Dm.DataDb(), QStringLiteral("SELECT IvTagCode, IvDescription FROM QzIvSelect ORDER BY rowid")))
        if (!onOrder.contains(row.second))
            types << row.second;
    return types;
}

TPoCreateRules::TQtyCheck TPoCreateRules::CheckOrderQty(const QString& tagCode, int count, bool toDelete, bool toOk,
                                                        QString& message) {
    message.clear();
    bool found = false;
    int pack = 1, maxLevel = 0;
    TQuery q;
    q.SetDatabase(&Dm.CompanyDb());
    q.SetSQL(QStringLiteral("SELECT IvMaxLevel, IvStandardPack FROM NivaInvPos WHERE IvTagCode = :c ORDER BY rowid LIMIT 1"));
    q.SetParam(QStringLiteral("c"), tagCode);
    q.Open();
    if (!q.IsEmpty()) {
        found = true;
        pack = int(q.FieldByName("IvStandardPack").AsInteger());
        maxLevel = int(q.FieldByName("IvMaxLevel").AsInteger());
    }
    q.Close();
    // A pack of 0 or less becomes 1, which skips the test below and its division by zero.
    if (pack < 1)
        pack = 1;
    // With a pack of 25, a count of 60 leaves 10 and is refused, while 75 passes; a line about to
    // be deleted is not tested.
    if (pack != 1 && count % pack != 0 && !toDelete) {
        message = QStringLiteral("Order quantity must be a multiple of the standard package quantity of ") + QString::number(pack);
        return qcPackError;
    }
    // A missing, zero or negative maximum becomes 1, and 1 stands for no limit in the next test.
    if (maxLevel < 1)
        maxLevel = 1;
    if (!found || maxLevel == 1)
        return qcOk;
    // With a maximum of 100, a count of 150 gives the warning on OK, unless 150 is the suggested
    // quantity itself.
    if (count > maxLevel && toOk && count != Dm.GetSuggestedOrderQty(tagCode)) {
        message = QStringLiteral("Order quantity exceeds the maximum level of ") + QString::number(maxLevel);
        return qcMaxWarning;
    }
    return qcOk;
}

int TPoCreateRules::PurgeLevels() {
    TTable& levels = Dm.NivaInvPosTbl;
    levels.CheckBrowseMode();
    TTransaction tx(Dm.CompanyDb());
    // A minimum of 10 with a maximum of 0 is deleted by the second condition, while 0 and 50
    // stays; NULL counts as 0.
    const qint64 removed = Dm.CompanyDb().ExecSQL(
        QStringLiteral("DELETE FROM NivaInvPos WHERE (COALESCE(IvMinLevel, 0) <= 0 AND COALESCE(IvMaxLevel, 0) <= 0) "
                       "OR COALESCE(IvMaxLevel, 0) < COALESCE(IvMinLevel, 0)"));
    tx.Commit();
    levels.Refresh();
    return int(removed);
}

QStringList TPoCreateRules::TypesForLevels() {
    QStringList kept;
    for (const auto& row : CodesAndDescriptions(Dm.CompanyDb(), QStringLiteral("SELECT IvTagCode, IvDescription FROM NivaInvPos")))
        kept << row.second;
    QStringList types;
    TQuery q;
    q.SetDatabase(&Dm.DataDb());
    q.SetSQL(QStringLiteral("SELECT IvDescription, IvBeginTemplate FROM QzIvSelect ORDER BY rowid"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString description = q.FieldByName("IvDescription").AsString();
        // Types with an empty IvBeginTemplate are left out, as are those whose description already
        // has a level row.
        if (!q.FieldByName("IvBeginTemplate").AsString().isEmpty() && !kept.contains(description))
            types << description;
    }
    return types;
}

bool TPoCreateRules::AppendLevel(const QString& description) {
    const QVariant tagCode = Dm.DataDb().SelectValue(
        QStringLiteral("SELECT IvTagCode FROM QzIvSelect WHERE IvDescription = :d ORDER BY rowid LIMIT 1"), {{"d", description}});
    if (!tagCode.isValid())
        return false;
    TTable& levels = Dm.NivaInvPosTbl;
    levels.CheckBrowseMode();
    levels.Append();
    levels.FieldByName("IvDescription").SetAsString(description);
    levels.FieldByName("IvTagCode").SetAsString(tagCode.toString());
    // Both levels start at 0, so PurgeLevels deletes the row again unless levels are entered
    // first.
    levels.FieldByName("IvMinLevel").SetAsInteger(0);
    levels.FieldByName("IvMaxLevel").SetAsInteger(0);
    levels.FieldByName("IvStandardPack").SetAsInteger(1);
    levels.Post();
    return true;
}

// A minimum of 50 with a maximum of 20 is refused; with the maximum blank or 0 the result is
// lcFocusMax instead, so the maximum can still be entered.
TPoCreateRules::TLevelCheck TPoCreateRules::LeaveMin(const QString& minText, const QString& maxText, bool toDelete) {
    if (toDelete)
        return lcOk;
    const QString minShown = minText.trimmed().isEmpty() ? QStringLiteral("0") : minText.trimmed();
    const int minLevel = LevelValue(minText), maxLevel = LevelValue(maxText);
    if (maxLevel > 0 && maxLevel < minLevel)
        return lcMinAboveMax;
    // The old form compared the minimum as text here.
    if (minShown > QLatin1String("0") && maxLevel == 0 && (maxText.trimmed().isEmpty() || maxText.trimmed() == QLatin1String("0")))
        return lcFocusMax;
    return lcOk;
}

// A blank maximum counts as 0 here, so a minimum of 50 without a maximum gives lcMaxBelowMin,
// where LeaveMin gives lcFocusMax. Equal levels are accepted.
TPoCreateRules::TLevelCheck TPoCreateRules::LeaveMax(const QString& minText, const QString& maxText, bool toDelete) {
    if (toDelete)
        return lcOk;
    return LevelValue(maxText) < LevelValue(minText) ? lcMaxBelowMin : lcOk;
}

QString TPoCreateRules::LevelMessage(TLevelCheck check) {
    switch (check) {
    case lcMinAboveMax: return QStringLiteral("Minimum Level must be less then the Maximum Level.");
    case lcMaxBelowMin: return QStringLiteral("Maximum Level must be greater then the Minimum Level.");
    // lcOk and lcFocusMax have no text, so an empty result means there is nothing to show.
    default: return QString();
    }
}
