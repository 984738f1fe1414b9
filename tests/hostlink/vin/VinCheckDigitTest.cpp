/*
 * Checks VinCheckDigitValid on whole VINs: the ninth character must be the weighted sum of the
 * others modulo 11, with X for 10. A wrong length, a lower-case letter or an I, O or Q makes the
 * VIN invalid.
 */
#include <gtest/gtest.h>

#include "hostlink/vin/VinCheckDigit.h"

namespace {

struct TCase {
    const char* Name;
    const char* Vin;
    bool Valid;
};

// 1HGCM82633A004352 sums to 311, remainder 3, its ninth character; 2T1BURHEXJC043821 sums to 274,
// remainder 10, written as X.
const TCase Cases[] = {
    {"ValidDigitCheck", "1HGCM82633A004352", true},
    {"ValidWithXCheck", "2T1BURHEXJC043821", true},
    {"WrongCheckDigit", "1HGCM82643A004352", false},
    {"LowerCaseLetterNeverValid", "1hGCM82633A004352", false},
    {"SixteenCharacters", "1HGCM82633A00435", false},
    {"EighteenCharacters", "1HGCM82633A0043520", false},
    {"LetterIRefused", "1HGCM8263IA004352", false},
    {"LetterORefused", "1HGCM82633O004352", false},
    {"LetterQRefused", "1HGCM82633Q004352", false},
    {"LowerXCheckRefused", "2T1BURHExJC043821", false},
    {"Empty", "", false},
    {"BlankPadded", "1HGCM82633A00435 ", false},
};

class VinCheckDigit : public ::testing::TestWithParam<TCase> {};

TEST_P(VinCheckDigit, FollowsTheVinRule) {
    EXPECT_EQ(VinCheckDigitValid(QString::fromLatin1(GetParam().Vin)), GetParam().Valid);
}

INSTANTIATE_TEST_SUITE_P(Vins, VinCheckDigit, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
