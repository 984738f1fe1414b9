/*
 * Drives three form services through real Qt widgets: a hover help popup, saved table layouts and
 * a memory meter window. The popup tests build a small form, report the control under the mouse by
 * a direct call or by Enter and Leave events, then read the help's texts, image and timers. The
 * layout tests save one table under a view name and load it into a freshly built one. The meter
 * tests feed in made-up figures, so the results do not depend on the machine.
 */
#include <QTest>
#include <QApplication>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "common/TempRoot.h"
#include "shell/forms/DmDevExpress.h"
#include "shell/forms/HoverHelp.h"

#include <QPushButton>
#include "shell/forms/MemForm.h"

namespace {

class ShellServicesTest : public TTempRootTest {};

// ---- hover help ----

struct HoverFixture {
    // The buttons and the action are children of Form and are deleted with it. Help is declared
    // later and so destroyed first, while the widgets it describes still exist.
    QWidget Form;
    QToolButton* Button;
    QToolButton* Plain;
    QAction* Action;
    THoverHelp Help;
    bool Setting = true;
    HoverFixture() {
        Form.setObjectName("frmList");
        Form.setGeometry(100, 100, 600, 400);
        Button = new QToolButton(&Form);
        Button->setObjectName("btnNew");
        Button->setGeometry(10, 10, 60, 40);
        Action = new QAction("&New", &Form);
        Action->setShortcut(QKeySequence("Ctrl+Alt+N"));
        // The help text is the part after the bar. The heading comes from the action's text
        // without its ampersand, so "New Entry" does not turn up in it.
        Action->setToolTip("New Entry|Click to create a new maintenance entry");
        Action->setProperty("ImageIndex", 3);
        Button->setDefaultAction(Action);
        Plain = new QToolButton(&Form);
        Plain->setObjectName("btnExit");
        // This button has no action, so the help has to use its own text and tool tip.
        Plain->setText("E&xit");
        Plain->setToolTip("Close this window");
        Plain->setGeometry(80, 10, 60, 40);
        Form.show();
        Help.SetEnabledSource([this] { return Setting; });
    }
};

TEST_F(ShellServicesTest, HoverHelpDescribesAnActionButton) {
    HoverFixture f;
    // Entering fills the texts and starts the timers at once; ShowNow() further down spares the
    // test the wait for them.
    f.Help.SwitchHover(&f.Form, f.Button, true);
    EXPECT_TRUE(f.Help.TimersActive());
    EXPECT_EQ(f.Help.ShortCutText(), "New (" + QKeySequence("Ctrl+Alt+N").toString(QKeySequence::NativeText) + ")");
    EXPECT_EQ(f.Help.HelpText(), "Click to create a new maintenance entry");
    EXPECT_EQ(f.Help.HintText(), "");
    EXPECT_EQ(f.Help.ImageIndex(), 3);
    EXPECT_EQ(f.Help.Key(), "frmListfrmList.btnNew");
    f.Help.ShowNow();
    EXPECT_TRUE(f.Help.isVisible());

    f.Help.SwitchHover(nullptr, nullptr, false);
    EXPECT_FALSE(f.Help.isVisible());
    EXPECT_FALSE(f.Help.TimersActive());
}

TEST_F(ShellServicesTest, WatchedButtonSwitchesHoverHelpOnEnterAndOffOnLeave) {
    HoverFixture f;
    // From here the button's own events do what SwitchHover() does in other tests. sendEvent()
    // delivers at once, so no event loop is needed before the checks.
    f.Help.Watch(&f.Form, f.Button);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f.Button, &enter);
    EXPECT_TRUE(f.Help.TimersActive());
    EXPECT_EQ(f.Help.Described(), f.Button);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.Button, &leave);
    EXPECT_FALSE(f.Help.TimersActive());
    EXPECT_FALSE(f.Help.isVisible());
}

