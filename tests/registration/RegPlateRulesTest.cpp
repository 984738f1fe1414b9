/*
 * Pins down the plate, expiry date, delete, backout and temporary tag rules that TRegPlateRules
 * offers as functions called without an object. Inputs go in as literals, and rules that depend on
 * the current day take it as an argument, so no result hangs on the clock. Rules with many cases
 * are tables of structs run through parameterized suites; the others are checked call by call or
 * in a loop. The tests share nothing but constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "registration/entry/RegPlateRules.h"

namespace {

using R = TRegPlateRules;

// --- plate types ----------------------------------------------------------------------------------

struct TTagCase {
    // Becomes the name of the test case, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* Behaviour;
    const char* Use;
    // Both weights are text, as a form would hand them over, which is why the table can try "abc"
    // and an empty string.
    const char* Gvw;
    const char* Empty;
    QStringList Types;
};

class TagTypes : public ::testing::TestWithParam<TTagCase> {};

TEST_P(TagTypes, FollowTheVehicleUseAndWeights) {
    const TTagCase& c = GetParam();
    // QStringList compares item by item, so the order of the types is part of the rule and not
    // only which ones are offered.
    EXPECT_EQ(R::TagTypesForUse(c.Use, c.Gvw, c.Empty), c.Types);
}

// Both commercial limits are inclusive: 54000 gross with 7000 empty still offers P, and one pound
// more in either drops P but keeps C and S. Text that is no number counts as 0, which is within
// the limits, so P is offered again. The weights do not matter for use P: 99999 in both gives the
// same list as no use at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagTypes,
    ::testing::Values(TTagCase{"commercial_at_both_limits_gets_passenger_plates", "C", "54000", "7000", {"P", "C", "S"}},
                      TTagCase{"commercial_one_pound_too_heavy_empty", "C", "54000", "7001", {"C", "S"}},
                      TTagCase{"commercial_too_heavy_gross", "C", "54001", "100", {"C", "S"}},
                      TTagCase{"commercial_weights_not_numbers_count_as_zero", "C", "abc", "", {"P", "C", "S"}},
                      TTagCase{"motorcycle", "M", "", "", {"Z"}}, TTagCase{"trailer", "T", "", "", {"T"}},
                      TTagCase{"motor_home", "O", "", "", {"O"}}, TTagCase{"low_speed", "L", "", "", {"L"}},
                      TTagCase{"private_and_others", "P", "99999", "99999", {"P", "S"}},
                      TTagCase{"no_use_yet", "", "", "", {"P", "S"}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

struct TRoadCase {
    const char* Behaviour;
    const char* Code;
    const char* Use;
    const char* PlateType;
    // Keep and Empty both come with an empty type list, so the road has to be compared too; the
    // types alone could not tell them apart.
    R::TListRoad Road;
    QStringList Types;
};

class IssueRoads : public ::testing::TestWithParam<TRoadCase> {};

TEST_P(IssueRoads, ByPlateTagCode) {
    const TRoadCase& c = GetParam();
    // The weights are left empty, so in this table only the code, the use and the plate type
    // decide.
    const R::TIssueTypes types = R::IssueTypesFor(c.Code, c.Use, "", "", c.PlateType);
    // The casts make a failure print plain numbers for the enum.
    EXPECT_EQ(int(types.Road), int(c.Road));
    EXPECT_EQ(types.TagTypes, c.Types);
}

// N, TR and WR give the list that the use alone would give, such as Z for use M. Code X has types
// of its own: TV for use P, TX for M and O, TU for C with plate type E45T, while a use such as G
// leaves the list alone. T, W and L empty the list, and S keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IssueRoads,
    ::testing::Values(TRoadCase{"new_plate_by_use", "N", "M", "", R::TListRoad::Refill, {"Z"}},
                      TRoadCase{"transfer_with_new_plate", "TR", "P", "", R::TListRoad::Refill, {"P", "S"}},
                      TRoadCase{"replacement_plate", "WR", "T", "", R::TListRoad::Refill, {"T"}},
                      TRoadCase{"temp_tag_passenger", "X", "P", "RP3", R::TListRoad::Refill, {"TV"}},
                      TRoadCase{"temp_tag_heavy_truck_E45T", "X", "C", "E45T", R::TListRoad::Refill, {"TU"}},
                      TRoadCase{"temp_tag_motorcycle", "X", "M", "", R::TListRoad::Refill, {"TX"}},
                      TRoadCase{"temp_tag_motor_home", "X", "O", "", R::TListRoad::Refill, {"TX"}},
                      TRoadCase{"temp_tag_other_use_keeps_list", "X", "G", "", R::TListRoad::Keep, {}},
                      TRoadCase{"transfer_empties", "T", "P", "", R::TListRoad::Empty, {}},
                      TRoadCase{"transfer_renewal_empties", "W", "P", "", R::TListRoad::Empty, {}},
                      TRoadCase{"title_only_empties", "L", "P", "", R::TListRoad::Empty, {}},
                      TRoadCase{"renewal_keeps", "S", "P", "", R::TListRoad::Keep, {}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(PreferredPlateTypes, MoveToTheTopInTheirOrderAndKeepTheirIds) {
    // The ids are deliberately out of step with the positions, so a move that shifted the texts
    // without their ids would show.
    QList<TInvListItem> items{{"AA1-ANTIQUE|AA1", 9},
                              {"GT1-IN GOD WE TRUST|GT1", 4},
                              {"RP3-REGULAR PLATE RP3|RP3", 1},
                              {"SP1-SPECIAL PLATE|SP1", 8}};
    // Reorders the list in place. RP3 goes from index 2 to 0, which pushes AA1 to 1 and GT1 to 2.
    // The items that are not preferred fill the gaps in their old order.
    R::OrderPreferredPlateTypes(items);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].Text, "RP3-REGULAR PLATE RP3|RP3");
    EXPECT_EQ(items[0].Id, 1);
    // RP4 is missing: GT1 still goes to its own place, the third.
    EXPECT_EQ(items[1].Text, "AA1-ANTIQUE|AA1");
    EXPECT_EQ(items[2].Text, "GT1-IN GOD WE TRUST|GT1");
    EXPECT_EQ(items[2].Id, 4);
    EXPECT_EQ(items[3].Text, "SP1-SPECIAL PLATE|SP1");
}

TEST(IssuePlateTypeSelection, OnlyItemPreviousTextOrCodeThenRP) {
    // With one item there is nothing to choose, so it is taken even without a previous text or
    // code.
    const QList<TInvListItem> one{{"RP3-REGULAR PLATE RP3|RP3", 1}};
    EXPECT_EQ(R::SelectIssuePlateType(one, "", ""), 0);
    const QList<TInvListItem> many{{"RP3-REGULAR PLATE RP3|RP3", 1}, {"RP-OLD|RP", 2}, {"SP1-SPECIAL|SP1", 8}};
    // The previous text is compared with the part before the bar and the previous code with the
    // part after it, so "SP1-SPECIAL" finds "SP1-SPECIAL|SP1" at index 2.
    EXPECT_EQ(R::SelectIssuePlateType(many, "SP1-SPECIAL", ""), 2);
    EXPECT_EQ(R::SelectIssuePlateType(many, "", "RP3"), 0);
    EXPECT_EQ(R::SelectIssuePlateType(many, "GONE", "GONE"), 1) << "falls back to the item coded RP";
    // Two items, no previous choice and none coded RP: the answer is -1, no selection, and not
    // simply the first item.
    EXPECT_EQ(R::SelectIssuePlateType({{"SP1-SPECIAL|SP1", 8}, {"CM1-C|CM1", 7}}, "", ""), -1);
}

TEST(PlateTypeLabel, ByCode) {
    EXPECT_EQ(R::PlateTypeLabel("N"), "Issue Plate Type:");
    EXPECT_EQ(R::PlateTypeLabel("T"), "Transfer Plate Type:");
    EXPECT_EQ(R::PlateTypeLabel("W"), "Transfer Plate Type:");
    EXPECT_EQ(R::PlateTypeLabel("TR"), "Replacement Plate Type:");
    EXPECT_EQ(R::PlateTypeLabel("WR"), "Replacement Plate Type:");
    // A code without a label gives a result that tests as false, so a caller must check it before
    // using the text.
    EXPECT_FALSE(R::PlateTypeLabel("S"));
}

// --- new expiry dates -------------------------------------------------------------------------------

struct TDateCase {
    const char* Behaviour;
    const char* Code;
    // A default QDate is null and means the box is empty. In the table the N rows work from Issue,
    // and the T, W and WR rows from Plate and Decal.
    QDate Issue, Plate, Decal;
    bool Annual;
    // A null date here expects a result whose date is blank, which is not the same as no result.
    QDate NewPlate, NewDecal;
};

const QDate Today2026(2026, 3, 10);

class NewExpiry : public ::testing::TestWithParam<TDateCase> {};

TEST_P(NewExpiry, FollowsCodeDatesAndAnnualFlag) {
    const TDateCase& c = GetParam();
    const auto expiry = R::ComputeNewExpirationDates(c.Code, c.Issue, c.Plate, c.Decal, c.Annual, Today2026);
    // Must be an ASSERT: the next lines dereference the result, which is not allowed when it is
    // empty.
    ASSERT_TRUE(expiry);
    EXPECT_EQ(expiry->Plate, c.NewPlate);
    EXPECT_EQ(expiry->Decal, c.NewDecal);
}

// A new plate issued on 15 March 2025 runs to the end of March, two years on for the plate (2027)
// and one for the decal (2026); an annual plate gets one year for both. The month end is taken in
// the target year: February 2027 leads to 28 February 2029 and 29 February 2028. A renewal adds
// the same years to the current dates if both fall in one year. If plate and decal differ, as 2027
// and 2026, W leaves the plate blank and moves the decal to 2027, while WR leaves the decal at
// 2026.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewExpiry,
    ::testing::Values(
        TDateCase{"new_plate_mid_march", "N", {2025, 3, 15}, {}, {}, false, {2027, 3, 31}, {2026, 3, 31}},
        TDateCase{"new_annual_plate", "N", {2025, 3, 15}, {}, {}, true, {2026, 3, 31}, {2026, 3, 31}},
        TDateCase{"new_plate_in_december", "N", {2025, 12, 20}, {}, {}, false, {2027, 12, 31}, {2026, 12, 31}},
        TDateCase{"new_plate_february_of_leap_year", "N", {2027, 2, 3}, {}, {}, false, {2029, 2, 28}, {2028, 2, 29}},
        TDateCase{"transfer_keeps_current", "T", {}, {2027, 5, 31}, {2026, 5, 31}, false, {2027, 5, 31}, {2026, 5, 31}},
        TDateCase{"renewal_same_year", "W", {}, {2026, 6, 30}, {2026, 6, 30}, false, {2028, 6, 30}, {2027, 6, 30}},
        TDateCase{"renewal_same_year_annual", "W", {}, {2026, 6, 30}, {2026, 6, 30}, true, {2027, 6, 30}, {2027, 6, 30}},
        TDateCase{"renewal_years_differ", "W", {}, {2027, 6, 30}, {2026, 6, 30}, false, {}, {2027, 6, 30}},
        TDateCase{"replacement_years_differ_keeps_decal", "WR", {}, {2027, 6, 30}, {2026, 6, 30}, false, {}, {2026, 6, 30}},
        TDateCase{"renewal_years_differ_annual", "W", {}, {2027, 6, 30}, {2026, 6, 30}, true, {2026, 6, 30}, {}},
        TDateCase{"renewal_of_plate_expired_two_years_ago", "W", {}, {2024, 6, 30}, {2024, 6, 30}, false, {}, {}},
        TDateCase{"renewal_without_decal_date", "W", {}, {2026, 6, 30}, {}, false, {}, {}},
        TDateCase{"renewal_29_february_becomes_28", "W", {}, {2028, 2, 29}, {2028, 2, 29}, false, {2030, 2, 28}, {2029, 2, 28}},
        TDateCase{"plate_renewal_proposes_nothing", "S", {2025, 3, 15}, {2026, 6, 30}, {2026, 6, 30}, false, {}, {}},
        TDateCase{"title_only_proposes_nothing", "L", {2025, 3, 15}, {}, {}, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(NewExpiry, AnEmptyCodeLeavesTheBoxes) {
    // No result at all, whereas S and L give a result with two null dates. The caller can thus
    // tell leaving the boxes alone from having no date to propose.
    EXPECT_FALSE(R::ComputeNewExpirationDates("", QDate(2025, 1, 1), {}, {}, false, Today2026));
}

TEST(DecalType, FromTheYearOfTheNewDecalExpiry) {
    QString code;
    EXPECT_TRUE(R::DecalTypeFromExpiry(QDate(2031, 6, 30), code));
    // The code is Y and the last two digits of the year, zero padded, so 2100 gives Y00.
    EXPECT_EQ(code, "Y31");
    EXPECT_TRUE(R::DecalTypeFromExpiry(QDate(2100, 1, 31), code));
    EXPECT_EQ(code, "Y00");
    // A null date fails and also empties the output, so the Y00 of the call before does not linger
    // in it.
    EXPECT_FALSE(R::DecalTypeFromExpiry(QDate(), code));
    EXPECT_EQ(code, "");
    EXPECT_TRUE(R::DecalYearMatches("Y31", QDate(2031, 6, 30)));
    EXPECT_FALSE(R::DecalYearMatches("Y30", QDate(2031, 6, 30)));
    EXPECT_FALSE(R::DecalYearMatches("", QDate(2031, 6, 30)));
    EXPECT_FALSE(R::DecalYearMatches("Y31", QDate()));
}

TEST(ExpYearOnEnter, ProposesNextYearBeforeOctoberOnly) {
    // The second argument is today: March 2026 proposes 27, and 2099 wraps to 00.
    EXPECT_EQ(R::ProposedExpYear("", QDate(2026, 3, 1)), "27");
    EXPECT_EQ(R::ProposedExpYear("", QDate(2099, 9, 30)), "00");
    // From 1 October on nothing is proposed, and a box that already holds a year is left alone at
    // any time.
    EXPECT_FALSE(R::ProposedExpYear("", QDate(2026, 11, 1)));
    EXPECT_FALSE(R::ProposedExpYear("", QDate(2026, 10, 1)));
    EXPECT_FALSE(R::ProposedExpYear("28", QDate(2026, 3, 1)));
}

// --- delete, backout, temporary tags ----------------------------------------------------------------

struct TDeleteCase {
    const char* Letter;
    const char* Code;
    R::TDeleteRoad Road;
};

TEST(DeleteRoad, ByLetterAndCode) {
    using D = R::TDeleteRoad;
    // The code matters for some letters: E with X is OfflineTempTag but with N OfflineBackout, and
    // T with X is CompletedTempTag but with N HostBackout. P with X still goes to HostBackout. Y
    // and an empty letter end in Ask.
    const TDeleteCase cases[] = {
        {"V", "N", D::Reserved},        {"W", "X", D::Reserved},         {"E", "X", D::OfflineTempTag},
        {"F", "X", D::OfflineTempTag},  {"E", "N", D::OfflineBackout},   {"F", "T", D::OfflineBackout},
        {"T", "X", D::CompletedTempTag},{"T", "N", D::HostBackout},      {"P", "X", D::HostBackout},
        {"R", "N", D::HostBackout},     {"C", "N", D::HostBackout},      {"X", "N", D::HostBackout},
        {"I", "N", D::ReleaseThenAsk},  {"J", "X", D::ReleaseThenAsk},   {"N", "N", D::ReleaseThenAsk},
        {"O", "N", D::ReleaseThenAsk},  {"Y", "N", D::Ask},              {"", "N", D::Ask},
    };
    // The letter and code are added to the message because a loop, unlike a parameterized case,
    // does not say which row failed.
    for (const TDeleteCase& c : cases)
        EXPECT_EQ(int(R::DeleteRoad(c.Letter, c.Code)), int(c.Road)) << c.Letter << "/" << c.Code;
}

TEST(BackoutPlan, PendingAndReadyAreVoidedCompleteGoesBackToPending) {
    EXPECT_EQ(R::BackoutPlan("P").TransType, "BACR");
    EXPECT_EQ(R::BackoutPlan("R").Disposition, R::biReturn);
    EXPECT_EQ(R::BackoutPlan("T").TransType, "BACK");
    EXPECT_EQ(R::BackoutPlan("T").Disposition, R::biIssued);
    // HostBackout as a road does not mean the plan allows it: DeleteRoad gives that road for C and
    // X too, yet both are refused here.
    for (const char* letter : {"C", "X", "N", ""})
        EXPECT_FALSE(R::BackoutPlan(letter).Allowed) << letter;
    // The pair is the new letter and its transaction code. Without the flag T steps back to P and
    // P to N; with it an empty letter becomes O.
    EXPECT_EQ(R::DeskLetter("T", false), std::pair(QString("P"), QString("REGT")));
    EXPECT_EQ(R::DeskLetter("P", false), std::pair(QString("N"), QString("PEND")));
    EXPECT_EQ(R::DeskLetter("", true), std::pair(QString("O"), QString("REGT")));
}

TEST(TempTagEnabled, LettersAndPurchaseWithinFortyFiveDays) {
    const QDate today(2026, 12, 17);
    // The limit is inclusive: 2 November is 45 days before 17 December and still counts, 1
    // November does not.
    const QString day45 = today.addDays(-45).toString("MM/dd/yyyy");
    const QString day46 = today.addDays(-46).toString("MM/dd/yyyy");
    EXPECT_TRUE(R::TempTagEnabled("T", day45, today));
    EXPECT_FALSE(R::TempTagEnabled("T", day46, today));
    for (const char* letter : {"E", "F", "P"})
        EXPECT_TRUE(R::TempTagEnabled(letter, day45, today)) << letter;
    for (const char* letter : {"R", "I", "O", "X"})
        EXPECT_FALSE(R::TempTagEnabled(letter, day45, today)) << letter;
    EXPECT_FALSE(R::TempTagEnabled("T", "", today));
    EXPECT_FALSE(R::TempTagEnabled("T", "12/1/26", today)) << "shorter than a whole date";
}

TEST(TempTagSource, LinkedTagsStayWithTheirParent) {
    // A record without a link is its own source, and its link is built as code, "@" and control
    // number.
    const R::TTempTagSource deal = R::TempTagSource("D100", "N", "");
    EXPECT_FALSE(deal.FromParent);
    EXPECT_EQ(deal.Link, "N@D100");
    // The trailing blank is trimmed, and what follows "@" is the parent's control number. The
    // linked tag passes on the same link instead of making one from its own number.
    const R::TTempTagSource linked = R::TempTagSource("55501", "X", "N@D100 ");
    EXPECT_TRUE(linked.FromParent);
    EXPECT_EQ(linked.ParentControl, "D100");
    EXPECT_EQ(linked.Link, "N@D100");
    // A link of blanks counts as none, and a tag of code X without a parent gets no link of its
    // own.
    const R::TTempTagSource alone = R::TempTagSource("55502", "X", "  ");
    EXPECT_FALSE(alone.FromParent);
    EXPECT_EQ(alone.Link, "");
}

TEST(ControlNumbers, ChangeRefusedFromPOnAndFolderNamesArePlain) {
    for (const char* letter : {"P", "R", "T", "X", "Y"})
        EXPECT_TRUE(R::ControlChangeRefused(letter)) << letter;
    for (const char* letter : {"I", "J", "N", "O", "C", ""})
        EXPECT_FALSE(R::ControlChangeRefused(letter)) << letter;
    EXPECT_TRUE(R::IsPlainFolderName("A0000001"));
    // Empty names, dot names and names with either kind of slash do not name one folder directly
    // below its parent, so they are refused.
    for (const char* name : {"", ".", "..", "../x", "/etc", "a\\b", "x/y"})
        EXPECT_FALSE(R::IsPlainFolderName(name)) << name;
}

TEST(TextBetween, FirstStartTagThenFirstEndTagAfterIt) {
    // The blanks around the 3 belong to the result; a caller who wants the number has to trim
    // them.
    EXPECT_EQ(R::TextBetween("Audit count: 3 successfull", "count:", "successfull"), " 3 ");
    EXPECT_EQ(R::TextBetween("a[1]b[2]", "[", "]"), "1");
    // The end tag is looked for only after the start tag, so an earlier "]" does not count. If
    // either tag is not found the result is empty.
    EXPECT_EQ(R::TextBetween("end] then [start", "[", "]"), "");
    EXPECT_EQ(R::TextBetween("no tags", "[", "]"), "");
    EXPECT_EQ(R::TextBetween("[open only", "[", "]"), "");
}

TEST(TempTagKeys, TheTwentyOneDroppedCharacters) {
    // The escaped quote and backslash are one character each; the size check guards against a slip
    // in this literal.
    const QString dropped = "!\"$%*+:;<=>?[\\]^_`{|}";
    EXPECT_EQ(dropped.size(), 21);
    for (QChar c : dropped)
        EXPECT_TRUE(R::TempTagCharDropped(c)) << QString(c).toStdString();
    for (QChar c : QString("0123456789ABC #&'()-,./@~"))
        EXPECT_FALSE(R::TempTagCharDropped(c)) << QString(c).toStdString();
}

} // namespace
