/*
 * Checks how the owner panel of the registration form ties controls to people: which controls
 * belong to an inquiry button, which part of the deal record a control writes, when a keyed number
 * starts a look-up by itself, and which controls go as the number of owners falls. The earlier
 * tests call the panel's static functions with control names, and with a TMapRuleView standing in
 * for the widgets where values are needed, so they open no form. The later ones open the form on a
 * stored deal, set InquiryAnswer, start a look-up, and then read the boxes, the recorded Inquiries
 * and, in one case, the saved columns.
 */
#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "MapRuleView.h"
#include "RegEntryFixture.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegOwnerPanel.h"

namespace {

using P = TRegOwnerPanel;

QString S(const char* text) { return QString::fromLatin1(text); }

// --- the persons of the inquiry buttons -----------------------------------------------------------

struct TInquiryCase {
    const char* Button;
    const char* CustNo;
    const char* Type;
    const char* Last;
    const char* Addr1;
    const char* Addr2;
    const char* State;
};

class InquiryPersons : public ::testing::TestWithParam<TInquiryCase> {};

TEST_P(InquiryPersons, ReadAndFillTheirOwnControls) {
    const TInquiryCase& c = GetParam();
    const P::TInquiryPerson* person = P::InquiryPerson(c.Button);
    // A fatal check: an unknown button gives a null pointer, and the lines below dereference it.
    ASSERT_TRUE(person);
    // The STREQ checks compare characters, not pointers, and treat null and an empty string as
    // different. A person without some control must therefore hold an empty name there, not a null
    // one.
    EXPECT_STREQ(person->Button, c.Button);
    EXPECT_STREQ(person->CustNo, c.CustNo);
    EXPECT_STREQ(person->Type, c.Type);
    EXPECT_STREQ(person->Last, c.Last);
    EXPECT_STREQ(person->Addr1, c.Addr1);
    EXPECT_STREQ(person->Addr2, c.Addr2);
    EXPECT_STREQ(person->State, c.State);
}

// The names follow no single pattern, so they cannot be built from the person's number: owner 1's
// address is edOwnResAddr1 but owner 2's is edOwn2Address1, and owner 4's button ends in
// InqButton, not InqBtn. The button also becomes the test's name, so it must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, InquiryPersons,
    ::testing::Values(
        TInquiryCase{"Own1InqBtn", "edOwn1CustNo", "mcbOwn1Type", "cbOwn1LastName", "edOwnResAddr1", "edOwnResAddr2",
                     "mcbOwnResState"},
        TInquiryCase{"Own2InqBtn", "edOwn2CustNo", "mcbOwn2Type", "cbOwn2LastName", "edOwn2Address1", "edOwn2Address2",
                     "mcbOwn2State"},
        TInquiryCase{"Own4InqButton", "edOwn4CustNo", "mcbOwn4Type", "cbOwn4LastName", "edOwn4Address1",
                     "edOwn4Address2", "mcbOwn4State"},
        TInquiryCase{"Lessee1InqBtn", "edLessee1CustNo", "mcbLessee1Type", "cbLessee1LastName", "edLseResAddr1", "",
                     "mcbLseResState"},
        TInquiryCase{"Lessee2InqBtn", "edLessee2CustNo", "mcbLessee2Type", "cbLessee2LastName", "", "", ""},
        TInquiryCase{"SpeedButtonLien2Inquiry", "cbLien2CustNo", "", "cbLien2LastName", "edLien2Address", "",
                     "mcbLien2State"}),
    [](const auto& info) { return std::string(info.param.Button); });

// This plain test can share the name of the parameterised fixture because the instantiated suite
// is registered as Cases/InquiryPersons.
TEST(InquiryPersons, OtherButtonsHaveNone) {
    EXPECT_FALSE(P::InquiryPerson(""));
    EXPECT_FALSE(P::InquiryPerson("Own5InqBtn"));
    EXPECT_FALSE(P::InquiryPerson("own1inqbtn")) << "names are compared exactly";
}

// --- what a left control writes into the deal record ----------------------------------------------

