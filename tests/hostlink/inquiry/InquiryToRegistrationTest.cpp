#include "InquiryFixture.h"
#include "database/modules/RegRecord.h"
#include "hostlink/inquiry/InquiryToRegistration.h"

using namespace InquiryToRegistration;

namespace {

// One inquiry row and one registration row in edit, over tables of the company layouts; the
// inquiry table's OwnLine1 is widened so a long business name reaches the copy whole.
class CopyTest : public TInquiryTest {
protected:
    void SetUp() override {
        TInquiryTest::SetUp();
        TTableDef wide = TMarlowLayouts::Layout(ttInquiry, QString::fromLatin1(Ver));
        wide.Name = "WideInq";
        for (TFieldDef& f : wide.Fields)
            if (f.Name == "OwnLine1")
                f.Size = 120;
        CompanyDb().CreateTable(wide);
        Inq.SetDatabase(&CompanyDb());
        Inq.SetTableName("WideInq");
        Inq.Open();
        Inq.Append();
        Module().RegXfrTbl.Open();
        Module().RegXfrTbl2.Open();
        TRegRecord::InitRegRecord(Module().RegXfrTbl, Module().RegXfrTbl2, "90000001", 0, 0, 0);
        RegRow().Locate("Control", "90000001");
        RegRow().Edit();
    }
    void TearDown() override {
        Inq.Cancel();
        Inq.Close();
        RegRow().Cancel();
        TInquiryTest::TearDown();
    }
    TTable& RegRow() { return Module().RegXfrTbl; }
    void Answer(const QList<std::pair<const char*, QString>>& values) {
        for (const auto& [name, value] : values)
            Inq.FieldByName(name).SetAsString(value);
    }
    QString R(const char* column) { return RegRow().FieldByName(column).AsString(); }

    TTable Inq;
};

} // namespace

TEST_F(CopyTest, IndividualOwnerFromItsSubfields) {
    RegRow().FieldByName("Own2LastName").SetAsString("STAYS");
    RegRow().FieldByName("Own2FirstName").SetAsString("GOES");
    Answer({{"OwnType1", "I|"}, {"OwnLine1", "JOHN|Q|PUBLIC|JR"}, {"OwnLine4", "400 MILL RD"},
            {"OwnLine5", "RIVERTON|QZ|55502"}, {"OwnLine6", "100200302"}, {"Requestor", "T"}, {"Request", "T1"}});
    CopyTitleInquiryOwners(Inq, RegRow(), QDate(2026, 12, 17));
    EXPECT_EQ(R("Own1Type"), "I");
    EXPECT_EQ(R("Own1FirstName"), "JOHN");
    EXPECT_EQ(R("Own1MiddleName"), "Q");
    EXPECT_EQ(R("Own1LastName"), "PUBLIC");
    EXPECT_EQ(R("Own1Character"), "JR");
    EXPECT_EQ(R("Own1ID"), "100200302");
    EXPECT_EQ(R("OwnAddress1"), "400 MILL RD");
    EXPECT_EQ(R("OwnCity"), "RIVERTON");
    EXPECT_EQ(R("OwnState"), "QZ");
    EXPECT_EQ(R("OwnZIP"), "55502");
    EXPECT_EQ(R("PlateTagCode"), "T");
    EXPECT_EQ(R("DMVDate"), "20261217");
    EXPECT_TRUE(R("Plate").isEmpty()) << "only a plate inquiry gives the plate";
    EXPECT_TRUE(R("Own2FirstName").isEmpty()) << "owner 2's first name is always written";
    EXPECT_EQ(R("Own2LastName"), "STAYS") << "the rest of an absent owner 2 is untouched";
}

TEST_F(CopyTest, BusinessNameSplitsAt45Characters) {
    const QString name = QString("ACMEWORKS INTERNATIONAL HOLDINGS AND TRADING ") + "COMPANY LIMITED";
    ASSERT_EQ(name.size(), 60);
    Answer({{"OwnType1", "C|"}, {"OwnLine1", "||" + name + "|"}});
    CopyTitleInquiryOwners(Inq, RegRow(), QDate(2026, 12, 17));
    EXPECT_EQ(R("Own1Type"), "C");
    EXPECT_EQ(R("Own1LastName"), name.left(45));
    const int width = RegRow().Definition().Fields[RegRow().FieldByName("Own1MiddleName").Index()].Size;
    EXPECT_EQ(R("Own1MiddleName"), name.mid(45).left(width)) << "the rest, as far as the column holds";
}

TEST_F(CopyTest, SecondOwnerMiddleNameCutToTen) {
    Answer({{"OwnType1", "I|I"}, {"OwnLine1", "A|B|C|"}, {"OwnLine2", "ANN|BARTHOLOMEW|LEE|SR"},
            {"OwnLine7", "C2"}, {"Ownership", "X|Y|Z|W"}});
    CopyTitleInquiryOwners(Inq, RegRow(), QDate(2026, 12, 17));
    EXPECT_EQ(R("Own2MiddleName"), "BARTHOLOME");
    EXPECT_EQ(R("Own2LastName"), "LEE");
    EXPECT_EQ(R("Own2Character"), "SR");
    EXPECT_EQ(R("Own2ID"), "C2");
    EXPECT_EQ(R("OwnA1MiddleName"), "X");
    EXPECT_EQ(R("OwnA2MiddleName"), "Y");
}

