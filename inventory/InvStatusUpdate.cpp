/*
 * Turns the items of status N into serial ranges in NivaInvxlist and undoes them range by range.
 * BuildList joins neighbouring serials with NextSerial, and Withdraw walks the same steps from the
 * low serial and the count to find the items again, so both must use the same serial template.
 * Finish recounts and then reports whether transfer items exist.
 */
#include "inventory/InvStatusUpdate.h"

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/engine/Transaction.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"

int TInvStatusUpdate::StatusIndex(const QString& status) {
    static const QString letters = QStringLiteral("UASMDRVPTN");
    // The length test also keeps out an empty string, which indexOf would find at position 0; an
    // unknown letter gives -1 and so 0.
    if (status.size() != 1)
        return 0;
    return int(letters.indexOf(status)) + 1;
}

int TInvStatusUpdate::BuildList() {
    TDatabase& db = Dm.CompanyDb();
    QString stationNameSql = QStringLiteral("SELECT Name FROM QzStations WHERE IvStationIdCode = :s");
    const QString firstStationName =
        db.SelectValue(QStringLiteral("SELECT Name FROM QzStations ORDER BY IvStationIdCode LIMIT 1")).toString();
    int ranges = 0;
    {
        TTransaction tx(db);
        // Emptying and refilling share the transaction, so a failure keeps the previous list.
        db.ExecSQL(QStringLiteral("DELETE FROM NivaInvxlist"));
        TQuery items;
        items.SetDatabase(&db);
        // Ranges grow from neighbouring rows, so the serial order matters. The LEFT JOIN lets
        // items without a series through, and their empty tag type drops them below.
        items.SetSQL(QStringLiteral("SELECT d.DetailIdCode, d.IvMasterID, d.IvSerial, d.IvStat, d.StationID, "
                                    "d.IvPoliceID, m.IvTagType, m.IvTagCode FROM QzIvDetail d LEFT JOIN QzIvMaster m "
                                    "ON m.MasterIdCode = d.IvMasterID WHERE d.IvStat = 'N' ORDER BY d.IvMasterID, "
                                    "d.IvSerial, d.StationID"));
        items.Open();
        TTable list;
        list.SetDatabase(&db);
        list.SetTableName(QStringLiteral("NivaInvxlist"));
        list.Open();
        QString rangeTemplate, lastSerial, rangeStation, rangePolice;
        bool open = false;
        for (items.First(); !items.Eof(); items.Next()) {
            if (items.FieldByName("IvTagType").AsString().isEmpty())
                continue;
            const QString tag = items.FieldByName("IvTagCode").AsString();
            const QString serial = items.FieldByName("IvSerial").AsString();
            const QString station = items.FieldByName("StationID").AsString();
            const QString police = items.FieldByName("IvPoliceID").AsString();
            const QString tmpl = Dm.SerialFormat(tag);
            if (open && tmpl == rangeTemplate && station == rangeStation && police == rangePolice) {
                // Works on a copy because NextSerial changes its argument. If it turns A104 into
                // A105, an item A105 raises IvCount from 1 to 2, while A107 starts a new row.
                QString next = lastSerial;
                NextSerial(next, tmpl, 1);
                if (next == serial) {
                    list.FieldByName("IvSerialHigh").SetAsString(serial);
                    list.FieldByName("IvCount").SetAsInteger(list.FieldByName("IvCount").AsInteger() + 1);
                    lastSerial = serial;
                    continue;
                }
            }
            // The row of the current range stays unposted while it grows, so it is posted here
            // before the next one begins, and the last one after the loop.
            if (open)
                list.Post();
            list.Append();
            list.FieldByName("IvTagCode").SetAsString(tag);
            list.FieldByName("IvSerialLow").SetAsString(serial);
            list.FieldByName("IvSerialHigh").SetAsString(serial);
            list.FieldByName("IvCount").SetAsInteger(1);
            list.FieldByName("IvStatus").SetAsString(police);
            list.FieldByName("StationID").SetAsString(station);
            // An item without a station, or with an id not in QzStations, shows the name of the
            // lowest station id.
            const QVariant name = station.isEmpty() ? QVariant() : db.SelectValue(stationNameSql, {{"s", station.toInt()}});
            list.FieldByName("IvStationName").SetAsString(name.isValid() ? name.toString() : firstStationName);
            list.FieldByName("IvReturn").SetAsString(QStringLiteral("X"));
            open = true;
            ++ranges;
            rangeTemplate = tmpl;
            rangeStation = station;
            rangePolice = police;
            lastSerial = serial;
        }
        if (open)
            list.Post();
        tx.Commit();
    }
    if (Dm.NivaInvxlistTbl.Active())
        Dm.NivaInvxlistTbl.Refresh();
    return ranges;
}

void TInvStatusUpdate::Withdraw(const TBookmark& range) {
    TTable& list = Dm.NivaInvxlistTbl;
    TDatabase& db = Dm.CompanyDb();
    {
        TTransaction tx(db);
        list.GotoBookmark(range);
        const QString tag = list.FieldByName("IvTagCode").AsString();
        const QString tmpl = Dm.SerialFormat(tag);
        QString serial = list.FieldByName("IvSerialLow").AsString();
        const qint64 count = list.FieldByName("IvCount").AsInteger();
        const QString fallback = TInvServices::Current().IsTitleClerk() ? QStringLiteral("U") : QStringLiteral("A");
        for (qint64 i = 0; i < count; ++i) {
            // A count of 3 steps twice. Stepping at the top of the loop moves the serial on even
            // after an item that was not found.
            if (i > 0)
                NextSerial(serial, tmpl, 1);
            const int id = Dm.FindDetailId(serial, tag);
            if (id <= 0)
                continue;
            // SQL reads the old column values on the right-hand side, so IvOrigStat can be
            // restored and cleared in one statement; the fallback applies when it is empty or
            // NULL.
            db.ExecSQL(QStringLiteral("UPDATE QzIvDetail SET IvStat = COALESCE(NULLIF(IvOrigStat, ''), :f), StationID = "
                                      "COALESCE(OrigStationID, 0), IvOrigStat = NULL, OrigStationID = NULL, IvPoliceID = "
                                      "NULL, IvIssueDate = NULL, IvReasonCode = NULL, IvControlID = NULL WHERE "
                                      "DetailIdCode = :id"),
                       {{"f", fallback}, {"id", id}});
        }
        list.Delete();
        tx.Commit();
    }
    Dm.TablesChanged();
}

void TInvStatusUpdate::Finish() {
    Dm.InvResync();
    // Calling an empty std::function throws, hence the test.
    if (TInvServices::Current().SetAutoINVU)
        TInvServices::Current().SetAutoINVU(Dm.TransferItemsExist());
    Dm.InvDetailTbl.SetFiltered(false);
}
