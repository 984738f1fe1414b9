/*
 * Decides whether a deal may go out by checking its plate and decal against the inventory tables
 * and then against the other deals. Refusal returns the text of the first problem it meets, or an
 * empty string. For each item the inventory record is checked first, and OtherCarrier runs only
 * when that passes. Both steps compare by owner, which for a temporary tag linked with N@ is the
 * deal behind it.
 */
#include "hostlink/sender/StockGate.h"

#include "database/engine/Database.h"
#include "database/engine/Query.h"

namespace {

QString Text(TDataSet& ds, const char* column) { return ds.FieldByName(QLatin1String(column)).AsString().trimmed(); }

struct TItemCheck {
    const char* What;
    QString Serial;
    QString Type;
    const char* SerialColumn;
    const char* TypeColumn;
};

// The live deal other than control (and its own temporary tags) that carries the item.
QString OtherCarrier(TDatabase& db, const TItemCheck& item, const QString& control, const QString& owner) {
    TQuery q;
    q.SetDatabase(&db);
    // Column names cannot be bound as parameters, so they come from the fixed literals in
    // TItemCheck, while the values are bound. COALESCE keeps deals whose status is NULL among the
    // live ones.
    q.SetSQL(QStringLiteral("SELECT Control, PlateTagCode, RegCertFee FROM QzRegt WHERE %1 = :s AND %2 = :t AND "
                            "Control <> :c AND COALESCE(TransactionStatus, '') <> 'Y' ORDER BY rowid")
                 .arg(QLatin1String(item.SerialColumn), QLatin1String(item.TypeColumn)));
    q.SetParam(QStringLiteral("s"), item.Serial);
    q.SetParam(QStringLiteral("t"), item.Type);
    q.SetParam(QStringLiteral("c"), control);
    q.Open();
    QString holder;
    for (q.First(); !q.Eof() && holder.isEmpty(); q.Next()) {
        const QString other = Text(q, "Control");
        const QString link = Text(q, "RegCertFee");
        // A temporary tag's row carries a copy of its deal's decal: it counts with that deal.
        const bool tag = Text(q, "PlateTagCode") == u"X" && link.startsWith(u"N@");
        // With owner 100, a tag row 101 linked as N@100 counts as 100 and is passed over; one
        // linked as N@200 makes 200 the holder.
        const QString carrier = tag ? link.mid(2) : other;
        if (carrier != owner)
            holder = carrier;
    }
    q.Close();
    return holder;
}

}  // namespace

QString TStockGate::Refusal(TDataSet& deal) {
    TDatabase* db = deal.Database();
    // Without a database or the inventory tables there is nothing to check against, so the deal is
    // not refused.
    if (!db || !db->TableExists(QStringLiteral("QzIvDetail")) || !db->TableExists(QStringLiteral("QzIvMaster")))
        return QString();
    const QString control = Text(deal, "Control");
    const QString code = Text(deal, "PlateTagCode");
    // A temporary tag's row is its deal's: the decal it carries is held for that deal.
    const QString link = Text(deal, "RegCertFee");
    const QString owner = code == u"X" && link.startsWith(u"N@") ? link.mid(2) : control;
    // Code SR takes its plate from RepPlate, and OtherCarrier then searches that same column. A
    // decal's type is read from TradeAmount.
    const TItemCheck items[] = {
        {"Plate", code == u"SR" ? Text(deal, "RepPlate") : Text(deal, "Plate"), Text(deal, "PlateType"),
         code == u"SR" ? "RepPlate" : "Plate", "PlateType"},
        {"Decal", Text(deal, "Sticker"), Text(deal, "TradeAmount"), "Sticker", "TradeAmount"},
    };
    for (const TItemCheck& item : items) {
        if (item.Serial.isEmpty() || item.Type.isEmpty())
            continue;
        TQuery q;
        q.SetDatabase(db);
        // If a serial has several records, the one held for owner sorts first, so another deal's
        // record decides only when owner has none.
        q.SetSQL(QStringLiteral("SELECT d.IvStat, d.IvControlID FROM QzIvDetail d JOIN QzIvMaster m ON "
                                "m.MasterIdCode = d.IvMasterID WHERE d.IvSerial = :s AND m.IvTagCode = :t ORDER BY "
                                "CASE WHEN d.IvControlID = :k THEN 0 ELSE 1 END, d.DetailIdCode LIMIT 1"));
        q.SetParam(QStringLiteral("s"), item.Serial);
        q.SetParam(QStringLiteral("t"), item.Type);
        q.SetParam(QStringLiteral("k"), owner);
        q.Open();
        if (q.Eof())
            continue;  // not a stock item
        const QString status = Text(q, "IvStat");
        const QString holder = Text(q, "IvControlID");
        q.Close();
        // Held: taken out of the free stock, and for this deal (an older reservation named no deal).
        const bool free = status.isEmpty() || status == u"A" || status == u"U";
        if (free || (!holder.isEmpty() && holder != owner)) {
            const QString state = free ? QStringLiteral("free") : QStringLiteral("held for deal ") + holder;
            return NotHeldText.arg(QLatin1String(item.What), item.Serial, item.Type, owner, state);
        }
        if (const QString other = OtherCarrier(*db, item, control, owner); !other.isEmpty())
            return CarriedText.arg(QLatin1String(item.What), item.Serial, item.Type, other);
    }
    return QString();
}
