/*
 * Tests the form controls by driving them with calls, key clicks and hand-made events, then
 * checking the state they settle in. The list view tests cover searching, the sort column, walking
 * the items and column widths. The button and label tests check which colours a state gives, and
 * how a label and its control pass focus, visibility and enabling to each other. The printer tests
 * link a printer picker to a bin picker, so that choosing a printer refills the bins, with the
 * printers supplied by a fake source or parsed from a text listing.
 */
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/ControlError.h"
#include "shell/forms/CupsPrinterSource.h"
#include "shell/forms/FocusLabel.h"
#include "shell/forms/MarlowListView.h"
#include "shell/forms/MarlowToolBtn.h"
#include "shell/forms/PaperBinCombo.h"
#include "shell/forms/PrinterCombo.h"

namespace {

class ControlsTest : public TTempRootTest {};

// ---- list view ----

struct ListFixture {
    // Three rows chosen so that "smith" occurs in two owners and "READY" in two states, which lets
    // a search show that it stops at the first hit. The items belong to the list, which deletes
    // them.
    TMarlowListView List;
    ListFixture() {
        List.setColumnCount(3);
        List.setHeaderLabels({"Control", "Owner", "Status"});
        const char* rows[][3] = {{"A100", "Smith", "READY"}, {"B200", "Jones", "PEND"}, {"C300", "Smithson", "READY"}};
        for (auto& r : rows)
            new QTreeWidgetItem(&List, QStringList{r[0], r[1], r[2]});
    }
    QStringList Selected() const {
        QStringList s;
        for (auto* item : List.selectedItems())
            s << item->text(0);
        // Sorted, so comparisons do not depend on the order in which the list reports its
        // selection.
        s.sort();
        return s;
    }
};

TEST_F(ControlsTest, ListSearchComparesAgainstTheSortColumn) {
    // Rows A100 and B200 are selected before each search. A hit replaces that selection with the
    // single row found, and a miss leaves both rows selected. "SMITH" finding "Smith" shows that
    // case is ignored.
    struct Case {
        const char* Name;
        int Column; // -1: never clicked
        const char* Text;
        QStringList Selected;
    } cases[] = {
        {"caption column by default", -1, "B2", {"B200"}},
        {"contains, not starts with", -1, "300", {"C300"}},
        {"clicked column", 1, "SMITH", {"A100"}},
        {"first hit only", 2, "READY", {"A100"}},
        {"no hit keeps the selection", 1, "NOBODY", {"A100", "B200"}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.List.topLevelItem(0)->setSelected(true);
        f.List.topLevelItem(1)->setSelected(true);
        // Emitting the header's signal stands in for a mouse click on that column.
        if (c.Column >= 0)
            f.List.header()->sectionClicked(c.Column);
        f.List.Search(c.Text);
        EXPECT_EQ(f.Selected(), c.Selected) << c.Name;
    }
}

TEST_F(ControlsTest, ListSortColumnFallsBackToHeaderImageThenFirstColumn) {
    ListFixture f;
    EXPECT_EQ(f.List.ColumnSorted(), 0);
    QPixmap arrow(8, 8);
    // Filled so that the icon has real content; it then marks column 2 as sorted until a click on
    // a header takes precedence.
    arrow.fill(Qt::black);
    f.List.headerItem()->setIcon(2, QIcon(arrow));
    EXPECT_EQ(f.List.ColumnSorted(), 2);
    f.List.header()->sectionClicked(1);
    EXPECT_EQ(f.List.ColumnSorted(), 1);
    TMarlowListView empty;
    // Without columns there is nothing to fall back to, hence -1 and not 0.
    empty.setColumnCount(0);
    EXPECT_EQ(empty.ColumnSorted(), -1);
}

TEST_F(ControlsTest, TypingALetterOpensTheSearchBoxAndEnterSearches) {
    ListFixture f;
    f.List.resize(300, 200);
    f.List.show();
    f.List.setFocus();
    f.List.header()->sectionClicked(1);
    QTest::keyClick(&f.List, Qt::Key_J);
    ASSERT_TRUE(f.List.IsSearching());
    // The box opens over the clicked column 1, so its left edge lies one width of column 0 into
    // the viewport. Subtracting the viewport's own offset leaves the frame out of the sum.
    EXPECT_EQ(f.List.SearchBox()->geometry().left() - f.List.viewport()->mapTo(&f.List, QPoint(0, 0)).x(),
              f.List.columnWidth(0));
    // The letter that opened the box is already in it, and typed text becomes upper case: "J" and
    // "on" give "JON", which finds Jones.
    QTest::keyClicks(f.List.SearchBox(), "on");
    EXPECT_EQ(f.List.SearchBox()->text(), "JON");
    QTest::keyClick(f.List.SearchBox(), Qt::Key_Return);
    EXPECT_FALSE(f.List.IsSearching());
    EXPECT_EQ(f.Selected(), QStringList{"B200"});

    // Escape closes the box and empties it without searching, so the earlier hit stays selected.
    QTest::keyClick(&f.List, Qt::Key_S);
    QTest::keyClick(f.List.SearchBox(), Qt::Key_Escape);
    EXPECT_FALSE(f.List.IsSearching());
    EXPECT_EQ(f.List.SearchBox()->text(), "");
    EXPECT_EQ(f.Selected(), QStringList{"B200"});
}

TEST_F(ControlsTest, ListNextItemByStateAndDirection) {
    ListFixture f;
    f.List.SelectAll();
    EXPECT_EQ(f.Selected().size(), 3);
    f.List.UnselectAll();
    EXPECT_TRUE(f.Selected().isEmpty());
    f.List.topLevelItem(2)->setSelected(true);
    using L = TMarlowListView;
    // A null start begins at the top of the list. With a start item the search goes on behind it,
    // so the only selected row is not found a second time.
    EXPECT_EQ(f.List.GetNextItem(nullptr, L::sdAll, L::isSelected), f.List.topLevelItem(2));
    EXPECT_EQ(f.List.GetNextItem(f.List.topLevelItem(2), L::sdAll, L::isSelected), nullptr);
    EXPECT_EQ(f.List.GetNextItem(f.List.topLevelItem(0), L::sdBelow, L::isNone), f.List.topLevelItem(1));
    EXPECT_EQ(f.List.GetNextItem(f.List.topLevelItem(2), L::sdAbove, L::isNone), f.List.topLevelItem(1));
    EXPECT_EQ(f.List.GetNextItem(nullptr, L::sdAll, L::isCut), nullptr);
    TMarlowListView single;
    new QTreeWidgetItem(&single, QStringList{"only"});
    // Going below needs an item to start from, so a null start finds nothing, while sdAll accepts
    // it.
    EXPECT_EQ(single.GetNextItem(nullptr, L::sdBelow, L::isNone), nullptr);
    EXPECT_NE(single.GetNextItem(nullptr, L::sdAll, L::isNone), nullptr);
}

TEST_F(ControlsTest, ListColumnPercentsFollowTheListWidth) {
    ListFixture f;
    f.List.SetColumnPercents({50, 30});
    f.List.resize(400, 200);
    f.List.show();
    QCoreApplication::processEvents();
    // The percentages apply to the viewport, which is narrower than the list by its frame and any
    // scroll bar, and the expected widths round down in integer division.
    const int first = f.List.viewport()->width();
    EXPECT_EQ(f.List.columnWidth(0), 50 * first / 100);
    EXPECT_EQ(f.List.columnWidth(1), 30 * first / 100);
    f.List.resize(800, 200);
    QCoreApplication::processEvents();
    const int second = f.List.viewport()->width();
    // If the viewport had not grown, the checks after this would pass without showing anything.
    ASSERT_GT(second, first);
    EXPECT_EQ(f.List.columnWidth(0), 50 * second / 100) << "widths follow a resize";
    EXPECT_EQ(f.List.columnWidth(1), 30 * second / 100);
}

// ---- tool button colours ----

TEST_F(ControlsTest, ToolButtonGradientFollowsItsState) {
    TMarlowToolBtn button;
    button.SetButtonColors(Qt::white, Qt::blue);
    button.SetHotColors(Qt::yellow, Qt::darkYellow);
    button.SetSelectedColors(Qt::red, Qt::darkRed);
    auto pair = [&] {
        auto c = button.GradientColors();
        return std::make_pair(c.From, c.To);
    };
    using P = std::pair<QColor, QColor>;
    EXPECT_EQ(pair(), P(Qt::white, Qt::blue));
    // SetDown is the button's own selected state, while setDown below is Qt's pressed state; only
    // their first letter differs.
    button.SetDown(true);
    EXPECT_EQ(pair(), P(Qt::red, Qt::darkRed));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsHot());
    // The button is still selected here, so being hot outranks being selected.
    EXPECT_EQ(pair(), P(Qt::yellow, Qt::darkYellow));
    button.setDown(true);
    // Pressing outranks hot and turns the selected pair round; disabling outranks them all and
    // turns the normal pair round.
    EXPECT_EQ(pair(), P(Qt::darkRed, Qt::red));
    button.setEnabled(false);
    EXPECT_EQ(pair(), P(Qt::blue, Qt::white));
}

TEST_F(ControlsTest, ToolButtonReportsMouseEnterAndLeave) {
    TMarlowToolBtn button;
    QStringList seen;
    QObject::connect(&button, &TMarlowToolBtn::MouseEnter, [&] { seen << "enter"; });
    QObject::connect(&button, &TMarlowToolBtn::MouseLeave, [&] { seen << "leave"; });
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    // Leave follows enter on the same button, so the hot state set by the first event has to be
    // gone afterwards.
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(seen, (QStringList{"enter", "leave"}));
    EXPECT_FALSE(button.IsHot());
}

// ---- focus label ----

TEST_F(ControlsTest, FocusLabelFocusesShowsAndEnablesItsControl) {
    QWidget form;
    auto* label = new TFocusLabel("VIN:", &form);
    auto* edit = new QLineEdit(&form);
    label->SetFocusControl(edit);
    int clicks = 0;
    QObject::connect(label, &TFocusLabel::Click, [&] { ++clicks; });
    form.show();
    // Qt reports no focus widget while none of its windows is active, so the form is activated
    // before the click.
    QApplication::setActiveWindow(&form);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(clicks, 1);

    label->hide();
    EXPECT_TRUE(edit->isHidden());
    label->show();
    EXPECT_FALSE(edit->isHidden());

    label->setEnabled(false);
    EXPECT_TRUE(edit->isEnabled()); // LinkEnabled is off by default
    label->SetLinkEnabled(true);
    // Enabled first, because disabling a label that is already disabled changes nothing and would
    // pass nothing on to the control.
    label->setEnabled(true);
    label->setEnabled(false);
    EXPECT_FALSE(edit->isEnabled());

    label->SetLinkVisibility(false);
    // With the visibility link off, hiding the label no longer reaches the control.
    label->hide();
    EXPECT_FALSE(edit->isHidden());
}

TEST_F(ControlsTest, FocusLabelFollowsItsControl) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setEnabled(false);
    auto* label = new TFocusLabel("VIN:", &form);
    label->SetFocusControl(edit);
    // The label takes over the control's state at the moment they are linked, before any later
    // change.
    EXPECT_FALSE(label->isEnabled()) << "starts as its control stands";
    form.show();
    edit->setEnabled(true);
    EXPECT_TRUE(label->isEnabled());
    edit->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    edit->hide();
    EXPECT_TRUE(label->isHidden());
    edit->show();
    EXPECT_FALSE(label->isHidden());
    // The link works in both directions, so this makes sure that showing the label again did not
    // hide the control in return.
    EXPECT_FALSE(edit->isHidden());
    // A control hidden before the form shows keeps its caption hidden when the form shows.
    QWidget second;
    auto* hidden = new QLineEdit(&second);
    hidden->hide();
    auto* caption = new TFocusLabel("Plate:", &second);
    caption->SetFocusControl(hidden);
    second.show();
    EXPECT_FALSE(caption->isVisible());
    EXPECT_FALSE(hidden->isVisible());
}