// The mouse stays on a button whose command opens a window; the click itself ends the help.
TEST_F(ShellServicesTest, AClickOnTheDescribedButtonHidesTheHoverHelp) {
    HoverFixture f;
    int clicked = 0;
    QObject::connect(f.Action, &QAction::triggered, [&clicked] { ++clicked; });
    f.Help.Watch(&f.Form, f.Button);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(f.Button, &enter);
    f.Help.ShowNow();
    ASSERT_TRUE(f.Help.isVisible());
    QTest::mouseClick(f.Button, Qt::LeftButton);
    EXPECT_EQ(clicked, 1) << "the click still reaches the button";
    EXPECT_FALSE(f.Help.isVisible());
    EXPECT_FALSE(f.Help.TimersActive()) << "nothing shows it again while the mouse rests there";
    // Entering again shows it again.
    QApplication::sendEvent(f.Button, &enter);
    EXPECT_TRUE(f.Help.TimersActive());
}

// The popup only tells: a click where it stands over the form is the click on the form's control
// under it (the first click is not eaten by the popup).
TEST_F(ShellServicesTest, AClickWhereTheHoverHelpStandsReachesTheControlUnderIt) {
    HoverFixture f;
    auto* under = new QPushButton("Plate", &f.Form);
    int clicked = 0;
    QObject::connect(under, &QPushButton::clicked, [&clicked] { ++clicked; });
    f.Help.SwitchHover(&f.Form, f.Button, true);
    f.Help.ShowNow();
    ASSERT_TRUE(f.Help.isVisible());
    // The popup's place is known once it is shown, so the button is moved under it afterwards.
    // Starting 20 left of and 10 above the popup's centre, a 40 by 20 button is centred there.
    under->setGeometry(QRect(f.Form.mapFromGlobal(f.Help.geometry().center()) - QPoint(20, 10), QSize(40, 20)));
    under->show();
    // The events go to the popup itself, so the button's centre is translated through screen
    // coordinates into the popup's own.
    const QPoint at = f.Help.mapFromGlobal(under->mapToGlobal(under->rect().center()));
    QTest::mousePress(&f.Help, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&f.Help, Qt::LeftButton, {}, at);
    EXPECT_EQ(clicked, 1) << "the control under the popup takes the click";
    EXPECT_FALSE(f.Help.isVisible());
}

TEST_F(ShellServicesTest, HoverHelpDescribesAPlainControlAndKeepsTheImage) {
    HoverFixture f;
    f.Help.SwitchHover(&f.Form, f.Button, true);
    // Plain has no ImageIndex property, so the texts are replaced while the 3 from Button stays.
    f.Help.SwitchHover(&f.Form, f.Plain, true);
    EXPECT_EQ(f.Help.ShortCutText(), "Exit");
    EXPECT_EQ(f.Help.HelpText(), "Close this window");
    EXPECT_EQ(f.Help.ImageIndex(), 3);
}

TEST_F(ShellServicesTest, HoverHelpShowsTheImageOfTheListElseTheActionsIcon) {
    auto filled = [](Qt::GlobalColor color) {
        QPixmap pixmap(8, 8);
        pixmap.fill(color);
        return QIcon(pixmap);
    };
    auto colour = [](const QIcon& icon) { return QColor(icon.pixmap(8, 8).toImage().pixel(4, 4)); };
    HoverFixture f;
    f.Help.SwitchHover(&f.Form, f.Plain, true);
    EXPECT_TRUE(f.Help.Image().isNull()) << "no icon and no image list";
    f.Action->setIcon(filled(Qt::red));
    f.Help.SwitchHover(&f.Form, f.Button, true);
    ASSERT_FALSE(f.Help.Image().isNull());
    EXPECT_EQ(colour(f.Help.Image()), QColor(Qt::red));
    // Index 3 picks the fourth entry. The other three are white so that a wrong index fails, and
    // the list takes effect without another switch.
    f.Help.SetImageList({filled(Qt::white), filled(Qt::white), filled(Qt::white), filled(Qt::blue)});
    EXPECT_EQ(colour(f.Help.Image()), QColor(Qt::blue)) << "the list's image of the index comes first";
}

