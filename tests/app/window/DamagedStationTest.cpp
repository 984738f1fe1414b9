// A station that comes back damaged: its company database cut in half or with a page of zeros,
// its settings file lost or garbled. The start tells the clerk what is wrong and offers what
// mends it; no box opens under the splash.
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <sqlite3.h>

#include "StationFixture.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/DamagedDatabases.h"
#include "app/window/QuorCatalogueServices.h"
#include "app/window/Startup.h"
#include "app/window/StartupSplash.h"
#include "app/window/frmDamagedDatabase.h"
#include "common/ModalCloser.h"
#include "common/PageDamage.h"
#include "database/editors/CompMaintRules.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/CompanyBackup.h"
#include "shell/Global.h"
#include "shell/forms/PasswordDlg.h"

namespace {
constexpr int DealsInBackup = 400;

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first page of a table's rows past its first few (the database closed).
int LeafPageOf(const QString& file, const char* table) {
    const QList<int> pages = PageDamage::LeafPages(file, table);
    return pages.size() > 4 ? pages[pages.size() / 2] : -1;
}

class DamagedStationTest : public TStationTest {
protected:
    // A day's station: company 1 with its deals, a backup of them in the company's Backup
    // folder written by the program's own backup, then more deals; the program closed.
    void SetUpStation() {
        TStartup first(&Link);
        ASSERT_TRUE(first.Run());
        DataPath = first.App().DataPath();
        TDatabase::ForFolder(DataPath).ExecSQL(
            "INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (1, 'CMF01', 'MOTORS 1')");
        {
            TQuorCatalogueServices catalogue(first.App(), first.Settings());
            TCompMaintRules::CreateCompanyTables(catalogue, DataPath + "Company 1");
        }
        first.App().Company().SetId(1);
        first.Settings().SetActiveCompanyId(1);
        Company = first.App().Company().CompanyPath();
        ASSERT_FALSE(Company.isEmpty());
        TDatabase& db = TDatabase::ForFolder(Company);
        for (int i = 1; i <= DealsInBackup + 100; ++i) {
            if (i == DealsInBackup + 1)
                ASSERT_TRUE(TCompanyBackup({DataPath, Company, "MOTORS 1"}).DoBackup(Backup()));
            db.ExecSQL(QStringLiteral("INSERT INTO QzRegt (Control, Own1LastName) VALUES ('%1', '%2')")
                           .arg(i, 8, 10, QLatin1Char('0'))
                           .arg(QString(60, QLatin1Char('A' + i % 26))));
        }
        first.Shutdown();
        for (const QString& folder : {Company, DataPath})
            TDatabase::ForFolder(folder).Close();
        ReleasePrevInstanceLocks();
        File = TDatabase::FilePathFor(Company);
    }
    QString Backup() const { return Company + "/Backup/20261224post.zip"; }
    void CutInHalf() {
        QFile f(File);
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    void ZeroPage(int page) {
        ASSERT_GT(page, 0);
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(page - 1) * 4096);
        f.write(QByteArray(4096, '\0'));
    }
    qint64 Deals() { return TDatabase::ForFolder(Company).RowCount("QzRegt"); }
    // Bytes flipped in a table's layout text: "malformed database schema".
    void GarbleLayoutOf(const char* table) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(File).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
        const QByteArray sql = sqlite3_step(s) == SQLITE_ROW ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) : QByteArray();
        sqlite3_finalize(s);
        sqlite3_close(db);
        ASSERT_FALSE(sql.isEmpty());
        QFile f(File);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qsizetype at = f.readAll().indexOf(sql.left(40));
        ASSERT_GE(at, 0);
        f.seek(at + sql.indexOf('('));
        f.write("#!");
    }

    QString Company, DataPath, File;
};
} // namespace

