/*
 * Checks the serial number rules as plain functions, without a database: stepping a serial by its
 * template, choosing the template to step by, matching a serial against a template pair, and
 * comparing serials and ranges. A template says for a position whether it turns as a digit or a
 * letter or stays fixed, and the stepping tests build on that. Most checks are tables of named
 * cases, and the limits of the functions are tested through ESerialRange.
 */
#include <gtest/gtest.h>

#include "inventory/SerialRules.h"

namespace {

// Name becomes part of the test's name, so it may hold only letters and digits and must be unique
// within its table.
struct TStepCase {
    const char* Name;
    const char* Template;
    const char* Serial;
    int Count;
    const char* Expected;
};

class StepTest : public ::testing::TestWithParam<TStepCase> {};

// NextSerial() changes the serial in place, so each case works on a fresh copy.
TEST_P(StepTest, NextSerialStepsLikeAnOdometer) {
    const TStepCase& c = GetParam();
    QString serial = QString::fromLatin1(c.Serial);
    NextSerial(serial, QString::fromLatin1(c.Template), c.Count);
    EXPECT_EQ(serial, QString::fromLatin1(c.Expected));
}

// Digits turn before letters wherever they stand: 999ABC rolls its digits to 000 and carries into
// C, giving 000ABD. A carry never stops on O: in ANZ999 the Z becomes A and the N goes on to P,
// giving APA000. A plain step without a carry does reach O, as ABN to ABO shows. A carry out of
// the top wheel is dropped, so 999 becomes 000.
INSTANTIATE_TEST_SUITE_P(
    Serials, StepTest,
    ::testing::Values(
        TStepCase{"DigitsStep", "aaa999", "ABC123", 1, "ABC124"},
        TStepCase{"DigitsCarryIntoLetters", "aaa999", "ABC999", 1, "ABD000"},
        TStepCase{"CarryIntoNSkipsO", "aaa999", "ANZ999", 1, "APA000"},
        TStepCase{"LettersLeftOfDigitsStillMoreSignificant", "999aaa", "123ABC", 1, "124ABC"},
        TStepCase{"DigitCarryGoesToLetterWheel", "999aaa", "999ABC", 1, "000ABD"},
        TStepCase{"XResolvesPerSerial", "xxxx99", "12AB99", 1, "13AB00"},
        TStepCase{"FixedCapitalNeverMoves", "Z99999", "Z12345", 1, "Z12346"},
        TStepCase{"PlainStepReachesOWithoutCarry", "aaa", "ABN", 1, "ABO"},
        TStepCase{"XxAsDigitThenLetter", "xx", "1A", 1, "2A"},
        TStepCase{"XxAsTwoLetters", "xx", "AA", 1, "AB"},
        TStepCase{"TemplateOverTenIsCut", "999999999999", "0000000009", 1, "0000000010"},
        TStepCase{"CountZeroKeepsSerial", "aaa999", "ABC123", 0, "ABC123"},
        TStepCase{"ManySteps", "aa9999", "AB1000", 9, "AB1009"},
        TStepCase{"TopWheelCarryDoesNotFail", "999", "999", 1, "000"},
        TStepCase{"TemplateWithoutWheelsKeepsSerial", "--", "AB", 3, "AB"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TStepTemplateCase {
    const char* Name;
    const char* Begin;
    const char* End;
    const char* Expected;
};

class StepTemplateTest : public ::testing::TestWithParam<TStepTemplateCase> {};

// Items are made by the wheels the receipt's check steps by: the "z" that closes a letter range
// in an end template is no fixed letter.
TEST_P(StepTemplateTest, TakesTheBeginTemplatesWheels) {
    const TStepTemplateCase& c = GetParam();
    EXPECT_EQ(StepTemplate(c.Begin, c.End), QString::fromLatin1(c.Expected));
}

// The begin template wins, except where it has a fixed capital and the end template has a wheel:
// A9 with a9 gives a9. Capitals on both sides, as in A999 and F999, stay fixed at the begin
// template's letter.
INSTANTIATE_TEST_SUITE_P(
    Templates, StepTemplateTest,
    ::testing::Values(TStepTemplateCase{"ShippedRegularPlate", "aaa9999", "zzz9999", "aaa9999"},
                      TStepTemplateCase{"PrefixWithOneLetterWheel", "GTa9999", "GTz9999", "GTa9999"},
                      TStepTemplateCase{"DigitsOnly", "T9999999", "T9999999", "T9999999"},
                      TStepTemplateCase{"EndWheelWhereBeginIsFixed", "A9", "a9", "a9"},
                      TStepTemplateCase{"FixedCapitalRangeStaysFixed", "A999", "F999", "A999"},
                      TStepTemplateCase{"XKept", "xx99", "zz99", "xx99"},
                      TStepTemplateCase{"NoEndTemplate", "aa99", "", "aa99"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SerialRules, ReceivingStepsARangeAcrossALetterChangeAsTheReceiptsCheckDoes) {
    // AAA0001 with 30000 items ends at AAD0000 by the begin template; the shipped end template
    // must reach the same serial, not wrap within AAA.
    QString byCheck = "AAA0001", byReceiving = "AAA0001";
    // 1 plus 29999 is 30000, which is three carries out of four digits. They take the last letter
    // from A to D and leave 0000.
    NextSerial(byCheck, "aaa9999", 29999);
    NextSerial(byReceiving, StepTemplate("aaa9999", "zzz9999"), 29999);
    EXPECT_EQ(byCheck, "AAD0000");
    EXPECT_EQ(byReceiving, byCheck);
}

TEST(SerialRules, WheelsAreDigitsRightToLeftThenLetters) {
    TMask mask;
    // For 12AB99 the x positions resolve to digits at 1 and 2 and letters at 3 and 4. Positions
    // count from 1, and the fastest wheel comes first: digits 6, 5, 2, 1, then letters 4, 3.
    ASSERT_EQ(BuildMask(mask, ConvertMask("12AB99", "xxxx99")), 6);
    EXPECT_EQ((std::vector<int>(mask.begin(), mask.begin() + 6)), (std::vector<int>{6, 5, 2, 1, 4, 3}));
}

TEST(SerialRules, RangeErrors) {
    TMask mask;
    // Eleven positions are one more than a mask can take. The following lines cover a serial
    // shorter than its template, a count one above 65535, and a text of 256 characters.
    EXPECT_THROW(BuildMask(mask, "99999999999"), ESerialRange);
    EXPECT_THROW(ConvertMask("AB", "xxx"), ESerialRange);
    EXPECT_THROW(IncrementSerial("AB1", "aa9", 65536), ESerialRange);
    EXPECT_THROW(IncrementSerial("1", "999", 1), ESerialRange);
    EXPECT_THROW(InvCmp(QString(256, 'A'), "A"), ESerialRange);
}

// AllowO lifts the refusal of the letter O in a letter position. The same serial, AOB123, is
// tested with it off and on.
struct TValidCase {
    const char* Name;
    const char* Begin;
    const char* End;
    const char* Serial;
    bool AllowO;
    bool Valid;
};

class ValidateTest : public ::testing::TestWithParam<TValidCase> {};

TEST_P(ValidateTest, SerialAgainstTemplates) {
    const TValidCase& c = GetParam();
    EXPECT_EQ(SerialMatchesTemplates(c.Serial, c.Begin, c.End, c.AllowO), c.Valid);
}

// Capitals in the two templates set the bounds of a letter: B99 to D99 takes C12 but neither A12
// nor E12. Length and kind of character must fit as well, while a template character such as the
// hyphen accepts anything, even #.
INSTANTIATE_TEST_SUITE_P(
    Serials, ValidateTest,
    ::testing::Values(TValidCase{"LetterInsideRange", "B99", "D99", "C12", false, true},
                      TValidCase{"LetterAboveRange", "B99", "D99", "E12", false, false},
                      TValidCase{"LetterBelowRange", "B99", "D99", "A12", false, false},
                      TValidCase{"LetterORefused", "aaa999", "zzz999", "AOB123", false, false},
                      TValidCase{"LetterOAllowedForRP3", "aaa999", "zzz999", "AOB123", true, true},
                      TValidCase{"BlankRefused", "aaa999", "zzz999", "AB 123", false, false},
                      TValidCase{"EmptyRefused", "aaa999", "zzz999", "", false, false},
                      TValidCase{"ShorterRefused", "aaa999", "zzz999", "AB123", false, false},
                      TValidCase{"DigitWhereLetterRefused", "aaa999", "zzz999", "A1C123", false, false},
                      TValidCase{"LetterWhereDigitRefused", "aaa999", "zzz999", "ABC12X", false, false},
                      TValidCase{"OtherTemplateCharacterTakesAnything", "a-9", "a-9", "A#1", false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SerialRules, ShortEndTemplateAtCapitalIsARangeError) {
    // The capital B in third place needs its upper bound from the end template, which has only two
    // characters. The error is expected although C already fails to fit the digit in first place.
    EXPECT_THROW(SerialMatchesTemplates("C12", "99B", "99", false), ESerialRange);
}

TEST(SerialRules, ConvertNumericFieldTakesOnly0To65535) {
    // An expected value of -1 marks a text that must be refused.
    const std::pair<const char*, int> cases[] = {{"0", 0},      {"65535", 65535}, {"12", 12}, {"12a", -1},
                                                 {"-1", -1},    {"70000", -1},    {"", -1},   {"65536", -1}};
    for (const auto& [text, expected] : cases) {
        // The start value 7 is not among the expected numbers, so a conversion that reports
        // success without setting the count is noticed.
        quint16 count = 7;
        const bool ok = ConvertNumericField(text, count);
        EXPECT_EQ(ok, expected >= 0) << text;
        if (expected >= 0) {
            EXPECT_EQ(count, expected) << text;
        }
    }
}

TEST(SerialRules, InvCmpOrdersLettersBeforeDigits) {
    struct {
        const char* A;
        const char* B;
        int Sign;
    } cases[] = {{"123AB", "001AC", -1}, {"AB-12", "AB12", 0}, {"AB12", "AB1", 1}, {"B1", "A9", 1}, {"", "", 0}};
    // Letters are compared before digits, so 123AB comes before 001AC despite its higher number.
    // The hyphen is ignored, which makes AB-12 equal to AB12.
    for (const auto& c : cases) {
        const int r = InvCmp(c.A, c.B);
        // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1
        // before comparing.
        EXPECT_EQ((r > 0) - (r < 0), c.Sign) << c.A << " vs " << c.B;
    }
}

// Both ends belong to a range, so sharing the single serial AB1000 or AB1009 is an overlap, while
// AB0999 and AB1010 lie just outside. "Around" has both its ends outside the range and still
// covers it, which a test of the ends alone would miss.
TEST(SerialRules, RangesOverlapIncludingTouching) {
    struct {
        const char* Name;
        const char* Begin;
        const char* End;
        bool Overlap;
    } cases[] = {{"Inside", "AB1003", "AB1005", true},   {"Around", "AB0999", "AB2000", true},
                 {"TouchingLow", "AB0990", "AB1000", true}, {"TouchingHigh", "AB1009", "AB1020", true},
                 {"ApartBelow", "AB0900", "AB0999", false}, {"ApartAbove", "AB1010", "AB1020", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SerialRangesOverlap("AB1000", "AB1009", c.Begin, c.End), c.Overlap) << c.Name;
}

} // namespace
