/*
 * Drives a validating form with real key events and checks where the focus lands, how the controls
 * are coloured and when groups are re-checked. Most cases build a form of four edits and a button
 * and fill some edits before showing it, because showing is what runs the first full check. They
 * then send Tab, Shift+Tab or Return and compare the focus widget. The jump flag given to the
 * fixture decides whether Tab takes the next control or passes over valid ones. The remaining
 * cases look at colours, the supervising master group and the properties object a shown form
 * carries.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/NotValForm.h"
#include "shell/forms/ValForm.h"
#include "shell/forms/ValFormProp.h"
#include "shell/forms/ValGroup.h"
#include "shell/forms/ValMasterGroup.h"

namespace {

// A form with four edits (E0..E3) in one group, and a button after them.
struct FourFieldForm {
    // The edits and the button are children of Form, which deletes them, so the raw pointers below
    // are never freed here.
    TValForm Form;
    TValFormProp* Prop;
    TValGroup* Group;
    QLineEdit* E[4];
    QPushButton* Button;
    int Clicks = 0;

    explicit FourFieldForm(bool jump) {
        Prop = new TValFormProp(&Form);
        // The jump is set here before any show, because a form with groups that has no choice made
        // for it turns the jump on when shown.
        Prop->SetValidationJump(jump);
        auto* layout = new QVBoxLayout(&Form);
        Group = new TValGroup(&Form);
        for (int i = 0; i < 4; ++i) {
            E[i] = new QLineEdit(&Form);
            E[i]->setObjectName(QString("E%1").arg(i));
            layout->addWidget(E[i]);
            Group->Controls().Add(E[i]);
            // Every text change re-checks just the edit that changed. The index is captured by
            // value, since the loop variable is gone by the time the signal fires.
            QObject::connect(E[i], &QLineEdit::textChanged, &Form, [this, i] { Form.ValidateMe(E[i]); });
        }
        Button = new QPushButton("Go", &Form);
        // QPushButton answers Return only while it is a default or auto-default button, so the
        // Enter case turns this on again before pressing Return.
        Button->setAutoDefault(false);
        layout->addWidget(Button);
        QObject::connect(Button, &QPushButton::clicked, [this] { ++Clicks; });
    }
    // QApplication::focusWidget() reports a widget only in the active window. The window is
    // therefore activated before the focus is set, and pending events run before a test reads the
    // result.
    void Show(int focus) {
        Form.show();
        QApplication::setActiveWindow(&Form);
        E[focus]->setFocus();
        QApplication::processEvents();
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
};

class ValFormTest : public TTempRootTest {};

TEST_F(ValFormTest, ShowingTheFormChecksTheGroupsAndPaintsThem) {
    FourFieldForm f(false);
    f.E[0]->setText("x");
    f.Show(0);
    EXPECT_FALSE(f.Group->Valid());
    EXPECT_EQ(f.E[0]->palette().color(QPalette::Base), f.Form.ColorValid());
    // The text of E1 never changed, so no signal checked it: its colour comes from the check that
    // showing runs.
    EXPECT_EQ(f.E[1]->palette().color(QPalette::Base), f.Form.ColorInvalid());
}

// A drop-down list wanting input is marked on its face (which it paints with the button colour);
// once valid it takes the style's face again.
TEST_F(ValFormTest, ADropDownListWantingInputIsMarkedOnItsFace) {
    TValForm form;
    auto* combo = new QComboBox(&form);
    combo->addItems({"", "A"});
    const QColor face = QApplication::palette(combo).color(QPalette::Active, QPalette::Button);
    // If the style's face equalled the invalid colour, the checks below would pass without any
    // marking.
    ASSERT_NE(face, form.ColorInvalid());
    form.ColorValControl(vsInvalid, combo);
    EXPECT_EQ(combo->palette().color(QPalette::Active, QPalette::Button), form.ColorInvalid());
    // The inactive colour group is marked too, so the mark stays when the window loses activation.
    EXPECT_EQ(combo->palette().color(QPalette::Inactive, QPalette::Button), form.ColorInvalid());
    form.ColorValControl(vsValid, combo);
    EXPECT_EQ(combo->palette().color(QPalette::Active, QPalette::Button), face);
}

// The master group is never handed to the form as supervisor; showing finds it. The group holds
// four failing edits, yet the master reports once, because the whole check gives one result.
TEST_F(ValFormTest, ShowingTheFormRunsTheMasterGroupAsSupervisor) {
    FourFieldForm f(false);
    auto* master = new TValMasterGroup(&f.Form);
    master->ValGroups().Add(f.Group);
    int fired = 0;
    master->OnValChange = [&](QObject*, bool) { ++fired; };
    f.Show(0);
    EXPECT_EQ(f.Form.GroupSupervisor(), master);
    EXPECT_EQ(fired, 1);
}

TEST_F(ValFormTest, EnterMovesLikeTabOnEditsAndPressesButtons) {
    FourFieldForm f(false);
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Return);
    EXPECT_EQ(f.Focused(), f.E[1]);
    QTest::keyClick(f.E[1], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[2]);
    f.Button->setFocus();
    QTest::keyClick(f.Button, Qt::Key_Space);
    EXPECT_EQ(f.Clicks, 1);
    f.Button->setAutoDefault(true);
    QTest::keyClick(f.Button, Qt::Key_Return);
    EXPECT_EQ(f.Clicks, 2);
    EXPECT_EQ(f.Focused(), f.Button);
}

TEST_F(ValFormTest, EnterIsPlainEnterWhenEnterAsTabIsOff) {
    FourFieldForm f(false);
    f.Prop->SetEnterToTab(false);
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Return);
    EXPECT_EQ(f.Focused(), f.E[0]);
}

TEST_F(ValFormTest, RequiredInvalidFieldHoldsTabShiftTabAndEnter) {
    FourFieldForm f(false);
    // E1 is empty and therefore invalid, and the required flag turns that into a hold on the
    // focus. Typing "ok" re-checks it through the textChanged connection, after which Tab moves on
    // to E2.
    TValControlItem::ItemOf(f.E[1])->SetRequired(true);
    f.Show(1);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return}) {
        QTest::keyClick(f.E[1], key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(f.Focused(), f.E[1]) << key;
    }
    QTest::keyClicks(f.E[1], "ok");
    QTest::keyClick(f.E[1], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[2]);
}

TEST_F(ValFormTest, OnValTabCanStopAMoveInItsDirection) {
    FourFieldForm f(false);
    f.E[1]->setText("filled");
    TValControlItem* item = TValControlItem::ItemOf(f.E[1]);
    // The item asks its handler for forward moves only. Tab calls it and stays on E1 because done
    // comes back true; Shift+Tab moves to E0 without asking, which leaves the count at 1.
    item->SetValTabEvent(vteForward);
    int asked = 0;
    item->OnValTab = [&](TValForm*, TValTabEvent direction, bool& done) {
        ++asked;
        EXPECT_EQ(direction, vteForward);
        done = true;
    };
    f.Show(1);
    QTest::keyClick(f.E[1], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[1]);
    QTest::keyClick(f.E[1], Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.Focused(), f.E[0]);
    EXPECT_EQ(asked, 1);
}

TEST_F(ValFormTest, TabGotoTargetsWinWhenUsable) {
    FourFieldForm f(false);
    f.Form.SetOnTabGoto(f.E[3]);
    f.Form.SetOnShiftTabGoto(f.E[2]);
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[3]);
    QTest::keyClick(f.E[3], Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.Focused(), f.E[2]);
    // A disabled target cannot take the focus, so Tab falls back to the normal order and goes from
    // E0 to E1 instead of E3.
    f.E[3]->setEnabled(false);
    f.E[0]->setFocus();
    QTest::keyClick(f.E[0], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[1]);
}

// E1 and E2 are valid and passed over; E3 is empty and stops the jump.
TEST_F(ValFormTest, JumpSkipsValidFieldsToTheNextInvalidOne) {
    FourFieldForm f(true);
    f.E[0]->setText("a");
    f.E[1]->setText("b");
    f.E[2]->setText("c");
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[3]);
}

// With all four edits valid the jump runs past E3 and stops at the button, which belongs to no
// group and so has no status to skip it by.
TEST_F(ValFormTest, JumpEndsOnFirstUnlinkedControlAfterValidOnes) {
    FourFieldForm f(true);
    for (QLineEdit* e : f.E)
        e->setText("x");
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.Button);
}

TEST_F(ValFormTest, JumpOverAllValidLinkedControlsEndsWhereItStarted) {
    FourFieldForm f(true);
    // Without the button every stop in the tab order is a valid linked edit, and a jump looking
    // for an invalid one would circle for good. It has to give up after one round, on the control
    // a plain Tab from E0 reaches, and clear its jumping flag.
    f.Button->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* e : f.E)
        e->setText("x");
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[1]);
    EXPECT_FALSE(f.Form.DoingValJumps());
}

TEST_F(ValFormTest, OptionalFieldsDoNotStopTheJump) {
    FourFieldForm f(true);
    f.E[0]->setText("a");
    // E1 is empty but no longer validated, so it counts as optional and the jump goes on to E2,
    // which is empty and still validated.
    TValControlItem::ItemOf(f.E[1])->SetValidate(false);
    f.Show(0);
    QTest::keyClick(f.E[0], Qt::Key_Tab);
    EXPECT_EQ(f.Focused(), f.E[2]);
}

// E2 is valid, so a backward jump would pass over it to E1. Landing on E2 shows a single step
// back.
TEST_F(ValFormTest, ShiftTabNeverJumpsBackward) {
    FourFieldForm f(true);
    f.E[2]->setText("c");
    f.E[3]->setText("d");
    f.Show(3);
    QTest::keyClick(f.E[3], Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(f.Focused(), f.E[2]);
}

TEST_F(ValFormTest, FormPropertiesNeedAValidatingForm) {
    QObject plain;
    EXPECT_THROW(TValFormProp prop(&plain), ENotValForm);
}

TEST_F(ValFormTest, ValidateMeDoesNothingWhileValidationIsOff) {
    FourFieldForm f(false);
    f.Show(0);
    // The edits still emit textChanged and call ValidateMe, but each call returns without a check,
    // so the items keep the invalid status they got at show.
    f.Form.SetValidationEnabled(false);
    f.E[0]->setText("x");
    f.E[1]->setText("x");
    f.E[2]->setText("x");
    f.E[3]->setText("x");
    EXPECT_FALSE(f.Group->Valid());
    f.Form.SetValidationEnabled(true);
    f.Form.ValidateMe(f.E[3]);
    EXPECT_FALSE(TValControlItem::ItemOf(f.E[0])->Valid()); // only the sender is re-checked
    EXPECT_TRUE(TValControlItem::ItemOf(f.E[3])->Valid());
}

} // namespace

namespace {
// Every form with groups carries the form properties without placing them itself.
TEST_F(ValFormTest, AShownFormWithGroupsCarriesTheFormPropertiesWithTheJumpOn) {
    const struct {
        const char* Behaviour;
        bool Groups;
        int Chosen;  // -1 the form chose nothing, else the jump it set itself
        bool Carries, Jump;
    } cases[] = {
        {"GroupsAndNoChoice", true, -1, true, true},
        {"GroupsAndJumpOff", true, 0, true, false},
        {"GroupsAndJumpOn", true, 1, true, true},
        {"NoGroups", false, -1, false, false},
    };
    for (const auto& c : cases) {
        TValForm form;
        auto* layout = new QVBoxLayout(&form);
        auto* edit = new QLineEdit(&form);
        layout->addWidget(edit);
        if (c.Groups)
            (new TValGroup(&form))->Controls().Add(edit);
        // The choice is made before the form has a properties object, so the object that appears
        // at show has to take it over.
        if (c.Chosen >= 0)
            form.SetValidationJump(c.Chosen == 1);
        form.show();
        auto* prop = form.findChild<TValFormProp*>(QString(), Qt::FindDirectChildrenOnly);
        EXPECT_EQ(prop != nullptr, c.Carries) << c.Behaviour;
        EXPECT_EQ(form.ValidationJump(), c.Jump) << c.Behaviour;
        if (prop)
            EXPECT_EQ(prop->ValidationJump(), c.Jump) << c.Behaviour;
        // Showing again must not add a second properties object.
        form.show();
        EXPECT_EQ(form.findChildren<TValFormProp*>(QString(), Qt::FindDirectChildrenOnly).size(), c.Carries ? 1 : 0)
            << c.Behaviour << ": one set of properties";
    }
}

// The placed object turned the jump off. Had the form replaced it or applied its own default, the
// jump would read true here.
TEST_F(ValFormTest, APlacedFormPropertiesObjectIsKept) {
    FourFieldForm f(false);
    f.Show(0);
    EXPECT_EQ(f.Form.findChildren<TValFormProp*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_FALSE(f.Form.ValidationJump());
}
} // namespace
