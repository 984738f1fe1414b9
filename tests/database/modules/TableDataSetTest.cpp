/*
 * Tests the adapter through which a form loader reads and writes the current row of a storage
 * engine table. The fixture makes a one-row owner table in a temporary folder; the tests bind edit
 * controls to its columns, load them, change text and save. The adapter works on the fixture's own
 * table object, so it follows that table when it is closed and opened again. Failed field calls
 * are expected to come back as false with a message.
 */
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/engine/TableDef.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/Loader.h"
#include "database/modules/TableDataSet.h"

namespace {

// The loader over a real table of the storage engine.
class TableDataSetTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Db = std::make_unique<TDatabase>(QString(), TempPath("db"));
        TTableDef def;
        def.Name = "QzOwner";
        // Makes the text columns. The sizes matter to the tests: the width of 10 given to OwnName
        // is what FieldWidth has to report.
        auto field = [](const QString& name, int size) {
            TFieldDef f;
            f.Name = name;
            f.Type = TFieldType::Alpha;
            f.Size = size;
            return f;
        };
        def.Fields = {field("OwnerId", 8), field("OwnName", 10), field("OwnDOB", 8), field("OwnFee", 12)};
        Db->CreateTable(def);
        Table.SetDatabase(Db.get());
        Table.SetTableName("QzOwner");
        Table.Open();
        Table.Append();
        Table.FieldByName("OwnerId").SetAsString("1");
        Table.FieldByName("OwnName").SetAsString("SMITH");
        // The stored form differs from what the controls show: the date is year, month, day
        // without separators, and the fee below is in cents, so 4500 is shown as $45.00.
        Table.FieldByName("OwnDOB").SetAsString("19750315");
        Table.FieldByName("OwnFee").SetAsString("4500");
        Table.Post();
    }
    void TearDown() override {
        Table.Close();
        // The table holds a plain pointer to the database, so it is closed and detached before the
        // database is destroyed. The folder with the file goes last.
        Table.SetDatabase(nullptr);
        Db.reset();
        TTempRootTest::TearDown();
    }

    // Owned here; Table merely borrows it.
    std::unique_ptr<TDatabase> Db;
    TTable Table;
};

TEST_F(TableDataSetTest, LoadAndSaveThroughATable) {
    TTableDataSet data(Table);
    QLineEdit name;
    TDateMaskEdit born;
    TCurrencyEdit fee;
    TLoader loader;
    loader.SetDataSet(&data);
    loader.LoaderControls().Add(&name, "OwnName");
    loader.LoaderControls().Add(&born, "OwnDOB");
    loader.LoaderControls().Add(&fee, "OwnFee");
    // Loading needs no search, because the row posted in SetUp is still the current one.
    ASSERT_TRUE(loader.Load()) << loader.LastError().toStdString();
    EXPECT_EQ(name.text(), "SMITH");
    EXPECT_EQ(born.text(), "03/15/1975");
    EXPECT_EQ(fee.text(), "$45.00");
    EXPECT_EQ(data.FieldWidth("OwnName"), 10);

    name.setText("JONES");
    // Save is called without putting the table into edit mode first, and the check below expects
    // the row to be posted when it returns.
    ASSERT_TRUE(loader.Save()) << loader.LastError().toStdString();
    EXPECT_FALSE(data.IsEditing());

    // A second table object reads the stored row, so the check does not depend on the buffer of
    // the table that was saved. The untouched date and fee must return to their stored form,
    // 19750315 and 4500.
    TTable check;
    check.SetDatabase(Db.get());
    check.SetTableName("QzOwner");
    check.Open();
    EXPECT_EQ(check.FieldByName("OwnName").AsString(), "JONES");
    EXPECT_EQ(check.FieldByName("OwnDOB").AsString(), "19750315");
    EXPECT_EQ(check.FieldByName("OwnFee").AsString(), "4500");
}

TEST_F(TableDataSetTest, EngineErrorsComeBackAsMessages) {
    TTableDataSet data(Table);
    QString text, error;
    EXPECT_FALSE(data.HasField("Nope"));
    EXPECT_FALSE(data.GetFieldText("Nope", text, error));
    EXPECT_TRUE(error.contains("Nope"));
    // Cleared before each further failing call, so that an earlier message cannot satisfy the next
    // check.
    error.clear();
    EXPECT_FALSE(data.SetFieldText("OwnName", "X", error)); // not editing
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(data.FieldIndex("Nope"), -1);
    error.clear();
    // The table has four columns, at positions 0 to 3, so 99 lies past the end.
    EXPECT_FALSE(data.GetFieldTextAt(99, text, error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(data.SetFieldTextAt(data.FieldIndex("OwnName"), "X", error)); // not editing
    EXPECT_FALSE(error.isEmpty());
}

// The loader keeps where each field stands; a table reopened with its columns in another order
// moves them, and every value still goes to its own column.
TEST_F(TableDataSetTest, FieldsMovedByAnotherLayoutAreFoundAgain) {
    TTableDataSet data(Table);
    QLineEdit id, name;
    TDateMaskEdit born;
    TLoader loader;
    loader.SetDataSet(&data);
    loader.SetRecordBeforePost(true);
    loader.LoaderControls().Add(&id, "OwnerId");
    loader.LoaderControls().Add(&name, "OwnName");
    loader.LoaderControls().Add(&born, "OwnDOB");
    ASSERT_TRUE(loader.Load()) << loader.LastError().toStdString();
    // Positions count from zero and OwnerId stands first.
    EXPECT_EQ(data.FieldIndex("OwnName"), 1);
    name.setText("JONES");
    ASSERT_TRUE(loader.Save()) << loader.LastError().toStdString();

    // The table object keeps its name and database while closed, so the later Open finds the new
    // table under the same name.
    Table.Close();
    Db->ExecSQL("ALTER TABLE QzOwner RENAME TO QzOld");
    TTableDef def = Db->TableDefinition("QzOld");
    def.Name = "QzOwner";
    std::reverse(def.Fields.begin(), def.Fields.end());
    Db->CreateTable(def);
    // Columns are named on both sides because the order is now reversed; copying by position would
    // put the fee into the owner's id.
    Db->ExecSQL("INSERT INTO QzOwner (OwnerId, OwnName, OwnDOB, OwnFee) SELECT OwnerId, OwnName, OwnDOB, OwnFee FROM QzOld");
    Table.Open();
    // The reversed order is OwnFee, OwnDOB, OwnName, OwnerId, which moves the name from position 1
    // to 2.
    EXPECT_EQ(data.FieldIndex("OwnName"), 2);

    // Position 2 used to be the birth date and is now the name. A loader still using its old
    // positions would write the date into OwnName and the name into OwnDOB.
    born.setText("04/01/1980");
    ASSERT_TRUE(loader.Save()) << loader.LastError().toStdString();
    EXPECT_EQ(Table.FieldByName("OwnName").AsString(), "JONES");
    EXPECT_EQ(Table.FieldByName("OwnDOB").AsString(), "19800401");
    EXPECT_EQ(Table.FieldByName("OwnFee").AsString(), "4500");
    EXPECT_EQ(Table.FieldByName("OwnerId").AsString(), "1");
    name.setText("BROWN");
    ASSERT_TRUE(loader.Save()) << loader.LastError().toStdString();
    EXPECT_EQ(Db->SelectValue("SELECT OwnName FROM QzOwner").toString(), "BROWN");
    EXPECT_EQ(Db->SelectValue("SELECT OwnDOB FROM QzOwner").toString(), "19800401");
}

} // namespace
