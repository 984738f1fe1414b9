/*
 * Damages tables in several ways and checks whether the repair finds the damage, rebuilds the
 * table or gives up with a reason. The company folder holds the tables to repair and the base
 * folder their twins, which supply the layout for a rebuild; rows that do not fit go to a separate
 * repair folder. Prepare hands these folders to the repair object and has to come before FixAll,
 * FixTable or ForceFixTable. The tests then compare the result, the list of rebuilt tables and the
 * rows that are left.
 */
#include "UpkeepFixture.h"

#include <QFile>
#include <sqlite3.h>

#include "database/engine/DatabaseError.h"
#include "database/engine/TableUpkeep.h"
#include "database/upkeep/TableRepair.h"
#include "database/upkeep/UpkeepError.h"

namespace {
// Overwrites part of the rows of one leaf page in the middle of a table with junk (the page
// header stays, so the check can still walk the table; the database must be closed).
void ZapLeafPage(const QString& file, const QString& table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // dbstat is SQLite's own table of page usage and has to be compiled into the library. Leaf
    // pages are the ones that hold a table's rows.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno",
                                 -1, &s, nullptr),
              SQLITE_OK);
    // SQLITE_TRANSIENT makes SQLite copy the name, since the temporary byte array is gone after
    // this statement.
    sqlite3_bind_text(s, 1, table.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    QList<int> pages;
    while (sqlite3_step(s) == SQLITE_ROW)
        pages.append(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    // Stands in if the page size cannot be read; a wrong size would put the junk in another page.
    int pageSize = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        pageSize = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    // With more than four leaves the middle one is neither the first nor the last, so the rows
    // with the lowest and highest Id survive for the checks.
    ASSERT_GT(pages.size(), 4);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Page numbers start at 1. Page 10 of 4096 bytes starts at 9 * 4096 = 36864, and half a page
    // further is 38912, well past the header and in the area of the rows.
    f.seek(qint64(pages[pages.size() / 2] - 1) * pageSize + pageSize / 2);
    f.write(QByteArray(256, char(0x5A)));
}
} // namespace

class TTableRepairTest : public TUpkeepTest {
protected:
    TTableRepair Repair;
    void Prepare() {
        Repair.SetAltSourceDirectory(BaseFolder());
        Repair.SetSourceDirectory(CompanyFolder());
        Repair.SetRepairTempPath(CompanyFolder() + "/Repair");
    }
};

TEST_F(TTableRepairTest, DamagedPageIsFoundAndTheTableRebuiltWithItsGoodRows) {
    Fill(CompanyFolder(), OwnerDef(), 3000);
    Fill(BaseFolder(), OwnerDef(), 0);
    // The file is about to be changed behind SQLite's back; an open connection could go on
    // answering from pages it has cached.
    TDatabase::Release(CompanyFolder());
    ZapLeafPage(TDatabase::FilePathFor(CompanyFolder()), "QzOwner");
    EXPECT_GE(TTableUpkeep(TDatabase::ForFolder(CompanyFolder())).CheckTable("QzOwner").ErrorLevel, 1);

    Prepare();
    ASSERT_TRUE(Repair.FixAll()) << Repair.LastError().toStdString() << "\n" << Repair.Messages().join('\n').toStdString();
    EXPECT_EQ(Repair.RebuiltTables(), QStringList{"QzOwner"});
    TDatabase& db = TDatabase::ForFolder(CompanyFolder());
    EXPECT_EQ(TTableUpkeep(db).CheckTable("QzOwner").ErrorLevel, 0);
    EXPECT_EQ(TTableUpkeep(db).CheckFile().ErrorLevel, 0);
    const qint64 kept = db.RowCount("QzOwner");
    // The bounds allow for the loss of some rows around the damaged page, but fewer than 200 of
    // the 3000. A full count would mean that nothing had been damaged.
    EXPECT_GT(kept, 2800);
    EXPECT_LT(kept, 3000);
    EXPECT_EQ(db.RowCount("QzOwner", "Id = 1"), 1);
    EXPECT_EQ(db.RowCount("QzOwner", "Id = 3000"), 1);
    // The working copy under the underscore name must not be left among the company's tables.
    EXPECT_FALSE(db.TableExists("_QzOwner"));
}