TEST_F(CopyTest, LesseesFromTheirColumns) {
    Answer({{"OwnType1", "I|"}, {"OwnType2", "I|C"}, {"OwnLine9", "MARIA|T"}, {"OwnLine3", "GOMEZ|III"},
            {"Lien2Status", "L1|L2"}, {"LsrLastName", "NORTHSIDE LEASING"}, {"InsStatus", "X|"},
            {"Ownership", "|||S4"}});
    CopyTitleInquiryOwners(Inq, RegRow(), QDate(2026, 12, 17));
    EXPECT_EQ(R("Own1Type"), "L");
    EXPECT_EQ(R("LeaseNameType"), "I");
    EXPECT_EQ(R("LeaseFirstName"), "MARIA");
    EXPECT_EQ(R("LeaseMiddleName"), "T");
    EXPECT_EQ(R("LeaseName"), "GOMEZ");
    EXPECT_EQ(R("Lease1Character"), "III");
    EXPECT_EQ(R("Lease1Id"), "L1");
    EXPECT_EQ(R("Lease2NameType"), "C");
    EXPECT_EQ(R("Lease2Name"), "NORTHSIDE LEASING");
    EXPECT_EQ(R("LeaseNames"), "2");
    EXPECT_EQ(R("Lease2Id"), "L2");
    EXPECT_EQ(R("LeaseSupp2"), "S4");
}

TEST_F(CopyTest, VehicleFieldsWithQuotedSeparators) {
    Answer({{"Title", "QZ0001|X"}, {"ModelYear", "07"}, {"MakeBody", "\"FO|RD\"|PK|TK"}, {"VIN", "1FTFW1ET9DFC10312"},
            {"Weight", "4942"}, {"EmisStatus", "PASSED"}, {"CurOdometer", "98110"}});
    CopyTitleInquiryVehicle(Inq, RegRow(), QDate(2026, 12, 17));
    EXPECT_EQ(R("VehicleStatus"), "U");
    EXPECT_EQ(R("VehPrevTitleNum"), "QZ");
    EXPECT_EQ(R("OutOfStateTitle"), "QZ0001");
    EXPECT_EQ(R("VehYear"), "2007");
    EXPECT_EQ(R("VehMake"), "FO|RD");
    EXPECT_EQ(R("VehBody"), "PK");
    EXPECT_EQ(R("VehType"), "TK");
    EXPECT_EQ(R("VehVIN"), "1FTFW1ET9DFC10312");
    EXPECT_EQ(R("VehEmptyWeight"), "4942");
    EXPECT_EQ(R("TradeToName"), "PASSED");
    EXPECT_EQ(R("VehOdomStatus"), "9") << "the one-character column keeps what fits";
}

TEST_F(CopyTest, EmptyTitleLeavesThePreviousTitleCode) {
    RegRow().FieldByName("VehPrevTitleNum").SetAsString("OLD");
    RegRow().FieldByName("OutOfStateTitle").SetAsString("OLD");
    CopyTitleInquiryVehicle(Inq, RegRow(), QDate(2026, 12, 17));
    EXPECT_EQ(R("VehPrevTitleNum"), "OLD");
    EXPECT_TRUE(R("OutOfStateTitle").isEmpty());
}

TEST_F(CopyTest, NameInquiryOwnerByType) {
    TInqRec person;
    person.NameType = "I";
    person.FirstName = "ANN";
    person.MiddleName = "B";
    person.LastName = "LEE";
    person.Suffix = "JR";
    person.CustNo = "C1";
    person.City = "LAKEVIEW";
    CopyNameInquiryOwner(person, RegRow());
    EXPECT_EQ(R("Own1FirstName"), "ANN");
    EXPECT_EQ(R("Own1Character"), "JR");
    EXPECT_EQ(R("Own1ID"), "C1");
    EXPECT_EQ(R("OwnCity"), "LAKEVIEW");

    TInqRec company;
    company.NameType = "C";
    company.LastName = "ACMEWORKS";
    company.FirstName = "IGNORED";
    CopyNameInquiryOwner(company, RegRow());
    EXPECT_EQ(R("Own1Type"), "C");
    EXPECT_EQ(R("Own1LastName"), "ACMEWORKS");
    EXPECT_EQ(R("Own1FirstName"), "ANN") << "a company leaves first name and suffix";
    EXPECT_EQ(R("Own1Character"), "JR");
}

TEST(ModelYear, TwoDigitYearsFollowTheCenturyRule) {
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {{"", ""}, {"1999", "1999"}, {"99", "1999"}, {"07", "2007"}, {"5", "2005"},
                 {"29", "2029"}, {"30", "1930"}, {"AB", "2000"}, {"123", "2023"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExpandModelYear(c.Text), c.Expected) << c.Text;
}
