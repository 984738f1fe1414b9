/*
 * Runs a loader that carries text between the fields of an in-memory record and the controls bound
 * to them. Load fills each control in its own form and keeps the loaded text as the item's
 * OriValue; Save compares the controls with those values, writes what differs and then posts. A
 * field found in the second dataset wins over one of the same name in the first. Hooks on the
 * loader and on single items step in between. Form gives a test its own record, controls and
 * loader, and its order of binding fixes the index used with Items.
 */
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/TypingLimit.h"
#include "shell/forms/Combo2Box.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "shell/forms/Loader.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/MemoryDataSet.h"

namespace {

class LoaderTest : public TTempRootTest {};

// One bound control of each kind over a registration-like record.
struct Form {
    // The loader is the last member and so the first destroyed, while the record and the controls
    // it points to still exist.
    TMemoryDataSet Row{"QzRegt"};
    QLineEdit Vin;
    TMapComboBox BodyStyle;
    TCombo2Box Make;
    QComboBox Color;
    TDateMaskEdit PurchaseDate;
    TCurrencyEdit Price;
    QCheckBox TempTag;
    TLoader Loader;

    Form() {
        // The 17 is the length limit of the field. The tests of a failing post exceed it.
        Row.AddField("VehVIN", "1FTRX18W1XKA12345", 17);
        Row.AddField("VehBody", "PK");
        Row.AddField("VehMake", "FORD");
        Row.AddField("VehColor", "RED");
        Row.AddField("PurchaseDate", "20210704");
        Row.AddField("SalesPrice", "1234550");
        Row.AddField("IssueTempTag", "Y");
        // No control is bound to this field here, so it shows whether a save leaves other fields
        // alone.
        Row.AddField("Untouched", "kept");
        // The part before the bar is shown and the part behind it is the code that is stored.
        for (const char* item : {"Pickup|PK", "Sedan|4D", "Coupe|2D"})
            BodyStyle.addItem(item);
        // This combo has two columns as well, but its shown text is what goes into the record:
        // FORD and not FRD.
        for (const char* item : {"FORD|FRD", "TOYOTA|TOY"})
            Make.AddItem(item);
        Color.addItems({"RED", "BLUE"});
        Loader.SetDataSet(&Row);
        auto& c = Loader.LoaderControls();
        // Tests reach items by this order: VIN 0, body 1, make 2, colour 3, date 4, price 5, check
        // box 6. Anything added later starts at 7, so a new binding belongs at the end.
        c.Add(&Vin, "VehVIN");
        c.Add(&BodyStyle, "VehBody");
        c.Add(&Make, "VehMake");
        c.Add(&Color, "VehColor");
        c.Add(&PurchaseDate, "PurchaseDate");
        c.Add(&Price, "SalesPrice");
        c.Add(&TempTag, "IssueTempTag");
    }
};

TEST_F(LoaderTest, LoadFillsEveryKindOfControlFromItsStorageForm) {
    Form f;
    ASSERT_TRUE(f.Loader.Load()) << f.Loader.LastError().toStdString();
    EXPECT_EQ(f.Loader.State(), lsLoaded);
    EXPECT_EQ(f.Vin.text(), "1FTRX18W1XKA12345");
    EXPECT_EQ(f.BodyStyle.DisplayText(), "Pickup");
    EXPECT_EQ(f.Make.currentText(), "FORD");
    EXPECT_EQ(f.Color.currentText(), "RED");
    EXPECT_EQ(f.PurchaseDate.text(), "07/04/2021");
    EXPECT_EQ(f.Price.text(), "$12,345.50");
    EXPECT_TRUE(f.TempTag.isChecked());
}

TEST_F(LoaderTest, SaveAfterLoadWithoutChangesWritesNothing) {
    Form f;
    ASSERT_TRUE(f.Loader.Load());
    ASSERT_TRUE(f.Loader.Save()) << f.Loader.LastError().toStdString();
    EXPECT_TRUE(f.Row.Written().isEmpty()) << f.Row.Written().join(",").toStdString();
    // The post is made even when no field was written.
    EXPECT_EQ(f.Row.PostCount(), 1);
    EXPECT_EQ(f.Loader.State(), lsSaved);
}

TEST_F(LoaderTest, SaveWritesOnlyTheChangedControlOfEachKind) {
    struct Case {
        const char* Name;
        const char* Field;
        // Each change goes straight to the control after the load, the way a user's entry would,
        // and the loader has to find it by itself when saving.
        std::function<void(Form&)> Change;
        const char* Stored;
    } cases[] = {
        {"plain edit", "VehVIN", [](Form& f) { f.Vin.setText("2HGFA16558H500001"); }, "2HGFA16558H500001"},
        {"map combo stores the code", "VehBody", [](Form& f) { f.BodyStyle.setCurrentIndex(1); }, "4D"},
        {"two-column combo stores the shown text", "VehMake", [](Form& f) { f.Make.setCurrentIndex(1); }, "TOYOTA"},
        {"plain combo stores its text", "VehColor", [](Form& f) { f.Color.setCurrentIndex(1); }, "BLUE"},
        {"date edit stores yyyymmdd", "PurchaseDate", [](Form& f) { f.PurchaseDate.setText("12/25/2024"); }, "20241225"},
        {"cleared date stores empty", "PurchaseDate", [](Form& f) { f.PurchaseDate.Clear(); }, ""},
        {"money edit stores cents", "SalesPrice", [](Form& f) { f.Price.setText("99.95"); }, "9995"},
        {"check box stores N", "IssueTempTag", [](Form& f) { f.TempTag.setChecked(false); }, "N"},
    };
    for (const Case& c : cases) {
        // The record is built anew for each case, so the list of written fields holds that case's
        // change alone.
        Form f;
        ASSERT_TRUE(f.Loader.Load()) << c.Name;
        c.Change(f);
        ASSERT_TRUE(f.Loader.Save()) << c.Name << ": " << f.Loader.LastError().toStdString();
        // The whole list is compared, so a control that merely reads back differently from what
        // was loaded would be caught as well.
        EXPECT_EQ(f.Row.Written(), QStringList{c.Field}) << c.Name;
        EXPECT_EQ(f.Row.Value(c.Field), c.Stored) << c.Name;
        EXPECT_EQ(f.Row.Value("Untouched"), "kept") << c.Name;
    }
}

TEST_F(LoaderTest, ValuesOtherCodeWroteBetweenLoadAndSaveSurvive) {
    Form f;
    ASSERT_TRUE(f.Loader.Load());
    // This goes past the loader. The combo still shows the RED it loaded, so Save sees no change
    // there and must not write RED over GREEN.
    f.Row.SetValue("VehColor", "GREEN");
    f.Vin.setText("CHANGED");
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehColor"), "GREEN");
    EXPECT_EQ(f.Row.Value("VehVIN"), "CHANGED");
}

TEST_F(LoaderTest, EmptyDateLoadsAsClearedEditAndSavesNothing) {
    Form f;
    f.Row.SetValue("PurchaseDate", "");
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_TRUE(f.PurchaseDate.IsNull());
    ASSERT_TRUE(f.Loader.Save());
    // The cleared edit gives empty text, equal to what was loaded, so there is nothing to write.
    EXPECT_FALSE(f.Row.Written().contains("PurchaseDate"));
}

TEST_F(LoaderTest, UnknownCodeInMapComboIsKeptWhenTheUserLeavesItAlone) {
    Form f;
    f.Row.SetValue("VehBody", "ZZ");
    ASSERT_TRUE(f.Loader.Load());
    // ZZ matches no item, so nothing is selected. Save must not take the missing selection for an
    // empty value and wipe the code.
    EXPECT_EQ(f.BodyStyle.currentIndex(), -1);
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehBody"), "ZZ");
    EXPECT_TRUE(f.Row.Written().isEmpty());

    ASSERT_TRUE(f.Loader.Load());
    // Once an item is picked, its code replaces the unknown one.
    f.BodyStyle.setCurrentIndex(2);
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehBody"), "2D");
}

TEST_F(LoaderTest, ClearingAMapComboWithUnknownCodeEmptiesTheField) {
    Form f;
    f.Row.SetValue("VehBody", "ZZ");
    ASSERT_TRUE(f.Loader.Load());
    // The index is -1 before and after this call, so the combo has to tell a deliberate clearing
    // from a code it merely could not show.
    f.BodyStyle.Clear();
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehBody"), "");
}

TEST_F(LoaderTest, EditableComboShowsUnknownValueAsTextAndSavesItBackUnchanged) {
    Form f;
    // Only an editable combo can show text that is not among its items; a fixed list would stay
    // blank.
    f.Color.setEditable(true);
    f.Row.SetValue("VehColor", "MAUVE");
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Color.currentText(), "MAUVE");
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_TRUE(f.Row.Written().isEmpty());
}

