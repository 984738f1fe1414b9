/*
 * Builds the main window and the objects attached to it, and takes them down again in a set order.
 * Nearly all of them receive the start-up object and a reference to the window, so both must
 * outlive them. The last step links the termination signal to the session's end, when everything
 * that a closing window may need exists.
 */
#include "app/window/Composition.h"

#include "app/window/DailyRunWiring.h"
#include "app/window/DealWiring.h"
#include "app/window/InquiryWiring.h"
#include "app/window/MainForm.h"
#include "app/window/MainReports.h"
#include "app/window/MainServices.h"
#include "app/window/OptionsWiring.h"
#include "app/window/ReportWiring.h"
#include "app/window/SenderWiring.h"
#include "app/window/SessionEnd.h"
#include "app/window/Startup.h"
#include "app/window/TimerWiring.h"
#include "app/window/ToolsWiring.h"
#include "app/window/rptDummyTempTagPTM.h"
#include "platform/TerminationSignal.h"
#include "shell/forms/ScreenFit.h"

TComposition::TComposition(TStartup& startup) {
    // Every window and dialog opens within the screen, whatever size it asks for.
    TScreenFit::InstallForApplication();
    // The window comes first because the objects below keep or use a reference to it.
    FWindow = std::make_unique<TMainForm>(startup);
    TMainForm& window = *FWindow;
    FServices = std::make_unique<TMainServices>(startup, window);
    FInquiries = std::make_unique<TInquiryWiring>(startup, window);
    FDeals = std::make_unique<TDealWiring>(startup, window);
    FReports = std::make_unique<TMainReports>(startup, window);
    // Takes the dispatcher of FReports, so FReports has to be made before this and freed after it.
    FReportCommands = std::make_unique<TReportWiring>(startup, window, FReports->Dispatcher());
    FOptions = std::make_unique<TOptionsWiring>(startup, window);
    FDailyRun = std::make_unique<TDailyRunWiring>(startup, window);
    FTools = std::make_unique<TToolsWiring>(startup, window);
    FTimers = std::make_unique<TTimerWiring>(startup, window);
    FSender = std::make_unique<TSenderWiring>(startup, window);
    FTempTagCard = std::make_unique<TrptDummyTempTagPTM>();
    FSessionEnd = std::make_unique<TSessionEnd>(window);
    FTermination = std::make_unique<TTerminationSignal>();
    QObject::connect(FTermination.get(), &TTerminationSignal::Received, FSessionEnd.get(), &TSessionEnd::Begin);
}

// The resets are written out because the members are not declared in creation order: FTempTagCard
// is declared last and would otherwise go first. The signal goes before its receiver.
TComposition::~TComposition() {
    FTermination.reset();
    FSessionEnd.reset();
    FTempTagCard.reset();
    FSender.reset();
    FTimers.reset();
    FTools.reset();
    FDailyRun.reset();
    FOptions.reset();
    FReportCommands.reset();
    FReports.reset();
    FDeals.reset();
    FInquiries.reset();
    FServices.reset();
    FWindow.reset();
}
