#pragma once
#include <QString>

#include "plugins/engine/ImportState.h"
#include "plugins/engine/RecordFields.h"
#include "plugins/engine/VinDecoder.h"

class TMessages;

namespace CUImport {

// The five mappings that complete a staged deal before it is posted.
enum class TMappingKind {
    Generic,            // ARG, GEN, LSD, AUM, all
    GenericNoNotary,    // ARK: without the step that builds VehGVW from NotaryDate
    Rey,                // control check, then generic without the notary step
    Kpx,
    Ucs,                // with the name splitter
};

class TMappings {
public:
    // Completes the deal; false refuses it (REY without control number, KPX with a null
    // Control). decoder may be nullptr (no VIN is decoded then). Raises what the decoder raises.
    static bool Apply(TMappingKind kind, TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder,
                      TMessages& messages);

    // REY's control check: false, after the error box, when Control is empty once trimmed.
    static bool ControlCheck(TRecordFields& r, TMessages& messages);

    // The year of a decoded VIN as stored: empty or four characters stay; any other is read as
    // a number (0 when it is not one): below 30 in 2000, else in 1900.
    static QString DecoderYear(const QString& year);

    // Splits the name in the last-name field, "LAST [WORD], FIRST [MIDDLE...]": the words after
    // the comma give the first name (up to the first blank) and the middle names (the rest);
    // those before it the last name (up to the first blank) and the character field (the
    // rest). A name without a comma is left as it is; without a blank after the comma the
    // middle name is emptied, without one before it the character field keeps its value.
    static void SplitName(TRecordFields& r, const QString& last, const QString& first, const QString& middle,
                          const QString& character);

private:
    static void Generic(TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder, bool notaryStep);
    static bool Kpx(TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder);
    static void Ucs(TRecordFields& r, const TImportState& state, TImportVinDecoder* decoder);
    static void DecodeVin(TRecordFields& r, TImportVinDecoder* decoder);
};

} // namespace CUImport
