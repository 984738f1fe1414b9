/*
 * Drives the daily run in this process over small company databases and checks its result,
 * statuses, marks, dates, archives, log and window. The fixture's Services builds the set of
 * callbacks the run works through: it plugs in the real upkeep steps, then wraps or replaces some
 * so that a test can script a failure for one company. MakeCurrent sets Current, and the later
 * callbacks act on that company. Tests read the outcome from the recorded lists, the row counts
 * and the log. Since one maintenance pass adds one row, the row count tells whether a company was
 * maintained, skipped or restored.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

#include "UpkeepFixture.h"
#include "database/upkeep/CompanyBackup.h"
#include "database/upkeep/OvernightForm.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/OvernightUpkeep.h"
#include "database/upkeep/PostingJournal.h"
#include "shell/LogFile.h"

namespace {

// Three (or more) companies in one data folder, each with its own table; backups and restores
// are the real archives, the other steps scripted per company.
class OvernightRunTest : public TUpkeepTest {
protected:
    void SetUp() override {
        TUpkeepTest::SetUp();
        QDir().mkpath(LogFolder());
        Settings.StationType = 0;
        // The run processes the 16th, so its archives are called 20261216pre.zip and
        // 20261216post.zip although the run itself is due on the 17th.
        Settings.LastDateProcessed = QDateTime(QDate(2026, 12, 16), QTime(0, 0));
        Settings.NextDailyProcessingTime = QDateTime(QDate(2026, 12, 17), QTime(2, 30));
        Settings.LogFolder = LogFolder();
        Make(3);
    }
    void TearDown() override {
        // The databases are released before the base class takes down its part of the fixture. The
        // count follows Companies, so a test that called Make(6) has all six released.
        for (int id = 1; id <= int(Companies.size()); ++id)
            TDatabase::Release(Folder(id));
        TUpkeepTest::TearDown();
    }
    QString LogFolder() const { return DataRoot() + "/Platewell/Logs"; }
    QString Folder(int id) const { return DataFolder() + QStringLiteral("/Company %1").arg(id); }
    // May be called again with a larger count: Make(6) after SetUp keeps the databases of
    // companies 1 to 3 and fills 4 to 6 with three rows each, while the company list is built
    // anew.
    void Make(int count) {
        Companies.clear();
        for (int id = 1; id <= count; ++id) {
            QDir().mkpath(Folder(id));
            if (!QFile::exists(Folder(id) + "/platewell.db"))
                Fill(Folder(id), OwnerDef(), 3);
            Companies.append({id, QStringLiteral("Dealer %1").arg(id)});
        }
    }
    int Rows(int id) {
        TTable t;
        t.SetDatabaseName(Folder(id));
        t.SetTableName("QzOwner");
        t.Open();
        const int n = t.RecordCount();
        t.Close();
        return n;
    }
    void AddRow(int id) {
        TTable t;
        t.SetDatabaseName(Folder(id));
        t.SetTableName("QzOwner");
        t.Open();
        t.Append();
        // The id follows the record count and starts above 100, so a second pass over a table that
        // has grown gets another id than the first.
        t.FieldByName("Id").SetAsInteger(100 + t.RecordCount());
        t.Post();
        t.Close();
    }
    // RealRepair and RealPurge are looked at here, so a test sets them before calling this.
    // FailBackup, FailMaintenance and PurgeDays are read when the step runs and may still change
    // afterwards. The callbacks hold the fixture's this pointer and share its state.
    TOvernightServices Services() {
        TOvernightServices s;
        s.Companies = [this] { return Companies; };
        s.MakeCurrent = [this](int id) { Current = id; };
        s.CompanyPath = [this] { return Folder(Current); };
        // A company without an entry in Done is created as false by the map, so it counts as not
        // yet done.
        s.OvernightDone = [this] { return Done[Current]; };
        s.SetOvernightDone = [this](bool v) { Done[Current] = v; };
        s.CloseTables = [] {};
        s.ReopenTables = [] {};
        // The run's own archives: the shared plumbing, with a failing backup scripted per company.
        TOvernightUpkeepContext c;
        c.DataPath = [this] { return DataFolder(); };
        c.CompanyPath = [this] { return Folder(Current); };
        c.CompanyName = [this] { return QStringLiteral("Dealer %1").arg(Current); };
        c.BaseDataPath = [this] { return BaseFolder(); };
        c.Purge = [] { return TPurgeSettings{}; };
        c.FilePurgeDays = [this] { return PurgeDays; };
        // This has to come before the wrappers below, because they capture the Backup and Restore
        // that it puts into s.
        PlugOvernightUpkeep(s, c);
        // The capture copies the plugged-in function before the assignment replaces it, so the
        // wrapper calls the real backup and not itself. Company numbers start at 1, so a
        // FailBackup of 0 fails nobody.
        s.Backup = [this, backup = s.Backup](const QString& zip) {
            if (FailBackup == Current)
                return false;
            return backup(zip);
        };
        s.Restore = [this, restore = s.Restore](const QString& zip) {
            // The restore puts back the company's database file, so this process lets go of it
            // first. The company is noted in Restored before the real restore is tried.
            TDatabase::Release(Folder(Current));
            Restored << Current;
            return restore(zip);
        };
        if (!RealRepair)
            s.FixAll = [] { return true; };
        s.DataMaintenance = [this](TLogFile*) {
            Maintained << Current;
            // The row is added before the scripted failure, so a failing company has a change that
            // only a restore can undo: 3 rows become 4 and must be 3 again afterwards.
            AddRow(Current);
            if (FailMaintenance == Current)
                throw std::runtime_error("table is locked");
        };
        if (!RealPurge)
            s.FilePurge = [](TLogFile*) {};
        s.ProcessEvents = [] {};
        s.OnMark = [this](int step, int index, int count, bool ok) { Marks.push_back({step, TOvernightRun::MarkNumber(index, count), ok}); };
        return s;
    }
    // Tests that own a TLogFile call this after the log's scope has ended or after
    // FlushTempRecords, so that the lines are in the file.
    QString LogText() {
        QFile f(LogFolder() + "/OvrNight.Log");
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }
    struct TMark {
        int Step, Number;
        bool Ok;
    };

    TOvernightSettings Settings;
    QList<TOvernightCompany> Companies;
    std::map<int, bool> Done;
    int Current = 0;
    int FailBackup = 0, FailMaintenance = 0;
    bool RealRepair = false;
    bool RealPurge = false;
    int PurgeDays = 30;
    QList<int> Maintained, Restored;
    std::vector<TMark> Marks;
};

// With every company successful the Done flags end up cleared, not set, and both dates move on by
// one day. Each company has its morning and evening archive, and 4 rows: the 3 filled ones and the
// one from maintenance.
TEST_F(OvernightRunTest, AllCompaniesSucceedClearFlagsAndMoveTheDates) {
    TLogFile log;
    log.SetLogFileName(LogFolder() + "/OvrNight.Log");
    TOvernightRun run(Settings, Services(), &log);
    EXPECT_EQ(run.Execute(), 1);
    EXPECT_EQ(run.Statuses(), QStringList({"F", "F", "F"}));
    EXPECT_EQ(run.NewLastDateProcessed().date(), QDate(2026, 12, 17));
    EXPECT_EQ(run.NewNextDailyProcessingTime(), QDateTime(QDate(2026, 12, 18), QTime(2, 30)));
    for (int id = 1; id <= 3; ++id) {
        EXPECT_FALSE(Done[id]);
        EXPECT_TRUE(QFile::exists(Folder(id) + "/Backup/20261216pre.zip")) << id;
        EXPECT_TRUE(QFile::exists(Folder(id) + "/Backup/20261216post.zip")) << id;
        EXPECT_EQ(Rows(id), 4);
    }
    EXPECT_TRUE(Restored.isEmpty());
}

// The run's own purge keeps what the run wrote, however old the day it backed up and however
// few days are kept: a later failure restores from that morning backup.
TEST_F(OvernightRunTest, TheRunsOwnBackupsStayThroughItsPurge) {
    // Both settings are changed before Services is called, because that is where the real purge is
    // kept or replaced. With 0 days to keep, an archive dated the 16th would already be too old if
    // only its age counted.
    RealPurge = true;
    PurgeDays = 0;
    TOvernightRun run(Settings, Services(), nullptr);
    EXPECT_EQ(run.Execute(), 1);
    for (int id = 1; id <= 3; ++id) {
        EXPECT_TRUE(QFile::exists(Folder(id) + "/Backup/20261216pre.zip")) << id;
        EXPECT_TRUE(QFile::exists(Folder(id) + "/Backup/20261216post.zip")) << id;
    }
}

// A table the integrity check cannot repair fails its company, and the daily log (where the
// failed company sends the user) says which table and why.
TEST_F(OvernightRunTest, ATableThatCannotBeRepairedLeavesItsReasonInTheDailyLog) {
    RealRepair = true;
    QDir().mkpath(BaseFolder());
    // The extra column in company 2's table is what the real repair is expected to fail on.
    // Companies 1 and 3 keep the table as it was filled, so their statuses stay "F"; "T" stands
    // for a failed company.
    TDatabase::ForFolder(Folder(2)).ExecSQL("ALTER TABLE QzOwner ADD COLUMN Stray TEXT");
    {
        TLogFile log;
        log.SetLogFileName(LogFolder() + "/OvrNight.Log");
        TOvernightRun run(Settings, Services(), &log);
        EXPECT_EQ(run.Execute(), 2);
        EXPECT_EQ(run.Statuses(), QStringList({"F", "T", "F"}));
    }
    const QString text = LogText();
    const qsizetype reason = text.indexOf("Table repair failed: ");
    // Ends the test here if the text is missing, since the lines below use the position.
    ASSERT_GE(reason, 0) << text.toStdString();
    EXPECT_TRUE(text.mid(reason).section('\n', 0, 0).contains("QzOwner")) << text.toStdString();
    // The reason has to stand before the general failure line for the same company, so that the
    // log reads in the order of events.
    EXPECT_LT(reason, text.indexOf("Daily processing failed for Dealer 2"));
    EXPECT_EQ(text.count("Table repair failed"), 1) << "the sound companies pass";
}

TEST_F(OvernightRunTest, FailedCompanyIsRestoredAndOnlyItRunsNextTime) {
    FailMaintenance = 2;
    {
        TLogFile log;
        log.SetLogFileName(LogFolder() + "/OvrNight.Log");
        TOvernightRun run(Settings, Services(), &log);
        EXPECT_EQ(run.Execute(), 2);
        EXPECT_EQ(run.Statuses(), QStringList({"F", "T", "F"}));
        // A run with a failed company offers no new date, so the day stays open for the next run.
        EXPECT_FALSE(run.NewLastDateProcessed().isValid());
    }
    // The finished companies keep their flag and the failed one does not; that difference is how
    // the next run knows to do company 2 alone.
    EXPECT_TRUE(Done[1]);
    EXPECT_FALSE(Done[2]);
    EXPECT_TRUE(Done[3]);
    EXPECT_EQ(Restored, QList<int>({2}));
    EXPECT_EQ(Rows(1), 4);
    EXPECT_EQ(Rows(2), 3);  // back to its morning archive
    EXPECT_EQ(Rows(3), 4);
    EXPECT_TRUE(LogText().contains("Daily processing failed for Dealer 2"));
    // Mark numbers run against the order of the companies: of three, the first has 3, the second 2
    // and the third 1. Company 2 therefore has mark 2 here, the only number that equals its id.
    const bool failedMark = std::any_of(Marks.begin(), Marks.end(), [](const TMark& m) {
        return m.Step == osDataMaintenance && m.Number == 2 && !m.Ok;
    });
    EXPECT_TRUE(failedMark);

    // The next run does only company 2 and then clears every flag.
    FailMaintenance = 0;
    // Emptied so that the list shows only what the second run maintains.
    Maintained.clear();
    TOvernightRun again(Settings, Services(), nullptr);
    EXPECT_EQ(again.Execute(), 1);
    EXPECT_EQ(Maintained, QList<int>({2}));
    EXPECT_EQ(Rows(1), 4);
    // The restored 3 rows plus the one of the repeated maintenance. Company 1 stays at 4, which
    // shows that it was not maintained again.
    EXPECT_EQ(Rows(2), 4);
    EXPECT_FALSE(Done[1] || Done[2] || Done[3]);
}

TEST_F(OvernightRunTest, FailedMorningBackupSkipsTheCompanyWithoutRestore) {
    FailBackup = 1;
    TOvernightRun run(Settings, Services(), nullptr);
    EXPECT_EQ(run.Execute(), 2);
    // Maintenance must not start without a morning archive, as nothing could undo it. The company
    // keeps its 3 rows, and the run still reports failure.
    EXPECT_FALSE(Maintained.contains(1));
    EXPECT_EQ(Rows(1), 3);
    EXPECT_TRUE(Restored.isEmpty());  // no morning archive to restore from
}

TEST_F(OvernightRunTest, UncaughtErrorEndsWithFailure) {
    TOvernightServices s = Services();
    // The error is thrown from the file purge, outside the maintenance of a company. Execute has
    // to turn it into result 2 instead of letting it leave the call.
    s.FilePurge = [](TLogFile*) { throw std::runtime_error("disk gone"); };
    TOvernightRun run(Settings, s, nullptr);
    EXPECT_EQ(run.Execute(), 2);
}

TEST_F(OvernightRunTest, HostRecoveryRunsOnlyAtTitleClerkStations) {
    struct TCase {
        const char* Name;
        int StationType;
        bool Recovers;
    };
    // The cases share the company databases. Each run succeeds and so clears the Done flags, which
    // is why the next case again finds three companies to do.
    for (const TCase& c : {TCase{"single", 0, false}, TCase{"dealer", 1, false}, TCase{"central", 2, true}, TCase{"remote", 3, true}}) {
        Settings.StationType = c.StationType;
        TOvernightServices s = Services();
        int opened = 0, closed = 0;
        QList<int> types;
        s.OpenHostLink = [&] { ++opened; return true; };
        s.CloseHostLink = [&] { ++closed; };
        s.HostRecovery = [&](int type, const QDate& from, TLogFile*) {
            types << type;
            EXPECT_EQ(from, QDate(2026, 12, 16));
            return true;
        };
        TOvernightRun run(Settings, s, nullptr);
        EXPECT_EQ(run.Execute(), 1) << c.Name;
        // The link is opened and closed once for the whole run, also at the stations that recover
        // nothing, and not once for each company.
        EXPECT_EQ(opened, 1) << c.Name;
        EXPECT_EQ(closed, 1) << c.Name;
        // Three recovery calls for three companies at station types 2 and 3, and none at 0 and 1.
        EXPECT_EQ(types.size(), c.Recovers ? 3 : 0) << c.Name;
    }
}

TEST_F(OvernightRunTest, FailedHostRecoveryFailsTheCompany) {
    Settings.StationType = 2;
    TOvernightServices s = Services();
    s.OpenHostLink = [] { return true; };
    // Returning false is enough to fail the company; no exception is needed. Its maintenance is
    // then skipped, as the check on Maintained shows.
    s.HostRecovery = [this](int, const QDate&, TLogFile*) { return Current != 3; };
    TOvernightRun run(Settings, s, nullptr);
    EXPECT_EQ(run.Execute(), 2);
    EXPECT_EQ(run.Statuses(), QStringList({"F", "F", "T"}));
    EXPECT_FALSE(Maintained.contains(3));
}

TEST_F(OvernightRunTest, SixCompaniesLeaveTheFirstWithoutMarks) {
    Make(6);
    TOvernightRun run(Settings, Services(), nullptr);
    EXPECT_EQ(run.Execute(), 1);
    std::set<int> numbers;
    for (const TMark& m : Marks)
        if (m.Step == osInitialBackup)
            numbers.insert(m.Number);
    // A set is enough here, as only the numbers handed out matter. The 0 belongs to the first of
    // the six companies, which has no mark of its own; the other five get 5 down to 1.
    EXPECT_EQ(numbers, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(TOvernightRun::MarkNumber(0, 6), 0);
    EXPECT_EQ(TOvernightRun::MarkNumber(1, 6), 5);
    EXPECT_EQ(TOvernightRun::MarkNumber(5, 6), 1);
}

TEST_F(OvernightRunTest, MorningArchiveOfTheSameDayIsWrittenAnew) {
    QDir().mkpath(Folder(1) + "/Backup");
    QFile stale(Folder(1) + "/Backup/20261216pre.zip");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The old file cannot be read as an archive, so a run that kept it or tried to add to it would
    // leave no entries to list.
    stale.write("not a zip");
    stale.close();
    TOvernightRun run(Settings, Services(), nullptr);
    EXPECT_EQ(run.Execute(), 1);
    EXPECT_FALSE(TCompanyBackup::ArchiveEntries(Folder(1) + "/Backup/20261216pre.zip").isEmpty());
}

TEST_F(OvernightRunTest, BackupDirCopies) {
    const QString source = TempPath("20261216pre.zip");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(1000, 'z'));
    f.close();
    const QString dir = TempPath("copies");
    struct TCase {
        const char* Name;
        QString BackupDir;
        bool MakeDir, Network;
        qint64 Free;
        bool Copied;
    };
    // The source is 1000 bytes. 1 << 20 free bytes are ample, while 10 are too few, even with the
    // 3 bytes of the old copy added. For the empty setting only the return value is checked, so
    // its Copied column goes unused.
    const TCase cases[] = {
        {"empty setting copies nothing", "", true, false, 1 << 20, true},
        {"local with room", dir, true, false, 1 << 20, true},
        {"missing mount", dir + "/gone", false, false, 1 << 20, false},
        {"no room even after clearing old copies", dir, true, false, 10, false},
        {"network skips the space check", dir, true, true, 10, true},
    };
    for (const TCase& c : cases) {
        // Each case starts from an empty backup folder, so a copy made by the case before cannot
        // pass for a new one.
        QDir(dir).removeRecursively();
        if (c.MakeDir)
            QDir().mkpath(dir + "/Company 4");
        QFile old(dir + "/Company 4/20261201pre.zip");
        if (c.MakeDir) {
            old.open(QIODevice::WriteOnly);
            old.write("old");
            old.close();
        }
        Settings.BackupDir = c.BackupDir;
        TOvernightServices s = Services();
        s.FreeSpace = [&](const QString&) { return c.Free; };
        s.IsNetworkFolder = [&](const QString&) { return c.Network; };
        TOvernightRun run(Settings, s, nullptr);
        const bool ok = run.CopyToBackupDir(4, source);
        if (c.BackupDir.isEmpty()) {
            EXPECT_TRUE(ok) << c.Name;
            continue;
        }
        EXPECT_EQ(ok, c.Copied) << c.Name;
        EXPECT_EQ(QFile::exists(dir + "/Company 4/20261216pre.zip"), c.Copied) << c.Name;
        if (c.MakeDir) {
            // A successful copy replaces the older archive of that company. When there is no room
            // the older one stays, so a failed copy never costs the last one there was.
            EXPECT_EQ(QFile::exists(dir + "/Company 4/20261201pre.zip"), !c.Copied) << c.Name;
        }
    }
}

TEST_F(OvernightRunTest, FormFillsItsMarksAndReturnsTheResult) {
    FailMaintenance = 3;
    TOvernightForm form(Settings, Services());
    EXPECT_EQ(form.windowTitle(), "Daily Maintenance");
    // Qt ignores click() on a disabled button, so Close has to be enabled by the end of the run
    // for the queued click to end exec.
    EXPECT_FALSE(form.CloseBtn()->isEnabled());
    EXPECT_FALSE(form.StepLabel(osHostComms)->isEnabled());
    int result = -1;
    QTimer::singleShot(0, &form, [&] {
        // Runs after the queued run: press Close.
        QTimer::singleShot(0, &form, [&] { form.CloseBtn()->click(); });
    });
    result = form.exec();
    EXPECT_EQ(result, 2);
    // The title is the same although company 3 failed; the failure shows in the result 2 and in
    // the marks.
    EXPECT_EQ(form.TitleLabel()->text(), "Daily Processing Complete");
    EXPECT_FALSE(form.MarkImage(osInitialBackup, 3)->isHidden());
    EXPECT_TRUE(form.MarkImage(osBundles, 3)->isHidden());  // no bundle service: never marked done
    // Marks count backwards, so mark 3 is company 1, which succeeded, and mark 1 is company 3,
    // which failed.
    EXPECT_FALSE(form.MarkFailed(osDataMaintenance, 3));
    EXPECT_TRUE(form.MarkFailed(osDataMaintenance, 1));
    EXPECT_TRUE(LogText().contains("Start daily processing"));
}


TEST_F(OvernightRunTest, RestoreOfAFailedCompanyLeavesTheSharedDataFolderAlone) {
    // A shared table changed during the run (another company's work) must survive the restore.
    Fill(DataFolder(), OwnerDef("QzShared"), 1);
    FailMaintenance = 2;
    TOvernightServices s = Services();
    // Company 1's maintenance also writes to the shared table, standing for work that belongs to
    // no single company. The capture keeps the scripted step, so company 2 still fails in it.
    s.DataMaintenance = [this, inner = s.DataMaintenance](TLogFile* log) {
        if (Current == 1) {
            TTable t;
            t.SetDatabaseName(DataFolder());
            t.SetTableName("QzShared");
            t.Open();
            t.Append();
            t.FieldByName("Id").SetAsInteger(77);
            t.Post();
        }
        inner(log);
    };
    TOvernightRun run(Settings, s, nullptr);
    EXPECT_EQ(run.Execute(), 2);
    EXPECT_EQ(Restored, QList<int>({2}));
    EXPECT_EQ(Rows(2), 3);
    // One filled row and the one added for company 1. A restore of company 2 that also took the
    // shared folder back to its earlier state would leave 1.
    EXPECT_EQ(TDatabase::ForFolder(DataFolder()).RowCount("QzShared"), 2);
}

// The journal keys a posting by company and day, written 20261216 there and 12/16/2026 in the
// callback and the log. Company 2 is left as started and company 3 as done, so only company 1 may
// be posted: what became of a started posting is unknown, and repeating it could post the day
// twice.
TEST_F(OvernightRunTest, PostingIsJournalledSoNoCompanyIsPostedTwice) {
    Settings.PostingJournal = TempPath("logs/AIPosting.jnl");
    TPostingJournal journal(Settings.PostingJournal);
    // An earlier run died inside company 2's posting and finished company 3's.
    ASSERT_TRUE(journal.MarkStarted(2, "20261216"));
    ASSERT_TRUE(journal.MarkStarted(3, "20261216"));
    ASSERT_TRUE(journal.MarkDone(3, "20261216"));
    TOvernightServices s = Services();
    QStringList posted;
    s.AccountingPosting = [&](const QString& day) -> QString {
        posted << QStringLiteral("%1 %2").arg(Current).arg(day);
        // Started is on disk before the posting runs.
        EXPECT_EQ(TPostingJournal(Settings.PostingJournal).State(Current, "20261216"), TPostingJournal::psStarted);
        return QString();
    };
    TLogFile log;
    log.SetLogFileName(LogFolder() + "/OvrNight.Log");
    TOvernightRun run(Settings, s, &log);
    // The uncertain posting of company 2 is reported in the log but does not fail the run.
    EXPECT_EQ(run.Execute(), 1);
    // The log object is still alive here, so its records are flushed before the file is read.
    log.FlushTempRecords();
    EXPECT_EQ(posted, QStringList({"1 12/16/2026"}));
    EXPECT_EQ(journal.State(1, "20261216"), TPostingJournal::psDone);
    const QString text = LogText();
    EXPECT_TRUE(text.contains("Accounting posting of 12/16/2026 for Dealer 2 was interrupted by an earlier run"));
    EXPECT_TRUE(text.contains("check its posting status in the Accounting List"));
    EXPECT_TRUE(text.contains("Accounting posting of 12/16/2026 for Dealer 3 was done by an earlier run"));

    // A posting that is not due in the daily run is neither run nor journalled.
    posted.clear();
    // With the old journal gone, a file found at the end could only come from the second run.
    QFile::remove(Settings.PostingJournal);
    s.PostingDue = [] { return false; };
    TOvernightRun again(Settings, s, nullptr);
    EXPECT_EQ(again.Execute(), 1);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(QFile::exists(Settings.PostingJournal));
}

TEST_F(OvernightRunTest, AFailedOrThrowingPostingEndsItsJournalLineAndKeepsTheCompany) {
    Settings.PostingJournal = TempPath("AIPosting.jnl");
    TOvernightServices s = Services();
    // An empty return text means the posting went through, and any other text is the reason it did
    // not. The three companies cover success, an exception and a returned reason.
    s.AccountingPosting = [this](const QString&) -> QString {
        if (Current == 2)
            throw std::runtime_error("dealer system refused");
        return Current == 3 ? QStringLiteral("no connection could be made to the dealer system's posting server")
                            : QString();
    };
    TOvernightRun run(Settings, s, nullptr);
    // A failed posting does not undo the company's maintenance, so the run still counts as a
    // success.
    EXPECT_EQ(run.Execute(), 1);
    // Done in the journal means that the attempt ended, not that it succeeded. A line left at
    // started after the exception would be taken for an interrupted posting by the next run.
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(TPostingJournal(Settings.PostingJournal).State(id, "20261216"), TPostingJournal::psDone) << id;
    // Each failure is told with the reason met; the posting that went through is not.
    EXPECT_EQ(run.Notices(),
              QStringList({"Accounting posting of 12/16/2026 for Dealer 2 failed: dealer system refused. The day is "
                           "not posted; post it from the Accounting List",
                           "Accounting posting of 12/16/2026 for Dealer 3 failed: no connection could be made to the "
                           "dealer system's posting server. The day is not posted; post it from the Accounting List"}));
}

// A day whose posting failed is told again at every later run until it is posted.
TEST_F(OvernightRunTest, ADayNotPostedIsToldAtTheNextRunsOnTheWindowAndInTheLog) {
    TOvernightServices s = Services();
    s.AccountingPosting = [](const QString&) { return QString(); };
    s.UnpostedDays = [this](const QString& besides) {
        // The callback is handed the day this run posts itself, so that the day can be left out of
        // the list of older ones.
        EXPECT_EQ(besides, "12/16/2026");
        return Current == 1 ? QStringList{"12/12/2026 (Marlow Connection Failure)"} : QStringList{};
    };
    s.Companies = [] { return QList<TOvernightCompany>{{1, "Dealer 1"}}; };
    TOvernightForm form(Settings, s);
    QTimer::singleShot(0, &form, [&] { QTimer::singleShot(0, &form, [&] { form.CloseBtn()->click(); }); });
    // Days still open are a notice and not a failure, so the result stays 1 while the title and
    // the notes tell of them.
    EXPECT_EQ(form.exec(), 1);
    const QString told = "Accounting days of Dealer 1 not posted yet: 12/12/2026 (Marlow Connection Failure). Post "
                         "them from the Accounting List";
    EXPECT_EQ(form.NotesLabel()->text(), told);
    EXPECT_FALSE(form.NotesLabel()->isHidden());
    EXPECT_EQ(form.TitleLabel()->text(), "Daily Processing Complete - not everything was done");
    QFile log(Settings.LogFolder + "/OvrNight.Log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(told));
}

TEST_F(OvernightRunTest, ReferenceTablesGetTheDailyLogAndAPendingUpdateClosesTheWindow) {
    struct TCase {
        const char* Behaviour;
        int FailCompany;
        QString Pending;
        bool ClosesItself;
    };
    // The window closes by itself only when the run succeeded and an update is pending. A text of
    // blanks counts as no update, and after a failure the window stays open so that the user sees
    // it.
    const TCase cases[] = {{"SuccessWithUpdateCloses", 0, "5.1.2", true},
                           {"SuccessWithoutUpdateWaits", 0, "  ", false},
                           {"FailureWithUpdateWaits", 2, "5.1.2", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        // A failed run leaves Done set for the companies that succeeded, and the next case would
        // skip them. Clearing the flags makes the cases independent of their order.
        for (auto& [id, done] : Done)
            done = false;
        FailMaintenance = c.FailCompany;
        TOvernightServices s = Services();
        TLogFile* given = nullptr;
        int updates = 0;
        s.UpdateReferenceTables = [&](TLogFile* log) {
            given = log;
            ++updates;
        };
        s.UpdatePending = [&] { return c.Pending; };
        TOvernightForm form(Settings, s);
        bool closed = false;
        QObject::connect(&form, &QDialog::finished, [&] { closed = true; });
        // Without the update the window waits: Close is pressed after the run.
        QTimer::singleShot(0, &form, [&] {
            // The second timer is queued from inside the first, which puts the click behind the
            // run. If the window has already closed itself, closed is true and nothing is pressed.
            QTimer::singleShot(0, &form, [&] {
                if (!closed)
                    form.CloseBtn()->click();
            });
        });
        int pressed = 0;
        QObject::connect(form.CloseBtn(), &QPushButton::clicked, [&] { ++pressed; });
        const int result = form.exec();
        EXPECT_EQ(result, c.FailCompany ? 2 : 1);
        // The reference tables are updated once for the run, not once for each company, and also
        // when a company failed.
        EXPECT_EQ(updates, 1);
        // The step gets the window's own log by address, so its lines go into the same daily log.
        EXPECT_EQ(given, &form.LogFile());
        // Pressed once: by the window itself, or by the user after the run.
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(form.Run().CloseForUpdate(), c.ClosesItself);
    }
}

}  // namespace
