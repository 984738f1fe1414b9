/*
 * Checks how a guard on an import table treats values that are too long or malformed to store. The
 * shared fixture creates the registration import table in a temporary company folder and opens it;
 * rows are written through Table, while row counts and stored lengths are read back by SQL. In its
 * plain mode the guard makes Post throw and counts the refusal; constructed with true, it lets the
 * row be stored with a reason that RefusalOf reads. It acts only while its object lives, so scope
 * decides which posts it judges.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "database/catalogue/ImportBounds.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"

namespace {

// An import table of the registration layout in a company folder.
class ImportBoundGuard : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Folder = TempPath("Company 1");
        QDir().mkpath(Folder);
        TDatabase::ForFolder(Folder).CreateTable(TMarlowLayouts::Layout(ttRegImport, "Ver5000"));
        Table.SetDatabaseName(Folder);
        Table.SetTableName(MarlowTableName(ttRegImport));
        Table.Open();
    }
    // Table is closed before its database is released, and the base class's teardown comes last
    // because the company folder lies under the temporary root.
    void TearDown() override {
        Table.Close();
        TDatabase::Release(Folder);
        TTempRootTest::TearDown();
    }
    // Counts by SQL instead of through Table, so a row that is appended but not yet posted does
    // not count.
    int Rows() { return TDatabase::ForFolder(Folder).SelectValue("SELECT COUNT(*) FROM QzRegImport").toInt(); }
    QString Folder;
    TTable Table;
};

TEST_F(ImportBoundGuard, AMemoValueBeyondTheBoundRefusesThePostWithItsReason) {
    struct {
        const char* Name;
        const char* Field;
        int Length;
        QString Reason;  // empty: posted
    } cases[] = {
        {"memoAtTheBound", "Section9", TImportBounds::MemoChars, ""},
        {"memoBeyond", "Section9", TImportBounds::MemoChars + 1,
         "Deal C1: Section9 holds 1025 characters, more than the 1024 an imported memo value may hold"},
        {"alphaIsCutToItsWidth", "Own1LastName", 5000, ""},
    };
    TImportBoundGuard guard(Table);
    for (const auto& c : cases) {
        // The refusal left by memoBeyond would otherwise still be counted when
        // alphaIsCutToItsWidth expects 0.
        guard.Reset();
        Table.Append();
        Table.FieldByName("Control").SetAsString("C1");
        Table.FieldByName(c.Field).SetAsString(QString(c.Length, 'X'));
        const int before = Rows();
        if (c.Reason.isEmpty()) {
            Table.Post();
            EXPECT_EQ(Rows(), before + 1) << c.Name;
            EXPECT_EQ(guard.Refusals(), 0) << c.Name;
            continue;
        }
        try {
            Table.Post();
            ADD_FAILURE() << c.Name << " posted";
        } catch (const EImportBoundError& e) {
            EXPECT_EQ(e.Message(), c.Reason) << c.Name;
        }
        // A refused Post leaves the row pending in Insert state; Cancel drops it so that the next
        // case appends from a clean state.
        EXPECT_EQ(Table.State(), TDataSetState::Insert) << c.Name;
        Table.Cancel();
        EXPECT_EQ(Rows(), before) << c.Name;
        EXPECT_EQ(guard.Refusals(), 1) << c.Name;
        EXPECT_EQ(guard.FirstReason(), c.Reason) << c.Name;
    }
    // Only alphaIsCutToItsWidth fills this column: its 5000 characters are stored as 45.
    EXPECT_EQ(TDatabase::ForFolder(Folder).SelectValue("SELECT MAX(LENGTH(Own1LastName)) FROM QzRegImport").toInt(), 45);
}

// The guard runs after the hook the table had and gives it back; an old row is judged by what an
// edit assigns, and a stored row by all its memo values.
TEST_F(ImportBoundGuard, ChainsTheTablesHookAndJudgesOnlyWhatIsAssigned) {
    // The row goes in by SQL before any guard exists, which is how a memo of 1029 characters (1024
    // + 5) gets stored.
    TDatabase::ForFolder(Folder).ExecSQL("INSERT INTO QzRegImport (Control, Section9) VALUES ('OLD', :text)",
                                         {{"text", QString(TImportBounds::MemoChars + 5, 'Y')}});
    int hooked = 0;
    Table.Events.BeforePost = [&hooked](TDataSet&) { ++hooked; };
    {
        TImportBoundGuard guard(Table);
        // Table was opened before the SQL insert, so it is refreshed before Locate looks for the
        // row.
        Table.Refresh();
        ASSERT_TRUE(Table.Locate("Control", "OLD"));
        EXPECT_EQ(TImportBounds::StoredBreach(Table),
                  "Deal OLD: Section9 holds 1029 characters, more than the 1024 an imported memo value may hold");
        Table.Edit();
        Table.FieldByName("Own1LastName").SetAsString("KEPT");
        Table.Post();
        EXPECT_EQ(guard.Refusals(), 0);
        EXPECT_EQ(hooked, 1);
    }
    // The guard's scope has ended, so 1025 characters post without an exception and the table's
    // own hook takes the count from 1 to 2.
    Table.Edit();
    Table.FieldByName("Section9").SetAsString(QString(TImportBounds::MemoChars + 1, 'Z'));
    Table.Post();  // no guard any more
    EXPECT_EQ(hooked, 2);
}

} // namespace

namespace {

// The one check of every import route: a new row is posted marked with the reason it cannot be
// stored as it came; a value the file gave whole and fitting passes.
TEST_F(ImportBoundGuard, ANewRowThatCannotBeStoredAsItCameIsMarkedWithItsReason) {
    struct {
        const char* Name;
        const char* Field;
        QString Value;
        QString Reason;  // empty: no mark
    } cases[] = {
        {"fits", "Own1LastName", "FERRIDAY", ""},
        {"cutToItsWidth", "Own1LastName", QString(60, 'Q'), "Own1LastName holds 60 characters, more than its 45"},
        {"odometerOfLetters", "VehOdom", "12A", "VehOdom holds \"12A\", not a whole number"},
        {"odometerOfDigits", "VehOdom", "000512", ""},
        {"priceOfLetters", "Cost", "12A50", "Cost holds \"12A50\", not a whole number of cents"},
        {"vinWithIOQ", "VehVIN", "1HGCM8263IAO04Q52", "VehVIN holds \"1HGCM8263IAO04Q52\": no VIN has I, O, Q or a sign"},
        {"shortOldVin", "VehVIN", "OIQ123", ""},
        {"goodVin", "VehVIN", "1FTFW1ET9DFC10312", ""},
    };
    TImportBoundGuard guard(Table, true);
    for (const auto& c : cases) {
        Table.Append();
        // Control is eight characters wide in the sampled ttReg layout, so the case name is cut to
        // fit and gives no reason of its own: cutToItsWidth becomes cutToIts.
        Table.FieldByName("Control").SetAsString(QString::fromLatin1(c.Name).left(8));
        Table.FieldByName(QLatin1String(c.Field)).SetAsString(c.Value);
        Table.Post();
        EXPECT_EQ(TImportBounds::RefusalOf(Table).value_or(QString()), c.Reason) << c.Name;
        // An edit afterwards is the program's own: it is not marked.
        Table.Edit();
        // Forty characters are far beyond the 5 sampled for Version in ttReg, so an edit judged
        // like a new row would have a reason to be marked here.
        Table.FieldByName("Msg10").Clear();
        Table.FieldByName("Version").SetAsString(QString(40, 'V'));
        Table.Post();
        EXPECT_FALSE(TImportBounds::RefusalOf(Table).has_value()) << c.Name;
    }
}

} // namespace
