#pragma once
#include <QString>

namespace CUImport {

// What the mappings need of the local VIN decoder: whether a VIN decodes completely valid and
// then its model year, make, body and full model. The make and body come through the station's
// mapping tables (QzMakMap, QzBodMap), which the decoder opens once per run.
struct TVinDecoding {
    bool Valid = false;
    QString Year;   // as the decoder gives it (two or four digits)
    QString Make;
    QString Body;
    QString Model;
};

class TImportVinDecoder {
public:
    virtual ~TImportVinDecoder() = default;
    // Raises when the mapping tables cannot be read (the file then fails).
    virtual TVinDecoding Decode(const QString& vin) = 0;
};

} // namespace CUImport