TEST_F(DamagedStationTest, ClosingLeavesTheDatabaseAndSaysWhyTheProgramEnds) {
    SetUpStation();
    CutInHalf();
    const QByteArray damaged = Read(File);
    QString told;
    bool canRestore = false;
    auto answer = TModalCloser::AnswerNext<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        told = form.lblText->text();
        canRestore = form.btnRestore->isEnabled();
        form.btnClose->click();
    });
    TStartup startup(&Link);
    EXPECT_FALSE(startup.Run());
    EXPECT_TRUE(told.contains("The database of Company 1 (MOTORS 1) is damaged:\n" + File))
        << told.toStdString();
    EXPECT_TRUE(told.contains("malformed")) << told.toStdString();
    EXPECT_TRUE(told.contains("the newest is 20261224post.zip of ")) << told.toStdString();
    EXPECT_TRUE(canRestore);
    EXPECT_EQ(Messages.Texts(), QStringList{"The program ends: the database of Company 1 (MOTORS 1) (" +
                                            File + ") is damaged."});
    EXPECT_TRUE(startup.Steps().contains("DamagedDatabase"));
    EXPECT_FALSE(startup.Steps().contains("EncryptionVerified")) << "nothing reads the damaged tables";
    EXPECT_EQ(Read(File), damaged);
}

enum class TDamage { CutInHalf, PageOfZeros, JunkInAPage, LayoutPageOfZeros, FirstPageOfZeros, DealsLayoutGarbled };

struct TDamageCase {
    const char* Behaviour;
    TDamage Damage;
    bool DealsCounted; // the deals' count can still be read, so the rows lost are told exactly
    bool LosesTables = false; // whole tables are lost: the rebuilt copy waits for the clerk's word
};

class DamageMendedTest : public DamagedStationTest, public ::testing::WithParamInterface<TDamageCase> {
protected:
    void Damage() {
        const int page = LeafPageOf(File, "QzRegt");
        switch (GetParam().Damage) {
        case TDamage::FirstPageOfZeros:
            // One torn write over the header and the top of the layouts.
            ZeroPage(1);
            break;
        case TDamage::DealsLayoutGarbled:
            GarbleLayoutOf("QzRegt");
            break;
        case TDamage::LayoutPageOfZeros:
            ZeroPage(LeafPageOf(File, "pw_layout"));
            break;
        case TDamage::CutInHalf:
            CutInHalf();
            break;
        case TDamage::PageOfZeros:
            ZeroPage(page);
            break;
        case TDamage::JunkInAPage: {
            // Part of the rows of one page overwritten; the page itself can still be walked.
            QFile f(File);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(qint64(page - 1) * 4096 + 2048);
            f.write(QByteArray(256, char(0x5A)));
            break;
        }
        }
        ASSERT_NE(TTableUpkeep::CheckFileAt(File).ErrorLevel, 0);
    }
};

// Restore from the newest backup that restores, after the support code, brings the station up
// with the backup's deals, whatever the damage.
TEST_P(DamageMendedTest, RestoreOfTheNewestBackupBringsTheStationBack) {
    SetUpStation();
    // A newer archive that does not restore is passed over for the next one.
    const QString broken = Company + "/Backup/20261225pre.zip";
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK not an archive");
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }
    Damage();
    int asked = 0;
    auto choose = TModalCloser::Answer<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        ++asked;
        form.btnRestore->click();
    });
    int codes = 0;
    auto code = TModalCloser::Answer<TPasswordDlg>([&](TPasswordDlg& dlg) {
        ++codes;
        dlg.accept();
    });
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run()) << Messages.Texts().join("; ").toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(codes, 1);
    EXPECT_EQ(TTableUpkeep::CheckFileAt(File).ErrorLevel, 0);
    EXPECT_EQ(Deals(), DealsInBackup);
    ASSERT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join("; ").toStdString();
    EXPECT_TRUE(Messages.Texts()[0].startsWith("MOTORS 1 restored from " + Backup() + ": "))
        << Messages.Texts()[0].toStdString();
    EXPECT_TRUE(Messages.Texts()[0].contains("\nNewer backups that did not restore:\n20261225pre.zip: "))
        << Messages.Texts()[0].toStdString();
    EXPECT_TRUE(startup.Steps().contains("EncryptionVerified"));
}