// ---- printer and paper-bin pickers ----

class FakePrinters : public TPrinterSource {
public:
    QStringList Names{"Laser", "Card", "Tags"};
    // Not the first of the names, so falling back to the current printer can be told from falling
    // back to index 0.
    QString Current = "Card";
    QMap<QString, QList<TPaperBin>> Bins{
        {"Laser", {{"Upper", 1}, {"Tray257", 257}, {"Lower", 2}}},
        {"Card", {{"Manual", 4}}},
        {"Tags", {}}};
    QStringList Unreadable;
    QStringList PrinterNames() const override { return Names; }
    QString CurrentPrinterName() const override { return Current; }
    bool PaperBins(const QString& printer, QList<TPaperBin>& bins) const override {
        if (Unreadable.contains(printer))
            return false;
        // A printer missing from the map gives an empty list and still counts as read; only the
        // names in Unreadable fail, and they leave bins untouched.
        bins = Bins.value(printer);
        return true;
    }
};

TEST_F(ControlsTest, PrinterPickerSelectsByNameOrFallsBackToTheCurrentPrinter) {
    FakePrinters printers;
    TPrinterCombo combo(nullptr, &printers);
    TPaperBinCombo bins;
    combo.SetPaperBinCombo(&bins);
    EXPECT_EQ(combo.count(), 3);

    combo.SetPrinterName("Laser");
    EXPECT_EQ(combo.PrinterName(), "Laser");
    EXPECT_EQ(bins.count(), 3);
    // Filling the bins also selects the first one, so a bin is chosen as soon as the printer is.
    EXPECT_EQ(bins.PaperBinName(), "Upper");
    EXPECT_EQ(bins.PaperBin(), 1);

    // An unknown name selects the source's current printer, and the bins follow to that printer's
    // list.
    combo.SetPrinterName("Gone");
    EXPECT_EQ(combo.PrinterName(), "Card");
    EXPECT_EQ(bins.PaperBinName(), "Manual");
}

