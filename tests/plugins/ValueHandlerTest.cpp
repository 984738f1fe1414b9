/*
 * Checks how TValueHandler turns the bytes of one import value into the text to store, depending
 * on the import kind, the field name and a type letter. A table drives Convert to one of four
 * outcomes: a stored text, nothing stored, an error for the file, or a refusal of the single
 * record. Date reading depends on the short date format in TLocaleFormats, which is shared state,
 * so the tests set it before use and clear it afterwards.
 */
#include <gtest/gtest.h>

#include "plugins/engine/ValueHandler.h"
#include "shell/LocaleFormats.h"

using namespace CUImport;

namespace {

class ValueHandlers : public ::testing::Test {
protected:
    void SetUp() override { TLocaleFormats::SetShortDateFormat("MM/dd/yyyy"); }
    void TearDown() override { TLocaleFormats::SetShortDateFormat(QString()); }
};

// Raises and Refuses pick the expected exception, and Stored is compared only when both are false.
struct TValueCase {
    const char* Name;
    TValueKind Kind;
    const char* Field;
    QByteArray Value;
    char Letter;
    std::optional<QString> Stored;  // nothing: not stored
    bool Raises = false;
    bool Refuses = false;  // the record, not the file
};

// ValueHandlers already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ValueConversion : public ValueHandlers, public ::testing::WithParamInterface<TValueCase> {};

TEST_P(ValueConversion, StoresWhatTheLetterSays) {
    const TValueCase& c = GetParam();
    const QChar letter = c.Letter ? QChar(c.Letter) : QChar();
    if (c.Raises) {
        EXPECT_THROW(TValueHandler::Convert(c.Kind, c.Field, c.Value, letter), EImportValueError);
        return;
    }
    if (c.Refuses) {
        EXPECT_THROW(TValueHandler::Convert(c.Kind, c.Field, c.Value, letter), EImportValueRefused);
        return;
    }
    EXPECT_EQ(TValueHandler::Convert(c.Kind, c.Field, c.Value, letter), c.Stored);
}

using K = TValueKind;
const std::optional<QString> None;

// The kind changes the outcome for equal input: "12A" is an error for the file under Generic but
// refuses just the record under Kpx. Ucs dates are six digits with a fixed pivot, so year 30
// becomes 2030 and 31 becomes 1931. "02/29/00" needs the century settled before the date is
// validated, because 1900 had no 29 February.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueConversion,
    ::testing::Values(
        TValueCase{"IntegerLosesLeadingZeros", K::Generic, "VehOdom", "000512", 'N', QString("512")},
        TValueCase{"LetterAIsAnIntegerToo", K::Generic, "VehOdom", "-07", 'A', QString("-7")},
        TValueCase{"GenericFailsOnANonInteger", K::Generic, "VehOdom", "12A", 'A', None, true},
        TValueCase{"KpxRefusesTheRecordOfANonInteger", K::Kpx, "VehOdom", "12A", 'A', None, false, true},
        TValueCase{"ShortDateAsYyyymmdd", K::Generic, "NotaryDate", "12/01/2026", 'D', QString("20261201")},
        TValueCase{"OneDigitMonthAndDay", K::Generic, "NotaryDate", "2/3/2026", 'D', QString("20260203")},
        TValueCase{"GenericFailsOnANonDate", K::Generic, "NotaryDate", "13/45/2026", 'D', None, true},
        TValueCase{"KpxSmallDIsMmddyy", K::Kpx, "Lien1Date", "12/03/2026", 'd', QString("120326")},
        TValueCase{"KpxSmallDReadsTheWebSuitesTwoDigitYear", K::Kpx, "Lien1Date", "11/28/26", 'd', QString("112826")},
        TValueCase{"TwoDigitYearKeepsLeapDayOf2000", K::Generic, "NotaryDate", "02/29/00", 'D', QString("20000229")},
        TValueCase{"TwoDigitYearOneDigitMonthAndDay", K::Generic, "NotaryDate", "2/3/26", 'D', QString("20260203")},
        TValueCase{"ThreeDigitYearFails", K::Generic, "NotaryDate", "12/01/026", 'D', None, true},
        TValueCase{"TwoDigitYearImpossibleDayFails", K::Kpx, "Lien1Date", "02/30/26", 'd', None, true},
        TValueCase{"OtherOrderFails", K::Kpx, "Lien1Date", "26/11/28", 'd', None, true},
        TValueCase{"SmallDUnknownOutsideKpx", K::Generic, "Lien1Date", "12/03/2026", 'd', None},
        TValueCase{"UcsDateYear25", K::Ucs, "NotaryDate", "123125", 'D', QString("20251231")},
        TValueCase{"UcsDateYear30In2000", K::Ucs, "NotaryDate", "010130", 'D', QString("20300101")},
        TValueCase{"UcsDateYear31In1900", K::Ucs, "NotaryDate", "010131", 'D', QString("19310101")},
        TValueCase{"UcsDateTooShortFails", K::Ucs, "NotaryDate", "1231", 'D', None, true},
        TValueCase{"TextLosesEveryPunctuationCharacter", K::Generic, "OwnAddress1",
                   "A!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\Z 9", 'S', QString("AZ 9")},
        TValueCase{"UcsKeepsTheCommaInNameFields", K::Ucs, "Own1LastName", "DOE JR, JOHN Q.", 'S',
                   QString("DOE JR, JOHN Q")},
        TValueCase{"UcsDropsTheCommaElsewhere", K::Ucs, "OwnAddress1", "7 ELM, APT 2", 'S', QString("7 ELM APT 2")},
        TValueCase{"GenericDropsTheCommaInNames", K::Generic, "Own1LastName", "DOE, JOHN", 'S', QString("DOE JOHN")},
        TValueCase{"SmallSIsReadAndDropped", K::Generic, "Marlow1", "TOM", 's', None},
        TValueCase{"NoLetterIsDropped", K::Generic, "Marlow1", "TOM", 0, None},
        TValueCase{"UnknownLetterIsDropped", K::Generic, "Marlow1", "TOM", 'X', None},
        TValueCase{"EmptyValueIsNeverStored", K::Generic, "VehOdom", "", 'N', None}),
    [](const auto& info) { return std::string(info.param.Name); });

