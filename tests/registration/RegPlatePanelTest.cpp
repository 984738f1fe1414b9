/*
 * Checks the stock, decal, correction and display rules of the registration plate panel by calling
 * them as static functions, so no panel is built and the cases share no state. Rules that turn on
 * several inputs at once run from tables: each row becomes one test, which passes the row's fields
 * to the rule and compares the answer with the row's last fields. Simpler rules are checked by
 * direct calls. The stock rules build on one another: a plate tag code decides what is needed, and
 * the warning then names what is missing.
 */
#include <QDate>
#include <gtest/gtest.h>

#include "registration/entry/RegPlatePanel.h"

namespace {

using P = TRegPlatePanel;

// --- shortages ------------------------------------------------------------------------------------

TEST(PlateShortages, NameTheTypeOutOfStockWhenOneIsKnown) {
    // The message names the text before the bar, trimmed; the code after the bar is left out of
    // it.
    EXPECT_EQ(P::PlateShortage("RP3-REGULAR PLATE RP3 |RP3"),
              "Inventory error getting license plate: no plate of type RP3-REGULAR PLATE RP3 is in stock");
    EXPECT_EQ(P::PlateShortage(""), "Inventory error getting license plate");
    // The code after the bar is no substitute for a missing text, so the result is the same short
    // message as for an empty item.
    EXPECT_EQ(P::PlateShortage(" |RP3"), "Inventory error getting license plate") << "an item without a text";
    EXPECT_EQ(P::DecalShortage(" Y27 "), "Inventory error getting year sticker: no sticker of type Y27 is in stock");
    EXPECT_EQ(P::DecalShortage("  "), "Inventory error getting year sticker");
}

// Rows are filled by position. The three flags are neighbours of one type, so swapping two of them
// still compiles and changes what the row tests.
struct TNeedCase {
    const char* Behaviour;
    const char* Code;
    bool TypeChosen;
    bool Plate, Decal;
};

class StockNeeds : public ::testing::TestWithParam<TNeedCase> {};

TEST_P(StockNeeds, FollowThePlateTagCode) {
    const TNeedCase& c = GetParam();
    const P::TStockNeed need = P::StockNeed(c.Code, c.TypeChosen);
    EXPECT_EQ(need.Plate, c.Plate);
    EXPECT_EQ(need.Decal, c.Decal);
}

// The chosen type matters for N, which needs nothing until there is one, while W needs its decal
// without any. The last function turns Behaviour into the test's name, so it must be unique within
// the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StockNeeds,
                         ::testing::Values(TNeedCase{"new_plate", "N", true, true, true},
                                           TNeedCase{"new_plate_before_a_type_is_chosen", "N", false, false, false},
                                           TNeedCase{"transfer_with_new_plate", "TR", true, true, true},
                                           TNeedCase{"renewal_with_new_plate", "WR", true, true, true},
                                           TNeedCase{"decal_only_without_a_type", "W", false, false, true},
                                           TNeedCase{"transfer_keeps_its_plate", "T", true, false, false},
                                           TNeedCase{"temporary_tag", "X", true, false, false},
                                           TNeedCase{"no_code", "", true, false, false}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

struct TWarningCase {
    const char* Behaviour;
    // Filled in the order: plate needed, plate shown, decal needed, decal number held, decal type,
    // plate item.
    P::TShortage Shortage;
    const char* Expected;
};

class ShortageWarnings : public ::testing::TestWithParam<TWarningCase> {};

TEST_P(ShortageWarnings, TellTheItemThatIsMissing) {
    const TWarningCase& c = GetParam();
    EXPECT_EQ(P::ShortageWarning(c.Shortage), QString(c.Expected));
}

// The expected texts in full, with RP3 as the trimmed part of the item "RP3|RP3".
const char* const NoPlate = "Inventory error getting license plate: no plate of type RP3 is in stock";
const char* const NoDecal = "Inventory error getting year sticker: no sticker of type Y27 is in stock";

// At most one warning comes out, and the plate goes first. With both needed and no plate shown,
// the answer is NoPlate; once the plate is shown, the same decal need gives NoDecal. A decal is
// reported only if no number is held and its type is known, so a blank type gives an empty text
// and not the short message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortageWarnings,
    ::testing::Values(
        TWarningCase{"plate_missing", {true, false, false, "", "", "RP3|RP3"}, NoPlate},
        TWarningCase{"plate_first_when_both_are_missing", {true, false, true, "", "Y27", "RP3|RP3"}, NoPlate},
        TWarningCase{"a_shown_plate_is_no_shortage", {true, true, false, "", "Y27", "RP3|RP3"}, ""},
        TWarningCase{"decal_once_the_plate_is_shown", {true, true, true, "", "Y27", "RP3|RP3"}, NoDecal},
        TWarningCase{"decal_missing", {false, false, true, "", "Y27", ""}, NoDecal},
        TWarningCase{"decal_of_an_unknown_type_is_not_told", {false, false, true, "", "", ""}, ""},
        TWarningCase{"a_held_decal_is_no_shortage", {false, false, true, "7000001", "Y27", ""}, ""},
        TWarningCase{"nothing_missing", {false, false, false, "", "Y27", "RP3|RP3"}, ""}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

struct TDecalCase {
    const char* Behaviour;
    const char* Code;
    const char* Sticker;
    const char* DecalType;
    // A default QDate is invalid and stands for a date not yet entered.
    QDate Expiry;
    bool Reserves;
};

class DecalReservation : public ::testing::TestWithParam<TDecalCase> {};

TEST_P(DecalReservation, WhenNoneOfTheYearIsHeld) {
    const TDecalCase& c = GetParam();
    EXPECT_EQ(P::ReservesDecal(c.Code, c.Sticker, c.DecalType, c.Expiry), c.Reserves);
}

// N reserves a decal even without a date, whereas TR waits for one. T reserves none even with a
// date. A held decal is compared by year: Y27 matches an expiry in 2027 and is kept, but Y26 does
// not, so a new one is reserved although a number is already held.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecalReservation,
    ::testing::Values(TDecalCase{"new_plate_without_a_date", "N", "", "", QDate(), true},
                      TDecalCase{"new_plate_with_a_date", "N", "", "", QDate(2027, 12, 31), true},
                      TDecalCase{"transfer_waits_for_the_date", "TR", "", "", QDate(), false},
                      TDecalCase{"transfer_with_the_date", "TR", "", "", QDate(2027, 12, 31), true},
                      TDecalCase{"renewal_with_the_date", "WR", "", "", QDate(2027, 12, 31), true},
                      TDecalCase{"decal_only_with_the_date", "W", "", "", QDate(2027, 12, 31), true},
                      TDecalCase{"transfer_keeping_its_plate", "T", "", "", QDate(2027, 12, 31), false},
                      TDecalCase{"a_decal_of_the_year_is_kept", "N", "7000001", "Y27", QDate(2027, 12, 31), false},
                      TDecalCase{"a_decal_of_another_year_is_replaced", "N", "7000001", "Y26", QDate(2027, 12, 31),
                                 true}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// --- corrections ----------------------------------------------------------------------------------

TEST(Corrections, GoByTheStatusLetter) {
    // The empty string is a record without a status letter, and it is corrected in place like the
    // others here. The button also needs a first argument that is not empty.
    for (const char* letter : {"", "C", "I", "J", "N", "O"}) {
        EXPECT_EQ(P::CorrectionRoad(letter), P::TCorrectionRoad::InPlace) << letter;
        EXPECT_TRUE(P::ChangeButtonEnabled("1000001", letter)) << letter;
        EXPECT_FALSE(P::ChangeButtonEnabled("", letter)) << "nothing shown to correct";
    }
    // A reprint is a road of its own, yet the change button stays off, so an enabled button means
    // an in-place correction and not merely that some road exists.
    for (const char* letter : {"P", "R"}) {
        EXPECT_EQ(P::CorrectionRoad(letter), P::TCorrectionRoad::Reprint) << letter;
        EXPECT_FALSE(P::ChangeButtonEnabled("1000001", letter)) << letter;
    }
    for (const char* letter : {"T", "E", "F", "V", "W", "X"}) {
        EXPECT_EQ(P::CorrectionRoad(letter), P::TCorrectionRoad::None) << letter;
        EXPECT_FALSE(P::ChangeButtonEnabled("1000001", letter)) << letter;
    }
    EXPECT_EQ(P::CorrectionReason("D"), "1") << "damaged";
    EXPECT_EQ(P::CorrectionReason("M"), "");
    EXPECT_EQ(P::CorrectionReason(""), "");
}

// --- the page's boxes and captions ----------------------------------------------------------------

TEST(PlatePageBoxes, TemporaryTagCaptionsAndTheUtilityTrailersType) {
    // Only N turns a blank answer into a tick; an explicit N or Y answer overrides that default.
    EXPECT_TRUE(P::IssueTempTagChecked("N", "")) << "a new plate without an answer";
    EXPECT_FALSE(P::IssueTempTagChecked("N", "N"));
    EXPECT_TRUE(P::IssueTempTagChecked("N", "Y"));
    EXPECT_FALSE(P::IssueTempTagChecked("T", ""));
    EXPECT_TRUE(P::IssueTempTagChecked("T", "Y"));

    EXPECT_EQ(P::PlateExpCaption("T"), "Transfer Plate Exp Date:");
    EXPECT_EQ(P::PlateExpCaption("TR"), "Plate Exp Date:");
    EXPECT_EQ(P::PlateExpCaption(""), "Plate Exp Date:");

    // Zero is a real choice, so "leave it alone" has to be nullopt. A caller that treated the two
    // alike would reset the choice for other bodies.
    EXPECT_EQ(P::UtilityTrailerIssueIndex("UT", "T"), 1);
    EXPECT_EQ(P::UtilityTrailerIssueIndex("UT", "N"), 0);
    EXPECT_EQ(P::UtilityTrailerIssueIndex("UT", ""), 0);
    EXPECT_EQ(P::UtilityTrailerIssueIndex("4D", "T"), std::nullopt) << "other bodies keep the choice";
}

// --- renewal page ---------------------------------------------------------------------------------

TEST(ExpiryYear, ShownAsTwoDigitsAndKeptForTheNextThreeYears) {
    // Zero means no year and gives a blank, while 2100 gives "00". Years such as 2005 keep their
    // leading zero.
    EXPECT_EQ(P::ExpYearText(0), "");
    EXPECT_EQ(P::ExpYearText(2027), "27");
    EXPECT_EQ(P::ExpYearText(2005), "05");
    EXPECT_EQ(P::ExpYearText(2100), "00");

    // The window includes both ends and counts the current year: for 2026 it is 2026 to 2028.
    EXPECT_TRUE(P::KeepsExpYear(2026, 2026, false, false));
    EXPECT_TRUE(P::KeepsExpYear(2028, 2026, false, false));
    EXPECT_FALSE(P::KeepsExpYear(2025, 2026, false, false)) << "a past year";
    EXPECT_FALSE(P::KeepsExpYear(2029, 2026, false, false)) << "too far on";
    // 2027 lies inside the window, so here each flag alone is what makes the answer false.
    EXPECT_FALSE(P::KeepsExpYear(2027, 2026, true, false)) << "RPT decals";
    EXPECT_FALSE(P::KeepsExpYear(2027, 2026, false, true)) << "a new decal keyed";
}

} // namespace
