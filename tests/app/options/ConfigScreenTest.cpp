/*
 * Drives the report configuration screen over a real TCfgSetup and checks what it leaves in
 * memory, in the saved file and on the display. The screen edits the set-up object directly, so
 * the tests reload the specs to tell saved changes from those merely held. The last tests measure
 * widget positions after the layout has been worked out.
 */
#include "OptionsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/options/frmConfig.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/fraList.h"
#include "reports/stateforms/fraPrinter.h"
#include <QSpinBox>
#include "reports/stateforms/formset/FormSetWriter.h"

namespace {
class ConfigScreenTest : public TOptionsTest {
protected:
    void SetUp() override {
        TOptionsTest::SetUp();
        // The form files must lie in the program folder before TCfgSetup is built, since it is
        // given that folder to read from.
        ASSERT_TRUE(TFormSetWriter::Write(ProgramFolder()));
        TCfgSetupServices services;
        services.Printers = &Printers;
        services.ProgramFolder = ProgramFolder();
        services.ReaderCommand = [] { return QStringLiteral("sh"); };
        // Turns a request to end the program into a test failure, so that the test run itself goes
        // on.
        services.Terminate = [](int code) { FAIL() << "terminated " << code; };
        Setup = std::make_unique<TCfgSetup>("Platewell", DataRoot(), services);
        // The tests use deal types and configurations 0 and 1 without further checks.
        ASSERT_GE(Setup->DealTypes().Count(), 2);
        ASSERT_GE(Setup->Configs().Count(), 2);
    }
    void TearDown() override {
        // Freed before the base class cleans up, because the set-up object holds a pointer to the
        // fixture's printers.
        Setup.reset();
        TOptionsTest::TearDown();
    }
    // Flips the print box of the first form row on the screen.
    static void FlipFirstForm(TfrmConfig& screen) {
        // A click, unlike setting the state, also runs whatever the screen has attached to the
        // box.
        QCheckBox* box = screen.fraReports1->fraList1->GetFrame(0)->chkReport;
        box->click();
    }
    bool Selected(int config) const { return Setup->Configs().GetConfig(config).Choices.GetChoice(0).Selected; }
    // What the deal-configuration file holds, read by a fresh set-up object.
    bool StoredSelected(int config) {
        // Reloading discards unsaved changes in the same object, so call this only when they are
        // no longer needed.
        Setup->ReloadSpecs();
        return Selected(config);
    }

    std::unique_ptr<TCfgSetup> Setup;
};

TEST_F(ConfigScreenTest, ChangesOfTwoDealTypesAreSavedTogether) {
    // The starting states are remembered and later compared in reverse, so the test does not
    // depend on how the forms are preset.
    const bool first = Selected(0), second = Selected(1);
    {
        TfrmConfig screen(*Setup, &Printers);
        EXPECT_EQ(screen.windowTitle(), "Report Configuration Screen");
        EXPECT_EQ(screen.cbxDealType->count(), Setup->DealTypes().Count());
        FlipFirstForm(screen);
        // Changing the deal type must not lose the flip just made for the first one; a single Save
        // has to cover both.
        screen.cbxDealType->setCurrentIndex(1);
        EXPECT_EQ(screen.DealTypeIndex(), 1);
        FlipFirstForm(screen);
        screen.cmdSave->click();
        EXPECT_EQ(screen.result(), QDialog::Accepted);
    }
    EXPECT_EQ(StoredSelected(0), !first);
    EXPECT_EQ(StoredSelected(1), !second);
}

TEST_F(ConfigScreenTest, CancelAndTheCloseBoxReload) {
    const bool first = Selected(0), second = Selected(1);
    // Both ways run on the same set-up object, so the second round also depends on the first
    // having restored it.
    for (const char* how : {"Cancel", "CloseBox"}) {
        TfrmConfig screen(*Setup, &Printers);
        FlipFirstForm(screen);
        screen.cbxDealType->setCurrentIndex(1);
        FlipFirstForm(screen);
        EXPECT_NE(Selected(1), second) << how << ": the change is held in the set-up object";
        if (QByteArray(how) == "Cancel") {
            screen.cmdCancel->click();
        } else {
            // Shown first so that close() acts on an open window, as the close box would.
            screen.show();
            screen.close();
        }
        EXPECT_EQ(Selected(0), first) << how;
        EXPECT_EQ(Selected(1), second) << how;
    }
}

// The print queue named in the configuration is gone (a queue made anew since): each deal type
// shows the station's default printer in place of it, says so once, keeps the copies, and Save
// stores the default printer instead of rows without printer, paper or copies.
TEST_F(ConfigScreenTest, APrinterNoLongerInstalledShowsAsTheDefaultAndIsSavedSo) {
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < Setup->Configs().GetConfig(c).Choices.Count(); ++j) {
            TChoiceItem& choice = Setup->Configs().GetConfig(c).Choices.GetChoice(j);
            // Gives each deal type its own missing queue, PLATEWELL_PDF_100 and PLATEWELL_PDF_101,
            // so that the messages can be told apart.
            choice.Printer = QStringLiteral("PLATEWELL_PDF_%1").arg(100 + c);
            choice.Copies = 2;
        }
    // Saved and reloaded so that the screen meets the names as they come from the file.
    ASSERT_TRUE(Setup->Configs().SaveToFile(Setup->DealConfigsFile()));
    Setup->ReloadSpecs();
    {
        TfrmConfig screen(*Setup, &Printers);
        // Only the deal type on display is reported at opening; the second one follows when it is
        // selected.
        EXPECT_EQ(Messages.Texts(), QStringList{Setup->FallbackText({"PLATEWELL_PDF_100"})});
        TfraPrinter* row = screen.fraReports1->fraList1->GetFrame(0);
        EXPECT_EQ(row->cbxPrinter->currentText(), "Front Desk");
        EXPECT_EQ(row->cbxPaper->currentText(), "Tray 1");
        EXPECT_EQ(row->seCopies->value(), 2);
        screen.cbxDealType->setCurrentIndex(1);
        EXPECT_EQ(Messages.Texts().size(), 2);
        EXPECT_TRUE(Messages.Texts().value(1).contains("\"PLATEWELL_PDF_101\"")) << Messages.Texts().value(1).toStdString();
        screen.cbxDealType->setCurrentIndex(0);
        EXPECT_EQ(Messages.Texts().size(), 2) << "told once per deal type";
        screen.cmdSave->click();
    }
    // Reads the file again, so the checks below see what Save stored and not what the screen left
    // in memory.
    Setup->ReloadSpecs();
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < Setup->Configs().GetConfig(c).Choices.Count(); ++j) {
            const TChoiceItem& choice = Setup->Configs().GetConfig(c).Choices.GetChoice(j);
            EXPECT_EQ(choice.Printer, "Front Desk") << c << "/" << j;
            EXPECT_EQ(choice.PaperBin, "Tray 1") << c << "/" << j;
            EXPECT_EQ(choice.Copies, 2) << c << "/" << j;
        }
}

