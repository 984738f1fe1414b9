#include "UpkeepFixture.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <atomic>
#include <thread>
#include <zip.h>

#include "database/engine/TableUpkeep.h"
#include "database/upkeep/CompanyBackup.h"
#include "database/upkeep/UpkeepError.h"
#include "database/upkeep/frmRestoreBackup.h"

namespace {
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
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
    QList<QByteArray> keep;
    for (const auto& [name, content] : entries) {
        keep.append(content);
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        ASSERT_GE(zip_file_add(z, name.constData(), s, ZIP_FL_ENC_RAW), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}
} // namespace

class TCompanyBackupTest : public TUpkeepTest {
protected:
    TBackupFolders Folders() const { return {DataFolder(), CompanyFolder(), "Fine Motors"}; }
    QString Zip() const { return CompanyFolder() + "/Backup/20261217pre.zip"; }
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
    entries.sort();
    EXPECT_EQ(entries, (QStringList{"Company 1/ConfdAgree.ini", "Company 1/Printer/Deals.ndr", "Company 1/Tables.sqlite",
                                    "LienPriv.txt", "Tables.sqlite"}));

    // Everything changes after the backup.
    TDatabase::ForFolder(DataFolder()).ExecSQL("DELETE FROM QzOwner WHERE Id > 5");
    TDatabase::ForFolder(CompanyFolder()).DropTable("QzRegt");
    WriteFile(DataFolder() + "/LienPriv.txt", "changed");
    QFile::remove(CompanyFolder() + "/ConfdAgree.ini");
    WriteFile(CompanyFolder() + "/Printer/Deals.ndr", "changed");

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

TEST_F(TCompanyBackupTest, BackupOverAnOldArchiveHoldsOnlyTheCurrentFilesAndMakesItsFolder) {
    Populate();
    const QString zip = TempPath("new/deeper/archive.zip");
    MakeZip(zip, {{"Stale.txt", "stale"}});
    ASSERT_TRUE(TCompanyBackup(Folders()).DoBackup(zip));
    const QStringList entries = TCompanyBackup::ArchiveEntries(zip);
    EXPECT_FALSE(entries.contains("Stale.txt"));
    EXPECT_TRUE(entries.contains("LienPriv.txt"));
}

TEST_F(TCompanyBackupTest, BackupTakenWhileAnotherConnectionWritesRestoresToAConsistentState) {
    Fill(DataFolder(), OwnerDef(), 1);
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
    while (batches < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool ok = false;
    EXPECT_NO_THROW(ok = TCompanyBackup(Folders()).DoBackup(Zip()));
    stop = true;
    writer.join();
    ASSERT_TRUE(ok);

    ASSERT_TRUE(TCompanyBackup(Folders()).DoRestore(Zip()));
    TDatabase& db = TDatabase::ForFolder(CompanyFolder());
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
    MakeZip(zip, {{"LienPriv.txt", "from the crafted archive"}, {GetParam().Entry, "escaped"}});
    try {
        TCompanyBackup(Folders()).DoRestore(zip);
        ADD_FAILURE() << "restore accepted " << GetParam().Entry;
    } catch (const EUpkeepError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().Entry))) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadFile(DataFolder() + "/LienPriv.txt"), "A@B@C\r\n");
    EXPECT_FALSE(QFile::exists(DataRoot() + "/Platewell/x"));
    EXPECT_FALSE(QFile::exists(DataRoot() + "/x"));
    EXPECT_EQ(ReadFile(DataFolder() + "/Company 2/Other.txt"), "other company");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TCraftedZipTest,
    ::testing::Values(TCraftedCase{"ParentFolder", "../x"}, TCraftedCase{"DeepParentFolder", "Company 1/../../x"},
                      TCraftedCase{"AbsolutePath", "/tmp/x"}, TCraftedCase{"Drive", "C:/x"},
                      TCraftedCase{"Backslashes", "..\\x"}, TCraftedCase{"OtherCompany", "Company 2/Other.txt"},
                      TCraftedCase{"OtherSubFolder", "Company 1/Backup/x.zip"}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TCompanyBackupTest, MissingArchiveRaisesAndTheFormHidesAgain) {
    Populate();
    TfrmRestoreBackup form(Folders());
    form.setWindowTitle("Restore Progress Status");
    EXPECT_THROW(form.DoRestore(TempPath("none.zip")), EUpkeepError);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.CompanyNamePanel->text(), "Fine Motors");
    EXPECT_TRUE(form.DoBackup(Zip()));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Meter->value(), 0);
}
