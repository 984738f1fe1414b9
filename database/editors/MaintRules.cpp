/*
 * Holds the sequence behind an editor: Open finds the row or turns to new-row mode, Values hands
 * out its text, and Save checks, writes and posts it. FNew decides between append and edit, and
 * otherwise the table's current row is the one shown, so moving the table between Open and Save
 * changes which row is written. Derived classes supply the required fields and step in through the
 * hooks around the write.
 */
#include "database/editors/MaintRules.h"

#include "database/engine/Table.h"
#include "platform/Messages.h"

TMaintRules::TMaintRules(TTable& table, const QString& keyField, const QStringList& fields)
    : FTable(table), FKeyField(keyField), FFields(fields) {}

void TMaintRules::EnsureOpen() {
    if (!FTable.Active())
        FTable.Open();
}

bool TMaintRules::Open(const QVariant& key) {
    EnsureOpen();
    FNew = false;
    // An empty key is not looked up at all. A key of 0 is, and ends in new-row mode when no row
    // has it.
    if (key.isValid() && !key.toString().isEmpty() && FTable.Locate(FKeyField, key))
        return true;
    FNew = true;
    return false;
}

bool TMaintRules::HasRow() {
    EnsureOpen();
    return !FTable.IsEmpty();
}

int TMaintRules::RowCount() {
    EnsureOpen();
    return FTable.RecordCount();
}

TFieldValues TMaintRules::Values() {
    TFieldValues values;
    EnsureOpen();
    const bool shown = !FNew && !FTable.IsEmpty();
    for (const QString& field : FFields) {
        TField* f = FTable.FindField(field);
        // Each listed field gets an entry, empty when the table lacks the column.
        values[field] = shown && f ? f->AsString() : QString();
    }
    return values;
}

bool TMaintRules::FieldValid(const QString& field, const QString& value) const {
    if (RequiredFields().contains(field, Qt::CaseInsensitive))
        return !value.trimmed().isEmpty();
    return true;
}

bool TMaintRules::AllValid(const TFieldValues& values) const {
    // Goes by the required names first, so a required field absent from the map counts as blank.
    // The second loop covers checks that an overridden FieldValid makes on other fields.
    for (const QString& field : RequiredFields())
        if (!FieldValid(field, values.value(field)))
            return false;
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!FieldValid(it.key(), it.value()))
            return false;
    return true;
}

TMaintSaveResult TMaintRules::Save(const TFieldValues& values, bool changed) {
    // Kept because a successful post clears FNew before AfterSave is told whether the row was new.
    const bool wasNew = FNew;
    TMaintSaveResult result = msrUnchanged;
    if (!AllValid(values)) {
        const QString note = InvalidFieldsNote(values);
        TMessages::Instance().MessageDlg(note.isEmpty() ? RequiredMessage : RequiredMessage + "\r\r" + note,
                                         TMsgKind::Error, TMsgButtons::Ok);
        result = msrMissing;
    } else if (!CheckSave(values)) {
        result = msrRefused;
    } else if (changed) {
        EnsureOpen();
        try {
            if (FNew)
                FTable.Append();
            else
                FTable.Edit();
            BeforeWrite(values, FNew);
            for (const QString& field : FFields) {
                // Fields the form did not hand over keep their stored contents.
                if (!values.contains(field))
                    continue;
                if (TField* f = FTable.FindField(field))
                    f->SetAsString(values.value(field));
            }
            AfterWrite(values, FNew);
            FTable.Post();
        } catch (...) {
            // Append or Edit may itself have failed, so the state is tested before cancelling.
            if (FTable.State() == TDataSetState::Edit || FTable.State() == TDataSetState::Insert)
                FTable.Cancel();
            // The rethrow also skips AfterSave, which runs only for saves that return a result.
            throw;
        }
        // Cleared only after the post: if that fails, the editor stays in new-row mode and a
        // second try appends again.
        FNew = false;
        result = msrSaved;
    }
    AfterSave(result, wasNew);
    return result;
}

bool TMaintRules::Delete() {
    EnsureOpen();
    // A new row has nothing stored to delete, so no question is asked.
    if (FNew || FTable.IsEmpty())
        return false;
    if (TMessages::Instance().MessageDlg(DeleteQuestion(), TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
        return false;
    FTable.Delete();
    return true;
}
