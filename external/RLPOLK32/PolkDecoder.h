#pragma once
#include <QByteArray>

// The stand-in local VIN decoder behind microvin and csub (RLPOLK32Api.h). It knows:
// - the public VIN rules: 17 characters of digits and capitals without I, O and Q, the check
//   digit of the ninth character and the model-year code of the tenth;
// - a table of real manufacturer identifiers (first three characters) and the make codes of
//   the station's make catalogue;
// - a small SAMPLE table of vehicle descriptors (first eight characters) with series, body,
//   engine, weight and price rows of our own making, not vendor data; it covers the patterns
//   the stand-in web service knows, so both decoders agree on them.
// Faults are reported in the twenty VIN-error flags (external/common/VinErrorFlags.h).
class TPolkDecoder {
public:
    // Decodes inBuf (RLPOLK_IN_SIZE bytes) into outBuf (RLPOLK_OUT_SIZE bytes); fixUp corrects
    // the usual typing faults first.
    static void Decode(const char* inBuf, char* outBuf, char code, bool fixUp);
};
