/* The entry point of a dealer system's conversion library (libQZ_<EXT>.so in the IMPORT folder):
 * converts one deal file into rows of the company's import table.
 *
 * ProcessFile(ImportFileName, CSVName, DestDB): three short strings passed by reference, each a
 * buffer of CONVERT_SHORTSTRING_SIZE bytes holding a length byte and up to 255 Latin-1
 * characters: the deal file, the definition file (empty when none) and the import table
 * (company folder + "/QzRegImport.db"; the table lives in the folder's "Tables.sqlite").
 * Returns 1 when the file was converted, 0 when not. */
#ifndef PLATEWELL_CONVERT_LIBRARY_API_H
#define PLATEWELL_CONVERT_LIBRARY_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CONVERT_SHORTSTRING_SIZE 256
#define CONVERT_PROCESS_FILE_EXPORT "ProcessFile"

typedef uint8_t (*TProcessFileProc)(unsigned char* ImportFileName, unsigned char* CSVName, unsigned char* DestDB);

#ifdef __cplusplus
}
#endif

#endif