TEST_F(LoaderTest, LengthLimitOnAnEditNeverCutsALoadedValue) {
    Form f;
    // QLineEdit cuts text set from code at its maximum length too. The load has to get past that,
    // or the VIN would become 1FTR and the next save would store the cut text.
    f.Vin.setMaxLength(4);
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Vin.text(), "1FTRX18W1XKA12345");
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehVIN"), "1FTRX18W1XKA12345");
}

TEST_F(LoaderTest, TypingStopsAtTheLimitButALoadedLongValueStaysAndCanBeShortened) {
    QLineEdit edit;
    // The last argument turns typed letters into capitals, hence ABCD below.
    TTypingLimit::Apply(&edit, 4, true);
    QTest::keyClicks(&edit, "abcdef");
    EXPECT_EQ(edit.text(), "ABCD");
    edit.setText("1FTRX18W1XKA12345");
    EXPECT_EQ(edit.text(), "1FTRX18W1XKA12345");
    // The caret goes to the end without a selection, so Backspace takes just the last character.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1FTRX18W1XKA1234");
    // Sixteen characters are still over the limit of four, so typing adds nothing, though removing
    // worked.
    QTest::keyClicks(&edit, "9");
    EXPECT_EQ(edit.text(), "1FTRX18W1XKA1234");
}