// At first sight the rows show whole, Direct column and scroll bar too, within a 1024x768 screen.
TEST_F(ConfigScreenTest, TheRowsShowWithoutASidewaysScroll) {
    TfrmConfig screen(*Setup, &Printers);
    screen.show();
    QApplication::processEvents();
    auto* scroll = screen.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A scroll bar with a maximum of 0 has nowhere to go, so the content fits the width.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "a sideways scroll is needed";
    EXPECT_LE(screen.width(), 1000) << "wider than a 1024x768 screen";
    const QWidget* direct = screen.fraReports1->chkDirectAll;
    // Both right edges are mapped to the screen's coordinates, because the box and the viewport
    // have different parents.
    EXPECT_LE(direct->mapTo(&screen, QPoint(direct->width(), 0)).x(), scroll->viewport()->mapTo(&screen, QPoint(scroll->viewport()->width(), 0)).x());
}

TEST(ConfigScreenLayoutTest, ButtonsAroundTheMiddle) {
    // The gap is 79 on either side of the middle, and the left button's width is taken off as
    // well: 200 - 79 - 75 = 46 and 200 + 79 = 279. An odd width is halved downwards, 301 to 150,
    // and the left position may turn negative, here -9.
    EXPECT_EQ(TfrmConfig::ButtonPositions(400, 75, 75), std::make_pair(200 - 79 - 75, 200 + 79));
    EXPECT_EQ(TfrmConfig::ButtonPositions(301, 80, 70), std::make_pair(150 - 79 - 80, 150 + 79));
}
// The column captions stand over their columns and every row's columns line up under them, a
// row with a long form caption too; the "all" boxes stand over the print and direct boxes.
TEST_F(ConfigScreenTest, CaptionsStandOverTheirColumnsInEveryRow) {
    TChoiceList& choices = Setup->Configs().GetConfig(0).Choices;
    ASSERT_GE(choices.Count(), 3);
    // Set before the screen is built, so that the row is laid out with the long text from the
    // start.
    choices.GetChoice(1).Caption = "Odometer Disclosure Statement and Secure Power of Attorney";
    TfrmConfig screen(*Setup, &Printers);
    screen.show();
    // Lets the layout finish; positions read earlier would not be final.
    QApplication::processEvents();
    // Global coordinates make widgets with different parents comparable.
    auto x = [](const QWidget* w) { return w->mapToGlobal(QPoint(0, 0)).x(); };
    auto caption = [&](const QString& text) -> const QWidget* {
        for (const QLabel* label : screen.findChildren<QLabel*>())
            if (label->text() == text)
                return label;
        // Records the failure and still returns a usable widget, so the comparison that follows
        // has no null pointer to read.
        ADD_FAILURE() << "no caption " << text.toStdString();
        return &screen;
    };
    TfraReports& reports = *screen.fraReports1;
    for (int i = 0; i < reports.fraList1->RowCount(); ++i) {
        const TfraPrinter& row = *reports.fraList1->GetFrame(i);
        const struct {
            const char* Column;
            const QWidget* Control;
            const QWidget* Above;
        } columns[] = {
            {"print box", row.chkReport, reports.chkSelectAll},
            {"printer", row.cbxPrinter, caption("Printer:")},
            {"paper", row.cbxPaper, caption("Paper:")},
            {"copies", row.seCopies, caption("Copies:")},
            {"direct box", row.chkDirect, reports.chkDirectAll},
        };
        for (const auto& column : columns)
            EXPECT_EQ(x(column.Control), x(column.Above)) << "row " << i << " " << column.Column;
        // Aligned columns alone would not show a cut caption, so the box must also be as wide as
        // it asks to be.
        EXPECT_GE(row.chkReport->width(), row.chkReport->sizeHint().width()) << "row " << i << " caption cut";
    }
}

} // namespace
