/*
 * Checks what TRegReactions does when a control of the entry form changes. A test puts values,
 * focus and loading state into a TLogView, calls React or ZipChanged with a control's name and
 * compares Log, which holds the calls made on the view and their order. Results that go to the
 * record or to the listed vehicle use are not logged and are read back from the view. The state
 * has to be set before the call, and Log is cleared between steps that are compared separately.
 * Expected revalidations are taken from TRegRevalidation, the others are written out.
 */
#include <QSet>
#include <gtest/gtest.h>

#include "MapRuleView.h"
#include "registration/entry/RegEntryControls.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegReactions.h"
#include "registration/entry/RegRevalidation.h"

namespace {

// A reaction view over plain values that writes down, in order, what the reactions do.
class TLogView : public TRegReactionView {
public:
    TMapRuleView Values;
    // Texts and On are references into Values, not copies, so Values must stay declared before
    // them. A copied TLogView would still refer to the maps of the original; create one per test
    // instead.
    QMap<QString, QString>& Texts = Values.Texts;
    QSet<QString>& On = Values.On;
    // Returns the view so that several values can be set in one statement.
    TLogView& Set(const QString& name, const QString& code) {
        Values.Set(name, code);
        return *this;
    }
    QString Code(const QString& name) const override { return Values.Code(name); }
    QString Text(const QString& name) const override { return Values.Text(name); }
    bool FirstItem(const QString& name) const override { return Values.FirstItem(name); }
    bool Checked(const QString& name) const override { return Values.Checked(name); }
    bool Enabled(const QString& name) const override { return Values.Enabled(name); }
    bool ParentVisible(const QString& name) const override { return Values.ParentVisible(name); }
    QStringList PageControls(TRegPage page) const override { return Values.PageControls(page); }
    // Enabling, showing and clearing single controls changes Values but writes no note, so a test
    // that compares Log does not notice these calls.
    void EnableControls(bool enable, const QStringList& names, bool clear) override {
        Values.EnableControls(enable, names, clear);
    }
    void SetVisible(const QString& name, bool visible) override { Values.SetVisible(name, visible); }
    void ClearValue(const QString& name) override { Values.ClearValue(name); }

    // Both off means the clerk is at work. They are separate states, and some reactions hold back
    // in either of them.
    bool Loading = false, Settling = false;
    // Focused holds the controls the clerk is in, Typed those whose text was typed and not picked
    // from a list. A reaction may ask for one or for both.
    QSet<QString> Focused, Typed;
    // A control not entered here has index -1, nothing chosen, and a count of 0.
    QMap<QString, int> Index, Count;
    // What EditText returns, kept apart from Texts, which Text reads. A test has to fill the one
    // its reaction asks for: the VIN is read from here, the gross weight from Texts.
    QMap<QString, QString> Edits;
    // The use whose bodies are listed now. It starts empty, so the first use a test sets counts as
    // a new one.
    QString ListedUse;
    QMap<QString, QStringList> Zips; // ZIP code: cities (the state is "QZ")
    TRegFields Record;
    QStringList Log;

    void Note(const QString& what) { Log << what; }