TEST_F(ShellServicesTest, HoverHelpDoesNothingWhenSwitchedOffInSettings) {
    HoverFixture f;
    f.Setting = false;
    f.Help.SwitchHover(&f.Form, f.Button, true);
    EXPECT_FALSE(f.Help.TimersActive());
    EXPECT_EQ(f.Help.HelpText(), "");
    f.Setting = true;
    f.Help.SwitchHover(&f.Form, f.Button, true);
    f.Setting = false;
    f.Help.SwitchHover(nullptr, nullptr, false); // leaving does nothing either
    EXPECT_TRUE(f.Help.TimersActive());
}

TEST_F(ShellServicesTest, HoverHelpStopsForADisabledControl) {
    HoverFixture f;
    f.Plain->setEnabled(false);
    f.Help.SwitchHover(&f.Form, f.Plain, true);
    EXPECT_FALSE(f.Help.TimersActive());
    f.Help.ShowNow();
    EXPECT_FALSE(f.Help.isVisible());
}

TEST_F(ShellServicesTest, HoverHelpKeepsTheTextsWhenTheSameControlIsEnteredAgain) {
    HoverFixture f;
    f.Help.SwitchHover(&f.Form, f.Plain, true);
    f.Plain->setToolTip("changed");
    // Leaving does not forget the described control. Coming back to the same one keeps the texts
    // already gathered, so the changed tool tip is not read.
    f.Help.SwitchHover(nullptr, nullptr, false);
    f.Help.SwitchHover(&f.Form, f.Plain, true);
    EXPECT_EQ(f.Help.HelpText(), "Close this window");
}

TEST_F(ShellServicesTest, HoverHelpDescribesEachUnnamedToolBarButtonByItsOwnAction) {
    HoverFixture f;
    auto* bar = new QToolBar(&f.Form);
    bar->setObjectName("ToolBar");
    QAction* submit = bar->addAction("Submit Docs");
    QAction* status = bar->addAction("Docs Status");
    // Buttons made by a tool bar get no object name here, so names alone cannot tell the two
    // apart. The second must still count as a new control, or it would keep the first one's texts.
    f.Help.SwitchHover(&f.Form, bar->widgetForAction(submit), true);
    EXPECT_EQ(f.Help.ShortCutText(), "Submit Docs");
    f.Help.SwitchHover(nullptr, nullptr, false);
    f.Help.SwitchHover(&f.Form, bar->widgetForAction(status), true);
    EXPECT_EQ(f.Help.ShortCutText(), "Docs Status");
    EXPECT_EQ(f.Help.Described(), bar->widgetForAction(status));
}

TEST_F(ShellServicesTest, HoverHelpPlacementBelowAboveAndRightAligned) {
    HoverFixture f;
    // The expected points imply a popup 235 wide and 135 high on a form of 600 by 400. Below the
    // control at y 340 it would end at 380 + 135 = 515, so it goes above, at 205. From x 500 it
    // would end at 735, so its right edge is lined up with the control's at 560, which gives x
    // 325.
    struct Case {
        const char* Name;
        QRect Control;
        QPoint Expected; // in the form's coordinates
    } cases[] = {
        {"below, left edges lined up", QRect(10, 10, 60, 40), QPoint(10, 50)},
        {"near the bottom: above", QRect(10, 340, 60, 40), QPoint(10, 340 - 135)},
        {"near the right edge: right edges lined up", QRect(500, 10, 60, 40), QPoint(500 - (235 - 60), 50)},
    };
    for (const Case& c : cases) {
        f.Plain->setGeometry(c.Control);
        EXPECT_EQ(f.Help.Placement(&f.Form, f.Plain), c.Expected) << c.Name;
    }
}

// ---- grid layouts ----

struct GridFixture {
    // The layout includes the filter, which belongs to the proxy and not to the view. View is
    // declared last so that it is destroyed before the models it shows.
    QStandardItemModel Model{3, 4};
    QSortFilterProxyModel Proxy;
    QTableView View;
    GridFixture() {
        Model.setHorizontalHeaderLabels({"Control", "Owner", "VIN", "Status"});
        Proxy.setSourceModel(&Model);
        View.setModel(&Proxy);
        View.setSortingEnabled(true);
        // The designed width: finding 90 later means the design was kept or brought back.
        View.horizontalHeader()->resizeSection(1, 90);
    }
};

