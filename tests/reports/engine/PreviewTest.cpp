// The preview window, offscreen: navigation, zoom, captions, what a saved-file view hides,
// saving and loading, printing with copies, closing.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "PdfText.h"
#include "common/TempRoot.h"
#include "reports/engine/PreparedReport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportMemoryData.h"
#include "reports/engine/frmPreview.h"

namespace {

// Each test starts with a prepared report of three pages, one row to a page, which Open shows in a
// window.
class PreviewTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Rows.SetColumns({"Name"});
        for (const char* name : {"ONE", "TWO", "THREE"})
            Rows.AppendRow({name});
        Report.Title = "Renewal Log";
        Report.DataSet = &Rows;
        TReportBand* detail = Report.AddBand(TBandKind::Detail, 30);
        // Puts each row on its own page. The first row does not leave a blank page before it, so
        // three rows make three pages.
        detail->ForceNewPage = true;
        detail->AddDBText(0, 0, 300, 20, "Name");
        // Open passes Prepared() to the window, so the pages have to exist by then.
        Report.Prepare();
    }
    void Open(TfrmPreview& window) {
        window.SetReport(&Report, Report.Prepared());
        window.show();
        // Lets the show and layout events run, so that zoom and button positions are settled when
        // a test reads them.
        QApplication::processEvents();
    }
    // The assertion leaves just this helper, not the calling test: with an unknown button name the
    // failure is recorded, nothing is clicked and the test goes on.
    void Click(TfrmPreview& window, const char* name) {
        QToolButton* button = window.findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // Replaces the fixture's rows with P0, P1 and so on, and saves a report with that many pages.
    // The new rows stay in place afterwards. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    QString SavedFile(int pages) {
        Rows.Clear();
        for (int i = 0; i < pages; ++i)
            Rows.AppendRow({QString("P%1").arg(i)});
        const QString file = TempPath(QString("saved%1.qrp").arg(pages));
        EXPECT_TRUE(Report.SaveToFile(file));
        return file;
    }
    // Declared before Report, which keeps a pointer to it, so the rows are destroyed after the
    // report.
    TReportMemoryData Rows;
    TReport Report;
};

TEST_F(PreviewTest, OpensOnPageOneZoomedToWidthWithPageCountInCaption) {
    TfrmPreview window;
    Open(window);
    EXPECT_EQ(window.windowTitle(), "Renewal Log - 3 pages");
    EXPECT_EQ(window.PageNumber(), 1);
    EXPECT_EQ(window.findChild<QSpinBox*>("sePage")->maximum(), 3);
    EXPECT_TRUE(window.findChild<QToolButton*>("ZoomToWidth")->isChecked());
    EXPECT_EQ(window.findChild<QSpinBox*>("seZoom")->value(), window.Zoom());
    EXPECT_NE(window.Zoom(), 100) << "a 900-pixel window is not exactly one letter page wide";
}

// The Print button shows a printer, not the floppy disk of Save.
TEST_F(PreviewTest, ThePrintButtonShowsAPrinterNotTheSavePicture) {
    TfrmPreview window;
    Open(window);
    // Icons have no useful comparison of their own, so both are drawn at one size and in one pixel
    // format and the images are compared.
    const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
    const QImage print = picture(window.findChild<QToolButton*>("Print")->icon());
    ASSERT_FALSE(print.isNull());
    EXPECT_EQ(print, picture(TfrmPreview::PrinterIcon()));
    for (QStyle::StandardPixmap save : {QStyle::SP_DialogSaveButton, QStyle::SP_DriveFDIcon})
        EXPECT_NE(print, picture(window.style()->standardIcon(save))) << int(save);
}

TEST_F(PreviewTest, NavigationButtonsStayWithinThePages) {
    TfrmPreview window;
    Open(window);
    struct TStep {
        const char* Button;
        int Page;
    };
    // Each step starts from the page the step before it reached. The first and fourth try to leave
    // the range, back from page 1 and on from page 3, and must stay where they are.
    const TStep steps[] = {{"sbPreviousPage", 1}, {"sbNextPage", 2}, {"sbNextPage", 3}, {"sbNextPage", 3},
                           {"sbFirstPage", 1},    {"sbLastPage", 3}, {"sbPreviousPage", 2}};
    for (const TStep& step : steps) {
        Click(window, step.Button);
        EXPECT_EQ(window.PageNumber(), step.Page) << step.Button;
        EXPECT_EQ(window.findChild<QSpinBox*>("sePage")->value(), step.Page);
    }
    window.findChild<QSpinBox*>("sePage")->setValue(2);
    EXPECT_EQ(window.PageNumber(), 2) << "editing the page number shows that page";
}

