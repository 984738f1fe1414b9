#pragma once
#include <QString>
#include <QStringList>

#include <optional>

#include "database/modules/ImportStamp.h"
#include "platform/DynamicLibrary.h"
#include "plugins/ImportFiles.h"

// The caller's side of a deal-import plug-in: the library "libQZ_<EXT>.so" of the import folder,
// loaded by its full path, with its two exports. The extension must be letters and digits (it
// names a file); a library that lacks ImportFiles (the dealer systems' conversion libraries
// share the name pattern) is never called. A loaded library stays loaded after its call, until
// the next load or Unload (the registration list unloads it when it closes); the list it hands
// back is given back to it exactly once while it is loaded.
class TImportPlugin {
public:
    enum TResult { Imported, BadExtension, NotFound, NoExport };
    struct TArgs {
        QString TablesPath, CompanyPath, CompanyCode, ImportDir, VersionText;
        qint32 ProcType = 0;
        // Handed to a plug-in that exports StampImports before its ImportFiles.
        std::optional<TImportStamp> Stamp;
    };

    TImportPlugin() = default;
    TImportPlugin(const TImportPlugin&) = delete;
    TImportPlugin& operator=(const TImportPlugin&) = delete;

    // The extension as the library name uses it (upper case); empty when it is not letters and
    // digits only.
    static QString LibraryExtension(const QString& extension);
    // "libQZ_<EXT>.so".
    static QString FileName(const QString& extension);
    // importFolder + "/libQZ_<EXT>.so"; empty for an extension refused above.
    static QString LibraryPath(const QString& importFolder, const QString& extension);

    // Unloads the library loaded before, loads the extension's from importFolder and runs its
    // ImportFiles; controls gets the imported control numbers, path the library's full path.
    TResult Import(const QString& importFolder, const QString& extension, const TArgs& args, QStringList& controls,
                   QString& path);

    // False, with ErrorText(), when the library cannot be loaded or lacks one of the exports.
    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return Library.IsLoaded() && ImportProc && ReleaseProc; }
    const QString& ErrorText() const { return Error; }
    // How many libraries this object has loaded (tests).
    int Loads() const { return LoadCount; }

    // Runs ImportFiles once and gives back its control numbers; the list the plug-in made is
    // handed back to it exactly once before this returns.
    QStringList ImportFiles(const TArgs& args);
    // Whether the last ImportFiles stored its deals with the stamp of its arguments.
    bool Stamped() const { return StampTaken; }

private:
    TResult Open(const QString& path);

    TDynamicLibrary Library;
    TImportFilesProc ImportProc = nullptr;
    TReleaseControlsProc ReleaseProc = nullptr;
    TStampImportsProc StampProc = nullptr;
    bool StampTaken = false;
    QString Error;
    int LoadCount = 0;
};