TEST_F(LoaderTest, FieldOfTheSecondDatasetWinsAndBothArePosted) {
    Form f;
    TMemoryDataSet companion("QzRegt2");
    companion.AddField("VehColor", "SILVER");
    f.Loader.SetDataSetExt(&companion);
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Color.currentText(), ""); // SILVER is not in the list of a non-editable combo
    f.Color.setCurrentIndex(1);
    // The change goes to the dataset the value was loaded from; the field of the same name in the
    // first one keeps RED.
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(companion.Value("VehColor"), "BLUE");
    EXPECT_EQ(f.Row.Value("VehColor"), "RED");
    EXPECT_EQ(companion.PostCount(), 1);
}

// What the form writes before the posts goes out with the items' values: one post of each
// dataset, and the loader takes the written texts as the new loaded values.
TEST_F(LoaderTest, BeforePostWritesGoOutWithTheItemsInOnePostOfEachDataset) {
    Form f;
    TMemoryDataSet companion("QzRegt2");
    companion.AddField("Packed", "A|B");
    f.Loader.SetDataSetExt(&companion);
    QLineEdit packed, untouched;
    f.Loader.LoaderControls().Add(&packed, "Packed");
    f.Loader.LoaderControls().Add(&untouched, "Untouched");
    QStringList calls;
    f.Loader.OnBeforeSave = [&](TLoader*) { calls << "before save"; };
    // This hook runs after the items' values are in the record and before the posts, so it already
    // reads the new VIN, and what it writes needs no second post.
    f.Loader.OnBeforePost = [&](TLoader*) {
        QString vin, error;
        f.Row.GetFieldText("VehVIN", vin, error);
        calls << "before post, VIN " + vin;
        companion.SetFieldText("Packed", "C|D", error);
        f.Row.SetFieldText("Untouched", "rebuilt", error);
    };
    f.Loader.OnAfterSave = [&](TLoader*) {
        calls << QString("after save, posts %1 %2").arg(f.Row.PostCount()).arg(companion.PostCount());
    };
    ASSERT_TRUE(f.Loader.Load());
    f.Vin.setText("2FTRX18W1XKA12345");
    ASSERT_TRUE(f.Loader.Save());
    // The last entry shows that both datasets are posted by the time the after-save hook runs.
    EXPECT_EQ(calls, (QStringList{"before save", "before post, VIN 2FTRX18W1XKA12345", "after save, posts 1 1"}));
    EXPECT_EQ(f.Row.PostCount(), 1);
    EXPECT_EQ(companion.PostCount(), 1);
    EXPECT_EQ(f.Row.Value("VehVIN"), "2FTRX18W1XKA12345");
    EXPECT_EQ(f.Row.Value("Untouched"), "rebuilt");
    EXPECT_EQ(companion.Value("Packed"), "C|D");
    // The hook wrote to the datasets and not to the controls, so the new loaded values have to
    // come from the fields. Items 7 and 8 are the two edits added above.
    EXPECT_EQ(f.Loader.LoaderControls().Items(7)->OriValue(), "C|D");
    EXPECT_EQ(f.Loader.LoaderControls().Items(8)->OriValue(), "rebuilt");
}

