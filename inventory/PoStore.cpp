#include "inventory/PoStore.h"

#include "database/engine/Field.h"
#include "inventory/InvDM.h"

namespace {

void EnsureEdit(TTable& table) {
    if (table.State() == TDataSetState::Browse)
        table.Edit();
}

void CancelEdit(TTable& table) {
    if (table.State() != TDataSetState::Browse)
        table.Cancel();
}

void DeleteCurrent(TTable& table) {
    CancelEdit(table);
    if (!table.IsEmpty())
        table.Delete();
}

} // namespace

void TPoStore::SetOrderQty(int count) {
    EnsureEdit(Dm.NivaPosWipTbl);
    Dm.NivaPosWipTbl.FieldByName("IvCount").SetAsInteger(count);
}

void TPoStore::PostOrderLine() { Dm.NivaPosWipTbl.CheckBrowseMode(); }

void TPoStore::CancelOrderLine() { CancelEdit(Dm.NivaPosWipTbl); }

void TPoStore::DeleteOrderLine() { DeleteCurrent(Dm.NivaPosWipTbl); }

void TPoStore::SetSerialLow(const QString& serial) {
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvSerialLow").SetAsString(serial);
}

void TPoStore::SetSerialHigh(const QString& serial) {
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvSerialHigh").SetAsString(serial);
}

void TPoStore::SetReceiptCount(int count) {
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvReceiptCount").SetAsInteger(count);
}

void TPoStore::SetForceClose(bool on) {
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvForceClose").SetAsBoolean(on);
}

void TPoStore::PostReceiptLine() { Dm.NivaPosTbl.CheckBrowseMode(); }

void TPoStore::CancelReceiptLine() { CancelEdit(Dm.NivaPosTbl); }

void TPoStore::SetLevel(const QString& field, int value) {
    EnsureEdit(Dm.NivaInvPosTbl);
    Dm.NivaInvPosTbl.FieldByName(field).SetAsInteger(value);
}

void TPoStore::PostLevel() { Dm.NivaInvPosTbl.CheckBrowseMode(); }

void TPoStore::CancelLevel() { CancelEdit(Dm.NivaInvPosTbl); }

void TPoStore::DeleteLevel() { DeleteCurrent(Dm.NivaInvPosTbl); }
