#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>

#include "plugins/engine/ImportState.h"
#include "plugins/engine/Mappings.h"
#include "plugins/engine/ValueHandler.h"

class TEncTable;
class TMessages;

namespace CUImport {

class TImportVinDecoder;

// The handlers a flavour assigns to the engine, over one run's import state.
class TImportHandlers {
public:
    TImportHandlers(TImportState& state, TMessages& messages, TImportVinDecoder* decoder)
        : State(state), Messages(messages), Decoder(decoder), Kept(state.Controls.size()) {}

    // Converts a value (TValueHandler) and stores it into its field of the staging record. A
    // database error while storing (a field the table lacks) shows "Unable to write to import
    // table - <text>" and the record goes on (false: the value was lost); a value that does not
    // convert raises.
    bool StoreValue(TValueKind kind, TEncTable& staging, const QString& field, const QByteArray& value, QChar letter);

    // The flavour's mapping over the staging record.
    bool BeforePost(TMappingKind kind, TEncTable& staging);

    // Shared by all flavours: a deal whose control number is not yet a registration is listed
    // and copied. An existing one with status I or J is replaced only when the user says Yes
    // (then deleted and listed); any other status keeps it. In one-step mode an existing
    // registration is never deleted: the deal stays staged and is not listed. controlCheck:
    // REY's check for a control number first.
    bool AfterPost(TEncTable& staging, TEncTable& registrations, bool oneStep, bool controlCheck);

    // A record ended: a record that was undone (its copy rolled back) takes its control number
    // off the list again, so the list names only deals that were stored.
    void RecordDone(bool stored);
    // A file begins; a refused file's records were all undone: its control numbers leave the list.
    void FileBegins() { FileStart = State.Controls.size(); }
    void FileUndone();

private:
    bool MayExist(const QString& control, TEncTable& registrations);

    TImportState& State;
    TMessages& Messages;
    TImportVinDecoder* Decoder;
    // Upper-cased control numbers of the registrations table, read once per run, so that a new
    // deal is not searched for row by row.
    QSet<QString> Known;
    bool KnownRead = false;
    qsizetype Kept = 0;  // the list's length after the last record that was kept
    qsizetype FileStart = 0;  // the list's length when the current file began
};

} // namespace CUImport
