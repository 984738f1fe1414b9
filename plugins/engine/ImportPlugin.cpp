/*
 * Finds, loads and calls an import plug-in through function pointers. Import does everything in
 * one call, while Load followed by ImportFiles does it in two steps; both go through Open. The
 * pointers are valid only while the library is loaded, so Unload clears them first and Open starts
 * with Unload.
 */
#include "plugins/engine/ImportPlugin.h"

#include <QDir>
#include <QFileInfo>

QString TImportPlugin::LibraryExtension(const QString& extension) {
    if (extension.isEmpty())
        return QString();
    // Only ASCII letters and digits pass, so the extension cannot bring a slash or a dot into the
    // path: "gen" gives "GEN", "../x" gives an empty text.
    for (QChar c : extension)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return QString();
    return extension.toUpper();
}

QString TImportPlugin::FileName(const QString& extension) {
    return QStringLiteral("libQZ_") + extension.toUpper() + QStringLiteral(".so");
}

QString TImportPlugin::LibraryPath(const QString& importFolder, const QString& extension) {
    const QString ext = LibraryExtension(extension);
    if (ext.isEmpty())
        return QString();
    return QDir(importFolder).absoluteFilePath(FileName(ext));
}

TImportPlugin::TResult TImportPlugin::Import(const QString& importFolder, const QString& extension, const TArgs& args,
                                             QStringList& controls, QString& path) {
    controls.clear();
    Unload();
    // The path is set before the checks, so after NotFound it still names the library that was
    // looked for.
    path = LibraryPath(importFolder, extension);
    if (path.isEmpty())
        return BadExtension;
    if (!QFileInfo(path).isFile())
        return NotFound;
    const TResult opened = Open(path);
    if (opened != Imported)
        return opened;
    controls = ImportFiles(args);
    return Imported;
}

bool TImportPlugin::Load(const QString& path) {
    Unload();
    // The dynamic loader would search its own folders for a bare name, so only an absolute path is
    // accepted.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        Error = QStringLiteral("Unable to load %1: not a full path").arg(path);
        return false;
    }
    return Open(path) == Imported;
}

TImportPlugin::TResult TImportPlugin::Open(const QString& path) {
    Unload();
    if (!Library.Load(path)) {
        Error = Library.ErrorText();
        return NotFound;
    }
    ++LoadCount;
    ImportProc = reinterpret_cast<TImportFilesProc>(Library.Symbol(PLATEWELL_IMPORT_FILES_EXPORT));
    ReleaseProc = reinterpret_cast<TReleaseControlsProc>(Library.Symbol(PLATEWELL_RELEASE_CONTROLS_EXPORT));
    StampProc = reinterpret_cast<TStampImportsProc>(Library.Symbol(PLATEWELL_STAMP_IMPORTS_EXPORT));
    // StampProc may be null: the library still loads, and ImportFiles then leaves StampTaken
    // false.
    if (!ImportProc || !ReleaseProc) {
        Error = QStringLiteral("%1 does not export %2.")
                    .arg(path, QLatin1String(ImportProc ? PLATEWELL_RELEASE_CONTROLS_EXPORT : PLATEWELL_IMPORT_FILES_EXPORT));
        Unload();
        return NoExport;
    }
    Error.clear();
    return Imported;
}

void TImportPlugin::Unload() {
    ImportProc = nullptr;
    ReleaseProc = nullptr;
    StampProc = nullptr;
    Library.Unload();
}

QStringList TImportPlugin::ImportFiles(const TArgs& args) {
    QStringList controls;
    StampTaken = false;
    if (!IsLoaded())
        return controls;
    // utf16() points into the string itself, so each string must stay alive and unchanged during
    // the call.
    auto text = [](const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); };
    // The stamp is offered before the import, and only an answer of 1 counts as taken.
    if (args.Stamp && StampProc)
        StampTaken = StampProc(text(args.Stamp->MsgInd), text(args.Stamp->RequestCode), args.Stamp->TemplateId) == 1;
    // The contract's version text is at most 15 characters.
    const QString version = args.VersionText.left(15);
    TImportControlList* list = nullptr;
    ImportProc(text(args.TablesPath), text(args.CompanyPath), text(args.CompanyCode), text(args.ImportDir),
               text(version), args.ProcType, &list);
    if (!list)
        return controls;
    // The plug-in's list is outside input: only a sane count and texts are read.
    for (int32_t i = 0; i < list->Count && list->Items && i < 100000; ++i)
        if (const char16_t* item = list->Items[i])
            controls << QString::fromUtf16(item).trimmed().left(8);
    // The texts have been copied by now. After this call the list belongs to the plug-in again and
    // must not be read.
    ReleaseProc(list);
    controls.removeAll(QString());
    return controls;
}
