#pragma once
#include <QHash>
#include <QString>

#include <memory>

#include "plugins/engine/VinDecoder.h"

class TVINExplosion;

namespace CUImport {

// The mappings' VIN decoder over the station's local decoder (TVINExplosion, without fix-ups):
// makes and bodies are mapped through the code tables QzMakMap and QzBodMap of the table
// folder, read once per run on the first decode. Raises when those tables cannot be read or
// the decoder library cannot be loaded (the file being imported then fails).
class TLocalVinDecoder : public TImportVinDecoder {
public:
    explicit TLocalVinDecoder(const QString& tablesPath);
    ~TLocalVinDecoder() override;
    TVinDecoding Decode(const QString& vin) override;

private:
    void Prepare();

    QString TablesPath;
    QHash<QString, QString> Makes;   // Polk make code -> the station's make code
    QHash<QString, QString> Bodies;  // Polk body code -> the station's body code
    std::unique_ptr<TVINExplosion> Decoder;
};

} // namespace CUImport
