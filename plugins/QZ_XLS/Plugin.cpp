// The deal-import plug-in of spreadsheet workbooks ("XLS"): brings the rows of the workbooks
// in the import folder into the company's import table for the spreadsheet import dialog.
#include "database/crypto/InitEnc.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/engine/Database.h"
#include "plugins/ImportFiles.h"
#include "plugins/QZ_XLS/XlsImporter.h"
#include "plugins/engine/Flavour.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"

// Converts the C texts, puts freshly read settings and a TInitEnc of its own in place, lets
// TXlsImporter do the work and turns the control numbers it returns into a C list.
extern "C" __attribute__((visibility("default"))) void ImportFiles(const char16_t* TablesPath, const char16_t* CompanyPath,
                                                                   const char16_t* CompanyCode, const char16_t* ImportDir,
                                                                   const char16_t* VersionText, int32_t ProcType,
                                                                   TImportControlList** Controls) {
    QStringList imported;
    try {
        const CUImport::TImportArgs args =
            CUImport::ArgsFromC(TablesPath, CompanyPath, CompanyCode, ImportDir, VersionText, ProcType);
        // Without a company path or an import folder no workbook is touched, and the list handed
        // back is empty.
        if (!args.CompanyPath.isEmpty() && !args.ImportDir.isEmpty()) {
            // CONFIG.INI by the data-root rule, read afresh for every call.
            FreeIniStores();
            TMarlowSecurity::SetFailureKeyText(TGlobal().EncKeyFailureText());
            TInitEnc initEnc;
            TInitEnc* previous = TInitEnc::Install(&initEnc);
            imported = TXlsImporter::ImportWorkbooks(args.CompanyPath, args.ImportDir, args.ProcType);
            TDatabase::Release(args.CompanyPath);
            TInitEnc::Install(previous);
            FreeIniStores();
        }
    } catch (...) {
        // An exception must not cross the C boundary, so a failed import ends here with no control
        // numbers to report.
        imported.clear();
    }
    // The import has already run by now; with nowhere to put the list, none is built, since nobody
    // could release it.
    if (!Controls)
        return;
    try {
        *Controls = CUImport::NewControlList(imported);
    } catch (...) {
        *Controls = nullptr;
    }
}

// The list is freed in the library that allocated it, so both ends use the same allocator.
extern "C" __attribute__((visibility("default"))) void ReleaseControls(TImportControlList* Controls) {
    CUImport::FreeControlList(Controls);
}

// The program finds the exports by name, where a wrong signature would go unnoticed; these
// assignments make a mismatch with ImportFiles.h a compile error.
[[maybe_unused]] static const TImportFilesProc PlatewellImportFilesCheck = &ImportFiles;
[[maybe_unused]] static const TReleaseControlsProc PlatewellReleaseControlsCheck = &ReleaseControls;
