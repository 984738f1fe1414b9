/*
 * Connects the main window's report actions to a command object and gives that object its view of
 * the program as callbacks. The constructor fills the callbacks, builds the commands from them and
 * then hooks up the actions, an order the later steps rely on. The connections are recorded
 * because the window may outlive this object; the destructor cuts them and disables the actions.
 * Complete Report is treated apart: its enabled state is worked out again on navigation and focus
 * changes.
 */
#include "app/window/ReportWiring.h"

#include <QAction>
#include <QGuiApplication>
#include <QToolBar>
#include <QToolBox>
#include <QWindow>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"
#include "registration/recovery/Recovery.h"
#include "registration/recovery/frmRecover.h"
#include "reports/commands/ReportCommands.h"
#include "reports/dispatch/dmReport.h"
#include "shell/Global.h"

TReportWiring::TReportWiring(TStartup& startup, TMainForm& window, TdmReport& report)
    : Startup(startup), Window(window) {
    FServices.StationType = [&startup] { return startup.Settings().StationType(); };
    FServices.DMVLicense = [&startup] { return startup.App().Company().DMVLicense(); };
    FServices.MarlowCode = [&startup] { return startup.App().Company().MarlowCode(); };
    FServices.CompanyPath = [&startup] { return startup.App().Company().CompanyPath(); };
    // The same host link the recovery window uses (tests of the recovery plug in theirs there).
    FServices.HostOpen = [](const QString& code, bool unattended) {
        return TRecoveryServices::Current().OpenHost(code, unattended);
    };
    FServices.RequestRecoveryList = [](const QString& type, QStringList& list, bool show, const QDate& from,
                                       const QDate& to) {
        return TRecoveryServices::Current().RequestList(type, list, show, from, to);
    };
    FServices.HostClose = [] { TRecoveryServices::Current().CloseHost(); };
    // Leads back into this object, which checks for an open entry form before it recovers the
    // deals.
    FServices.TransmitRecoveredDeals = [this](const QStringList& controls) { TransmitRecoveredDeals(controls); };
    FServices.PurgeQADebitFeeDB = [&startup] {
        // Looked up at each call, since there may be no data module; the purge is then skipped.
        if (TRegDataModule* dm = startup.RegDataModule())
            dm->PurgeQADebitFeeDB();
    };
    FServices.Help = [&window] { window.HelpContents(); };
    // Worked out on demand, so it follows the window when it is moved.
    FServices.BundleOrigin = [&window] {
        // 5 pixels right of the client area's left edge, 5 below the tool bar.
        const QPoint client = window.mapToGlobal(QPoint(0, 0));
        int top = client.y();
        // Without a tool bar the top of the client area is used. With the client area at (100,
        // 200) and a bar 30 pixels high at its top, the result is (105, 235).
        if (auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar")))
            top = bar->mapToGlobal(QPoint(0, bar->height())).y();
        return QPoint(client.x() + 5, top + 5);
    };
    // Built once the services are filled, and before the wiring and the first update below, which
    // go through this pointer.
    FCommands = std::make_unique<TReportCommands>(report, FServices, &window);

    // An action the window does not have is skipped, so a missing menu entry does no harm to the
    // others.
    auto wire = [this, &window](QLatin1StringView name, void (TReportCommands::*command)()) {
        if (QAction* action = window.Action(name)) {
            action->setEnabled(true);
            Connections << QObject::connect(action, &QAction::triggered, &window,
                                            [this, command] { (FCommands.get()->*command)(); });
        }
    };
    wire(MainActions::BundleReports, &TReportCommands::actBundleReportsExecute);
    wire(MainActions::CompleteReports, &TReportCommands::actCompleteReportsExecute);
    wire(MainActions::SuspenseReports, &TReportCommands::actSuspenseReportsExecute);
    wire(MainActions::QaFees, &TReportCommands::ActionQADebitReportExecute);
    // The wiring has just enabled Complete Report unconditionally; this sets it to what the
    // commands allow.
    UpdateCompleteReports();
    // The station type changes in the options dialog: looked at again when the user comes back.
    if (QToolBox* pane = window.NavigationPane())
        Connections << QObject::connect(pane, &QToolBox::currentChanged, &window, [this] { UpdateCompleteReports(); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        Connections << QObject::connect(app, &QGuiApplication::focusWindowChanged, &window, [this](QWindow* now) {
            // Qt passes null when no window of the program has the focus. The comparison lets
            // through just the main window, not a dialog gaining focus.
            if (now != nullptr && now == Window.windowHandle())
                UpdateCompleteReports();
        });
}

TReportWiring::~TReportWiring() {
    // Disconnected first, while the command object still exists: the members are destroyed after
    // this body, and a later trigger would reach a command that is gone.
    for (const QMetaObject::Connection& c : Connections)
        QObject::disconnect(c);
    for (QLatin1StringView name :
         {MainActions::BundleReports, MainActions::CompleteReports, MainActions::SuspenseReports, MainActions::QaFees})
        if (QAction* action = Window.Action(name))
            action->setEnabled(false);
}

void TReportWiring::UpdateCompleteReports() {
    if (QAction* action = Window.Action(MainActions::CompleteReports))
        action->setEnabled(FCommands->actCompleteReportsUpdate());
}

void TReportWiring::TransmitRecoveredDeals(const QStringList& controls) {
    // Tested before the recovery form is created, so a refusal leaves the deals untouched.
    if (Window.InfoList().Contains(ilRegEntryForm)) {
        TMessages::Instance().MessageDlg(QStringLiteral("Please close the registration entry screen first."),
                                         TMsgKind::Warning, TMsgButtons::Ok);
        return;
    }
    // Lives on the stack and goes when the call returns, so the transmission has to finish within
    // actTransmitExecute.
    TfrmRecover form(&Window);
    form.SetRecoverList(controls);
    form.actTransmitExecute();
}