TEST(DealPersons, AControlWritesItsPartIntoItsPerson) {
    TRegFields fields;
    // The result is compared by address: PersonOf points into the record it was given, so whatever
    // is written through it lands in that deal, and the pointer lives no longer than the record.
    EXPECT_EQ(P::PersonOf(fields, "mcbOwn1Type"), &fields.Own1);
    EXPECT_EQ(P::PersonOf(fields, "cbOwn2LastName"), &fields.Own2);
    EXPECT_EQ(P::PersonOf(fields, "edLessee1DL"), &fields.Lease1);
    EXPECT_EQ(P::PersonOf(fields, "edLessee2CustNo"), &fields.Lease2);
    EXPECT_EQ(P::PersonOf(fields, "cbOwn3LastName"), nullptr) << "owners 3 and 4 have no record";
    EXPECT_EQ(P::PersonOf(fields, "cbLien1LastName"), nullptr);

    TMapRuleView view;
    // The type is given as CO here and as CO-Company in the text, yet the record must end up with
    // the single letter C.
    view.Set("mcbOwn1Type", "CO");
    view.Texts["mcbOwn1Type"] = "CO-Company";
    view.Texts["cbOwn1LastName"] = "ACME";
    view.Texts["edOwn1FirstName"] = "Ann";
    view.Texts["edOwn1MiddleName"] = "B";
    view.Texts["edOwn1Suffix"] = "JR";
    view.Texts["edOwn1DL"] = "123456789";
    view.Texts["edOwn1CustNo"] = "C-17";
    // The SSN box is filled on purpose, so that its refusal below comes from the control's name
    // and not from a missing value.
    view.Texts["edOwn1SSN"] = "999";
    TRegName person;
    // Each call adds one part to the same person and leaves the earlier parts alone; the finished
    // record is then compared as a whole.
    for (const char* name : {"mcbOwn1Type", "cbOwn1LastName", "edOwn1FirstName", "edOwn1MiddleName", "edOwn1Suffix",
                             "edOwn1DL", "edOwn1CustNo"})
        EXPECT_TRUE(P::PutNamePart(person, name, view)) << name;
    TRegName expected;
    expected.CustType = "C";
    expected.LastName = "ACME";
    expected.FirstName = "Ann";
    expected.MiddleName = "B";
    expected.Suffix = "JR";
    expected.DL = "123456789";
    expected.CustID = "C-17";
    EXPECT_EQ(person, expected);
    EXPECT_FALSE(P::PutNamePart(person, "edOwn1SSN", view)) << "the SSN is no name part";
    // A refused control must leave the record exactly as it was.
    EXPECT_EQ(person, expected);
}

// The control's name alone decides the result. For cbOwn3LastName the prefix tells an owner from a
// lessee, the digit gives N = 3, and both together give the companion controls edOwn3CustNo and
// mcbOwn3Type.
TEST(LastNames, BringTheirCustomerNumberAndType) {
    const std::optional<P::TLastName> owner = P::LastNameControl("cbOwn3LastName");
    ASSERT_TRUE(owner);
    EXPECT_TRUE(owner->Owner);
    EXPECT_EQ(owner->N, 3);
    EXPECT_EQ(owner->CustNo, "edOwn3CustNo");
    EXPECT_EQ(owner->Type, "mcbOwn3Type");
    const std::optional<P::TLastName> lessee = P::LastNameControl("cbLessee2LastName");
    ASSERT_TRUE(lessee);
    EXPECT_FALSE(lessee->Owner);
    EXPECT_EQ(lessee->N, 2);
    EXPECT_EQ(lessee->CustNo, "edLessee2CustNo");
    EXPECT_EQ(lessee->Type, "mcbLessee2Type");
    // Near misses: another name part, a lienholder, a name cut short, and the right ending behind
    // the wrong prefix. None may be taken for a last-name box.
    for (const char* other : {"edOwn1FirstName", "cbLien1LastName", "cbOwn1", "edOwn1LastName"})
        EXPECT_FALSE(P::LastNameControl(other)) << other;

    // The arguments are the customer type, the name now in the box and the name it held on entry.
    // The table is offered only for a name that is present and changed, and whose type is neither
    // an individual nor missing.
    EXPECT_TRUE(P::OffersOwnerTable("C", "ACME", ""));
    EXPECT_TRUE(P::OffersOwnerTable("LE", "LEASECO", "LEASE"));
    EXPECT_FALSE(P::OffersOwnerTable("I", "SMITH", "")) << "an individual";
    EXPECT_FALSE(P::OffersOwnerTable("", "SMITH", ""));
    EXPECT_FALSE(P::OffersOwnerTable("C", "ACME", "ACME")) << "unchanged since entered";
    EXPECT_FALSE(P::OffersOwnerTable("C", "", "ACME")) << "emptied";
}