// Rebuild writes every readable row into a fresh file, keeps the damaged one aside and tells
// how many rows of which table were lost; the station then starts with what was kept.
TEST_P(DamageMendedTest, RebuildKeepsEveryReadableRowAndTellsWhatWasLost) {
    SetUpStation();
    const TTableDef layout = TDatabase::ForFolder(Company).TableDefinition("QzRegt");
    TDatabase::Release(Company);
    Damage();
    const QByteArray damaged = Read(File);
    QStringList told;
    auto choose = TModalCloser::Answer<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        told << form.lblText->text();
        if (told.size() == 1)
            form.btnRebuild->click();
        else if (GetParam().LosesTables && told.size() == 2)
            form.btnUseRebuilt->click();
        else
            form.btnClose->click();
    });
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run()) << told.join("\n---\n").toStdString() << "\n---\n"
                               << Messages.Texts().join("\n---\n").toStdString() << "\n---\n"
                               << startup.Steps().join(", ").toStdString();
    EXPECT_EQ(told.size(), GetParam().LosesTables ? 2 : 1);
    EXPECT_EQ(TTableUpkeep::CheckFileAt(File).ErrorLevel, 0);
    const qint64 deals = Deals();
    ASSERT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join("; ").toStdString();
    // A copy that lost whole tables is told as not mended, with what it kept, before it is used.
    const QString result = GetParam().LosesTables ? told.value(1) + QLatin1Char('\n') : Messages.Texts()[0];
    EXPECT_TRUE(result.startsWith("Rebuild " +
                                  QString(GetParam().LosesTables ? "could not mend" : "wrote") +
                                  " the database of Company 1 (MOTORS 1) (" + File +
                                  (GetParam().LosesTables ? "): no row of QzRegt" : ") anew with every row that could be read:\n")))
        << result.toStdString();
    const qint64 lost = DealsInBackup + 100 - deals;
    if (lost == 0)
        EXPECT_FALSE(result.contains("QzRegt:")) << result.toStdString();
    else if (GetParam().DealsCounted)
        EXPECT_TRUE(result.contains(QStringLiteral("QzRegt: %1 rows lost, %2 kept").arg(lost).arg(deals)))
            << result.toStdString();
    else
        // How many were on the pages cut off cannot be read; that some were lost is told.
        EXPECT_TRUE(result.contains(QStringLiteral("\nQzRegt: ")) && result.contains(QStringLiteral("lost")) &&
                    result.contains(QStringLiteral(" %1 kept\n").arg(deals)))
            << result.toStdString();
    // The damaged file as it was, for support.
    const QStringList aside = QDir(Company).entryList({"Damaged *"}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Read(Company + "/" + aside[0] + "/Tables.sqlite"), damaged);
    EXPECT_TRUE(result.contains("The damaged file is kept in " + Company + "/" + aside[0])) << result.toStdString();
    // The deals table keeps its widths whatever page of the layouts was lost.
    const TTableDef after = TDatabase::ForFolder(Company).TableDefinition("QzRegt");
    ASSERT_EQ(after.Fields.size(), layout.Fields.size());
    for (int i = 0; i < after.Fields.size(); ++i)
        EXPECT_EQ(after.Fields[i].Size, layout.Fields[i].Size) << after.Fields[i].Name.toStdString();
    const QString rebuildLog = QString::fromLatin1(Read(startup.App().LogPath() + "Rebuild.Log"));
    EXPECT_TRUE(rebuildLog.contains("Rebuild All of Company 1 (MOTORS 1)")) << rebuildLog.toStdString();
    EXPECT_TRUE(rebuildLog.contains(GetParam().LosesTables ? "was put in place at the clerk's word"
                                                           : "the database is sound"))
        << rebuildLog.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Damage, DamageMendedTest,
                         ::testing::Values(TDamageCase{"CutInHalf", TDamage::CutInHalf, false, true},
                                           TDamageCase{"PageOfZeros", TDamage::PageOfZeros, true},
                                           TDamageCase{"JunkInAPage", TDamage::JunkInAPage, true},
                                           TDamageCase{"LayoutPageOfZeros", TDamage::LayoutPageOfZeros, true},
                                           TDamageCase{"FirstPageOfZeros", TDamage::FirstPageOfZeros, true},
                                           TDamageCase{"DealsLayoutGarbled", TDamage::DealsLayoutGarbled, true}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// Where the file's own layout is lost the deals are read through the program's: every deal kept.
class LayoutLostTest : public DamageMendedTest {};

TEST_P(LayoutLostTest, NoDealIsLost) {
    SetUpStation();
    Damage();
    auto choose = TModalCloser::Answer<TfrmDamagedDatabase>([](TfrmDamagedDatabase& form) { form.btnRebuild->click(); });
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run()) << Messages.Texts().join("\n---\n").toStdString();
    EXPECT_EQ(Deals(), DealsInBackup + 100);
}

