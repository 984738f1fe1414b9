/*
 * Drives the daily clean-up against real tables and files in a throwaway company folder and checks
 * what is left afterwards. The fixture creates the tables first; a test then adds rows or files,
 * sets the purge settings, runs one or more maintenance calls and counts the survivors. The
 * parameterised cases take 17 December 2026 as today and probe both sides of each cut-off day.
 * Files and table rows follow different rules: a file dated exactly on the cut-off goes, a row
 * dated on it stays. Later tests cover station types, log trimming, logo backup, and rows the
 * database refuses to write or delete.
 */
#include "UpkeepFixture.h"

#include <QFile>

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/upkeep/DataMaintenance.h"
#include "database/upkeep/FilePurge.h"
#include "shell/LogFile.h"

namespace {
// Creates missing parent folders and replaces any earlier content, since WriteOnly truncates. A
// failed ASSERT here ends only this helper, not the calling test. The modification time is that of
// the real clock, whatever the test clock says.
void Touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A dated file as the day it names left it: written on that day.
void TouchOnItsDay(const QString& path) {
    Touch(path);
    // Only the first eight characters of the name count: 20240101pre.zip gives 1 January 2024,
    // while 20241301.zip has a month 13, gives no valid date and so keeps the time it was written.
    const QDate day = QDate::fromString(QFileInfo(path).fileName().left(8), "yyyyMMdd");
    if (day.isValid()) {
        // The file has to be open for its time to be set, and ReadWrite opens it without
        // truncating what Touch wrote.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(0, 0)), QFileDevice::FileModificationTime));
    }
}
} // namespace

class TPurgeTest : public TUpkeepTest {
protected:
    void SetUp() override {
        TUpkeepTest::SetUp();
        // Creates each table that the tests below fill or that the upkeep calls move rows into, so
        // that a count of 0 means an empty table rather than an absent one.
        CreateLayoutTables(CompanyFolder(),
                           {ttReg, ttReg2, ttRegPurge, ttReg2Purge, ttInqArchive, ttIvMaster, ttIvDetail, ttLogo, ttLogoBck},
                           "Ver54A");
    }
    // Appends a row of the kind with the given values.
    void Add(int kind, const QVariantMap& values) {
        // Each call opens the table afresh and posts one row. Fields not named in the map stay as
        // Append left them, so a test gives every value its purge decision depends on.
        TTable t;
        t.SetDatabaseName(CompanyFolder());
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        t.Append();
        for (auto it = values.begin(); it != values.end(); ++it)
            t.FieldByName(it.key()).SetValue(it.value());
        t.Post();
    }
    // With no filter the whole table is counted; otherwise the filter is an SQL condition such as
    // Control = 'A2'.
    qint64 Rows(int kind, const QString& filter = QString()) {
        return TDatabase::ForFolder(CompanyFolder()).RowCount(MarlowTableName(kind), filter);
    }
    // Change these values before building the TDataMaintenance that is to work by them, as the
    // tests do.
    TPurgeSettings Settings;
};

// "On or before today minus N days" for dated files; "before today minus N" for table rows.
struct TDayCase {
    const char* Behaviour;
    int Days;
    QDate Date;
    bool Purged;
};

class TFileDayTest : public TPurgeTest, public ::testing::WithParamInterface<TDayCase> {};

TEST_P(TFileDayTest, DatedFilesGoOnOrBeforeTheCutOff) {
    const TDayCase& c = GetParam();
    // Worked example: 17 December less 30 days is 17 November, so 20261117pre.zip goes and
    // 20261118pre.zip stays. With 0 days the cut-off is today itself, so even today's file goes.
    const QString file = CompanyFolder() + "/Backup/" + c.Date.toString("yyyyMMdd") + "pre.zip";
    TouchOnItsDay(file);
    TFilePurge().DoPurge(CompanyFolder(), c.Days);
    EXPECT_EQ(!QFile::exists(file), c.Purged);
}

