#pragma once
// The C entry points of the PDF viewer library (libViewhub.so). The program loads the library
// by its full path in the program folder (never by a bare name searched on the library path),
// looks the entry points up by these names and calls them on its user-interface thread.
//
// Every argument is a NUL-ended UTF-16 text that the caller owns; the library reads it during
// the call and keeps nothing. No entry point returns a result or lets an error escape: a
// failure shows a message where the call has a window, otherwise the call does nothing.
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VIEWHUB_BUILDING)
#define VIEWHUB_API __attribute__((visibility("default")))
#else
#define VIEWHUB_API
#endif

// Shows the PDF manager window for FileName, modally; returns when it is closed.
VIEWHUB_API void OpenPDF(const char16_t* FileName);
// Writes Dest as one multi-page JPEG-compressed TIFF of every page of the PDF file Source.
// A Source that is not an existing file writes nothing. An existing Dest is replaced only
// when the new file was written completely.
VIEWHUB_API void ConvertPDFToTiff(const char16_t* Source, const char16_t* Dest);
// Builds the signed service token from a Name=Value line text and opens URL + token in the
// desktop's browser (http and https addresses only).
VIEWHUB_API void ExecuteServiceConnect(const char16_t* Params);

typedef void (*TOpenPDFProc)(const char16_t* FileName);
typedef void (*TConvertPDFToTiffProc)(const char16_t* Source, const char16_t* Dest);
typedef void (*TExecuteServiceConnectProc)(const char16_t* Params);

#ifdef __cplusplus
}
#endif

// The library's file name in the program folder and its entry-point names.
#define VIEWHUB_LIBRARY_FILE "libViewhub.so"
#define VIEWHUB_OPEN_PDF "OpenPDF"
#define VIEWHUB_CONVERT_PDF_TO_TIFF "ConvertPDFToTiff"
#define VIEWHUB_EXECUTE_SERVICE_CONNECT "ExecuteServiceConnect"