// --- the automatic look-up ------------------------------------------------------------------------

struct TAutoCase {
    // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
    const char* Behaviour;
    const char* Left;
    QList<std::pair<const char*, const char*>> Texts;
    const char* FirstItem;  // a lien type showing its first item ("" none)
    const char* Button;
};

class AutoInquiry : public ::testing::TestWithParam<TAutoCase> {};

TEST_P(AutoInquiry, StartsForAKeyedNumberOfAPersonWithoutAName) {
    const TAutoCase& c = GetParam();
    TMapRuleView view;
    for (const auto& [name, text] : c.Texts)
        view.Texts[S(name)] = S(text);
    // Looks at the first character, so the list of boxes showing their first item stays untouched
    // when the case names none.
    if (*c.FirstItem)
        view.First << S(c.FirstItem);
    EXPECT_EQ(P::AutoInquiryButton(c.Left, view), S(c.Button));
}

// Owners and lessees are held back by a last name already present, while lienholders go by their
// type box. EditLien1DL is looked up although BANK is already named, because the type shows its
// first item; cbLien1CustNo with no such type starts nothing, even without a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoInquiry,
    ::testing::Values(
        TAutoCase{"owner_customer_number", "edOwn1CustNo", {{"edOwn1CustNo", "C-17"}}, "", "Own1InqBtn"},
        TAutoCase{"owner_licence", "edOwn2DL", {{"edOwn2DL", "123456789"}}, "", "Own2InqBtn"},
        TAutoCase{"third_owner", "edOwn3CustNo", {{"edOwn3CustNo", "C-17"}}, "", "Own3InqButton"},
        TAutoCase{"lessee", "edLessee2DL", {{"edLessee2DL", "123456789"}}, "", "Lessee2InqBtn"},
        TAutoCase{"a_named_person_is_not_looked_up", "edOwn1CustNo",
                  {{"edOwn1CustNo", "C-17"}, {"cbOwn1LastName", "SMITH"}}, "", ""},
        TAutoCase{"a_blank_name_counts_as_none", "edOwn1CustNo", {{"edOwn1CustNo", "C-17"}, {"cbOwn1LastName", "  "}},
                  "", "Own1InqBtn"},
        TAutoCase{"nothing_keyed", "edOwn1CustNo", {{"edOwn1CustNo", "   "}}, "", ""},
        TAutoCase{"lienholder_of_the_first_type", "cbLien2CustNo", {{"cbLien2CustNo", "L-3"}}, "MapComboBoxLien2Type",
                  "SpeedButtonLien2Inquiry"},
        TAutoCase{"lienholder_licence", "EditLien1DL", {{"EditLien1DL", "123456789"}, {"cbLien1LastName", "BANK"}},
                  "MapComboBoxLien1Type", "SpeedButtonLien1Inquiry"},
        TAutoCase{"lienholder_of_another_type", "cbLien1CustNo", {{"cbLien1CustNo", "L-3"}}, "", ""},
        TAutoCase{"other_controls", "edOwn1FirstName", {{"edOwn1FirstName", "ANN"}}, "", ""}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// The customer number wins when both are keyed: C-17 with a licence gives C, the licence alone
// gives D, and neither gives no type at all.
TEST(AutoInquiry, GoesByCustomerNumberElseByLicence) {
    EXPECT_EQ(P::AutoInquiryType("C-17", "123456789"), "C");
    EXPECT_EQ(P::AutoInquiryType("", "123456789"), "D");
    EXPECT_EQ(P::AutoInquiryType("", ""), "");
}

// The arguments are whether this is the first owner, the type now shown and the type the inquiry
// brought. Only the first owner's type is protected; for anyone else the answer is yes even when
// both types are equal.
TEST(AutoInquiry, TheFirstOwnersTypeChangesOnlyFromAnIndividualOrNone) {
    EXPECT_TRUE(P::TakesNameType(true, "I", "C"));
    EXPECT_TRUE(P::TakesNameType(true, "", "C"));
    EXPECT_FALSE(P::TakesNameType(true, "I", "I")) << "already that type";
    EXPECT_FALSE(P::TakesNameType(true, "L", "C")) << "a type the clerk chose stays";
    EXPECT_TRUE(P::TakesNameType(false, "L", "C")) << "other persons take the inquiry's type";
    EXPECT_TRUE(P::TakesNameType(false, "C", "C"));
}

// --- the number of owners -------------------------------------------------------------------------

QStringList Flat(const QList<QStringList>& groups) {
    // Joins the groups in their order, which the check of the last control below relies on.
    QStringList all;
    for (const QStringList& g : groups)
        all << g;
    return all;
}

// The argument is the number of owners that remain, and the result names the controls of those
// above it. With 2 left, owners 3 and 4 go, which makes 2 x 15 = 30 names; with 4 left, nothing
// goes.
TEST(OwnerCount, EmptiesTheOwnersThatGo) {
    const QStringList one = Flat(P::ControlsGoneWith(1));
    for (const char* name : {"edOwn2Address1", "mcbOwn2State", "edOwn2CustNo", "cbOwn3LastName", "deOwn3DOBDate",
                             "edOwn4SSN", "deOwn4DOB", "mcbOwn4Type"})
        EXPECT_TRUE(one.contains(name)) << name;
    EXPECT_FALSE(one.contains("cbOwn2LastName")) << "owner 2's name goes with its record, not its controls";
    EXPECT_EQ(one.last(), "edOwn2CustNo");
    // No owners is treated like one: the first owner's controls are never listed.
    EXPECT_EQ(Flat(P::ControlsGoneWith(0)), one);

    const QStringList two = Flat(P::ControlsGoneWith(2));
    EXPECT_TRUE(two.contains("cbOwn3LastName"));
    EXPECT_TRUE(two.contains("cbOwn4LastName"));
    EXPECT_FALSE(two.contains("edOwn2CustNo"));
    EXPECT_EQ(two.size(), 30) << "fifteen controls of each";

    const QStringList three = Flat(P::ControlsGoneWith(3));
    EXPECT_FALSE(three.contains("cbOwn3LastName"));
    EXPECT_TRUE(three.contains("deOwn4DOB"));
    EXPECT_TRUE(P::ControlsGoneWith(4).isEmpty());
}

// --- the look-up on the form -----------------------------------------------------------------------

class TOwnerPanelForm : public TRegEntryTest {
protected:
    // The street and mail addresses differ, so a test can tell which of them reached a box.
    TInqRec Answer() {
        TInqRec answer = Individual("PARKER", "ALICE");
        answer.Addr1 = "1 ELM ST";
        answer.Zip = "00101";
        answer.County = "07";
        answer.MAddr1 = "PO BOX 9";
        return answer;
    }
};

TEST_F(TOwnerPanelForm, ALookupFillsOnlyThePersonsOwnControls) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    InquiryAnswer = Answer();
    Map("mcbOwnNames")->SetComboValue("2");
    form.OwnInqBtnClick(form.Control("Own2InqBtn"));
    ASSERT_EQ(Inquiries.size(), 1);
    EXPECT_EQ(Combo("cbOwn2LastName")->currentText(), "PARKER");
    EXPECT_EQ(Edit("edOwn2FirstName")->text(), "ALICE");
    EXPECT_EQ(Edit("edOwn2Address1")->text(), "1 ELM ST");
    EXPECT_EQ(Edit("edOwnResAddr1")->text(), "") << "owner 1's address";
    EXPECT_EQ(Edit("edOwnMailAddr1")->text(), "") << "the mail address comes with owner 1 only";
    // Owner 1 shares the page with owner 2, so its empty boxes show that the reply went by the
    // pressed button alone.
    EXPECT_EQ(Combo("cbOwn1LastName")->currentText(), "");

    // The second lessee of a lease has no address controls: its names only.
    Map("mcbOwn1Type")->SetComboValue("L");
    Map("mcbNumLessees")->SetComboValue("2");
    form.OwnInqBtnClick(form.Control("Lessee2InqBtn"));
    ASSERT_EQ(Inquiries.size(), 2);
    EXPECT_EQ(Combo("cbLessee2LastName")->currentText(), "PARKER");
    EXPECT_EQ(Edit("edLseResAddr1")->text(), "") << "the first lessee's address";
    EXPECT_EQ(InqPrint, 2);
}

