/*
 * Turns both accounting interfaces off in the company database inside one transaction, committed
 * only after both tables are done.
 */
#include "app/options/AccountingChoice.h"

#include <QVariant>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Transaction.h"

void TAccountingChoice::DisableInterfaces(TDatabase& company) {
    TTransaction transaction(company);
    for (int type : {int(ttKpxAcctgIntrfc), int(ttRrAcctgIntrfc)}) {
        const QString table = MarlowTableName(type);
        if (!company.TableExists(table))
            continue;
        // An invalid result is taken as an empty table, which then gets a new row. Otherwise only
        // the row with the lowest rowid changes; later rows keep their Enabled value.
        const QVariant first = company.SelectValue(QStringLiteral("SELECT MIN(rowid) FROM ") + table);
        if (first.isValid())
            company.ExecSQL(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Enabled = 0 WHERE rowid = :r"),
                            {{QStringLiteral("r"), first}});
        else
            company.ExecSQL(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (Enabled) VALUES (0)"));
    }
    transaction.Commit();
}