TEST_F(PreviewTest, ZoomModesAndPercentage) {
    TfrmPreview window;
    Open(window);
    // The window opens fitted to width, so this is the width zoom that the fit zoom is compared
    // with below.
    const int width = window.Zoom();
    Click(window, "ZoomTo100");
    EXPECT_EQ(window.Zoom(), 100);
    // At 100% a pixel is 1/96 inch, so a Letter page is 8.5 * 96 = 816 wide. At 150%, further
    // down, it is 816 * 1.5 = 1224.
    EXPECT_EQ(window.findChild<QLabel*>("PageView")->pixmap().width(), 816);
    EXPECT_TRUE(window.findChild<QToolButton*>("ZoomTo100")->isChecked());
    EXPECT_FALSE(window.findChild<QToolButton*>("ZoomToWidth")->isChecked());
    Click(window, "ZoomToFit");
    const int fit = window.Zoom();
    EXPECT_LT(fit, width) << "a portrait page fits by its height";
    EXPECT_EQ(window.findChild<QSpinBox*>("seZoom")->value(), fit);
    window.findChild<QSpinBox*>("seZoom")->setValue(150);
    EXPECT_EQ(window.Zoom(), 150);
    EXPECT_EQ(window.findChild<QLabel*>("PageView")->pixmap().width(), 1224);
}

TEST_F(PreviewTest, CaptionOfALoadedFileCountsItsPages) {
    struct TCase {
        int Pages;
        const char* Suffix;
    };
    // The title comes out of the file, as this window was never given the report. One page takes
    // the singular form.
    for (const TCase& c : {TCase{1, " - 1 page"}, TCase{3, " - 3 pages"}}) {
        const QString file = SavedFile(c.Pages);
        TfrmPreview window;
        window.show();
        ASSERT_TRUE(window.LoadReport(file));
        EXPECT_EQ(window.windowTitle(), "Renewal Log" + QString(c.Suffix));
        EXPECT_EQ(window.PageCount(), c.Pages);
    }
}

TEST_F(PreviewTest, LoadedFileWithoutTitleIsNamedAfterTheFile) {
    // Cleared before saving, so the file carries no title and the caption falls back to the full
    // path, folder included.
    Report.Title.clear();
    const QString file = SavedFile(1);
    TfrmPreview window;
    ASSERT_TRUE(window.LoadReport(file));
    EXPECT_EQ(window.windowTitle(), file + " - 1 page");
}