INSTANTIATE_TEST_SUITE_P(Damage, LayoutLostTest,
                         ::testing::Values(TDamageCase{"FirstPageOfZeros", TDamage::FirstPageOfZeros, true},
                                           TDamageCase{"DealsLayoutGarbled", TDamage::DealsLayoutGarbled, true}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// A Rebuild that keeps no deal of a company that held them does not start the station as
// mended: it says so and the box comes back with Restore the default, the rebuilt copy beside it.
class RebuildLosingEveryDealTest : public DamagedStationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RebuildLosingEveryDealTest, OffersRestoreFirstAndTheRebuiltCopyOnlyAtTheClerksWord) {
    const bool useRebuilt = GetParam();
    SetUpStation();
    for (int page : PageDamage::LeafPages(File, "QzRegt"))
        ZeroPage(page);
    QStringList told;
    bool restoreDefault = false, offered = false;
    auto choose = TModalCloser::Answer<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        told << form.lblText->text();
        if (told.size() == 1) {
            EXPECT_FALSE(form.btnUseRebuilt->isVisibleTo(&form));
            form.btnRebuild->click();
            return;
        }
        restoreDefault = form.btnRestore->isDefault() && !form.btnRebuild->isDefault();
        offered = form.btnUseRebuilt->isVisibleTo(&form);
        (useRebuilt ? form.btnUseRebuilt : form.btnRestore)->click();
    });
    auto code = TModalCloser::Answer<TPasswordDlg>([](TPasswordDlg& dlg) { dlg.accept(); });
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run()) << told.join("\n---\n").toStdString();
    ASSERT_EQ(told.size(), 2) << told.join("\n---\n").toStdString();
    EXPECT_TRUE(told[1].startsWith("Rebuild could not mend the database of Company 1 (MOTORS 1) (" + File +
                                   "): no row of QzRegt could be read"))
        << told[1].toStdString();
    EXPECT_TRUE(restoreDefault);
    EXPECT_TRUE(offered);
    EXPECT_EQ(Deals(), useRebuilt ? 0 : DealsInBackup);
    if (useRebuilt) {
        ASSERT_EQ(Messages.Texts().size(), 1);
        EXPECT_EQ(Messages.Texts()[0], "The database of Company 1 (MOTORS 1) (" + File +
                                           ") is the rebuilt copy: no row of QzRegt was kept.");
    }
}

INSTANTIATE_TEST_SUITE_P(Choice, RebuildLosingEveryDealTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "UseRebuilt" : "Restore"); });

// --- a database emptied or gone ----------------------------------------------------------------

struct TEmptiedCase {
    const char* Behaviour;
    bool DataFolder; // else the company's
    bool Remove;     // else cut to 0 bytes
    const char* Reason;
};

class EmptiedDatabaseTest : public DamagedStationTest, public ::testing::WithParamInterface<TEmptiedCase> {};

