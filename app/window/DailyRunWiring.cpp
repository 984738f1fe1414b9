/*
 * Supplies the overnight run with its settings and with callbacks that reach the company, the
 * tables, the reports, the host link and accounting through the start-up object. The constructor
 * hangs DailyRun on the main window, and DailyRun passes Settings and Services to a modal form
 * that carries out the work. Settings are copied once, while the callbacks look up their values
 * when called, because the current company changes during the run. Afterwards DailyRun returns to
 * the earlier company and opens its inventory tables.
 */
#include "app/window/DailyRunWiring.h"

#include <QApplication>
#include <QDir>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/QuorCatalogueServices.h"
#include "database/catalogue/GenTable.h"
#include "app/window/Startup.h"
#include "dealersys/accounting/AIAccounting.h"
#include "database/modules/RegDataModule.h"
#include "database/upkeep/MarlowDataUpdater.h"
#include "database/upkeep/OvernightForm.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/OvernightUpkeep.h"
#include "hostlink/HostLink.h"
#include "hostlink/HublinkLibrary.h"
#include "inventory/InvDM.h"
#include "platform/Clock.h"
#include "registration/recovery/OvernightRecovery.h"
#include "registration/recovery/Recovery.h"
#include "reports/dispatch/dmReport.h"
#include "shell/Global.h"
#include "platform/Messages.h"
#include "shell/QuorTypes.h"

namespace {
// Every table the modules hold on the current company.
void CloseCompanyTables(TStartup& st) {
    // Either module may be absent, in which case its tables are skipped.
    if (TRegDataModule* dm = st.RegDataModule()) {
        dm->CloseVehTbls();
        dm->RegTbl.Close();
        dm->RegCommTbl.Close();
    }
    if (TInvDM* inv = st.InvDM()) {
        inv->CloseTables();
        inv->ClosePosTables();
    }
}
} // namespace

TDailyRunWiring::TDailyRunWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    Window.DailyRun = [this] { return DailyRun(); };
}

// The installed callback holds this object's address, so it must be gone before the object is.
TDailyRunWiring::~TDailyRunWiring() { Window.DailyRun = nullptr; }

// A snapshot: a setting changed after this call is not seen by a run that already has its copy.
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
    s.ImageDataPath = Startup.App().ImageDataPath();
    s.NmvtisPath = Startup.App().NMVTISPath();
    // The file name is joined on directly, so LogPath has to end with a separator for the journal
    // to lie inside the log folder.
    s.PostingJournal = Startup.App().LogPath() + QStringLiteral("AIPosting.jnl");
    return s;
}

// The callbacks capture the start-up object and not this one, so they stay usable after this
// object is gone, as long as the start-up object lives. Paths and names are asked for on each call
// and so follow MakeCurrent from company to company.
TOvernightUpkeepContext TDailyRunWiring::UpkeepContext() {
    TStartup& st = Startup;
    TOvernightUpkeepContext upkeep;
    upkeep.DataPath = [&st] { return st.App().DataPath(); };
    upkeep.CompanyPath = [&st] { return st.App().Company().CompanyPath(); };
    upkeep.CompanyName = [&st] { return st.App().Company().Name(); };
    upkeep.BaseDataPath = [&st] { return st.App().BaseDataPath(); };
    upkeep.Purge = [&st] {
        TGlobal& g = st.Settings();
        TPurgeSettings p;
        p.StationType = g.StationType();
        p.RegPurgeDays = g.RegPurgeDays();
        p.InquiryPurgeDays = g.InquiryPurgeDays();
        p.InventoryPurgeDays = g.InventoryPurgeDays();
        return p;
    };
    upkeep.FilePurgeDays = [&st] { return st.Settings().FilePurgeDays(); };
    upkeep.CloseTables = [&st] { CloseCompanyTables(st); };
    upkeep.MakeFirstUseTable = [&st](const QString& folder, const QString& table) {
        TQuorCatalogueServices catalogue(st.App(), st.Settings());
        TGenTable(catalogue).MakeFirstUseTable(folder, table);
    };
    upkeep.PurgeAcct = TAIAccounting::PurgeHook();
    // Keeps the windows painting and answering during long steps.
    upkeep.Progress = [] { QApplication::processEvents(); };
    return upkeep;
}

