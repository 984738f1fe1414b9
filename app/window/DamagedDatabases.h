#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "database/upkeep/DatabaseSalvage.h"

class TCustomQuorApplication;
class TGlobal;
class QWidget;

// The start-up's look at the station's own databases (the data folder's and each company
// folder's) before anything reads them. A damaged one is named to the clerk with its file and
// the reason, and the station offers what can mend it: Rebuild (every readable row written
// into a fresh file, the damaged one kept aside, what was lost written to the Rebuild log) and, for a company, Restore of the newest of its backups
// that restores (after the support-access code); for the data folder, its files of the newest
// backup of any company. A database that is missing or empty where the station held data (a
// company folder, the company list, the station's marker, a backup) is damaged like any other. Until the databases are sound or the clerk
// closes, the choice comes back with what the last attempt found. User-interface thread only.
class TDamagedDatabases {
public:
    struct TDamage {
        QString Folder;      // the database's folder
        QString File;        // its file
        QString Name;        // "the data folder" or "Company 1 (MOTORS ONE)"
        QString CompanyName; // empty for the data folder
        bool Company = false;
        QStringList Reasons; // what the integrity check found, or that the file is missing or empty
        QStringList Backups; // what can restore it, newest first
        // The check could not read the file (a full disk, a file it may not open): not damage.
        bool Unreachable = false;
        // A missing or empty file has nothing to rebuild from: only Restore is offered.
        bool CanRebuild = true;
    };

    // stationMarked: the settings hold this machine's station marker (a station that held data).
    TDamagedDatabases(TCustomQuorApplication& app, TGlobal& settings, bool stationMarked = false);

    // The damaged databases, the data folder's first, then the companies' in folder order.
    QList<TDamage> Find() const;
    // Asks and mends until nothing is damaged (true) or the clerk closes the program (false,
    // after saying what stays damaged).
    bool Mend();

    // The backups of a company folder (its Backup folder), newest first.
    static QStringList Backups(const QString& companyFolder);
    static QStringList Backups(const QStringList& companyFolders);

private:
    QString Text(const TDamage& damage, const QString& lastAttempt) const;
    // Each returns what the clerk is told afterwards.
    QString Rebuild(const TDamage& damage, std::optional<TSalvageResult>& waiting, bool& mended);
    QString UseRebuilt(const TDamage& damage, TSalvageResult& waiting);
    QString CompanyTwin() const;
    QString Restore(const TDamage& damage);

    TCustomQuorApplication& App;
    TGlobal& Settings;
    bool StationMarked = false;
};
