/*
 * Checks the naming of the largest paper that fits a scanning area, and the answers of a scanner
 * that has not been opened. No device is needed.
 */
#include "platform/SaneScanner.h"

#include <gtest/gtest.h>

namespace {

// Expected holds the ISO A size, a slash and the US size, with None where nothing fits.
struct TPaperCase {
    const char* Name;
    double Width, Height;
    const char* Expected;
};

// The device's area in inches against the largest ISO A and US sizes that fit it upright.
const TPaperCase PaperCases[] = {
    {"LetterFlatbed", 8.5, 11.69, "A4/Letter"},
    {"LegalFlatbed", 8.5, 14.0, "A4/Legal"},
    {"A3Flatbed", 11.69, 17.0, "A3/Ledger"},
    {"AreaStatedToATenthOfAMillimetre", 8.267, 11.689, "A4/Executive"},
    {"SquareTestArea", 7.87, 7.87, "A6/None"},
    {"TooSmallForAnything", 1.0, 1.0, "None/None"},
    {"WideButShort", 17.0, 8.0, "A6/None"},
};

class TMaxPaperSize : public testing::TestWithParam<TPaperCase> {};

TEST_P(TMaxPaperSize, NamesTheLargestSizesThatFit) {
    const TPaperCase& c = GetParam();
    // The paper is not turned: an area 17 by 8 inches is too short for A5, 8.27 inches high, so A6
    // is the answer. An area a few thousandths under A4's 11.693 inches still counts as A4.
    EXPECT_EQ(TSaneScanner::MaxPaperSize(c.Width, c.Height).toStdString(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Areas, TMaxPaperSize, testing::ValuesIn(PaperCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TSaneScannerClosed, MeasurementsOfNoDeviceAreEmpty) {
    TSaneScanner scanner;
    double width = 1, height = 1;
    EXPECT_FALSE(scanner.PhysicalSize(width, height));
    EXPECT_EQ(scanner.BitDepth(), 0);
    EXPECT_EQ(scanner.NumberOption("contrast"), 0);
    EXPECT_FALSE(scanner.PaperDetectable());
}

} // namespace