TEST_F(PreviewTest, SavedFileViewOffersNoPrintingAndClosesTheGap) {
    TfrmPreview window;
    QToolButton* load = window.findChild<QToolButton*>("Load");
    QToolButton* save = window.findChild<QToolButton*>("Save");
    Open(window);
    // Positions mean something only after the layout has run, so the normal window is shown and
    // measured first.
    const int loadBefore = load->x();
    // Closing hides the window but does not destroy it, as it lives on the stack. The load and
    // save pointers are still read further down.
    window.close();

    TfrmPreview view;
    view.SetCanPrint(false);
    view.show();
    ASSERT_TRUE(view.LoadReport(SavedFile(2)));
    QApplication::processEvents();
    for (const char* name : {"Print", "PrintSetup"}) {
        EXPECT_FALSE(view.findChild<QToolButton*>(name)->isVisible()) << name;
        EXPECT_FALSE(view.findChild<QToolButton*>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(view.findChild<QLabel*>("lblCopies")->isVisible());
    EXPECT_FALSE(view.findChild<QSpinBox*>("seCopies")->isVisible());
    QToolButton* viewLoad = view.findChild<QToolButton*>("Load");
    QToolButton* viewSave = view.findChild<QToolButton*>("Save");
    // The hidden controls give up their space, so Load moves left of its usual place.
    EXPECT_LT(viewLoad->x(), loadBefore);
    // Compares the gap between the right edge of Load and the left edge of Save in both windows,
    // allowing one pixel more in the saved-file view.
    EXPECT_LE(viewSave->x() - (viewLoad->x() + viewLoad->width()), save->x() - (load->x() + load->width()) + 1);
    // Hiding the buttons is not enough: a direct call has to be refused as well.
    EXPECT_FALSE(view.PrintReport());
}

struct TNameCase {
    const char* Name;
    const char* Chosen;
    int Filter;
    const char* Expected;
};

class SaveNameTest : public ::testing::TestWithParam<TNameCase> {};

// With filter 0 a name without a dot gets .qrp. The dot has to be in the file name itself, so
// /tmp/a.b/bundle still becomes /tmp/a.b/bundle.qrp. With filter 1 the name stays as chosen.
TEST_P(SaveNameTest, SavedReportNameGetsItsExtensionOnlyWithoutADot) {
    EXPECT_EQ(TfrmPreview::SavedFileName(GetParam().Chosen, GetParam().Filter), QString(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveNameTest,
    ::testing::Values(TNameCase{"NoDotGetsQrp", "/tmp/bundle", 0, "/tmp/bundle.qrp"},
                      TNameCase{"DotKeepsName", "/tmp/bundle.rpt", 0, "/tmp/bundle.rpt"},
                      TNameCase{"DotInFolderOnly", "/tmp/a.b/bundle", 0, "/tmp/a.b/bundle.qrp"},
                      TNameCase{"ExportKeepsName", "/tmp/bundle", 1, "/tmp/bundle"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreviewTest, SaveWritesTheShownPagesAsASavedReport) {
    TfrmPreview window;
    Open(window);
    ASSERT_TRUE(window.SaveTo(TempPath("kept"), 0));
    // The name had no dot and the filter was 0, so the file is kept.qrp. It reads back as a PDF.
    EXPECT_EQ(PdfPageTexts(TempPath("kept.qrp")), (QStringList{"ONE", "TWO", "THREE"}));
    EXPECT_FALSE(window.SaveTo(TempPath("no-folder/kept"), 0));
    // A count of one also shows that the successful save above gave no message.
    EXPECT_EQ(Messages.Shown().size(), 1) << "a failed save says so";
}

TEST_F(PreviewTest, LoadingAMissingFileSaysSoAndKeepsTheReport) {
    TfrmPreview window;
    Open(window);
    const QString missing = TempPath("gone.qrp");
    EXPECT_FALSE(window.LoadFile(missing));
    EXPECT_EQ(Messages.Texts(), QStringList{"Unable load selected file: " + missing});
    // The failed load must not empty the window: the three pages from Open are still there.
    EXPECT_EQ(window.PageCount(), 3);
}

TEST_F(PreviewTest, PrintUsesTheCopiesSpinner) {
    Report.PrinterSettings.OutputFileName = TempPath("preview-print.pdf");
    TfrmPreview window;
    Open(window);
    window.findChild<QSpinBox*>("seCopies")->setValue(2);
    ASSERT_TRUE(window.PrintReport());
    // The copies are written into the PDF itself: 3 pages * 2 copies = 6.
    EXPECT_EQ(PdfPageCount(Report.PrinterSettings.OutputFileName), 6);
    EXPECT_EQ(Report.PrinterSettings.Copies, 2);
    // The window must come out of its busy state after printing, with the Print button usable
    // again.
    EXPECT_FALSE(window.IsBusy());
    EXPECT_TRUE(window.findChild<QToolButton*>("Print")->isEnabled());
}

TEST_F(PreviewTest, PreviewCallReturnsWhenTheWindowCloses) {
    int afterPreview = 0;
    Report.AfterPreview = [&] { ++afterPreview; };
    QString caption;
    // Preview() does not return until the window closes, so the click has to be queued beforehand.
    // The timer fires while Preview() is waiting, finds the visible preview, notes its caption and
    // presses the exit button.
    QTimer::singleShot(50, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<TfrmPreview*>(w); preview && preview->isVisible()) {
                caption = preview->windowTitle();
                preview->findChild<QToolButton*>("btnExit")->click();
            }
    });
    Report.Preview();
    EXPECT_EQ(caption, "Renewal Log - 3 pages");
    EXPECT_EQ(afterPreview, 1);
}

TEST_F(PreviewTest, PreviewFromAModalDialogBelongsToThatDialog) {
    // A window outside the modal dialog is blocked: the preview could be neither read nor closed.
    QWidget mainWindow;
    mainWindow.show();
    QDialog dialog(&mainWindow);
    dialog.setModal(true);
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    QPointer<TfrmPreview> fromDialog = Report.ShowPreview(&mainWindow);
    EXPECT_EQ(fromDialog->parentWidget(), &dialog);
    // Having a parent does not embed the preview: it must remain a window of its own.
    EXPECT_TRUE(fromDialog->isWindow());
    delete fromDialog;
    // No parent is passed, so the window has to find the active modal dialog by itself.
    QPointer<TfrmPreview> unowned = new TfrmPreview; // a saved report's view has no parent
    EXPECT_EQ(unowned->parentWidget(), &dialog);
    delete unowned;
    QWidget inner(&dialog);
    QPointer<TfrmPreview> fromInside = Report.ShowPreview(&inner);
    EXPECT_EQ(fromInside->parentWidget(), &inner) << "a parent inside the dialog is kept";
    delete fromInside;
    // Once hidden, the dialog is no longer the active modal widget, so the parent passed in
    // applies again.
    dialog.hide();
    QPointer<TfrmPreview> free = Report.ShowPreview(&mainWindow);
    EXPECT_EQ(free->parentWidget(), &mainWindow) << "without a modal dialog the caller's parent is kept";
    delete free;
}

TEST_F(PreviewTest, ClickingAnotherWindowClosesThePreview) {
    QWidget mainWindow;
    mainWindow.show();
    // Made on the heap because WA_DeleteOnClose makes the window delete itself. The QPointer turns
    // null when that happens, which is how the test sees it.
    auto* window = new TfrmPreview;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmPreview> watch = window;
    Open(*window);
    window->activateWindow();
    QApplication::processEvents();
    if (!window->isActiveWindow())
        GTEST_SKIP() << "the platform does not activate windows";
    mainWindow.activateWindow();
    // Losing focus, closing and deletion may take several rounds of events, so up to 20 are run,
    // stopping as soon as the window is gone.
    for (int i = 0; i < 20 && watch; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(watch.isNull());
}

} // namespace
