/*
 * Pins down which entry-form controls have to be validated again after one control changes. The
 * parameterised suite feeds one changed name at a time to TRegRevalidation::After and compares the
 * returned list with the expected one. The separate table test walks TRegRevalidation::Table and
 * holds its names against the controls in TRegEntryControls, so a table entry without a case of
 * its own still has its spelling checked.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegRevalidation.h"

namespace {

struct TRevalCase {
    const char* Changed;
    // Compared as a whole QStringList, so order, length and duplicates count: the same names in
    // another order fail. An empty list states that nothing has to be validated again after the
    // change.
    QStringList Expected;
};

class Revalidation : public testing::TestWithParam<TRevalCase> {};

TEST_P(Revalidation, ListsTheControlsThatFollowAChange) {
    const TRevalCase& c = GetParam();
    EXPECT_EQ(TRegRevalidation::After(QString::fromLatin1(c.Changed)), c.Expected) << c.Changed;
}

// No name generator is passed, so gtest numbers the cases by position and a case inserted in the
// middle renumbers those after it; the control name streamed on failure identifies the case. A
// result may contain the changed control itself, as mcbLiens does.
INSTANTIATE_TEST_SUITE_P(
    EntryForm, Revalidation,
    testing::Values(
        TRevalCase{"mcbOwnNames",
                   {"mcbOwn1Type", "mcbOwn2Type", "edOwn2CustNo", "mcbOwn2Relation", "mcbOwn3Type", "mcbOwn4Type",
                    "edOwn3CustNo", "edOwn4CustNo", "mcbOwnConnect"}},
        TRevalCase{"mcbNumLessees", {"mcbLessee2Type", "edLessee2CustNo", "mcbLessee2Relation", "mcbLesseeConnect"}},
        TRevalCase{"mcbOwn1Type", {"mcbNumLessees"}},
        TRevalCase{"mcbOwn3Type", {"edOwn3FirstName", "edOwn3MiddleName", "cbOwn3LastName"}},
        TRevalCase{"mcbLessee2Type", {"cbLessee2LastName"}},
        TRevalCase{"MapComboBoxLien2Type",
                   {"cbLien2LastName", "cbLien2CustNo", "EditLien2DL", "EditLien2First", "EditLien2Middle",
                    "EditLien2Suffix"}},
        TRevalCase{"cbCreateOwn1",
                   {"deOwn1DOBDate", "edOwn1SSN", "edOwnResAddr1", "edOwnResAddr2", "edOwnResZip", "mcbOwnResCity",
                    "mcbOwnResState", "edOwnMailAddr1", "edOwnMailAddr2", "edOwnMailZip", "mcbOwnMailCity",
                    "mcbOwnMailState"}},
        // Owner 4's birth date control has a name of its own.
        TRevalCase{"cbCreateOwn4",
                   {"deOwn4DOB", "edOwn4SSN", "edOwn4Address1", "edOwn4Address2", "edOwn4Zip", "mcbOwn4City",
                    "mcbOwn4State", "edOwnResAddr1", "edOwnResZip", "mcbOwnResCity", "mcbOwnResState"}},
        TRevalCase{"cbCreateOwn2",
                   {"deOwn2DOBDate", "edOwn2SSN", "edOwn2Address1", "edOwn2Address2", "edOwn2Zip", "mcbOwn2City",
                    "mcbOwn2State", "edOwnResAddr1", "edOwnResZip", "mcbOwnResCity", "mcbOwnResState"}},
        TRevalCase{"cbCreateLse2",
                   {"deLse2DOBDate", "edLse2SSN", "edLseResAddr1", "edLseResZip", "mcbLseResCity", "mcbLseResState",
                    "edLseMailAddr1", "edLseMailZip", "mcbLseMailCity", "mcbLseMailState"}},
        // A licence and its customer number follow each other, both ways.
        TRevalCase{"edOwn4DL", {"edOwn4CustNo"}}, TRevalCase{"edLessee1CustNo", {"edLessee1DL"}},
        TRevalCase{"cbLien2CustNo", {"EditLien2DL"}}, TRevalCase{"EditLien1DL", {"cbLien1CustNo"}},
        TRevalCase{"mcbVehType", {"edUSDOT", "cbIssueTempTag", "edCetificate", "edVehVIN"}},
        TRevalCase{"edGVW", {"edUSDOT"}}, TRevalCase{"mcbVehStatus", {"mcbVehOdomStatus"}},
        TRevalCase{"cbVehBody", {"mcbVehOdomStatus"}}, TRevalCase{"CheckBoxVINoverride", {"edVehVIN"}},
        TRevalCase{"mcbLiens",
                   {"mcbLiens",        "deLien1Date",    "cbLien1LastName", "cbLien1CustNo",   "EditLien1First",
                    "EditLien1Middle", "EditLien1Suffix", "EditLien1DL",    "edLien1Address",  "mcbLien1City",
                    "mcbLien1State",   "edLien1Zip",      "deLien2Date",    "cbLien2LastName", "cbLien2CustNo",
                    "EditLien2First",  "EditLien2Middle", "EditLien2Suffix", "EditLien2DL",   "edLien2Address",
                    "mcbLien2City",    "mcbLien2State",   "edLien2Zip"}},
        // Controls whose change moves no other control's rule.
        TRevalCase{"edVehVIN", {}}, TRevalCase{"mcbLessee1Type", {}}, TRevalCase{"edOwn5DL", {}},
        TRevalCase{"", {}}));

TEST(RevalidationTable, NamesOnlyControlsOfTheForm) {
    // A name the form does not have would silently validate nothing.
    QSet<QString> controls;
    for (const TRegControlDef& def : TRegEntryControls::All())
        controls.insert(def.Name);
    // The loop compares iterators obtained from separate calls of Table(), so the calls must refer
    // to one and the same container; a table returned by value would leave the iterators pointing
    // into destroyed temporaries.
    for (auto it = TRegRevalidation::Table().cbegin(); it != TRegRevalidation::Table().cend(); ++it) {
        // EXPECT rather than ASSERT lets the walk go on after a bad name, so one run reports the
        // wrong keys and the wrong followers together.
        EXPECT_TRUE(controls.contains(it.key())) << "changed: " << it.key().toStdString();
        for (const QString& name : it.value())
            EXPECT_TRUE(controls.contains(name)) << it.key().toStdString() << " -> " << name.toStdString();
    }
}

} // namespace
