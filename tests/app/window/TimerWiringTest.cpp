// The daily timer and the offline sync plugged into the started program's main window.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QFile>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "StationFixture.h"
#include "common/ModalCloser.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/DailyRunWiring.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/MainServices.h"
#include "app/window/Startup.h"
#include "app/window/TimerWiring.h"
#include "app/window/frmUserTimerPermission.h"
#include "database/modules/RegRecord.h"
#include "registration/entry/frmRegEntry.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/modules/RegDataModule.h"
#include "database/upkeep/OvernightForm.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"
#include "shell/LogFile.h"
#include "shell/Global.h"

namespace {
class TimerWiringTest : public TStationTest {
protected:
    // Adds the company's row and its tables but does not make it the current one. Every %1 takes
    // the id, so 1 gives CMF01, MOTORS 1 and the folder Company 1.
    void AddCompany(TStartup& startup, int id) {
        TDatabase::ForFolder(startup.App().DataPath())
            .ExecSQL(QStringLiteral("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (%1, 'CMF0%1', 'MOTORS %1')").arg(id));
        TEditorServices::Current().CreateCompanyTables(startup.App().DataPath() + QStringLiteral("Company %1").arg(id));
    }
    // Company 1 current, with one offline deal for the sync to offer.
    void OfflineDealInCompany(TStartup& startup) {
        AddCompany(startup, 1);
        TEditorServices::Current().MakeCompanyCurrent(1);
        // CompanyPath() follows the current company, so the deal can be inserted only after the
        // switch above.
        TDatabase::ForFolder(startup.App().Company().CompanyPath())
            .ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus) VALUES ('C0000001', 'F')");
    }
    // Each countdown shown is counted and answered "Later"; any other modal window is cancelled.
    static std::unique_ptr<TModalCloser> CountAsks(int& asked) {
        // The closer works only while the returned object lives, and it writes to the caller's
        // counter, so the counter has to be declared first. Rejecting other dialogs too keeps an
        // unexpected one from blocking the test.
        return TModalCloser::Answer<QDialog>([&asked](QDialog& dialog) {
            if (qobject_cast<TfrmUserTimerPermission*>(&dialog))
                ++asked;
            dialog.reject();
        });
    }
};

// Sees each modal dialog as it shows, before it runs (the progress window runs its work and
// closes on its own, so no answer need end it).
class TModalShowWatch : public QObject {
public:
    // A filter on the application object sees the events of all its widgets. Qt drops the filter
    // when this object is destroyed.
    explicit TModalShowWatch(std::function<void(QDialog&)> seen) : Seen(std::move(seen)) { qApp->installEventFilter(this); }
    // Returns false so that the event still reaches the dialog: this class watches and never
    // answers.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isModal())
                Seen(*dialog);
        return false;
    }

private:
    std::function<void(QDialog&)> Seen;
};

TEST_F(TimerWiringTest, SyncOfflineItemIsHiddenWithoutItsSetting) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TTimerWiring timers(startup, window);
    ASSERT_TRUE(window.Action(MainActions::SyncOffline));
    EXPECT_FALSE(window.Action(MainActions::SyncOffline)->isVisible());
    EXPECT_TRUE(window.OfflineSyncTimer().isActive()) << "the hourly trigger runs all the same";
}

TEST_F(TimerWiringTest, SyncOfflineWaitsForTheCommunicationsWindowThenAsks) {
    // Written before the start, since the menu item is shown or hidden when the window is wired.
    // Without this value the item stays hidden, as the test above shows.
    ConfigIni().SetValue("ShowOfflineSync", true, QString(), itBoolean);
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TTimerWiring timers(startup, window);
    QAction* sync = window.Action(MainActions::SyncOffline);
    ASSERT_TRUE(sync);
    EXPECT_TRUE(sync->isVisible());
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_TRUE(window.OfflineSyncTimer().isActive()) << "the hourly trigger runs from the start";
    // The setting is in seconds and QTimer counts milliseconds, so 3600 would have to give
    // 3600000.
    EXPECT_EQ(window.OfflineSyncTimer().interval(), startup.Settings().OfflineSyncIntervalInSeconds() * 1000);
    OfflineDealInCompany(startup);
    int asked = 0;
    auto asks = CountAsks(asked);
    QWidget status;
    // The idle check goes by this object name and by visibility, so a plain widget can play the
    // communications window and hiding it is enough to end the wait.
    status.setObjectName("TCommStat");
    status.show();
    sync->trigger();
    EXPECT_EQ(asked, 0) << "a link is open: nothing happens";
    status.hide();
    sync->trigger();
    EXPECT_EQ(asked, 1) << "idle: the countdown asks";
    EXPECT_TRUE(startup.RegDataModule()->OfflineRecordsExists()) << "Later leaves the deal for the next hour";
}

