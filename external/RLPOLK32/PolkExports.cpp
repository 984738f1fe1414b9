// The two entry points of the stand-in local VIN decoder.
#include "external/RLPOLK32/PolkDecoder.h"
#include "external/RLPOLK32/RLPOLK32Api.h"

extern "C" {

RLPOLK_API void microvin(const char* inBuf, char* outBuf, char code) {
    if (inBuf && outBuf)
        TPolkDecoder::Decode(inBuf, outBuf, code, false);
}

RLPOLK_API void csub(const char* inBuf, char* outBuf, char code) {
    if (inBuf && outBuf)
        TPolkDecoder::Decode(inBuf, outBuf, code, true);
}
}