TEST_F(ControlsTest, PaperBinIsMatchedByItsWholeNumber) {
    FakePrinters printers;
    TPrinterCombo combo(nullptr, &printers);
    TPaperBinCombo bins;
    combo.SetPaperBinCombo(&bins);
    combo.SetPrinterName("Laser");
    struct Case {
        const char* Name;
        int Wanted;
        int Selected;
    } cases[] = {{"bin 2 is not bin 257", 2, 2}, {"custom bin", 257, 257}, {"unknown bin selects the first", 9, 1}};
    for (const Case& c : cases) {
        // The cases share one box, so each starts from the bin chosen before it. Number 9 is not
        // listed and selects Upper, which is bin 1.
        bins.SetPaperBin(c.Wanted);
        EXPECT_EQ(bins.PaperBin(), c.Selected) << c.Name;
    }
    bins.SetPaperBinName("Lower");
    EXPECT_EQ(bins.PaperBin(), 2);
    // An unknown name clears the selection, whereas an unknown number selects the first bin.
    bins.SetPaperBinName("None");
    EXPECT_EQ(bins.currentIndex(), -1);
    EXPECT_EQ(bins.PaperBin(), -1);
}

TEST_F(ControlsTest, PrinterWithoutBinsOrUnreadableLeavesBinsEmpty) {
    FakePrinters printers;
    printers.Unreadable << "Card";
    QStringList errors;
    TControlError::SetHandler([&](QObject*, const QString&, const QString& m) { errors << m; });
    TPrinterCombo combo(nullptr, &printers);
    TPaperBinCombo bins;
    combo.SetPaperBinCombo(&bins);
    // A printer that has no bins leaves the list empty without an error; only the unreadable one
    // reports.
    combo.SetPrinterName("Tags");
    EXPECT_EQ(bins.count(), 0);
    EXPECT_EQ(bins.PaperBin(), -1);
    combo.SetPrinterName("Card");
    EXPECT_EQ(bins.count(), 0);
    EXPECT_EQ(errors, QStringList{"Printer device load failure: Card"});
    // The handler is shared by all controls and refers to the local errors list, so it must be
    // removed before the test ends.
    TControlError::SetHandler(nullptr);
}

