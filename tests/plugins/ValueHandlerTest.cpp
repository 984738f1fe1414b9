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

struct TValueCase {
    const char* Name;
    TValueKind Kind;
    const char* Field;
    QByteArray Value;
    char Letter;
    std::optional<QString> Stored;  // nothing: not stored
    bool Raises = false;
};

class ValueConversion : public ValueHandlers, public ::testing::WithParamInterface<TValueCase> {};

TEST_P(ValueConversion, StoresWhatTheLetterSays) {
    const TValueCase& c = GetParam();
    const QChar letter = c.Letter ? QChar(c.Letter) : QChar();
    if (c.Raises) {
        EXPECT_THROW(TValueHandler::Convert(c.Kind, c.Field, c.Value, letter), EImportValueError);
        return;
    }
    EXPECT_EQ(TValueHandler::Convert(c.Kind, c.Field, c.Value, letter), c.Stored);
}

using K = TValueKind;
const std::optional<QString> None;

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueConversion,
    ::testing::Values(
        TValueCase{"IntegerLosesLeadingZeros", K::Generic, "VehOdom", "000512", 'N', QString("512")},
        TValueCase{"LetterAIsAnIntegerToo", K::Generic, "VehOdom", "-07", 'A', QString("-7")},
        TValueCase{"GenericFailsOnANonInteger", K::Generic, "VehOdom", "12A", 'A', None, true},
        TValueCase{"KpxStoresZeroForANonInteger", K::Kpx, "VehOdom", "12A", 'A', QString("0")},
        TValueCase{"ShortDateAsYyyymmdd", K::Generic, "NotaryDate", "12/01/2026", 'D', QString("20261201")},
        TValueCase{"OneDigitMonthAndDay", K::Generic, "NotaryDate", "2/3/2026", 'D', QString("20260203")},
        TValueCase{"GenericFailsOnANonDate", K::Generic, "NotaryDate", "13/45/2026", 'D', None, true},
        TValueCase{"KpxSmallDIsMmddyy", K::Kpx, "Lien1Date", "12/03/2026", 'd', QString("120326")},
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

} // namespace
