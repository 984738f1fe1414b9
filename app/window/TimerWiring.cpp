/*
 * Fills the callback tables of the window's daily timers and offline sync with lambdas that reach
 * the main window, the data modules and the settings. An offline sync sends the deals through the
 * registration data module and hands the controls it gets back to printing; a recovered send joins
 * at that same printing step. Data modules are looked up at each call, since they may be missing.
 * The lambdas hold references, so the window and the start-up must outlive this object, whose
 * destructor takes the callbacks out again.
 */
#include "app/window/TimerWiring.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/DailyTimers.h"
#include "app/window/MainForm.h"
#include "app/window/OfflineSync.h"
#include "app/window/OfflineTransmit.h"
#include "app/window/Startup.h"
#include "app/window/frmGenProgressGif.h"
#include "app/window/frmUserTimerPermission.h"
#include "database/modules/RegDataModule.h"
#include "dealersys/accounting/dmdAI.h"
#include "hostlink/sender/Host.h"
#include "inventory/InvDM.h"
#include "platform/Messages.h"
#include "registration/list/frmRegList.h"
#include "reports/dispatch/dmReport.h"
#include "shell/ExceptionHandling.h"
#include "shell/Global.h"
#include "shell/LogFile.h"

namespace {
// The child window of a kind when it is the active one.
QWidget* ActiveChild(TMainForm& window, TInfoList kind) {
    QWidget* child = window.ChildWindows().Window(kind);
    // The current child also while the program itself is not the active application.
    QMdiSubWindow* active = window.MdiArea()->currentSubWindow();
    // Null also when the window of that kind is open but another child is current: an entry form
    // behind the list is neither posted nor closed by the offline sync.
    return child && active && active->widget() == child ? child : nullptr;
}
} // namespace

TTimerWiring::TTimerWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    Window.DailyTimers().Services = DailyServices();
    Window.OfflineSync().Services = OfflineServices();
    // A recovery that settles a send's unknown answer prints what the offline sync prints.
    Window.PrintRecoveredPapers = [this](const QStringList& controls) { PrintOfflineReports(controls); };
}

TTimerWiring::~TTimerWiring() {
    // The installed lambdas refer to this object, the window and the start-up, so empty services
    // replace them before a timer could call into a freed object.
    Window.DailyTimers().Services = TDailyTimerServices();
    Window.OfflineSync().Services = TOfflineSyncServices();
    Window.PrintRecoveredPapers = nullptr;
}

bool TTimerWiring::CommStatusShown() {
    // The window is matched by the text of its class name or object name, and a hidden one does
    // not count.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && (qstrcmp(widget->metaObject()->className(), "TCommStat") == 0 ||
                                    widget->objectName() == QLatin1String("TCommStat")))
            return true;
    return false;
}

TDailyTimerServices TTimerWiring::DailyServices() {
    TMainForm& w = Window;
    TStartup& st = Startup;
    TDailyTimerServices s;
    s.NextRunTime = [&w] { return w.NextDailyRunTime(); };
    s.ReloadNextRunTime = [&w] { w.ReloadNextDailyRun(); };
    s.ShowDate = [&w](const QString& text) { w.SetStatusText(3, text); };
    s.OfflineIdleCheck = [&w] { w.OfflineSync().TmrOfflineSyncIdleTimeCounterTimer(); };
    s.CloseOtherWindows = [&w] {
        TDailyTimers::CloseModalForms(&w, true);
        TDailyTimers::CloseOtherForms(true);
        w.CloseAllItemClick();
        w.repaint();
    };
    s.CloseOwnedForms = [&w] { TDailyTimers::CloseModalForms(&w, false); };
    s.CloseTables = [&st] {
        if (TRegDataModule* dm = st.RegDataModule()) {
            dm->CloseVehTbls();
            dm->RegTbl.Close();
        }
        if (TInvDM* inv = st.InvDM()) {
            inv->CloseTables();
            inv->ClosePosTables();
        }
        if (TdmdAI* ai = TdmdAI::Instance())
            ai->CloseTables();
    };
    s.SetDoingOvernight = [&w](bool on) { w.bDoingOvernight = on; };
    s.CurrentCompany = [&st] { return st.App().Company().Id(); };
    // With no DailyRun set, nothing is run and the answer is 2.
    s.RunOvernight = [&w] { return w.DailyRun ? w.DailyRun() : 2; };
    s.RestoreCompany = [&st](int id) {
        // The id is set first, then the path is reset, and the vehicle tables closed for the
        // overnight run are opened last, so they open with both changes in place.
        st.App().Company().SetId(id);
        if (TRegDataModule* dm = st.RegDataModule()) {
            dm->ResetCompanyDBPath();
            dm->OpenVehTbls();
        }
    };
    s.LogInformation = [&st](const QString& text) { st.App().LogFile(ltError).Write(text, ltInformation); };
    s.DisableFunctions = [&w] { w.EnableFunctions(false); };
    s.SetOvernightFailure = [&w] { w.FOvernightFailure = true; };
    s.ClearOvernightFailure = [&w] { w.FOvernightFailure = false; };
    return s;
}

