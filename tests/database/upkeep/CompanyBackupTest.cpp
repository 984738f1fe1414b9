/*
 * Tests the backup of a station's data folder and company folder into one zip archive, and the
 * restore from it. Tests fill both folders, back up, change or damage the files and then expect
 * the restore to bring back the earlier state. Refused archives must raise EUpkeepError and leave
 * tables and files as they were, so those tests read both again afterwards. Helpers build archives
 * by hand with names, sizes and databases that a backup would not write. Databases are shared per
 * folder, so they are closed or released before their files are damaged or removed.
 */
#include "UpkeepFixture.h"

#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <zip.h>

#include "platform/PlatformFolders.h"

#include "database/engine/TableUpkeep.h"
#include "database/upkeep/CompanyBackup.h"
#include "platform/DiskSpace.h"
#include "database/upkeep/UpkeepError.h"
#include "database/upkeep/frmRestoreBackup.h"

namespace {
// A failed assertion leaves just this helper: the test is marked as failed, but the caller carries
// on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// A missing file gives a text of its own, so it cannot be mistaken for an empty one.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// An archive with the given entries (name, content), written by hand.
void MakeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // libzip reads the buffers when the archive is closed, not when an entry is added, so the
    // bytes have to live until zip_close. The 0 passed to zip_source_buffer means that libzip does
    // not free them.
    QList<QByteArray> keep;
    for (const auto& [name, content] : entries) {
        keep.append(content);
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // The name is handed over as raw bytes, so odd names such as "..\x" go into the archive as
        // written.
        ASSERT_GE(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_RAW), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}
// Rewrites the uncompressed size that the archive declares for entry (local and central header).
void DeclareSize(const QString& path, const QByteArray& entry, quint32 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    int patched = 0;
    // Each tuple holds a header's signature, the offset of its uncompressed size and the offset of
    // its name. The local header has them at 22 and 30, the central one at 24 and 46.
    for (const auto& [signature, sizeAt, nameAt] : {std::tuple{QByteArray("PK\x03\x04", 4), 22, 30},
                                                     std::tuple{QByteArray("PK\x01\x02", 4), 24, 46}}) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            if (bytes.mid(at + nameAt, entry.size()) != entry)
                continue;
            // Zip numbers are stored with the low byte first: 100 becomes the bytes 64 00 00 00 in
            // hex.
            for (int i = 0; i < 4; ++i)
                bytes[at + sizeAt + i] = char((size >> (8 * i)) & 0xFF);
            ++patched;
        }
    }
    // One local and one central header must have matched. With just one changed, the archive would
    // contradict itself and test something else.
    ASSERT_EQ(patched, 2);
    // The length has not changed, so writing from the start replaces the whole file.
    f.seek(0);
    f.write(bytes);
}
// A sound SQLite file holding one table of the given name.
QByteArray DatabaseWith(const QString& folder, const char* table) {
    const QString path = folder + "/made.sqlite";
    QDir().mkpath(folder);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, (QByteArray("CREATE TABLE ") + table + " (Id INTEGER)").constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Gives the permission bits without the file type, or -1 when the file cannot be read, which
// equals no expected mode.
int Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

class TCompanyBackupTest : public TUpkeepTest {
protected:
    TBackupFolders Folders() const { return {DataFolder(), CompanyFolder(), "Fine Motors"}; }
    // The archive lies inside the company folder, in a Backup folder that is itself left out of
    // the backup.
    QString Zip() const { return CompanyFolder() + "/Backup/20261217pre.zip"; }
    // Puts files that belong in the archive next to ones that do not: notes.txt in the printer
    // folder, an older archive and another company's file. The row counts 20 and 30 are what the
    // tests compare with after a restore.
    void Populate() {
        Fill(DataFolder(), OwnerDef(), 20);
        Fill(CompanyFolder(), OwnerDef("QzRegt"), 30);
        WriteFile(DataFolder() + "/LienPriv.txt", "A@B@C\r\n");
        WriteFile(CompanyFolder() + "/ConfdAgree.ini", "[AGREEMENT]\r\nUCA=SUCCESS\r\n");
        WriteFile(CompanyFolder() + "/Printer/Deals.ndr", "printer one");
        WriteFile(CompanyFolder() + "/Printer/notes.txt", "not taken");
        WriteFile(CompanyFolder() + "/Backup/20261216post.zip", "older archive");
        WriteFile(DataFolder() + "/Company 2/Other.txt", "other company");
    }
};

TEST_F(TCompanyBackupTest, BackupThenRestoreGivesIdenticalTablesAndFiles) {
    Populate();
    int closed = 0;
    TCompanyBackup backup(Folders());
    backup.CloseSession = [&] { ++closed; };
    ASSERT_TRUE(backup.DoBackup(Zip()));
    EXPECT_EQ(closed, 1);
    QStringList entries = TCompanyBackup::ArchiveEntries(Zip());
    // The order of entries in the archive does not matter here, so both lists are compared sorted.
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Company 1/ConfdAgree.ini", "Company 1/Printer/Deals.ndr", "Company 1/Tables.sqlite",
                                    "LienPriv.txt", "Tables.sqlite"}));

    // Everything changes after the backup.
    TDatabase::ForFolder(DataFolder()).ExecSQL("DELETE FROM QzOwner WHERE Id > 5");
    // A dropped table and the removed file below show that a restore brings back what is gone,
    // besides undoing changes.
    TDatabase::ForFolder(CompanyFolder()).DropTable("QzRegt");
    WriteFile(DataFolder() + "/LienPriv.txt", "changed");
    QFile::remove(CompanyFolder() + "/ConfdAgree.ini");
    WriteFile(CompanyFolder() + "/Printer/Deals.ndr", "changed");

    // A new object does the restore, so what it needs has to come from the archive and not from
    // the earlier backup run.
    ASSERT_TRUE(TCompanyBackup(Folders()).DoRestore(Zip()));
    EXPECT_EQ(TDatabase::ForFolder(DataFolder()).RowCount("QzOwner"), 20);
    ASSERT_TRUE(TDatabase::ForFolder(CompanyFolder()).TableExists("QzRegt"));
    EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzRegt"), 30);
    EXPECT_EQ(ReadFile(DataFolder() + "/LienPriv.txt"), "A@B@C\r\n");
    EXPECT_EQ(ReadFile(CompanyFolder() + "/ConfdAgree.ini"), "[AGREEMENT]\r\nUCA=SUCCESS\r\n");
    EXPECT_EQ(ReadFile(CompanyFolder() + "/Printer/Deals.ndr"), "printer one");
    // No work folder is left behind.
    EXPECT_TRUE(QDir(DataFolder()).entryList({".restore-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A backup on a disk without room is told as the start tells a full disk: the folder whose disk
// is full and what is free, never a work folder's file; no archive is left.
TEST_F(TCompanyBackupTest, ABackupOnAFullDiskNamesTheFolderAndWhatIsFree) {
    Populate();
    const QString backups = CompanyFolder() + "/Backup";
    // The backup folder reports 40 KB free and other folders 2 to the power of 40 bytes, so the
    // shortage can be found in one place alone. Paths are compared as text, hence cleanPath.
    TDiskSpace::SetProbe([backups](const QString& folder) {
        return folder == QDir::cleanPath(backups) ? qint64(40 * 1024) : qint64(1) << 40;
    });
    // The probe is shared by the whole test program. The guard takes it off even when the test
    // leaves early through FAIL.
    const auto restore = qScopeGuard([] { TDiskSpace::SetProbe({}); });
    try {
        TCompanyBackup(Folders()).DoBackup(Zip());
        FAIL() << "a backup on a full disk was reported written";
    } catch (const EUpkeepError& e) {
        EXPECT_TRUE(e.Message().startsWith("The disk of the folder\n" + backups +
                                           "\nwhere the backup is stored is full: 40 KB free, and the backup needs about "))
            << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains("/backup-")) << "never a work folder: " << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(Zip()));
    // With the probe gone the same backup goes through, so the refusal above was due to the disk
    // space alone.
    TDiskSpace::SetProbe({});
    EXPECT_TRUE(TCompanyBackup(Folders()).DoBackup(Zip())) << "with room it backs up";
}

TEST_F(TCompanyBackupTest, BackupOverAnOldArchiveHoldsOnlyTheCurrentFilesAndMakesItsFolder) {
    Populate();
    const QString zip = TempPath("new/deeper/archive.zip");
    // An old archive at the target. If the backup added to it instead of replacing it, Stale.txt
    // would still be listed.
    MakeZip(zip, {{"Stale.txt", "stale"}});
    ASSERT_TRUE(TCompanyBackup(Folders()).DoBackup(zip));
    const QStringList entries = TCompanyBackup::ArchiveEntries(zip);
    EXPECT_FALSE(entries.contains("Stale.txt"));
    EXPECT_TRUE(entries.contains("LienPriv.txt"));
}

TEST_F(TCompanyBackupTest, BackupTakenWhileAnotherConnectionWritesRestoresToAConsistentState) {
    Fill(DataFolder(), OwnerDef(), 1);
    // The table starts empty, so the rows counted at the end come from the writer's transactions.
    Fill(CompanyFolder(), OwnerDef("QzRegt"), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::thread writer([&] {
        TDatabase db(QString(), CompanyFolder());  // a connection of its own
        TTable t;
        t.SetDatabase(&db);
        t.SetTableName("QzRegt");
        t.Open();
        int id = 0;
        while (!stop) {
            // Ten rows go into each transaction. A copy taken between transactions holds a
            // multiple of ten, and one that caught half a transaction would not.
            TTransaction tx(db);
            for (int i = 0; i < 10; ++i) {
                t.Append();
                t.FieldByName("Id").SetAsInteger(++id);
                t.Post();
            }
            tx.Commit();
            ++batches;
        }
        t.Close();
    });
    // Waits for three committed batches, which is why at least 30 rows must be in the restored
    // table.
    while (batches < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The result is kept and asserted after the join. A fatal assertion before it would leave the
    // function with the thread still running, and destroying such a thread ends the program.
    bool ok = false;
    EXPECT_NO_THROW(ok = TCompanyBackup(Folders()).DoBackup(Zip()));
    stop = true;
    writer.join();
    ASSERT_TRUE(ok);

    ASSERT_TRUE(TCompanyBackup(Folders()).DoRestore(Zip()));
    TDatabase& db = TDatabase::ForFolder(CompanyFolder());
    // The restored file must be sound as a database as well as hold whole batches.
    EXPECT_EQ(TTableUpkeep(db).CheckFile().ErrorLevel, 0);
    const qint64 rows = db.RowCount("QzRegt");
    EXPECT_GE(rows, 30);
    EXPECT_EQ(rows % 10, 0);  // whole transactions only
}

// Entries that would land outside the restored folders.
struct TCraftedCase {
    const char* Behaviour;
    const char* Entry;
};

class TCraftedZipTest : public TCompanyBackupTest, public ::testing::WithParamInterface<TCraftedCase> {};

TEST_P(TCraftedZipTest, RestoresNothingAndSaysWhy) {
    Populate();
    const QString zip = TempPath("crafted.zip");
    // The good entry comes first on purpose: a restore that wrote files before checking every name
    // would already have changed LienPriv.txt when it met the bad one.
    MakeZip(zip, {{"LienPriv.txt", "from the crafted archive"}, {GetParam().Entry, "escaped"}});
    try {
        TCompanyBackup(Folders()).DoRestore(zip);
        ADD_FAILURE() << "restore accepted " << GetParam().Entry;
    } catch (const EUpkeepError& e) {
        // The message has to name the entry that caused the refusal.
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().Entry))) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadFile(DataFolder() + "/LienPriv.txt"), "A@B@C\r\n");
    // Places that the climbing entries could reach if their ".." parts were followed.
    EXPECT_FALSE(QFile::exists(DataRoot() + "/Platewell/x"));
    EXPECT_FALSE(QFile::exists(DataRoot() + "/x"));
    EXPECT_EQ(ReadFile(DataFolder() + "/Company 2/Other.txt"), "other company");
}

// The last two cases stay inside the data folder but outside what a backup takes: another
// company's folder, and the Backup folder of the right company.
INSTANTIATE_TEST_SUITE_P(
    Entries, TCraftedZipTest,
    ::testing::Values(TCraftedCase{"ParentFolder", "../x"}, TCraftedCase{"DeepParentFolder", "Company 1/../../x"},
                      TCraftedCase{"AbsolutePath", "/tmp/x"}, TCraftedCase{"Drive", "C:/x"},
                      TCraftedCase{"Backslashes", "..\\x"}, TCraftedCase{"OtherCompany", "Company 2/Other.txt"},
                      TCraftedCase{"OtherSubFolder", "Company 1/Backup/x.zip"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// Archives that would fill the disk or put a broken database in place restore nothing.
TEST_F(TCompanyBackupTest, RestoreRefusesBombsAndBrokenDatabasesAndRestoresNothing) {
    Populate();
    // Four megabytes of one letter shrink to a very small entry, so the archive's own size gives
    // no hint of what it unpacks to.
    const QByteArray big(4 * 1024 * 1024, 'A');
    const struct {
        const char* Behaviour;
        QList<QPair<QByteArray, QByteArray>> Entries;
        // One case declares 100 bytes for the 4 MB entry, so checking the declared sizes
        // beforehand is not enough; the excess has to be noticed while unpacking.
        quint32 Declared; // when set: the size the second entry declares
        // The first case has 17 MB free and is still refused for a 4 MB entry, so the restore
        // keeps room in reserve beyond the declared bytes. With -1 the FreeSpace hook is not set.
        qint64 Free;      // free bytes on the disk
        // Text the message must contain: the entry at fault or, for the sound database without the
        // right contents, the missing table.
        const char* Named;
    } cases[] = {
        {"declared_sizes_past_the_free_space", {{"LienPriv.txt", "crafted"}, {"Company 1/ConfdAgree.ini", big}}, 0,
         16 * 1024 * 1024 + 1024 * 1024, "Company 1/ConfdAgree.ini"},
        {"entry_outgrowing_its_declared_size", {{"LienPriv.txt", "crafted"}, {"Company 1/ConfdAgree.ini", big}}, 100,
         -1, "Company 1/ConfdAgree.ini"},
        {"damaged_database", {{"LienPriv.txt", "crafted"}, {"Company 1/Tables.sqlite", "SQLite format 3 but not really"}},
         0, -1, "Company 1/Tables.sqlite"},
        {"database_without_the_stations_tables",
         {{"LienPriv.txt", "crafted"}, {"Company 1/Tables.sqlite", DatabaseWith(TempPath("made"), "Other")}}, 0, -1,
         "QzRegt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        const QString zip = TempPath(QString("%1.zip").arg(c.Behaviour));
        MakeZip(zip, c.Entries);
        if (c.Declared)
            DeclareSize(zip, c.Entries[1].first, c.Declared);
        TCompanyBackup restore(Folders());
        if (c.Free >= 0)
            restore.FreeSpace = [&c](const QString&) { return c.Free; };
        try {
            restore.DoRestore(zip);
            ADD_FAILURE() << "restored";
        } catch (const EUpkeepError& e) {
            EXPECT_TRUE(e.Message().contains(c.Named)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("nothing was restored")) << e.Message().toStdString();
        }
        // The first entry of each archive is acceptable, so this file would be changed if entries
        // were put in place one by one.
        EXPECT_EQ(ReadFile(DataFolder() + "/LienPriv.txt"), "A@B@C\r\n");
        EXPECT_EQ(ReadFile(CompanyFolder() + "/ConfdAgree.ini"), "[AGREEMENT]\r\nUCA=SUCCESS\r\n");
        EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzRegt"), 30);
        // Hidden files count too, so a leftover work folder of a refused restore would be seen.
        EXPECT_TRUE(QDir(TPlatformFolders::WorkFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(TCompanyBackupTest, BackupLeavesOnlyAnOwnerOnlyArchiveAndRestoreKeepsFilesOwnerOnly) {
    Populate();
    ASSERT_TRUE(TCompanyBackup(Folders()).DoBackup(Zip()));
    // 0600 lets the owner read and write and gives nobody else access. The folder checked below
    // needs 0700, because entering a folder takes the execute bit.
    EXPECT_EQ(Mode(Zip()), 0600);
    // Hidden files are listed as well, so a half-written archive under a temporary name would make
    // the comparison fail.
    EXPECT_EQ(QDir(QFileInfo(Zip()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"20261216post.zip", "20261217pre.zip"}));
    EXPECT_TRUE(QDir(TPlatformFolders::WorkFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    ASSERT_TRUE(TCompanyBackup(Folders()).DoRestore(Zip()));
    for (const QString& file : {DataFolder() + "/LienPriv.txt", CompanyFolder() + "/ConfdAgree.ini",
                                CompanyFolder() + "/Printer/Deals.ndr", CompanyFolder() + "/Tables.sqlite"})
        EXPECT_EQ(Mode(file), 0600) << file.toStdString();
    EXPECT_EQ(Mode(CompanyFolder() + "/Printer"), 0700);
    EXPECT_TRUE(QDir(TPlatformFolders::WorkFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(TCompanyBackupTest, MissingArchiveRaisesAndTheFormHidesAgain) {
    Populate();
    TfrmRestoreBackup form(Folders());
    form.setWindowTitle("Restore Progress Status");
    // The exception passes through the form to the caller, and the form has to hide on that way
    // out too.
    EXPECT_THROW(form.DoRestore(TempPath("none.zip")), EUpkeepError);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.CompanyNamePanel->text(), "Fine Motors");
    EXPECT_TRUE(form.DoBackup(Zip()));
    EXPECT_FALSE(form.isVisible());
    // The meter is back at its start, ready for another run.
    EXPECT_EQ(form.Meter->value(), 0);
}

// A station makes some tables only when they are first used (a company's accounting-interface
// tables, the data folder's suspense report): every backup taken before one appeared still
// restores, and the table is made again afterwards, empty, as its first use makes it. A table
// the station cannot do without that the archive lacks is the one refusal.
TEST_F(TCompanyBackupTest, ABackupTakenBeforeATableMadeOnFirstUseStillRestores) {
    // InCompany tells which of the two folders the table belongs to, and with it which database
    // the round changes.
    const struct {
        const char* Table;
        bool InCompany;
    } cases[] = {{"KpxAcctgIntrfc", true}, {"RrAcctgIntrfc", true}, {"AIPostTmpltDef", true}, {"AIPostTmpltHdr", true},
                 {"AIPostTmpltDtl", true}, {"AIPostStatus", true},  {"QzSuspenseRpt", false}};
    Populate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Table);
        const QString folder = c.InCompany ? CompanyFolder() : DataFolder();
        TDatabase& db = TDatabase::ForFolder(folder);
        // Dropped before the backup, so the archive lacks this table, while the tables of earlier
        // rounds are in it again.
        db.DropTable(c.Table);
        ASSERT_TRUE(TCompanyBackup(Folders()).DoBackup(Zip()));
        // After the backup: the table's first use, and deals that the restore takes back.
        Fill(folder, OwnerDef(c.Table), 3);
        TDatabase::ForFolder(CompanyFolder()).ExecSQL("DELETE FROM QzRegt WHERE Id > 10");

        QStringList made;
        TCompanyBackup restore(Folders());
        // Stands in for the first use of a table. It notes the folder and the name, so the test
        // can check that it was called once, for the right table in the right folder.
        restore.MakeFirstUseTable = [&](const QString& where, const QString& table) {
            made << QDir(where).dirName() + ":" + table;
            TDatabase::ForFolder(where).CreateTable(OwnerDef(table));
        };
        ASSERT_NO_THROW(restore.DoRestore(Zip()));
        EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzRegt"), 30);
        EXPECT_EQ(made, QStringList{QDir(folder).dirName() + ":" + c.Table});
        ASSERT_TRUE(TDatabase::ForFolder(folder).TableExists(c.Table));
        // The three rows written after the backup must be gone; the table comes back empty and not
        // as it was before the restore.
        EXPECT_EQ(TDatabase::ForFolder(folder).RowCount(c.Table), 0);
    }
}

TEST_F(TCompanyBackupTest, AnArchiveLackingATableTheStationNeedsIsRefusedAndRestoresNothing) {
    Populate();
    ASSERT_TRUE(TCompanyBackup(Folders()).DoBackup(Zip()));
    // A table every company holds from its creation, and one of the station's own scratch tables.
    Fill(CompanyFolder(), OwnerDef("QzRegtCm"), 2);
    // Scratch is missing from the archive just like QzRegtCm, but the message expected below names
    // QzRegtCm alone, so a scratch table does not block a restore.
    Fill(CompanyFolder(), OwnerDef("Scratch"), 2);
    TDatabase::ForFolder(CompanyFolder()).ExecSQL("DELETE FROM QzRegt WHERE Id > 10");
    try {
        TCompanyBackup(Folders()).DoRestore(Zip());
        ADD_FAILURE() << "restored";
    } catch (const EUpkeepError& e) {
        EXPECT_TRUE(e.Message().contains("lacks the tables QzRegtCm; nothing was restored")) << e.Message().toStdString();
    }
    // Ten rows and not 30: the refused restore left the station's current table in place.
    EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzRegt"), 10);
}

namespace {
// Damage as a crash or a bad disk leaves it: the file cut to half its size, or one 4 KB page
// of it overwritten with zeros (the database closed).
void CutInHalf(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.resize(f.size() / 2));
}
void ZeroPage(const QString& file, int page) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The page to be zeroed must lie wholly inside the file with more bytes after it, otherwise
    // the write would lengthen the file instead of damaging it.
    ASSERT_GT(f.size(), qint64(page + 1) * 4096);
    // Pages count from zero here: page 1 is the second block, bytes 4096 to 8191, and the file
    // header on page 0 stays intact.
    f.seek(qint64(page) * 4096);
    f.write(QByteArray(4096, '\0'));
}
}  // namespace

// A restore is what mends a database too damaged to rebuild: the damaged file is replaced.
TEST_F(TCompanyBackupTest, ABackupRestoresOverADamagedDatabase) {
    for (int damage = 0; damage < 2; ++damage) {
        SCOPED_TRACE(damage == 0 ? "cut in half" : "first pages zeroed");
        Populate();
        // The many rows make the file large enough for both kinds of damage to hit pages in use.
        Fill(CompanyFolder(), OwnerDef("QzRegtPg"), 2000);
        ASSERT_TRUE(TCompanyBackup(Folders()).DoBackup(Zip()));
        TDatabase::ForFolder(CompanyFolder()).ExecSQL("DELETE FROM QzRegt WHERE Id > 10");
        // Closed before the file is damaged, so that no open connection holds pages of the sound
        // file or writes them back.
        TDatabase::ForFolder(CompanyFolder()).Close();
        const QString file = TDatabase::FilePathFor(CompanyFolder());
        if (damage == 0)
            CutInHalf(file);
        else
            ZeroPage(file, 1);
        // Makes sure that the check does see the damage; without this, the restore below would
        // prove nothing.
        ASSERT_NE(TTableUpkeep::CheckFileAt(file).ErrorLevel, 0);

        TCompanyBackup restore(Folders());
        restore.CompanyOnly = true;
        ASSERT_NO_THROW(restore.DoRestore(Zip()));
        EXPECT_EQ(TTableUpkeep::CheckFileAt(file).ErrorLevel, 0);
        EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzRegt"), 30);
        // The next round starts from a new station.
        for (const QString& f : Released())
            TDatabase::Release(f);
        // The shared databases are released above before their files go, since an open one would
        // still refer to the deleted file when the next round fills the folder. The mkpath below
        // makes the data folder again along with the company folder in it.
        QDir(DataFolder()).removeRecursively();
        QDir().mkpath(CompanyFolder());
    }
}
