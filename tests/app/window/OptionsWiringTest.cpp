#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "StationFixture.h"
#include "common/ModalCloser.h"
#include "app/application/CustomQuorApplication.h"
#include "app/options/frmOptionsMaint.h"
#include "app/window/MainForm.h"
#include "app/window/MainServices.h"
#include "app/window/LogonDlg.h"
#include "app/window/LogonForm.h"
#include "app/window/OptionsWiring.h"
#include "app/window/DailyTimers.h"
#include "app/window/TimerWiring.h"
#include "app/window/DealWiring.h"
#include "registration/list/DealImport.h"
#include "registration/list/frmRegList.h"
#include "app/window/Startup.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "shell/Global.h"

namespace {
class OptionsWiringTest : public TStationTest {
protected:
    void TearDown() override {
        TLogonDlg::SetModalRunner({});
        TStationTest::TearDown();
    }
};

TEST_F(OptionsWiringTest, ToolsOptionsOpensTheDialogAndOkReinitialisesTheTerminal) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TOptionsWiring options(startup, window);
    MakeFirstCompanyCurrent(startup.App().DataPath());
    QAction* action = window.Action("Options1");
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    Link.Calls.clear();
    QString caption;
    int stations = -1;
    auto answer = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        caption = dialog.windowTitle();
        stations = dialog.grdStations->rowCount();
        auto* backups = dialog.Retention[TRetentionList::rlBackup];
        backups->setCurrentIndex(backups->findText("90"));
        dialog.btnOK->click();
    }, TModalCloser::Once);
    action->trigger();
    EXPECT_EQ(caption, "Options");
    EXPECT_EQ(stations, 1) << "the company's station table";
    EXPECT_EQ(startup.Settings().FilePurgeDays(), 90);
    EXPECT_EQ(Link.Calls.filter("InitTerminal2").size(), 1);
    EXPECT_FALSE(startup.Settings().DoWelcome());
}
// A daily-run time chosen in Options is the one the daily timer's next tick goes by: a time
// after midnight starts the run once it has passed; a daytime one is not kept (the settings draw
// a night-time run instead), so its tick starts nothing.
TEST_F(OptionsWiringTest, TheDailyRunStartsAtTheTimeChosenInOptionsAtTheNextTick) {
    const QDate today(2026, 12, 18);
    Clock.Set(QDateTime(today, QTime(0, 10)));
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TOptionsWiring options(startup, window);
    TTimerWiring timers(startup, window);
    MakeFirstCompanyCurrent(startup.App().DataPath());
    int runs = 0;
    window.DailyTimers().Services.RunOvernight = [&runs] { return ++runs, 1; };
    const struct {
        const char* Behaviour;
        QTime Chosen;
        bool Runs;
    } cases[] = {{"after_midnight_kept", QTime(0, 31), true}, {"daytime_not_kept", QTime(14, 1), false}};
    for (const auto& c : cases) {
        runs = 0;
        Clock.Set(QDateTime(today, c.Chosen.addSecs(-60)));
        window.DailyTimer().start();
        auto answer = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
            dialog.dmeProcDate->setDate(today);
            dialog.meProcTime->setTime(c.Chosen);
            dialog.btnOK->click();
        }, TModalCloser::Once);
        window.Action("Options1")->trigger();
        Clock.Set(QDateTime(today, c.Chosen.addSecs(90)));
        QMetaObject::invokeMethod(&window.DailyTimer(), "timeout");
        EXPECT_EQ(runs, c.Runs ? 1 : 0) << c.Behaviour << " next run "
                                        << window.NextDailyRunTime().toString(Qt::ISODate).toStdString();
        window.DailyTimer().stop();
    }
}

TEST_F(OptionsWiringTest, StationPageUnlocksWithTheDaysSupportCode) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TOptionsWiring options(startup, window);
    const TOptionsServices services = options.Services();
    ASSERT_TRUE(services.SupportAccess);
    for (const auto& [typed, unlocks] : {std::pair{"1234", false}, std::pair{"8549", true}}) {
        QString caption;
        bool userShown = true;
        TLogonDlg::SetModalRunner([&, code = QString::fromLatin1(typed)](QDialog& d) {
            auto& form = static_cast<TLogonForm&>(d);
            caption = form.windowTitle();
            userShown = form.txtUserID != nullptr && form.txtUserID->isVisibleTo(&form);
            form.txtPassword->setText(code);
            form.cmdOK->click();
            return form.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        EXPECT_EQ(services.SupportAccess(&window), unlocks) << typed;
        EXPECT_EQ(caption, "Enter Daily Password") << typed;
        EXPECT_FALSE(userShown) << "only the password field is shown";
    }
}

// Landed subsystems reach each other in the running program: the registration list's Get Deals
// runs the dealer-system side, and the options dialog hosts the scan-image and web-suite pages.
// The list stays the active window while the dialog is up; Get Deals follows the setting the
// dialog left without a restart.
TEST_F(OptionsWiringTest, TheOpenRegistrationListFollowsTheDealImportSettingAfterOptions) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TOptionsWiring options(startup, window);
    MakeFirstCompanyCurrent(startup.App().DataPath());
    startup.Settings().SetFnIImport(false);
    window.Action("actShowRegList")->trigger();
    auto* list = qobject_cast<TfrmRegList*>(window.ChildWindows().Window(ilRegForm));
    ASSERT_NE(list, nullptr);
    list->FormActivate();
    ASSERT_FALSE(list->Action("actGetDeals")->isEnabled());
    auto answer = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        startup.Settings().SetFnIImport(true); // what the dialog's import choice stores
        dialog.btnCancel->click();
    }, TModalCloser::Once);
    window.Action("Options1")->trigger();
    EXPECT_TRUE(list->Action("actGetDeals")->isEnabled());
}

TEST_F(OptionsWiringTest, GetDealsAndTheHostedPagesReachTheirSubsystems) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    {
        TDealWiring deals(startup, window);
        const TRegImportServices& list = TRegImportServices::Current();
        EXPECT_TRUE(list.RunGetDeals && list.KwsRecover && list.ImportXls && list.SetVINExplosion &&
                    list.ImportTransType);
        TOptionsWiring options(startup, window);
        const TOptionsServices s = options.Services();
        EXPECT_TRUE(bool(s.ScanImage) && bool(s.WebSuite) && s.WebSuiteEnabled && s.SetWebSuiteEnabled);
        QWidget parent;
        EXPECT_NE(s.ScanImage.Make(&parent), nullptr);
    }
}
} // namespace
