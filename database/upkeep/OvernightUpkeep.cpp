#include "database/upkeep/OvernightUpkeep.h"

#include <QDir>
#include <memory>

#include "database/upkeep/CompanyBackup.h"
#include "database/upkeep/FilePurge.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/TableRepair.h"
#include "database/upkeep/UpkeepError.h"

void PlugOvernightUpkeep(TOvernightServices& s, const TOvernightUpkeepContext& c) {
    auto folders = [c] { return TBackupFolders{c.DataPath(), c.CompanyPath(), c.CompanyName()}; };
    // What the run wrote itself, which its own purge never removes.
    auto written = std::make_shared<QStringList>();
    s.Backup = [folders, c, written](const QString& zip) {
        written->append(zip);
        TCompanyBackup backup(folders());
        backup.CloseSession = c.CloseTables;
        if (c.Progress)
            backup.OnProgress = [c](double) { c.Progress(); };
        return backup.DoBackup(zip);
    };
    s.Restore = [folders, c](const QString& zip) {
        TCompanyBackup backup(folders());
        // The shared data folder in the morning archive holds the other companies' flags and the
        // shared tables as they were before the run: only the failed company goes back.
        backup.CompanyOnly = true;
        backup.MakeFirstUseTable = c.MakeFirstUseTable;
        if (c.Progress)
            backup.OnProgress = [c](double) { c.Progress(); };
        return backup.DoRestore(zip);
    };
    s.FixAll = [c] {
        const QString base = c.BaseDataPath();
        QDir().mkpath(base);
        const QString company = c.CompanyPath();
        TTableRepair repair;
        repair.SetAltSourceDirectory(base);
        repair.SetSourceDirectory(company);
        repair.SetRepairTempPath(QDir(company).filePath(QStringLiteral("Repair")));
        if (repair.FixAll())
            return true;
        // The run writes the reason to its log, where the failed company sends the user.
        throw EUpkeepError(QStringLiteral("Table repair failed: ") +
                           (repair.LastError().isEmpty() ? QStringLiteral("a table could not be repaired") : repair.LastError()));
    };
    s.DataMaintenance = [c](TLogFile* log) {
        TDataMaintenance dm(c.Purge(), log);
        dm.PurgeAcct = c.PurgeAcct;
        dm.OnDeal = [c] {
            if (c.OnDeal)
                c.OnDeal();
            if (c.Progress)
                c.Progress();
        };
        const QString folder = c.CompanyPath();
        dm.UpdateRegT(folder);
        dm.PurgeRegTPurge(folder);
        dm.PurgeInquiry(folder);
        dm.PurgeInventory(folder);
        dm.PurgeAccounting(folder);
    };
    s.FilePurge = [c, written](TLogFile* log) {
        TFilePurge purge(log);
        purge.DoPurge(c.CompanyPath(), c.FilePurgeDays(), *written);
    };
    s.PurgeLog = [](const QString& file, const QDateTime& cutOff) {
        TDataMaintenance dm(TPurgeSettings{});
        dm.PurgeLog(file, cutOff);
    };
}
