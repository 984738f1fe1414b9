#pragma once
#include <QString>
#include <QStringList>

#include "platform/DynamicLibrary.h"
#include "plugins/ImportFiles.h"

// The caller's side of a deal-import plug-in: the library "libQZ_<EXT>.so" of the import folder,
// loaded by its full path, with its two exports. The extension must be letters and digits (it
// names a file); a library that lacks ImportFiles (the dealer systems' conversion libraries
// share the name pattern) is never called. Unloaded when destroyed.
class TImportPlugin {
public:
    // The extension as the library name uses it (upper case); empty when it is not letters and
    // digits only.
    static QString LibraryExtension(const QString& extension);
    // importFolder + "/libQZ_<EXT>.so"; empty for an extension refused above.
    static QString LibraryPath(const QString& importFolder, const QString& extension);

    // False, with ErrorText(), when the library cannot be loaded or lacks one of the exports.
    bool Load(const QString& path);
    void Unload();
    bool IsLoaded() const { return Library.IsLoaded() && Import && Release; }
    const QString& ErrorText() const { return Error; }

    // Runs ImportFiles once and gives back its control numbers; the list the plug-in made is
    // handed back to it exactly once before this returns.
    QStringList ImportFiles(const QString& tablesPath, const QString& companyPath, const QString& companyCode,
                            const QString& importDir, const QString& versionText, qint32 procType);

private:
    TDynamicLibrary Library;
    TImportFilesProc Import = nullptr;
    TReleaseControlsProc Release = nullptr;
    QString Error;
};