TOfflineSyncServices TTimerWiring::OfflineServices() {
    TMainForm& w = Window;
    TStartup& st = Startup;
    TOfflineSyncServices s;
    // A send between exchanges (a box of its own on screen) holds its replies in the tables the
    // offline transmission would empty: the check waits for it as for an open link.
    s.CommStatusShown = [] { return CommStatusShown() || THost::IsSending(); };
    s.DoingOvernight = [&w] { return w.bDoingOvernight; };
    s.DataModuleExists = [&st] { return st.RegDataModule() != nullptr; };
    // A failed look at the tables counts as no offline records, so the exception does not reach
    // the timer that asked.
    s.OfflineRecordsExists = [&st] {
        try {
            return st.RegDataModule() && st.RegDataModule()->OfflineRecordsExists();
        } catch (const std::exception&) {
            return false;
        }
    };
    s.AskUser = [this, &st] {
        TfrmUserTimerPermission form(st.Settings().OfflineSyncIdleTimeAfterInvokeInSeconds(), &Window);
        form.WriteBack = [&st](int seconds) { st.Settings().SetOfflineSyncIdleTimeAfterInvokeInSeconds(seconds); };
        // Closing the form in a way other than accepting it counts as a cancel.
        return form.exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    };
    s.CloseActiveEntryForm = [&w, &st] {
        QWidget* entry = ActiveChild(w, ilRegEntryForm);
        if (!entry)
            return;
        if (TRegDataModule* dm = st.RegDataModule()) {
            const TDataSetState state = dm->RegTbl.State();
            // Unsaved input is posted before the form closes; a record that is only being browsed
            // is left alone. If Post throws, the close below is not reached and the form stays
            // open.
            if (state == TDataSetState::Edit || state == TDataSetState::Insert)
                dm->RegTbl.Post();
        }
        // Inside the MDI area the form sits in a frame, and it is the frame that must close; a
        // form without one is closed directly.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(entry->parentWidget()))
            frame->close();
        else
            entry->close();
        // Events queued by the close, such as repaints, are handled before the sync goes on.
        QCoreApplication::processEvents();
    };
    s.ShowProgress = [](const std::function<void()>& transmit) {
        TfrmGenProgressGif form;
        form.SetTitle(TOfflineSync::ProgressTitle);
        // Capturing the transmission by reference holds because exec does not return until the
        // progress form is done.
        form.ShowModalExecute = [&transmit](TfrmGenProgressGif&) { transmit(); };
        form.exec();
    };
    s.SetLastTimeOfflineSyncProcessed = [&st](const QDateTime& at) { st.Settings().SetLastTimeOfflineSyncProcessed(at); };
    s.SetDoingOfflineSync = [&w](bool on) { w.bDoingOfflineSync = on; };
    s.TransmitOfflineDeals = [this] { TransmitOfflineDeals(); };
    s.RefreshActiveRegList = [&w] {
        // A null from ActiveChild passes through the cast, so a list that is not the current child
        // is not reloaded.
        if (auto* list = qobject_cast<TfrmRegList*>(ActiveChild(w, ilRegForm)))
            list->Reload();
    };
    return s;
}

void TTimerWiring::TransmitOfflineDeals() {
    TRegDataModule* dm = Startup.RegDataModule();
    if (!dm)
        return;
    // The returned controls are those whose papers are to be printed; an empty list skips the
    // printing altogether.
    const QStringList print = OfflineTransmit::TransmitOfflineDeals(*dm);
    if (!print.isEmpty())
        PrintOfflineReports(print);
}

TOfflineReportServices TTimerWiring::OfflineReportServices(TdmReport& report) {
    TOfflineReportServices s;
    s.SetUseCommRegt = [&report](bool on) { report.FUseCommRegt = on; };
    s.SetPrintAfterUpdate2 = [&report](bool on) { report.IsPrintAfterUpdate2 = on; };
    s.OpenQuery = [&report](const THostReportSelection& rows) {
        // The old result is closed before its SQL is replaced, and the old parameters are cleared
        // before the new ones are set. A selection with no rows answers false but leaves the query
        // open until CloseQuery.
        report.Query.Close();
        report.Query.SetSQL(rows.Sql);
        report.Query.ClearParams();
        report.Query.SetParams(rows.Params);
        report.Query.Open();
        return !report.Query.IsEmpty();
    };
    s.CloseQuery = [&report] { report.Query.Close(); };
    s.ProcessReports = [&report](TTicket kind, TDestination destination) { report.ProcessReports(kind, destination); };
    return s;
}

void TTimerWiring::PrintOfflineReports(const QStringList& controls) {
    TdmReport* report = TdmReport::Instance();
    // Without a report module nothing is printed and no message is shown, for recovered sends as
    // well as for the offline sync.
    if (!report)
        return;
    TGlobal& g = Startup.Settings();
    // The values are matched to the fields by position, so their order here must follow the
    // struct's.
    TOfflinePrintSettings settings{g.RPTPullTicket(), g.RPTRenewal(), g.RPTFull(), g.FullPrint()};
    TStartup& st = Startup;
    OfflineTransmit::PrintOfflineReports(controls, settings, OfflineReportServices(*report), [&st](const QString& error) {
        // Said and logged: the clerk must reprint what did not come out.
        try {
            // A failure to write the log is swallowed so that the message box below still comes
            // up.
            st.App().LogFile(ltError).Write(QStringLiteral("Offline sync printing failed: ") + error, ltError);
        } catch (...) {
        }
        TMessages::Instance().MessageDlg(PrintFailureText.arg(error), TMsgKind::Error, TMsgButtons::Ok);
    });
}
