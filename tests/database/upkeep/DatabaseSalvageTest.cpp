// A damaged database written anew: every row that reads is kept, whatever page was lost, and a
// file of which nothing reads is left as it was.
#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "UpkeepFixture.h"
#include "common/PageDamage.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/DatabaseSalvage.h"
#include "database/upkeep/UpkeepError.h"

namespace {

class DatabaseSalvageTest : public TUpkeepTest {
protected:
    QString File() const { return TDatabase::FilePathFor(CompanyFolder()); }
    QList<int> LeafPages(const char* table) const { return PageDamage::LeafPages(File(), table); }
    // Rows of the page (read before it is zeroed).
    int RowsOn(int page) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(File()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT ncell FROM dbstat WHERE pageno = ?1", -1, &s, nullptr);
        sqlite3_bind_int(s, 1, page);
        const int cells = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return cells;
    }
    void Zero(int page, int bytes = 4096) const {
        QFile f(File());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(page - 1) * 4096);
        f.write(QByteArray(bytes, '\0'));
    }
};

// Rows after a lost page are kept however many pages lie between: only the page's own are lost.
TEST_F(DatabaseSalvageTest, OnlyTheRowsOfTheLostPagesAreLost) {
    const struct {
        const char* Behaviour;
        QList<int> Lost; // indexes into the table's leaf pages
    } cases[] = {{"FirstPage", {0}}, {"MiddlePage", {10}}, {"TwoApart", {3, 20}}, {"LastPage", {-1}}};
    for (const auto& c : cases) {
        Fill(CompanyFolder(), OwnerDef(), 2000);
        TDatabase::Release(CompanyFolder());
        const QList<int> leaves = LeafPages("QzOwner");
        ASSERT_GT(leaves.size(), 21);
        int lostRows = 0;
        for (int i : c.Lost) {
            const int page = leaves[i < 0 ? leaves.size() - 1 : i];
            lostRows += RowsOn(page);
            Zero(page);
        }
        ASSERT_NE(TTableUpkeep::CheckFileAt(File()).ErrorLevel, 0) << c.Behaviour;
        const TSalvageResult result = TDatabaseSalvage::Run(CompanyFolder());
        EXPECT_EQ(TTableUpkeep::CheckFileAt(File()).ErrorLevel, 0) << c.Behaviour;
        EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzOwner"), 2000 - lostRows) << c.Behaviour;
        const auto owner = std::find_if(result.Tables.begin(), result.Tables.end(),
                                        [](const TSalvagedTable& t) { return t.Name == u"QzOwner"; });
        ASSERT_NE(owner, result.Tables.end());
        EXPECT_EQ(owner->Kept, 2000 - lostRows) << c.Behaviour;
        // No index counts the rows: the rowids skipped are told, or that the rows after the
        // last page that reads are gone.
        const QString told = c.Lost.contains(-1)
                                 ? QStringLiteral("QzOwner: the rows past an unreadable page were lost (how many "
                                                  "cannot be read), %1 kept")
                                       .arg(2000 - lostRows)
                                 : QStringLiteral("QzOwner: up to %1 rows lost, %2 kept").arg(lostRows).arg(2000 - lostRows);
        EXPECT_TRUE(TDatabaseSalvage::Summary(result).contains(told))
            << c.Behaviour << ": " << TDatabaseSalvage::Summary(result).join("; ").toStdString();
        TDatabase::Release(CompanyFolder());
        for (const QString& aside : QDir(CompanyFolder()).entryList({"Damaged *"}, QDir::Dirs))
            QDir(CompanyFolder() + "/" + aside).removeRecursively();
        QFile::remove(File());
    }
}