// A station that held data never starts over with an empty database in silence: the start
// names the file and restores the newest backup.
TEST_P(EmptiedDatabaseTest, IsToldAsDamageAndTheNewestBackupRestoresIt) {
    SetUpStation();
    const QString file = GetParam().DataFolder ? TDatabase::FilePathFor(DataPath) : File;
    for (const QString& folder : {Company, DataPath})
        TDatabase::Release(folder);
    for (const char* journal : {"-wal", "-shm"})
        QFile::remove(file + journal);
    if (GetParam().Remove)
        ASSERT_TRUE(QFile::remove(file));
    else
        ASSERT_TRUE(QFile(file).resize(0));
    QString told;
    bool canRestore = false;
    bool canRebuild = true;
    auto choose = TModalCloser::AnswerNext<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        told = form.lblText->text();
        canRestore = form.btnRestore->isEnabled();
        canRebuild = form.btnRebuild->isEnabled();
        form.btnRestore->click();
    });
    auto code = TModalCloser::Answer<TPasswordDlg>([](TPasswordDlg& dlg) { dlg.accept(); });
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run()) << told.toStdString() << Messages.Texts().join("; ").toStdString();
    const QString name = GetParam().DataFolder ? "the data folder" : "Company 1 (MOTORS 1)";
    EXPECT_TRUE(told.startsWith("The database of " + name + " is damaged:\n" + file + "\n" +
                                QLatin1String(GetParam().Reason)))
        << told.toStdString();
    EXPECT_TRUE(canRestore);
    EXPECT_FALSE(canRebuild) << "nothing to rebuild from";
    EXPECT_TRUE(told.contains("the newest is 20261224post.zip of ")) << told.toStdString();
    EXPECT_TRUE(Messages.Texts().value(0).startsWith((GetParam().DataFolder ? "The data folder" : "MOTORS 1") +
                                                     QString(" restored from ") + Backup()))
        << Messages.Texts().join("; ").toStdString();
    EXPECT_EQ(TDatabase::ForFolder(DataPath).RowCount("QzCompny"), 1);
    EXPECT_EQ(startup.App().Company().Id(), 1);
    // Only the damaged database goes back: the other keeps what was entered since the backup.
    EXPECT_EQ(Deals(), GetParam().DataFolder ? DealsInBackup + 100 : DealsInBackup);
}

INSTANTIATE_TEST_SUITE_P(
    Emptied, EmptiedDatabaseTest,
    ::testing::Values(TEmptiedCase{"CompanyCutToNothing", false, false, "The file is empty (0 bytes)."},
                      TEmptiedCase{"CompanyRemoved", false, true, "The file is missing."},
                      TEmptiedCase{"DataFolderCutToNothing", true, false, "The file is empty (0 bytes)."},
                      TEmptiedCase{"DataFolderRemoved", true, true, "The file is missing."}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// The settings still hold this station's marker but its data folder is gone (and with it every
// backup): told, not started over as a new station; nothing can restore it, so Close ends.
TEST_F(DamagedStationTest, AMarkedStationWhoseDataIsGoneIsToldNotStartedOver) {
    SetUpStation();
    for (const QString& folder : {Company, DataPath})
        TDatabase::Release(folder);
    ASSERT_TRUE(QDir(DataPath).removeRecursively());
    QString told;
    bool canRestore = true, canRebuild = true;
    auto answer = TModalCloser::AnswerNext<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        told = form.lblText->text();
        canRestore = form.btnRestore->isEnabled();
        canRebuild = form.btnRebuild->isEnabled();
        form.btnClose->click();
    });
    TStartup startup(&Link);
    EXPECT_FALSE(startup.Run());
    const QString file = TDatabase::FilePathFor(DataPath);
    EXPECT_TRUE(told.startsWith("The database of the data folder is damaged:\n" + file + "\nThe file is missing."))
        << told.toStdString();
    EXPECT_TRUE(told.contains("No backup of the data folder was found to restore.")) << told.toStdString();
    EXPECT_FALSE(canRestore);
    EXPECT_FALSE(canRebuild);
    EXPECT_FALSE(QFileInfo::exists(file)) << "no empty station was made";
}

