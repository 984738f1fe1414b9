#pragma once
#include <QChar>
#include <QString>

#include "database/catalogue/CatalogueServices.h"
#include "database/catalogue/MarlowTableType.h"

class TDatabase;
class TTable;

// The table catalogue: creates the tables of the 46 kinds from their layouts, fills the
// reference tables from their population files, brings outdated tables to the current layout
// (keeping their rows where asked), prepares every folder at start-up and migrates the
// companion registration rows once. One object serves one job and is dropped afterwards.
//
// A folder ("PathName") is a folder path or the name of a registered database; each folder
// holds one database in which every kind is a table named like its old file without extension.
//
// Failures: CreateMarlowTable and the start-up preparation raise EDatabaseError (a population
// file that cannot be read too); ConvertTbl, PopulateTable and DoWorkWithSuspenseRptTable never
// raise; MigrateRegt2Data raises and then has appended nothing. Row-level problems while
// filling a table are shown through TMessages and the work goes on.
class TGenTable {
public:
    explicit TGenTable(TCatalogueServices& services);

    // Creates an empty table of the kind in PathName (replacing one of that name there), then
    // fills it as the kind asks: population file, favourites, re-priming of the posting
    // definitions. Autodownload keeps a new lienholder table empty. An ordinal outside the
    // enumeration does nothing.
    void CreateMarlowTable(const QString& PathName, int TblType, bool Autodownload);

    // When the table lacks the column NewVer, or Autodownload is set: keeps the table in the
    // folder's "ARK" database, creates it anew and, with MigrateData, copies the kept rows
    // into it. A missing or unreadable table is left alone. When the new table cannot be made
    // or filled, the old one is put back and the error is shown. Preload has no effect.
    // True when the table is current afterwards.
    bool ConvertTbl(const QString& PathName, int TblType, const QString& NewVer, bool Preload, bool MigrateData,
                    bool Autodownload);

    // Fills the table from its population file ("," separated); false when that failed.
    // AllowFieldException has no effect.
    bool PopulateTable(const QString& PathName, const QString& TableName, bool AllowFieldException);

    // The empty suspense report table in PathName.
    void CreateSuspenseRptTable(const QString& PathName);
    // Before a reload of the suspense table of the data folder: keeps its rows as
    // "QzSuspenseRptBackup" and empties it, or creates it when missing. Swallows failures.
    void DoWorkWithSuspenseRptTable();

    // Gives every registration row of every company a companion row with its Control. All
    // companies change together or none does. True when it ran to the end.
    bool MigrateRegt2Data();

    // Start-up: the data folder (kinds 0-9), the reference-table folder (41-44, the make table
    // rebuilt every time, the ZIP and state-code tables) and the base folder (0-34, 45).
    void PrepareSharedTables();
    // Start-up: kinds 10-40 and 45 in every company folder; ActiveCompanyId made current again.
    void PrepareCompanyTables();
    // Start-up: runs MigrateRegt2Data while the setting asks for it, then turns it off.
    void MigrateCompanionRowsOnce();

    // Creates the ZIP or state-code table in PathName and fills it from its population file.
    void CreateReferenceTable(const QString& PathName, const QString& fileName);

    // How the station relies on a table of the data folder or of a company folder: Always for
    // the kinds every such folder holds from its creation, FirstUse for those it makes only
    // when they are first needed (a company's accounting-interface tables, the data folder's
    // suspense report), None for any other table. A backup made before a FirstUse table
    // appeared lacks it.
    enum class TTableNeed { Always, FirstUse, None };
    static TTableNeed TableNeed(bool companyFolder, const QString& tableName);
    // Makes a FirstUse table in PathName as its first use does (empty, or with its population
    // and priming); any other name does nothing. Raises EDatabaseError.
    void MakeFirstUseTable(const QString& PathName, const QString& tableName);

private:
    // Reads the population file of a table and appends its rows.
    void Populate(TDatabase& db, const QString& tableName, QChar separator);
    // Merges the private rows of a favourites file (data folder) into the table.
    void MergePrivateRows(TDatabase& db, const QString& tableName, const QString& privFile, int keyColumn,
                          bool isLien);
    // Copies the rows kept in ARK into the new table (ConvertTbl with MigrateData).
    void CopyArchivedRows(TDatabase& ark, TDatabase& db, int TblType);
    // Next free lienholder id (largest plus 1; 1 for an empty table).
    static qint64 NextLienholderId(TDatabase& db, const QString& tableName);
    // The file in folder whose name matches without regard to case; the exact path when none.
    static QString FindFile(const QString& folder, const QString& fileName);
    static QString Folder(TDatabase& db);
    void EnsureTable(const QString& folder, int TblType);
    // Adds the declared indexes a table of the kind lacks.
    void EnsureIndexes(const QString& folder, int TblType);

    TCatalogueServices& Services;
};