INSTANTIATE_TEST_SUITE_P(
    Days, TFileDayTest,
    ::testing::Values(TDayCase{"TodayWithZeroDays", 0, QDate(2026, 12, 17), true},
                      TDayCase{"TomorrowWithZeroDaysStays", 0, QDate(2026, 12, 18), false},
                      TDayCase{"ExactlyThirtyDaysOld", 30, QDate(2026, 11, 17), true},
                      TDayCase{"TwentyNineDaysOldStays", 30, QDate(2026, 11, 18), false},
                      TDayCase{"LongAgo", 30, QDate(2020, 1, 1), true}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TPurgeTest, FilesWithoutADateStayAndThePrinterFolderIsPurgedToo) {
    // The 31st less 30 days is 1 January 2024, so the files of 31 December and 1 January go and
    // that of 2 January stays. The time, one second past midnight, shows that a file dated on the
    // cut-off day goes even this early in the day.
    Clock.Set(QDateTime(QDate(2024, 1, 31), QTime(0, 0, 1)));
    const QStringList gone{"Backup/20240101pre.zip", "Printer/20231231.ndr"};
    // The first four have no date in their first eight characters: letters among the digits, a
    // leading x, a month 13 and a leading dot. The last is a real date, one day inside the period.
    const QStringList kept{"Backup/2024AB01.zip", "Backup/x20240101.zip", "Backup/20241301.zip", "Backup/.20240101",
                           "Printer/20240102.ndr"};
    for (const QString& f : gone + kept)
        TouchOnItsDay(CompanyFolder() + "/" + f);
    TFilePurge().DoPurge(CompanyFolder(), 30);
    for (const QString& f : gone)
        EXPECT_FALSE(QFile::exists(CompanyFolder() + "/" + f)) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFile::exists(CompanyFolder() + "/" + f)) << f.toStdString();
}

// After a gap in the daily runs the run backs up the last processed day, long past: what it wrote
// bears that day's name and stays, as does what the run names as its own whatever the days.
TEST_F(TPurgeTest, ARunsOwnFilesStayWhateverTheGapOrTheDays) {
    // Touch stamps files with the real time, so the test clock has to agree with it here;
    // otherwise the files just written would not look like the work of the present run.
    Clock.Set(QDateTime::currentDateTime());
    // 63 days is 3 more than the 60 kept below, so by name alone both files of this day would be
    // due. They stay because they were written now.
    const QDate lastRun = Clock.Now().date().addDays(-63);
    const QString stamp = lastRun.toString("yyyyMMdd");
    const QString morning = CompanyFolder() + "/Backup/" + stamp + "pre.zip";
    const QString bundle = CompanyFolder() + "/Printer/" + stamp + ".ndr";
    // One day older by name and also written on that day, so neither the name nor the file time
    // protects it. It shows that the purge really ran.
    const QString old = CompanyFolder() + "/Backup/" + lastRun.addDays(-1).toString("yyyyMMdd") + "post.zip";
    Touch(morning);
    Touch(bundle);
    TouchOnItsDay(old);
    TFilePurge().DoPurge(CompanyFolder(), 60);
    EXPECT_TRUE(QFile::exists(morning));
    EXPECT_TRUE(QFile::exists(bundle));
    EXPECT_FALSE(QFile::exists(old));

    const QString today = CompanyFolder() + "/Backup/" + Clock.Now().date().toString("yyyyMMdd") + "pre.zip";
    TouchOnItsDay(today);
    // With 0 days a file dated today would go, as the TodayWithZeroDays case shows. Naming it in
    // the third argument is what keeps it.
    TFilePurge().DoPurge(CompanyFolder(), 0, {today});
    EXPECT_TRUE(QFile::exists(today));
}

// Table purges: DMVDate / IvModDate strictly before now minus the setting's days.
struct TRowCase {
    const char* Behaviour;
    int Kind;
    int Days;
    QDate Date;
    bool Purged;
};