TEST_F(TTableRepairTest, RowsTheTwinsLayoutRefusesAreKeptInTheRepairFolder) {
    Fill(CompanyFolder(), OwnerDef(), 5);
    // The text is valid in the company's own column and becomes a misfit only in the twin, where
    // City is a whole number.
    TDatabase::ForFolder(CompanyFolder()).ExecSQL("UPDATE QzOwner SET City = 'not a number' WHERE Id = 4");
    TTableDef twin = OwnerDef();
    twin.Fields[2] = Field("City", TFieldType::Integer);
    Fill(BaseFolder(), twin, 0);

    Prepare();
    ASSERT_TRUE(Repair.FixAll()) << Repair.LastError().toStdString();
    TDatabase& db = TDatabase::ForFolder(CompanyFolder());
    // Four of the five rows fit the new layout and the fifth is in the repair folder, so none is
    // lost.
    EXPECT_EQ(db.RowCount("QzOwner"), 4);
    EXPECT_EQ(db.TableDefinition("QzOwner").Field("City")->Type, TFieldType::Integer);
    EXPECT_FALSE(db.TableExists("PROBLEMS_QzOwner"));
    TDatabase& repair = TDatabase::ForFolder(RepairFolder());
    ASSERT_TRUE(repair.TableExists("PROBLEMS_QzOwner"));
    EXPECT_EQ(repair.SelectValue("SELECT City FROM PROBLEMS_QzOwner").toString(), "not a number");
    // The old copy is dropped after a repair without failure; the rejected row stays.
    EXPECT_FALSE(repair.TableExists("_QzOwner"));

    // A second repair keeps the earlier rejected rows.
    Prepare();
    // The table now has the twin's layout and no misfits, so this run rejects nothing; the count
    // of 1 shows that it did not clear the earlier row either.
    ASSERT_TRUE(Repair.FixAll());
    EXPECT_EQ(TDatabase::ForFolder(RepairFolder()).RowCount("PROBLEMS_QzOwner"), 1);
}

// How each situation of a table ends: handled or not, rebuilt or not.
struct TLevelCase {
    const char* Behaviour;
    bool Twin;        // the base folder holds a sound twin
    bool DamagedTwin; // the twin's columns differ from its layout
    bool Stray;       // the table's columns differ from its layout (level 3)
    int Rows;
    // Chooses ForceFixTable, which also rebuilds an empty sound table but insists on a twin;
    // otherwise FixTable runs.
    bool Force;
    bool Handled;
    bool Rebuilt;
};

class TRepairLevelTest : public TTableRepairTest, public ::testing::WithParamInterface<TLevelCase> {};

TEST_P(TRepairLevelTest, EndsAsTheLevelAllows) {
    const TLevelCase& c = GetParam();
    Fill(CompanyFolder(), OwnerDef(), c.Rows);
    // Adding the column by plain SQL bypasses the stored layout, which is how the two come to
    // differ.
    if (c.Stray)
        TDatabase::ForFolder(CompanyFolder()).ExecSQL("ALTER TABLE QzOwner ADD COLUMN Stray TEXT");
    if (c.Twin || c.DamagedTwin)
        Fill(BaseFolder(), OwnerDef(), 0);
    if (c.DamagedTwin)
        TDatabase::ForFolder(BaseFolder()).ExecSQL("ALTER TABLE QzOwner ADD COLUMN Stray TEXT");
    Prepare();
    // The old file ending is accepted, but results are listed under the bare table name.
    Repair.SetTableName("QzOwner.DB");
    const bool handled = c.Force ? Repair.ForceFixTable() : Repair.FixTable();
    EXPECT_EQ(handled, c.Handled) << Repair.LastError().toStdString();
    EXPECT_EQ(Repair.RebuiltTables().contains("QzOwner"), c.Rebuilt);
    // A refusal must come with a reason the caller can show.
    if (!handled) {
        EXPECT_FALSE(Repair.LastError().isEmpty());
    }
}

