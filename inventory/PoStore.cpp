/*
 * Carries the clerk's changes to the order, receipt and level tables: setters open an edit when
 * none is open, and separate calls post or cancel it. Receipt lines also keep a copy of their
 * values from before the first change, because other rules may post the line midway and a plain
 * cancel could not undo that.
 */
#include "inventory/PoStore.h"

#include "database/engine/Field.h"
#include "inventory/InvDM.h"

#include <utility>

namespace {

// The columns of a receipt line the clerk's keys and the line rules change.
const char* const ReceiptColumns[] = {"IvSerialLow", "IvSerialHigh", "IvReceiptCount", "IvForceClose", "IvLineModFlag",
                                      "IvStatus"};
// Marks a null field among the saved texts, so that a restore can tell null from empty text.
const QString NullText = QStringLiteral("\x01");

void EnsureEdit(TTable& table) {
    if (table.State() == TDataSetState::Browse)
        table.Edit();
}

void CancelEdit(TTable& table) {
    if (table.State() != TDataSetState::Browse)
        table.Cancel();
}

// A pending edit is dropped, not posted, before the row goes; an empty table is left alone.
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

// Setters call this before each change, but the copy is taken once per record, so several changes
// to one line still lead back to its first values. Noting another record replaces the copy.
void TPoStore::NoteReceiptLine() {
    TTable& pos = Dm.NivaPosTbl;
    if (pos.IsEmpty() || ReceiptBefore.RecNo == pos.RecNo())
        return;
    ReceiptBefore = {};
    ReceiptBefore.RecNo = pos.RecNo();
    for (const char* name : ReceiptColumns) {
        const TField& field = pos.FieldByName(QLatin1String(name));
        ReceiptBefore.Values.append({QLatin1String(name), field.IsNull() ? NullText : field.AsString()});
    }
}

void TPoStore::SetSerialLow(const QString& serial) {
    NoteReceiptLine();
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvSerialLow").SetAsString(serial);
}

void TPoStore::SetSerialHigh(const QString& serial) {
    NoteReceiptLine();
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvSerialHigh").SetAsString(serial);
}

void TPoStore::SetReceiptCount(int count) {
    NoteReceiptLine();
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvReceiptCount").SetAsInteger(count);
}

void TPoStore::SetForceClose(bool on) {
    NoteReceiptLine();
    EnsureEdit(Dm.NivaPosTbl);
    Dm.NivaPosTbl.FieldByName("IvForceClose").SetAsBoolean(on);
}

void TPoStore::PostReceiptLine() {
    Dm.NivaPosTbl.CheckBrowseMode();
    // A posted line is final: without its copy, a later cancel cannot reach back past this point.
    ReceiptBefore = {};
}

void TPoStore::CancelReceiptLine() {
    TTable& pos = Dm.NivaPosTbl;
    CancelEdit(pos);
    // Taking the copy out clears it on every way out of this method.
    const TLineValues before = std::exchange(ReceiptBefore, {});
    // Values go back only to the record they came from; a negative number means nothing was noted.
    if (before.RecNo < 0 || pos.IsEmpty() || before.RecNo != pos.RecNo())
        return;
    bool changed = false;
    for (const auto& [name, text] : before.Values) {
        const TField& field = pos.FieldByName(name);
        changed = changed || (field.IsNull() ? NullText : field.AsString()) != text;
    }
    // When dropping the edit already brought the old values back, no further write is made.
    if (!changed)
        return;
    pos.Edit();
    for (const auto& [name, text] : before.Values) {
        TField& field = pos.FieldByName(name);
        if (text == NullText)
            field.Clear();
        else
            field.SetAsString(text);
    }
    pos.Post();
}

void TPoStore::SetLevel(const QString& field, int value) {
    EnsureEdit(Dm.NivaInvPosTbl);
    Dm.NivaInvPosTbl.FieldByName(field).SetAsInteger(value);
}

void TPoStore::PostLevel() { Dm.NivaInvPosTbl.CheckBrowseMode(); }

void TPoStore::CancelLevel() { CancelEdit(Dm.NivaInvPosTbl); }

void TPoStore::DeleteLevel() { DeleteCurrent(Dm.NivaInvPosTbl); }
