#include "hostlink/HostListTable.h"

THostListTable::THostListTable(const QString& folder) : Rows(Table) {
    Table.SetDatabaseName(folder);
    Table.SetTableName(TableName);
    Table.Open();
}

THostListTable::~THostListTable() {
    // A round that failed may leave its row in edit: nothing half-built is kept.
    if (Table.Active() && Table.State() != TDataSetState::Browse)
        Table.Cancel();
}