// The loader keeps which dataset holds each field only while both keep their fields.
TEST_F(LoaderTest, FieldsAddedOrRenamedAfterALoadAreLookedUpAgain) {
    Form f;
    TMemoryDataSet companion("QzRegt2");
    companion.AddField("Other", "x");
    f.Loader.SetDataSetExt(&companion);
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Color.currentText(), "RED");

    // The load before this found VehColor in the first dataset. Keeping that answer would go on
    // showing RED.
    companion.AddField("VehColor", "BLUE");  // now the second dataset's field wins
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Color.currentText(), "BLUE");
    f.Color.setCurrentIndex(0);
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(companion.Value("VehColor"), "RED");
    EXPECT_EQ(f.Row.Value("VehColor"), "RED");
    EXPECT_EQ(f.Row.PostCount(), 1);

    // An item bound to another field reads that one from then on.
    f.Loader.LoaderControls().Items(0)->SetDataField("Untouched");
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Vin.text(), "kept");
    f.Vin.setText("changed");
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("Untouched"), "changed");
    EXPECT_EQ(f.Row.Value("VehVIN"), "1FTRX18W1XKA12345");
}

// Taking the saved values as they go out gives the loaded values that reading them back gives.
TEST_F(LoaderTest, SavedValuesTakenBeforeThePostsAreThoseReadBackAfterThem) {
    // The whole scene is played in both modes against the same expected values, so the two cannot
    // drift apart.
    for (const bool before : {false, true}) {
        Form f;
        TMemoryDataSet companion("QzRegt2");
        companion.AddField("VehColor", "RED");
        f.Loader.SetDataSetExt(&companion);
        f.Loader.SetRecordBeforePost(before);
        // The body combo still stands on the loaded item, so its new loaded value must be the 2D
        // of the record and not the PK of the control.
        f.Loader.OnBeforePost = [&](TLoader*) {
            QString error;
            f.Row.SetFieldText("VehBody", "2D", error);  // a field bound to a control, written by the form
        };
        ASSERT_TRUE(f.Loader.Load());
        f.Vin.setText("2FTRX18W1XKA12345");
        f.Color.setCurrentIndex(1);
        ASSERT_TRUE(f.Loader.Save()) << before;
        QStringList ori;
        for (int i = 0; i < f.Loader.LoaderControls().Count(); ++i)
            ori << f.Loader.LoaderControls().Items(i)->OriValue();
        // BLUE comes from the second dataset and 2D from the hook; the unchanged items keep their
        // loaded texts in storage form.
        EXPECT_EQ(ori, (QStringList{"2FTRX18W1XKA12345", "2D", "FORD", "BLUE", "20210704", "1234550", "Y"})) << before;
        EXPECT_EQ(f.Row.Value("VehBody"), "2D");
        EXPECT_EQ(companion.Value("VehColor"), "BLUE");
        EXPECT_TRUE(companion.IsEditing()) << before;  // as the look-up of its fields leaves it
    }
}

