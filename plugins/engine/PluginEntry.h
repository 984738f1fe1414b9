#pragma once
#include "plugins/ImportFiles.h"

namespace CUImport {

// ImportFiles of the plug-in of an extension, as the library exports it: sets up the
// machine-bound cipher (CONFIG.INI found by the data-root rule), runs the engine on its own
// connection to the company database and hands back a new control list (never NULL, empty on
// any failure). Catches everything.
void PluginImportFiles(const char* extension, const char16_t* tablesPath, const char16_t* companyPath,
                       const char16_t* companyCode, const char16_t* importDir, const char16_t* versionText,
                       int32_t procType, TImportControlList** controls);
void PluginReleaseControls(TImportControlList* controls);
// StampImports: keeps the stamp for the next PluginImportFiles, which stores every deal with it.
int32_t PluginStampImports(const char16_t* msgInd, const char16_t* requestCode, int32_t templateId);

} // namespace CUImport

// The exports of a plug-in library; each flavour's library is this one line.
#define PLATEWELL_IMPORT_PLUGIN(EXTENSION)                                                                           \
    extern "C" __attribute__((visibility("default"))) void ImportFiles(                                              \
        const char16_t* TablesPath, const char16_t* CompanyPath, const char16_t* CompanyCode,                        \
        const char16_t* ImportDir, const char16_t* VersionText, int32_t ProcType, TImportControlList** Controls) {    \
        CUImport::PluginImportFiles(EXTENSION, TablesPath, CompanyPath, CompanyCode, ImportDir, VersionText,         \
                                    ProcType, Controls);                                                             \
    }                                                                                                                \
    extern "C" __attribute__((visibility("default"))) void ReleaseControls(TImportControlList* Controls) {           \
        CUImport::PluginReleaseControls(Controls);                                                                   \
    }                                                                                                                \
    extern "C" __attribute__((visibility("default"))) int32_t StampImports(                                          \
        const char16_t* MsgInd, const char16_t* RequestCode, int32_t TemplateId) {                                   \
        return CUImport::PluginStampImports(MsgInd, RequestCode, TemplateId);                                        \
    }                                                                                                                \
    [[maybe_unused]] static const TImportFilesProc PlatewellImportFilesCheck = &ImportFiles;                         \
    [[maybe_unused]] static const TReleaseControlsProc PlatewellReleaseControlsCheck = &ReleaseControls;            \
    [[maybe_unused]] static const TStampImportsProc PlatewellStampImportsCheck = &StampImports