TOvernightServices TDailyRunWiring::Services() {
    TStartup& st = Startup;
    TOvernightServices s;
    s.Companies = [&st] {
        QStringList names;
        QList<int> ids;
        st.App().Company().GetCompanyNames(names, ids);
        QList<TOvernightCompany> list;
        // Names and ids are paired by position, and the shorter list sets the limit: three names
        // with two ids give two companies.
        for (int i = 0; i < names.size() && i < ids.size(); ++i)
            list.append({ids[i], names[i]});
        return list;
    };
    // The id is set first, so that a module which looks up the current company while resetting its
    // path finds the new one.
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
    s.CloseTables = [&st] { CloseCompanyTables(st); };
    // Opens the inventory module's tables only; the registration tables that CloseCompanyTables
    // closed are not opened here.
    s.ReopenTables = [&st] {
        if (TInvDM* inv = st.InvDM()) {
            inv->OpenTables();
            inv->OpenPosTables();
        }
    };
    PlugOvernightUpkeep(s, UpkeepContext());

    // The tables are open just for the resync and are closed again for the steps that follow.
    s.InvResync = [&st] {
        if (TInvDM* inv = st.InvDM()) {
            inv->OpenTables();
            inv->InvResync();
            inv->CloseTables();
        }
    };
    // False means that there is no report object. True means that the bundle call returned; it
    // carries no result of the single reports.
    s.BundleReports = [](const QString& day) {
        TdmReport* report = TdmReport::Instance();
        if (!report)
            return false;
        report->RunBundleReports(toFile, day);
        return true;
    };

    // Recovery from the host: the run's host link for the current company, the transaction list
    // recovered per company, the document status in pass 1.
    s.OpenHostLink = [&st] {
        // OpenHost answers 0 on success. Messages are enabled for the same company code, and only
        // once the link is open.
        const QString code = st.App().Company().MarlowCode();
        if (TRecoveryServices::Current().OpenHost(code, true) != 0)
            return false;
        THublinkLibrary::Instance().EnableMessage(code);
        return true;
    };
    s.CloseHostLink = [] { TRecoveryServices::Current().CloseHost(); };
    s.HostRecovery = [&st](int stationType, const QDate& from, TLogFile* log) {
        // One link for every company: only the session's company code follows the company.
        HostSetCompany(st.App().Company().MarlowCode());
        // A new recovery object for each pass, so nothing carries over from one company to the
        // next except through the log.
        TOvernightRecovery recovery(log);
        return recovery.HostPass(stationType, from, TClock::Instance().Now().date());
    };
    s.DocStatusRecovery = [](TLogFile* log) {
        TOvernightRecovery recovery(log);
        return recovery.DocumentStatus();
    };

    // Accounting posting of the processing day, when the interface posts in the daily run.
    s.PostingDue = [] { return TAIAccounting::OvernightPostingDue(); };
    s.AccountingPosting = [](const QString& day) { return TAIAccounting::PostUnattended(day); };
    s.UnpostedDays = [](const QString& day) { return TAIAccounting::UnpostedDays(day); };

    // Reference tables of the data folder, once after the last company.
    s.UpdateReferenceTables = [&st](TLogFile* log) {
        TMarlowDataUpdater updater(st.App().UpdatePath());
        updater.LogFile = log;
        updater.StateIdentifier = QStringLiteral("QZ");
        updater.OverrideFileDateTimeComparison = true;
        updater.ProdAddress = st.Settings().MarlowFilesProdURL();
        updater.TestAddress = st.Settings().MarlowFilesTestURL();
        updater.TargetFolders = {st.App().DataPath(), st.App().TblsPath()};
        TRegDataModule* dm = st.RegDataModule();
        // Maps a table name, in any letter case, to a table inside the registration module:
        // "DTLIEN" gives dtLien. Other names, or a missing module, give nullptr. The module keeps
        // ownership of the tables.
        updater.DataModule = [dm](const QString& name) -> TTable* {
            if (!dm)
                return nullptr;
            if (name.compare(QLatin1String("dtLien"), Qt::CaseInsensitive) == 0)
                return &dm->dtLien;
            if (name.compare(QLatin1String("dtSuspense"), Qt::CaseInsensitive) == 0)
                return &dm->dtSuspense;
            return nullptr;
        };
        TQuorCatalogueServices catalogue(st.App(), st.Settings());
        // The updater gets only the address, so the catalogue has to live until ExecuteUpdate has
        // returned.
        updater.Catalogue = &catalogue;
        updater.ExecuteUpdate();
    };
    s.UpdatePending = [] { return THublinkLibrary::Instance().UpdatePending(); };
    return s;
}

int TDailyRunWiring::DailyRun() {
    // Set before the windows close, so that code run by their closing can already see that the
    // overnight run is under way.
    Window.bDoingOvernight = true;
    Window.CloseAllItemClick();
    // Remembered now because the run makes other companies current through MakeCurrent.
    const int current = Startup.App().Company().Id();
    int result = 2;
    {
        TOvernightForm form(Settings(), Services(), &Window);
        result = form.exec();
        // Only result 1 moves the dates on; after another result the old ones stay. They are read
        // inside this block because the run belongs to the form, which is destroyed at its end.
        if (result == 1) {
            Startup.Settings().SetLastDateProcessed(form.Run().NewLastDateProcessed());
            Startup.Settings().SetNextDailyProcessingTime(form.Run().NewNextDailyProcessingTime());
        }
    }
    // Goes through MakeCurrent and not SetId alone, since the modules' paths must return to this
    // company too. The tables are opened after that, so they are this company's.
    Services().MakeCurrent(current);
    if (TInvDM* inv = Startup.InvDM()) {
        inv->OpenTables();
        inv->OpenPosTables();
    }
    Window.bDoingOvernight = false;
    return result;
}
