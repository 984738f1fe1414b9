// The daily timer: when the run starts, in which order the screen is cleared and the run is
// prepared, and what a failed or broken run leaves behind.
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/window/DailyTimers.h"
#include "common/TempRoot.h"

namespace {
class DailyTimersTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Clock.Set(QDateTime(QDate(2026, 12, 17), QTime(2, 0, 30)));
        TDailyTimerServices& s = Timers.Services;
        s.NextRunTime = [this] { return Next; };
        // Moving Next on is what keeps a second tick quiet: 17 December 02:00 becomes 18 December
        // 02:00, ahead of the unmoved clock.
        s.ReloadNextRunTime = [this] {
            Events << "reload";
            Next = Next.addDays(1);
        };
        s.ShowDate = [this](const QString&) { Events << "date"; };
        s.OfflineIdleCheck = [this] { Events << "idle check"; };
        s.CloseOtherWindows = [this] { Events << "close other"; };
        s.CloseOwnedForms = [this] { Events << "close owned"; };
        s.CloseTables = [this] { Events << "close tables"; };
        s.SetDoingOvernight = [this](bool on) {
            Doing = on;
            Events << (on ? "overnight on" : "overnight off");
        };
        s.CurrentCompany = [] { return 7; };
        // The flag and the timer are checked in here because a good run puts both back before
        // MainTimerTimer returns.
        s.RunOvernight = [this] {
            Events << "run";
            EXPECT_TRUE(Doing);
            EXPECT_FALSE(MainTimer.isActive()) << "no second tick while the run works";
            if (Throws)
                throw std::runtime_error("disk gone");
            return Result;
        };
        s.RestoreCompany = [this](int id) { Events << QString("company %1").arg(id); };
        s.LogInformation = [this](const QString& text) { Events << text; };
        s.DisableFunctions = [this] { Events << "disabled"; };
        s.SetOvernightFailure = [this] { Events << "failure"; };
        // Without a started timer the checks that it is stopped would pass with nothing proved.
        // start() without an argument keeps the interval already set.
        MainTimer.start();
    }

    QTimer MainTimer;
    TDailyTimers Timers{MainTimer};
    QDateTime Next{QDate(2026, 12, 17), QTime(2, 0)};
    QStringList Events;
    bool Doing = false;
    int Result = 1;
    bool Throws = false;
};

TEST_F(DailyTimersTest, TicksOnceAMinuteAndStartsOnlyAfterTheRunTime) {
    EXPECT_EQ(MainTimer.interval(), 60000) << "a due run starts within a minute";
    struct TCase {
        const char* Behaviour;
        QTime Clock;
        bool Starts;
    };
    const TCase cases[] = {{"a second before", QTime(1, 59, 59), false},
                           {"at the run time itself", QTime(2, 0, 0), false},
                           {"half a minute after", QTime(2, 0, 30), true}};
    for (const TCase& c : cases) {
        Events.clear();
        // A run that starts moves Next a day ahead, so a case placed after a starting one would
        // not be due without this.
        Next = QDateTime(QDate(2026, 12, 17), QTime(2, 0));
        Clock.Set(QDateTime(QDate(2026, 12, 17), c.Clock));
        Timers.MainTimerTimer();
        EXPECT_EQ(Events.contains("run"), c.Starts) << c.Behaviour;
    }
}

TEST_F(DailyTimersTest, DueRunClearsTheScreenThenRunsAndReArms) {
    Timers.MainTimerTimer();
    // The whole list is compared, so an extra step fails as well as a swapped one. The overnight
    // flag goes on only once windows and tables are closed.
    EXPECT_EQ(Events, (QStringList{"date", "idle check", "close other", "date", "Overnight process begin", "close owned",
                                   "close tables", "overnight on", "run", "overnight off", "Overnight process end",
                                   "company 7", "reload"}));
    EXPECT_TRUE(MainTimer.isActive());
    EXPECT_TRUE(Messages.Texts().isEmpty());
    Events.clear();
    Timers.MainTimerTimer();
    EXPECT_TRUE(Events.isEmpty()) << "the new run time lies ahead";
}

TEST_F(DailyTimersTest, FailedRunSaysSoDisablesTheProgramAndStopsTheTimer) {
    struct TCase {
        const char* Behaviour;
        int Result;
        bool Throws;
    };
    const TCase cases[] = {{"result 2", 2, false}, {"any result but 1", 0, false}, {"an error out of the run", 1, true}};
    for (const TCase& c : cases) {
        Events.clear();
        Messages.Clear();
        // The case before left the timer stopped. Next needs no reset, since a failed run does not
        // reload it.
        MainTimer.start();
        Result = c.Result;
        Throws = c.Throws;
        Timers.MainTimerTimer();
        EXPECT_EQ(Messages.Texts(), QStringList{TDailyTimers::FailureText}) << c.Behaviour;
        EXPECT_TRUE(Events.contains("disabled")) << c.Behaviour;
        EXPECT_TRUE(Events.contains("failure")) << c.Behaviour;
        EXPECT_FALSE(Events.contains("reload")) << c.Behaviour;
        EXPECT_FALSE(Doing) << c.Behaviour;
        EXPECT_TRUE(Events.contains("company 7")) << c.Behaviour << ": the company is put back";
        EXPECT_FALSE(MainTimer.isActive()) << c.Behaviour << ": no further run until a logon";
    }
}

TEST_F(DailyTimersTest, TickFromInsideTheRunStartsNoSecondRun) {
    int runs = 0;
    // The reload comes after the run, so Next is still past due at the inner tick; only the run in
    // progress can hold it back.
    Timers.Services.RunOvernight = [this, &runs] {
        ++runs;
        Timers.MainTimerTimer();
        return 1;
    };
    Timers.MainTimerTimer();
    EXPECT_EQ(runs, 1);
}

TEST_F(DailyTimersTest, ClosingModalFormsCancelsOpenDialogsAndLeavesOthers) {
    QMainWindow main;
    main.setObjectName("MainForm");
    main.show();
    auto* tool = new QDialog(&main);
    tool->setModal(false);
    tool->show();
    QPointer<QDialog> modal = new QDialog(&main);
    // Neither Accepted (1) nor Rejected (0), so the value must come from exec.
    int result = -1;
    // exec blocks in its own event loop, so the checks are queued first and run once that loop
    // turns.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(modal && modal->isVisible());
        TDailyTimers::CloseModalForms(&main, true);
        EXPECT_TRUE(tool->isVisible()) << "not modal: stays with modal ones only";
        TDailyTimers::CloseModalForms(&main, false);
        EXPECT_FALSE(tool->isVisible());
    });
    result = modal->exec();
    EXPECT_EQ(result, QDialog::Rejected) << "closed as Cancel";
    EXPECT_TRUE(main.isVisible());
}

TEST_F(DailyTimersTest, ClosingOtherFormsSparesTheMainWindow) {
    QMainWindow main;
    main.setObjectName("MainForm");
    main.show();
    QWidget loose;
    loose.show();
    TDailyTimers::CloseOtherForms(true);
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(loose.isVisible());
}
} // namespace
