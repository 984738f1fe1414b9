/*
 * Drives the PDF window as a user would, through its actions, mouse, keys and dialogs. The fixture
 * writes a PDF, opens it in a TTestManager and keeps that window in Form; tests then trigger
 * actions by object name or click at page positions and read back the view, the status panels and
 * the recorded messages. Web addresses go to a recording opener, and the printer and save dialogs
 * are overridden, so no test waits for a person or starts a browser.
 */
#include "common/TempRoot.h"
#include "common/ModalCloser.h"
#include "TestPdf.h"
#include "platform/ShellOpen.h"
#include "viewhub/PdfFindDialog.h"
#include "viewhub/PdfPageView.h"
#include "viewhub/frmPDFManager.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTreeWidget>

namespace {
// The window with its two dialogs replaced: printing goes to a PDF file, saving to a set name.
class TTestManager : public TfrmPDFManager {
public:
    // The PDF that takes the place of paper; a test that prints sets it beforehand.
    QString PrintFile;
    // The answer of the printer dialog; false stands for Cancel.
    bool AcceptPrint = true;
    // The first field's text on page 0 of the document handed over for printing, so a test can see
    // whether an edit reached it.
    QString PrintedOwner;
    // An empty name stands for a cancelled save dialog.
    QString SaveName;

protected:
    // Runs in place of the dialog. The printer is set up in either case, and the return value
    // alone decides whether printing goes ahead.
    bool ChoosePrinter(QPrinter& printer, const TPdfDocument& printed) override {
        const QList<TPdfField> fields = printed.Fields(0);
        PrintedOwner = fields.isEmpty() ? QString() : fields[0].Text;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintFile);
        return AcceptPrint;
    }
    QString ChooseSaveFileName() override { return SaveName; }
};

// Turns an area in PDF points, counted from the bottom, into a centre in page fractions counted
// from the top. On a page 792 high, an area from 500 to 530 has its middle at 515, which gives
// (792 - 515) / 792, about 0.35.
QPointF Centre(const TestPdf::TArea& area, double width = 612) {
    return QPointF((area.Left + area.Right) / 2 / width,
                   (TestPdf::PageHeight - (area.Bottom + area.Top) / 2) / TestPdf::PageHeight);
}
} // namespace

class PdfManagerTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // The opener records the address and reports success. It captures this fixture, so it has
        // to be taken out again before the fixture goes away.
        Previous = TShellOpen::InstallOpener([this](const QUrl& url) {
            Opened << url.toString();
            return true;
        });
    }
    void TearDown() override {
        // The window goes first, while the recording opener and the temporary folder are still in
        // place.
        Form.reset();
        TShellOpen::InstallOpener(Previous);
        TTempRootTest::TearDown();
    }
    // Opens file in a window of 900 x 700, shown offscreen.
    TTestManager& Open(const QString& file) {
        // Destroys the window of an earlier call, so references returned before are no longer
        // valid.
        Form = std::make_unique<TTestManager>();
        Form->SetPDFFilename(file);
        Form->resize(900, 700);
        Form->show();
        // Clicks and the fit modes depend on the size of the viewport, so the window must be on
        // screen before a test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    TTestManager& OpenPages(const QStringList& pages) {
        const QString file = TempPath("pages.pdf");
        EXPECT_TRUE(TestPdf::WritePages(file, pages));
        return Open(file);
    }
    TTestManager& OpenForm() {
        const QString file = TempPath("form.pdf");
        EXPECT_TRUE(TestPdf::WriteForm(file));
        return Open(file);
    }
    // Finds the action by its object name; renaming an action in the window breaks the tests that
    // use it here.
    void Trigger(const char* action) {
        QAction* a = Form->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // The position is a fraction of the page and the view turns it into pixels, so a click holds
    // at any zoom. The page has to be scrolled into view first.
    void Click(int page, const QPointF& at) {
        QTest::mouseClick(Form->View()->viewport(), Qt::LeftButton, Qt::NoModifier, Form->View()->PointOnPage(page, at));
    }

    std::unique_ptr<TTestManager> Form;
    // Addresses passed to the opener, in the order they came.
    QStringList Opened;
    // The opener in force before the test, put back in TearDown.
    TShellOpen::TOpener Previous;
};