// The twin decides most outcomes. Without one a sound table is only checked and a damaged one
// fails; with a sound one a table with rows is rebuilt even if nothing is wrong with it. A damaged
// twin makes even a sound table fail, because there is no reliable layout to rebuild from.
INSTANTIATE_TEST_SUITE_P(
    Levels, TRepairLevelTest,
    ::testing::Values(
        TLevelCase{"SoundTableWithoutTwinIsCheckedAndLeftAlone", false, false, false, 3, false, true, false},
        TLevelCase{"LayoutDamageWithoutTwinIsAFailureNotHandled", false, false, true, 3, false, false, false},
        TLevelCase{"LayoutDamageWithTwinIsRebuiltFromIt", true, false, true, 3, false, true, true},
        TLevelCase{"TableWithRecordsIsAlwaysRebuiltFromItsTwin", true, false, false, 3, false, true, true},
        TLevelCase{"EmptySoundTableIsLeftAloneByFixTable", true, false, false, 0, false, true, false},
        TLevelCase{"EmptySoundTableIsRebuiltByForceFixTable", true, false, false, 0, true, true, true},
        TLevelCase{"ForceFixWithoutTwinIsRefused", false, false, false, 3, true, false, false},
        TLevelCase{"DamagedTwinMakesTheTableFail", false, true, false, 3, false, false, false}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(TTableRepairTest, AFileThatIsNoDatabaseIsLevelFourAndFails) {
    QFile junk(TDatabase::FilePathFor(CompanyFolder()));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Two pages' worth of bytes without the SQLite file header, so no table can be read at all.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    Prepare();
    EXPECT_FALSE(Repair.FixAll());
    EXPECT_GE(Repair.LastErrorLevel(), 4);
    EXPECT_FALSE(Repair.LastError().isEmpty());
}

TEST_F(TTableRepairTest, FixAllSkipsOldTablesAndStopsAtTheFirstFailure) {
    Fill(CompanyFolder(), OwnerDef("old_QzOwner"), 2);
    // This table is damaged and has no twin, so FixAll would fail on it if it did not pass over
    // names starting with old_.
    TDatabase::ForFolder(CompanyFolder()).ExecSQL("ALTER TABLE old_QzOwner ADD COLUMN Stray TEXT");
    Fill(CompanyFolder(), OwnerDef("QzA"), 2);
    Fill(BaseFolder(), OwnerDef("QzA"), 0);
    Prepare();
    EXPECT_TRUE(Repair.FixAll()) << Repair.LastError().toStdString();

    // QzB is damaged and has no twin, while QzC could be rebuilt. The checks rest on the order A,
    // B, C: QzA is done before the failure and QzC is never reached.
    Fill(CompanyFolder(), OwnerDef("QzB"), 2);
    TDatabase::ForFolder(CompanyFolder()).ExecSQL("ALTER TABLE QzB ADD COLUMN Stray TEXT");
    Fill(CompanyFolder(), OwnerDef("QzC"), 2);
    Fill(BaseFolder(), OwnerDef("QzC"), 0);
    Prepare();
    EXPECT_FALSE(Repair.FixAll());
    EXPECT_TRUE(Repair.RebuiltTables().contains("QzA"));
    EXPECT_FALSE(Repair.RebuiltTables().contains("QzC"));
    EXPECT_TRUE(Repair.LastError().contains("QzB"));
}

TEST_F(TTableRepairTest, MissingFoldersAreRefused) {
    EXPECT_THROW(Repair.SetSourceDirectory(TempPath("nowhere")), EUpkeepError);
    EXPECT_THROW(Repair.SetAltSourceDirectory(TempPath("nowhere")), EUpkeepError);
    // Both folders were refused above, so the repair has none to work on and throws instead of
    // returning false.
    EXPECT_THROW(Repair.FixAll(), EUpkeepError);
    QString error;
    // The static form needs no prepared object and reports an unknown table through its result and
    // the error text, which names the table.
    EXPECT_FALSE(TTableRepair::ForceFixFolderTable(BaseFolder(), CompanyFolder(), "QzNone", error));
    EXPECT_TRUE(error.contains("QzNone"));
}
