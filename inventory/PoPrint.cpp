/*
 * Confirms through the order table that a purchase order has a line, then loads its lines into the
 * caller's query.
 */
#include "inventory/PoPrint.h"

#include "database/engine/Query.h"
#include "inventory/InvDM.h"

bool sqlSelectPoForPrint(TInvDM& dm, TQuery& query, const QString& poNumber) {
    TTable& pos = dm.NivaPosTbl;
    if (!pos.Active())
        pos.Open();
    pos.CheckBrowseMode();
    // The Receive page leaves this shared table filtered to its chosen order, which would hide any
    // other order from Locate.
    pos.SetFiltered(false);
    pos.SetFilter(QString());
    bool ok = false;
    const qint64 number = poNumber.trimmed().toLongLong(&ok);
    if (!ok || !pos.Locate(QStringLiteral("IvPoNumber"), number))
        return false;
    query.Close();
    query.SetSQL(QStringLiteral("SELECT IvPoNumber, IvPoOrderDate, IvTagCode, IvDescription, IvCount FROM NivaPos "
                                "WHERE IvPoNumber = :po ORDER BY rowid"));
    query.ClearParams();
    query.SetParam(QStringLiteral("po"), number);
    query.Open();
    return true;
}