TEST_F(PdfManagerTest, ShowsPagesBookmarksAndStatusOfTheLoadedFile) {
    TTestManager& form = OpenForm();
    EXPECT_EQ(form.windowTitle(), "Marlow - PDF");
    EXPECT_EQ(form.Thumbnails()->count(), 2);
    // Thumbnails are labelled from 1, so the item at index 1 reads "2".
    EXPECT_EQ(form.Thumbnails()->item(1)->text(), "2");
    ASSERT_EQ(form.BookmarkTree()->topLevelItemCount(), 3);
    EXPECT_EQ(form.BookmarkTree()->topLevelItem(0)->text(0), "Chapter One");
    EXPECT_EQ(form.BookmarkTree()->topLevelItem(2)->text(0), "No Target");
    EXPECT_EQ(form.StatusPanel(0), " Page 1 of 2");
    EXPECT_EQ(form.StatusPanel(1), " Zoom: 100%");
    EXPECT_EQ(form.StatusPanel(2), " Changed: No");
    EXPECT_EQ(Messages.Shown().size(), 0);
}

TEST_F(PdfManagerTest, AFileThatCannotBeLoadedLeavesAnEmptyWindowAfterTheError) {
    TTestManager& form = Open(TempPath("absent.pdf"));
    // Exactly one error is shown, and the window still opens behind it.
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Error encountered loading PDF file: "));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Thumbnails()->count(), 0);
    EXPECT_EQ(form.StatusPanel(0), "");
    // Nothing to do for the buttons, and nothing breaks.
    Trigger("actNextPage");
    Trigger("actPrint");
    Trigger("actZoomIn");
    EXPECT_FALSE(QFile::exists(form.PrintFile));
}

// A damaged file: the box names it, and the empty window offers only to be closed.
TEST_F(PdfManagerTest, ADamagedFileIsNamedAndTheEmptyWindowOffersOnlyItsClose) {
    const QString sound = TempPath("sound.pdf");
    ASSERT_TRUE(TestPdf::WritePages(sound, {"One", "Two"}));
    QFile in(sound);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    const struct {
        const char* Behaviour;
        QByteArray Bytes;
    } cases[] = {{"truncated", whole.left(whole.size() / 3)}, {"random bytes", QByteArray(3000, '\x5a')}};
    // The first third of a sound file starts like a PDF but lacks its end, where the
    // cross-reference data is found. The other case has no PDF structure at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        const QString file = TempPath(QStringLiteral("%1.pdf").arg(c.Behaviour));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.Bytes);
        out.close();
        // Each round counts its own messages, so those of the round before are dropped.
        Messages.Clear();
        TTestManager& form = Open(file);
        ASSERT_EQ(Messages.Texts().size(), 1);
        // The file name is followed by a line break, with the rest of the message below it.
        EXPECT_TRUE(Messages.Texts()[0].startsWith("Error encountered loading PDF file: " + file + "\n"))
            << Messages.Texts()[0].toStdString();
        for (const char* name : {"actPrint", "actFirstPage", "actNextPage", "actPriorPage", "actLastPage", "actZoomIn",
                                 "actFind", "actSaveAs"}) {
            QAction* action = form.findChild<QAction*>(name);
            ASSERT_NE(action, nullptr) << name;
            EXPECT_FALSE(action->isEnabled()) << name;
        }
        EXPECT_TRUE(form.findChild<QAction*>("actExit")->isEnabled());
        form.close();
    }
}

TEST_F(PdfManagerTest, NavigationButtonsMoveBetweenPages) {
    TTestManager& form = OpenPages({"Alpha", "Bravo", "Charlie"});
    // Next on the last page and prior on the first one stay where they are, which is why pages 2
    // and 0 are expected without a move. Pages count from 0 here and from 1 in the status panel.
    struct Step {
        const char* Action;
        int Page;
    } steps[] = {{"actNextPage", 1}, {"actNextPage", 2}, {"actNextPage", 2}, {"actPriorPage", 1},
                 {"actFirstPage", 0}, {"actPriorPage", 0}, {"actLastPage", 2}};
    for (const Step& step : steps) {
        Trigger(step.Action);
        EXPECT_EQ(form.View()->CurrentPage(), step.Page) << step.Action;
        EXPECT_EQ(form.StatusPanel(0), QString(" Page %1 of 3").arg(step.Page + 1)) << step.Action;
        EXPECT_EQ(form.Thumbnails()->currentRow(), step.Page) << step.Action;
    }
    // A thumbnail click goes to its page.
    form.Thumbnails()->setCurrentRow(0);
    EXPECT_EQ(form.View()->CurrentPage(), 0);
}