// A save whose post fails keeps the loaded values, so the next save writes the changes again.
TEST_F(LoaderTest, AFailedPostKeepsTheLoadedValuesWhenTheyAreTakenBeforeThePosts) {
    Form f;
    f.Loader.SetRecordBeforePost(true);
    ASSERT_TRUE(f.Loader.Load());
    f.Color.setCurrentIndex(1);
    // These are 21 characters for a field of 17.
    f.Vin.setText("1FTRX18W1XKA123456789");  // too long for its field: the post fails
    EXPECT_FALSE(f.Loader.Save());
    // If BLUE were kept as the loaded value, the next save would find the colour unchanged and
    // never store it.
    EXPECT_EQ(f.Loader.LoaderControls().Items(3)->OriValue(), "RED");
    // Cancelling drops what the failed save had written, the colour included, so the second save
    // has to write it again.
    f.Row.Cancel();
    f.Vin.setText("1FTRX18W1XKA12345");
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehColor"), "BLUE");
}

TEST_F(LoaderTest, MissingFieldEndsSaveBeforeAnythingIsPosted) {
    Form f;
    ASSERT_TRUE(f.Loader.Load());
    QLineEdit stray;
    // The field is in neither dataset, and the item comes in only after the load, so Save is the
    // first to meet it.
    f.Loader.LoaderControls().Add(&stray, "NoSuchField");
    f.Vin.setText("CHANGED");
    EXPECT_FALSE(f.Loader.Save());
    // The state stays at the step that failed and does not go back to loaded.
    EXPECT_EQ(f.Loader.State(), lsSaving);
    EXPECT_TRUE(f.Loader.LastError().contains("NoSuchField"));
    EXPECT_EQ(f.Row.PostCount(), 0);
    // The record is left in edit mode for the caller to deal with; the value read back is still
    // the old one.
    EXPECT_TRUE(f.Row.IsEditing());
    EXPECT_EQ(f.Row.Value("VehVIN"), "1FTRX18W1XKA12345");

    EXPECT_FALSE(f.Loader.Load());
    EXPECT_EQ(f.Loader.State(), lsLoading);
}

TEST_F(LoaderTest, DateEditHoldingNoDateEndsSaveWithoutPosting) {
    Form f;
    ASSERT_TRUE(f.Loader.Load());
    // Set from code, the text does not pass through ValidateEdit, so it is the save that has to
    // refuse it.
    f.PurchaseDate.setText("13/45/2021");
    EXPECT_FALSE(f.Loader.Save());
    EXPECT_TRUE(f.Loader.LastError().startsWith("Invalid input value"));
    EXPECT_EQ(f.Row.Value("PurchaseDate"), "20210704");
    EXPECT_EQ(f.Row.PostCount(), 0);
}

TEST_F(LoaderTest, ValueTooLongForItsFieldFailsThePost) {
    Form f;
    ASSERT_TRUE(f.Loader.Load());
    // The edit has no limit of its own here, so the length is first judged at the post.
    f.Vin.setText("1FTRX18W1XKA123456789");
    EXPECT_FALSE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehVIN"), "1FTRX18W1XKA12345");
}

TEST_F(LoaderTest, HandlersTakeOverSingleFields) {
    Form f;
    QStringList calls;
    TLoaderControlItem* vin = f.Loader.LoaderControls().Items(0);
    // The handler replaces the loader's own filling of this control, so the field's value is not
    // put there.
    vin->OnLoad = [&](TLoader*, QWidget* control, const QString& field) {
        calls << "load " + field;
        static_cast<QLineEdit*>(control)->setText("FROM HANDLER");
    };
    TLoaderControlItem* color = f.Loader.LoaderControls().Items(3);
    // The handler decides through its two references: the text to store and whether to store it.
    // PURPLE is not in the combo's list, which shows that the control is not asked.
    color->OnSaveEx = [&](TLoader*, QWidget*, QString& value, bool& save) {
        value = "PURPLE";
        save = true;
    };
    TLoaderControlItem* body = f.Loader.LoaderControls().Items(1);
    // With its events off the item is left out of both directions, so the selection made further
    // down does not reach the record.
    body->SetDoEvents(false);
    f.Loader.OnBeforeLoad = [&](TLoader* l) { calls << QString("before %1").arg(l->State()); };
    f.Loader.OnAfterSave = [&](TLoader*) { calls << "after save"; };
    ASSERT_TRUE(f.Loader.Load());
    EXPECT_EQ(f.Vin.text(), "FROM HANDLER");
    EXPECT_EQ(f.BodyStyle.currentIndex(), 0); // left out of the load
    f.BodyStyle.setCurrentIndex(1);
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("VehColor"), "PURPLE");
    EXPECT_EQ(f.Row.Value("VehBody"), "PK");
    // Text put in by a load handler differs from the field's value, so the save writes it although
    // nobody edited the box.
    EXPECT_EQ(f.Row.Value("VehVIN"), "FROM HANDLER");
    // The state is already loading when the before-load hook is called.
    EXPECT_EQ(calls, (QStringList{QString("before %1").arg(lsLoading), "load VehVIN", "after save"}));
    // The new loaded value is the handler's text and not what the combo shows.
    EXPECT_EQ(color->OriValue(), "PURPLE");
}

