#include "app/window/DailyRunWiring.h"

#include <QDir>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "database/modules/RegDataModule.h"
#include "database/upkeep/CompanyBackup.h"
#include "database/upkeep/DataMaintenance.h"
#include "database/upkeep/FilePurge.h"
#include "database/upkeep/OvernightForm.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/TableRepair.h"
#include "inventory/InvDM.h"
#include "reports/dispatch/dmReport.h"
#include "shell/Global.h"
#include "platform/Messages.h"
#include "shell/QuorTypes.h"

TDailyRunWiring::TDailyRunWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    Window.DailyRun = [this] { return DailyRun(); };
}

TDailyRunWiring::~TDailyRunWiring() { Window.DailyRun = nullptr; }

TOvernightSettings TDailyRunWiring::Settings() {
    TGlobal& g = Startup.Settings();
    TOvernightSettings s;
    s.StationType = g.StationType();
    s.LastDateProcessed = g.LastDateProcessed();
    s.NextDailyProcessingTime = g.NextDailyProcessingTime();
    s.BackupDir = g.BackupDir();
    s.LogPurgeDays = g.LogPurgeDays();
    s.FilePurgeDays = g.FilePurgeDays();
    s.LogFolder = Startup.App().LogPath();
    s.ImageDataPath = QDir(Startup.App().AppPath()).filePath(QStringLiteral("ImageData"));
    s.NmvtisPath = QDir(Startup.App().AppPath()).filePath(QStringLiteral("NMVTIS"));
    return s;
}

TOvernightServices TDailyRunWiring::Services() {
    TStartup& st = Startup;
    TOvernightServices s;
    s.Companies = [&st] {
        QStringList names;
        QList<int> ids;
        st.App().Company().GetCompanyNames(names, ids);
        QList<TOvernightCompany> list;
        for (int i = 0; i < names.size() && i < ids.size(); ++i)
            list.append({ids[i], names[i]});
        return list;
    };
    s.MakeCurrent = [&st](int id) {
        st.App().Company().SetId(id);
        if (st.RegDataModule())
            st.RegDataModule()->ResetCompanyDBPath();
        if (st.InvDM())
            st.InvDM()->ResetCompanyDBPath();
    };
    s.CompanyPath = [&st] { return st.App().Company().CompanyPath(); };
    s.OvernightDone = [&st] { return st.App().Company().OvernightDone(); };
    s.SetOvernightDone = [&st](bool v) { st.App().Company().SetOvernightDone(v); };
    s.CloseTables = [&st] {
        if (TRegDataModule* dm = st.RegDataModule()) {
            dm->CloseVehTbls();
            dm->RegTbl.Close();
            dm->RegCommTbl.Close();
        }
        if (TInvDM* inv = st.InvDM()) {
            inv->CloseTables();
            inv->ClosePosTables();
        }
    };
    s.ReopenTables = [&st] {
        if (TInvDM* inv = st.InvDM()) {
            inv->OpenTables();
            inv->OpenPosTables();
        }
    };
    auto folders = [&st] {
        return TBackupFolders{st.App().DataPath(), st.App().Company().CompanyPath(), st.App().Company().Name()};
    };
    const auto close = s.CloseTables;
    s.Backup = [folders, close](const QString& zip) {
        TCompanyBackup backup(folders());
        backup.CloseSession = close;
        return backup.DoBackup(zip);
    };
    s.Restore = [folders](const QString& zip) {
        TCompanyBackup backup(folders());
        return backup.DoRestore(zip);
    };
    s.FixAll = [&st] {
        const QString base = st.App().BaseDataPath();
        QDir().mkpath(base);
        const QString company = st.App().Company().CompanyPath();
        TTableRepair repair;
        repair.SetAltSourceDirectory(base);
        repair.SetSourceDirectory(company);
        repair.SetRepairTempPath(QDir(company).filePath(QStringLiteral("Repair")));
        return repair.FixAll();
    };
    s.DataMaintenance = [&st] {
        TGlobal& g = st.Settings();
        TPurgeSettings p;
        p.StationType = g.StationType();
        p.RegPurgeDays = g.RegPurgeDays();
        p.InquiryPurgeDays = g.InquiryPurgeDays();
        p.InventoryPurgeDays = g.InventoryPurgeDays();
        TDataMaintenance dm(p, &st.App().LogFile(ltDaily));
        const QString folder = st.App().Company().CompanyPath();
        dm.UpdateRegT(folder);
        dm.PurgeRegTPurge(folder);
        dm.PurgeInquiry(folder);
        dm.PurgeInventory(folder);
        dm.PurgeAccounting(folder);
    };
    s.FilePurge = [&st] {
        TFilePurge purge(&st.App().LogFile(ltDaily));
        purge.DoPurge(st.App().Company().CompanyPath(), st.Settings().FilePurgeDays());
    };
    s.PurgeLog = [](const QString& file, const QDateTime& cutOff) {
        TDataMaintenance dm(TPurgeSettings{});
        dm.PurgeLog(file, cutOff);
    };
    s.InvResync = [&st] {
        if (TInvDM* inv = st.InvDM()) {
            inv->OpenTables();
            inv->InvResync();
            inv->CloseTables();
        }
    };
    s.BundleReports = [](const QString& day) {
        TdmReport* report = TdmReport::Instance();
        if (!report)
            return false;
        report->RunBundleReports(toFile, day);
        return true;
    };
    // Recovery runs (document status and the host's transaction list), the accounting posting
    // and the reference-table download come from subsystems not yet in the program: left empty,
    // the run logs them as skipped and never marks them done.
    return s;
}

int TDailyRunWiring::DailyRun() {
    Window.bDoingOvernight = true;
    Window.CloseAllItemClick();
    const int current = Startup.App().Company().Id();
    int result = 2;
    {
        TOvernightForm form(Settings(), Services(), &Window);
        result = form.exec();
        if (result == 1) {
            Startup.Settings().SetLastDateProcessed(form.Run().NewLastDateProcessed());
            Startup.Settings().SetNextDailyProcessingTime(form.Run().NewNextDailyProcessingTime());
        }
    }
    Services().MakeCurrent(current);
    if (TInvDM* inv = Startup.InvDM()) {
        inv->OpenTables();
        inv->OpenPosTables();
    }
    Window.bDoingOvernight = false;
    return result;
}
