#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <optional>

#include "StationFixture.h"
#include "common/ModalCloser.h"
#include "app/application/CustomQuorApplication.h"
#include "app/options/frmOptionsMaint.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/MainServices.h"
#include "app/window/LoginForm.h"
#include "app/window/LogonForm.h"
#include "app/window/OptionsWiring.h"
#include "app/window/DailyTimers.h"
#include "app/window/TimerWiring.h"
#include "app/window/DealWiring.h"
#include "registration/list/DealImport.h"
#include "registration/documents/DocImageSetting.h"
#include "registration/documents/fraDocImageOptions.h"
#include "registration/list/frmRegList.h"
#include "app/window/Startup.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "shell/Global.h"
#include "shell/ProfileIniFile.h"

namespace {
// The clerk logs on at the window (a company already made).
void LogOn(TMainForm& window, TScriptedLogonLink& link) {
    auto answer = TModalCloser::AnswerNext<TLoginForm>([](TLoginForm& form) {
        form.SetLoginCMF("CMF01");
        form.SetLoginID("CLERK");
        form.edtPassword->setText("PW1");
        form.LogonBtn->click();
    });
    link.PreAuthAnswers << true << true;
    ASSERT_TRUE(window.RunLogon());
}

class OptionsWiringTest : public TStationTest {
protected:
    void TearDown() override {
        Options.reset();
        MainServices.reset();
        Window.reset();
        Startup.reset();
        TStationTest::TearDown();
    }
    // The program started with the options dialog wired and company 1 current, the clerk
    // logged on unless told otherwise.
    bool StartWithOptions(bool logOn = true) {
        Startup.emplace(&Link);
        if (!Startup->Run())
            return false;
        Window.emplace(*Startup);
        MainServices.emplace(*Startup, *Window);
        Options.emplace(*Startup, *Window);
        MakeFirstCompanyCurrent(Startup->App().DataPath());
        if (logOn)
            LogOn(*Window, Link);
        return !logOn || Window->LoggedOn();
    }

    std::optional<TStartup> Startup;
    std::optional<TMainForm> Window;
    std::optional<TMainServices> MainServices;
    std::optional<TOptionsWiring> Options;
};

TEST_F(OptionsWiringTest, ToolsOptionsOpensTheDialogAndOkReinitialisesTheTerminal) {
    ASSERT_TRUE(StartWithOptions());
    TStartup& startup = *Startup;
    TMainForm& window = *Window;
    QAction* action = window.Action(MainActions::Options);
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
    LogOn(window, Link);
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
        window.Action(MainActions::Options)->trigger();
        Clock.Set(QDateTime(today, c.Chosen.addSecs(90)));
        QMetaObject::invokeMethod(&window.DailyTimer(), "timeout");
        EXPECT_EQ(runs, c.Runs ? 1 : 0) << c.Behaviour << " next run "
                                        << window.NextDailyRunTime().toString(Qt::ISODate).toStdString();
        window.DailyTimer().stop();
    }
}

// Cancel at the logon leaves nobody logged on: neither the welcome of a new release nor the
// menu command opens the station's settings, until a logon is accepted.
TEST_F(OptionsWiringTest, TheOptionsOpenOnlyForALoggedOnUser) {
    ASSERT_TRUE(StartWithOptions(false));
    ASSERT_TRUE(Startup->Settings().DoWelcome());
    int opened = 0;
    auto answer = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        ++opened;
        dialog.btnCancel->click();
    });
    auto cancel = TModalCloser::AnswerNext<TLoginForm>([](TLoginForm& form) { form.CancelBtn->click(); });
    Window->show();
    QCoreApplication::processEvents(); // the first showing's logon, then its welcome
    ASSERT_FALSE(Window->LoggedOn());
    EXPECT_EQ(opened, 0) << "the welcome opened Options with nobody logged on";
    Window->Action(MainActions::Options)->trigger();
    EXPECT_EQ(opened, 0) << "Tools > Options opened with nobody logged on";
    EXPECT_EQ(Messages.Texts(), QStringList{"Options are open only to a logged-on user: log on first."});
    LogOn(*Window, Link);
    Window->Action(MainActions::Options)->trigger();
    EXPECT_EQ(opened, 1);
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
        auto answer = TModalCloser::AnswerNext<TLogonForm>([&, code = QString::fromLatin1(typed)](TLogonForm& form) {
            caption = form.windowTitle();
            userShown = form.txtUserID != nullptr && form.txtUserID->isVisibleTo(&form);
            form.txtPassword->setText(code);
            form.cmdOK->click();
            if (form.isVisible())
                form.cmdCancel->click();  // a refused code: the clerk gives up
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
    ASSERT_TRUE(StartWithOptions());
    TStartup& startup = *Startup;
    TMainForm& window = *Window;
    startup.Settings().SetFnIImport(false);
    window.Action(MainActions::RegistrationList)->trigger();
    auto* list = qobject_cast<TfrmRegList*>(window.ChildWindows().Window(ilRegForm));
    ASSERT_NE(list, nullptr);
    list->FormActivate();
    ASSERT_FALSE(list->Action("actGetDeals")->isEnabled());
    auto answer = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        startup.Settings().SetFnIImport(true); // what the dialog's import choice stores
        dialog.btnCancel->click();
    }, TModalCloser::Once);
    window.Action(MainActions::Options)->trigger();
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
        EXPECT_TRUE(list.RunGetDeals && list.KwsRecover && list.ImportXls && list.NewDealFinisher);
        TOptionsWiring options(startup, window);
        const TOptionsServices s = options.Services();
        EXPECT_TRUE(bool(s.ScanImage) && bool(s.WebSuite) && s.WebSuiteEnabled && s.SetWebSuiteEnabled);
        QWidget parent;
        EXPECT_NE(s.ScanImage.Make(&parent), nullptr);
    }
}