// A send between its exchanges keeps its replies in the tables the offline transmission empties:
// the idle check waits for it as for an open link.
TEST_F(TimerWiringTest, SyncOfflineWaitsWhileASendRuns) {
    ConfigIni().SetValue("ShowOfflineSync", true, QString(), itBoolean);
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TTimerWiring timers(startup, window);
    OfflineDealInCompany(startup);
    // A deal a stopped send left: the sender logs it while it runs.
    TDatabase::ForFolder(startup.App().Company().CompanyPath())
        .ExecSQL(QString("INSERT INTO QzRegt (Control, TransactionStatus, %1) VALUES ('C0000002', 'O', '%2')")
                     .arg(THost::MarkColumn, THost::SendingMark));
    int asked = 0;
    auto asks = CountAsks(asked);
    bool checked = false;
    // Starts from a copy of the current services and replaces the logging alone, which gives the
    // test a place to act in the middle of a send.
    THostServices s = THostServices::Current();
    s.LogError = [&](const QString&) {
        if (checked)
            return;
        // Set before the idle check runs, so a further log entry, even one made during that check,
        // does not start it again.
        checked = true;
        ASSERT_TRUE(THost::IsSending());
        window.OfflineSync().TmrOfflineSyncIdleTimeCounterTimer();
    };
    THostServices::Set(s);
    EXPECT_TRUE(THost::ClearReplyTables());
    // Proves that the hook ran. Without it a count of 0 below would also come from a send that
    // logged nothing.
    ASSERT_TRUE(checked);
    EXPECT_EQ(asked, 0) << "a send runs: nothing happens";
    window.OfflineSync().TmrOfflineSyncIdleTimeCounterTimer();
    EXPECT_EQ(asked, 1) << "idle: the countdown asks";
}

// A deal is left half edited in an open entry form, and the clerk lets the countdown continue. The
// sync has to post the edit, close the form, show its progress window and only then count as
// processed.
TEST_F(TimerWiringTest, ContinuingPostsAndClosesTheOpenEntryFormFirst) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TTimerWiring timers(startup, window);
    AddCompany(startup, 1);
    TEditorServices::Current().MakeCompanyCurrent(1);
    TRegDataModule* dm = startup.RegDataModule();
    dm->RegTbl.Open();
    dm->RegtTbl2.Open();
    TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, "A0000001", 1, 0, 0);
    ASSERT_TRUE(dm->RegTbl.Locate("Control", "A0000001"));
    dm->RegTbl.Edit();
    // This status makes the new record an offline deal, which gives the sync something to offer.
    dm->RegTbl.FieldByName("TransactionStatus").SetAsString("F");
    dm->RegTbl.Post();
    dm->RegSelList = QStringList{"A0000001"};
    window.ShowRegEntryForm(false);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    // The form sits inside an MDI subwindow, so it is the parent that has to be made active.
    window.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    ASSERT_TRUE(dm->RegTbl.Locate("Control", "A0000001"));
    dm->RegTbl.Edit();
    // The edit is deliberately not posted here; the sync has to do it.
    dm->RegTbl.FieldByName("Own1LastName").SetAsString("UNSAVED");
    QStringList shown;
    // The countdown itself may still find the table in edit state, so it is left out of the check.
    // A dialog that follows it belongs to the transmission and must find the edit posted.
    TModalShowWatch watch([&shown, dm](QDialog& dialog) {
        shown << dialog.metaObject()->className();
        if (!qobject_cast<TfrmUserTimerPermission*>(&dialog))
            EXPECT_NE(dm->RegTbl.State(), TDataSetState::Edit) << "posted before the transmission";
    });
    // Accepting the countdown stands for the clerk choosing to continue.
    auto answer = TModalCloser::AnswerNext<TfrmUserTimerPermission>([](TfrmUserTimerPermission& form) { form.accept(); });
    window.OfflineSync().TmrOfflineSyncIdleTimeCounterTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{"TfrmUserTimerPermission", "TfrmGenProgressGif"}));
    EXPECT_FALSE(window.InfoList().Contains(ilRegEntryForm)) << "the entry form is closed";
    // Reads through a table of its own, so the value has to be in the database and not just in the
    // data module's edit buffer.
    TEncTable check;
    check.SetDatabase(&TDatabase::ForFolder(startup.App().Company().CompanyPath()));
    check.SetTableName("QzRegt");
    check.Open();
    ASSERT_TRUE(check.Locate("Control", "A0000001"));
    EXPECT_EQ(check.FieldByName("Own1LastName").AsString(), "UNSAVED") << "the edit was kept";
    EXPECT_FALSE(window.bDoingOfflineSync);
    EXPECT_TRUE(startup.Settings().LastTimeOfflineSyncProcessed().isValid());
}