class TRowDayTest : public TPurgeTest, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(TRowDayTest, RowsBeforeTheCutOffGo) {
    const TRowCase& c = GetParam();
    // All three periods get the same value, so one case table can serve the three purges; only the
    // one called below matters.
    Settings.RegPurgeDays = Settings.InquiryPurgeDays = Settings.InventoryPurgeDays = c.Days;
    TDataMaintenance m(Settings);
    if (c.Kind == ttIvMaster) {
        // The single item below has status M and IvCount is 1, so the series is complete and its
        // date alone decides whether it goes.
        Add(ttIvMaster, {{"IvModDate", c.Date}, {"IvCount", 1}, {"IvAvailable", 0}, {"IvUnassigned", 0}, {"IvAssigned", 0}});
        // The database hands out the master's number, so it is read back for the detail row to
        // point to. The table holds just this one master, so the highest number is its own.
        const qint64 id = TDatabase::ForFolder(CompanyFolder()).MaxValue("QzIvMaster", "MasterIdCode").toLongLong();
        Add(ttIvDetail, {{"IvMasterID", id}, {"IvStat", "M"}});
        m.PurgeInventory(CompanyFolder());
        // Items go and stay with their master: no case may leave an item without its series or a
        // purged series with items.
        EXPECT_EQ(Rows(ttIvDetail) == 0, c.Purged);
    } else {
        // DMVDate is stored as yyyyMMdd text, which sorts in date order, whereas IvModDate above
        // is given as a date.
        Add(c.Kind, {{"DMVDate", c.Date.toString("yyyyMMdd")}});
        c.Kind == ttRegPurge ? m.PurgeRegTPurge(CompanyFolder()) : m.PurgeInquiry(CompanyFolder());
    }
    EXPECT_EQ(Rows(c.Kind) == 0, c.Purged);
}

