/*
 * Tests two combo boxes whose items carry a display text and a code in one string, split at a
 * delimiter. The map combo box keeps the whole string as its item and splits it when a display
 * text or code is asked for, while the two-column box splits it on adding and keeps the codes in a
 * separate lookup list. Most tests fill a box, select by code or by text, and read back the index,
 * the text and the code. They also pin down how the two differ when a code is unknown.
 */
#include <QStyledItemDelegate>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/Combo2Box.h"
#include "shell/forms/MapComboBox.h"

namespace {

class CodeListTest : public TTempRootTest {
protected:
    // Gives the indexes 0 to 3 used below. "QZ" has no delimiter and so is both text and code, and
    // it shares its code with "Eastmoor", which makes the first match visible.
    void Fill(TMapComboBox& combo) {
        for (const char* item : {"Alabama|AL", "Alaska|AK", "QZ", "Eastmoor|QZ"})
            combo.addItem(item);
    }
};

TEST_F(CodeListTest, ItemsSplitIntoDisplayTextAndCode) {
    TMapComboBox combo;
    Fill(combo);
    struct Case {
        int Index;
        const char *Display, *Code;
    } cases[] = {{0, "Alabama", "AL"}, {2, "QZ", "QZ"}, {-1, "", ""}, {9, "", ""}};
    for (const Case& c : cases) {
        QString display, code;
        TMapComboBox::GetItemParts(&combo, c.Index, display, code);
        EXPECT_EQ(display, c.Display) << c.Index;
        EXPECT_EQ(code, c.Code) << c.Index;
    }
}

TEST_F(CodeListTest, CodeAndSelectionRoundTrip) {
    TMapComboBox combo;
    Fill(combo);
    int changes = 0;
    // Connected after Fill, because adding the first item selects it and would already count as a
    // change.
    QObject::connect(&combo, &TMapComboBox::Change, [&] { ++changes; });

    combo.SetComboValue("AK");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.DisplayText(), "Alaska");
    EXPECT_EQ(combo.GetComboValue(combo.DisplayText()), "AK");
    EXPECT_EQ(changes, 1);

    combo.SetComboValue("QZ"); // the first item with that code
    EXPECT_EQ(combo.currentIndex(), 2);

    // An unknown code clears the selection but is remembered, so CurrentCode still returns it
    // until an item is selected.
    combo.SetComboValue("XX");
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.GetComboValue(combo.DisplayText()), "");
    EXPECT_EQ(combo.UnmatchedCode(), "XX");
    EXPECT_EQ(combo.CurrentCode(), "XX");
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.UnmatchedCode(), "");
    EXPECT_EQ(combo.CurrentCode(), "AL");
}

// Codes are found through lookups made once per item list; every change of the items must
// reach them, also while the combo box itself reacts to the change.
TEST_F(CodeListTest, CodesFollowEveryChangeOfTheItems) {
    TMapComboBox combo;
    QStringList seen;
    // Reads the code from inside the signal, when the box is still busy with the change; a stale
    // lookup would show up here.
    QObject::connect(&combo, &TMapComboBox::Change, [&] { seen << combo.CurrentCode(); });
    combo.addItem("Ohio|OH");  // the first item is selected as it is added
    EXPECT_EQ(seen, QStringList{"OH"});
    Fill(combo);

    // The steps build on each other and cannot be reordered. They start from Ohio, Alabama,
    // Alaska, QZ, Eastmoor, so Texas lands at 5, moves to 6 when Utah is inserted in front, and
    // returns to 5 when Utah is removed. A second "Alaska" is selected at 6 by its code AX, yet
    // its code reads as AK, because reading goes by the display text and finds index 2 first. With
    // "-" as delimiter no item splits, so the whole string is both text and code.
    struct Step {
        const char* Name;
        std::function<void()> Change;
        const char* Code;       // SetComboValue of this code ...
        int Index;              // ... selects this item
        const char* Current;    // and the code read back
    } steps[] = {
        {"ItemAddedAtTheEnd", [&] { combo.addItem("Texas|TX"); }, "TX", 5, "TX"},
        {"ItemInsertedInFront", [&] { combo.insertItem(0, "Utah|UT"); }, "UT", 0, "UT"},
        {"ItemsAfterAnInsertMoveOn", [] {}, "TX", 6, "TX"},
        {"ItemRemoved", [&] { combo.removeItem(0); }, "UT", -1, "UT"},
        {"ItemTextChanged", [&] { combo.setItemText(1, "Alabama|AB"); }, "AB", 1, "AB"},
        {"OldCodeOfAChangedItemIsGone", [] {}, "AL", -1, "AL"},
        {"SameDisplayTwiceReadsTheFirstCode", [&] { combo.addItem("Alaska|AX"); }, "AX", 6, "AK"},
        {"DelimiterChanged", [&] { combo.SetDelimiter("-"); }, "Alaska|AK", 2, "Alaska|AK"},
        {"ListEmptiedAndRefilled",
         [&] {
             // The delimiter is put back before the new items arrive, as they are split at "|"
             // again.
             combo.SetDelimiter("|");
             combo.clear();
             combo.addItems({"Maine|ME", "Iowa|IA"});
         },
         "IA", 1, "IA"},
    };
    for (const Step& step : steps) {
        step.Change();
        combo.SetComboValue(step.Code);
        EXPECT_EQ(combo.currentIndex(), step.Index) << step.Name;
        EXPECT_EQ(combo.CurrentCode(), step.Current) << step.Name;
    }
}

