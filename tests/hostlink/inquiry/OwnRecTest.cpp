#include <gtest/gtest.h>

#include "hostlink/inquiry/OwnRec.h"

namespace {

const QString Person = "123|I|ANN|B|LEE|JR|19800412|F1||12 HARBOR LN|UNIT 4|LAKEVIEW|QZ|55501|01||PO BOX 9||LAKEVIEW|QZ|55509|01";
const QString Company = "456|C||WORKS|ACME||19990101|820001234|Y|1 FACTORY WAY||IRONBRIDGE|QZ|55510|05";

TEST(NameList, PersonAndCompanyEntries) {
    const QList<TOwnRec> list = TOwnRec::FromSection9(Person + "~" + Company);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Caption(), "ANN B LEE JR");
    EXPECT_EQ(list[0].CustNo, "123");
    EXPECT_EQ(list[0].DOB, "19800412");
    EXPECT_EQ(list[0].MStreet1, "PO BOX 9");
    EXPECT_EQ(list[0].MZip, "55509");
    EXPECT_EQ(list[1].Caption(), "ACMEWORKS");
    EXPECT_EQ(list[1].CustNo, "456");
    EXPECT_EQ(list[1].GovtFeeInd, "Y");
    EXPECT_TRUE(list[1].DOB.isEmpty()) << "a company has no birth date";
    EXPECT_TRUE(list[1].FName.isEmpty());
}

TEST(NameList, EntryShapes) {
    const struct {
        const char* Behaviour;
        QString Section9;
        int Entries;
    } cases[] = {
        {"TrailingTildeAddsNoEntry", Person + "~", 1},
        {"EmptyListHasNone", "", 0},
        {"EmptyMiddleEntryCounts", Person + "~~" + Company, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOwnRec::FromSection9(c.Section9).size(), c.Entries) << c.Behaviour;
}

TEST(NameList, PersonWithoutMiddleOrSuffixKeepsTheBlanks) {
    EXPECT_EQ(TOwnRec::FromEntry("1|I|ANN||LEE").Caption(), "ANN  LEE ");
    EXPECT_EQ(TOwnRec::FromEntry("1|I|||LEE").Caption(), "LEE");
    EXPECT_TRUE(TOwnRec::FromEntry("1|I|ANN").LName.isEmpty()) << "an entry without a last name is not listed";
}

TEST(NameList, FieldsAfterTwentyTwoAreIgnored) {
    const TOwnRec r = TOwnRec::FromEntry(Person + "|EXTRA|MORE");
    EXPECT_EQ(r.MCountyCd, "01");
}

TEST(NameList, DetailShowsAddressesAndCompanyFid) {
    EXPECT_EQ(TOwnRec::FromEntry(Company).Detail(),
              (QStringList{"ACMEWORKS", "FID: 820001234", "", "Address:", "1 FACTORY WAY", "IRONBRIDGE, QZ  55510",
                           "County: 05"}));
    EXPECT_EQ(TOwnRec::FromEntry(Person).Detail(),
              (QStringList{"", "Address:", "12 HARBOR LN", "UNIT 4", "LAKEVIEW, QZ  55501", "County: 01", "",
                           "Mailing Address:", "PO BOX 9", "LAKEVIEW, QZ  55509", "County: 01"}));
}

} // namespace