TEST_F(ShellServicesTest, GridLayoutIsSavedAndRestored) {
    TdmDevExpress dm(TempPath("station"));
    {
        GridFixture g;
        // Moves logical column 3 to the front. The calls after it take logical numbers, so the
        // move does not change which columns they mean.
        g.View.horizontalHeader()->moveSection(3, 0);
        g.View.horizontalHeader()->resizeSection(1, 222);
        g.View.setColumnHidden(2, true);
        g.View.sortByColumn(1, Qt::DescendingOrder);
        g.Proxy.setFilterKeyColumn(3);
        g.Proxy.setFilterRegularExpression("READY");
        EXPECT_TRUE(dm.SaveUserPref(&g.View, "REGILIST", "userprefs.ini"));
    }
    GridFixture g;
    EXPECT_TRUE(dm.LoadUserPref(&g.View, "REGILIST", "userprefs.ini"));
    QHeaderView* h = g.View.horizontalHeader();
    EXPECT_EQ(h->logicalIndex(0), 3);
    EXPECT_EQ(h->sectionSize(1), 222);
    EXPECT_TRUE(g.View.isColumnHidden(2));
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(g.Proxy.filterKeyColumn(), 3);
    EXPECT_EQ(g.Proxy.filterRegularExpression().pattern(), "READY");

    // The designed layout went to userprefs.dft before the restore.
    GridFixture fresh;
    // The load above wrote the .dft file while its table still had the width 90. Getting 90 here
    // shows that loading the .dft file reads it and does not first overwrite it with this table's
    // 10.
    fresh.View.horizontalHeader()->resizeSection(1, 10);
    EXPECT_TRUE(dm.LoadUserPref(&fresh.View, "REGILIST", "userprefs.dft"));
    EXPECT_EQ(fresh.View.horizontalHeader()->sectionSize(1), 90);
}

TEST_F(ShellServicesTest, MissingLayoutFileStillWritesTheDefaultAndKeepsTheDesign) {
    TdmDevExpress dm(TempPath("station"));
    GridFixture g;
    // False means nothing was restored, yet the call still writes the design to the .dft file.
    EXPECT_FALSE(dm.LoadUserPref(&g.View, "REGILIST", "userprefs.ini"));
    EXPECT_TRUE(QFile::exists(TempPath("station/userprefs.dft")));
    EXPECT_FALSE(QFile::exists(TempPath("station/userprefs.ini")));
    EXPECT_EQ(g.View.horizontalHeader()->sectionSize(1), 90);
}

TEST_F(ShellServicesTest, SavingOneViewKeepsTheOthers) {
    TdmDevExpress dm(TempPath("station"));
    GridFixture g;
    ASSERT_TRUE(dm.SaveUserPref(&g.View, "INQLIST", "userprefs.ini"));
    ASSERT_TRUE(dm.SaveUserPref(&g.View, "REGILIST", "userprefs.ini"));
    QSettings ini(TempPath("station/userprefs.ini"), QSettings::IniFormat);
    EXPECT_TRUE(ini.childGroups().contains("INQLIST"));
    EXPECT_TRUE(ini.childGroups().contains("REGILIST"));
}

TEST_F(ShellServicesTest, LayoutOfAnotherColumnSetIsNotApplied) {
    TdmDevExpress dm(TempPath("station"));
    GridFixture g;
    g.View.horizontalHeader()->resizeSection(1, 300);
    ASSERT_TRUE(dm.SaveUserPref(&g.View, "REGILIST", "userprefs.ini"));
    GridFixture other;
    // The file holds a layout for 4 columns, and the model now has 6. The load is refused, so the
    // width stays 90 and does not become 300.
    other.Model.setColumnCount(6);
    EXPECT_FALSE(dm.LoadUserPref(&other.View, "REGILIST", "userprefs.ini"));
    EXPECT_EQ(other.View.horizontalHeader()->sectionSize(1), 90);
}