// The data folder's own database is judged before anything reads it: its damage is named with
// its file, like a company's, not met as an error that ends the start.
TEST_F(DamagedStationTest, TheDataFolderDatabaseIsCheckedBeforeItIsRead) {
    SetUpStation();
    const QString file = TDatabase::FilePathFor(DataPath);
    TDatabase::Release(DataPath);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(16);
        f.write(QByteArray(84, char(0x5A))); // the header's page size and counters
    }
    QString told;
    auto answer = TModalCloser::AnswerNext<TfrmDamagedDatabase>([&](TfrmDamagedDatabase& form) {
        told = form.lblText->text();
        form.btnClose->click();
    });
    TStartup startup(&Link);
    EXPECT_FALSE(startup.Run());
    EXPECT_TRUE(told.startsWith("The database of the data folder is damaged:\n" + file + "\n")) << told.toStdString();
    EXPECT_EQ(Messages.Texts(),
              QStringList{"The program ends: the database of the data folder (" + file + ") is damaged."});
    EXPECT_TRUE(startup.Steps().contains("DamagedDatabase"));
}

// --- the settings file -------------------------------------------------------------------------

struct TSettingsCase {
    const char* Behaviour;
    bool Remove;      // else the file is overwritten with Content
    const char* Told; // start of the text the clerk reads
    bool KeptAside;
};

class SettingsFileLostTest : public DamagedStationTest,
                             public ::testing::WithParamInterface<TSettingsCase> {};

TEST_P(SettingsFileLostTest, TheClerkIsToldAndAnUnreadableFileIsKeptAside) {
    SetUpStation();
    const QString ini = ConfigIni().IniFileName();
    ConfigIni().SetValue("BackupDir", "/srv/backups/", "APPLICATION", itString);
    QByteArray garbled = "[APPLICATION\r\n";
    QRandomGenerator random(69);
    for (int i = 0; i < 3000; ++i)
        garbled += char(random.bounded(256));
    if (GetParam().Remove)
        QFile::remove(ini);
    else {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(garbled);
    }
    FreeIniStores();

    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    ASSERT_FALSE(Messages.Texts().isEmpty());
    const QString told = Messages.Texts()[0];
    EXPECT_TRUE(told.startsWith(QString::fromLatin1(GetParam().Told) + ini)) << told.toStdString();
    EXPECT_TRUE(told.contains("The station starts from its default settings")) << told.toStdString();
    EXPECT_TRUE(startup.Settings().BackupDir().isEmpty() ||
                !startup.Settings().BackupDir().startsWith("/srv"));
    const QStringList aside =
        QDir(QFileInfo(ini).absolutePath()).entryList({"PLCONFIG.INI.unreadable-*"}, QDir::Files);
    if (GetParam().KeptAside) {
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(Read(QFileInfo(ini).absolutePath() + "/" + aside[0]), garbled);
        EXPECT_TRUE(told.contains("was kept as " + QFileInfo(ini).absolutePath() + "/" + aside[0]))
            << told.toStdString();
        EXPECT_FALSE(Read(ini).contains(garbled.mid(20, 200)));
    } else {
        EXPECT_TRUE(aside.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lost, SettingsFileLostTest,
    ::testing::Values(TSettingsCase{"Missing", true, "The station's settings file ", false},
                      TSettingsCase{"Garbled", false, "The station's settings file ", true}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(DamagedStationTest, AFreshStationStartsWithoutSettingsInSilence) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    EXPECT_FALSE(startup.Steps().contains("SettingsReset"));
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("; ").toStdString();
}

// --- the splash ----------------------------------------------------------------------------------

TEST_F(DamagedStationTest, AModalWindowTakesTheSplashDown) {
    TStartupSplash splash;
    splash.Show(0, ProgramFolder());
    ASSERT_NE(splash.Window(), nullptr);
    ASSERT_TRUE(splash.Window()->isVisible());
    QDialog plain; // a window that is not modal leaves it
    plain.show();
    EXPECT_TRUE(splash.Window()->isVisible());
    plain.hide();
    bool splashUp = true;
    auto answer = TModalCloser::AnswerNext<QDialog>([&](QDialog& box) {
        splashUp = splash.Window()->isVisible();
        box.accept();
    });
    QDialog box;
    box.setWindowTitle("Release upgrade failed");
    box.exec();
    EXPECT_FALSE(splashUp) << "the box was under the splash";
    splash.Close();
    EXPECT_EQ(splash.Window(), nullptr);
}