// The cut-offs counted from 17 December 2026 are 18 October for 60 days, 12 December for 5 days
// and today for 0 days. Each pair of cases takes the day before the cut-off, which goes, and the
// cut-off day itself, which stays.
INSTANTIATE_TEST_SUITE_P(
    Days, TRowDayTest,
    ::testing::Values(TRowCase{"ArchivedDealADayPastTheCutOff", ttRegPurge, 60, QDate(2026, 10, 17), true},
                      TRowCase{"ArchivedDealOnTheCutOffStays", ttRegPurge, 60, QDate(2026, 10, 18), false},
                      TRowCase{"InquiryOfYesterdayWithZeroDays", ttInqArchive, 0, QDate(2026, 12, 16), true},
                      TRowCase{"InquiryOfTodayStays", ttInqArchive, 0, QDate(2026, 12, 17), false},
                      TRowCase{"InventoryBeforeTheCutOff", ttIvMaster, 5, QDate(2026, 12, 11), true},
                      TRowCase{"InventoryOnTheCutOffStays", ttIvMaster, 5, QDate(2026, 12, 12), false}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TPurgeTest, InventorySeriesWithAnAvailableItemStaysAtASingleStation) {
    // Old enough to go by its date, but IvCount says 2 items and only the one with status M counts
    // as used up. One against two keeps the master, and both items with it.
    Add(ttIvMaster, {{"IvModDate", QDate(2026, 1, 1)}, {"IvCount", 2}, {"IvAvailable", 0}, {"IvUnassigned", 0}, {"IvAssigned", 0}});
    Add(ttIvDetail, {{"IvMasterID", 1}, {"IvStat", "M"}});
    Add(ttIvDetail, {{"IvMasterID", 1}, {"IvStat", "A"}});
    TDataMaintenance(Settings).PurgeInventory(CompanyFolder());
    EXPECT_EQ(Rows(ttIvMaster), 1);
    EXPECT_EQ(Rows(ttIvDetail), 2);
    Settings.StationType = 1;  // F&I: every item but 'A' is counted: still one short
    TDataMaintenance(Settings).PurgeInventory(CompanyFolder());
    EXPECT_EQ(Rows(ttIvMaster), 1);
}

// A station type the program does not have purges no item: it has no item filter, and its count
// would take in (and delete) the items of every series of the company.
TEST_F(TPurgeTest, InventoryPurgeAtAnUnknownStationTypeDeletesNothing) {
    // IvCount is 2 on purpose: a count without an item filter would find the M item of this series
    // and the A item of the other, reach 2 as well, and take the series for complete.
    Add(ttIvMaster, {{"IvModDate", QDate(2026, 1, 1)}, {"IvCount", 2}, {"IvAvailable", 0}, {"IvUnassigned", 0}, {"IvAssigned", 0}});
    Add(ttIvMaster, {{"IvModDate", QDate(2026, 12, 17)}, {"IvCount", 1}, {"IvAvailable", 1}, {"IvUnassigned", 0}, {"IvAssigned", 0}});
    // The master numbers 1 and 2 rely on the two rows above being numbered from 1 in the order
    // they were added.
    Add(ttIvDetail, {{"IvMasterID", 1}, {"IvStat", "M"}});
    Add(ttIvDetail, {{"IvMasterID", 2}, {"IvStat", "A"}});
    for (int type : {4, 9, -1}) {
        Settings.StationType = type;
        TDataMaintenance(Settings).PurgeInventory(CompanyFolder());
        EXPECT_EQ(Rows(ttIvMaster), 2) << type;
        EXPECT_EQ(Rows(ttIvDetail), 2) << type << ": the other series' item stays";
    }
}

TEST_F(TPurgeTest, FinishedDealsMoveToTheArchiveWithTheirCompanionAtATitleClerkStation) {
    Settings.StationType = 2;
    Add(ttReg, {{"Control", "A1"}, {"TransactionStatus", "T"}, {"DMVDate", "20261201"}});
    Add(ttReg, {{"Control", "A2"}, {"TransactionStatus", "I"}});
    Add(ttReg, {{"Control", "A3"}, {"TransactionStatus", "X"}});
    Add(ttReg2, {{"Control", "A1"}});
    // An archive row with the same Control as a deal about to be moved: the move must cope with
    // the duplicate number.
    Add(ttRegPurge, {{"Control", "A1"}, {"DMVDate", "20200101"}});
    TDataMaintenance(Settings).UpdateRegT(CompanyFolder());
    EXPECT_EQ(Rows(ttReg), 1);
    EXPECT_EQ(Rows(ttReg, "Control = 'A2'"), 1);
    EXPECT_EQ(Rows(ttRegPurge), 2);
    // Filtering on the date tells the deal just moved from the 2020 row of the same number. It is
    // one of the two rows the archive ends with.
    EXPECT_EQ(Rows(ttRegPurge, "Control = 'A1' AND DMVDate = '20261201'"), 1);
    EXPECT_EQ(Rows(ttReg2), 0);
    EXPECT_EQ(Rows(ttReg2Purge, "Control = 'A1'"), 1);
}

TEST_F(TPurgeTest, AnFAndIStationDeletesFinishedDealsWithoutArchive) {
    // At this station type the finished deal B1 is deleted, not moved, so the archive stays empty.
    // Its companion row is left in place, unlike at the title clerk station above.
    Settings.StationType = 1;
    Add(ttReg, {{"Control", "B1"}, {"TransactionStatus", "T"}});
    Add(ttReg, {{"Control", "B2"}, {"TransactionStatus", "N"}});
    Add(ttReg2, {{"Control", "B1"}});
    TDataMaintenance(Settings).UpdateRegT(CompanyFolder());
    EXPECT_EQ(Rows(ttReg), 1);
    EXPECT_EQ(Rows(ttReg, "Control = 'B2'"), 1);
    EXPECT_EQ(Rows(ttRegPurge), 0);
    EXPECT_EQ(Rows(ttReg2), 1);
}

TEST_F(TPurgeTest, PurgeLogKeepsNewerEntriesWithTheirUndatedLines) {
    const QString log = TempPath("Daily.log");
    // The dated lines use month/day/year. A line starting with tabs has no date and shares the
    // fate of the dated entry above it.
    Touch(log, "Log File - 12/01/2026\r\n"
               "12/10/2026 08:00:00  D  old entry\r\n"
               "\t\t\tD  detail of the old entry\r\n"
               "12/12/2026 23:59:59  D  entry of the purge day\r\n"
               "12/13/2026 08:00:00  E  new entry\r\n"
               "\t\t\tE  detail of the new entry\r\n");
    // The cut-off counts as a whole day: although 09:00 is given, the entry of 23:59:59 on 12
    // December goes too. The heading line goes with the old entries, and the line ends of the rest
    // stay as they were.
    TDataMaintenance(Settings).PurgeLog(log, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("12/13/2026 08:00:00  E  new entry\r\n"
                                      "\t\t\tE  detail of the new entry\r\n"));
}

TEST_F(TPurgeTest, LogoRowsAreBackedUpAndRestoredAndTheDefaultTakesOverWithoutFiles) {
    TDataMaintenance m(Settings);
    QStringList info;
    m.GetLogoInfo(CompanyFolder(), info);
    EXPECT_TRUE(info.isEmpty());
    // The ids are separated by bars and become one row each. The flag applies to both, and each
    // path is formed from the company's Logo folder and the id, though the test has put no picture
    // there.
    m.UpdateLogo(CompanyFolder(), "L1|L2", "N");
    m.GetLogoInfo(CompanyFolder(), info);
    EXPECT_EQ(info, (QStringList{"L1|" + CompanyFolder() + "/Logo/L1.JPG|N", "L2|" + CompanyFolder() + "/Logo/L2.JPG|N"}));
    m.DeleteLogo(CompanyFolder());
    EXPECT_EQ(Rows(ttLogo), 0);
    EXPECT_EQ(Rows(ttLogoBck), 2);

    // Only L1 has a picture in the backup folder, yet both rows come back below: one existing
    // picture is enough for the backup to be used.
    Touch(CompanyFolder() + "/Logo.bck/L1.JPG");
    QDir().mkpath(CompanyFolder() + "/Logo");
    m.RestoreBackupLogo(CompanyFolder());
    EXPECT_EQ(Rows(ttLogo), 2);
    EXPECT_TRUE(QFile::exists(CompanyFolder() + "/Logo/L1.JPG"));

    // Removes the picture from both the live and the backup folder, so nothing of the company's
    // own is left to restore and the program's default logo has to take over.
    QFile::remove(CompanyFolder() + "/Logo/L1.JPG");
    QDir(CompanyFolder() + "/Logo.bck").removeRecursively();
    Settings.DefaultLogoId = "QZDEF";
    Settings.ProgramLogoFolder = ProgramFolder() + "/Logo";
    Touch(ProgramFolder() + "/Logo/QZDEF.JPG");
    TDataMaintenance(Settings).RestoreBackupLogo(CompanyFolder());
    // The default replaces the two restored rows instead of joining them, and its picture is
    // copied into the company folder.
    EXPECT_EQ(Rows(ttLogo), 1);
    EXPECT_EQ(Rows(ttLogo, "LogoId = 'QZDEF' AND Default = 'Y'"), 1);
    EXPECT_TRUE(QFile::exists(CompanyFolder() + "/Logo/QZDEF.JPG"));
}

// A batch holding a row that cannot be written is rolled back and done again row by row: only
// that row stays behind, logged; the rows around it move or go.
TEST_F(TPurgeTest, ARowThatFailsStaysBehindAndTheRestOfItsBatchGoesOn) {
    // The C deals are finished and recent, so they move but are not purged; the P rows of 2020 are
    // long past the 60 days.
    for (int i = 1; i <= 5; ++i) {
        Add(ttReg, {{"Control", QStringLiteral("C%1").arg(i)}, {"TransactionStatus", "T"}, {"DMVDate", "20261210"}});
        Add(ttReg2, {{"Control", QStringLiteral("C%1").arg(i)}});
        Add(ttRegPurge, {{"Control", QStringLiteral("P%1").arg(i)}, {"DMVDate", "20200101"}});
    }
    TDatabase& db = TDatabase::ForFolder(CompanyFolder());
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open in SQLite, so
    // rolling the batch back is up to the code under test. NoC2 blocks the move into the archive,
    // NoP4 the later deletion from it.
    db.ExecSQL("CREATE TRIGGER NoC2 BEFORE INSERT ON QzRegtPg WHEN NEW.Control = 'C2' BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    db.ExecSQL("CREATE TRIGGER NoP4 BEFORE DELETE ON QzRegtPg WHEN OLD.Control = 'P4' BEGIN SELECT RAISE(ABORT, 'row locked'); END");
    TLogFile log;
    log.SetLogFileName(TempPath("Daily.log"));
    // Five deals in batches of two make three batches, 2 + 2 + 1, which is the number of OnDeal
    // calls expected below. Doing a failed batch again row by row must not add calls.
    Settings.DealBatch = 2;
    Settings.RegPurgeDays = 60;
    TDataMaintenance dm(Settings, &log);
    int batches = 0;
    dm.OnDeal = [&] { ++batches; };
    dm.UpdateRegT(CompanyFolder());
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(Rows(ttReg), 1);
    EXPECT_EQ(Rows(ttReg, "Control = 'C2'"), 1);
    EXPECT_EQ(Rows(ttReg2, "Control = 'C2'"), 1);  // its companion stayed with it
    EXPECT_EQ(Rows(ttReg2Purge), 4);
    dm.PurgeRegTPurge(CompanyFolder());
    // The archive held 5 P rows and gained 4 moved deals, 9 in all; P1, P2, P3 and P5 go, which
    // leaves 5.
    EXPECT_EQ(Rows(ttRegPurge), 5);  // the four moved deals and P4, which could not go
    EXPECT_EQ(Rows(ttRegPurge, "Control = 'P4'"), 1);
    log.FlushTempRecords();
    QFile f(TempPath("Daily.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One entry for C2 and one for P4: the failure of a whole batch and the retry of its rows
    // together log a bad row once.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).count("Database error: "), 2);
}

// A purged archived deal takes its companion rows with it, in its own transaction: a deal that
// cannot be deleted keeps its companion, and newer deals keep theirs.
TEST_F(TPurgeTest, ArchivePurgeTakesTheCompanionRowsWithTheirDeals) {
    // Only the first pair spells out its type; the others take theirs from it.
    for (const auto& [control, date] : {std::pair{"OLD1", "20260101"}, {"OLD2", "20260102"}, {"LOCK", "20260103"},
                                        {"NEW1", "20261201"}}) {
        Add(ttRegPurge, {{"Control", control}, {"DMVDate", date}});
        Add(ttReg2Purge, {{"Control", control}});
    }
    Add(ttReg2Purge, {{"Control", "OLD1"}});  // an older copy of the same companion
    TDatabase::ForFolder(CompanyFolder())
        .ExecSQL("CREATE TRIGGER NoLock BEFORE DELETE ON QzRegtPg WHEN OLD.Control = 'LOCK' BEGIN "
                 "SELECT RAISE(ABORT, 'row locked'); END");
    Settings.RegPurgeDays = 60;
    TDataMaintenance(Settings).PurgeRegTPurge(CompanyFolder());
    // LOCK, which the trigger protects, and NEW1, which is after the cut-off of 18 October, are
    // left. OLD1 had two companion rows and both must be gone, so the deletion goes by Control and
    // not by a single row.
    EXPECT_EQ(Rows(ttRegPurge), 2);
    EXPECT_EQ(Rows(ttReg2Purge, "Control = 'OLD1' OR Control = 'OLD2'"), 0);
    EXPECT_EQ(Rows(ttReg2Purge, "Control = 'LOCK'"), 1);
    EXPECT_EQ(Rows(ttReg2Purge, "Control = 'NEW1'"), 1);
}