TEST_F(ShellServicesTest, LayoutFileNameNeverLeavesTheDataFolder) {
    TdmDevExpress dm(TempPath("station"));
    GridFixture g;
    // The folder part of the name is dropped and the save still succeeds, inside station.
    ASSERT_TRUE(dm.SaveUserPref(&g.View, "REGILIST", "../escape.ini"));
    EXPECT_TRUE(QFile::exists(TempPath("station/escape.ini")));
    EXPECT_FALSE(QFile::exists(TempPath("escape.ini")));
}

// ---- memory meter ----

TEST_F(ShellServicesTest, MemoryMeterReadsPercentagesAndPicksItsIcon) {
    // MemFree is a decoy: available memory comes from MemAvailable, and 4000000 of 16000000 is 25
    // percent.
    const QString meminfo = "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    4000000 kB\n"
                            "SwapTotal:       2000000 kB\nSwapFree:        1000000 kB\n";
    const TMemForm::TMemoryStatus s = TMemForm::ReadMemoryStatus(meminfo);
    // The text counts in kB, the status in bytes. The product, 16384000000, does not fit in 32
    // bits, hence the ull.
    EXPECT_EQ(s.TotalPhys, 16000000ull * 1024);
    EXPECT_EQ(TMemForm::Percent(s.AvailPhys, s.TotalPhys), 25);
    EXPECT_EQ(TMemForm::Percent(s.AvailSwap, s.TotalSwap), 50);
    EXPECT_EQ(TMemForm::Percent(5, 0), 0); // no swap at all

    // RAM decides first: at 6 percent the icon is green even with no swap left. At 5 percent the
    // swap decides, 20 being still red and 21 yellow.
    struct Case {
        int Ram, Swap;
        const char* Icon;
    } cases[] = {{6, 0, "GREEN"}, {50, 90, "GREEN"}, {5, 20, "RED"}, {5, 0, "RED"}, {5, 21, "YELLOW"}};
    for (const Case& c : cases)
        EXPECT_EQ(TMemForm::IconName(c.Ram, c.Swap), c.Icon) << c.Ram << "/" << c.Swap;
}

TEST_F(ShellServicesTest, MemoryMeterShowsItsReadingAndCloseOnlyClosesTheMeter) {
    // QPointer turns null when the meter is deleted, which tells a hidden window from a destroyed
    // one.
    QPointer<TMemForm> meter = new TMemForm;
    TMemForm::TMemoryStatus s;
    // 30 K of 1000 K is 3 percent and a swap total of 0 counts as 0 percent, which gives the
    // title's "3 - 0" and the red icon.
    s.TotalPhys = 1000 * 1024;
    s.AvailPhys = 30 * 1024;
    s.TotalSwap = 0;
    meter->UpdateReading(s);
    EXPECT_EQ(meter->windowTitle(), "Memory: = 3 - 0");
    EXPECT_EQ(meter->RamLabel()->text(), "RAM:\n30 K\n(1000 K)");
    EXPECT_EQ(meter->IconNameShown(), "RED");

    meter->close();
    EXPECT_FALSE(meter->isVisible());
    EXPECT_FALSE(meter.isNull());

    QAction* close = nullptr;
    for (QAction* a : meter->PopupMenu()->actions())
        if (a->text() == "Close")
            close = a;
    ASSERT_NE(close, nullptr);
    close->trigger();
    // The meter's deletion is put off to the event loop, and none runs here, so the pending delete
    // is carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(meter.isNull());
}

TEST_F(ShellServicesTest, MemoryMeterAboutShowsItsBox) {
    TMemForm meter;
    for (QAction* a : meter.PopupMenu()->actions())
        if (a->text() == "About...")
            a->trigger();
    EXPECT_EQ(Messages.Texts(), QStringList{"Windows Memory Meter"});
}

} // namespace
