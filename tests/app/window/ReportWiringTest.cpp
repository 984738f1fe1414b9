/*
 * Plugs the report commands into a main window and checks when they are offered, what running one
 * does and when work is held back. The tests build the program's parts in order, from a startup
 * that has run, through window, services and reports, to the wiring, because the later
 * constructors take the earlier objects; as locals they are destroyed in reverse. What the user
 * would be told is read back as text from the fixture's Messages.
 */
#include <QAction>
#include <QToolBox>

#include "StationFixture.h"
#include "app/window/MainActions.h"
#include "common/ModalCloser.h"
#include "app/window/MainForm.h"
#include "app/window/MainReports.h"
#include "app/window/MainServices.h"
#include "app/window/ReportWiring.h"
#include "app/window/Startup.h"
#include "database/modules/ModuleDatabases.h"
#include "reports/commands/ReportCommands.h"
#include "reports/commands/frmCompleteDateRange.h"
#include "reports/dispatch/dmReport.h"
#include "shell/ExceptionHandling.h"
#include "shell/Global.h"

namespace {

const QLatin1StringView ReportActions[] = {MainActions::BundleReports, MainActions::CompleteReports,
                                           MainActions::SuspenseReports, MainActions::QaFees};

class ReportWiringTest : public TStationTest {};

TEST_F(ReportWiringTest, ReportCommandsAreOfferedAndRunOnTheMainWindowsDispatcher) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    for (QLatin1StringView name : ReportActions)
        EXPECT_FALSE(window.Action(name)->isEnabled()) << name.data() << " is off until its commands are plugged in";
    TMainReports reports(startup, window);
    {
        // The wiring has a block of its own so that it is destroyed while the window still lives;
        // the loop after the block can then see the actions go off again.
        TReportWiring wiring(startup, window, reports.Dispatcher());
        for (QLatin1StringView name : ReportActions)
            EXPECT_TRUE(window.Action(name)->isEnabled()) << name.data();

        startup.Settings().SetStationType(3);
        wiring.UpdateCompleteReports();
        EXPECT_FALSE(window.Action(MainActions::CompleteReports)->isEnabled()) << "remote title clerk";
        // Unlike the change to 3 above, no update is called here: turning to page 1 must itself
        // bring the action back.
        startup.Settings().SetStationType(0);
        window.NavigationPane()->setCurrentIndex(1);  // the Reports page looks again
        EXPECT_TRUE(window.Action(MainActions::CompleteReports)->isEnabled());

        // Suspense Report on the data folder's table (empty here), then back on the company's.
        auto answer = TModalCloser::AnswerNext<TfrmCompleteDateRange>([](TfrmCompleteDateRange& range) {
            range.actGenerate->trigger();
        });
        QStringList errors;
        // Errors raised by the command are gathered in a local list. The old handler goes back
        // right after the trigger, as the lambda refers to that list and must not outlive it.
        const auto old = TExceptionHandling::SetHandler([&errors](const TExceptionInfo& e) { errors << e.Message; });
        window.Action(MainActions::SuspenseReports)->trigger();
        TExceptionHandling::SetHandler(old);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        ASSERT_EQ(Messages.Texts().size(), 1);
        EXPECT_TRUE(Messages.Texts().at(0).startsWith("No records found ranging between "));
        EXPECT_EQ(reports.Dispatcher().Query.DatabaseName(), TModuleDatabases::CompanyName);
    }
    for (QLatin1StringView name : ReportActions)
        EXPECT_FALSE(window.Action(name)->isEnabled()) << name.data() << " is off again without its commands";
}

TEST_F(ReportWiringTest, RecoveryForAReportWaitsForTheEntryFormToClose) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TMainReports reports(startup, window);
    TReportWiring wiring(startup, window, reports.Dispatcher());
    // Enters the form in the window's list without building one, which is enough for the recovery
    // to be refused with a message.
    ASSERT_TRUE(window.AddToInfoList(ilRegEntryForm));
    wiring.TransmitRecoveredDeals({"A0000001"});
    EXPECT_EQ(Messages.Texts(), QStringList({"Please close the registration entry screen first."}));
}

} // namespace
