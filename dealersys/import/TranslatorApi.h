/* The optional deal-file translator (libTessel.so beside the program): turns a dealer system's
 * deal file into XML by a definition file of its own. Four calls, made in this order for one
 * file; each returns 0 on success and a negative code on failure. Texts are NUL-terminated
 * UTF-16 (char16_t).
 *
 *   TesselSetDefinition(path)  the translator's definition file
 *   TesselSetInput(text)       the whole deal file as text
 *   TesselRun(mode)            translate; mode is always 1
 *   TesselGetResult(&xml)      the XML text, allocated with malloc; the caller frees it */
#ifndef PLATEWELL_TRANSLATOR_API_H
#define PLATEWELL_TRANSLATOR_API_H

#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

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
