#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/upkeep/DataMaintenance.h"

// What the logo refresh asks of the communications library (THublinkLibrary in the program).
struct TLogoServices {
    // The ids of the default (true) or the other logos, joined by "|".
    std::function<QString(bool defaults)> ListLogo;
    // Copies one logo to path; 0 when copied.
    std::function<int(const QString& logoId, const QString& path, bool isDefault)> GetLogo;
};

// One row of the logo table as the refresh reads it.
struct TLogoTriple {
    QString LogoId, Path;
    bool Default = false;
};

// The company's temporary-tag logos fetched anew: the logo rows are replaced by the library's
// lists (the old ones backed up first), each logo is copied into the company's "Logo" folder,
// and the folder is copied to its ".bck" sibling; with no row left the backup rows and files
// come back. The library's failures are passed over: what it could not give stays as it was.
class TLogoRefresh {
public:
    // The edition's default logo id, put back when a company is left without logo files.
    static inline const QString DefaultLogoId = QStringLiteral("QZLOGO");

    TLogoRefresh(TLogoServices services, TPurgeSettings settings)
        : Services(std::move(services)), Settings(std::move(settings)) {}

    // The rows "LogoId|Path|Default" as triples; a missing field reads empty, and only "Y"
    // marks a default logo.
    static QList<TLogoTriple> Triples(const QStringList& rows);
    void Run(const QString& companyFolder);

private:
    TLogoServices Services;
    TPurgeSettings Settings;
};
