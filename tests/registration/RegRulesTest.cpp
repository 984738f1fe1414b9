/*
 * Checks the text and decision functions behind the registration entry form: fee and message
 * lists, status texts, stored-value conversions, change rules, key filtering, templates and field
 * validation. The tests build their own inputs, call the function directly and compare plain
 * values, without a form. Where many inputs share one check, a case struct holds the input and the
 * expected result, and the suite turns them into the argument types. Validation cases also fill a
 * map-backed view and a deal. The last group walks the real control table and checks properties
 * that the loader and the packed columns rely on.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "MapRuleView.h"
#include "registration/entry/RegConverters.h"
#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegEntryRules.h"

using namespace RegEntryRules;

namespace {

// --- fee list, messages, status -------------------------------------------------------------

TEST(FeeList, HostFeesWithQaFeeAndTotalLeaveOutQaqAndTheTailAfterTheAt) {
    // Knows just two codes and gives an empty string for others. If the QAQ entry were not left
    // out, it would therefore show up as an extra line without a label.
    const auto label = [](const QString& code) {
        return code == u"A1" ? QStringLiteral("TITLE FEE") : code == u"B2" ? QStringLiteral("PLATE FEE") : QString();
    };
    // Entries are separated by semicolons, code and amount by a bar. The two fee arguments are in
    // cents while the list is in dollars: 150 becomes 1.50, and 3550 + 150 gives the total of
    // 37.00. That equals 25.00 + 10.50 + 1.50, so the 5.00 of QAQ is in neither the lines nor the
    // total.
    const QStringList lines = FeeLines("A1|25.00;QAQ|5.00;B2|10.50@XYZ", "150", "3550", label);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], FeeLine("QA PROCESS FEE", 1.5));
    EXPECT_EQ(lines[1], FeeLine("TITLE FEE", 25.0));
    EXPECT_EQ(lines[2], FeeLine("PLATE FEE", 10.5));
    EXPECT_EQ(lines[3], FeeLine("TOTAL FEES: ", 37.0));
    // Spells the layout out, since comparing with FeeLine alone would not notice a changed column
    // width. The label is filled up on the right to 25 characters (12 + 13) and the amount on the
    // left to 20 (14 + 6 for "$37.00").
    EXPECT_EQ(lines[3], QStringLiteral("TOTAL FEES: ") + QString(13, u' ') + QString(14, u' ') + "$37.00");
    EXPECT_FALSE(lines.join("").contains("XYZ"));
}

TEST(FeeList, UnknownServiceCodeGivesAnEmptyLabelAndNoAmountsNoLines) {
    const QStringList lines = FeeLines("ZZ|1234.5", "", "", [](const QString&) { return QString(); });
    ASSERT_EQ(lines.size(), 1);
    // The fee keeps its line even without a label: 25 blanks for the label, then 11 blanks and the
    // nine characters of "$1,234.50" make the same 20-wide amount column. The thousands comma
    // counts towards the width.
    EXPECT_EQ(lines[0], QString(25, u' ') + QString(11, u' ') + "$1,234.50");
    // With no entries in the list there is no code to look up, so the label function may be null
    // here.
    EXPECT_TRUE(FeeLines("", "", "", nullptr).isEmpty());
}

struct TMessageCase {
    const char* Behaviour;
    // Ten entries at most, because the test copies them into an array of ten without checking the
    // bound.
    QStringList Msgs;
    QStringList Expected;
};

class HostMessages : public ::testing::TestWithParam<TMessageCase> {};

TEST_P(HostMessages, AreListed) {
    // Slots a case does not fill stay empty strings, and the first empty one ends the list. A case
    // with ten messages has no such end mark, so MessageLines must also stop at the array's size.
    QString msgs[10];
    for (int i = 0; i < GetParam().Msgs.size(); ++i)
        msgs[i] = GetParam().Msgs[i];
    EXPECT_EQ(MessageLines(msgs), GetParam().Expected);
}

// The fifth place is index 4: "0001D FEES" has its D there and is dropped. "ABD" has only three
// characters, so the length must be considered before that place is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostMessages,
    ::testing::Values(TMessageCase{"first_with_D_in_fifth_place_is_skipped", {"0001D FEES", "TITLE OK"}, {"TITLE OK"}},
                      TMessageCase{"empty_message_ends_the_list", {"A", "", "C"}, {"A"}},
                      TMessageCase{"all_ten_listed", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                                   {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
                      TMessageCase{"short_first_message_stays", {"ABD", "X"}, {"ABD", "X"}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(ReadyCount, SendableLettersDependOnTheStationAndMissingNumbersAreReported) {
    // N, R and X make up the count of three. The entry with the blank number is not counted but
    // sets the missing flag, so a number made of spaces is treated as no number.
    const QList<TListed> list{{"A1", u'N'}, {"A2", u'R'}, {"A3", u'X'}, {"A4", u'I'}, {" ", u'N'}, {"A6", u'P'}};
    bool missing = false;
    EXPECT_EQ(CountReadyToSend(list, false, missing), 3);
    EXPECT_TRUE(missing);
    // The flag still holds true from the call above, so expecting false afterwards shows that the
    // function resets it rather than only setting it. The first four entries leave out the blank
    // number.
    EXPECT_EQ(CountReadyToSend(list.mid(0, 4), true, missing), 2);  // R is not sendable at F&I
    EXPECT_FALSE(missing);
    EXPECT_EQ(ReadyText(2), "2 ready to transmit");
    // A deal waiting for recovery from the host is not sent, so not ready.
    EXPECT_EQ(CountReadyToSend({{"A1", u'N', true}, {"A2", u'R'}}, false, missing), 1);
    // A backout counts but has no check mark; R has one.
    EXPECT_FALSE(HasCheckMark(u'X'));
    EXPECT_TRUE(HasCheckMark(u'R'));
}

TEST(StatusText, DocumentStatusFollowsPendingReadyAndCompleteDealsButNotTemporaryTags) {
    EXPECT_EQ(StatusText("P", "N", 3), "PEND - DOCS APPROVED");
    EXPECT_EQ(StatusText("T", "N", 6), "COMPLT - DOCS SENT TO DMV");
    EXPECT_EQ(StatusText("R", "X", 3), "READY");
    EXPECT_EQ(StatusText("I", "N", 3), "INCOMP");
    // Status 5 adds no text of its own, so the result ends in the separator and a trailing blank;
    // both belong to the expected text.
    EXPECT_EQ(StatusText("R", "N", 5), "READY - DOCS ");
}

// --- conversions ----------------------------------------------------------------------------

TEST(Converters, MiddleNameSplitsIntoTwoHalvesWithUnderscoresAndJoinsBack) {
    QString first, second;
    // The cut falls after ten characters, wherever the words end, and blanks become underscores.
    // The 18 characters here give ten and eight, with ELIZABETH split after its E; joining puts
    // the halves together directly and turns the underscores back into blanks.
    RegConverters::SplitMiddleName("MARY ANN ELIZABETH", first, second);
    EXPECT_EQ(first, "MARY_ANN_E");
    EXPECT_EQ(second, "LIZABETH");
    EXPECT_EQ(RegConverters::JoinMiddleName(first, second), "MARY ANN ELIZABETH");
}

TEST(Converters, AgencyReferenceSplits22And8AndShowsNothingWithoutCertificate) {
    // Thirty characters, 22 letters followed by 8 digits, so a cut made one place off would put a
    // letter among the digits or the reverse.
    const QString ref = "ABCDEFGHIJKLMNOPQRSTUV12345678";
    QString certificate, extraTax;
    RegConverters::SplitAgencyRef(ref, certificate, extraTax);
    EXPECT_EQ(certificate, "ABCDEFGHIJKLMNOPQRSTUV");
    EXPECT_EQ(extraTax, "12345678");
    EXPECT_EQ(RegConverters::JoinAgencyRef(false, certificate, extraTax), ref);
    EXPECT_EQ(RegConverters::JoinAgencyRef(true, QString(), "12345678"), "");
}

struct TPairCase {
    const char* Behaviour;
    const char* Stored;
    const char* First;
    const char* Second;
};
class SsnPair : public ::testing::TestWithParam<TPairCase> {};
// Without a bar the whole text goes to the first number and the second becomes empty. A trailing
// bar gives the same pair, so splitting does not tell the two stored forms apart.
TEST_P(SsnPair, SplitsAtTheFirstBar) {
    QString first, second;
    RegConverters::SplitPair(QString::fromLatin1(GetParam().Stored), first, second);
    EXPECT_EQ(first, QString::fromLatin1(GetParam().First));
    EXPECT_EQ(second, QString::fromLatin1(GetParam().Second));
}
INSTANTIATE_TEST_SUITE_P(Cases, SsnPair,
                         ::testing::Values(TPairCase{"two_numbers", "123456789|987654321", "123456789", "987654321"},
                                           TPairCase{"one_number_goes_to_the_first", "123456789", "123456789", ""},
                                           TPairCase{"empty_second_kept_empty", "123456789|", "123456789", ""}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(Converters, PairJoinsWithBarEvenWhenTheSecondIsEmpty) {
    // Splitting "123456789" and joining it again therefore yields "123456789|": the numbers
    // survive the round trip, the stored text does not.
    EXPECT_EQ(RegConverters::JoinPair("123456789", ""), "123456789|");
}

TEST(Converters, TimeStampRoundTripsAndRefusesNonsense) {
    EXPECT_EQ(RegConverters::TimeStampShown("20240105143005"), "01/05/2024 14:30:05");
    EXPECT_EQ(RegConverters::TimeStampStored("01/05/2024 14:30:05"), "20240105143005");
    // Text too short to be a full 14-digit stamp gives an empty string, not a partly filled date.
    EXPECT_EQ(RegConverters::TimeStampShown("2024"), "");
}

// The stored time stamp is what the format parser makes of the shown text, whatever its shape.
TEST(Converters, TimeStampStoredReadsAsTheFormatParser) {
    // The list mixes valid stamps with near misses: a leap day in a leap year and in a common
    // year, month 13, hour 24, minute 60, a one-digit month, wrong separators, a trailing blank
    // and non-ASCII digits. The two 2026 times lie in the hour that US daylight saving skips in
    // March and repeats in November.
    for (const char* shown : {"01/05/2024 14:30:05", "12/31/1999 23:59:59", "02/29/2024 00:00:00", "02/29/2023 10:00:00",
                              "13/01/2024 10:00:00", "01/05/2024 24:00:00", "01/05/2024 14:60:05", "1/05/2024 14:30:05",
                              "01-05-2024 14:30:05", "01/05/2024 14:30:0x", "01/05/2024 14:30:05 ", "",
                              "03/08/2026 02:30:00", "11/01/2026 01:30:00", "\u0661\u0662/05/2024 14:30:05"}) {
        const QString text = QString::fromUtf8(shown);
        // The expectation is computed at run time because QDateTime::fromString reads local time,
        // so the skipped hour can come out differently from one time zone to another. Fixed
        // expected strings would tie the test to one zone.
        const QDateTime at = QDateTime::fromString(text, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        EXPECT_EQ(RegConverters::TimeStampStored(text),
                  at.isValid() ? at.toString(QStringLiteral("yyyyMMddHHmmss")) : QString())
            << shown;
    }
}

TEST(Converters, PackedPartsReadPastTheEndAsEmptyAndRefuseBarsAndOverflow) {
    EXPECT_EQ(RegConverters::Pack({"N", "1234", "I", "", ""}), "N|1234|I||");
    // Parts are counted from 1, so part 2 is "1234". Index 0 and indexes past the last part give
    // an empty string, which a caller cannot tell from a part that was packed empty.
    EXPECT_EQ(RegConverters::Part("N|1234|I||", 2), "1234");
    EXPECT_EQ(RegConverters::Part("N|1234", 5), "");
    EXPECT_EQ(RegConverters::Part("N|1234", 0), "");
    // PackProblem returns a message, and an empty one means the parts can be packed. A bar inside
    // a part is refused because Part would take it for a separator and shift the later parts.
    EXPECT_FALSE(RegConverters::PackProblem({"A|B", "C"}).isEmpty());
    // The separator counts towards the width: 30 + 1 + 15 is 46 and is refused, while 30 + 1 + 14
    // is 45 and just fits.
    EXPECT_FALSE(RegConverters::PackProblem({QString(30, u'A'), QString(15, u'B')}).isEmpty());
    EXPECT_TRUE(RegConverters::PackProblem({QString(30, u'A'), QString(14, u'B')}).isEmpty());
}

TEST(Converters, YesNoBoxesReadTrueAndYesStrictOnlyY) {
    EXPECT_TRUE(RegConverters::CheckedYN("true"));
    EXPECT_TRUE(RegConverters::CheckedYN("y"));
    EXPECT_FALSE(RegConverters::CheckedYN("N"));
    // The strict reading differs in case: a lower-case y ticks the box under CheckedYN but not
    // here.
    EXPECT_FALSE(RegConverters::CheckedStrict("y"));
    EXPECT_TRUE(RegConverters::CheckedStrict("Y"));
}

// --- change rules ---------------------------------------------------------------------------

TEST(ChangeRules, ConnectorSalvageCapAndYears) {
    // Abbreviations are expanded whatever their case, and a code that is neither AND nor OR passes
    // through unchanged.
    EXPECT_EQ(Connector("an"), "AND");
    EXPECT_EQ(Connector("O"), "OR");
    EXPECT_EQ(Connector("W"), "W");
    EXPECT_EQ(CapPercent("101"), "100");
    EXPECT_EQ(CapPercent("100"), "100");
    // Text that is not a number is returned as typed; the cap applies to numeric values above 100
    // only.
    EXPECT_EQ(CapPercent("1x"), "1x");
    EXPECT_EQ(YearFromText("2019"), 2019);
    // Two-digit years turn between 29 and 30: up to 29 they belong to the 2000s, from 30 to the
    // 1900s. A single digit follows the same rule, so 5 gives 2005.
    EXPECT_EQ(YearFromText("29"), 2029);
    EXPECT_EQ(YearFromText("30"), 1930);
    EXPECT_EQ(YearFromText("5"), 2005);
    EXPECT_FALSE(YearFromText("").has_value());  // no year: the year box stays as it is
    EXPECT_EQ(TextInParentheses("FORD (FORD)"), "FORD");
    // Without parentheses the whole text is returned, so a bare code typed by hand works like a
    // picked list entry.
    EXPECT_EQ(TextInParentheses("FORD"), "FORD");
    // The blank before the parenthesis stays even when the name is empty, which makes " ()" the
    // text for an empty name and an empty code.
    EXPECT_EQ(MakeText("", "ZZZ"), " (ZZZ)");
    // The key is the first five characters, leading zeros kept; a shorter entry gives no key at
    // all instead of a partial one.
    EXPECT_EQ(ZipKey("001019"), "00101");
    EXPECT_EQ(ZipKey("0010"), "");
}

struct TNarrowCase {
    const char* Behaviour;
    const char* Use;
    const char* Body;
    const char* TagCode;
    // Must be tested on its own, since an empty Class does not mean that nothing applies: the
    // private bus case applies with an empty class. When it is false, Select is -1.
    bool Applies;
    const char* Class;
    bool RemoveTwo;
    int Select;
    bool Fixed;
};
class PlateNarrowing : public ::testing::TestWithParam<TNarrowCase> {};
TEST_P(PlateNarrowing, FollowsUseAndBody) {
    const TNarrowCase& c = GetParam();
    const TPlateNarrowing n = NarrowPlateTypes(c.Use, c.Body, c.TagCode);
    EXPECT_EQ(n.Applies, c.Applies);
    EXPECT_EQ(n.InventoryClass, QString::fromLatin1(c.Class));
    EXPECT_EQ(n.RemoveFirstTwo, c.RemoveTwo);
    EXPECT_EQ(n.Select, c.Select);
    EXPECT_EQ(n.Fixed, c.Fixed);
}
// Truck cases show how body and tag code work together: KT selects entry 0, PK entry 1, both
// fixed. UT removes two entries and stays open, and there the tag code decides the selection: N
// gives 0, T gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlateNarrowing,
    ::testing::Values(TNarrowCase{"truck_kit_first_fixed", "T", "KT", "N", true, "T", false, 0, true},
                      TNarrowCase{"truck_other_body_second_fixed", "T", "PK", "N", true, "T", false, 1, true},
                      TNarrowCase{"truck_utility_drops_two_stays_open", "T", "UT", "N", true, "T", true, 0, false},
                      TNarrowCase{"truck_utility_transfer_second", "T", "UT", "T", true, "T", true, 1, false},
                      TNarrowCase{"motor_home", "O", "MP", "N", true, "O", false, 0, true},
                      TNarrowCase{"low_speed", "L", "LSV", "N", true, "L", false, 0, true},
                      TNarrowCase{"private_bus", "P", "BU", "N", true, "", false, 0, true},
                      TNarrowCase{"private_sedan_untouched", "P", "4D", "N", false, "", false, -1, false},
                      TNarrowCase{"missing_body_untouched", "T", "", "N", false, "", false, -1, false}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(KeyFilter, LienNamesTakeBracketsOthersDoNotAndPastedTextIsFiltered) {
    // The control's name is part of the decision: the same bracket is accepted for a lien holder's
    // name and refused for an owner's.
    EXPECT_FALSE(KeyAllowed(u'$', "cbLien1LastName"));
    EXPECT_TRUE(KeyAllowed(u'(', "cbLien1LastName"));
    EXPECT_FALSE(KeyAllowed(u'(', "cbOwn1LastName"));
    EXPECT_TRUE(KeyAllowed(u'&', "cbOwn1LastName"));
    // The bar is kept out of names; it is also the separator used by Pack and JoinPair.
    EXPECT_FALSE(KeyAllowed(u'|', "edOwn3FirstName"));
    // Filtering drops refused characters and keeps the rest in order, so a paste is shortened, not
    // rejected. The key mode works on top of that: Numeric also removes letters and the hyphen,
    // Upper raises what remains.
    EXPECT_EQ(FilterText("ab|c(d)&", "edOwn3FirstName", TRegKey::None), "abcd&");
    EXPECT_EQ(FilterText("12a3-4", "edOwn1SSN", TRegKey::Numeric), "1234");
    EXPECT_EQ(FilterText("smith|", "cbOwn1LastName", TRegKey::Upper), "SMITH");
}

TEST(Templates, VinIsMaskedMakeTakesItsCodePlateAndStickerAreNotStored) {
    // In a 17-character VIN the ninth character, the check digit, and the last six are replaced by
    // question marks, leaving what vehicles of one model can share. Other lengths are kept
    // unmasked.
    EXPECT_EQ(TemplateValue("VehVIN", "1HGCM82633A004352"), "1HGCM826?3A??????");
    EXPECT_EQ(TemplateValue("VehVIN", "SHORTVIN"), "SHORTVIN");
    EXPECT_EQ(TemplateValue("VehMake", "HONDA (HOND)"), "HOND");
    EXPECT_EQ(TemplateValue("OwnCity", "ELM  "), "ELM");
    // No value at all differs from an empty string: it tells the caller to leave the field out of
    // the template.
    EXPECT_FALSE(TemplateValue("Plate", "ABC").has_value());
    EXPECT_FALSE(TemplateValue("Sticker", "1").has_value());
}

TEST(Templates, ExistingNameKeepsItsIdNewNameTakesTheLowestFree) {
    const QList<std::pair<int, QString>> list{{1, "STANDARD"}, {3, "FLEET"}, {5, "LEASE"}};
    bool exists = false;
    EXPECT_EQ(TemplateId(list, "FLEET", exists), 3);
    EXPECT_TRUE(exists);
    // Ids 1, 3 and 5 are taken, so the gap at 2 is filled before 6 would be used. The flag is true
    // from the previous call and has to be cleared here.
    EXPECT_EQ(TemplateId(list, "NEW ONE", exists), 2);
    EXPECT_FALSE(exists);
}

// --- validation -----------------------------------------------------------------------------

struct TValidCase {
    const char* Behaviour;
    TRegRule Rule;
    const char* Control;
    // A control not listed here is never set in the view; the cases for empty fields rely on it
    // reading as empty.
    QList<std::pair<const char*, const char*>> Values;  // control, text (code = text)
    QStringList Checked;
    TRegDeal Deal;
    TValStatus Expected;
};

class FieldValidation : public ::testing::TestWithParam<TValidCase> {};

TEST_P(FieldValidation, Rule) {
    const TValidCase& c = GetParam();
    TMapRuleView view;
    for (const auto& [name, value] : c.Values)
        view.Set(QString::fromLatin1(name), QString::fromLatin1(value));
    for (const QString& name : c.Checked)
        view.Checks << name;
    // The rule and the control are passed separately because one rule serves several controls:
    // LienNumber gives different results for lien 1 and lien 2 fields with the same number of
    // liens, and DL is also asked from the customer number's side.
    EXPECT_EQ(Validate(c.Rule, QString::fromLatin1(c.Control), view, c.Deal), c.Expected);
}

// The defaults describe a deal with tag code N and type REGT, so a case names only what it depends
// on.
TRegDeal DealOf(const char* letter, const char* tag = "N", const char* trans = "REGT") {
    TRegDeal d;
    d.Letter = letter;
    d.TagCode = tag;
    d.TransType = trans;
    return d;
}
// Takes the deal by value and returns the changed copy, so it can wrap a DealOf call inside the
// case list.
TRegDeal Company(TRegDeal d, const char* type, const char* coType = "") {
    d.CompanyType = type;
    d.CompanyCoType = coType;
    return d;
}

using R = TRegRule;
// Several cases sit on either side of a limit. GVW must be a multiple of 1000, so 26500 fails and
// 27000 passes; a commercial vehicle needs a USDOT number at 27000 but not at exactly 26000. Sales
// price turns between $0.00 and $0.01, and a licence between eight and nine digits. Keep both
// sides when a limit moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValidation,
    ::testing::Values(
        TValidCase{"vin_with_question_mark_invalid", R::VIN, "edVehVIN", {{"edVehVIN", "1HGCM?2633A004352"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"vin_of_ten_valid", R::VIN, "edVehVIN", {{"edVehVIN", "1HGCM82633"}}, {}, DealOf("I"), vsValid},
        TValidCase{"vin_empty_invalid", R::VIN, "edVin", {}, {}, DealOf("I"), vsInvalid},
        TValidCase{"gvw_not_whole_thousands", R::GVW, "edGVW", {{"edGVW", "26500"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"gvw_whole_thousands", R::GVW, "edGVW", {{"edGVW", "27000"}}, {}, DealOf("I"), vsValid},
        TValidCase{"gvw_zero_is_empty", R::GVW, "edGVW", {{"edGVW", "0"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"usdot_needed_above_26000_commercial",
                   R::USDOT, "edUSDOT", {{"edGVW", "27000"}, {"mcbVehType", "C"}, {"MapComboBoxCommercial", "Y"}}, {},
                   DealOf("I"), vsInvalid},
        TValidCase{"usdot_not_needed_at_26000",
                   R::USDOT, "edUSDOT", {{"edGVW", "26000"}, {"mcbVehType", "C"}, {"MapComboBoxCommercial", "Y"}}, {},
                   DealOf("I"), vsValid},
        TValidCase{"sales_price_zero_invalid", R::SalesPrice, "ceSalesPrice", {{"ceSalesPrice", "$0.00"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"sales_price_one_cent_valid", R::SalesPrice, "ceSalesPrice", {{"ceSalesPrice", "$0.01"}}, {}, DealOf("I"), vsValid},
        TValidCase{"licence_of_eight_with_customer_invalid", R::DL, "edOwn1DL", {{"edOwn1DL", "12345678"}, {"edOwn1CustNo", "55"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"empty_licence_with_customer_valid", R::DL, "edOwn1DL", {{"edOwn1CustNo", "55"}}, {}, DealOf("I"), vsValid},
        TValidCase{"both_empty_invalid_from_the_customer_side", R::DL, "edOwn2CustNo", {}, {}, DealOf("I"), vsInvalid},
        TValidCase{"licence_with_letter_invalid", R::DL, "EditLien1DL", {{"EditLien1DL", "12345678A"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"licence_of_nine_digits_valid", R::DL, "edLessee2DL", {{"edLessee2DL", "123456789"}}, {}, DealOf("I"), vsValid},
        TValidCase{"ssn_of_eight_invalid", R::SSN, "edOwn1SSN", {{"edOwn1SSN", "12345678"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"second_lien_date_required_with_two", R::LienNumber, "deLien2Date", {{"mcbLiens", "2"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"second_lien_date_free_with_one", R::LienNumber, "deLien2Date", {{"mcbLiens", "1"}}, {}, DealOf("I"), vsValid},
        TValidCase{"first_lien_name_required_with_one", R::LienNumber, "cbLien1LastName", {{"mcbLiens", "1"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"pending_lien_refused_on_regt", R::LienNo, "mcbLiens", {{"mcbLiens", "P"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"pending_lien_fine_when_complete", R::LienNo, "mcbLiens", {{"mcbLiens", "P"}}, {}, DealOf("T"), vsValid},
        TValidCase{"lien_verification_for_dealer_cotype", R::LienVer, "cbLienVer", {}, {}, Company(DealOf("I"), "D", "D"), vsInvalid},
        TValidCase{"lien_verification_checked", R::LienVer, "cbLienVer", {}, {"cbLienVer"}, Company(DealOf("I"), "D", "D"), vsValid},
        TValidCase{"required_lone_zero_empty", R::Required, "edVehOdom", {{"edVehOdom", "0"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"required_empty_date_mask", R::Required, "deNotaryDate", {{"deNotaryDate", "  /  /    "}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"residence_free_without_create_customer", R::OwnerRes, "edOwnResAddr1", {}, {}, DealOf("I"), vsValid},
        TValidCase{"residence_needed_for_owner_two_customer", R::OwnerRes, "edOwnResAddr1", {}, {"cbCreateOwn2"}, DealOf("I"), vsInvalid},
        TValidCase{"certificate_needed_for_temporary_tag", R::Certificate, "edCetificate", {}, {}, DealOf("I", "X"), vsInvalid},
        TValidCase{"certificate_given_for_temporary_tag", R::Certificate, "edCetificate", {{"edCetificate", "12345678"}}, {}, DealOf("I", "X"), vsValid},
        TValidCase{"certificate_invalid_without_tag", R::Certificate, "edCetificate", {{"edCetificate", "12345678"}}, {}, DealOf("I", "N"), vsInvalid},
        TValidCase{"cons_dealer_number_of_eight", R::ConsNo, "edCons", {{"edCons", "12345678"}}, {}, Company(DealOf("I"), "C"), vsValid},
        TValidCase{"cons_dealer_number_of_seven", R::ConsNo, "edCons", {{"edCons", "1234567"}}, {}, Company(DealOf("I"), "C"), vsInvalid},
        TValidCase{"salvage_brand_only_for_salvage", R::Salvage, "cbBrand1", {}, {}, Company(DealOf("I"), "D"), vsValid},
        TValidCase{"salvage_brand_required_for_salvage", R::Salvage, "cbBrand1", {}, {}, Company(DealOf("I"), "S"), vsInvalid},
        TValidCase{"make_placeholder_invalid", R::MakeText, "cbVehMake", {{"cbVehMake", " ()"}}, {}, DealOf("I"), vsInvalid},
        TValidCase{"plate_type_free_for_title_only", R::IssuePlateType, "mcbIssuePlateType", {}, {}, DealOf("I", "L"), vsValid}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// --- the control table ----------------------------------------------------------------------

TEST(ControlTable, HoldsTheLoaderItemsZeroTo186OnceEachAndNamesAreUnique) {
    const QList<const TRegControlDef*> items = TRegEntryControls::LoaderItems();
    // Asserted first, so that the loop below runs over exactly 187 entries; with each entry's Item
    // equal to its index, that rules out gaps and duplicates in one pass.
    ASSERT_EQ(items.size(), 187);
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->Item, i) << items[i]->Name.toStdString();
    QSet<QString> names;
    // Alias entries are left out of the uniqueness check, so they alone may repeat a name that
    // another entry already uses.
    for (const TRegControlDef& def : TRegEntryControls::All())
        if (def.Kind != TRegKind::Alias) {
            EXPECT_FALSE(names.contains(def.Name)) << def.Name.toStdString();
            names << def.Name;
        }
}

TEST(ControlTable, CaptionsEndInOneColonAtMost) {
    for (const TRegControlDef& def : TRegEntryControls::All())
        EXPECT_FALSE(QString(def.Caption).contains(QStringLiteral("::"))) << def.Name.toStdString();
}

TEST(ControlTable, PackedPartsOfOneColumnFitItsWidthAtTheirTypingLimits) {
    // Each packed column's parts at full length (dates 8, check "Y", codes 1, states 2) stay
    // within the 45 characters of the companion column.
    QMap<QString, int> length;
    for (const TRegControlDef& def : TRegEntryControls::All()) {
        if (def.Bind != TRegBind::Packed)
            continue;
        // The typing limit is only the starting value; kinds that store a code or a date instead
        // of typed text replace it with their stored length.
        int n = def.Limit;
        if (def.Kind == TRegKind::Date)
            n = 8;
        else if (def.Kind == TRegKind::Check || def.Kind == TRegKind::Map)
            n = 1;
        else if (def.Kind == TRegKind::State)
            n = 2;
        // A packed part without a limit would add nothing to the sum and let an overfull column
        // pass unnoticed.
        ASSERT_GT(n, 0) << def.Name.toStdString();
        // Adds one for the bar before each part except the column's first: parts of 30 and 14 give
        // 30, then 45. This needs contains to run before operator[] inserts the column, which
        // C++17 guarantees by evaluating the right side of an assignment first.
        length[def.Column] += n + (length.contains(def.Column) ? 1 : 0);
    }
    for (auto it = length.begin(); it != length.end(); ++it)
        EXPECT_LE(it.value(), 45) << it.key().toStdString();
}

} // namespace