TEST_F(LoaderTest, SaveValueFillsEveryControlOfTheFieldWithoutTouchingTheRecord) {
    Form f;
    QLineEdit second;
    f.Loader.LoaderControls().Add(&second, "VehVIN");
    ASSERT_TRUE(f.Loader.Load());
    // Despite its name the call fills controls: both edits bound to the field get the text, and
    // the record keeps its own.
    f.Loader.SaveValue("VehVIN", "NEWVALUE");
    EXPECT_EQ(f.Vin.text(), "NEWVALUE");
    EXPECT_EQ(second.text(), "NEWVALUE");
    EXPECT_EQ(f.Row.Value("VehVIN"), "1FTRX18W1XKA12345");
    // The loaded value stays too, so the next save still sees these edits as changed.
    EXPECT_EQ(f.Loader.LoaderControls().Items(0)->OriValue(), "1FTRX18W1XKA12345");
}

TEST_F(LoaderTest, FreedControlIsForgottenAndItsFieldLeftAlone) {
    Form f;
    // It is made on the heap so that it can be deleted while the loader still lists it.
    auto* extra = new QLineEdit;
    f.Loader.LoaderControls().Add(extra, "Untouched");
    ASSERT_TRUE(f.Loader.Load());
    delete extra;
    // The item stays in the list with no control, so the indexes of the others hold; Save passes
    // over it.
    EXPECT_EQ(f.Loader.LoaderControls().Items(7)->Control(), nullptr);
    ASSERT_TRUE(f.Loader.Save());
    EXPECT_EQ(f.Row.Value("Untouched"), "kept");
}

// The loader notes what kind of control an item has; another control put in its place is read
// as what it is.
TEST_F(LoaderTest, AControlPutInPlaceOfAnotherIsReadAsItsOwnKind) {
    Form f;
    ASSERT_TRUE(f.Loader.Load());
    TLoaderControlItem* date = f.Loader.LoaderControls().Items(4);
    auto* plain = new QLineEdit;
    // A plain edit gives its text as it stands. Read as the date edit that was here before, it
    // would be taken for something it is not.
    plain->setText("19990101");
    date->SetControl(plain);
    ASSERT_TRUE(f.Loader.Save()) << f.Loader.LastError().toStdString();
    EXPECT_EQ(f.Row.Value("PurchaseDate"), "19990101");

    TDateMaskEdit other;
    other.SetAsDateTime(QDate(2000, 2, 3));
    date->SetControl(&other);
    ASSERT_TRUE(f.Loader.Save()) << f.Loader.LastError().toStdString();
    EXPECT_EQ(f.Row.Value("PurchaseDate"), "20000203");
    // The control it had before goes; the item keeps its own.
    delete plain;
    // An item that still watched the old control would lose the new one at this point.
    EXPECT_EQ(date->Control(), &other);
}

TEST_F(LoaderTest, ItemNamesShowControlAndField) {
    TLoaderControls controls;
    QLineEdit edit;
    edit.setObjectName("edtVin");
    EXPECT_EQ(controls.Add(&edit, "VehVIN")->DisplayName(), "edtVin <-> VehVIN");
    // An item may have no control; dots take the place of its name.
    EXPECT_EQ(controls.Add(nullptr, "VehVIN")->DisplayName(), "... <-> VehVIN");
    // Name is the field alone, without the control.
    EXPECT_EQ(controls.Add(nullptr, "VehVIN")->Name(), "VehVIN");
}

} // namespace
