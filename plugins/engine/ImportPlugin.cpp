#include "plugins/engine/ImportPlugin.h"

#include <QDir>
#include <QFileInfo>

QString TImportPlugin::LibraryExtension(const QString& extension) {
    if (extension.isEmpty())
        return QString();
    for (QChar c : extension)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return QString();
    return extension.toUpper();
}

QString TImportPlugin::LibraryPath(const QString& importFolder, const QString& extension) {
    const QString ext = LibraryExtension(extension);
    if (ext.isEmpty())
        return QString();
    return QDir(importFolder).absoluteFilePath(QStringLiteral("libQZ_") + ext + QStringLiteral(".so"));
}

bool TImportPlugin::Load(const QString& path) {
    Unload();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute()) {
        Error = QStringLiteral("Unable to load %1: not a full path").arg(path);
        return false;
    }
    if (!Library.Load(path)) {
        Error = Library.ErrorText();
        return false;
    }
    Import = reinterpret_cast<TImportFilesProc>(Library.Symbol(PLATEWELL_IMPORT_FILES_EXPORT));
    Release = reinterpret_cast<TReleaseControlsProc>(Library.Symbol(PLATEWELL_RELEASE_CONTROLS_EXPORT));
    if (!Import || !Release) {
        Error = QStringLiteral("%1 does not export %2.")
                    .arg(path, QLatin1String(Import ? PLATEWELL_RELEASE_CONTROLS_EXPORT : PLATEWELL_IMPORT_FILES_EXPORT));
        Unload();
        return false;
    }
    Error.clear();
    return true;
}

void TImportPlugin::Unload() {
    Import = nullptr;
    Release = nullptr;
    Library.Unload();
}

QStringList TImportPlugin::ImportFiles(const QString& tablesPath, const QString& companyPath, const QString& companyCode,
                                       const QString& importDir, const QString& versionText, qint32 procType) {
    QStringList controls;
    if (!IsLoaded())
        return controls;
    auto text = [](const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); };
    TImportControlList* list = nullptr;
    Import(text(tablesPath), text(companyPath), text(companyCode), text(importDir), text(versionText), procType, &list);
    if (!list)
        return controls;
    for (int32_t i = 0; i < list->Count; ++i)
        controls << QString::fromUtf16(list->Items[i]);
    Release(list);
    return controls;
}
