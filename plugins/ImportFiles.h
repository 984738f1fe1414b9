/* The binary contract between the program and the deal-import plug-ins (libQZ_<EXT>.so in the
 * IMPORT folder, loaded by full path). Plain C so both sides agree whatever their compiler.
 *
 * ImportFiles imports the deal files of the plug-in's dealer system and hands back, through
 * Controls, a list it made itself: the control numbers of the imported deals in the order they
 * were added (duplicates possible). The list is never NULL after the call (empty when nothing
 * was imported). The caller owns it and gives it back exactly once through ReleaseControls of
 * the same plug-in while that plug-in is still loaded. Whatever *Controls held before the call
 * is neither read nor released.
 *
 * Texts are NUL-terminated UTF-16 (char16_t). No exception leaves either export. */
#pragma once

#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TImportControlList {
    int32_t Count;
    const char16_t* const* Items; /* Count NUL-terminated texts */
    void* Owner;                  /* the plug-in's own bookkeeping; not for the caller */
} TImportControlList;

/* TablesPath: the program's table folder (the make and body mapping tables);
 * CompanyPath: the active company's folder; CompanyCode: its host code;
 * ImportDir: the deal-import folder (empty: the program's folder);
 * VersionText: the program's version text; ProcType: 0 one-step, any other value two-step. */
typedef void (*TImportFilesProc)(const char16_t* TablesPath, const char16_t* CompanyPath,
                                 const char16_t* CompanyCode, const char16_t* ImportDir,
                                 const char16_t* VersionText, int32_t ProcType,
                                 TImportControlList** Controls);
typedef void (*TReleaseControlsProc)(TImportControlList* Controls);

/* Optional: a plug-in without it is used as before and the program stamps its deals after the
 * call. Called just before ImportFiles with what the program stamps on every imported deal:
 * MsgInd the import-origin code, RequestCode the company's DMV licence, TemplateId the
 * default-value template applied to each deal (0: none). The values hold for the next
 * ImportFiles call only. Returns 1 when that call stores each deal with them, in the same
 * transaction as the deal (the program then stamps nothing), else 0. */
typedef int32_t (*TStampImportsProc)(const char16_t* MsgInd, const char16_t* RequestCode, int32_t TemplateId);

#define PLATEWELL_IMPORT_FILES_EXPORT "ImportFiles"
#define PLATEWELL_RELEASE_CONTROLS_EXPORT "ReleaseControls"
#define PLATEWELL_STAMP_IMPORTS_EXPORT "StampImports"

#ifdef __cplusplus
}
#endif
