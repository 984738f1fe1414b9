/*
 * Checks how validity is settled at three levels: an item judges its control, a group combines its
 * items, and a master combines its groups. A change travels upward when an item is checked with
 * its second argument true, and then events fire only if a result changed. InitValidation works
 * from the top down instead and reports every time. The cases use bare widgets and groups, so the
 * tests trigger each check themselves; the last one adds a form to see the result painted.
 */
#include <QLineEdit>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/ValForm.h"
#include "shell/forms/ValFormProp.h"
#include "shell/forms/ValGroup.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

class ValGroupTest : public TTempRootTest {};

// ---- the default "missing" test ----

struct NullCase {
    const char* Name;
    const char* Text;
    bool Missing;
};

class DefaultTest : public ::testing::TestWithParam<NullCase> {};

// The same text goes through both entry points, the check on a widget and the static test on a
// string, which have to agree. Blanks, slashes, the dollar sign, commas, points and zeros are
// fillers: "$0,000.00" is missing, while the single 1 in "$0.01" makes that text present.
TEST_P(DefaultTest, TextCountsAsMissingOnlyWhenItHoldsNothingButFillers) {
    QLineEdit edit;
    edit.setText(GetParam().Text);
    TValGroup group;
    TValControlItem* item = group.Controls().Add(&edit);
    EXPECT_EQ(item->CheckForNonNull(&edit), GetParam().Missing ? vsInvalid : vsValid);
    EXPECT_EQ(TValControlItem::IsNull(GetParam().Text), GetParam().Missing);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DefaultTest,
    ::testing::Values(NullCase{"Empty", "", true}, NullCase{"Blanks", "   ", true},
                      NullCase{"BlankDateMask", "  /  /    ", true}, NullCase{"ZeroDollars", "$0.00", true},
                      NullCase{"ZeroWithThousands", "$0,000.00", true}, NullCase{"DigitOne", "1", false},
                      NullCase{"Letter", "A", false}, NullCase{"Date", "07/04/2021", false},
                      NullCase{"Cents", "$0.01", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- one item's status ----

TEST_F(ValGroupTest, ItemStatusFollowsValidateEnablingForceCheckAndRule) {
    // The rows show which setting wins. Empty text is invalid only while the item validates and
    // has a control that is enabled or force-checked; turning off validation or removing the
    // control makes the item valid whatever the text.
    struct Case {
        const char* Name;
        bool Validate, Enabled, ForceCheck, HasControl;
        const char* Text;
        bool Valid;
    } cases[] = {
        {"present text is valid", true, true, false, true, "X", true},
        {"missing text is invalid", true, true, false, true, "", false},
        {"optional item is never invalid", false, true, false, true, "", true},
        {"disabled control counts as valid", true, false, false, true, "", true},
        {"forced check of a disabled control", true, false, true, true, "", false},
        {"item without control is valid", true, true, false, false, "", true},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        edit.setText(c.Text);
        edit.setEnabled(c.Enabled);
        TValGroup group;
        TValControlItem* item = group.Controls().Add(c.HasControl ? &edit : nullptr);
        item->SetValidate(c.Validate);
        item->SetForceCheck(c.ForceCheck);
        EXPECT_EQ(item->IsValid(true, false), c.Valid) << c.Name;
    }
}

TEST_F(ValGroupTest, OwnRuleReplacesDefaultTestAndStartsFromInvalid) {
    QLineEdit edit;
    edit.setText("");
    TValGroup group;
    TValControlItem* item = group.Controls().Add(&edit);
    // Starting from vsValid proves the rule ran: seen can become vsInvalid only if the item passed
    // that in as the starting status.
    TValStatus seen = vsValid;
    item->OnValidate = [&](TValControlItem*, QWidget* target, TValStatus& valid) {
        seen = valid;
        EXPECT_EQ(target, &edit);
        // An optional status counts as valid, so IsValid returns true although the edit is empty
        // and the default test would have failed it.
        valid = vsOptional;
    };
    EXPECT_TRUE(item->IsValid(true, false));
    EXPECT_EQ(seen, vsInvalid);
}

TEST_F(ValGroupTest, ItemForgetsFreedControlAndThenCountsAsValid) {
    TValGroup group;
    // The edit lives on the heap so that it can be freed while its item is still in the group. The
    // item then behaves like one added without a control.
    auto* edit = new QLineEdit;
    TValControlItem* item = group.Controls().Add(edit);
    EXPECT_FALSE(item->IsValid(true, false));
    delete edit;
    EXPECT_EQ(item->Control(), nullptr);
    EXPECT_TRUE(item->IsValid(true, false));
}

TEST_F(ValGroupTest, ControlIsLinkedToOneItemOnly) {
    QLineEdit edit;
    TValGroup group;
    TValControlItem* first = group.Controls().Add(&edit);
    // Linking a control again takes it away from the earlier item. That item stays in the group
    // with a null control, and ItemOf finds the newer one.
    TValControlItem* second = group.Controls().Add(&edit);
    EXPECT_EQ(TValControlItem::ItemOf(&edit), second);
    EXPECT_EQ(first->Control(), nullptr);
    EXPECT_EQ(second->Name(), edit.objectName());
}

// ---- groups and the master group ----

struct GroupFixture {
    // Members are destroyed in reverse order, so the master goes before the groups and the groups
    // before the edits they refer to.
    QLineEdit A, B, C;
    TValGroup G1, G2;
    TValMasterGroup Master;
    QList<bool> MasterEvents, G1Events;
    GroupFixture() {
        G1.Controls().Add(&A);
        G1.Controls().Add(&B);
        G2.Controls().Add(&C);
        Master.ValGroups().Add(&G1);
        Master.ValGroups().Add(&G2);
        Master.OnValChange = [this](QObject*, bool v) { MasterEvents << v; };
        G1.OnValChange = [this](QObject*, bool v) { G1Events << v; };
    }
    // No form listens to these edits, so setting the text alone changes no status. The explicit
    // check, with its second argument true, carries the new result to the group and the master.
    void Type(QLineEdit& edit, const QString& text) {
        edit.setText(text);
        TValControlItem::ItemOf(&edit)->IsValid(true, true);
    }
};

TEST_F(ValGroupTest, MasterIsValidExactlyWhenEveryEnabledGroupIs) {
    struct Case {
        const char* Name;
        const char *A, *B, *C;
        bool G2Enabled;
        bool G1Valid, G2Valid, MasterValid;
    } cases[] = {
        {"all filled", "a", "b", "c", true, true, true, true},
        {"one field of first group missing", "a", "", "c", true, false, true, false},
        {"second group missing", "a", "b", "", true, true, false, false},
        {"missing field in a disabled group", "a", "b", "", false, true, true, true},
        {"everything missing", "", "", "", true, false, false, false},
    };
    for (const Case& c : cases) {
        GroupFixture f;
        f.A.setText(c.A);
        f.B.setText(c.B);
        f.C.setText(c.C);
        f.G2.SetEnabled(c.G2Enabled);
        // InitValidation checks everything afresh and returns the same answer that Valid() reports
        // afterwards.
        EXPECT_EQ(f.Master.InitValidation(), c.MasterValid) << c.Name;
        EXPECT_EQ(f.G1.Valid(), c.G1Valid) << c.Name;
        EXPECT_EQ(f.G2.Valid(), c.G2Valid) << c.Name;
        EXPECT_EQ(f.Master.Valid(), c.MasterValid) << c.Name;
    }
}

TEST_F(ValGroupTest, FieldChangesTravelUpToTheMasterAndFireOnlyOnChange) {
    GroupFixture f;
    f.A.setText("a");
    f.C.setText("c");
    f.Master.InitValidation();
    ASSERT_FALSE(f.Master.Valid());
    // The initial check has already fired events, so both lists are emptied to count only those
    // caused by typing.
    f.MasterEvents.clear();
    f.G1Events.clear();

    // B was the last missing field, so this one change turns G1 valid and through it the master,
    // with one event at each level.
    f.Type(f.B, "b");
    EXPECT_TRUE(f.G1.Valid());
    EXPECT_TRUE(f.Master.Valid());
    EXPECT_EQ(f.MasterEvents, QList<bool>{true});
    EXPECT_EQ(f.G1Events, QList<bool>{true});

    f.Type(f.B, "bb"); // still valid: no event
    EXPECT_EQ(f.MasterEvents.size(), 1);

    f.Type(f.A, "");
    EXPECT_FALSE(f.Master.Valid());
    EXPECT_EQ(f.MasterEvents, (QList<bool>{true, false}));
}

// Both runs end with the same invalid result, yet each fires, giving two events per level. Code
// that listens can therefore rely on hearing the state after every initial check.
TEST_F(ValGroupTest, InitValidationFiresEveryTime) {
    GroupFixture f;
    f.Master.InitValidation();
    f.Master.InitValidation();
    EXPECT_EQ(f.MasterEvents.size(), 2);
    EXPECT_EQ(f.G1Events.size(), 2);
}

TEST_F(ValGroupTest, GroupRuleTurnsValidGroupInvalidAndIsNotAskedWhenItemsFail) {
    GroupFixture f;
    int asked = 0;
    bool verdict = false;
    f.G1.OnGroupValidateAction = [&](QObject*, bool& valid) {
        ++asked;
        valid = verdict;
    };
    f.A.setText("a");
    f.B.setText("");
    f.G1.InitValidation();
    EXPECT_FALSE(f.G1.Valid());
    // B is empty, so the group is already invalid and its own rule is not consulted. The rule can
    // only turn down a group whose items all pass.
    EXPECT_EQ(asked, 0);

    f.Type(f.B, "b");
    // The rule may be asked more than once per change, so only the fact that it was asked is
    // checked.
    EXPECT_GT(asked, 0);
    EXPECT_FALSE(f.G1.Valid());

    // A freshly loaded record gets the same answer from InitValidation.
    f.G1.InitValidation();
    EXPECT_FALSE(f.G1.Valid());
    verdict = true;
    EXPECT_TRUE(f.G1.InitValidation());
}

TEST_F(ValGroupTest, DisablingInvalidGroupLeavesMasterUntilRechecked) {
    GroupFixture f;
    f.A.setText("a");
    f.B.setText("b");
    f.Master.InitValidation();
    ASSERT_FALSE(f.Master.Valid());
    QList<bool> enabledEvents;
    f.G2.OnSetEnabled = [&](QObject*, bool v) { enabledEvents << v; };

    // Disabling makes G2 valid by itself but does not tell the master, which keeps its old answer
    // until the next InitValidation. Enabling checks the empty C again and passes the failure up
    // at once.
    f.G2.SetEnabled(false);
    EXPECT_TRUE(f.G2.Valid());
    EXPECT_FALSE(f.Master.Valid());
    EXPECT_TRUE(f.Master.InitValidation());

    f.G2.SetEnabled(true); // still empty: the master hears of it at once
    EXPECT_FALSE(f.G2.Valid());
    EXPECT_FALSE(f.Master.Valid());
    EXPECT_EQ(enabledEvents, (QList<bool>{false, true}));
}

TEST_F(ValGroupTest, DisabledGroupIgnoresMemberChanges) {
    GroupFixture f;
    f.G1.SetEnabled(false);
    // Events from the disabling itself are dropped, so the list shows only what the later field
    // change causes.
    f.G1Events.clear();
    f.Type(f.A, "");
    EXPECT_TRUE(f.G1.Valid());
    EXPECT_TRUE(f.G1Events.isEmpty());
}

TEST_F(ValGroupTest, FreedGroupIsForgottenByMaster) {
    TValMasterGroup master;
    auto* group = new TValGroup;
    TValGroupItem* item = master.ValGroups().Add(group);
    EXPECT_EQ(group->ValMasterGroup(), &master);
    delete group;
    // The item stays in the master's list with a null group, and such an item does not count
    // against the master.
    EXPECT_EQ(item->ValControlGroup(), nullptr);
    EXPECT_TRUE(master.InitValidation());
}

// ---- painting through the form ----

TEST_F(ValGroupTest, FormPaintsEachStateAndFlattensDisabledControls) {
    TValForm form;
    // The form is the parent of this stack object. Being declared after the form, it is destroyed
    // first and leaves the form's child list, so the form does not try to delete it.
    TValFormProp prop(&form);
    form.SetColorValid(Qt::gray);
    form.SetColorInvalid(Qt::white);
    form.SetColorOptional(Qt::yellow);
    form.SetColorDisabled(Qt::darkGray);
    auto* group = new TValGroup(&form);
    auto* edit = new QLineEdit(&form);
    TValControlItem* item = group->Controls().Add(edit);

    struct Case {
        const char* Name;
        const char* Text;
        bool Enabled, Validate;
        QColor Color;
        bool Frame;
    } cases[] = {
        {"missing", "", true, true, Qt::white, true},
        {"present", "x", true, true, Qt::gray, true},
        {"optional", "", true, false, Qt::yellow, true},
        {"disabled", "", false, true, Qt::darkGray, false},
    };
    for (const Case& c : cases) {
        edit->setText(c.Text);
        edit->setEnabled(c.Enabled);
        item->SetValidate(c.Validate);
        // Nothing is connected to the edit's signals here, so the item is checked by hand to have
        // the form repaint it.
        item->IsValid(true, true);
        EXPECT_EQ(edit->palette().color(QPalette::Base), c.Color) << c.Name;
        EXPECT_EQ(edit->hasFrame(), c.Frame) << c.Name;
    }
}

} // namespace
