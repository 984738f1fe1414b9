// The offline sync's hourly trigger and idle check, the countdown and the progress window.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/window/OfflineSync.h"
#include "app/window/TimerWiring.h"
#include "app/window/frmGenProgressGif.h"
#include "app/window/frmUserTimerPermission.h"
#include "common/TempRoot.h"

namespace {
// Drives the offline sync by calling its two timer handlers directly, so no test waits for an hour
// or half a minute to pass. The fixture replaces the sync's services with lambdas that read the
// fixture's fields and append to one event list, which lets a test set up a station state and then
// compare the exact order of steps. The hourly handler arms the idle check, and the idle check
// decides whether to wait, ask or transmit. The countdown and progress windows are tested without
// the fixture, as real dialogs.
class OfflineSyncTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Hourly.setInterval(3600 * 1000);
        Hourly.start();
        TOfflineSyncServices& s = Sync.Services;
        s.CommStatusShown = [this] { return CommBusy; };
        s.DoingOvernight = [this] { return Overnight; };
        s.DataModuleExists = [this] { return DataModule; };
        s.OfflineRecordsExists = [this] { return OfflineDeals; };
        s.AskUser = [this] {
            Events << "ask";
            // Checked inside the callback because the timer is running again once the handler
            // returns, so a later check could not see the pause.
            EXPECT_FALSE(Hourly.isActive()) << "the hourly period is held while the user decides";
            return Answer;
        };
        s.CloseActiveEntryForm = [this] { Events << "close entry form"; };
        // Runs the transmission synchronously, so "progress" comes before "transmit" and both come
        // before the list refresh.
        s.ShowProgress = [this](const std::function<void()>& transmit) {
            Events << "progress";
            transmit();
        };
        s.SetLastTimeOfflineSyncProcessed = [this](const QDateTime& at) { LastSync = at; };
        s.SetDoingOfflineSync = [this](bool on) { Doing = on; };
        s.TransmitOfflineDeals = [this] {
            Events << "transmit";
            // The tests expect the flag to be false afterwards; together with this check, that
            // shows it is raised just around the transmission.
            EXPECT_TRUE(Doing);
        };
        s.RefreshActiveRegList = [this] { Events << "refresh list"; };
    }

    // Must stay declared before Sync, whose initializer takes it: members are built in declaration
    // order and destroyed in reverse.
    QTimer Hourly;
    TOfflineSync Sync{Hourly};
    // The defaults describe a station that is ready to sync, so a test changes just the conditions
    // it is about.
    bool CommBusy = false, Overnight = false, DataModule = true, OfflineDeals = true, Doing = false;
    int Answer = mrOk;
    QDateTime LastSync;
    QStringList Events;
};

TEST_F(OfflineSyncTest, HourlyTickArmsTheIdleCheckEveryHalfMinute) {
    EXPECT_FALSE(Sync.IdleTimer().isActive());
    Sync.TmrOfflineTempTagSyncTimer();
    EXPECT_TRUE(Sync.IdleTimer().isActive());
    EXPECT_EQ(Sync.IdleTimer().interval(), 30000);
}

TEST_F(OfflineSyncTest, BusyOrUnreadyStationWaitsWithoutAsking) {
    struct TCase {
        const char* Behaviour;
        bool CommBusy, Overnight, DataModule;
    };
    // Each row sets a single blocking condition. Offline deals exist and the answer is mrOk, so
    // nothing else can explain the missing question.
    const TCase cases[] = {{"communications status window on screen", true, false, true},
                           {"daily run active", false, true, true},
                           {"no data module", false, false, false}};
    for (const TCase& c : cases) {
        CommBusy = c.CommBusy;
        Overnight = c.Overnight;
        DataModule = c.DataModule;
        Events.clear();
        Sync.TmrOfflineTempTagSyncTimer();
        Sync.TmrOfflineSyncIdleTimeCounterTimer();
        EXPECT_TRUE(Events.isEmpty()) << c.Behaviour;
        EXPECT_TRUE(Sync.IdleTimer().isActive()) << c.Behaviour << ": tries again 30 s later";
        EXPECT_TRUE(Hourly.isActive()) << c.Behaviour;
    }
}

TEST_F(OfflineSyncTest, IdleStationAsksThenTransmitsAndRestartsTheHour) {
    struct TCase {
        const char* Behaviour;
        bool OfflineDeals;
        int Answer;
        QStringList Events;
    };
    const TCase cases[] = {
        {"no offline deal: nothing asked", false, mrOk, {}},
        {"Later leaves the deals for the next hour", true, mrCancel, {"ask"}},
        {"Continue sends", true, mrOk, {"ask", "close entry form", "progress", "transmit", "refresh list"}}};
    for (const TCase& c : cases) {
        OfflineDeals = c.OfflineDeals;
        Answer = c.Answer;
        Events.clear();
        // Reset to an invalid date so that a valid one proves this row wrote it.
        LastSync = QDateTime();
        Sync.TmrOfflineTempTagSyncTimer();
        Sync.TmrOfflineSyncIdleTimeCounterTimer();
        EXPECT_EQ(Events, c.Events) << c.Behaviour;
        EXPECT_FALSE(Sync.IdleTimer().isActive()) << c.Behaviour;
        EXPECT_TRUE(Hourly.isActive()) << c.Behaviour << ": the hour starts again";
        EXPECT_FALSE(Doing) << c.Behaviour;
        // The time is recorded only when deals were sent: after Later the events are just "ask",
        // so LastSync must still be invalid.
        EXPECT_EQ(LastSync.isValid(), c.Events.contains("transmit")) << c.Behaviour;
    }
    // Relies on the transmitting row being last, since each row clears LastSync.
    EXPECT_EQ(LastSync, Clock.Now());
}

