/*
 * Checks which controls TRegEnableRules::Apply enables, clears and hides on an entry form, with a
 * map of values standing in for the real controls. Each table case starts from the same base view
 * and base deal, arranges what differs, applies the rules once and reads back a single control.
 * Enabling and clearing are checked apart, because a control can be disabled and still keep its
 * value. The owner and reprint tests apply the rules twice to one view, so they also show that a
 * later pass follows a changed count or letter.
 */
#include <gtest/gtest.h>

#include "MapRuleView.h"
#include "registration/entry/RegEnableRules.h"

namespace {

// An editable new registration of a commercial vehicle with one owner.
struct TCase {
    // Also becomes the name of the test instance, so it has to be unique in the list and hold only
    // letters, digits and underscores.
    const char* Behaviour;
    // Runs on a fresh base view and base deal before the rules are applied; an empty lambda tests
    // the base state itself.
    std::function<void(TMapRuleView&, TRegDeal&)> Arrange;
    const char* Control;
    bool Enabled;
    // Independent of Enabled: false with false here means the control is locked but keeps its
    // value, while false with true means it is locked and emptied.
    bool Cleared;
};

// The base is built anew for each case, so nothing a case sets can leak into the next one.
TMapRuleView BaseView() {
    TMapRuleView v;
    v.Set("mcbVehType", "C").Set("mcbVehStatus", "U").Set("mcbVehOdomStatus", "A").Set("mcbOwnNames", "1");
    v.Set("mcbOwn1Type", "I", true).Set("mcbLiens", "1").Set("mcbPlateTagCode", "N");
    // Lies between the two weight limits the cases probe on the view, 26000 and 55000, so a case
    // has to set its own weight to reach either boundary.
    v.Texts["edGVW"] = "27000";
    // These controls hold a text before the rules run, so a case that expects clearing has
    // something to clear.
    for (const char* filled : {"ed2290Year", "ceGCC", "cbAnnualPlates", "mcbTitleState", "edPrevTitleNumber",
                               "edVehOdom", "deVehOdomDate", "edCetificate", "MapComboBoxFuel"})
        v.Texts[filled] = "X";
    // Names the controls that make up the lien page; the case that locks this page turns
    // deLien1Date on first and expects it off afterwards.
    v.Pages[TRegPage::Lien] = {"mcbLiens", "cbLien1LastName", "deLien1Date", "EditLien1First"};
    return v;
}
// The deal carries its own weight as text, apart from edGVW in the view. 16000 is the lowest
// weight at which the cases expect annual plates; 15999 switches them off.
TRegDeal BaseDeal() {
    TRegDeal d;
    d.Letter = "I";
    d.TagCode = "N";
    d.TransType = "REGT";
    d.GVW = "16000";
    return d;
}

class EnableRules : public ::testing::TestWithParam<TCase> {};

TEST_P(EnableRules, Boundary) {
    const TCase& c = GetParam();
    TMapRuleView view = BaseView();
    TRegDeal deal = BaseDeal();
    c.Arrange(view, deal);
    TRegEnableRules::Apply(view, deal);
    EXPECT_EQ(view.Enabled(c.Control), c.Enabled);
    EXPECT_EQ(view.Cleared.contains(c.Control), c.Cleared);
}

// Changes only the weight shown in the view. The annual plates cases set the weight of the deal
// instead, so this helper would not move them.
void Gvw(TMapRuleView& v, const char* gvw) { v.Texts["edGVW"] = gvw; }

// Limits come in pairs, one value on each side: 55000 is off and 55001 on, 26000 off and 26001 on,
// 15999 off and 16000 on. Where a case adds a control to On first, the result shows that the rules
// switched it off, or, for the voided deal, that they left it alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnableRules,
    ::testing::Values(
        TCase{"compliance_year_off_and_cleared_at_55000", [](auto& v, auto&) { Gvw(v, "55000"); }, "ed2290Year", false, true},
        TCase{"compliance_year_on_at_55001", [](auto& v, auto&) { Gvw(v, "55001"); }, "ed2290Year", true, false},
        TCase{"compliance_year_needs_commercial_use",
              [](auto& v, auto&) { Gvw(v, "60000"); v.Set("mcbVehType", "P"); }, "ed2290Year", false, true},
        TCase{"gcc_off_at_26000_for_new", [](auto& v, auto&) { Gvw(v, "26000"); v.Set("mcbVehStatus", "N"); }, "ceGCC", false, true},
        TCase{"gcc_on_at_26001_for_new", [](auto& v, auto&) { Gvw(v, "26001"); v.Set("mcbVehStatus", "N"); }, "ceGCC", true, false},
        TCase{"annual_plates_off_at_15999", [](auto&, auto& d) { d.GVW = "15999"; }, "cbAnnualPlates", false, true},
        TCase{"annual_plates_on_at_16000", [](auto&, auto& d) { d.GVW = "16000"; }, "cbAnnualPlates", true, false},
        TCase{"truck_use_empties_odometer", [](auto& v, auto&) { v.Set("mcbVehType", "T"); }, "edVehOdom", false, true},
        TCase{"exempt_odometer_empties_date", [](auto& v, auto&) { v.Set("mcbVehOdomStatus", "X"); }, "deVehOdomDate", false, true},
        TCase{"new_vehicle_empties_previous_title", [](auto& v, auto&) { v.Set("mcbVehStatus", "N"); }, "mcbTitleState", false, true},
        TCase{"used_vehicle_keeps_previous_title", [](auto&, auto&) {}, "edPrevTitleNumber", true, false},
        TCase{"approved_documents_lock_liens_whatever_letter",
              [](auto&, auto& d) { d.DocStatus = 3; }, "cbLien1LastName", false, false},
        TCase{"approved_documents_lock_odometer_of_pending_deal",
              [](auto&, auto& d) { d.DocStatus = 3; d.Letter = "P"; }, "edVehOdom", false, false},
        TCase{"linked_temporary_tag_keeps_certificate",
              [](auto&, auto& d) { d.TagCode = "X"; d.RegCertFee = "N@A0001"; }, "edCetificate", true, false},
        TCase{"linked_temporary_tag_clears_fuel",
              [](auto&, auto& d) { d.TagCode = "X"; d.RegCertFee = "N@A0001"; }, "MapComboBoxFuel", false, true},
        TCase{"linked_temporary_tag_locks_the_lien_page",
              [](auto& v, auto& d) { v.On << "deLien1Date"; d.TagCode = "X"; d.RegCertFee = "N@A0001"; }, "deLien1Date", false, false},
        TCase{"voided_deal_changes_nothing",
              [](auto& v, auto& d) { v.On << "edVehOdom"; d.Letter = "Y"; }, "edVehOdom", true, false},
        TCase{"certificate_off_without_temporary_tag", [](auto&, auto&) {}, "edCetificate", false, true},
        TCase{"certificate_on_with_checked_temporary_tag",
              [](auto& v, auto&) { v.Checks << "cbIssueTempTag"; }, "edCetificate", true, false},
        TCase{"registration_cards_off_for_title_only", [](auto&, auto& d) { d.TagCode = "L"; }, "mcbNumRegCards", false, false},
        TCase{"title_only_takes_no_insurance_policy",
              [](auto& v, auto& d) { v.Texts["edInsPolicy"] = "P1"; d.TagCode = "L"; }, "edInsPolicy", false, true},
        TCase{"title_only_takes_no_insurance_company",
              [](auto& v, auto& d) { v.Set("cbInsCo", "ALLS"); d.TagCode = "L"; }, "cbInsCo", false, true},
        TCase{"title_only_takes_no_commercial",
              [](auto& v, auto& d) { v.Set("MapComboBoxCommercial", "Y"); d.TagCode = "L"; }, "MapComboBoxCommercial", false, true},
        TCase{"salvage_title_keeps_its_insurance",
              [](auto& v, auto& d) { v.Texts["edInsPolicy"] = "P1"; d.TagCode = "LS"; }, "edInsPolicy", true, false},
        TCase{"registration_keeps_its_insurance",
              [](auto& v, auto&) { v.Texts["edInsPolicy"] = "P1"; }, "edInsPolicy", true, false},
        TCase{"licence_open_while_customer_number_empty", [](auto&, auto&) {}, "edOwn1DL", true, false},
        TCase{"licence_closed_once_customer_number_typed",
              [](auto& v, auto&) { v.Texts["edOwn1CustNo"] = "123"; }, "edOwn1DL", false, false},
        TCase{"lessees_only_for_lease_owner", [](auto&, auto&) {}, "mcbNumLessees", false, false},
        TCase{"lessees_for_lease_owner", [](auto& v, auto&) { v.Set("mcbOwn1Type", "L"); }, "mcbNumLessees", true, false},
        TCase{"decal_correction_opens_the_sticker", [](auto&, auto& d) { d.Letter = "C"; }, "edStickerNew", true, false},
        TCase{"lienholder_lookup_when_type_is_not_the_first",
              [](auto& v, auto&) { v.Set("MapComboBoxLien1Type", "L"); }, "btn1Lookup", true, false}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// Three owners with "create customer" checked for the third open that owner's fields except the
// customer number, and the fourth owner stays closed.
TEST(EnableRulesOwners, ThirdOwnerFollowsTheCountAndCreateCustomer) {
    TMapRuleView view = BaseView();
    view.Set("mcbOwnNames", "3").Set("mcbOwn3Type", "I", true);
    view.Checks << "cbCreateOwn3";
    view.Texts["edOwn3SSN"] = "123456789";
    TRegEnableRules::Apply(view, BaseDeal());
    for (const char* on : {"mcbOwn3Type", "cbOwn3LastName", "edOwn3FirstName", "deOwn3DOBDate", "edOwn3SSN",
                           "cbCreateOwn3", "edOwn3Address1", "mcbOwn3State"})
        EXPECT_TRUE(view.Enabled(on)) << on;
    EXPECT_FALSE(view.Enabled("edOwn3CustNo"));  // a new customer has no number yet
    EXPECT_FALSE(view.Enabled("edOwn4FirstName"));

    // The same view goes through the rules again with the count lowered to two, so fields opened
    // by the first pass have to close. The number typed for the third owner is cleared, the
    // address is not.
    view.Set("mcbOwnNames", "2");
    TRegEnableRules::Apply(view, BaseDeal());
    EXPECT_FALSE(view.Enabled("edOwn3SSN"));
    EXPECT_TRUE(view.Cleared.contains("edOwn3SSN"));
    EXPECT_FALSE(view.Enabled("edOwn3Address1"));
    EXPECT_FALSE(view.Cleared.contains("edOwn3Address1"));  // the address is disabled without clearing
}

// One view is used for both passes: letter "I" hides the button, and letter "C" has to take it out
// of Hidden again, not merely refrain from adding it.
TEST(EnableRulesOwners, CancelReprintShowsOnlyForDecalCorrection) {
    TMapRuleView view = BaseView();
    TRegDeal deal = BaseDeal();
    TRegEnableRules::Apply(view, deal);
    EXPECT_TRUE(view.Hidden.contains("btnCancelCorrection"));
    deal.Letter = "C";
    TRegEnableRules::Apply(view, deal);
    EXPECT_FALSE(view.Hidden.contains("btnCancelCorrection"));
}

} // namespace
