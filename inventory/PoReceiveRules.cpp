/*
 * Treats the current row of the module's order-line table, filtered to one order, as the line
 * being received. ChooseOrder sets both the filter and Chosen, which the placeholder test and the
 * order's SQL depend on, so it comes before the methods for single lines. LocateType moves the
 * shared type table to the line's type, and Enabling, ValidateLine and OverlapsOtherLine then read
 * from that position. Bulk deletes go to the database beside the table, so pending edits are
 * posted before them and the table is refreshed after.
 */
#include "inventory/PoReceiveRules.h"

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Transaction.h"
#include "inventory/InvDM.h"
#include "inventory/SerialRules.h"

void TPoReceiveRules::DeleteEmptyLines() {
    TTable& pos = Dm.NivaPosTbl;
    pos.CheckBrowseMode();
    TTransaction tx(Dm.CompanyDb());
    // COALESCE makes an unset quantity count as 0; a bare comparison with null would not be true
    // and the line would stay.
    Dm.CompanyDb().ExecSQL(
        QStringLiteral("DELETE FROM NivaPos WHERE COALESCE(IvReceiptCount, 0) = 0 AND COALESCE(IvCount, 0) = 0"));
    tx.Commit();
    if (pos.Active())
        pos.Refresh();
}

QStringList TPoReceiveRules::OrderList() {
    QStringList list;
    TQuery q;
    q.SetDatabase(&Dm.CompanyDb());
    q.SetSQL(QStringLiteral("SELECT DISTINCT IvPoNumber FROM NivaPos WHERE IvPoNumber IS NOT NULL ORDER BY IvPoNumber"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        list << QString::number(q.FieldByName("IvPoNumber").AsInteger());
    const QString placeholder = QString::number(PlaceholderPo);
    if (!list.contains(placeholder))
        list << placeholder;
    return list;
}

// Placeholder lines alone still ask for a synchronisation. Rows without an order number do not
// count as real orders either, since <> is not true for null.
bool TPoReceiveRules::SyncNeeded() {
    TDatabase& db = Dm.CompanyDb();
    const QVariantMap p{{"p", PlaceholderPo}};
    if (db.RowCount(QStringLiteral("NivaPos"), QStringLiteral("IvPoNumber <> :p"), p) == 0)
        return true;
    return db.SelectValue(QStringLiteral("SELECT 1 FROM NivaPos WHERE IvPoNumber <> :p AND IvCount > 0 AND "
                                         "(COALESCE(IvSerialLow, '') = '' OR COALESCE(IvSerialHigh, '') = '') LIMIT 1"),
                          p)
        .isValid();
}

void TPoReceiveRules::ChooseOrder(const QString& poNumber) {
    Chosen = poNumber;
    TTable& pos = Dm.NivaPosTbl;
    // A pending edit is posted while its line is still visible, before the filter changes the
    // rows.
    pos.CheckBrowseMode();
    bool ok = false;
    const qint64 number = poNumber.toLongLong(&ok);
    // The number is bound; text that is no number selects nothing.
    pos.SetFilter(QStringLiteral("IvPoNumber = :po"), {{"po", ok ? QVariant(number) : QVariant(-1)}});
    pos.SetFiltered(true);
    pos.First();
}

bool TPoReceiveRules::OrderHasLines() { return Dm.NivaPosTbl.Active() && !Dm.NivaPosTbl.IsEmpty(); }

QString TPoReceiveRules::OrderDateShown(const QDate& today) {
    TTable& pos = Dm.NivaPosTbl;
    const QString stored = OrderHasLines() ? pos.FieldByName("IvPoOrderDate").AsString() : QString();
    if (PlaceholderChosen() && stored.isEmpty())
        return today.toString(QStringLiteral("MM/dd/yyyy"));
    if (stored.isEmpty())
        return QString();
    // Stored dates are yyyymmdd and are cut by position: 20240305 is shown as 03/05/2024.
    return QStringLiteral("%1/%2/%3").arg(stored.mid(4, 2), stored.mid(6, 2), stored.left(4));
}

// Reverses OrderDateShown by fixed positions, so month and day need their leading zeros:
// 03/05/2024 gives 20240305.
QString TPoReceiveRules::ShownDateToStored(const QString& shown) {
    if (shown.trimmed().isEmpty())
        return QString();
    return shown.mid(6, 4) + shown.mid(0, 2) + shown.mid(3, 2);
}

// Moves the shared type table as a side effect. Callers read the type's fields only after a true
// answer, because otherwise the table does not stand on the line's type.
bool TPoReceiveRules::LocateType() {
    TTable& types = Dm.IvSelectTbl;
    if (!types.Active())
        types.Open();
    const QString description = Dm.NivaPosTbl.FieldByName("IvDescription").AsString();
    return !description.isEmpty() && types.Locate(QStringLiteral("IvDescription"), description);
}

TPoReceiveRules::TEnabling TPoReceiveRules::Enabling(bool seriesShown) {
    TEnabling e;
    const bool hasLines = OrderHasLines();
    TTable& pos = Dm.NivaPosTbl;
    const bool typeFound = hasLines && LocateType();
    if (typeFound) {
        e.BeginTemplate = Dm.IvSelectTbl.FieldByName("IvBeginTemplate").AsString();
        e.EndTemplate = Dm.IvSelectTbl.FieldByName("IvEndTemplate").AsString();
    }
    // A type counts as serialized when it has a begin template; without one, or with an unknown
    // type, the serial controls stay off.
    const bool serialized = !e.BeginTemplate.isEmpty();
    if (seriesShown && hasLines) {
        e.Serials = serialized;
        e.Quantity = true;
    }
    // Set before the early return, so an item can also be added to a chosen order that has no
    // lines.
    e.AddItem = !Chosen.isEmpty();
    if (!hasLines)
        return e;
    const qint64 receipt = pos.FieldByName("IvReceiptCount").AsInteger();
    const qint64 count = pos.FieldByName("IvCount").AsInteger();
    e.MarkMissing = serialized && !pos.FieldByName("IvSerialLow").AsString().isEmpty() &&
                    !pos.FieldByName("IvSerialHigh").AsString().isEmpty() && receipt > 0;
    // Only a short line can be closed: 7 received of 10 expected allows it, 10 of 10 does not.
    // Placeholder lines are left out, as they belong to no real order.
    e.CloseLine = !pos.FieldByName("IvDescription").AsString().isEmpty() && !PlaceholderChosen() && receipt < count;
    // A line with an expected quantity stays on its order; under the placeholder every line may be
    // deleted.
    e.DeleteItem = PlaceholderChosen() || count == 0;
    return e;
}

bool TPoReceiveRules::SendEnabled() {
    TTable& pos = Dm.NivaPosTbl;
    // The count below is taken in the database, so a typed receipt or forced close must be posted
    // first to be seen.
    pos.CheckBrowseMode();
    bool ok = false;
    const qint64 number = Chosen.toLongLong(&ok);
    if (!ok)
        return false;
    return Dm.CompanyDb().RowCount(QStringLiteral("NivaPos"),
                                   QStringLiteral("IvPoNumber = :po AND (IvReceiptCount > 0 OR IvForceClose = 1)"),
                                   {{"po", number}}) > 0;
}

bool TPoReceiveRules::OverlapsOtherLine(const QString& begSerial, const QString& endSerial) {
    // The order's lines in the filtered table's order; the current one is left out. A query,
    // so the line being edited keeps its place and its edit.
    const QString tagCode = Dm.IvSelectTbl.FieldByName("IvTagCode").AsString();
    // Compared with a count of the query's rows that starts at 1, so the filtered table has to
    // show the order's lines in the same rowid order.
    const int current = Dm.NivaPosTbl.RecNo();
    TQuery q;
    q.SetDatabase(&Dm.CompanyDb());
    q.SetSQL(QStringLiteral("SELECT IvTagCode, IvSerialLow, IvSerialHigh FROM NivaPos WHERE IvPoNumber = :po ORDER BY rowid"));
    q.SetParam(QStringLiteral("po"), Chosen.toLongLong());
    q.Open();
    int recNo = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ++recNo;
        // Ranges are compared only within one tag code. The tag code comes from the type table,
        // which ValidateLine has placed on this line's type.
        if (recNo == current || q.FieldByName("IvTagCode").AsString() != tagCode)
            continue;
        const QString low = q.FieldByName("IvSerialLow").AsString(), high = q.FieldByName("IvSerialHigh").AsString();
        if (low.isEmpty() && high.isEmpty())
            continue;
        if (SerialRangesOverlap(low, high, begSerial, endSerial))
            return true;
    }
    return false;
}

// Checks run from cheap to costly and each relies on the one before: serial formats, count, the
// end serial that follows from them, then duplicates. The first failure sets message and focus and
// ends the check. Lines without a begin template or description pass unchecked.
bool TPoReceiveRules::ValidateLine(const QString& quantityText, TTarget goingTo, QString& message, TFocus& focus) {
    message.clear();
    focus = fcNone;
    if (!OrderHasLines())
        return true;
    TTable& pos = Dm.NivaPosTbl;
    const QString beg = pos.FieldByName("IvSerialLow").AsString();
    const QString end = pos.FieldByName("IvSerialHigh").AsString();
    const bool typeFound = LocateType();
    const QString beginTemplate = typeFound ? Dm.IvSelectTbl.FieldByName("IvBeginTemplate").AsString() : QString();
    // A line with no serials and nothing received (empty or 0, as the quantity shows an untouched
    // line) is left alone, so an expected line can be closed without receiving anything on it.
    const QString quantity = quantityText.trimmed();
    // Text that is no number also converts to 0, so the flag is needed to keep it from passing as
    // nothing received.
    bool numeric = false;
    const bool nothingReceived = quantity.isEmpty() || (quantity.toInt(&numeric) == 0 && numeric);
    if ((beg.isEmpty() && end.isEmpty() && nothingReceived) || beginTemplate.isEmpty() ||
        pos.FieldByName("IvDescription").AsString().isEmpty())
        return true;
    if (!Dm.ValidateSeries(beg)) {
        message = QStringLiteral("The beginning serial does not match the required format.");
        focus = fcBegSerial;
        return false;
    }
    if (!Dm.ValidateSeries(end)) {
        message = QStringLiteral("The ending serial does not match the required format.");
        focus = fcEndSerial;
        return false;
    }
    quint16 count = 0;
    // A range needs at least one item: a count below 1 fails here rather than in the stepping,
    // and says so (0 is a number, the clerk only forgot the count).
    const bool numericCount = ConvertNumericField(quantityText.trimmed(), count);
    if (!numericCount || count < 1) {
        // A bad count is reported only when the focus goes elsewhere. On the way to a serial, the
        // close or the delete, the line passes without the range and duplicate checks, so the
        // clerk can still correct or remove it.
        if (goingTo != toOther)
            return true;
        message = numericCount ? QStringLiteral("The batch count must be at least 1.")
                               : QStringLiteral("The batch count must only contain numeric characters.");
        focus = fcQuantity;
        return false;
    }
    QString expected = beg;
    // The beginning serial is itself the first item, so a count of 3 puts the end 2 steps further.
    // The check above keeps the step from going below 0.
    NextSerial(expected, beginTemplate, count - 1);
    if (expected != end) {
        message = QStringLiteral("The ending serial number should be ") + expected +
                  QStringLiteral(" using a batch count of ") + quantityText.trimmed() + QStringLiteral(".");
        focus = fcEndSerial;
        return false;
    }
    // Stock already in inventory is searched first, and the order's other lines only if that finds
    // nothing, so the message names one clash.
    QString clash = Dm.DuplicateInvText(Dm.InvMasterTbl, beg, end, 0);
    if (clash.isEmpty() && OverlapsOtherLine(beg, end))
        clash = QStringLiteral("Another line of this order holds serials of %1 to %2.").arg(beg, end);
    if (!clash.isEmpty()) {
        message = QStringLiteral("Using the beginning serial and ending serial specified, duplicate inventory would be "
                                 "generated.  Inventory not added.\n") +
                  clash;
        focus = fcBegSerial;
        return false;
    }
    return true;
}

// Leaves the line in edit; posting is up to the caller.
void TPoReceiveRules::ApplyLineModified() {
    TTable& pos = Dm.NivaPosTbl;
    if (!OrderHasLines())
        return;
    if (pos.State() == TDataSetState::Browse)
        pos.Edit();
    pos.FieldByName("IvLineModFlag")
        .SetAsBoolean(pos.FieldByName("IvReceiptCount").AsInteger() > 0 || pos.FieldByName("IvForceClose").AsBoolean());
}

bool TPoReceiveRules::AfterQuantityForOk() {
    TTable& pos = Dm.NivaPosTbl;
    if (!OrderHasLines())
        return false;
    // Besides setting the flag, this puts the line in edit, which the field changes below need.
    ApplyLineModified();
    bool cleared = false;
    if (!Enabling(true).CloseLine) {
        cleared = pos.FieldByName("IvForceClose").AsBoolean();
        pos.FieldByName("IvForceClose").SetAsBoolean(false);
    }
    // With nothing received there is no item for a status to describe.
    if (pos.FieldByName("IvReceiptCount").AsInteger() <= 0)
        pos.FieldByName("IvStatus").Clear();
    return cleared;
}

void TPoReceiveRules::LeaveGroup() {
    TTable& pos = Dm.NivaPosTbl;
    if (!OrderHasLines())
        return;
    // Posts the typed values first, so the delete judges the line as the clerk left it. Unlike
    // DeleteEmptyLines, the delete covers only the chosen order, spares lines with either serial
    // filled, and treats negative quantities as nothing.
    pos.CheckBrowseMode();
    TTransaction tx(Dm.CompanyDb());
    const qint64 removed = Dm.CompanyDb().ExecSQL(
        QStringLiteral("DELETE FROM NivaPos WHERE IvPoNumber = :po AND COALESCE(IvSerialLow, '') = '' AND "
                       "COALESCE(IvSerialHigh, '') = '' AND COALESCE(IvCount, 0) <= 0 AND COALESCE(IvReceiptCount, 0) <= 0"),
        {{"po", Chosen.toLongLong()}});
    tx.Commit();
    if (removed > 0)
        pos.Refresh();
}

bool TPoReceiveRules::AddLine(const QString& description, const QString& shownDate) {
    TTable& types = Dm.IvSelectTbl;
    if (!types.Active())
        types.Open();
    if (description.isEmpty() || !types.Locate(QStringLiteral("IvDescription"), description))
        return false;
    TTable& pos = Dm.NivaPosTbl;
    pos.CheckBrowseMode();
    pos.Append();
    pos.FieldByName("IvDescription").SetAsString(description);
    // The new line carries the number the table is filtered by, so it shows among the chosen
    // order's lines.
    pos.FieldByName("IvPoNumber").SetAsInteger(Chosen.toLongLong());
    pos.FieldByName("IvPoOrderDate").SetAsString(ShownDateToStored(shownDate));
    pos.FieldByName("IvTagCode").SetAsString(types.FieldByName("IvTagCode").AsString());
    pos.FieldByName("IvForceClose").SetAsBoolean(false);
    pos.Post();
    return true;
}

void TPoReceiveRules::DeleteLine() {
    if (OrderHasLines())
        Dm.NivaPosTbl.Delete();
}