TEST_F(PdfManagerTest, ZoomStepsFitsAndMenuPercentages) {
    TTestManager& form = OpenPages({"Alpha", "Bravo"});
    TPdfPageView* view = form.View();
    // Zooming moves along fixed steps: up from 100 to 125 and 150, down from 25 to 10 and from 100
    // to 75. The menu entries set their percentage directly, and the next step goes on from there.
    struct Step {
        const char* Action;
        double Zoom;
    } steps[] = {{"actZoomIn", 125}, {"actZoomIn", 150}, {"actZoomOut", 125}, {"actZoom25", 25}, {"actZoomOut", 10},
                 {"actZoom200", 200}, {"actZoom100", 100}, {"actZoomOut", 75}};
    for (const Step& step : steps) {
        Trigger(step.Action);
        EXPECT_DOUBLE_EQ(view->Zoom(), step.Zoom) << step.Action;
        EXPECT_EQ(form.StatusPanel(1), QString(" Zoom: %1%").arg(step.Zoom)) << step.Action;
    }

    // At the largest zoom pages are drawn piece by piece.
    view->SetZoom(TPdfPageView::MaxZoom);
    // Grabbing the viewport makes it paint at once, so the drawing at this zoom really runs.
    EXPECT_FALSE(view->viewport()->grab().isNull());
    EXPECT_EQ(form.StatusPanel(1), " Zoom: 1600%");

    Trigger("actShrink"); // a whole page in the height of the window
    const int height = view->viewport()->height();
    EXPECT_LE(view->PageRect(0).height(), height);
    // The page may fall short of the window by up to 30 pixels, but never exceed it.
    EXPECT_GE(view->PageRect(0).height(), height - 30);
    Trigger("actStretch"); // the page across the width
    const int width = view->viewport()->width();
    EXPECT_LE(view->PageRect(0).width(), width);
    EXPECT_GE(view->PageRect(0).width(), width - 60);
    EXPECT_EQ(view->FitMode(), TPdfPageView::fmWidth);

    // Ctrl + wheel zooms, the wheel alone scrolls.
    view->SetZoom(100);
    const QPoint centre = view->viewport()->rect().center();
    // An angle delta of 120 is one notch of a common mouse wheel.
    QWheelEvent up(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &up);
    EXPECT_DOUBLE_EQ(view->Zoom(), 125);
    QWheelEvent down(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Read after the zoom, which may itself have moved the scroll bar.
    const int before = view->verticalScrollBar()->value();
    QApplication::sendEvent(view->viewport(), &down);
    EXPECT_DOUBLE_EQ(view->Zoom(), 125);
    EXPECT_GT(view->verticalScrollBar()->value(), before);
}

TEST_F(PdfManagerTest, BookmarksLeadToTheirPagesAndNowhereWithoutATarget) {
    TTestManager& form = OpenForm();
    QTreeWidget* tree = form.BookmarkTree();
    // Emits the tree's signal directly, so no row needs to be visible or hit by a real click.
    const auto click = [&](int row) {
        QTreeWidgetItem* item = tree->topLevelItem(row);
        emit tree->itemClicked(item, 0);
    };
    // Starts away from page 0; otherwise the bookmark without a target could not be seen to leave
    // the page alone.
    click(1);
    EXPECT_EQ(form.View()->CurrentPage(), 1);
    click(2); // "No Target": page index -1
    EXPECT_EQ(form.View()->CurrentPage(), 1);
    click(0);
    EXPECT_EQ(form.View()->CurrentPage(), 0);
}

TEST_F(PdfManagerTest, FindShowsEachPlaceInTurnAndSaysWhenThereIsNone) {
    TTestManager& form = OpenPages({"Alpha one", "Bravo", "Alpha three"});
    // Each search goes on from the last place found: page 0, then page 2 because page 1 has no
    // match, then round to page 0 again.
    EXPECT_TRUE(form.FindText("alpha", false));
    EXPECT_EQ(form.View()->Highlight().PageIndex, 0);
    EXPECT_TRUE(form.FindText("alpha", false));
    EXPECT_EQ(form.View()->Highlight().PageIndex, 2);
    EXPECT_EQ(form.View()->CurrentPage(), 2);
    EXPECT_EQ(form.StatusPanel(0), " Page 3 of 3");
    EXPECT_TRUE(form.FindText("alpha", false)); // wraps to the start
    EXPECT_EQ(form.View()->Highlight().PageIndex, 0);

    // Only "Bravo" is in the file, so the lower-case text fails once case matters, and the message
    // quotes the text as it was typed.
    EXPECT_FALSE(form.FindText("bravo", true)); // match case
    EXPECT_EQ(Messages.Texts().value(0), "Cannot find \"bravo\".");
    EXPECT_TRUE(form.FindText("Bravo", true));
    EXPECT_EQ(form.View()->Highlight().PageIndex, 1);
}

TEST_F(PdfManagerTest, FindButtonOpensTheFindDialog) {
    TTestManager& form = OpenPages({"Alpha", "Bravo", "Charlie"});
    Trigger("actFind");
    // The dialog is not modal: the action returns while it is still open.
    TPdfFindDialog* dialog = form.FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // There is nothing to search for yet. Entering text enables the button, and without that the
    // click below would do nothing.
    EXPECT_FALSE(dialog->FindNextButton()->isEnabled());
    dialog->TextEdit()->setText("Charlie");
    QTest::mouseClick(dialog->FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(form.View()->Highlight().PageIndex, 2);
    EXPECT_EQ(form.View()->CurrentPage(), 2);
}

TEST_F(PdfManagerTest, WebLinksAreOpenedOnlyAfterConfirmation) {
    OpenForm();
    const QPointF link = Centre(TestPdf::WebLinkArea);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    Messages.QueueAnswer(mrNo);
    Click(0, link);
    EXPECT_TRUE(Opened.isEmpty());
    Messages.QueueAnswer(mrYes);
    Click(0, link);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], "https://example.test/help");
    // The question also gives the clicked point in viewport pixels, so the same point is worked
    // out again for the expected text.
    const QPoint at = Form->View()->PointOnPage(0, link);
    EXPECT_EQ(Messages.Texts().value(0), QString("Navigate to link: https://example.test/help (%1, %2)").arg(at.x()).arg(at.y()));
    // Both answers were used up, so each click asked its question.
    EXPECT_EQ(Messages.Unanswered(), 0);
}

