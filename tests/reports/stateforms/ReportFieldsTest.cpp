/*
 * Checks how a report definition is read from comma-separated text into field records, arranged as
 * a tree and stored in a binary stream. Load writes the text to a temporary file and lets Def read
 * it through a TCSVReader; the tests then look at the records through Fields. A new load replaces
 * the records of the one before, which the tests that load in a loop depend on. Failed loads are
 * checked for leaving no records behind.
 */
#include <QBuffer>

#include "StateFormsFixture.h"
#include "reports/stateforms/CSVReader.h"
#include "reports/stateforms/ReportFields.h"

namespace {
class ReportFieldsTest : public TStateFormsTest {
protected:
    bool Load(const QByteArray& text) {
        WriteFile(TempPath("f.rptd"), text);
        const TCSVReader reader(TempPath("f.rptd"));
        return Def.ReadCSV(reader);
    }
    TReportFields& Fields() { return Def.ReportFields(); }
    TReportDef Def;
};

// The nine known columns. This is also the most a header may have, as the ten-column case below
// shows.
const QByteArray FullHeader = "GroupName,EFormFieldName,SubGroupName,Caption,TableName,DataName,StaticVal,FieldCode,Checked\r\n";

TEST_F(ReportFieldsTest, HeaderNamesPlaceTheColumnsInAnyOrder) {
    // Only three of the columns are present. The caption then falls back to the field name, and a
    // file with no Checked column gives records that are checked.
    ASSERT_TRUE(Load("FieldCode,GroupName,EFormFieldName\r\nFullName,Owner,OwnerName\r\n"));
    ASSERT_EQ(Fields().Count(), 1);
    const TRptFieldRecord* r = Fields().GetRecord(0);
    EXPECT_EQ(r->GroupName(), "Owner");
    EXPECT_EQ(r->FieldName(), "OwnerName");
    EXPECT_EQ(r->Caption(), "OwnerName");
    EXPECT_EQ(r->FldCode(), FLD_FullName);
    EXPECT_TRUE(r->Checked());
}

// Names must match exactly, case included, and an unknown name quietly becomes FLD_Normal. The
// file's spelling is not that of the constant: ParseODO gives FLD_ParseOdometer, while
// ParseOdometer is not known.
TEST_F(ReportFieldsTest, FieldCodeNamesOfTheFile) {
    struct TCase {
        const char* Name;
        TFldCode Code;
    } cases[] = {{"ParseODO", FLD_ParseOdometer},   {"ParseOdometer", FLD_Normal}, {"Combineflds", FLD_COMBINEFLDS},
                 {"COMBINEFLDS", FLD_Normal},       {"CombOwnCoOwn", FLD_COMBOWNCOOWN}, {"InsuranceCompany", FLD_InsuranceCompany},
                 {"fullname", FLD_Normal},          {"", FLD_Normal},              {"Normal", FLD_Normal}};
    for (const TCase& c : cases)
        EXPECT_EQ(FldCodeOfName(c.Name), c.Code) << c.Name;
    // Guards the table of names: a code added without a name would make the two counts differ.
    EXPECT_EQ(FldCodeNames().size(), FldCodeCount);
}

// Leading blanks do not matter, and 1, t and True count as checked. Empty text in the column means
// unchecked, unlike a file that lacks the column.
TEST_F(ReportFieldsTest, CheckedRule) {
    struct TCase {
        const char* Text;
        bool Checked;
    } cases[] = {{"1", true}, {"  t", true}, {"True", true}, {"Y", false}, {"0", false}, {"", false}, {"F", false}};
    for (const TCase& c : cases) {
        ASSERT_TRUE(Load("GroupName,EFormFieldName,Checked\r\nG,F," + QByteArray(c.Text) + "\r\n")) << c.Text;
        EXPECT_EQ(Fields().GetRecord(0)->Checked(), c.Checked) << c.Text;
    }
}

TEST_F(ReportFieldsTest, LineSkippingRules) {
    // Of the seven lines after the header, the comment at the line start, the seven commas and the
    // empty line give no record. The other four do.
    ASSERT_TRUE(Load(FullHeader + "// a comment\r\n"
                                  ",,,,,,,\r\n"
                                  "\r\n"
                                  "   \r\n"
                                  "  // blanks before a comment\r\n"
                                  ",,,,,,,,\r\n"
                                  "G,\"Quoted\"\tName,,,,,,Static,1 // trailing comment\r\n"));
    // Blank lines with or without a comment each give a row of one field; eight commas give
    // an empty record, not checked because the file has the column.
    ASSERT_EQ(Fields().Count(), 4);
    EXPECT_EQ(Fields().GetRecord(0)->GroupName(), "   ");
    EXPECT_EQ(Fields().GetRecord(1)->GroupName(), "");
    EXPECT_FALSE(Fields().GetRecord(2)->Checked());
    // The quotes are dropped and the tab turns into a blank.
    EXPECT_EQ(Fields().GetRecord(3)->FieldName(), "Quoted Name");
    EXPECT_EQ(Fields().GetRecord(3)->FldCode(), FLD_Static);
    EXPECT_TRUE(Fields().GetRecord(3)->Checked());
}

TEST_F(ReportFieldsTest, UnknownOrTooManyHeadersAbortTheLoad) {
    struct TCase {
        const char* Name;
        QByteArray Header;
        QString Bad;
    } cases[] = {{"unknown name", "GroupName,Colour\r\n", "Colour"},
                 {"case differs", "GroupName,fieldcode\r\n", "fieldcode"},
                 {"ten columns", FullHeader.trimmed() + ",GroupName\r\n", "GroupName"}};
    for (const TCase& c : cases) {
        Messages.Clear();
        EXPECT_FALSE(Load(c.Header + "G,F\r\n")) << c.Name;
        EXPECT_EQ(Fields().Count(), 0) << c.Name;
        EXPECT_EQ(Messages.Texts(), QStringList{"Unknown report field name: " + c.Bad + "\rLoad aborted."}) << c.Name;
    }
}

TEST_F(ReportFieldsTest, HeaderOnlyOrMissingFileLoadsNothing) {
    // A header without rows fails silently; only the missing file below gives a message.
    EXPECT_FALSE(Load(FullHeader));
    EXPECT_TRUE(Messages.Texts().isEmpty());
    const TCSVReader reader(TempPath("none.rptd"));
    EXPECT_FALSE(Def.ReadCSV(reader));
    EXPECT_EQ(Messages.Texts(), QStringList{"No such file: " + TempPath("none.rptd")});
}

TEST_F(ReportFieldsTest, TreeHasGroupsFieldsAndSubGroupMembersAndLeavesOrphansOut) {
    // The third column names the field that a row hangs under. Groups and these names match
    // without regard to case: "vehicle" joins Vehicle, and "vin" finds VIN.
    ASSERT_TRUE(Load(FullHeader + "Vehicle,VIN,,,,VehVIN,,ParseVIN,1\r\n"
                                  "Owner,Name,,,,,,FullName,0\r\n"
                                  "vehicle,VIN1,vin,,,,,Normal,1\r\n"
                                  "Vehicle,VIN2,VIN,,,,,Normal,0\r\n"
                                  "Vehicle,Lost,NoSuchHeader,,,,,Normal,1\r\n"
                                  "Owner,Addr,,,,,,FullAddr,1\r\n"));
    const TTreeList& root = Fields().Tree();
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.Child(0)->Data()->Caption(), "Vehicle");
    const TTreeList* vehicle = root.Child(0);
    // Only VIN is a direct child. VIN1 and VIN2 sit below it, and Lost is in no branch because no
    // field is called NoSuchHeader.
    ASSERT_EQ(vehicle->Count(), 1);
    const TTreeList* vin = vehicle->Child(0);
    ASSERT_EQ(vin->Count(), 2);
    EXPECT_EQ(static_cast<const TRptFieldRecord*>(vin->Child(1)->Data())->FieldName(), "VIN2");
    EXPECT_EQ(vin->State(), TLS_MIXED);
    // Counts only the direct children: VIN itself is checked, so Vehicle is all on although VIN's
    // own members are mixed.
    EXPECT_EQ(vehicle->State(), TLS_ALLON);
    EXPECT_EQ(root.Child(1)->State(), TLS_MIXED);
    EXPECT_EQ(vehicle->Find("vin"), 0);
    EXPECT_EQ(vehicle->Find("Lost"), -1);
    // A placed record no longer changes.
    auto* placed = static_cast<TRptFieldRecord*>(vin->Child(0)->Data());
    placed->SetFieldName("Changed");
    placed->SetChecked(false);
    EXPECT_EQ(placed->FieldName(), "VIN1");
    EXPECT_TRUE(placed->Checked());
    EXPECT_EQ(Fields().Groups().Find("OWNER"), 1);
    EXPECT_EQ(Fields().Groups().GetIndx(1), 1);
}