// The Scan Image page keeps where new pages go and the image quality whether or not a scanner is
// chosen (a station without one still adds pages from files): stored by OK or by the page's own
// button, shown again at the next opening, and left alone by Cancel.
struct TScanPageCase {
    const char* Name;
    const char* StoredName;  // NAME in DOCIMAGESCAN.INI beforehand; none: no file
    bool ByPageButton;       // "Save Scanner Settings", then Cancel; otherwise OK
};

class ScanImagePageKept : public OptionsWiringTest, public ::testing::WithParamInterface<TScanPageCase> {};

TEST_P(ScanImagePageKept, AtTheTopAndTheResolutionSurviveReopeningOptions) {
    const TScanPageCase& c = GetParam();
    ASSERT_TRUE(StartWithOptions());
    TStartup& startup = *Startup;
    TMainForm& window = *Window;
    const QString iniPath = startup.App().DocImageScanIniFile();
    if (c.StoredName) {
        TProfileIniFile ini(iniPath);
        ini.WriteString("SCANNER", "NAME", c.StoredName);
        ini.WriteString("SCANNER", "INSERTIMAGEPLACE", "1");
    }
    auto fileText = [&iniPath] {
        QFile file(iniPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileText();

    auto page = [](TfrmOptionsMaint& dialog) {
        return dialog.Page(TfrmOptionsMaint::pgScanImage)->findChild<TfraDocImageOptions*>();
    };
    auto choose = [&](TfrmOptionsMaint& dialog) {
        TfraDocImageOptions* frame = page(dialog);
        if (!frame)
            return false;
        frame->rgImageInsert->button(ipTop)->click();
        frame->ComboBoxResolution->setCurrentIndex(1);
        return true;
    };
    // Chosen, then cancelled: nothing is written.
    bool found = false;
    auto answer1 = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        found = choose(dialog);
        dialog.btnCancel->click();
    }, TModalCloser::Once);
    window.Action(MainActions::Options)->trigger();
    ASSERT_TRUE(found) << "the Scan Image page holds the document scanning options";
    EXPECT_EQ(fileText(), before);

    auto answer2 = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        choose(dialog);
        if (c.ByPageButton) {
            page(dialog)->btnSaveScanSetting->click();
            dialog.btnCancel->click();
        } else {
            dialog.btnOK->click();
        }
    }, TModalCloser::Once);
    window.Action(MainActions::Options)->trigger();

    int place = -1, resolution = -1;
    auto answer3 = TModalCloser::Answer<TfrmOptionsMaint>([&](TfrmOptionsMaint& dialog) {
        place = page(dialog)->rgImageInsert->checkedId();
        resolution = page(dialog)->ComboBoxResolution->currentIndex();
        dialog.btnCancel->click();
    }, TModalCloser::Once);
    window.Action(MainActions::Options)->trigger();
    EXPECT_EQ(place, int(ipTop)) << "At the Top";
    EXPECT_EQ(resolution, 1) << "300 DPI";
    // The document frame adds file pages at the top and brings them to 300 DPI.
    const TProfileIniFile ini(iniPath);
    const TDocImageSetting stored = TDocImageSetting::ReadScannerSettings(ini);
    EXPECT_EQ(stored.fINSERTIMAGEPLACE, int(ipTop));
    EXPECT_EQ(stored.fDPI, 300);
    EXPECT_EQ(stored.fNAME, QString::fromLatin1(c.StoredName)) << "a scanner not connected now stays named";
}

INSTANTIATE_TEST_SUITE_P(Routes, ScanImagePageKept,
                         ::testing::Values(TScanPageCase{"NoScannerEverChosenOk", nullptr, false},
                                           TScanPageCase{"NoScannerEverChosenPageButton", nullptr, true},
                                           TScanPageCase{"StoredScannerNotConnectedOk", "absent:0", false},
                                           TScanPageCase{"StoredScannerNotConnectedPageButton", "absent:0", true}),
                         [](const auto& info) { return std::string(info.param.Name); });
} // namespace