// Nothing of the file reads and no sound layout is given: the file stays as it was, named.
TEST_F(DatabaseSalvageTest, AFileOfWhichNothingReadsIsLeftAsItWas) {
    Fill(CompanyFolder(), OwnerDef(), 50);
    TDatabase::Release(CompanyFolder());
    Zero(1, 100);
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    try {
        TDatabaseSalvage::Run(CompanyFolder());
        FAIL() << "a file of which nothing reads was reported rebuilt";
    } catch (const EUpkeepError& e) {
        EXPECT_TRUE(e.Message().startsWith("Nothing of " + File() + " can be read")) << e.Message().toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Tables wide enough that their layouts fill several pages of the file's schema, as the
// program's own do.
class DatabaseLayoutLostTest : public DatabaseSalvageTest {
protected:
    static TTableDef WideDef(const QString& name) {
        TTableDef d = OwnerDef(name);
        for (int i = 0; i < 60; ++i)
            d.Fields.append(Field(QStringLiteral("Remark%1WithALongerName").arg(i), TFieldType::Alpha, 40));
        return d;
    }
    static void Make(const QString& folder, int rows) {
        for (int t = 0; t < 12; ++t)
            Fill(folder, WideDef(QStringLiteral("QzWide%1").arg(t)), t % 5 == 0 ? rows : 0);
        TDatabase::Release(folder);
    }
    QString Twin() const { return DataRoot() + "/twin"; }
    void SetUp() override {
        DatabaseSalvageTest::SetUp();
        QDir().mkpath(Twin());
        Make(Twin(), 0);
    }
    QString SchemaText(const char* table) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(File()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
        const QString sql = sqlite3_step(s) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) : QString();
        sqlite3_finalize(s);
        sqlite3_close(db);
        return sql;
    }
    qint64 Rows(const char* table) { return TDatabase::ForFolder(CompanyFolder()).RowCount(table); }
};

// The file's own layout lost (its first page torn, a table's layout text garbled): the rows are
// read through the program's layouts, none is lost and the file is put back in place.
TEST_F(DatabaseLayoutLostTest, RowsAreReadThroughTheProgramsLayoutsWhereTheFilesAreLost) {
    struct TCase {
        const char* Behaviour;
        bool FirstPage; // else QzWide5's layout text
    };
    for (const TCase& c : {TCase{"FirstPageOfZeros", true}, TCase{"LayoutTextGarbled", false}}) {
        SCOPED_TRACE(c.Behaviour);
        Make(CompanyFolder(), 300);
        ASSERT_GE(LeafPages("sqlite_schema").size() + LeafPages("sqlite_master").size(), 2)
            << "the schema fills more than the first page";
        if (c.FirstPage) {
            Zero(1);
        } else {
            const QByteArray sql = SchemaText("QzWide5").toUtf8();
            QFile f(File());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const qsizetype at = f.readAll().indexOf(sql.left(60));
            ASSERT_GE(at, 0);
            f.seek(at + sql.indexOf('('));
            f.write("#");
        }
        ASSERT_NE(TTableUpkeep::CheckFileAt(File()).ErrorLevel, 0);
        const TSalvageResult result = TDatabaseSalvage::Run(CompanyFolder(), Twin());
        EXPECT_TRUE(result.Waiting.isEmpty());
        EXPECT_TRUE(result.Emptied().isEmpty()) << result.Emptied().join(", ").toStdString();
        EXPECT_EQ(TTableUpkeep::CheckFileAt(File()).ErrorLevel, 0);
        EXPECT_EQ(Rows("QzWide0"), 300);
        EXPECT_EQ(Rows("QzWide5"), 300);
        EXPECT_EQ(Rows("QzWide10"), 300);
        EXPECT_TRUE(TDatabaseSalvage::Summary(result).contains("No row was lost."))
            << TDatabaseSalvage::Summary(result).join("; ").toStdString();
        EXPECT_FALSE(QFile::exists(File() + ".salvage")) << "the work copy is gone";
        TDatabase::Release(CompanyFolder());
        for (const QString& aside : QDir(CompanyFolder()).entryList({"Damaged *"}, QDir::Dirs))
            QDir(CompanyFolder() + "/" + aside).removeRecursively();
        QFile::remove(File());
    }
}

// A copy that kept no row of a table that held rows is no mend: it waits beside the damaged
// file, which stays in place as it was, until it is chosen.
TEST_F(DatabaseSalvageTest, ACopyThatLostAWholeTableWaitsAndTheDamagedFileStays) {
    Fill(CompanyFolder(), OwnerDef(), 2000);
    TDatabase::Release(CompanyFolder());
    for (int page : LeafPages("QzOwner"))
        Zero(page);
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray damaged = f.readAll();
    f.close();
    TSalvageResult result = TDatabaseSalvage::Run(CompanyFolder());
    EXPECT_EQ(result.Emptied(), QStringList{"QzOwner"});
    ASSERT_FALSE(result.Waiting.isEmpty());
    EXPECT_EQ(TTableUpkeep::CheckFileAt(result.Waiting).ErrorLevel, 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
    f.close();
    TDatabaseSalvage::Adopt(result);
    EXPECT_TRUE(result.Waiting.isEmpty());
    EXPECT_EQ(TTableUpkeep::CheckFileAt(File()).ErrorLevel, 0);
    EXPECT_EQ(TDatabase::ForFolder(CompanyFolder()).RowCount("QzOwner"), 0);
}

} // namespace
