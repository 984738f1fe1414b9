/* The local VIN decoder (libRLPOLK32.so in the "Polk" folder beside the program) as the station
 * calls it: two entry points with the same form, looked up with dlsym.
 *
 *   microvin  decodes the VIN as given;
 *   csub      first corrects the usual typing faults (lower case, I to 1, O and Q to 0).
 *
 * InBuf (RLPOLK_IN_SIZE bytes, blank padded): position 1 vehicle type, 2-6 make, 7-8 model
 * year, 9-25 VIN, 26 blank. OutBuf (RLPOLK_OUT_SIZE bytes), which the caller fills with 26
 * blanks and 82 zero bytes: 1 vehicle type, 2-6 make code, 7-8 model year, 9-25 VIN, 26-45 the
 * twenty VIN-error flags ("0"/"1"), 47-63 the VIN pattern, 64 the return mode, then the
 * vehicle data laid out by type ("P" passenger, "T" truck, "M" motorcycle). Code: "B" return the
 * data always, "X" only when the VIN has no error, "N" never (flags only). All texts are 8-bit
 * characters, never NUL ended. */
#ifndef PLATEWELL_RLPOLK32_API_H
#define PLATEWELL_RLPOLK32_API_H

#ifdef __cplusplus
extern "C" {
#endif

#define RLPOLK_IN_SIZE 26
#define RLPOLK_OUT_SIZE 108

#if defined(RLPOLK32_BUILDING)
#define RLPOLK_API __attribute__((visibility("default")))
#else
#define RLPOLK_API
#endif

typedef void (*TRLPolkEntry)(const char* inBuf, char* outBuf, char code);

RLPOLK_API void microvin(const char* inBuf, char* outBuf, char code);
RLPOLK_API void csub(const char* inBuf, char* outBuf, char code);

#ifdef __cplusplus
}
#endif

#endif