TEST_F(TimerWiringTest, DueTickRunsTheDailyMaintenanceAndFailureDisablesTheProgram) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TDailyRunWiring daily(startup, window);
    TTimerWiring timers(startup, window);
    AddCompany(startup, 1);
    TEditorServices::Current().MakeCompanyCurrent(1);
    startup.Settings().SetLastDateProcessed(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    startup.Settings().SetNextDailyProcessingTime(QDateTime(QDate(2026, 12, 17), QTime(2, 0)));
    // The window keeps its own next run time, so it has to reload it after the settings were
    // changed behind it.
    window.ReloadNextDailyRun();
    // Half a minute past the time the settings hold (they may move a stored time).
    Clock.Set(window.NextDailyRunTime().addSecs(30));
    window.DailyTimer().start();

    // The first run succeeds; the second is made to fail by its form's result.
    int result = 1;
    int runResult = 0;
    QString runLog;
    QString title;
    // The closer is offered the form repeatedly and acts only once its close button is enabled,
    // that is, when the run has ended. Before that the form is left alone so the work can finish.
    auto closer = TModalCloser::Answer<TOvernightForm>([&](TOvernightForm& form) {
        if (form.CloseBtn()->isEnabled()) {
            title = form.windowTitle();
            runResult = form.RunResult();
            // Kept so a run that failed on its own says why.
            QFile log(QDir(form.LogFile().LogFileRoot()).filePath(form.LogFile().LogFileName()));
            if (log.open(QIODevice::ReadOnly))
                runLog = QString::fromLocal8Bit(log.readAll());
            // The form's result decides what the main window makes of the run: 1 counts as success
            // and 2 as failure, whatever the run itself achieved. The variable is captured by
            // reference so that it can change between the runs.
            form.done(result);
        }
    });
    ASSERT_TRUE(window.DailyRunDue());
    window.HandleUserMessage(1, QString());
    EXPECT_EQ(title, "Daily Maintenance") << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(runResult, 1) << runLog.toStdString();
    EXPECT_FALSE(window.FOvernightFailure);
    EXPECT_TRUE(window.DailyTimer().isActive());
    EXPECT_GT(window.NextDailyRunTime(), Clock.Now()) << "the next run lies ahead";
    EXPECT_EQ(startup.App().Company().Id(), 1);

    // Cleared so that the title found below must come from a second maintenance form.
    title.clear();
    result = 2;
    // The first run moved the next run time ahead, so the clock has to pass the new time before
    // another tick is due.
    Clock.Set(window.NextDailyRunTime().addSecs(30));
    window.HandleUserMessage(1, QString());
    EXPECT_EQ(title, "Daily Maintenance");
    EXPECT_TRUE(window.FOvernightFailure);
    EXPECT_FALSE(window.DailyTimer().isActive());
    EXPECT_FALSE(window.ToolsMenu()->isEnabled());
    EXPECT_TRUE(Messages.Texts().contains("Failure in overnight processing - functionality disabled"));
    closer.reset();
}
} // namespace