TEST_F(ControlsTest, RefreshKeepsThePositionWhileInRange) {
    FakePrinters printers;
    TPrinterCombo combo(nullptr, &printers);
    combo.SetPrinterName("Tags");
    // "Tags" stood at index 2, so the refreshed list shows "C". With a single name index 2 no
    // longer exists, and nothing is selected.
    printers.Names = {"A", "B", "C", "D"};
    combo.RefreshPrinters();
    EXPECT_EQ(combo.PrinterName(), "C");
    printers.Names = {"A"};
    combo.RefreshPrinters();
    EXPECT_EQ(combo.PrinterName(), "");
}

TEST_F(ControlsTest, NoPrintersShowsAnEmptyListThatSaysSo) {
    FakePrinters printers;
    printers.Names.clear();
    printers.Current.clear();
    TPrinterCombo combo(nullptr, &printers);
    EXPECT_EQ(combo.count(), 0);
    // The message is a placeholder and not an item, so the count stays 0 and it can never be
    // picked as a printer.
    EXPECT_EQ(combo.placeholderText(), "No printers installed");
    combo.SetPrinterName("Laser");
    EXPECT_EQ(combo.PrinterName(), "");
}

TEST_F(ControlsTest, CupsInputSlotsBecomeNumberedBins) {
    const QString listing = "PageSize/Media Size: *Letter Legal A4\n"
                            "InputSlot/Media Source: Auto *Upper Lower Tray3 LargeCapacity Tray4\n"
                            "Duplex/2-Sided: *None DuplexNoTumble\n";
    // Only the InputSlot line is read, and the star that marks the default is dropped from the
    // name. Known slot names have set numbers; others are numbered from 257 in their own order, so
    // LargeCapacity between Tray3 and Tray4 uses up none and Tray4 gets 258.
    const QList<TPaperBin> bins = TCupsPrinterSource::ParseInputSlots(listing);
    QStringList shown;
    for (const TPaperBin& b : bins)
        shown << QString("%1=%2").arg(b.Name).arg(b.Number);
    EXPECT_EQ(shown, (QStringList{"Auto=7", "Upper=1", "Lower=2", "Tray3=257", "LargeCapacity=11", "Tray4=258"}));
    EXPECT_TRUE(TCupsPrinterSource::ParseInputSlots("PageSize/Media Size: *Letter\n").isEmpty());
}

} // namespace