    bool IsLoading() const override { return Loading; }
    bool IsSettlingLoad() const override { return Settling; }
    bool HasFocus(const QString& name) const override { return Focused.contains(name); }
    TRegFields& Fields() override { return Record; }
    // What the changed control's own row would do is left out: the tests look at one row.
    void Changed(const QString& name) override { Note("changed " + name); }
    // The names are joined in the order given, so a different order of the same names fails a
    // comparison.
    void RevalidateControls(const QStringList& names) override { Note("revalidate " + names.join(',')); }
    void ClearControlValues(const QStringList& names) override { Note("clear " + names.join(',')); }
    void RestartValidation() override { Note("restart validation"); }
    void Tell(const QString& text) override { Note("tell " + text); }
    void ShowPage(TRegPage page, bool visible) override {
        Note(QStringLiteral("page %1 %2")
                 .arg(TRegEntryControls::PageCaption(page), visible ? "shown" : "hidden"));
    }
    void EnablePageGroup(TRegPage page, bool enabled) override {
        Note(QStringLiteral("group %1 %2").arg(TRegEntryControls::PageCaption(page), enabled ? "on" : "off"));
    }
    void SetBoxVisible(TRegPage, const QString& box, bool visible) override {
        Note(QStringLiteral("box %1 %2").arg(box, visible ? "shown" : "hidden"));
    }
    int ItemIndex(const QString& name) const override { return Index.value(name, -1); }
    int ItemCount(const QString& name) const override { return Count.value(name); }
    // Selecting is only noted: Index keeps its value, and a later ItemIndex still gives what the
    // test had set.
    void SelectItem(const QString& name, int index) override {
        Note(QStringLiteral("select %1 %2").arg(name).arg(index));
    }
    // Codes and texts written by a reaction are noted but not stored. A second React in the same
    // test therefore sees the old values unless the test sets the new ones by hand.
    void SetCode(const QString& name, const QString& code) override { Note("code " + name + "=" + code); }
    void PutText(const QString& name, const QString& text) override { Note("put " + name + "=" + text); }
    QString EditText(const QString& name) const override { return Edits.value(name); }
    void SetEditText(const QString& name, const QString& text) override { Note("edit " + name + "=" + text); }
    bool TypedByClerk(const QString& name) const override { return Typed.contains(name); }
    void SelectText(const QString& name, int start, int length) override {
        Note(QStringLiteral("mark %1 %2+%3").arg(name).arg(start).arg(length));
    }
    void SetTypedNameStyle(const QString& lastName, bool typed) override {
        Note(QStringLiteral("style %1 %2").arg(lastName, typed ? "typed" : "picked"));
    }
    void ListOwners() override { Note("list owners"); }
    void ListLessees() override { Note("list lessees"); }
    // After this call ItemIndex gives -1 for cbVehBody, while the body's text stays in Values.
    void ListBodiesOf(const QString& use) override {
        Note("bodies of " + use);
        Index.remove("cbVehBody"); // the chosen body is not among the new use's bodies
    }
    void ListBrandsOf(const QString& status) override { Note("brands of " + status); }
    void ListIssuePlateTypes() override { Note("issue plate types"); }
    void NarrowIssuePlateTypes() override { Note("narrow plate types"); }
    // Kept as a plain value without a note, so tests look at ListedUse itself.
    QString ListedVehicleUse() const override { return ListedUse; }
    void SetListedVehicleUse(const QString& code) override { ListedUse = code; }
    // The state is written in either case, so an unknown ZIP code empties whatever the caller had
    // in it and returns no cities.
    QStringList ZipCities(const QString& zip, QString& state) override {
        state = Zips.contains(zip) ? QStringLiteral("QZ") : QString();
        return Zips.value(zip);
    }
    void ShowPlaces(const QString& city, const QString& state, const QStringList& cities,
                    const QString& code) override {
        // Cities are joined by "+", and the state follows the slash. An unknown ZIP code therefore
        // ends in "=/".
        Note(QStringLiteral("places %1,%2=%3/%4").arg(city, state, cities.join('+'), code));
    }
};

// Taking the names from TRegRevalidation::After means these tests check that the neighbours are
// validated in one call, not which they are. Changing that table does not break them.
QString Revalidated(const char* name) {
    return "revalidate " + TRegRevalidation::After(name).join(',');
}

// --- the table ---------------------------------------------------------------------------------------

TEST(ReactionTable, NamesOnlyControlsOfTheForm) {
    // A row under a name the form does not have would never run.
    QSet<QString> controls;
    // Only one direction is checked: each row needs a control, but a control may well have no row,
    // as the next test shows.
    for (const TRegControlDef& def : TRegEntryControls::All())
        controls.insert(def.Name);
    for (auto it = TRegReactions::Table().cbegin(); it != TRegReactions::Table().cend(); ++it)
        EXPECT_TRUE(controls.contains(it.key())) << it.key().toStdString();
}

TEST(ReactionTable, AControlWithoutARowChangesNothingElse) {
    TLogView view;
    // False tells the caller that there is no row for the name; an empty name is treated the same
    // way.
    EXPECT_FALSE(TRegReactions::React(view, "edVehYear"));
    EXPECT_FALSE(TRegReactions::React(view, ""));
    EXPECT_TRUE(view.Log.isEmpty());
}

// Controls whose only reaction is validating their neighbours again.
class OnlyNeighbours : public testing::TestWithParam<const char*> {};

TEST_P(OnlyNeighbours, AreValidatedAgain) {
    TLogView view;
    // True says that a row was found. Without the ASSERT a missing row would show only as an empty
    // log.
    ASSERT_TRUE(TRegReactions::React(view, GetParam()));
    // Comparing the whole log also proves that nothing else was done.
    EXPECT_EQ(view.Log, QStringList{Revalidated(GetParam())});
}

INSTANTIATE_TEST_SUITE_P(EntryForm, OnlyNeighbours,
                         testing::Values("cbCreateOwn1", "cbCreateOwn4", "cbCreateLse2", "edOwn1DL",
                                         "edOwn3CustNo", "edLessee2DL", "EditLien1DL", "cbLien2CustNo"));

// --- owners and lessees ------------------------------------------------------------------------------

struct TOwnerTypeCase {
    const char* Code;
    QStringList Expected;
};

class FirstOwnerType : public testing::TestWithParam<TOwnerTypeCase> {};

TEST_P(FirstOwnerType, DecidesTheLesseePage) {
    TLogView view;
    view.Set("mcbOwn1Type", GetParam().Code);
    TRegReactions::React(view, "mcbOwn1Type");
    QStringList expected = GetParam().Expected;
    // The neighbours are validated last whatever the type, even when it is empty. Later owners
    // differ: their empty type sets the style only.
    expected << Revalidated("mcbOwn1Type");
    EXPECT_EQ(view.Log, expected) << GetParam().Code;
}

// Each list follows the order of the calls: page, group, count, name style. For L no lessee count
// is set in the view, so item 0 is selected; the next test covers a count that is already there.
INSTANTIATE_TEST_SUITE_P(
    EntryForm, FirstOwnerType,
    testing::Values(
        // A lease brings the page, its group and one lessee at least.
        TOwnerTypeCase{"L",
                       {"page Lessee shown", "group Lessee on", "select mcbNumLessees 0",
                        "style cbOwn1LastName picked"}},
        // Other codes of the lease family show the page but do not count it.
        TOwnerTypeCase{"LX", {"page Lessee shown", "group Lessee off", "style cbOwn1LastName picked"}},
        TOwnerTypeCase{"G", {"page Lessee hidden", "group Lessee off", "style cbOwn1LastName picked"}},
        // An individual's name is typed; the Lessee group is left as it is.
        TOwnerTypeCase{"I", {"page Lessee hidden", "style cbOwn1LastName typed"}},
        // No type yet: the page stays as it is.
        TOwnerTypeCase{"", {"style cbOwn1LastName picked"}}));

TEST(OwnerReactions, ALeaseWithLesseesCountedKeepsTheirCount) {
    TLogView view;
    // With 2 already chosen, selecting item 0 would throw the clerk's count away. Only that one
    // note is looked for; the rest of the log is covered by the table above.
    view.Set("mcbOwn1Type", "L").Set("mcbNumLessees", "2");
    TRegReactions::React(view, "mcbOwn1Type");
    EXPECT_FALSE(view.Log.contains("select mcbNumLessees 0"));
}

TEST(OwnerReactions, LaterOwnersTypesSetTheirNameStyleAndCountOnceChosen) {
    TLogView view;
    view.Set("mcbOwn3Type", "I");
    TRegReactions::React(view, "mcbOwn3Type");
    EXPECT_EQ(view.Log, (QStringList{"style cbOwn3LastName typed", Revalidated("mcbOwn3Type")}));
    view.Log.clear();
    // An empty type still sets the style back to picked, but there is nothing yet to validate the
    // neighbours against, so no revalidation is noted.
    view.Set("mcbOwn4Type", "");
    TRegReactions::React(view, "mcbOwn4Type");
    EXPECT_EQ(view.Log, QStringList{"style cbOwn4LastName picked"});
}

TEST(OwnerReactions, TheOwnerAndLesseeCountsListTheirBoxes) {
    TLogView view;
    // Both rows only list the boxes; neither validates neighbours.
    TRegReactions::React(view, "mcbOwnNames");
    TRegReactions::React(view, "mcbNumLessees");
    EXPECT_EQ(view.Log, (QStringList{"list owners", "list lessees"}));
}

TEST(OwnerReactions, TheFirstLesseesTypeRestartsValidationUnlessLoading) {
    TLogView view;
    view.Set("mcbLessee1Type", "B");
    TRegReactions::React(view, "mcbLessee1Type");
    // The whole validation starts over here, in place of the neighbours' revalidation seen for the
    // owners.
    EXPECT_EQ(view.Log, (QStringList{"style cbLessee1LastName picked", "restart validation"}));
    view.Log.clear();
    // The name style must follow the type during a load too; only the restart is held back.
    view.Loading = true;
    TRegReactions::React(view, "mcbLessee1Type");
    EXPECT_EQ(view.Log, QStringList{"style cbLessee1LastName picked"});
}

TEST(OwnerReactions, AnIndividualSecondLesseeTakesTheFirstOnesLastNameOnlyWhenUnnamed) {
    TLogView view;
    view.Set("mcbLessee2Type", "I");
    view.Texts["cbLessee1LastName"] = "PARKER";
    TRegReactions::React(view, "mcbLessee2Type");
    // The name is put in before the neighbours are validated, so they are checked with it in
    // place.
    EXPECT_EQ(view.Log, (QStringList{"style cbLessee2LastName typed", "put cbLessee2LastName=PARKER",
                                     Revalidated("mcbLessee2Type")}));
    view.Log.clear();
    // PutText does not store anything in this view, so the name is set by hand. With a name
    // present neither the copy nor the revalidation happens.
    view.Texts["cbLessee2LastName"] = "SMITH";
    TRegReactions::React(view, "mcbLessee2Type");
    EXPECT_EQ(view.Log, QStringList{"style cbLessee2LastName typed"});
}

TEST(OwnerReactions, AFirstNameTypedRunsItsTypesReactionOnlyWhileTheClerkIsInIt) {
    TLogView view;
    // Without focus the change did not come from the clerk in that box, so both rows do nothing.
    TRegReactions::React(view, "cbOwn1LastName");
    TRegReactions::React(view, "cbLessee1LastName");
    EXPECT_TRUE(view.Log.isEmpty());
    view.Focused << "cbOwn1LastName"
                 << "cbLessee1LastName";
    TRegReactions::React(view, "cbOwn1LastName");
    TRegReactions::React(view, "cbLessee1LastName");
    // The name's row hands over to the type's row through Changed, which this view only notes; the
    // type's own steps are therefore not in the log.
    EXPECT_EQ(view.Log, (QStringList{"changed mcbOwn1Type", "changed mcbLessee1Type"}));
}

struct TConnectorCase {
    const char* Name;
    // The two connectors differ in what they need: mcbOwnConnect goes by Typed alone,
    // mcbLesseeConnect needs Focused as well.
    bool Focused, Typed;
    const char* Text;
    QStringList Expected;
};

class Connector : public testing::TestWithParam<TConnectorCase> {};

TEST_P(Connector, CompletesOnlyWhatTheClerkTyped) {
    const TConnectorCase& c = GetParam();
    TLogView view;
    if (c.Focused)
        view.Focused << c.Name;
    if (c.Typed)
        view.Typed << c.Name;
    // The text goes into Edits, as the row looks at what stands in the edit part of the box.
    view.Edits[c.Name] = c.Text;
    TRegReactions::React(view, c.Name);
    EXPECT_EQ(view.Log, c.Expected) << c.Name << " " << c.Text;
}

// A single letter is completed, A to AND and O to OR. A box that already reads AND is not written
// again, and an "A" that was not typed stays as it is.
INSTANTIATE_TEST_SUITE_P(
    EntryForm, Connector,
    testing::Values(TConnectorCase{"mcbOwnConnect", false, true, "A", {"edit mcbOwnConnect=AND"}},
                    TConnectorCase{"mcbOwnConnect", false, true, "AND", {}},
                    TConnectorCase{"mcbOwnConnect", true, false, "A", {}}, // chosen from the list
                    TConnectorCase{"mcbLesseeConnect", true, true, "O", {"edit mcbLesseeConnect=OR"}},
                    // The lessees' connector follows the clerk only while the clerk is in it.
                    TConnectorCase{"mcbLesseeConnect", false, true, "O", {}}));

// --- liens ---------------------------------------------------------------------------------------------

struct TLienTypeCase {
    const char* Name;
    const char* Liens;
    // Whether the lien's neighbours are to be validated; if not, the log must stay empty.
    bool Revalidates;
};

class LienType : public testing::TestWithParam<TLienTypeCase> {};

TEST_P(LienType, CountsWhileItsLienIsShown) {
    const TLienTypeCase& c = GetParam();
    TLogView view;
    view.Set("mcbLiens", c.Liens);
    // Index 0 means a type is chosen already. Left at -1, the row could also select a default
    // item, which the next test looks at, and the log would hold more than the revalidation.
    view.Index[c.Name] = 0;
    TRegReactions::React(view, c.Name);
    EXPECT_EQ(view.Log, c.Revalidates ? QStringList{Revalidated(c.Name)} : QStringList{})
        << c.Name << " " << c.Liens;
}

// The first lien counts for 1, 2 and an empty count, but not for N. The second counts only for 2,
// so an empty count leaves it out.
INSTANTIATE_TEST_SUITE_P(EntryForm, LienType,
                         testing::Values(TLienTypeCase{"MapComboBoxLien1Type", "", true},
                                         TLienTypeCase{"MapComboBoxLien1Type", "1", true},
                                         TLienTypeCase{"MapComboBoxLien1Type", "2", true},
                                         TLienTypeCase{"MapComboBoxLien1Type", "N", false},
                                         TLienTypeCase{"MapComboBoxLien2Type", "1", false},
                                         TLienTypeCase{"MapComboBoxLien2Type", "2", true},
                                         TLienTypeCase{"MapComboBoxLien2Type", "", false}));

TEST(LienReactions, ALienholdersTypeLeftEmptyTakesTheSecondItemUnlessLoading) {
    TLogView view;
    // N keeps the revalidation of the first lien out of the log, so only the selection is left to
    // compare.
    view.Set("mcbLiens", "N");
    // No index is set, so ItemIndex gives -1, nothing chosen. With three items, index 1 is the
    // second.
    view.Count["MapComboBoxLien1Type"] = 3;
    TRegReactions::React(view, "MapComboBoxLien1Type");
    EXPECT_EQ(view.Log, QStringList{"select MapComboBoxLien1Type 1"});
    view.Log.clear();
    // While loading, the empty type is kept as loaded. The log is checked once at the end, for
    // this step and the next together.
    view.Loading = true;
    TRegReactions::React(view, "MapComboBoxLien1Type");
    view.Loading = false;
    view.Count["MapComboBoxLien1Type"] = 1; // a list of one has no second item
    TRegReactions::React(view, "MapComboBoxLien1Type");
    EXPECT_TRUE(view.Log.isEmpty());
}

struct TLiensCase {
    const char* Liens;
    bool Loading;
    QStringList Expected;
};

class Liens : public testing::TestWithParam<TLiensCase> {};

TEST_P(Liens, ShowTheirLienholdersAndEmptyThemWhenNone) {
    const TLiensCase& c = GetParam();
    TLogView view;
    view.Set("mcbLiens", c.Liens);
    view.Loading = c.Loading;
    TRegReactions::React(view, "mcbLiens");
    QStringList expected = c.Expected;
    // The neighbours are validated again for every count in the table, even an empty one, and
    // after any clearing, so they are checked with the emptied fields.
    expected << Revalidated("mcbLiens");
    EXPECT_EQ(view.Log, expected) << c.Liens;
}

// One call clears the fields of both lienholders, and the names must come in this order. The two
// type boxes are not among them, so clearing leaves the types alone.
const QString LienFields =
    "clear "
    "deLien1Date,cbLien1CustNo,EditLien1DL,cbLien1LastName,EditLien1First,EditLien1Middle,EditLien1Suffix,"
    "edLien1Address,edLien1Zip,mcbLien1City,mcbLien1State,deLien2Date,cbLien2CustNo,EditLien2DL,"
    "cbLien2LastName,"
    "EditLien2First,EditLien2Middle,EditLien2Suffix,edLien2Address,edLien2Zip,mcbLien2City,mcbLien2State";

// Clearing goes with N and P only. A count of 1 hides the second lienholder's box but expects no
// clear, so what was entered there is still held.
INSTANTIATE_TEST_SUITE_P(
    EntryForm, Liens,
    testing::Values(
        TLiensCase{"1", false, {"box First Lienholder shown", "box Second Lienholder hidden"}},
        TLiensCase{"2", false, {"box First Lienholder shown", "box Second Lienholder shown"}},
        TLiensCase{"N", false, {"box First Lienholder hidden", "box Second Lienholder hidden", LienFields}},
        TLiensCase{"P", false, {"box First Lienholder hidden", "box Second Lienholder hidden", LienFields}},
        // A deal loaded without liens keeps what its rows hold.
        TLiensCase{"N", true, {"box First Lienholder hidden", "box Second Lienholder hidden"}},
        // No count chosen yet: the boxes stay as they are.
        TLiensCase{"", false, {}}));

// --- the vehicle -----------------------------------------------------------------------------------------

TEST(VehicleReactions, ANewUseListsItsBodiesAndTellsOfABodyItDropped) {
    TLogView view;
    view.Set("mcbVehType", "TK");
    view.Texts["mcbVehType"] = "TRUCK";
    view.Texts["cbVehBody"] = "SEDAN";
    // Index 4 makes the body a chosen one, and ListedUse below differs from TK, so the bodies are
    // listed anew and the choice is lost.
    view.Index["cbVehBody"] = 4;
    view.ListedUse = "PC";
    TRegReactions::React(view, "mcbVehType");
    // The order matters: the new bodies are listed first, then the clerk is told, then the body's
    // own change runs, and only after that come the plate types and the neighbours. The message
    // uses the texts SEDAN and TRUCK, not the code TK.
    EXPECT_EQ(
        view.Log,
        (QStringList{
            "bodies of TK",
            "tell The body SEDAN is not a body of vehicle use TRUCK and was cleared. Please choose the body "
            "again.",
            "changed cbVehBody", "issue plate types", Revalidated("mcbVehType")}));
    // The record and the listed use are set without a note, so they are checked directly.
    EXPECT_EQ(view.Record.VehType, "TK");
    EXPECT_EQ(view.ListedUse, "TK");
}

TEST(VehicleReactions, TheSameUseAgainListsNoBodies) {
    TLogView view;
    view.Set("mcbVehType", "PCX");
    // The comparison uses the full code. The record holds only "PC", so comparing with that would
    // find a difference each time and list the bodies again.
    view.ListedUse = "PCX";
    TRegReactions::React(view, "mcbVehType");
    EXPECT_EQ(view.Log, (QStringList{"issue plate types", Revalidated("mcbVehType")}));
    EXPECT_EQ(view.Record.VehType, "PC"); // the record keeps two characters
}

TEST(VehicleReactions, ABodyDroppedWhileADealLoadsIsNotTold) {
    // The first pass is a deal being loaded, the second one settling after the load; each must
    // silence the message by itself.
    for (int step = 0; step < 2; ++step) {
        TLogView view;
        view.Set("mcbVehType", "TK");
        view.Texts["cbVehBody"] = "SEDAN";
        view.Loading = step == 0;
        view.Settling = step == 1;
        TRegReactions::React(view, "mcbVehType");
        EXPECT_EQ(view.Log.filter("tell ").size(), 0) << step;
        // Only the message is held back. The body's change still runs, so what depends on the body
        // does not keep the old one.
        EXPECT_TRUE(view.Log.contains("changed cbVehBody"));
    }
}

TEST(VehicleReactions, ANewVehiclesOdometerIsActualAndItsBrandsFollowTheStatus) {
    TLogView view;
    view.Set("mcbVehStatus", "N");
    TRegReactions::React(view, "mcbVehStatus");
    // The odometer status is set before the neighbours are validated, so they are checked with A
    // in place. The brands are listed last.
    EXPECT_EQ(view.Log, (QStringList{"code mcbVehOdomStatus=A", Revalidated("mcbVehStatus"), "brands of N"}));
    view.Log.clear();
    view.Set("mcbVehStatus", "U");
    // While a deal loads the row does nothing at all, not even list the brands for U.
    view.Loading = true;
    TRegReactions::React(view, "mcbVehStatus");
    EXPECT_TRUE(view.Log.isEmpty());
}

struct TBodyCase {
    const char* Use;
    const char* TagCode;
    QStringList Expected;
};

class Body : public testing::TestWithParam<TBodyCase> {};

TEST_P(Body, NarrowsThePlateTypesAndMarksATrucksOdometer) {
    TLogView view;
    // The body has thirteen characters, one more than the record keeps, so the cut shows.
    view.Set("mcbVehType", GetParam().Use).Set("cbVehBody", "PICKUPTRUCKXL");
    // The tag code is read from the record, not from a control, so it has to be set here.
    view.Record.PlateTagCode = GetParam().TagCode;
    TRegReactions::React(view, "cbVehBody");
    EXPECT_EQ(view.Log, GetParam().Expected);
    EXPECT_EQ(view.Record.VehBody, "PICKUPTRUCKX"); // twelve characters
}

// Use T sets the odometer status to X and validates the neighbours, use P does neither. Narrowing
// depends on the tag code alone: N narrows, X does not, whatever the use.
INSTANTIATE_TEST_SUITE_P(
    EntryForm, Body,
    testing::Values(
        TBodyCase{"P", "N", {"narrow plate types"}},
        TBodyCase{"T", "N", {"narrow plate types", "code mcbVehOdomStatus=X", Revalidated("cbVehBody")}},
        // A temporary tag has no plate type to narrow.
        TBodyCase{"T", "X", {"code mcbVehOdomStatus=X", Revalidated("cbVehBody")}}));

TEST(VehicleReactions, WeightAndMakeGoToTheRecord) {
    TLogView view;
    view.Texts["edGVW"] = "12000";
    // The text in parentheses has twenty characters, so the last one, D, is lost in the record.
    view.Texts["cbVehMake"] = "HONDA MOTOR COMPANY (HONDAMOTORCOMPANYLTD)";
    TRegReactions::React(view, "edGVW");
    TRegReactions::React(view, "cbVehMake");
    EXPECT_EQ(view.Record.GVW, "12000");
    EXPECT_EQ(view.Record.VehMake, "HONDAMOTORCOMPANYLT"); // what the parentheses hold, 19 characters
    // Only the weight validates its neighbours; the make just goes to the record.
    EXPECT_EQ(view.Log, QStringList{Revalidated("edGVW")});
}

TEST(VehicleReactions, TheDecodersDoubtfulCharacterIsMarkedForTheClerk) {
    TLogView view;
    // The question mark is the tenth character, index 9 counted from 0, so one character is marked
    // from 9. The second VIN has none and adds no note.
    view.Edits["edVehVIN"] = "1HGCM8263?A004352";
    TRegReactions::React(view, "edVehVIN");
    view.Edits["edVehVIN"] = "1HGCM82633A004352";
    TRegReactions::React(view, "edVehVIN");
    EXPECT_EQ(view.Log, QStringList{"mark edVehVIN 9+1"});
}

TEST(VehicleReactions, TheVinOverrideCountsOnlyWhileItCanBeChecked) {
    TLogView view;
    // The box is not in On yet, so the row does nothing. Adding it there is all that changes
    // before the second call.
    TRegReactions::React(view, "CheckBoxVINoverride");
    EXPECT_TRUE(view.Log.isEmpty());
    view.On << "CheckBoxVINoverride";
    TRegReactions::React(view, "CheckBoxVINoverride");
    EXPECT_EQ(view.Log, QStringList{Revalidated("CheckBoxVINoverride")});
}

TEST(VehicleReactions, ASalvagePercentOverAHundredIsCapped) {
    TLogView view;
    // 150 is written back as 100; 40 is within the range and is not written again, so the log
    // holds one note for the two calls.
    view.Edits["edSalvagePercent"] = "150";
    TRegReactions::React(view, "edSalvagePercent");
    view.Edits["edSalvagePercent"] = "40";
    TRegReactions::React(view, "edSalvagePercent");
    EXPECT_EQ(view.Log, QStringList{"edit edSalvagePercent=100"});
}

// --- ZIP codes ---------------------------------------------------------------------------------------------

TEST(ZipReaction, EveryZipBoxHasItsCityAndState) {
    // The names are checked against the form because a misspelled city or state would otherwise
    // show only when a clerk types a ZIP code.
    QSet<QString> controls;
    for (const TRegControlDef& def : TRegEntryControls::All())
        controls.insert(def.Name);
    for (const char* zip : {"edOwnResZip", "edOwnMailZip", "edOwn2Zip", "edOwn3Zip", "edOwn4Zip",
                            "edLseResZip", "edLseMailZip", "edLien1Zip", "edLien2Zip"}) {
        const auto places = TRegReactions::ZipPlaces(zip);
        // Must be an ASSERT, as the result is dereferenced next.
        ASSERT_TRUE(places) << zip;
        EXPECT_TRUE(controls.contains(zip) && controls.contains(places->first) &&
                    controls.contains(places->second))
            << zip;
    }
    // A control that is no ZIP box gives no places rather than a pair of empty names.
    EXPECT_FALSE(TRegReactions::ZipPlaces("edVehVIN"));
}

TEST(ZipReaction, AKnownZipFillsItsPlacesWhichChangeBeforeTheZip) {
    TLogView view;
    view.Zips["00102"] = {"OAKDALE", "PINEVILLE"};
    view.Texts["edLien2Zip"] = "00102";
    // Focus is one of three conditions for filling the places; the code must also be complete and,
    // for a result, known.
    view.Focused << "edLien2Zip";
    TRegReactions::ZipChanged(view, "edLien2Zip");
    // The places are shown first, then the city and the state report their change, and the ZIP box
    // comes last. Whatever reacts to the ZIP code thus already sees the new city and state.
    EXPECT_EQ(view.Log, (QStringList{"places mcbLien2City,mcbLien2State=OAKDALE+PINEVILLE/QZ",
                                     "changed mcbLien2City", "changed mcbLien2State", "changed edLien2Zip"}));
}

TEST(ZipReaction, AnUnknownZipEmptiesItsPlacesAndSaysSo) {
    TLogView view;
    // Zips is empty in this view, so any complete code is unknown.
    view.Texts["edOwnResZip"] = "99999";
    view.Focused << "edOwnResZip";
    TRegReactions::ZipChanged(view, "edOwnResZip");
    // The old city and state must not stay beside a ZIP code they do not belong to, so they are
    // emptied first. The clerk is told next, and the three changes still follow in the usual
    // order.
    EXPECT_EQ(view.Log,
              (QStringList{"places mcbOwnResCity,mcbOwnResState=/", "tell " + TRegReactions::ZipUnknownText,
                           "changed mcbOwnResCity", "changed mcbOwnResState", "changed edOwnResZip"}));
}

TEST(ZipReaction, AZipNotTypedByTheClerkOrIncompleteOnlyChangesItself) {
    TLogView view;
    // This code is known, so the missing focus is the only thing that keeps the places from being
    // filled.
    view.Zips["00101"] = {"ELMTOWN"};
    view.Texts["edOwn2Zip"] = "00101";
    TRegReactions::ZipChanged(view, "edOwn2Zip"); // a load, or a value put in from elsewhere
    // Here it is the other way round: the clerk is in the box, but three digits are not a whole
    // ZIP code, so the places stay and no message appears while typing.
    view.Focused << "edOwn3Zip";
    view.Texts["edOwn3Zip"] = "001";
    TRegReactions::ZipChanged(view, "edOwn3Zip");
    EXPECT_EQ(view.Log, (QStringList{"changed edOwn2Zip", "changed edOwn3Zip"}));
}

} // namespace
