/* The optional deal-file translator (libTessel.so beside the program): turns a dealer system's
 * deal file into XML by a definition file of its own. Four calls, made in this order for one
 * file; each returns 0 on success and a negative code on failure. Texts are NUL-terminated
 * UTF-16 (char16_t). The program and the stand-in in this folder share this contract.
 *
 *   TesselSetDefinition(path)  the translator's definition file
 *   TesselSetInput(text)       the whole deal file as text
 *   TesselRun(mode)            translate; mode is always 1
 *   TesselGetResult(&xml)      the XML text, allocated with malloc; the caller frees it */
#ifndef PLATEWELL_TESSEL_API_H
#define PLATEWELL_TESSEL_API_H

#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TESSEL_BUILDING)
#define TESSEL_API __attribute__((visibility("default")))
#else
#define TESSEL_API
#endif

/* Failure codes of the stand-in (any negative code is a failure to the program). */
#define TESSEL_E_DEFINITION (-1) /* the definition file is missing, unreadable or not valid */
#define TESSEL_E_INPUT (-2)      /* no input text, or one past the translator's bound */
#define TESSEL_E_RUN (-3)        /* a wrong mode, no definition, or a line the definition cannot take */
#define TESSEL_E_RESULT (-4)     /* no translation to fetch */

TESSEL_API int32_t TesselSetDefinition(const char16_t* path);
TESSEL_API int32_t TesselSetInput(const char16_t* text);
TESSEL_API int32_t TesselRun(int32_t mode);
TESSEL_API int32_t TesselGetResult(char16_t** xml);

typedef int32_t (*TTesselSetDefinitionProc)(const char16_t* path);
typedef int32_t (*TTesselSetInputProc)(const char16_t* text);
typedef int32_t (*TTesselRunProc)(int32_t mode);
typedef int32_t (*TTesselGetResultProc)(char16_t** xml);

#define TESSEL_SET_DEFINITION_EXPORT "TesselSetDefinition"
#define TESSEL_SET_INPUT_EXPORT "TesselSetInput"
#define TESSEL_RUN_EXPORT "TesselRun"
#define TESSEL_GET_RESULT_EXPORT "TesselGetResult"

#ifdef __cplusplus
}
#endif

#endif
