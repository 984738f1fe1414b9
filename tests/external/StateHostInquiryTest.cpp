/*
 * Asks the simulated state host about titles, names and plate renewals and checks the laid-out
 * answers. The fixture writes a small seed file of customers and vehicles, loads it into Rules and
 * offers Title and Name, which send an inquiry and parse the reply into a row. Deals sent to the
 * same Rules object are kept beside the seed, so tests that send a deal first and ask afterwards
 * depend on that order. A further group covers renewals, which are checked against the VIN held
 * for the plate, and the last one totals a company's fees for a day.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "StateHostRecords.h"

namespace {

class StateHostInquiry : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so no test asks a host
        // that has no records.
        ASSERT_TRUE(Dir.isValid());
        QFile seed(Dir.filePath("seed.txt"));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        // A customer line gives number, type, name parts, birth date, FEIN and licence number
        // ahead of the address; a company's name sits in the last name column. A vehicle line ends
        // with its owners, separated by commas, and then its lienholder, all by customer number.
        // The pickup names C2 before C1, so a test can tell the listed order from the file's
        // order.
        seed.write("# seed\n"
                   "CUSTOMER|C1|I|ANN|B|LEE|JR|19800412||L1234567|900112222|12 HARBOR LN||LAKEVIEW|QZ|55501|01\n"
                   "CUSTOMER|C2|I|JOHN|Q|PUBLIC|JR|19751103||P7654321||400 MILL RD|APT 2|RIVERTON|QZ|55502|02\n"
                   "CUSTOMER|C3|C|||ACMEWORKS LLC|||820001234|||1 FACTORY WAY||IRONBRIDGE|QZ|55510|05\n"
                   "VEHICLE|1HGCM82633A004352|QZA1001|QZ0000001001|2003|HOND|4D|PC|3197|148220|ACCORD EX|C1|\n"
                   "VEHICLE|1FTFW1ET9DFC10312|QZT2002|QZ0000002002|2013|FORD|PK|TK|4942|98110|F150 XLT|C2,C1|C3\n");
        // Closing flushes QFile's buffer, so LoadSeed, which gets just the file name, finds all
        // the lines.
        seed.close();
        QString error;
        ASSERT_TRUE(Rules.LoadSeed(seed.fileName(), &error)) << error.toStdString();
    }
    // Goes the whole way from fields to request text to answer and back to fields, so an expected
    // value covers the layout of the reply as well as the rule behind it. The requestor letter
    // says what kind of key is sent.
    TMapHostRow Title(const QString& requestor, const QString& key) {
        return Reply(Rules.Answer(Record(rtInquiry, {{"StateCode", "QZ02"}, {"TranType", "TINQ"}, {"Reference", "R1"},
                                                     {"Requestor", requestor}, {"Request", key}})),
                     rtInquiry);
    }
    // Takes its own requestor letters: in the cases below C goes with a customer number, D with a
    // licence, F with a FEIN and P with a plate.
    TMapHostRow Name(const QString& requestor, const QString& key) {
        return Reply(Rules.Answer(Record(rtNameInquiry, {{"StateCode", "QZ02"}, {"TranType", "NINQ"},
                                                         {"Reference", "N1"}, {"Requestor", requestor},
                                                         {"Request", key}})),
                     rtNameInquiry);
    }

    QTemporaryDir Dir;
    // The fixed date makes answers independent of the day the tests run; the day's fees are asked
    // for by this same date.
    TStateHostRules Rules{QDate(2026, 12, 17)};
};

TEST_F(StateHostInquiry, TitleAnswerLaysOutOwnersAndVehicle) {
    const TMapHostRow r = Title("P", "QZT2002");
    EXPECT_EQ(r.GetText("Status"), "0");
    // Two owners share the field, joined by '|' in the order C2, C1 of the vehicle line. Their
    // names and customer numbers follow in that order.
    EXPECT_EQ(r.GetText("OwnType1"), "I|I");
    EXPECT_EQ(r.GetText("OwnLine1"), "JOHN|Q|PUBLIC|JR");
    EXPECT_EQ(r.GetText("OwnLine2"), "ANN|B|LEE|JR");
    // The one address in the answer is the first listed owner's, C2. The "APT 2" of the second
    // address column is not part of this field.
    EXPECT_EQ(r.GetText("OwnLine4"), "400 MILL RD");
    EXPECT_EQ(r.GetText("OwnLine5"), "RIVERTON|QZ|55502");
    EXPECT_EQ(r.GetText("OwnLine6"), "C2");
    EXPECT_EQ(r.GetText("OwnLine7"), "C1");
    // The lienholder is laid out apart from the owners: type here, name in OwnLine3, number in
    // Lien2Status. The trailing '|' leaves an empty second place, as OwnType1 does for a single
    // owner.
    EXPECT_EQ(r.GetText("OwnType2"), "C|");
    EXPECT_EQ(r.GetText("OwnLine3"), "ACMEWORKS LLC");
    EXPECT_EQ(r.GetText("Lien2Status"), "C3|");
    EXPECT_EQ(r.GetText("MakeBody"), "FORD|PK|TK");
    EXPECT_EQ(r.GetText("VIN"), "1FTFW1ET9DFC10312");
    EXPECT_EQ(r.GetText("ModelYear"), "2013");
    EXPECT_EQ(r.GetText("Title"), "QZ0000002002");
    EXPECT_EQ(r.GetText("Weight"), "4942");
    EXPECT_EQ(r.GetText("Odometer"), "98110") << "the reading";
    EXPECT_EQ(r.GetText("CurOdometer"), "A") << "the reading's status, which the copy puts in VehOdomStatus";
}

// A letter limits the search to one kind of key, so plate QZA1001 answers under "P" and finds
// nothing under "V", while an empty letter lifts the limit. The unknown VIN differs from a seeded
// one in its last digit alone, so a near match must not count.
TEST_F(StateHostInquiry, KeyIsReadAsTheRequestorNamesIt) {
    const struct {
        const char* Behaviour;
        const char* Requestor;
        const char* Key;
        const char* Status;
    } cases[] = {
        {"VinByVin", "V", "1HGCM82633A004352", "0"},
        {"PlateByPlate", "P", "QZA1001", "0"},
        {"TitleByTitle", "T", "QZ0000001001", "0"},
        {"PlateAskedAsVin", "V", "QZA1001", "1"},
        {"VinAskedAsTitle", "T", "1HGCM82633A004352", "1"},
        {"NoRequestorTakesAnyKey", "", "QZA1001", "0"},
        {"UnknownKey", "V", "1HGCM82633A004353", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Title(c.Requestor, c.Key).GetText("Status"), c.Status) << c.Behaviour;
}

// A plate with two owners gives two entries, in the vehicle line's order. The expected text is
// compared by its number of entries and by the start of the first one; the field count of each
// entry is checked separately.
TEST_F(StateHostInquiry, NameAnswerListsEveryMatchInSection9) {
    const struct {
        const char* Behaviour;
        const char* Requestor;
        const char* Key;
        const char* Section9;
    } cases[] = {
        {"ByCustomerNumber", "C", "C1",
         "C1|I|ANN|B|LEE|JR|19800412||||||LAKEVIEW|QZ|55501|01||||||||~"},
        {"ByLicence", "D", "P7654321", "C2|I|JOHN|Q|PUBLIC|JR|19751103||||||RIVERTON|QZ|55502|02||||||||~"},
        {"CompanyByFein", "F", "820001234", "C3|C|||ACMEWORKS LLC|||820001234|N|||IRONBRIDGE|QZ|55510|05||||||||~"},
        {"EveryOwnerByPlate", "P", "QZT2002",
         "C2|I|JOHN|Q|PUBLIC|JR|19751103||||||RIVERTON|QZ|55502|02||||||||~"
         "C1|I|ANN|B|LEE|JR|19800412||||||LAKEVIEW|QZ|55501|01||||||||~"},
    };
    for (const auto& c : cases) {
        const TMapHostRow r = Name(c.Requestor, c.Key);
        EXPECT_EQ(r.GetText("Status"), "0") << c.Behaviour;
        QString expected = QString::fromLatin1(c.Section9);
        // Each expected entry ends in '~', so one entry splits into two pieces and two entries
        // into three. Equal sizes therefore mean equally many matches.
        EXPECT_EQ(r.GetText("Section9").split('~').size(), expected.split('~').size()) << c.Behaviour;
        // Skipping empty parts drops the piece after the last '~', which would otherwise count as
        // an entry of one field.
        for (const QString& entry : r.GetText("Section9").split('~', Qt::SkipEmptyParts))
            EXPECT_EQ(entry.split('|').size(), 22) << c.Behaviour;
        // section 0 to 5 is the first six fields, number through suffix, for example
        // "C1|I|ANN|B|LEE|JR".
        EXPECT_TRUE(r.GetText("Section9").startsWith(expected.section('|', 0, 5))) << c.Behaviour;
    }
    EXPECT_EQ(Name("C", "NOBODY").GetText("Msg1"), "NO RECORD FOUND");
}

// The seed does not hold this VIN, so status 0 has to come from the deal sent just before. Parts
// that were not sent keep their places: with no middle name and no suffix the owner reads
// "MARIA||GOMEZ|".
TEST_F(StateHostInquiry, AcceptedDealAnswersByItsVin) {
    Rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "REGT"},
                                  {"Control", "40000001"}, {"VehVIN", "2T1BURHEXJC043821"}, {"PlateTagCode", "N"},
                                  {"VehYear", "2018"}, {"VehMake", "TOYT"}, {"VehBody", "4D"}, {"VehType", "PC"},
                                  {"Own1FirstName", "MARIA"}, {"Own1LastName", "GOMEZ"}, {"Own1Type", "I"},
                                  {"Own1ID", "C9"}, {"OwnAddress1", "77 ELM ST"}, {"OwnCity", "LAKEVIEW"},
                                  {"OwnState", "QZ"}, {"OwnZIP", "55501"}}));
    const TMapHostRow r = Title("V", "2T1BURHEXJC043821");
    EXPECT_EQ(r.GetText("Status"), "0");
    EXPECT_EQ(r.GetText("OwnLine1"), "MARIA||GOMEZ|");
    EXPECT_EQ(r.GetText("OwnType1"), "I|");
    EXPECT_EQ(r.GetText("OwnLine6"), "C9");
    EXPECT_EQ(r.GetText("MakeBody"), "TOYT|4D|PC");
    EXPECT_TRUE(r.GetText("OwnLine2").isEmpty());
    // The deal's owner is filed as a customer under Own1ID, so a name inquiry finds C9, which the
    // seed does not hold either.
    EXPECT_EQ(Name("C", "C9").GetText("Section9").section('|', 0, 4), "C9|I|MARIA||GOMEZ");
}

// The title report prints EmisStatus as "Model Desc:" and RegClassCode "N" as "New Vehicle: NO",
// and the vehicle copy puts EmisStatus into the deal's model.
TEST_F(StateHostInquiry, TitleAnswerGivesTheModelAndWhetherTheVehicleIsNew) {
    const TMapHostRow seeded = Title("P", "QZT2002");
    EXPECT_EQ(seeded.GetText("EmisStatus"), "F150 XLT");
    EXPECT_EQ(seeded.GetText("RegClassCode"), "N") << "a titled seed vehicle is used";

    const struct {
        const char* Behaviour;
        const char* VehicleStatus;
        const char* RegClassCode;
    } cases[] = {{"NewDeal", "N", "Y"}, {"UsedDeal", "U", "N"}, {"NoStatus", "", "N"}};
    // Incremented before use, so the cases send 40000011, 40000012 and 40000013 and each is a deal
    // of its own.
    int control = 40000010;
    for (const auto& c : cases) {
        // The new vehicle has a VIN outside the seed; the other two cases reuse the seeded Accord,
        // so "CAMRY SE" in their answers shows the deal taking the place of the seed's "ACCORD
        // EX". Wrapping "N" in QString compares the text rather than two pointers.
        const QString vin = c.VehicleStatus == QString("N") ? "2T1BURHEXJC043821" : "1HGCM82633A004352";
        Rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "REGT"},
                                      {"Control", QString::number(++control)}, {"VehVIN", vin},
                                      {"PlateTagCode", "N"}, {"VehicleStatus", c.VehicleStatus},
                                      {"TradeToName", "CAMRY SE"}, {"Own1LastName", "GOMEZ"}}));
        const TMapHostRow r = Title("V", vin);
        EXPECT_EQ(r.GetText("Status"), "0") << c.Behaviour;
        EXPECT_EQ(r.GetText("RegClassCode"), c.RegClassCode) << c.Behaviour;
        EXPECT_EQ(r.GetText("EmisStatus"), "CAMRY SE") << c.Behaviour;
    }
}

// The customer line stops after the last name and is still taken, so the columns after it may be
// left out. The error therefore points to the second line, counted from one.
TEST(StateHostSeed, UnreadableLineIsNamed) {
    QTemporaryDir dir;
    QFile seed(dir.filePath("seed.txt"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write("CUSTOMER|C1|I|ANN||LEE\nTRUCK|X\n");
    seed.close();
    TStateHostRules rules;
    QString error;
    EXPECT_FALSE(rules.LoadSeed(seed.fileName(), &error));
    EXPECT_EQ(error, "line 2 is neither a customer nor a vehicle");
}

} // namespace

namespace {

// The vin argument is meant to be the last four characters. An empty plate leaves the control
// number to name the plate, which one of the cases below relies on.
QByteArray Renewal(const QString& control, const QString& vin, const QString& plate, const QString& code = "S") {
    return Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "RENC"},
                            {"Control", control}, {"VehVIN", vin}, {"PlateTagCode", code}, {"Plate", plate}});
}

} // namespace

// A renewal carries only the last four characters of the VIN: the state checks them against the
// VIN it holds for the plate, never as a whole VIN.
TEST_F(StateHostInquiry, ARenewalIsCheckedByTheLastFourOfTheVinHeldForThePlate) {
    // QZA1001 belongs to a VIN ending in 4352 and QZT2002 to one ending in 0312. The mismatch case
    // sends 0312 for QZA1001: an ending the state does hold, but for the other plate.
    const struct {
        const char* Behaviour;
        QByteArray Request;
        const char* Status;
        const char* Message;
    } cases[] = {
        {"the plate's VIN ends so", Renewal("QZA1001", "4352", "QZA1001"), "0R", ""},
        {"a replacement renewal too", Renewal("QZA1001", "4352", "QZA1001", "SR"), "0R", ""},
        {"the plate named by the control number", Renewal("QZT2002", "0312", ""), "0R", ""},
        {"another vehicle's four", Renewal("QZA1001", "0312", "QZA1001"), "1",
         "VIN 0312 DOES NOT MATCH PLATE QZA1001"},
        {"a plate the state does not hold", Renewal("QZX9999", "4352", "QZX9999"), "1", "PLATE QZX9999 NOT ON FILE"},
    };
    for (const auto& c : cases) {
        // The cases share one host, so the second renewal of QZA1001 also shows that the first one
        // left the plate's VIN usable.
        const TMapHostRow reply = Reply(Rules.Answer(c.Request), rtTitle);
        EXPECT_EQ(reply.GetText("TransStat"), c.Status) << c.Behaviour;
        EXPECT_EQ(reply.GetText("Msg1"), c.Message) << c.Behaviour;
    }
}

// A plate the state issued in an accepted deal is renewed by that deal's VIN.
TEST_F(StateHostInquiry, APlateIssuedInADealIsRenewedByItsVin) {
    // Plate 1000001 is not in the seed; this deal is what ties it to a VIN ending in 2788.
    Rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "REGT"},
                                  {"Control", "10000001"}, {"VehVIN", "1M8GDM9AXKP042788"}, {"PlateTagCode", "N"},
                                  {"Plate", "1000001"}}));
    EXPECT_EQ(Reply(Rules.Answer(Renewal("1000001", "2788", "1000001")), rtTitle).GetText("TransStat"), "0R");
    // The accepted renewal (four characters) does not hide the whole VIN from the next one.
    EXPECT_EQ(Reply(Rules.Answer(Renewal("1000001", "2788", "1000001")), rtTitle).GetText("TransStat"), "0R");
}

// A renewal of a deal whose other pages hold another vehicle and owner (a template's leftovers):
// the answer carries the state's record of the plate, and the state's record of the plate keeps
// its whole VIN, vehicle and owner after the renewal is kept.
TEST_F(StateHostInquiry, ARenewalsAnswerIsTheStatesRecordOfThePlate) {
    // The leftovers come in both kinds: wrong values such as FORD, and an empty last name. Both
    // have to give way to the record of QZA1001, so the answer says HOND and LEE.
    QByteArray request = Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "RENC"},
                                          {"Control", "R0000001"}, {"VehVIN", "4352"}, {"PlateTagCode", "S"},
                                          {"Plate", "QZA1001"}, {"TradeToName", "F150 XLT"}, {"VehMake", "FORD"},
                                          {"OwnAddress1", "9 TEMPLATE ST"}, {"Own1LastName", ""}});
    const TMapHostRow reply = Reply(Rules.Answer(request), rtTitle);
    ASSERT_EQ(reply.GetText("TransStat"), "0R") << reply.GetText("Msg1").toStdString();
    const struct {
        const char* Field;
        const char* Value;
    } answered[] = {{"VehVIN", "1HGCM82633A004352"}, {"TradeToName", "ACCORD EX"}, {"VehMake", "HOND"},
                    {"VehYear", "2003"},             {"Own1LastName", "LEE"},         {"Own1FirstName", "ANN"},
                    {"Own1Type", "I"},               {"OwnAddress1", "12 HARBOR LN"}, {"OwnCity", "LAKEVIEW"}};
    for (const auto& a : answered)
        EXPECT_EQ(reply.GetText(a.Field), a.Value) << a.Field;
    // Asked after the renewal was accepted, so a leftover or the bare "4352" kept with the plate
    // would show up here.
    const TMapHostRow plate = Title("P", "QZA1001");
    EXPECT_EQ(plate.GetText("VIN"), "1HGCM82633A004352");
    EXPECT_EQ(plate.GetText("MakeBody"), "HOND|4D|PC");
    EXPECT_EQ(plate.GetText("EmisStatus"), "ACCORD EX");
    EXPECT_EQ(plate.GetText("OwnLine1"), "ANN|B|LEE|JR");
}

// The fees a company's deals paid on a day: the deals the host accepted that day and still holds,
// never another company's, another day's or a backed-out one.
TEST_F(StateHostInquiry, TheDaysFeesAreTheCompanysAcceptedDealsOfThatDay) {
    // VIN and plate are the same each time, so the deals differ in company, control number and
    // type alone.
    auto deal = [this](const QString& company, const QString& control, const QString& type = "REGT") {
        return Reply(Rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", company}, {"TransType", type},
                                                   {"Control", control}, {"VehVIN", "1M8GDM9AXKP042788"},
                                                   {"PlateTagCode", "N"}, {"Plate", "1000001"}})),
                     rtTitle);
    };
    const TMapHostRow first = deal("COMP1", "D0000001");
    ASSERT_EQ(first.GetText("TransStat"), "0R");
    deal("COMP1", "D0000002");
    deal("COMP2", "D0000003");
    // Backs out the second deal. Of the three registrations D0000003 belongs to COMP2 and D0000002
    // is now withdrawn, which leaves D0000001.
    deal("COMP1", "D0000002", "BACK");
    // The company code is given in lower case on purpose: the deals were sent as "COMP1" and have
    // to be found all the same.
    const QList<TStateHostRules::TDayFee> fees = Rules.DayFees("comp1", QDate(2026, 12, 17));
    // Asserted rather than expected, because the checks below index the first element.
    ASSERT_EQ(fees.size(), 1);
    EXPECT_EQ(fees[0].Control, "D0000001");
    EXPECT_EQ(fees[0].Cents, first.GetText("EFTAmount").toLongLong());
    // toLongLong reads an empty EFTAmount as 0, so the equality above could hold with no fee at
    // all; this check rules that out.
    EXPECT_GT(fees[0].Cents, 0);
    EXPECT_TRUE(Rules.DayFees("COMP1", QDate(2026, 12, 16)).isEmpty());
}
