/*
 * Decodes VINs with a TVINExplosion whose make and body lookups are answered from two code tables
 * held in memory. The first Decode reads the tables and sets up the decoder, and later calls reuse
 * both.
 */
#include "plugins/engine/LocalVinDecoder.h"

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Table.h"
#include "hostlink/vin/VINExplosion.h"

namespace CUImport {

namespace {
// Keys are trimmed here and codes again at lookup, so padding does not prevent a match. A code
// that occurs twice keeps its last row.
QHash<QString, QString> ReadMap(const QString& folder, int kind, const char* codeField, const char* userField) {
    QHash<QString, QString> map;
    TTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(MarlowTableName(kind));
    table.Open();
    TField& code = table.FieldByName(codeField);
    TField& user = table.FieldByName(userField);
    for (table.First(); !table.Eof(); table.Next())
        map.insert(code.AsString().trimmed(), user.AsString());
    return map;
}
} // namespace

TLocalVinDecoder::TLocalVinDecoder(const QString& tablesPath) : TablesPath(tablesPath) {}

TLocalVinDecoder::~TLocalVinDecoder() = default;

void TLocalVinDecoder::Prepare() {
    if (Decoder)
        return;
    Makes = ReadMap(TablesPath, ttMakeMap, "PolkMakeCode", "UserMakeCode");
    Bodies = ReadMap(TablesPath, ttBodyMap, "PolkBodyCode", "UserBodyCode");
    auto decoder = std::make_unique<TVINExplosion>();
    decoder->SetAllowFixup(false);
    // The lookups read the member hashes through this. Decoder is declared after the hashes and so
    // destroyed before them.
    decoder->MakeSource = [this](const QString& code, QString& text) {
        const auto it = Makes.constFind(code.trimmed());
        if (it == Makes.constEnd())
            return false;
        text = *it;
        return true;
    };
    decoder->BodySource = [this](const QString& code, QString& text) {
        const auto it = Bodies.constFind(code.trimmed());
        if (it == Bodies.constEnd())
            return false;
        text = *it;
        return true;
    };
    // Assigned last, so that after a failed table read Decoder is still null and the next Decode
    // tries again.
    Decoder = std::move(decoder);
}

TVinDecoding TLocalVinDecoder::Decode(const QString& vin) {
    Prepare();
    Decoder->SetVIN(vin);
    if (!Decoder->CompletelyValid())
        return {};
    return {true, Decoder->Year(), Decoder->Make(), Decoder->Body(), Decoder->FullModel()};
}

} // namespace CUImport
