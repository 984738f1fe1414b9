#include "app/window/LogoRefresh.h"

#include <QDir>
#include <QFileInfo>

QList<TLogoTriple> TLogoRefresh::Triples(const QStringList& rows) {
    // Each row is split on its own, so a stray "|" in one row cannot shift the rows after it.
    QList<TLogoTriple> triples;
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char('|'));
        TLogoTriple triple;
        triple.LogoId = fields.value(0);
        triple.Path = fields.value(1);
        triple.Default = fields.value(2).trimmed() == u"Y";
        triples << triple;
    }
    return triples;
}

void TLogoRefresh::Run(const QString& companyFolder) {
    TDataMaintenance upkeep(Settings);
    try {
        upkeep.DeleteLogo(companyFolder);
        if (Services.ListLogo) {
            upkeep.UpdateLogo(companyFolder, Services.ListLogo(true), QStringLiteral("Y"));
            upkeep.UpdateLogo(companyFolder, Services.ListLogo(false), QStringLiteral("N"));
        }
    } catch (...) {
        // The rows stay as far as they came; the fetch below works with those.
    }

    const QString logoFolder = QDir(companyFolder).filePath(QStringLiteral("Logo"));
    const QString backupFolder = logoFolder + QStringLiteral(".bck");
    QDir().mkpath(logoFolder);
    QDir().mkpath(backupFolder);

    QStringList rows;
    upkeep.GetLogoInfo(companyFolder, rows);
    for (const TLogoTriple& logo : Triples(rows)) {
        try {
            if (Services.GetLogo)
                Services.GetLogo(logo.LogoId, logo.Path, logo.Default);
        } catch (...) {
            // A logo the library cannot give keeps its old file.
        }
    }

    QStringList after;
    upkeep.GetLogoInfo(companyFolder, after);
    if (after.isEmpty())
        upkeep.RestoreBackupLogo(companyFolder);
    else if (QFileInfo(logoFolder).isDir() && QFileInfo(backupFolder).isDir())
        TDataMaintenance::CopyFolder(QDir(logoFolder).filePath(QStringLiteral("*.*")), backupFolder);
}
