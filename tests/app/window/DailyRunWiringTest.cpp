/*
 * Drives two maintenance paths through a real main window against station data: the daily run, and
 * a manual backup followed by a restore. Each test runs the startup first, then builds the window,
 * its services and the wiring under test from it, and only then creates companies and triggers the
 * work. The dialogs that work opens are answered by closers set up beforehand, so these must be in
 * place before the triggering call. Results are read back from settings, database rows and files
 * on disk.
 */
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include "StationFixture.h"
#include "common/ModalCloser.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/DailyRunWiring.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/MainServices.h"
#include "app/window/Startup.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/upkeep/OvernightForm.h"
#include "shell/Global.h"

namespace {

class DailyRunWiringTest : public TStationTest {};

TEST_F(DailyRunWiringTest, DueRunBacksUpEveryCompanyAndMovesTheDates) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TDailyRunWiring daily(startup, window);
    for (int id : {1, 2}) {
        // arg fills both %1 markers in the text, so id 1 gives the row (1, 'CMF01', 'MOTORS 1').
        TDatabase::ForFolder(startup.App().DataPath())
            .ExecSQL(QStringLiteral("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (%1, 'CMF0%1', 'MOTORS %1')").arg(id));
        TEditorServices::Current().CreateCompanyTables(startup.App().DataPath() + QStringLiteral("Company %1").arg(id));
    }
    TEditorServices::Current().MakeCompanyCurrent(2);
    startup.Settings().SetLastDateProcessed(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    startup.Settings().SetNextDailyProcessingTime(QDateTime(QDate(2026, 12, 17), QTime(1, 0)));
    // Read back rather than taken as 01:00, so the later comparison starts from what the settings
    // really return.
    const QTime kept = startup.Settings().NextDailyProcessingTime().time();
    ASSERT_TRUE(window.DailyRun);
    QString title;
    // Close pressed on the daily run's window once the run has ended.
    auto closer = TModalCloser::Answer<TOvernightForm>([&title](TOvernightForm& form) {
        // While the button is disabled the form is left alone. The title is captured only at the
        // closing click, so it stays empty if that moment never comes.
        if (form.CloseBtn()->isEnabled()) {
            title = form.windowTitle();
            form.CloseBtn()->click();
        }
    });
    window.DailyRun();
    EXPECT_EQ(title, "Daily Maintenance");
    EXPECT_FALSE(window.FOvernightFailure);
    EXPECT_FALSE(window.bDoingOvernight);
    // The date moves on one day from the 16th set above, and the next run from the 17th to the
    // 18th.
    EXPECT_EQ(startup.Settings().LastDateProcessed().date(), QDate(2026, 12, 17));
    // The kept time of day, tomorrow (the facade nudges stored times by a few seconds).
    const QDateTime next = startup.Settings().NextDailyProcessingTime();
    EXPECT_EQ(next.date(), QDate(2026, 12, 18));
    EXPECT_LE(std::abs(next.time().secsTo(kept)), 10);
    // The archive name carries 20261216, the last processed date as it stood before the run. Both
    // companies must have one, though only company 2 was current.
    for (int id : {1, 2})
        EXPECT_TRUE(QFile::exists(startup.App().DataPath() + QStringLiteral("Company %1/Backup/20261216pre.zip").arg(id))) << id;
    EXPECT_EQ(startup.App().Company().Id(), 2) << "the current company is put back";
}
}  // namespace

#include "app/window/ToolsWiring.h"
#include "shell/forms/PasswordDlg.h"
#include <QAction>
#include <QLineEdit>

namespace {
class ToolsWiringTest : public TStationTest {};

TEST_F(ToolsWiringTest, BackupAndRestoreRoundTripWithTheDaysCode) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TToolsWiring tools(startup, window);
    TDatabase::ForFolder(startup.App().DataPath())
        .ExecSQL("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (1, 'CMF01', 'MOTORS 1')");
    const QString company = startup.App().DataPath() + "Company 1";
    TEditorServices::Current().CreateCompanyTables(company);
    TEditorServices::Current().MakeCompanyCurrent(1);
    // This row is the probe: it goes into the backup, is deleted afterwards, and can then only
    // come back from the archive.
    TDatabase::ForFolder(company).ExecSQL("CREATE TABLE Marker (Name TEXT)");
    TDatabase::ForFolder(company).ExecSQL("INSERT INTO Marker (Name) VALUES ('KEPT')");
    const QString zip = company + "/Backup/manual.zip";
    // A window none of the answers below takes (a file dialog's own box among them) fails the
    // test at once, naming it, instead of hanging it.
    const auto strays = TModalCloser::Stray();
    // Both file dialogs are answered with the archive.
    auto pick = TModalCloser::Answer<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(zip);
        // accept is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual, so the file dialog's override still runs.
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own check of the choice
    });
    ASSERT_TRUE(window.Action(MainActions::Backup)->isEnabled());
    window.Action(MainActions::Backup)->trigger();
    ASSERT_TRUE(QFile::exists(zip));
    TDatabase::ForFolder(company).ExecSQL("DELETE FROM Marker");

    // A cancelled code dialog touches nothing.
    auto answer = TModalCloser::AnswerNext<TPasswordDlg>([](TPasswordDlg& dlg) { dlg.CancelBtn()->click(); });
    window.Action(MainActions::Restore)->trigger();
    // Zero rows shows that nothing was restored; a restore here would have brought the count to 1.
    EXPECT_EQ(TDatabase::ForFolder(company).SelectValue("SELECT COUNT(*) FROM Marker").toInt(), 0);

    answer = TModalCloser::AnswerNext<TPasswordDlg>([](TPasswordDlg& dlg) {
        // The code is taken from the dialog itself, so the test doesn't depend on the day it runs.
        dlg.Password()->setText(QString::number(dlg.CodeOfTheDay()));
        dlg.OKBtnClick();
    });
    window.Action(MainActions::Restore)->trigger();
    EXPECT_EQ(TDatabase::ForFolder(company).SelectValue("SELECT COUNT(*) FROM Marker WHERE Name = 'KEPT'").toInt(), 1);
    QFile log(company + "/Logs/Restore.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("manual.zip"));
}
}  // namespace
