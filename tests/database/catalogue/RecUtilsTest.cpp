/*
 * Exercises the row and table helpers on tables created in a company folder: rows are copied,
 * appended, inserted and moved, and whole tables are copied, deleted, compacted and restructured.
 * The fixture fills Logo, mostly used as the source, and opens Backup and Narrow as destinations.
 * A test sets the state a helper depends on, such as the current row, append mode or a closed
 * table, then calls it. Results are read back through Column, which refreshes the table and walks
 * its rows, or through the engine's own table definitions and row counts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CatalogueFixture.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/RecUtils.h"
#include "database/catalogue/RecordCopy.h"
#include "database/engine/DatabaseError.h"
#include "database/engine/Table.h"

namespace {

// Two logo tables and a narrower table of another layout in one company folder.
class RecUtils : public TCatalogueTest {
protected:
    // The rows go in by SQL before the tables open, so Logo starts on its first row, L1. The
    // copying tests rely on that and do not position it themselves.
    void SetUp() override {
        TCatalogueTest::SetUp();
        Folder = AddCompany(1);
        Db(Folder).CreateTable(TMarlowLayouts::Layout(ttLogo, Services.Version));
        Db(Folder).CreateTable(TMarlowLayouts::Layout(ttLogoBck, Services.Version));
        // Narrow shares LogoId with the logo tables but has no Path and no Default, so a copy from
        // Logo meets one field it can fill and two it cannot.
        TTableDef narrow;
        narrow.Name = "Narrow";
        narrow.Fields = {Field("LogoId", TFieldType::Alpha, 50), Field("Extra", TFieldType::Alpha, 5)};
        Db(Folder).CreateTable(narrow);
        Db(Folder).ExecSQL("INSERT INTO QzLogo (LogoId, Path, \"Default\") VALUES ('L1', '/img/one.png', 'Y')");
        Db(Folder).ExecSQL("INSERT INTO QzLogo (LogoId, Path, \"Default\") VALUES ('L2', '/img/two.png', 'N')");
        Open(Logo, "QzLogo");
        Open(Backup, "QzLogoBck");
        Open(Narrow, "Narrow");
    }
    // The tables close first, while the base class still holds what they were opened on.
    void TearDown() override {
        Logo.Close();
        Backup.Close();
        Narrow.Close();
        TCatalogueTest::TearDown();
    }
    // By folder name: a closed table then keeps no pointer to the database released at the end.
    void Open(TTable& t, const QString& name) {
        t.SetDatabaseName(Folder);
        t.SetTableName(name);
        t.Open();
    }
    // The walk leaves the cursor at the end of the table. A test that depends on the current row
    // must make its helper call first, or position the table again afterwards. An empty table
    // gives an empty list.
    QStringList Column(TTable& t, const QString& field) {
        t.Refresh();
        QStringList values;
        for (t.First(); !t.Eof(); t.Next())
            values << t.FieldByName(field).AsString();
        return values;
    }

    QString Folder;
    TTable Logo, Backup, Narrow;
};

// Just the current row, L1, travels. The last check shows that appending leaves the source with
// both of its rows.
TEST_F(RecUtils, AppendCopiesEveryFieldByName) {
    TRecUtils::AppendRecord(Logo, Backup);
    EXPECT_EQ(Column(Backup, "LogoId"), QStringList{"L1"});
    EXPECT_EQ(Column(Backup, "Path"), QStringList{"/img/one.png"});
    EXPECT_EQ(Column(Backup, "Default"), QStringList{"Y"});
    EXPECT_EQ(Column(Logo, "LogoId").size(), 2);
}

// AppendRecord drops Path and Default without a message when the destination lacks them.
// CopyDataSetRecord, in the next test, does report them.
TEST_F(RecUtils, CopyRecordSkipsFieldsTheDestinationLacksSilently) {
    TRecUtils::AppendRecord(Logo, Narrow);
    EXPECT_EQ(Column(Narrow, "LogoId"), QStringList{"L1"});
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

// The caller opens the new row with Append, and the copy fills it and posts it: no Post is called
// here, yet L1 is read back. The messages come in the order Path, Default, one for each field
// without a counterpart.
TEST_F(RecUtils, PlainCopyReportsEachMissingFieldAndStillPosts) {
    Narrow.Append();
    CopyDataSetRecord(Logo, Narrow);
    EXPECT_EQ(Column(Narrow, "LogoId"), QStringList{"L1"});
    EXPECT_EQ(Messages.Texts(), (QStringList{"CopyRecord error: Path", "CopyRecord error: Default"}));
}

// The exception is given as "path" while the column is called Path, so the match must ignore case.
// The new row then keeps an empty Path.
TEST_F(RecUtils, PlainCopyLeavesOutTheExceptedField) {
    Backup.Append();
    CopyDataSetRecord(Logo, Backup, "path");
    EXPECT_EQ(Column(Backup, "LogoId"), QStringList{"L1"});
    EXPECT_EQ(Column(Backup, "Path"), QStringList{""});
}

// Backup has no row to overwrite and no Append is called, so the copy has to open a row of its
// own.
TEST_F(RecUtils, CopyIntoAnEmptyDestinationMakesANewRow) {
    CopyDataSetRecord(Logo, Backup);
    EXPECT_EQ(Column(Backup, "LogoId"), QStringList{"L1"});
}

// Backup holds L1 when the move starts, and Logo stands on L2. The move writes L2 over L1 instead
// of adding a second row, then deletes L2 from Logo, which leaves L1 there.
TEST_F(RecUtils, MoveWithoutAppendOverwritesTheCurrentRowAndDeletesTheSource) {
    TRecUtils::AppendRecord(Logo, Backup);
    Logo.Last();
    TRecUtils::MoveRecord(Logo, Backup);
    EXPECT_EQ(Column(Backup, "LogoId"), QStringList{"L2"});
    EXPECT_EQ(Column(Logo, "LogoId"), QStringList{"L1"});
}

// The free function moves L1. Deleting it leaves L2 current, so the class method can take L2
// without any positioning, and Logo ends up empty.
TEST_F(RecUtils, MoveAppendAddsAndDeletes) {
    MoveAppendDataSetRecord(Logo, Backup);
    TRecUtils::MoveAppendRecord(Logo, Backup);
    EXPECT_EQ(Column(Backup, "LogoId"), (QStringList{"L1", "L2"}));
    EXPECT_TRUE(Column(Logo, "LogoId").isEmpty());
}

// Both tables number DetailIdCode themselves. The source row A2 has number 2, and dest already
// holds B1 with a number of its own.
TEST_F(RecUtils, AutoincrementIsNeverCopied) {
    Db(Folder).CreateTable(TMarlowLayouts::Layout(ttIvDetail, Services.Version));
    TTableDef other = TMarlowLayouts::Layout(ttIvDetail, Services.Version);
    other.Name = "DetailCopy";
    Db(Folder).CreateTable(other);
    Db(Folder).ExecSQL("INSERT INTO QzIvDetail (IvSerial) VALUES ('A1')");
    Db(Folder).ExecSQL("INSERT INTO QzIvDetail (IvSerial) VALUES ('A2')");
    Db(Folder).ExecSQL("INSERT INTO DetailCopy (IvSerial) VALUES ('B1')");
    TTable source, dest;
    Open(source, "QzIvDetail");
    Open(dest, "DetailCopy");
    source.Last();
    ASSERT_EQ(source.FieldByName("DetailIdCode").AsInteger(), 2);
    // The same source row goes in twice, once by each routine. A single copy could receive 2 by
    // chance as the next number in dest; two copies that carried the source's number would both
    // hold 2 and show up as a duplicate.
    TRecUtils::InsertRecord(source, dest);
    InsertDataSetRecord(source, dest);
    QStringList ids = Column(dest, "DetailIdCode");
    EXPECT_EQ(ids.size(), 3);
    // removeDuplicates returns how many entries it removed, so 0 means that the three numbers
    // differ.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    EXPECT_EQ(Column(dest, "IvSerial").count("A2"), 2);
}

// One signature for both the class methods and the free functions, so a single test body can drive
// them all.
struct TClosedCase {
    const char* Behaviour;
    std::function<void(TDataSet&, TDataSet&)> Call;
    const char* Text;
};

// CopyDataSetRecord and MoveDataSetRecord are wrapped in lambdas. CopyDataSetRecord has a further
// argument with a default, and a default is not part of a function's type, so the bare name would
// not fit the two-argument Call.
const TClosedCase ClosedCases[] = {
    {"CopyRecord", TRecUtils::CopyRecord, "Cannot copy when source or destination table is closed"},
    {"AppendRecord", TRecUtils::AppendRecord, "Cannot append when source or destination table is closed"},
    {"InsertRecord", TRecUtils::InsertRecord, "Cannot insert when source or destination table is closed"},
    {"MoveRecord", TRecUtils::MoveRecord, "Cannot move when source or destination table is closed"},
    {"MoveAppendRecord", TRecUtils::MoveAppendRecord, "Cannot move/append when source or destination table is closed"},
    {"MoveInsertRecord", TRecUtils::MoveInsertRecord, "Cannot move/insert when source or destination table is closed"},
    {"CopyDataSetRecord", [](TDataSet& s, TDataSet& d) { CopyDataSetRecord(s, d); },
     "Cannot copy when source or destination table is closed"},
    {"InsertDataSetRecord", InsertDataSetRecord, "Cannot insert when source or destination table is closed"},
    {"MoveDataSetRecord", [](TDataSet& s, TDataSet& d) { MoveDataSetRecord(s, d); },
     "Cannot move when source or destination table is closed"},
    {"MoveAppendDataSetRecord", MoveAppendDataSetRecord,
     "Cannot move/append when source or destination table is closed"},
};

// Deriving from RecUtils gives each case freshly filled tables, so a routine that did delete a row
// could not disturb the next case.
class ClosedDataSet : public RecUtils, public ::testing::WithParamInterface<TClosedCase> {};

TEST_P(ClosedDataSet, IsRefusedWithItsText) {
    // Closing the destination alone is enough for a refusal; Logo stays open on L1.
    Backup.Close();
    try {
        GetParam().Call(Logo, Backup);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(GetParam().Text));
    }
    // The move routines delete from the source, so the refusal must come before that step: both
    // rows have to be there still.
    EXPECT_EQ(Column(Logo, "LogoId").size(), 2);
}

// Behaviour becomes part of the test's name. GoogleTest wants such names unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Routines, ClosedDataSet, ::testing::ValuesIn(ClosedCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// The message is compared in parts because the engine's own error text stands in the middle. The
// two blanks in "the  database" belong to the expected text. The target must come out of the
// refusal still empty.
TEST_F(RecUtils, CopyTableOntoAnExistingTableIsRefused) {
    try {
        TRecUtils::CopyTable(Folder, "QzLogo.db", Folder, "QzLogoBck.db");
        FAIL() << "copied over an existing table";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith("While copying " + QDir(Folder).filePath("QzLogo.db") + " to "));
        EXPECT_TRUE(e.Message().contains(", the  database engine generated the error '"));
    }
    EXPECT_TRUE(Column(Backup, "LogoId").isEmpty());
}

// The copy brings the rows along with the structure, hence the count of 2. The second deletion
// finds no table and must raise an error instead of passing quietly.
TEST_F(RecUtils, CopyTableToAnotherFolderAndDeleteIt) {
    const QString other = AddCompany(2);
    TRecUtils::CopyTable(Folder, "QzLogo.db", other, "QzLogo.db");
    EXPECT_EQ(Db(other).RowCount("QzLogo"), 2);
    TRecUtils::DeleteTable(other, "QzLogo.db");
    EXPECT_FALSE(Db(other).TableExists("QzLogo"));
    try {
        TRecUtils::DeleteTable(other, "QzLogo.db");
        FAIL() << "deleted a missing table";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith("While deleting "));
    }
}

// Unlike AppendRecord, this routine treats a missing field as an error. Narrow could take LogoId
// but not Path or Default, and it must stay empty: no partly filled L1 may remain.
TEST_F(RecUtils, CopyAllRecordsAppendsEveryRowOrNone) {
    TRecUtils::CopyAllRecords(Folder, "QzLogo.db", Folder, "QzLogoBck.db");
    EXPECT_EQ(Column(Backup, "LogoId"), (QStringList{"L1", "L2"}));
    try {
        TRecUtils::CopyAllRecords(Folder, "QzLogo.db", Folder, "Narrow");
        FAIL() << "copied into a table without the fields";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith("While copying record from "));
        EXPECT_TRUE(e.Message().endsWith("' was raised"));
    }
    EXPECT_TRUE(Column(Narrow, "LogoId").isEmpty());
}

// Fields and defaults are paired by position: Path gets "/none" and Default gets "N". The table
// must be open again afterwards, and the fields are looked up anew for the checks. LogoId, which
// was given no default, reports an empty one.
TEST_F(RecUtils, StringFieldDefaultsOfTwoFieldsAreBothSet) {
    TRecUtils::SetStringFieldDefault({&Backup.FieldByName("Path"), &Backup.FieldByName("Default")}, {"/none", "N"});
    ASSERT_TRUE(Backup.Active());
    EXPECT_EQ(TRecUtils::GetStringFieldDefault(Backup.FieldByName("Path")), "/none");
    EXPECT_EQ(TRecUtils::GetStringFieldDefault(Backup.FieldByName("Default")), "N");
    EXPECT_EQ(TRecUtils::GetStringFieldDefault(Backup.FieldByName("LogoId")), "");
}

// Lengths are paired with fields by position, so Msg1 becomes 120 and Control 10. The other fields
// are held against the layout, where both size and type must be as before.
TEST_F(RecUtils, ChangeStringFieldLengthTouchesOnlyTheGivenFields) {
    Db(Folder).CreateTable(TMarlowLayouts::Layout(ttReg, Services.Version));
    TTable reg;
    Open(reg, "QzRegt");
    TRecUtils::ChangeStringFieldLength({&reg.FieldByName("Msg1"), &reg.FieldByName("Control")}, {120, 10});
    const TTableDef after = Db(Folder).TableDefinition("QzRegt");
    const TTableDef layout = TMarlowLayouts::Layout(ttReg, Services.Version);
    // Stops the test when the counts differ, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(after.Fields.size(), layout.Fields.size());
    for (int i = 0; i < layout.Fields.size(); ++i) {
        const QString& name = layout.Fields[i].Name;
        const int expected = name == "Msg1" ? 120 : name == "Control" ? 10 : layout.Fields[i].Size;
        EXPECT_EQ(after.Fields[i].Size, expected) << name.toStdString();
        EXPECT_EQ(int(after.Fields[i].Type), int(layout.Fields[i].Type)) << name.toStdString();
    }
    EXPECT_TRUE(reg.Active());
}

struct TArgumentCase {
    const char* Behaviour;
    std::function<void(RecUtils&)> Call;
    const char* Text;
};

// Each case breaks one rule and has to be refused with the text of that rule. The lambdas reach
// the tables through their captures and leave the fixture argument unused.
TEST_F(RecUtils, WrongArgumentsAreRefusedWithTheirTexts) {
    Db(Folder).CreateTable(TMarlowLayouts::Layout(ttNivaPos, Services.Version));
    TTable pos;
    Open(pos, "NivaPos");
    const TArgumentCase cases[] = {
        {"LengthMismatch",
         [&](RecUtils&) { TRecUtils::ChangeStringFieldLength({&Backup.FieldByName("Path")}, {1, 2}); },
         "Array size mismatch between 'field' and 'newLen'"},
        {"LengthOfANumber",
         [&](RecUtils&) { TRecUtils::ChangeStringFieldLength({&pos.FieldByName("IvCount")}, {4}); },
         "Can only change length of a string field"},
        {"LengthAcrossTables",
         [&](RecUtils&) {
             // Two fields and two lengths, so the size check passes and the differing datasets are
             // what gets refused.
             TRecUtils::ChangeStringFieldLength({&Backup.FieldByName("Path"), &Logo.FieldByName("Path")}, {9, 9});
         },
         "Can only change length of fields from the same dataset"},
        {"DefaultMismatch",
         [&](RecUtils&) { TRecUtils::SetStringFieldDefault({&Backup.FieldByName("Path")}, {}); },
         "Array size mismatch between 'field' and 'newVal'"},
        {"DefaultOfANumber",
         [&](RecUtils&) { TRecUtils::SetStringFieldDefault({&pos.FieldByName("IvCount")}, {"1"}); },
         "Can only change field defaults for a string field"},
        {"GetDefaultOfANumber", [&](RecUtils&) { TRecUtils::GetStringFieldDefault(pos.FieldByName("IvCount")); },
         "Can only get field defaults for a string field"},
    };
    for (const TArgumentCase& c : cases) {
        try {
            c.Call(*this);
            // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining cases still
            // run.
            ADD_FAILURE() << c.Behaviour << ": no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Text)) << c.Behaviour;
        }
    }
    // The refused calls asked for lengths 1 and 9 on Path; the stored definition must show that
    // neither was applied.
    EXPECT_EQ(Db(Folder).TableDefinition("QzLogoBck").Field("Path")->Size, 255);
}

// The table is handed over open with L1 deleted. It has to come back open, with L2 as its one row.
TEST_F(RecUtils, CompactKeepsRowsAndState) {
    Logo.First();
    Logo.Delete();
    TRecUtils::CompactTable(Logo);
    EXPECT_TRUE(Logo.Active());
    EXPECT_EQ(Column(Logo, "LogoId"), QStringList{"L2"});
}

} // namespace
