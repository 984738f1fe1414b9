/*
 * Starts the maintenance child on a freshly built data folder, stops it at a chosen point and
 * compares what is left on disk with what an undisturbed run leaves. Build writes the tables,
 * RunChild waits for the child's exit or kills it once its marker file appears, and
 * ExpectConsistent and Dump then read the same folders from the test process. Child and test meet
 * only through files, environment, output and exit code, so the test releases its databases before
 * each child start. Data, log and dealer paths derive from a root name, so each root is an
 * independent set.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <zip.h>

#include "UpkeepFixture.h"
#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/TableUpkeep.h"

// The daily run dies (SIGKILL) at four points in a child process; afterwards every database
// passes the integrity check, no deal is in both the working and the archive table or gone
// before its purge date, a morning archive present opens whole, and the next run leaves the
// tables an uninterrupted run leaves.
class OvernightKillTest : public TUpkeepTest {
protected:
    // The child's backup, deal and posting kill points look at company 2, so there must be at
    // least two companies. The posting lines the test expects are written out for exactly three.
    static constexpr int CompanyCount = 3;
    static constexpr int Deals = 30;
    static constexpr int Archived = 10;

    QString Data(const QString& root) const { return TempPath(root + "/DATA"); }
    QString Logs(const QString& root) const { return TempPath(root + "/LOGS"); }
    QString Dealer(const QString& root) const { return TempPath(root + "/dealer.txt"); }
    static QString Company(const QString& data, int id) { return data + QStringLiteral("/Company %1").arg(id); }
    // DealControl(1, 3) gives "C1000003": the company number, then i padded to six digits. The
    // letter C or P keeps moved deals and rows that began in the archive apart once both are in
    // the archive table.
    static QString DealControl(int id, int i) { return QStringLiteral("C%1%2").arg(id).arg(i, 6, 10, QLatin1Char('0')); }
    static QString ArchiveControl(int id, int i) { return QStringLiteral("P%1%2").arg(id).arg(i, 6, 10, QLatin1Char('0')); }
    // Odd rows get 1 September and even rows 1 December. The child runs on 17 December and keeps
    // 60 days, which reaches back to 18 October, so only the odd rows may be purged.
    static bool OldArchive(int i) { return i % 2 == 1; }  // DMVDate before the purge cut-off

    static void Append(const QString& folder, int kind, const QList<std::pair<const char*, QVariant>>& values) {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        t.Append();
        for (const auto& [name, value] : values)
            t.FieldByName(QLatin1String(name)).SetValue(value);
        t.Post();
    }

    // Three companies with deals to move, archived deals to keep and to purge, and the files a
    // restore puts back beside the database.
    void Build(const QString& root) {
        const QString data = Data(root);
        QDir().mkpath(data);
        QDir().mkpath(Logs(root));
        TTableDef flags;
        flags.Name = "QzFlags";
        flags.Fields = {Field("Id", TFieldType::Integer), Field("Name", TFieldType::Alpha, 30), Field("Done", TFieldType::Logical)};
        TDatabase::ForFolder(data).CreateTable(flags);
        for (int id = 1; id <= CompanyCount; ++id) {
            TTable t;
            t.SetDatabaseName(data);
            t.SetTableName("QzFlags");
            t.Open();
            t.Append();
            t.FieldByName("Id").SetAsInteger(id);
            t.FieldByName("Name").SetAsString(QStringLiteral("Dealer %1").arg(id));
            t.FieldByName("Done").SetAsBoolean(false);
            t.Post();

            const QString folder = Company(data, id);
            QDir().mkpath(folder + "/Printer");
            TDatabase& db = CreateLayoutTables(
                folder, {ttReg, ttReg2, ttRegPurge, ttReg2Purge, ttInqArchive, ttIvMaster, ttIvDetail}, "Ver54A");
            // One transaction covers the 80 rows of a company (30 deals and 10 archived ones, each
            // with a companion row). Append opens its own TTable for each row, on this same
            // folder.
            TTransaction tx(db);
            for (int i = 1; i <= Deals; ++i) {
                // Of the 30 deals the ten multiples of 3 get T, the remaining multiples of 5 (5,
                // 10, 20, 25) get X, and sixteen get V. The test of 3 comes first, so 15 and 30
                // are T.
                const QString status = i % 3 == 0 ? "T" : i % 5 == 0 ? "X" : "V";
                // 10 December is only a week before the child's clock, so a deal moved to the
                // archive is still within the 60 days. That lets ExpectConsistent demand each deal
                // in one table or the other.
                Append(folder, ttReg, {{"Control", DealControl(id, i)}, {"TransactionStatus", status}, {"DMVDate", "20261210"}});
                Append(folder, ttReg2, {{"Control", DealControl(id, i)}});
            }
            for (int i = 1; i <= Archived; ++i) {
                Append(folder, ttRegPurge, {{"Control", ArchiveControl(id, i)}, {"TransactionStatus", "T"},
                                            {"DMVDate", OldArchive(i) ? "20260901" : "20261201"}});
                Append(folder, ttReg2Purge, {{"Control", ArchiveControl(id, i)}});
            }
            tx.Commit();
            for (const QString& name : {QStringLiteral("/ConfdAgree.ini"), QStringLiteral("/Printer/Deals.ndr")}) {
                QFile f(folder + name);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QStringLiteral("company %1\n").arg(id).toUtf8());
            }
        }
        ReleaseAll(root);
    }
    // Build, ExpectConsistent and Dump end with this, so the test has let go of the data folder
    // and the company databases before the next child opens them.
    void ReleaseAll(const QString& root) {
        TDatabase::Release(Data(root));
        for (int id = 1; id <= CompanyCount; ++id)
            TDatabase::Release(Company(Data(root), id));
    }

    // Runs the child; with a kill point, kills it there (SIGKILL) and returns -1.
    int RunChild(const QString& root, const QString& killAt = QString(), int failCompany = 0) {
        const QString marker = TempPath(root + "/killed.marker");
        // A marker left by an earlier child would make the polling loop kill the new one at once.
        QFile::remove(marker);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test's own environment is inherited, so a stray PW_KILL_AT has to go; without it the
        // child splits an empty text into one part and sets no kill point.
        env.remove("PW_KILL_AT");
        if (!killAt.isEmpty())
            env.insert("PW_KILL_AT", killAt);
        env.insert("PW_KILL_MARKER", marker);
        env.insert("PW_FAIL_COMPANY", QString::number(failCompany));
        child.setProcessEnvironment(env);
        child.setProgram(TestsFolder() + "/pw_overnight_child");
        child.setArguments({Data(root), Logs(root), Dealer(root)});
        child.start();
        EXPECT_TRUE(child.waitForStarted(5000));
        if (killAt.isEmpty()) {
            EXPECT_TRUE(child.waitForFinished(120000));
            Output = child.readAllStandardOutput() + child.readAllStandardError();
            // A crash gives -2, which cannot be mistaken for the child's own codes 0 and 2 or for
            // the -1 of a killed run.
            return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
        }
        // Poll the marker; the child waits there until it is killed.
        bool reached = false;
        // Without a marker, the comma expression waits up to 10 ms for the child to end and then
        // yields false. 12000 rounds make about two minutes, and a child that exits early ends the
        // loop through its state.
        for (int i = 0; i < 12000 && !reached && child.state() != QProcess::NotRunning; ++i)
            reached = QFile::exists(marker) || (child.waitForFinished(10), false);
        if (reached)
            child.kill();
        child.waitForFinished(10000);
        Output = child.readAllStandardOutput() + child.readAllStandardError();
        EXPECT_TRUE(reached) << "kill point " << killAt.toStdString() << " not reached: " << Output.toStdString();
        return -1;
    }

    // Each row becomes "Control:status", for example "C1000003:T". A table without a
    // TransactionStatus field gives an empty part after the colon. The list is sorted so that two
    // tables compare equal whatever order their rows were written in.
    static QStringList Controls(const QString& folder, int kind) {
        QStringList list;
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        TField* status = t.FindField("TransactionStatus");
        for (t.First(); !t.Eof(); t.Next())
            list << t.FieldByName("Control").AsString() + ":" + (status ? status->AsString() : QString());
        list.sort();
        return list;
    }
    static QSet<QString> Keys(const QStringList& rows) {
        QSet<QString> keys;
        for (const QString& r : rows)
            keys.insert(r.section(':', 0, 0));
        return keys;
    }

    // Reads every entry of an archive (libzip checks each entry's CRC as it is read) and checks the
    // company database inside it.
    void ExpectArchiveWhole(const QString& zipName) {
        int code = 0;
        zip_t* zip = zip_open(QFile::encodeName(zipName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        ASSERT_NE(zip, nullptr) << zipName.toStdString() << " does not open (" << code << ")";
        bool database = false;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
            zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
            ASSERT_NE(f, nullptr) << name.toStdString();
            QByteArray bytes;
            char buffer[65536];
            zip_int64_t got = 0;
            while ((got = zip_fread(f, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, int(got));
            // zip_fread returns 0 at the end of the entry and a negative value on an error, so
            // leaving the loop alone does not prove the entry was read whole.
            EXPECT_EQ(got, 0) << name.toStdString() << " of " << zipName.toStdString() << " is damaged";
            zip_fclose(f);
            // Exactly one slash picks the database directly inside a top folder of the archive;
            // the same file name at the root or deeper down is not taken for the company's.
            if (name.count('/') == 1 && name.endsWith("/" + TDatabase::FileName())) {
                const QString copy = TempPath("archive-check.db");
                QFile::remove(copy);
                QFile out(copy);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(bytes);
                out.close();
                EXPECT_EQ(TTableUpkeep::CheckFileAt(copy).ErrorLevel, 0) << zipName.toStdString();
                database = true;
            }
        }
        zip_close(zip);
        EXPECT_TRUE(database) << zipName.toStdString() << " holds no company database";
    }

    // What must hold at any moment: sound databases, every deal once, nothing lost early.
    void ExpectConsistent(const QString& root) {
        const QString data = Data(root);
        EXPECT_EQ(TTableUpkeep::CheckFileAt(data + "/" + TDatabase::FileName()).ErrorLevel, 0);
        for (int id = 1; id <= CompanyCount; ++id) {
            SCOPED_TRACE(QStringLiteral("company %1").arg(id).toStdString());
            const QString folder = Company(data, id);
            EXPECT_EQ(TTableUpkeep::CheckFileAt(folder + "/" + TDatabase::FileName()).ErrorLevel, 0);
            const QSet<QString> working = Keys(Controls(folder, ttReg));
            const QSet<QString> archive = Keys(Controls(folder, ttRegPurge));
            // The copy is needed because intersect changes the set it is called on, and working is
            // used again below.
            EXPECT_TRUE(QSet<QString>(working).intersect(archive).isEmpty());
            for (int i = 1; i <= Deals; ++i)
                EXPECT_TRUE(working.contains(DealControl(id, i)) || archive.contains(DealControl(id, i))) << i;
            for (int i = 1; i <= Archived; ++i)
                if (!OldArchive(i))
                    EXPECT_TRUE(archive.contains(ArchiveControl(id, i))) << i;
            EXPECT_EQ(Keys(Controls(folder, ttReg2)), working);  // every deal with its companion row
            const QString morning = folder + "/Backup/20261216pre.zip";
            // The kill may come before a company's morning archive exists, so a missing one is
            // accepted; one that is present has to be complete.
            if (QFile::exists(morning))
                ExpectArchiveWhole(morning);
        }
        ReleaseAll(root);
    }

    // Lists the Done flags and the rows of the four deal tables of each company. The root name
    // appears in no line, so dumps of different roots can be compared directly.
    QStringList Dump(const QString& root) {
        QStringList dump;
        const QString data = Data(root);
        TTable t;
        t.SetDatabaseName(data);
        t.SetTableName("QzFlags");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            dump << QStringLiteral("flag %1 %2").arg(t.FieldByName("Id").AsInteger()).arg(t.FieldByName("Done").AsBoolean());
        t.Close();
        for (int id = 1; id <= CompanyCount; ++id)
            for (int kind : {ttReg, ttReg2, ttRegPurge, ttReg2Purge})
                for (const QString& row : Controls(Company(data, id), kind))
                    dump << QStringLiteral("%1 %2 %3").arg(id).arg(MarlowTableName(kind), row);
        ReleaseAll(root);
        return dump;
    }
    QStringList Posted(const QString& root) {
        QFile f(Dealer(root));
        QStringList lines;
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        // Compared as a sorted list, so a company posted twice shows up as an extra line, while
        // the order of the companies does not matter.
        lines.sort();
        return lines;
    }

    QString Output;
};

TEST_F(OvernightKillTest, KilledAnywhereTheNextRunEndsAsAnUninterruptedRun) {
    Build("reference");
    ASSERT_EQ(RunChild("reference"), 0) << Output.toStdString();
    const QStringList reference = Dump("reference");
    const QStringList posted = Posted("reference");
    ASSERT_EQ(posted, QStringList({"1 12/16/2026", "2 12/16/2026", "3 12/16/2026"}));
    // Deal 3 of company 1 has status T and started in the working table. Without this check, a run
    // that moved nothing would still match a reference that moved nothing.
    ASSERT_TRUE(reference.contains("1 QzRegtPg C1000003:T"));  // the run did move deals

    struct TPoint {
        const char* Behaviour;
        const char* KillAt;
        int FailCompany;  // makes that company fail, so the run restores it
    };
    // The number after the colon is the n-th visit of that point. Backup counts progress calls
    // inside company 2's morning archive, deal counts company 2's deals, and restore counts
    // progress calls of the restore that the failing company 2 brings about. The posting point
    // comes after the line is in the dealer file but before the step returns, so a second posting
    // would show.
    const TPoint points[] = {
        {"InsideTheMorningBackup", "backup:2", 0},
        {"BetweenDealsOfTheRegistrationMove", "deal:4", 0},
        {"InsideTheRestoreOfAFailedCompany", "restore:6", 2},
        {"InsideTheAccountingPosting", "posting:1", 0},
    };
    for (const TPoint& p : points) {
        SCOPED_TRACE(p.Behaviour);
        const QString root = QString::fromLatin1(p.Behaviour);
        Build(root);
        RunChild(root, QString::fromLatin1(p.KillAt), p.FailCompany);
        ExpectConsistent(root);
        // This run has neither a kill point nor a scripted failure, even after the restore case,
        // so it has to pick up the half-done state and end with exit code 0.
        EXPECT_EQ(RunChild(root), 0) << Output.toStdString();
        ExpectConsistent(root);
        EXPECT_EQ(Dump(root), reference);
        // The dealer's system got each company's posting once.
        EXPECT_EQ(Posted(root), posted);
    }
    // The resumed run said which posting must be checked.
    QFile log(Logs("InsideTheAccountingPosting") + "/OvrNight.Log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains("Dealer 2 was interrupted by an earlier run"));
}
