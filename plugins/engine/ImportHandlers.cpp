/*
 * Takes a record from its converted values to an entry in the run's list of control numbers.
 * Values are stored, the mapping completes the record, and AfterPost checks the registrations
 * table before listing the deal. Undoing works by length alone: Kept and FileStart remember how
 * long the list was, and the tail beyond them is cut off. That holds only while entries are
 * appended and never reordered.
 */
#include "plugins/engine/ImportHandlers.h"

#include "database/crypto/EncTable.h"
#include "database/engine/DatabaseError.h"
#include "platform/Messages.h"
#include "plugins/engine/RecordFields.h"

namespace CUImport {

bool TImportHandlers::StoreValue(TValueKind kind, TEncTable& staging, const QString& field, const QByteArray& value,
                                 QChar letter) {
    // No text means there is nothing to store. That counts as success, and the field is left as it
    // is.
    const std::optional<QString> text = TValueHandler::Convert(kind, field, value, letter);
    if (!text)
        return true;
    try {
        staging.FieldByName(field).SetAsString(*text);
    } catch (const EDatabaseError& e) {
        Messages.MessageDlg(QStringLiteral("Unable to write to import table - %1").arg(e.Message()), TMsgKind::Error,
                            TMsgButtons::Ok);
        return false;
    }
    return true;
}

// With 5 controls at the file's start and 8 now, the last three go and Kept becomes 5.
void TImportHandlers::FileUndone() {
    if (State.Controls.size() > FileStart)
        State.Controls.resize(FileStart);
    Kept = State.Controls.size();
}

bool TImportHandlers::BeforePost(TMappingKind kind, TEncTable& staging) {
    TDataSetRecordFields fields(staging);
    return TMappings::Apply(kind, fields, State, Decoder, Messages);
}

// False spares the table search. True must still be confirmed by Locate, because a number stays in
// the set when its record is undone.
bool TImportHandlers::MayExist(const QString& control, TEncTable& registrations) {
    if (!KnownRead) {
        TField& field = registrations.FieldByName("Control");
        for (registrations.First(); !registrations.Eof(); registrations.Next())
            Known.insert(field.AsString().toUpper());
        KnownRead = true;
    }
    return Known.contains(control.toUpper());
}

bool TImportHandlers::AfterPost(TEncTable& staging, TEncTable& registrations, bool oneStep, bool controlCheck) {
    TDataSetRecordFields fields(staging);
    if (controlCheck && !TMappings::ControlCheck(fields, Messages))
        return false;
    const QString control = fields.Value(QStringLiteral("Control"));
    const bool exists = MayExist(control, registrations) &&
                        registrations.Locate(QStringLiteral("Control"), control, loCaseInsensitive);
    if (!exists) {
        State.Controls << control;
        if (!oneStep)
            Known.insert(control.toUpper());
        return true;
    }
    const QString status = registrations.FieldByName("TransactionStatus").AsString();
    if (oneStep || (status != QLatin1String("I") && status != QLatin1String("J"))) {
        Messages.MessageDlg(QStringLiteral("(%1) Registration exists and cannot be replaced.").arg(control),
                            TMsgKind::Information, TMsgButtons::Ok);
        return false;
    }
    // No is the default: Enter keeps the registration the station has.
    if (Messages.MessageDlg(QStringLiteral("(%1) Registration exists!, Ok to override it?").arg(control),
                            TMsgKind::Confirmation, TMsgButtons::YesNo, mrNo) != mrYes)
        return false;
    registrations.Delete();
    State.Controls << control;
    return true;
}

void TImportHandlers::RecordDone(bool stored) {
    // AfterPost lists a deal before its outcome is known: with Kept at 4 and 5 entries, a record
    // that was not stored loses the fifth.
    if (!stored && State.Controls.size() > Kept)
        State.Controls.resize(Kept);
    Kept = State.Controls.size();
}

} // namespace CUImport