TEST_F(PdfManagerTest, LinksThatAreNoWebAddressAreNotOpened) {
    OpenForm();
    Click(0, Centre(TestPdf::FileLinkArea));
    EXPECT_TRUE(Opened.isEmpty());
    // A single warning that names the address appears, with no question, so no answer is queued.
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Warning);
    EXPECT_TRUE(Messages.Texts()[0].contains("file:///etc/passwd"));
}

TEST_F(PdfManagerTest, EditedFormFieldsMarkTheDocumentChangedAndArePrinted) {
    TTestManager& form = OpenForm();
    // Clicking a text field opens a line editor inside the viewport, filled with the field's
    // present text.
    Click(0, Centre(TestPdf::FieldArea));
    auto* editor = form.View()->viewport()->findChild<QLineEdit*>("FieldEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Alpha");
    editor->setText("Bravo Owner");
    // Return puts the text into the document and closes the editor.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(form.View()->IsEditing());
    EXPECT_EQ(form.Document().Fields(0).value(0).Text, "Bravo Owner");
    EXPECT_EQ(form.StatusPanel(2), " Changed: Yes");

    form.PrintFile = TempPath("printed.pdf");
    Trigger("actPrint");
    // The document given to the printer dialog already holds the edit.
    EXPECT_EQ(form.PrintedOwner, "Bravo Owner");
    // The printed output is itself a PDF, so loading it shows that both pages were written.
    TPdfDocument printed;
    QString error;
    ASSERT_TRUE(printed.LoadFromFile(form.PrintFile, error)) << qPrintable(error);
    EXPECT_EQ(printed.PageCount(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone
}

TEST_F(PdfManagerTest, ClickingACheckBoxTogglesIt) {
    TTestManager& form = OpenForm();
    // The check box is on the second page, which must be in view for the click to land on it.
    form.View()->GoToPage(1);
    ASSERT_EQ(form.Document().Fields(1).size(), 1);
    EXPECT_FALSE(form.Document().Fields(1)[0].Checked);
    Click(1, Centre(TestPdf::CheckBoxArea));
    EXPECT_TRUE(form.Document().Fields(1)[0].Checked);
    EXPECT_EQ(form.StatusPanel(2), " Changed: Yes");
    Click(1, Centre(TestPdf::CheckBoxArea));
    EXPECT_FALSE(form.Document().Fields(1)[0].Checked);
}

TEST_F(PdfManagerTest, EscapeLeavesTheFieldAsItWas) {
    TTestManager& form = OpenForm();
    Click(0, Centre(TestPdf::FieldArea));
    auto* editor = form.View()->viewport()->findChild<QLineEdit*>("FieldEditor");
    ASSERT_NE(editor, nullptr);
    editor->setText("Discarded");
    // Escape drops the text typed in the editor; neither the field nor the changed mark is
    // touched.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(form.Document().Fields(0).value(0).Text, "Alpha");
    EXPECT_EQ(form.StatusPanel(2), " Changed: No");
}

TEST_F(PdfManagerTest, CancelledPrintWritesNothing) {
    TTestManager& form = OpenForm();
    form.PrintFile = TempPath("printed.pdf");
    form.AcceptPrint = false;
    Trigger("actPrint");
    // A declined dialog ends the printing before any output, and it is not reported as an error.
    EXPECT_FALSE(QFile::exists(form.PrintFile));
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(PdfManagerTest, SaveAsWritesTheEditedDocumentAndReportsAFailure) {
    TTestManager& form = OpenForm();
    // Edits through the document itself, so this test does not depend on the field editor.
    ASSERT_TRUE(form.Document().SetFieldText(0, form.Document().Fields(0).value(0).Id, "Saved Owner"));
    form.SaveName = TempPath("copy.pdf");
    Trigger("actSaveAs");
    TPdfDocument saved;
    QString error;
    ASSERT_TRUE(saved.LoadFromFile(form.SaveName, error)) << qPrintable(error);
    EXPECT_EQ(saved.Fields(0).value(0).Text, "Saved Owner");

    form.SaveName = TempPath("no/such/folder/copy.pdf");
    Trigger("actSaveAs");
    // The one message comes from the failed save; the successful one before it showed nothing.
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Unable to save "));

    form.SaveName.clear(); // cancelled
    Trigger("actSaveAs");
    // The count is still 1, so a cancelled save adds no message.
    EXPECT_EQ(Messages.Texts().size(), 1);
}

TEST_F(PdfManagerTest, DraggingARectangleSelectsItsText) {
    TTestManager& form = OpenForm();
    QWidget* viewport = form.View()->viewport();
    // The drag spans 5 to 60 percent of the page width and 5 to 16 percent of its height, which
    // takes in the title line.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, form.View()->PointOnPage(0, {0.05, 0.05}));
    QTest::mouseMove(viewport, form.View()->PointOnPage(0, {0.3, 0.1}));
    QTest::mouseMove(viewport, form.View()->PointOnPage(0, {0.6, 0.16}));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, form.View()->PointOnPage(0, {0.6, 0.16}));
    EXPECT_EQ(form.View()->SelectedText(), "Title page");
}

TEST_F(PdfManagerTest, HintsShowInTheFirstPanel) {
    TTestManager& form = OpenPages({"Alpha", "Bravo"});
    // Qt sends this event when the pointer enters an action with a hint, and one with empty text
    // when it leaves. Sending both by hand needs no hovering.
    QStatusTipEvent hint("Navigate to next page.");
    QApplication::sendEvent(&form, &hint);
    EXPECT_EQ(form.StatusPanel(0), "Navigate to next page.");
    QStatusTipEvent none("");
    QApplication::sendEvent(&form, &none);
    // The empty hint brings the page text back.
    EXPECT_EQ(form.StatusPanel(0), " Page 1 of 2");
}

TEST_F(PdfManagerTest, OpenPdfShowsTheWindowModallyUntilClosed) {
    const QString file = TempPath("pages.pdf");
    ASSERT_TRUE(TestPdf::WritePages(file, {"Alpha", "Bravo"}));
    // Stays -1 if the callback never meets a PDF window, which tells that apart from a window
    // without pages.
    int pages = -1;
    // OpenPDF does not return until its window is closed, so the closer must exist before the
    // call, and the thumbnails are counted while the window is still there.
    TModalCloser closer([&](QWidget* window) {
        if (auto* form = qobject_cast<TfrmPDFManager*>(window))
            pages = form->Thumbnails()->count();
    });
    TfrmPDFManager::OpenPDF(file);
    ASSERT_EQ(closer.Seen.size(), 1);
    EXPECT_EQ(closer.Seen[0], "Marlow - PDF: ");
    EXPECT_EQ(pages, 2);
}
