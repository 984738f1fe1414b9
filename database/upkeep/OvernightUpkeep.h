#pragma once
#include <QString>
#include <functional>

#include "database/upkeep/DataMaintenance.h"

struct TOvernightServices;

// Where the daily run's own table and file work finds the current company, filled by the caller.
struct TOvernightUpkeepContext {
    std::function<QString()> DataPath;       // shared data folder
    std::function<QString()> CompanyPath;    // folder of the current company
    std::function<QString()> CompanyName;
    std::function<QString()> BaseDataPath;   // structure source of the integrity check
    std::function<TPurgeSettings()> Purge;
    std::function<int()> FilePurgeDays;
    std::function<void()> CloseTables;       // before a backup
    // Makes a table the morning archive lacked because the station made it later (a table made
    // on first use, TGenTable::MakeFirstUseTable).
    std::function<void(const QString& folder, const QString& table)> MakeFirstUseTable;
    std::function<void(const QString& companyFolder)> PurgeAcct;
    // Called while archives are written and restored and between deals of the data maintenance;
    // the window lets pending events run.
    std::function<void()> Progress;
    // Called between deals of the registration move (tests stop the process here).
    std::function<void()> OnDeal;
};

// Plugs the run's backups, restore (of the company folder only), integrity check, data
// maintenance, file purge and log purge into services.
void PlugOvernightUpkeep(TOvernightServices& services, const TOvernightUpkeepContext& context);
