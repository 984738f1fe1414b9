/*
 * Checks the rules that turn the raw fields of an import record into registration fields, without
 * a database or a plug-in library. A test fills a TMapRecordFields, passes it through Map to
 * TMappings::Apply with one mapping kind, and inspects the same record, which is changed in place.
 * A fake decoder and scripted messages stand in for the services the mapping calls. The year
 * conversion and the name splitter are also tested directly, since they need neither state nor
 * decoder.
 */
#include <gtest/gtest.h>

#include "platform/Messages.h"
#include "plugins/engine/Mappings.h"

using namespace CUImport;

namespace {

// Decodes one VIN completely; every other VIN fails the decoder's checks.
class TFakeDecoder : public TImportVinDecoder {
public:
    QString ValidVin = "1FTFW1ET9DFC10312";
    QString Year = "13";
    // Counts failed decodings too, so a test can tell a VIN the decoder refused from one that
    // never reached it.
    int Calls = 0;
    TVinDecoding Decode(const QString& vin) override {
        ++Calls;
        if (vin != ValidVin)
            return {};
        // The year has two digits on purpose: the mapping has to widen it before storing it.
        return {true, Year, "FORD", "PK", "F150 SUPERCREW"};
    }
};

// GoogleTest builds a new fixture object for each test, so changes to State and the call count do
// not carry over.
class MappingTest : public ::testing::Test {
protected:
    TImportState State{"DLR00042", "2.4.1", 1, {}};
    TScriptedMessages Messages;
    TFakeDecoder Decoder;
    // False means the record was refused. Tests that ignore the result look at the fields alone.
    bool Map(TMappingKind kind, TRecordFields& r) { return TMappings::Apply(kind, r, State, &Decoder, Messages); }
};

TEST_F(MappingTest, GenericFixedValuesByProcessingType) {
    for (int procType : {0, 1, 2}) {
        State.ProcType = procType;
        TMapRecordFields r{{"Own1LastName", "FERRIDAY"}, {"Own1FirstName", "MARGARET"}, {"Plate", "QZ4471"}};
        EXPECT_TRUE(Map(TMappingKind::Generic, r));
        EXPECT_EQ(r.Value("TransactionStatus"), procType == 0 ? "J" : "I");
        EXPECT_EQ(r.Value("TransType"), procType == 0 ? "REGT" : "PEND");
        EXPECT_EQ(r.Value("Mark"), "M");
        EXPECT_EQ(r.Value("Version"), "2.4.1");
        EXPECT_EQ(r.Value("CompanyCode"), "DLR00042");
        EXPECT_EQ(r.Value("OwnNames"), "1");
        EXPECT_EQ(r.Value("Own1Type"), "I");
        EXPECT_EQ(r.Value("VehType"), "P");
        EXPECT_EQ(r.Value("VehOdomStatus"), "A");
        EXPECT_EQ(r.Value("PlateTagCode"), "T");
    }
}

TEST_F(MappingTest, NotaryDateGivesVehGvwExceptForReyAndArk) {
    // The date is turned from year-month-day into month-day-year with a two-digit year: 20261201
    // becomes 120126. The other two kinds leave VehGVW empty.
    struct {
        TMappingKind Kind;
        const char* Gvw;
    } cases[] = {{TMappingKind::Generic, "120126"}, {TMappingKind::GenericNoNotary, ""}, {TMappingKind::Rey, ""}};
    for (const auto& c : cases) {
        // The control number is there for Rey, which refuses a record without one.
        TMapRecordFields r{{"Control", "R1"}, {"NotaryDate", "20261201"}};
        Map(c.Kind, r);
        EXPECT_EQ(r.Value("VehGVW"), c.Gvw);
    }
}

// The record has both owners, a lienholder and vehicle class L. The owner fields are source and
// target at once: OKAFOR has to reach the lessee fields before MARLOW LEASING overwrites
// Own1LastName, or the lessee would be lost.
TEST_F(MappingTest, GenericLeaseTurnsOwnersIntoLesseesAndTheLienholderIntoTheOwner) {
    TMapRecordFields r{{"Own1FirstName", "DESMOND"},   {"Own1LastName", "OKAFOR"},  {"Own1ID", "D123"},
                       {"Own2FirstName", "PRIYA"},     {"Own2LastName", "OKAFOR"},  {"Own2ID", "P456"},
                       {"OwnAddress1", "7 KESTREL LN"}, {"OwnCity", "NEW HOLLIS"}, {"OwnState", "QZ"},
                       {"OwnZIP", "04230"},            {"OwnSupp1", "S1"},          {"OwnSupp2", "S2"},
                       {"Lien1LastName", "MARLOW LEASING"}, {"Lien1Address", "300 COMMERCE"}, {"Lien1City", "DALEFORD"},
                       {"Lien1State", "QZ"},           {"Lien1ZIP", "04290"},       {"VehicleClass", "L"}};
    Map(TMappingKind::Generic, r);
    // Two owners were given, so two lessees result, while the single lienholder leaves one owner.
    EXPECT_EQ(r.Value("LeaseNames"), "2");
    EXPECT_EQ(r.Value("OwnNames"), "1");
    EXPECT_EQ(r.Value("LeaseNameType"), "I");
    EXPECT_EQ(r.Value("Own1Type"), "L");
    EXPECT_EQ(r.Value("LeaseFirstName"), "DESMOND");
    EXPECT_EQ(r.Value("LeaseName"), "OKAFOR");
    // Some lessee details land in fields whose names suggest something else: the first owner's ID
    // D123 goes to InsEffDate, OwnSupp1 to InsAgent and OwnSupp2 to Lease1MiddleName.
    EXPECT_EQ(r.Value("InsEffDate"), "D123");
    EXPECT_EQ(r.Value("LeaseAddress"), "7 KESTREL LN");
    EXPECT_EQ(r.Value("LeaseZIP"), "04230");
    EXPECT_EQ(r.Value("InsAgent"), "S1");
    EXPECT_EQ(r.Value("Lease2NameType"), "I");
    EXPECT_EQ(r.Value("Lease2FirstName"), "PRIYA");
    EXPECT_EQ(r.Value("Lease2ID"), "P456");
    EXPECT_EQ(r.Value("Lease1MiddleName"), "S2");
    EXPECT_EQ(r.Value("Own1LastName"), "MARLOW LEASING");
    EXPECT_EQ(r.Value("OwnAddress1"), "300 COMMERCE");
    EXPECT_EQ(r.Value("OwnCity"), "DALEFORD");
    EXPECT_EQ(r.Value("OwnZIP"), "04290");
    EXPECT_EQ(r.Value("LienNames"), "1");
    EXPECT_EQ(r.Value("Own2Type"), "I");
    // The fields that were moved must end up null. A first name left behind, for example, would
    // join DESMOND to the leasing company now held in Own1LastName.
    for (const char* cleared : {"Own1FirstName", "Own1ID", "OwnSupp1", "Own2FirstName", "Own2LastName", "Own2ID",
                                "OwnSupp2", "Lien1LastName", "Lien1Address", "Lien1City", "Lien1State", "Lien1ZIP",
                                "VehicleClass"})
        EXPECT_TRUE(r.IsNull(cleared)) << cleared;
}

TEST_F(MappingTest, OwnCheckBDropsTheSecondOwnerAndCMovesItFirst) {
    // Mapping rewrites its record, so each case starts from a newly built deal.
    auto deal = [] {
        return TMapRecordFields{{"Own1FirstName", "WALTER"},  {"Own1LastName", "PRYCE"},       {"OwnAddress1", "1200 RIVER"},
                                {"Own2FirstName", "EDITH"},   {"Own2LastName", "PRYCE-LOWE"},  {"Own2ID", "E9"},
                                {"OwnSupp2", "SUP2"},         {"LeaseMailAddress", "4 DOCK ST"}, {"LeaseMailCity", "PORT ELSING"},
                                {"LeaseMailState", "QZ"},     {"LeaseMailZIP", "04101"},       {"OwnLocCounty", "TALLIS"}};
    };
    TMapRecordFields b = deal();
    b.SetValue("OwnCheck", "B");
    Map(TMappingKind::Generic, b);
    EXPECT_EQ(b.Value("OwnNames"), "1");
    EXPECT_EQ(b.Value("Own1FirstName"), "WALTER");
    EXPECT_EQ(b.Value("OwnAddress1"), "1200 RIVER");
    TMapRecordFields c = deal();
    c.SetValue("OwnCheck", "C");
    Map(TMappingKind::Generic, c);
    EXPECT_EQ(c.Value("OwnNames"), "1");
    EXPECT_EQ(c.Value("Own1Type"), "I");
    // With C the second owner takes over the first owner's name, ID and supplement.
    EXPECT_EQ(c.Value("Own1FirstName"), "EDITH");
    EXPECT_EQ(c.Value("Own1LastName"), "PRYCE-LOWE");
    EXPECT_EQ(c.Value("Own1ID"), "E9");
    EXPECT_EQ(c.Value("OwnSupp1"), "SUP2");
    // The address does not come from the old first owner: 1200 RIVER is replaced by the LeaseMail
    // address, 4 DOCK ST.
    EXPECT_EQ(c.Value("OwnAddress1"), "4 DOCK ST");
    EXPECT_EQ(c.Value("OwnZIP"), "04101");
    // Both codes leave one owner, so the second owner's fields are null in either case, and so is
    // OwnLocCounty.
    for (TMapRecordFields* r : {&b, &c}) {
        for (const char* cleared : {"Own2Type", "Own2FirstName", "Own2LastName", "Own2ID", "OwnSupp2", "OwnLocCounty"})
            EXPECT_TRUE(r->IsNull(cleared)) << cleared;
    }
}

// The vehicle fields already hold values from the file, 2099 and FILE, so the test shows whether
// the decoder's result replaces them or they survive.
TEST_F(MappingTest, OnlyA17CharacterVinThatDecodesCompletelyFillsTheVehicle) {
    struct {
        const char* Name;
        QString Vin;
        bool Filled;
    } cases[] = {{"Valid17", "1FTFW1ET9DFC10312", true},
                 {"Sixteen", "1FTFW1ET9DFC1031", false},
                 {"InvalidSeventeen", "1FTFW1ET0DFC10312", false}};
    for (const auto& c : cases) {
        TMapRecordFields r{{"VehVIN", c.Vin}, {"VehYear", "2099"}, {"VehMake", "FILE"}};
        Map(TMappingKind::Generic, r);
        // The decoder's 13 is widened to 2013. A failed decoding must not blank or alter what the
        // file said.
        EXPECT_EQ(r.Value("VehYear"), c.Filled ? "2013" : "2099") << c.Name;
        EXPECT_EQ(r.Value("VehMake"), c.Filled ? "FORD" : "FILE") << c.Name;
        EXPECT_EQ(r.Value("TradeToName"), c.Filled ? "F150 SUPERCREW" : "") << c.Name;
    }
    // Three records give two calls: the 16-character VIN is turned away by its length, before the
    // decoder is asked.
    EXPECT_EQ(Decoder.Calls, 2);
}

// Two-digit years below 30 belong to the 2000s and those from 30 on to the 1900s, so 29 gives 2029
// and 30 gives 1930. Empty text stays empty and a four-digit year passes unchanged. Text that is
// no number, such as XY, comes out like 00, as 2000.
TEST(DecoderYear, TwoDigitYearsPivotAt30) {
    struct {
        const char* In;
        const char* Out;
    } cases[] = {{"", ""}, {"2013", "2013"}, {"29", "2029"}, {"30", "1930"}, {"00", "2000"}, {"99", "1999"},
                 {"7", "2007"}, {"XY", "2000"}, {"123", "2023"}};
    for (const auto& c : cases)
        EXPECT_EQ(TMappings::DecoderYear(c.In), QString(c.Out)) << c.In;
}

TEST_F(MappingTest, ReyRefusesADealWithoutControlNumber) {
    // Blanks alone count as a missing control number.
    TMapRecordFields blank{{"Control", "   "}};
    EXPECT_FALSE(Map(TMappingKind::Rey, blank));
    EXPECT_EQ(Messages.Texts(), QStringList{"Control number is missing.\r\nImport record rejected!"});
    TMapRecordFields ok{{"Control", "RY1"}};
    EXPECT_TRUE(Map(TMappingKind::Rey, ok));
    EXPECT_EQ(ok.Value("Mark"), "M");
}

// The lessor arrives in the message fields: Msg1 to Msg5 supply name, address, city, state and
// ZIP, and Msg7 supplies OwnSupp1. As with the generic lease, the owners must be copied to the
// lessee fields before the lessor replaces them.
TEST_F(MappingTest, KpxLeaseTakesTheLessorFromTheMessageFields) {
    TMapRecordFields r{{"Control", "KX2"},         {"Own1Type", "I"},          {"Own1FirstName", "RAFAEL"},
                       {"Own1LastName", "BOURNE"}, {"Own2FirstName", "CLAIRE"}, {"Own2LastName", "BOURNE"},
                       {"OwnAddress1", "5 MILL"},  {"OwnCity", "NEW HOLLIS"},  {"OwnZIP", "04230"},
                       {"OwnCounty", "ASHBY"},     {"OwnChg1", "X"},           {"OwnLocAddress1", "PO BOX 4"},
                       {"Lien1Amount", "L"},       {"Msg1", "MARLOW LEASING"}, {"Msg2", "300 COMMERCE"},
                       {"Msg3", "DALEFORD"},       {"Msg4", "QZ"},             {"Msg5", "04290"},
                       {"Msg6", "NOTE"},           {"Msg7", "LSR"}};
    EXPECT_TRUE(Map(TMappingKind::Kpx, r));
    EXPECT_EQ(r.Value("LeaseNames"), "2");
    EXPECT_EQ(r.Value("OwnNames"), "1");
    EXPECT_EQ(r.Value("LeaseNameType"), "I");
    EXPECT_EQ(r.Value("Own1Type"), "L");
    EXPECT_EQ(r.Value("LeaseName"), "BOURNE");
    EXPECT_EQ(r.Value("LeaseFirstName"), "RAFAEL");
    // OwnChg1 is read and then reused: its X has to move to InsAgentNo before C is written over
    // it.
    EXPECT_EQ(r.Value("InsAgentNo"), "X");
    EXPECT_EQ(r.Value("OwnChg1"), "C");
    EXPECT_EQ(r.Value("LeaseCity"), "NEW HOLLIS");
    EXPECT_EQ(r.Value("LeaseCounty"), "ASHBY");
    EXPECT_EQ(r.Value("Lease2NameType"), "I");
    EXPECT_EQ(r.Value("Lease2FirstName"), "CLAIRE");
    EXPECT_EQ(r.Value("LeaseMailAddress"), "PO BOX 4");
    EXPECT_EQ(r.Value("Own1LastName"), "MARLOW LEASING");
    EXPECT_EQ(r.Value("OwnAddress1"), "300 COMMERCE");
    EXPECT_EQ(r.Value("OwnCity"), "DALEFORD");
    EXPECT_EQ(r.Value("OwnState"), "QZ");
    EXPECT_EQ(r.Value("OwnZIP"), "04290");
    EXPECT_EQ(r.Value("OwnSupp1"), "LSR");
    EXPECT_EQ(r.Value("LienNames"), "P");
    EXPECT_EQ(r.Value("VehFuel"), "0");
    // Msg1, Msg6, Msg7 and Lien1Amount only carried import data, so they must not stay in the
    // registration.
    for (const char* cleared : {"Own1FirstName", "Own2FirstName", "Own2LastName", "OwnConnect", "OwnCounty",
                                "OwnLocAddress1", "Msg1", "Msg6", "Msg7", "Lien1Amount"})
        EXPECT_TRUE(r.IsNull(cleared)) << cleared;
}

// Unlike Rey, this kind shows no message. The null Mark shows that the refused record did not
// receive that fixed value.
TEST_F(MappingTest, KpxWithoutControlIsRefusedSilently) {
    TMapRecordFields r{{"Own1LastName", "X"}};
    EXPECT_FALSE(Map(TMappingKind::Kpx, r));
    EXPECT_TRUE(r.IsNull("Mark"));
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

// One input text with the four parts expected from it; Character is the suffix, such as JR.
struct TNameCase {
    const char* Name;
    const char* Text;
    const char* Last;
    const char* First;
    const char* Middle;
    const char* Character;
};

// The comma parts the last name from the given names, and the first blank on each side cuts again:
// "HALVERSEN JR, PETER" gives HALVERSEN, JR and PETER. Blanks after the comma are skipped, but
// those inside the middle part stay, as in "Q  R". Without a comma nothing is split, which keeps a
// company name whole.
TEST(NameSplitter, CutsAtTheCommaAndTheFirstBlanks) {
    const TNameCase cases[] = {
        {"LastSuffixFirstMiddle", "LAST SFX, FIRST MID", "LAST", "FIRST", "MID", "SFX"},
        {"SeveralBlanksGoToTheMiddle", "DOE,  JOHN  Q  R", "DOE", "JOHN", "Q  R", "OLD"},
        {"NoMiddleEmptiesIt", "HALVERSEN JR, PETER", "HALVERSEN", "PETER", "", "JR"},
        {"NoCommaLeavesItAlone", "ACME MOTORS INC", "ACME MOTORS INC", "OLDF", "OLDM", "OLD"},
    };
    for (const TNameCase& c : cases) {
        // The old values tell an emptied field from an untouched one: a missing middle name
        // empties M, while a missing suffix leaves C at OLD.
        TMapRecordFields r{{"L", c.Text}, {"F", "OLDF"}, {"M", "OLDM"}, {"C", "OLD"}};
        TMappings::SplitName(r, "L", "F", "M", "C");
        EXPECT_EQ(r.Value("L"), c.Last) << c.Name;
        EXPECT_EQ(r.Value("F"), c.First) << c.Name;
        EXPECT_EQ(r.Value("M"), c.Middle) << c.Name;
        EXPECT_EQ(r.Value("C"), c.Character) << c.Name;
    }
}

// Own1Type decides where the names come from, so the three records below fill different fields.
// The processing type set to 0 for the company record stays in force for the individual one.
TEST_F(MappingTest, UcsByOwnerType) {
    // L: the lessees come from the owner fields, the second lienholder becomes the owner.
    TMapRecordFields l{{"Control", "U2"},         {"Own1Type", "L"},       {"OwnNames", "2"},
                       {"LeaseName", "NAKAMURA, KENJI"}, {"Own2LastName", "NAKAMURA, EMI"},
                       {"OwnAddress1", "2 HARBOR"}, {"OwnCity", "PORT ELSING"}, {"OwnZIP", "04101"},
                       {"OwnSupp1", "AG"},        {"Lien2LastName", "MARLOW LEASING"}, {"Lien2Address", "300 COMMERCE"},
                       {"Lien2City", "DALEFORD"}, {"Lien2State", "QZ"},    {"Lien2ZIP", "04290"}};
    Map(TMappingKind::Ucs, l);
    EXPECT_EQ(l.Value("TransType"), "PEND");
    EXPECT_EQ(l.Value("TransactionStatus"), "I");
    EXPECT_EQ(l.Value("PlateTagCode"), "N");
    EXPECT_EQ(l.Value("LienNames"), "P");
    EXPECT_EQ(l.Value("LeaseNameType"), "I");
    // Names arrive as one text and are split on the way: "NAKAMURA, KENJI" fills both the last and
    // the first name of the lessee.
    EXPECT_EQ(l.Value("LeaseName"), "NAKAMURA");
    EXPECT_EQ(l.Value("LeaseFirstName"), "KENJI");
    EXPECT_EQ(l.Value("LeaseAddress"), "2 HARBOR");
    EXPECT_EQ(l.Value("InsAgent"), "AG");
    EXPECT_EQ(l.Value("LeaseNames"), "2");
    EXPECT_EQ(l.Value("OwnNames"), "1");
    EXPECT_EQ(l.Value("Lease2Sex"), "O");
    EXPECT_EQ(l.Value("Lease2Name"), "NAKAMURA");
    EXPECT_EQ(l.Value("Lease2FirstName"), "EMI");
    EXPECT_EQ(l.Value("Own1LastName"), "MARLOW LEASING");
    EXPECT_EQ(l.Value("OwnAddress1"), "300 COMMERCE");
    EXPECT_EQ(l.Value("OwnZIP"), "04290");
    // The emptied fields include the second lienholder, who is now the owner and must not appear
    // twice.
    for (const char* cleared : {"Own2LastName", "Own2Type", "OwnConnect", "OwnSupp1", "Lien2LastName", "Lien2ZIP"})
        EXPECT_TRUE(l.IsNull(cleared)) << cleared;

    // C: a company owner; the lessee fields are emptied.
    TMapRecordFields c{{"Own1Type", "C"}, {"Own1LastName", "HARBOR MOTORS"}, {"LeaseName", "X"}, {"OwnSupp1", "S"},
                       {"LeaseMailCity", "Y"}, {"VehGrossWeight", "9000"}, {"Plate", "P1"}};
    State.ProcType = 0;
    Map(TMappingKind::Ucs, c);
    EXPECT_EQ(c.Value("VehType"), "C");
    // This record has a plate and gets T; the lease record above has none and got N.
    EXPECT_EQ(c.Value("PlateTagCode"), "T");
    EXPECT_EQ(c.Value("TransactionStatus"), "J");
    // TransType stays PEND for processing type 0, where the generic mapping gives REGT; the status
    // does change to J.
    EXPECT_EQ(c.Value("TransType"), "PEND");
    EXPECT_EQ(c.Value("Own1LastName"), "HARBOR MOTORS");
    for (const char* cleared : {"LeaseName", "OwnSupp1", "LeaseMailCity"})
        EXPECT_TRUE(c.IsNull(cleared)) << cleared;

    // I: the lessee name fields carry the owner.
    TMapRecordFields i{{"Own1Type", "I"}, {"LeaseName", "HALVERSEN JR, PETER LARS"}, {"LeaseMailZIP", "1"}};
    Map(TMappingKind::Ucs, i);
    // One text fills four owner fields: HALVERSEN, JR, PETER and LARS. The lessee fields it passed
    // through are then emptied, so the owner is not also stored as a lessee.
    EXPECT_EQ(i.Value("Own1LastName"), "HALVERSEN");
    EXPECT_EQ(i.Value("Own1FirstName"), "PETER");
    EXPECT_EQ(i.Value("Own1MiddleName"), "LARS");
    EXPECT_EQ(i.Value("Own1Character"), "JR");
    for (const char* cleared : {"LeaseName", "LeaseFirstName", "Lease1Character", "LeaseMailZIP"})
        EXPECT_TRUE(i.IsNull(cleared)) << cleared;
}

} // namespace