TEST_F(TOwnerPanelForm, TheFirstOwnersLookupBringsTheMailAddress) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    InquiryAnswer = Answer();
    form.OwnInqBtnClick(form.Control("Own1InqBtn"));
    ASSERT_EQ(Inquiries.size(), 1);
    EXPECT_EQ(Edit("edOwnResAddr1")->text(), "1 ELM ST");
    EXPECT_EQ(Edit("edOwnMailAddr1")->text(), "PO BOX 9");
    EXPECT_EQ(Map("mcbOwn1Type")->CurrentCode(), "I");
}

// The clerk chose a lease; looking the lessor up by its customer number (a company) fills the
// owner and leaves the lease, its Lessee page and the county the host gave.
TEST_F(TOwnerPanelForm, ALookupKeepsTheLeaseTheClerkChose) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    form.show();
    // Qt gives keyboard focus only to a widget of the active window, so the form is shown and
    // activated before any setFocus, on which the focus steps below depend.
    QApplication::setActiveWindow(&form);
    Map("mcbOwn1Type")->setFocus();
    Map("mcbOwn1Type")->SetComboValue("L");
    ASSERT_TRUE(form.RegEntryPageControl->isTabVisible(int(TRegPage::Lessee)));
    TInqRec company;
    company.NameType = "C";
    company.LastName = "NORTHSIDE LEASING CO";
    company.Addr1 = "90 FINANCE PLZ";
    company.Zip = "00101";
    company.County = "02";
    InquiryAnswer = company;
    QLineEdit* custNo = Edit("edOwn1CustNo");
    // A disabled box cannot take the focus, so it is enabled first.
    custNo->setEnabled(true);
    custNo->setFocus();
    custNo->setText("100200305");
    form.UpdateOwnerInformation(custNo);
    // Moving the focus on after the explicit call must not ask again: the count below still has to
    // be one.
    Combo("cbOwn1LastName")->setFocus();
    ASSERT_EQ(Inquiries.size(), 1);
    EXPECT_EQ(Combo("cbOwn1LastName")->currentText(), "NORTHSIDE LEASING CO");
    // The reply carries type C, but the first owner already shows L, the case where TakesNameType
    // answers no.
    EXPECT_EQ(Map("mcbOwn1Type")->CurrentCode(), "L") << "the owner type stays the clerk's";
    EXPECT_TRUE(form.RegEntryPageControl->isTabVisible(int(TRegPage::Lessee)));
    // Saving first lets the next checks read the stored row, proving that the lease and the
    // reply's county 02 reach the table and not just the screen.
    ASSERT_TRUE(form.SaveCurrentDeal());
    EXPECT_EQ(Column("A0000001", "Own1Type"), "L");
    EXPECT_EQ(Column("A0000001", "OwnCounty"), "02");
}

TEST_F(TOwnerPanelForm, AButtonOfNoPersonAsksNothing) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    InquiryAnswer = Answer();
    // Two ways to name no person: no sender at all, and a control that exists on the form but is
    // not an inquiry button.
    form.OwnInqBtnClick(nullptr);
    form.OwnInqBtnClick(form.Control("edOwn1CustNo"));
    EXPECT_TRUE(Inquiries.isEmpty());
    EXPECT_EQ(InqPrint, 2) << "the inquiry setting goes back";
}

} // namespace