// A two-digit year lies in the hundred years from fifty before the current one.
TEST(ValueHandlerYears, TwoDigitYearsWidenAroundTheCurrentYear) {
    // For 2026 the window runs from 1976 to 2075, so 76 gives 1976 and 75 gives 2075. A year later
    // it runs from 1977 to 2076, and 76 moves to 2076.
    const struct {
        const char* Name;
        int TwoDigits, CurrentYear, Year;
    } cases[] = {
        {"thisYear", 26, 2026, 2026},  {"fiftyBackIsIn", 76, 2026, 1976}, {"fiftyOneBackIsAhead", 75, 2026, 2075},
        {"lastOfCentury", 99, 2026, 1999}, {"turnOfCentury", 0, 2026, 2000}, {"windowMoves", 76, 2027, 2076},
    };
    // The current year is passed in, which keeps these results independent of the day the test
    // runs.
    for (const auto& c : cases)
        EXPECT_EQ(TValueHandler::WidenYear(c.TwoDigits, c.CurrentYear), c.Year) << c.Name;
    TLocaleFormats::SetShortDateFormat("dd.MM.yyyy");
    EXPECT_EQ(TValueHandler::ShortDate("28.11.26", 2026), QDate(2026, 11, 28));
    // The slash form matched the format used by the fixture; under dd.MM.yyyy it gives no date.
    EXPECT_EQ(TValueHandler::ShortDate("11/28/26", 2026), std::nullopt);
    // This test does not use the fixture, so it clears the shared format itself. The checks above
    // are EXPECT, not ASSERT, so a failed one still reaches this line.
    TLocaleFormats::SetShortDateFormat(QString());
}

} // namespace