TEST_F(ReportFieldsTest, ObjectStreamRoundTripAndShortStream) {
    ASSERT_TRUE(Load(FullHeader + "Vehicle,VIN,,Caption here,N,VehVIN,a|b,ParseVIN,1\r\nVehicle,VIN1,VIN,,,,,Normal,0\r\n"));
    Def.SetReportName("UTA");
    Def.SetReportTitle("Title");
    // The setters mark the definition as changed, and Save clears the mark.
    EXPECT_TRUE(Def.Modified());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Def.Save(buffer);
    EXPECT_FALSE(Def.Modified());
    // Name: count 3 then three UTF-16 units.
    EXPECT_EQ(buffer.data().left(10), QByteArray("\x03\0\0\0U\0T\0A\0", 10));
    TReportDef loaded;
    // Saving left the position at the end of the buffer.
    buffer.seek(0);
    ASSERT_TRUE(loaded.Load(buffer));
    EXPECT_EQ(loaded.ReportTitle(), "Title");
    ASSERT_EQ(loaded.ReportFields().Count(), 2);
    EXPECT_EQ(loaded.ReportFields().GetRecord(0)->RowTexts(), Fields().GetRecord(0)->RowTexts());
    // The unchecked record, loaded from 0, writes its last column as N.
    EXPECT_EQ(loaded.ReportFields().GetRecord(1)->RowTexts().last(), "N");
    QBuffer shortBuffer;
    // Three bytes short, so the damage is at the very end. The records before it must not be kept
    // either.
    shortBuffer.setData(buffer.data().left(buffer.data().size() - 3));
    shortBuffer.open(QIODevice::ReadOnly);
    TReportDef damaged;
    EXPECT_FALSE(damaged.Load(shortBuffer));
    EXPECT_EQ(damaged.ReportFields().Count(), 0);
}
}  // namespace