TEST_F(OfflineSyncTest, FailedTransmissionStillClearsTheFlagAndRestartsTheHour) {
    // The exception passes through the ShowProgress lambda and must still reach the caller, after
    // the cleanup checked below.
    Sync.Services.TransmitOfflineDeals = [] { throw std::runtime_error("link dropped"); };
    Hourly.start();
    EXPECT_THROW(Sync.TmrOfflineSyncIdleTimeCounterTimer(), std::runtime_error);
    EXPECT_FALSE(Doing);
    EXPECT_TRUE(Hourly.isActive());
}

TEST_F(OfflineSyncTest, CommunicationsStatusWindowIsFoundByItsClass) {
    EXPECT_FALSE(TTimerWiring::CommStatusShown());
    QWidget status;
    // The lookup goes by object name, so a plain QWidget can stand for the window; it must also be
    // visible to count.
    status.setObjectName("TCommStat");
    EXPECT_FALSE(TTimerWiring::CommStatusShown()) << "hidden";
    status.show();
    EXPECT_TRUE(TTimerWiring::CommStatusShown());
}

TEST(UserTimerPermission, CountsDownAndContinuesWhenTheTimeIsUp) {
    struct TCase {
        const char* Behaviour;
        int Seconds;
        int Ticks;
    };
    const TCase cases[] = {{"30 seconds: 30 ticks", 30, 30}, {"0 seconds: after one tick", 0, 1}};
    for (const TCase& c : cases) {
        // A value neither row can write back, so a missing call shows up.
        int written = -1;
        {
            // The inner scope destroys the form before the written value is checked, so a
            // write-back made as late as destruction counts too.
            TfrmUserTimerPermission form(c.Seconds);
            form.WriteBack = [&written](int seconds) { written = seconds; };
            EXPECT_EQ(form.windowTitle(), "Auto Offline Records Sync");
            EXPECT_EQ(form.lblMessage->text(), TfrmUserTimerPermission::MessageText(c.Seconds)) << c.Behaviour;
            EXPECT_EQ(form.cxTimerProgressBar->text(), "Starting..");
            EXPECT_EQ(form.TimerConfirm.interval(), 1000);
            // Unlike exec(), show() returns at once and runs no event loop, so the ticks come
            // solely from the calls below.
            form.show();
            for (int i = 1; i < c.Ticks; ++i) {
                form.TimerConfirmTimer();
                EXPECT_EQ(form.result(), 0) << c.Behaviour << " tick " << i;
                EXPECT_EQ(form.cxTimerProgressBar->value(), i);
                // The text lags the bar by one: with 30 seconds, tick 1 still reads 30 and tick 29
                // reads 2. The 30th tick accepts.
                EXPECT_EQ(form.lblMessage->text(), TfrmUserTimerPermission::MessageText(c.Seconds - i + 1));
            }
            form.TimerConfirmTimer();
            EXPECT_EQ(form.result(), QDialog::Accepted) << c.Behaviour;
            EXPECT_FALSE(form.TimerConfirm.isActive());
        }
        // The full starting time is expected, not the seconds left.
        EXPECT_EQ(written, c.Seconds) << c.Behaviour << ": the time is written back";
    }
    EXPECT_EQ(TfrmUserTimerPermission::MessageText(30),
              "Please click later to stop Auto Offline Records Sync, which starts in 30 seconds.");
}

TEST(UserTimerPermission, ButtonsDecide) {
    TfrmUserTimerPermission later(30);
    // Queued before exec() because exec() blocks; the click is delivered once the dialog's own
    // event loop runs.
    QTimer::singleShot(0, later.Button1, &QPushButton::click);
    EXPECT_EQ(later.exec(), QDialog::Rejected);
    TfrmUserTimerPermission go(30);
    QTimer::singleShot(0, go.btnContinue, &QPushButton::click);
    EXPECT_EQ(go.exec(), QDialog::Accepted);
    EXPECT_EQ(go.btnContinue->text(), "C&ontinue");
    EXPECT_EQ(later.Button1->text(), "&Later");
}

TEST(GenProgressGif, RunsItsProcedureOncePerShowingThenClosesItself) {
    TfrmGenProgressGif form;
    form.SetTitle("Offline records syncing..");
    int runs = 0;
    form.ShowModalExecute = [&runs](TfrmGenProgressGif& f) {
        ++runs;
        EXPECT_TRUE(f.isVisible());
        // Activated again while the procedure works (a message box of it closed).
        f.FormActivate();
        QApplication::processEvents();
    };
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    // The once-only guard lasts for one showing, so the same form object can be reused.
    EXPECT_EQ(runs, 2) << "a new showing runs it again";
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
}

TEST(GenProgressGif, ClosesWithoutAProcedureToo) {
    TfrmGenProgressGif form;
    // Returning at all is part of the check, as exec() blocks until the window closes itself.
    EXPECT_EQ(form.exec(), QDialog::Accepted);
}
} // namespace