TEST_F(CodeListTest, FindItemByDisplayOrCode) {
    TMapComboBox combo;
    Fill(combo);
    EXPECT_EQ(TMapComboBox::FindItem(&combo, "Alaska", ""), 1);
    EXPECT_EQ(TMapComboBox::FindItem(&combo, "", "QZ"), 2);
    // Two empty arguments match nothing, rather than the first item.
    EXPECT_EQ(TMapComboBox::FindItem(&combo, "", ""), -1);
    EXPECT_EQ(TMapComboBox::FindItem(&combo, "Nowhere", "NW"), -1);
}

TEST_F(CodeListTest, DisplayTextWriteSelectsOnlyAKnownItem) {
    TMapComboBox combo;
    Fill(combo);
    combo.SetDisplayText("Eastmoor");
    EXPECT_EQ(combo.currentIndex(), 3);
    // Unlike an unknown code, an unknown display text leaves the selection at 3.
    combo.SetDisplayText("Nowhere");
    EXPECT_EQ(combo.currentIndex(), 3);
}

TEST_F(CodeListTest, PlainListWithMapListOff) {
    TMapComboBox combo;
    combo.SetMapList(false);
    combo.setEditable(true);
    combo.addItems({"RED|R", "BLUE"});
    combo.SetComboValue("BLUE");
    EXPECT_EQ(combo.currentIndex(), 1);
    // With the map list off the argument is ignored and the current text is the code.
    EXPECT_EQ(combo.GetComboValue("anything"), "BLUE");
    // The box is editable, so an unlisted value goes into the edit text and is not kept as an
    // unmatched code.
    combo.SetComboValue("GREEN");
    EXPECT_EQ(combo.currentText(), "GREEN");
    EXPECT_EQ(combo.UnmatchedCode(), "");
}

TEST_F(CodeListTest, DeleteAndClear) {
    TMapComboBox combo;
    Fill(combo);
    combo.DeleteComboValue("AK");
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(TMapComboBox::FindItem(&combo, "Alaska", ""), -1);
    combo.setCurrentIndex(0);
    // Clear drops only the selection; the three items left after the deletion stay.
    combo.Clear();
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.count(), 3);
}

TEST_F(CodeListTest, ClearKeyEmptiesSelectionAndFiresChange) {
    TMapComboBox combo;
    Fill(combo);
    // Selected before the signal is connected, so the counter sees the key press alone.
    combo.setCurrentIndex(1);
    int changes = 0;
    QObject::connect(&combo, &TMapComboBox::Change, [&] { ++changes; });
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(changes, 1);
    combo.setCurrentIndex(1);
    combo.SetAllowClearKey(false);
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(CodeListTest, DroppedListShowsDisplayParts) {
    TMapComboBox combo;
    Fill(combo);
    const QModelIndex index = combo.model()->index(0, 0);
    // The item data still holds "Alabama|AL"; the delegate cuts it down when the list is drawn.
    // Asking it directly tests this without opening the list.
    auto* delegate = static_cast<QStyledItemDelegate*>(combo.itemDelegate());
    EXPECT_EQ(delegate->displayText(index.data(), QLocale()), "Alabama");
}

TEST_F(CodeListTest, TwoColumnBoxKeepsLookupValues) {
    TCombo2Box combo;
    for (const char* item : {"Ford|FRD", "Toyota|TOY", "Kia"})
        combo.AddItem(item);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Ford");
    combo.Clear();
    EXPECT_EQ(combo.LookupValue(), "");
    combo.setCurrentIndex(1);
    EXPECT_EQ(combo.LookupValue(), "TOY");
    EXPECT_EQ(combo.GetLookupValue("Ford"), "FRD");
    EXPECT_EQ(combo.GetLookupValue("ford"), "");
    combo.SetCaseSensitive(false);
    EXPECT_EQ(combo.GetLookupValue("ford"), "FRD");
    // "Kia" has no delimiter, so its text also serves as its lookup value.
    combo.SetIndexByLookupValue("Kia");
    EXPECT_EQ(combo.currentIndex(), 2);
    // An unknown lookup value keeps the selection here, where the map combo box would go to -1.
    combo.SetIndexByLookupValue("NONE");
    EXPECT_EQ(combo.currentIndex(), 2);
    combo.ClearItems();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.LookupList().isEmpty());
}

TEST_F(CodeListTest, TwoColumnBoxWithTabDelimiterAndUnsortedLookup) {
    TCombo2Box combo;
    combo.SetDelimiter("\t");
    combo.AddItem("Zeta\tZ");
    combo.AddItem("Alpha\tA");
    // Sorting the model moves Zeta from row 0 to row 1, so the lookup has to find the row where
    // the item now stands and not the one it was added at.
    combo.model()->sort(0);
    combo.SetInputPresorted(false);
    combo.SetIndexByLookupValue("Z");
    EXPECT_EQ(combo.currentText(), "Zeta");
}

} // namespace
