/*
 * Drives the options dialog through its own widgets and checks what reaches the INI stores, the
 * company database and the captured messages. A dialog test first puts values into the fixture's
 * stores, may replace single callbacks in its copy of the services, then opens the dialog and
 * clicks or types as a user would. Stored values must be in place before Open, because the checks
 * expect the dialog to show them straight away. Much of the checking is about the moment of
 * storing: at the click, on leaving a box, or on OK. The two geometry tests use neither fixture
 * nor window and call static functions with made-up screens.
 */
#include "OptionsFixture.h"

#include <algorithm>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include "app/options/RemoteTCFilter.h"
#include "app/options/frmOptionsMaint.h"
#include "database/engine/Database.h"
#include "shell/MarlowIniFile.h"
#include <QListWidget>
#include <QStackedWidget>
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/ProfileIniFile.h"
#include "shell/forms/MapComboBox.h"
#include "shell/forms/PrinterCombo.h"

namespace {
// The dialogs are locals of the test body, so they are gone before TearDown frees the settings and
// the database that their services point to.
class OptionsDialogTest : public TOptionsTest {
protected:
    // Lambdas in the services may capture locals of the test by reference. Such locals must be
    // declared before the dialog, since locals are destroyed in reverse order and the dialog must
    // go first.
    std::unique_ptr<TfrmOptionsMaint> Open(TOptionsServices services) {
        auto dialog = std::make_unique<TfrmOptionsMaint>(services);
        dialog->show();
        return dialog;
    }
    std::unique_ptr<TfrmOptionsMaint> Open() { return Open(Services()); }
    // A text that is not in the list gives index -1 and leaves the box with no selection. Nothing
    // fails here then; a misspelt entry shows up later as an unexpected stored value.
    static void Select(QComboBox* combo, const QString& text) { combo->setCurrentIndex(combo->findText(text)); }
};

TEST_F(OptionsDialogTest, OpensOnGeneralWithItsListsFilled) {
    // 45 is not one of the standard backup entries, so this also proves that an unusual stored
    // value is shown and not replaced by a listed one.
    Put("FilePurgeDays", "45");
    Put("InquiryPurgeDays", "3");
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Options");
    EXPECT_EQ(dialog->pcOptions->currentIndex(), int(TfrmOptionsMaint::pgGeneral));
    EXPECT_EQ(dialog->pcOptions->count(), 10);
    EXPECT_EQ(dialog->pcOptions->tabText(TfrmOptionsMaint::pgStation), "&Station");
    EXPECT_EQ(dialog->Retention[TRetentionList::rlBackup]->currentText(), "45");
    EXPECT_EQ(dialog->Retention[TRetentionList::rlInquiry]->currentText(), "3");
    EXPECT_EQ(dialog->Retention[TRetentionList::rlCompleted]->count(), 6);
    EXPECT_EQ(dialog->mcbFilImportDefTransType->count(), 5);
    // The fixture offers two companies; the one selected is the one its CurrentCompanyName service
    // returns.
    EXPECT_EQ(dialog->CompanyList->currentText(), "FIRST MOTORS");
    // The single row is the station that SetUp inserts.
    EXPECT_EQ(dialog->grdStations->rowCount(), 1);
    EXPECT_EQ(dialog->PrinterTabs.size(), 4);
    EXPECT_EQ(dialog->PrinterTabs[0].Printer->count(), 2);
    // Pages without their subsystem stay hidden.
    for (auto page : {TfrmOptionsMaint::pgKpx, TfrmOptionsMaint::pgRr, TfrmOptionsMaint::pgWebSuite,
                      TfrmOptionsMaint::pgScanImage, TfrmOptionsMaint::pgDMVForms, TfrmOptionsMaint::pgRemoteTC})
        EXPECT_FALSE(dialog->PageVisible(page)) << page;
    EXPECT_TRUE(dialog->PageVisible(TfrmOptionsMaint::pgDocTypes));
}

TEST_F(OptionsDialogTest, BackupsNinetyAndOkStoresIt) {
    auto dialog = Open();
    Select(dialog->Retention[TRetentionList::rlBackup], "90");
    dialog->btnOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Get("FilePurgeDays"), "90");
    // OK writes this field list although the test never touched the import page.
    EXPECT_EQ(Get("ImportDialogSelection"), "Control,Own1Type,LeaseName,Own1LastName,temp,Own2LastName,VehVin");
    EXPECT_FALSE(Settings->DoWelcome()) << "the release was welcomed";
}

TEST_F(OptionsDialogTest, CancelStoresOnlyTheAtOnceValues) {
    // An interface has to be set beforehand, or the click on the no-interface button would have
    // nothing to switch off and the empty value below would prove nothing.
    Put("AcctIntrfcType1", "KPX");
    auto dialog = Open();
    // Taken after opening, so that anything written by the opening itself does not count as a
    // change.
    const QString before = Ini();
    Select(dialog->Retention[TRetentionList::rlBackup], "150");
    // Inverts whatever state the box has, which makes it a real change without the test knowing
    // the default.
    dialog->cbVerboseMessages->setChecked(!dialog->cbVerboseMessages->isChecked());
    dialog->rbNoInterface->click();
    dialog->btnCancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(Get("FilePurgeDays").isEmpty());
    EXPECT_TRUE(Get("MessageDisplay").isEmpty());
    EXPECT_TRUE(Get("RemoteTC").isEmpty()) << "the filter is stored by OK only";
    EXPECT_EQ(Settings->AcctgIntrfcType(), "") << "the accounting choice is written at the click";
    EXPECT_NE(Ini(), before);
    // Both accounting-interface records are switched off at once.
    for (const char* table : {"KpxAcctgIntrfc", "RrAcctgIntrfc"})
        EXPECT_EQ(Company->SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Enabled = 0").arg(table)).toInt(), 1)
            << table;
}

TEST_F(OptionsDialogTest, StationPageLockedUntilTheDailyPassword) {
    // With station type 2 the password can unlock the Add button; the switch to another type at
    // the end of the test takes it away again.
    Put("StationType", "2");
    bool accept = false;
    int asked = 0;
    TOptionsServices services = Services();
    // Captures by reference, so one open dialog can be refused first and admitted later by
    // flipping accept, while asked counts the questions.
    services.SupportAccess = [&](QWidget*) {
        ++asked;
        return accept;
    };
    auto dialog = Open(services);
    EXPECT_FALSE(dialog->TypeGroup->isEnabled());
    EXPECT_FALSE(dialog->grdStations->isEnabled());
    EXPECT_FALSE(dialog->btnAddStation->isEnabled());
    dialog->btnPassword->click();
    EXPECT_FALSE(dialog->TypeGroup->isEnabled()) << "a wrong code changes nothing";
    accept = true;
    dialog->btnPassword->click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(dialog->TypeGroup->isEnabled());
    EXPECT_TRUE(dialog->grdStations->isEnabled());
    EXPECT_TRUE(dialog->btnAddStation->isEnabled());
    // Once unlocked there is nothing left to ask for, so the password button goes grey while the
    // station controls come alive.
    EXPECT_FALSE(dialog->btnPassword->isEnabled());
    // QButtonGroup looks a button up by its id, not by its position on the page.
    dialog->TypeButtons->button(0)->click();
    EXPECT_FALSE(dialog->btnAddStation->isEnabled()) << "stations are added at a central title clerk only";
}

TEST_F(OptionsDialogTest, StationAddedThroughTheGridIsSavedWhenPosted) {
    Put("StationType", "2");
    TOptionsServices services = Services();
    services.SupportAccess = [](QWidget*) { return true; };
    auto dialog = Open(services);
    dialog->pcOptions->setCurrentIndex(TfrmOptionsMaint::pgStation);
    dialog->btnPassword->click();
    dialog->btnAddStation->click();
    // The new row is expected at the end of the grid, after the stations already stored.
    const int row = dialog->grdStations->rowCount() - 1;
    dialog->grdStations->item(row, 0)->setText("side desk");
    dialog->grdStations->item(row, 1)->setText("S5");
    dialog->grdStations->item(row, 2)->setText("T5");
    // Setting the texts from code opens no cell editor and moves no focus, so the row has to be
    // posted by an explicit call.
    dialog->PostStationRow();
    // The name was entered in lower case and is looked up in capitals.
    EXPECT_EQ(Company->SelectValue("SELECT IvTerminalId FROM QzStations WHERE Name = 'SIDE DESK'").toString(), "T5");
    dialog->btnCancel->click();
    // Two rows are the fixture's station and the new one: Cancel does not take back a posted row.
    EXPECT_EQ(Company->SelectValue("SELECT COUNT(*) FROM QzStations").toInt(), 2) << "the station list is stored at once";
}

// Keying a new station and tabbing out of its last box saves it and leaves the grid; the Tab does
// not wrap round into station 1, whose editing would be refused.
TEST_F(OptionsDialogTest, TabOutOfANewStationRowSavesItWithoutAWordAboutStationOne) {
    Put("StationType", "2");
    TOptionsServices services = Services();
    services.SupportAccess = [](QWidget*) { return true; };
    auto dialog = Open(services);
    dialog->activateWindow();
    // QApplication::focusWidget() reports a widget only while a window of the application is
    // active. Without this the loop below could find no editor to type into.
    QApplication::setActiveWindow(dialog.get());
    dialog->pcOptions->setCurrentIndex(TfrmOptionsMaint::pgStation);
    dialog->btnPassword->click();
    dialog->btnAddStation->click();
    QTableWidget* grid = dialog->grdStations;
    const int row = grid->rowCount() - 1;
    // Fills the row as a user would, one cell editor per column. Column 0 ends up in Name and
    // column 2 in IvTerminalId, as the query at the end shows.
    for (int column = 0; column < 3; ++column) {
        grid->setCurrentCell(row, column);
        grid->editItem(grid->item(row, column));
        // The table creates its editor itself, so the test reaches it through the focus. It has to
        // be fetched anew in each round, as the Tab ends the previous edit.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        // Makes sure the focus is inside the grid; otherwise the keys would go to some other box
        // and the failure would be hard to read.
        ASSERT_TRUE(grid->isAncestorOf(editor)) << column;
        QTest::keyClicks(editor, QStringList{"side desk", "S5", "T5"}[column]);
        QTest::keyClick(editor, Qt::Key_Tab);
        // Lets work that the Tab has queued run before the next cell is opened or the result is
        // checked.
        QCoreApplication::processEvents();
    }
    // Had the last Tab wrapped into the first row, the refusal to edit station 1 would be among
    // the messages.
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(Company->SelectValue("SELECT IvTerminalId FROM QzStations WHERE Name = 'SIDE DESK'").toString(), "T5");
}

TEST_F(OptionsDialogTest, StationOneAndReferencedStationsAreGuardedAgainstEdits) {
    Put("StationType", "2");
    // The second station inserted, so it is row 1 of the grid. The test counts on it having id 2,
    // which the inventory item on the next line refers to.
    AddStation("FRONT", "S2", "T2");
    AddInventoryItem(2);
    TOptionsServices services = Services();
    services.SupportAccess = [](QWidget*) { return true; };
    auto dialog = Open(services);
    dialog->pcOptions->setCurrentIndex(TfrmOptionsMaint::pgStation);
    dialog->btnPassword->click();
    QTableWidget* grid = dialog->grdStations;
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->item(0, 0));
    // An open cell editor is a QLineEdit inside the viewport, so finding one tells whether the
    // edit really began.
    auto editing = [grid] { return grid->viewport()->findChild<QLineEdit*>() != nullptr; };
    EXPECT_FALSE(editing()) << "station 1 cannot be edited";
    // The question is asked inside editItem(), so its answer must be waiting before the call.
    Messages.QueueAnswer(mrNo);
    grid->setCurrentCell(1, 0);
    grid->editItem(grid->item(1, 0));
    EXPECT_FALSE(editing()) << "No cancels the edit";
    Messages.QueueAnswer(mrYes);
    grid->editItem(grid->item(1, 0));
    EXPECT_TRUE(editing());
    // The inventory question stands here twice, once for No and once for Yes: an earlier answer is
    // not remembered for the next edit.
    EXPECT_EQ(Messages.Texts(), QStringList({"The title clerk station cannot be edited.",
                                             "There are inventory records which reference this station. Continue with edit?",
                                             "There are inventory records which reference this station. Continue with edit?"}));
}

TEST_F(OptionsDialogTest, EmptyRemoteFilterAsksBeforeClosing) {
    // Type 3 brings up the remote filter page and makes OK look for an empty filter; with type 2
    // the same filter raises no question.
    Put("StationType", "3");
    for (int answer : {int(mrYes), int(mrNo)}) {
        Messages.Clear();
        auto dialog = Open();
        EXPECT_TRUE(dialog->PageVisible(TfrmOptionsMaint::pgRemoteTC));
        // An exclude mark without any field to match still counts as an empty filter, so OK has to
        // ask.
        dialog->FilterLines[0].Exclude->setChecked(true);
        Messages.QueueAnswer(answer);
        dialog->btnOK->click();
        EXPECT_EQ(Messages.Texts().value(0), TRemoteTCFilter::EditQuestion) << answer;
        EXPECT_EQ(Settings->RemoteTC().split(',').value(3), "TRUE") << "stored when OK was pressed";
        // Yes means the user wants to edit the filter: the dialog stays open and turns to that
        // page. No accepts the empty filter and closes. In both cases the filter has already been
        // stored.
        if (answer == mrYes) {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(dialog->pcOptions->currentIndex(), int(TfrmOptionsMaint::pgRemoteTC));
        } else {
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
    }
}

TEST_F(OptionsDialogTest, ExtensionChangeClearsTheMappingFields) {
    // The extension box is filled from the names of such definition files in the import folder, so
    // both must exist before the dialog opens. Their content does not matter here.
    for (const char* name : {"QZ_REY.CSV", "QZ_KPX.CSV"})
        WriteFile(ImportDir() + name, "x");
    Settings->SetDealImportExt("REY");
    Settings->SetImportXMLFile("/maps/REY.ltm");
    Settings->SetImportXSLTFile("/maps/REY.xslt");
    // Stands in for the web-suite module: both services work on this flag, so the test can see
    // when the dialog reads and writes it.
    bool webSuite = true;
    TOptionsServices services = Services();
    services.WebSuiteEnabled = [&webSuite] { return webSuite; };
    services.SetWebSuiteEnabled = [&webSuite](bool on) { webSuite = on; };
    auto dialog = Open(services);
    EXPECT_EQ(dialog->cbImportExt->currentText(), "REY");
    EXPECT_FALSE(dialog->cbxKPXWebSuite->isEnabled());
    // The list option depends on a mapping file, and REY.xslt was set above.
    EXPECT_TRUE(dialog->chkShowImportList->isEnabled());
    dialog->cbImportExt->setCurrentIndex(dialog->cbImportExt->findText("KPX"));
    EXPECT_TRUE(dialog->cbxKPXWebSuite->isEnabled());
    EXPECT_TRUE(dialog->cbxKPXWebSuite->isChecked()) << "the box shows the web-suite flag";
    dialog->cbxKPXWebSuite->click();
    EXPECT_FALSE(webSuite) << "the flag is written at the click";
    // Leaving the extension box is what clears the mapping fields; the test calls the handler
    // directly instead of moving the focus.
    dialog->ExtensionExit();
    EXPECT_TRUE(dialog->edtXMLFile->text().isEmpty());
    EXPECT_TRUE(dialog->edtXSLTFile->text().isEmpty());
    // KPX has no mapping file now, so the condition for the import list is gone.
    EXPECT_FALSE(dialog->chkShowImportList->isEnabled());
    dialog->btnCancel->click();
    EXPECT_TRUE(Settings->ImportXSLTFile().endsWith("REY.xslt")) << "the cleared fields wait for OK";
}

TEST_F(OptionsDialogTest, WebSuiteBoxStaysOffWithoutTheWebSuiteModule) {
    WriteFile(ImportDir() + "QZ_KPX.CSV", "x");
    Settings->SetDealImportExt("KPX");
    // The plain fixture services carry no web-suite callbacks, so the KPX extension alone must not
    // enable the box.
    auto dialog = Open();
    EXPECT_EQ(dialog->cbImportExt->currentText(), "KPX");
    EXPECT_FALSE(dialog->cbxKPXWebSuite->isEnabled());
    EXPECT_FALSE(dialog->PageVisible(TfrmOptionsMaint::pgWebSuite));
}

TEST_F(OptionsDialogTest, KeysOfFoldersStayAsTyped) {
    auto dialog = Open();
    dialog->activateWindow();
    dialog->edtBackupDir->clear();
    dialog->edtBackupDir->setFocus();
    // Folder boxes let lower case, slashes and the minus through; the key filter for ordinary
    // boxes would change or drop them.
    QTest::keyClicks(dialog->edtBackupDir, "/data/back-up");
    EXPECT_EQ(dialog->edtBackupDir->text(), "/data/back-up");
    // The box tested next lies on the second import page, and a hidden widget cannot take the
    // focus.
    dialog->pcImport->setCurrentIndex(1);
    dialog->edEntpriseID->setFocus();
    // An ordinary box: the letters are turned into capitals and the minus is dropped, so three
    // keys leave two characters.
    QTest::keyClicks(dialog->edEntpriseID, "a-b");
    EXPECT_EQ(dialog->edEntpriseID->text(), "AB");
}

TEST_F(OptionsDialogTest, TheImportFolderShowsItsWholePath) {
    const QString folder = ImportDir() + "DEALER SYSTEMS/EASTSIDE MOTORS/IMPORT/";
    QDir().mkpath(folder);
    Settings->SetDealImportDir(folder);
    auto dialog = Open();
    QLineEdit* edit = dialog->edtImportDir;
    // The width and cursor checks below mean something only if the whole path is in the field.
    ASSERT_EQ(edit->text(), folder);
    // As wide as its path, up to the field's limit (the temporary root's own length varies); the
    // limit keeps the General page within a 1024x768 screen.
    EXPECT_GE(edit->width(), std::min(edit->fontMetrics().horizontalAdvance(folder), 250)) << "the field is as wide as its path";
    EXPECT_EQ(edit->cursorPosition(), 0) << "a path too long for the field shows from its start";
}

// A click puts the cursor into the box without picking a part; typed digits still set the time.
TEST_F(OptionsDialogTest, DigitsTypedIntoTheTimeBoxSetTheTime) {
    auto dialog = Open();
    dialog->activateWindow();
    QTimeEdit* box = dialog->meProcTime;
    // The line edit inside the time box, needed to set the cursor and the selection as a mouse
    // click would leave them.
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The cursor decides which part the digits start in, and each case begins at 14:30:00. At 1
    // the digits 0130 fill the hour and run on into the minutes, giving 01:30:00. At 4, 45
    // replaces the minutes, and at 8 the seconds.
    const struct {
        int Cursor;
        const char* Typed;
        QTime Expected;
    } cases[] = {{1, "0130", QTime(1, 30, 0)}, {4, "45", QTime(14, 45, 0)}, {8, "45", QTime(14, 30, 45)}, {0, "0930", QTime(9, 30, 0)}};
    for (const auto& c : cases) {
        box->setTime(QTime(14, 30, 0));
        box->setFocus();
        // Taking the focus may select a part of the time. With a selection the digits would simply
        // replace it, and the case of a bare cursor would go untested.
        edit->deselect();
        edit->setCursorPosition(c.Cursor);
        ASSERT_FALSE(edit->hasSelectedText());
        QTest::keyClicks(box, c.Typed);
        EXPECT_EQ(box->time(), c.Expected) << c.Typed << " at " << c.Cursor;
    }
}

// A daily-run time the daily run would replace is told when the box is left, once; a time it
// keeps is not.
TEST_F(OptionsDialogTest, ADailyTimeThatIsReplacedIsToldWhenTheBoxIsLeftOrOnOk) {
    // Both ends of the range are kept: 00:00:00 and 01:50:00 bring no notice, while one second
    // later does.
    EXPECT_TRUE(TfrmOptionsMaint::DailyTimeNotice(QTime(1, 50, 0)).isEmpty());
    EXPECT_TRUE(TfrmOptionsMaint::DailyTimeNotice(QTime(0, 0, 0)).isEmpty());
    EXPECT_TRUE(TfrmOptionsMaint::DailyTimeNotice(QTime(1, 50, 1)).contains("01:50:01 will not be used"));
    // Only the notices about the daily time (OK may say other things here).
    const auto notices = [this] { return Messages.Texts().filter("daily processing"); };
    {
        auto dialog = Open();
        dialog->meProcTime->setTime(QTime(3, 0, 0));
        // Emitting the signal by hand stands in for leaving the box, without depending on focus
        // changes.
        emit dialog->meProcTime->editingFinished();
        ASSERT_EQ(notices().size(), 1);
        EXPECT_EQ(notices().last(), TfrmOptionsMaint::DailyTimeNotice(QTime(3, 0, 0)));
        EXPECT_TRUE(notices().last().contains("between 00:00 and 01:50")) << notices().last().toStdString();
        // OK checks the time too, but must not repeat a notice already given for the same time.
        dialog->btnOK->click();
        EXPECT_EQ(notices().size(), 1) << "told once for the same time";
    }
    Messages.Clear();
    auto dialog = Open();
    dialog->meProcTime->setTime(QTime(22, 15, 0));  // changed without leaving the box
    // The box was never left, so here OK itself has to give the notice.
    dialog->btnOK->click();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().last().contains("22:15:00")) << notices().last().toStdString();
    Messages.Clear();
    // The new dialog is opened before the assignment destroys the old one, so for a moment both
    // exist.
    dialog = Open();
    dialog->meProcTime->setTime(QTime(0, 45, 0));
    emit dialog->meProcTime->editingFinished();
    dialog->btnOK->click();
    EXPECT_TRUE(notices().isEmpty());
}

// OK with the import left as it was leaves Get Deals as it was; a changed import choice decides.
TEST_F(OptionsDialogTest, GetDealsStaysAsItWasWhenTheImportIsNotChanged) {
    // Both starting values are tried, since a dialog that wrote a fixed value on OK would pass
    // with one of them.
    for (bool before : {true, false}) {
        Settings->SetFnIImport(before);
        auto dialog = Open();
        dialog->btnOK->click();
        EXPECT_EQ(Settings->FnIImport(), before) << before;
    }
    // Starts from true, so that the false at the end can only come from the changed import choice.
    Settings->SetFnIImport(true);
    auto dialog = Open();
    ASSERT_TRUE(dialog->cbImportExt->currentText().isEmpty()) << "no file import chosen";
    dialog->chkDirectImport->click();  // direct import without a dealer system: nothing to get
    dialog->cbDMS->setCurrentIndex(-1);
    dialog->btnOK->click();
    EXPECT_FALSE(Settings->FnIImport());
}

// Options opens again at the size and place it was left at, within the screen (its pages
// scroll where the screen is too small for them).
TEST_F(OptionsDialogTest, ReopensAtTheSizeItWasLeft) {
    // Kept outside the blocks below: each block destroys its dialog before the next one opens,
    // while these values are still needed.
    QRect left;
    QRect screen;
    {
        auto dialog = Open();
        screen = dialog->screen()->availableGeometry();
        // Its pages scroll: it fits on a screen smaller than they are.
        EXPECT_LE(dialog->minimumSizeHint().width(), screen.width());
        EXPECT_LE(dialog->minimumSizeHint().height(), screen.height());
        // Left at the bottom right corner of the screen, its frame within it.
        const QSize frame = dialog->frameGeometry().size() - dialog->size();
        // How far the content lies inside the window frame, for example below the title bar.
        const QPoint inset = dialog->geometry().topLeft() - dialog->frameGeometry().topLeft();
        // A little larger than the minimum, so a restored size cannot be mistaken for the smallest
        // one, yet never larger than the screen leaves room for inside the frame.
        const QSize size = (dialog->minimumSizeHint() + QSize(120, 60)).boundedTo(screen.size() - frame);
        // Puts the frame's right and bottom edges on those of the screen. With a 1024 x 768
        // screen, a frame of 8 x 29 and a content of 700 x 500, the frame starts at 1024 - 8 - 700
        // = 316 and 768 - 29 - 500 = 239, and the inset leads from there to the content.
        left = QRect(screen.topLeft() + inset +
                         QPoint(screen.width() - frame.width() - size.width(), screen.height() - frame.height() - size.height()),
                     size);
        dialog->setGeometry(left);
        // Closing with Cancel is enough for size and place to be kept.
        dialog->btnCancel->click();
    }
    {
        auto dialog = Open();
        // Placing a window may need events from the window system, so these run before the
        // geometry is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->size(), left.size());
        EXPECT_EQ(dialog->geometry().topLeft(), left.topLeft());
        EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
        // Left much wider and further out than the screen: it comes back on the screen.
        dialog->setGeometry(QRect(screen.right() - 50, screen.top() - 40, screen.width() * 2, dialog->height()));
        dialog->btnCancel->click();
    }
    auto dialog = Open();
    QCoreApplication::processEvents();
    // Tests the frame and not just the content, so that the title bar stays within reach as well.
    EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
        << dialog->frameGeometry().x() << "," << dialog->frameGeometry().width();
}

// Where it reopens: the place and size it was left at, moved and cut to stay on the screen.
TEST(OptionsGeometryTest, ReopensWhereItWasLeftWithinTheScreen) {
    const QRect screen(0, 0, 1024, 768);
    const QSize least(600, 400);
    // Centring halves the free space: (1024 - 760) / 2 = 132 and (768 - 520) / 2 = 124. A window
    // hanging off the right and bottom keeps its size and moves to 1024 - 700 = 324 and 768 - 500
    // = 268.
    const struct {
        const char* Name;
        QRect Last;
        QSize Wanted;
        QRect Expected;
    } cases[] = {
        {"first opening: centred", QRect(), QSize(760, 520), QRect(132, 124, 760, 520)},
        {"left where it was", QRect(50, 40, 700, 500), QSize(), QRect(50, 40, 700, 500)},
        {"never smaller than its boxes", QRect(50, 40, 300, 200), QSize(), QRect(50, 40, 600, 400)},
        {"wider than the screen is cut", QRect(0, 0, 1900, 900), QSize(), QRect(0, 0, 1024, 768)},
        {"hanging off the right is moved back", QRect(900, 600, 700, 500), QSize(), QRect(324, 268, 700, 500)},
        {"above and left of the screen is moved in", QRect(-300, -50, 700, 500), QSize(), QRect(0, 0, 700, 500)},
    };
    for (const auto& c : cases) {
        // A default QRect is invalid and stands for a first opening, the one case in which Wanted
        // is used. The other cases ask for the size the window was left with.
        const QSize wanted = c.Last.isValid() ? c.Last.size() : c.Wanted;
        EXPECT_EQ(TfrmOptionsMaint::FittedGeometry(c.Last, wanted, least, screen, QPoint()), c.Expected) << c.Name;
    }
}

// Each opening shows the size it was left with, whether or not the window manager has framed it
// yet when it is shown: it does not grow by its frame at each opening.
TEST(OptionsGeometryTest, EachOpeningKeepsTheSizeLeftWhateverTheFrameKnown) {
    const QRect screen(0, 0, 1024, 768);
    const QSize least(600, 400), frame(8, 29);
    QRect left(2, 40, 900, 600);  // the frame's place, the size inside it
    // Mixes openings with and without a known frame, and each round starts from the result of the
    // one before. An error of one frame per opening would therefore add up and be caught. With the
    // frame known, 900 x 600 becomes 908 x 629, which still fits the screen from (2, 40), so no
    // cutting disturbs the comparison.
    for (const QSize& known : {QSize(), frame, QSize(), QSize(), frame}) {
        const QRect reopened = TfrmOptionsMaint::ReopenedFrame(left, known, QSize(), least, screen, QPoint());
        EXPECT_EQ(reopened.size() - known, QSize(900, 600)) << "frame known: " << !known.isEmpty();
        EXPECT_EQ(reopened.topLeft(), QPoint(2, 40));
        // What the dialog keeps when it is closed again with the frame the window manager gave it.
        left = QRect(reopened.topLeft(), reopened.size() - known);
    }
    // Left as large as the screen: with its frame it is cut to the screen, never beyond it.
    const QRect full = TfrmOptionsMaint::ReopenedFrame(QRect(0, 0, 1024, 768), frame, QSize(), least, screen, QPoint());
    // The size left plus the frame would be 1032 x 797, more than the screen holds.
    EXPECT_TRUE(screen.contains(full)) << full.width() << "x" << full.height();
}

TEST_F(OptionsDialogTest, TestPrinterStoresTheTagMarginsEvenOnCancel) {
    int printed = 0;
    TOptionsServices services = Services();
    services.TestPrint = [&printed] { ++printed; };
    auto dialog = Open(services);
    // The tab is found by its group number and not by its position; group 3 is the one whose
    // margins the test print stores.
    for (const auto& tab : dialog->PrinterTabs)
        if (tab.Group == 3) {
            tab.Left->setText("25");
            tab.Top->setText("");
        }
    dialog->btnTestPrinter->click();
    dialog->btnCancel->click();
    EXPECT_EQ(printed, 1);
    // A new setting object is built on the same INI path, so the check sees what was stored and
    // not what the dialog still shows.
    EXPECT_EQ(TQuorPrinterSetting(3, PrinterIni()).LeftMargin(), 25);
    EXPECT_EQ(TQuorPrinterSetting(3, PrinterIni()).TopMargin(), 0);
}

TEST_F(OptionsDialogTest, DocumentTypesSavedAtOnce) {
    // The value holds the check mark, the page count and the code, in that order. It must be
    // written before the dialog opens and loads the list.
    Settings->DocTypeINI().WriteString("ALL_DOC_TYPES", "POWER OF ATTORNEY", "1,2,POA");
    auto dialog = Open();
    ASSERT_EQ(dialog->CheckListBoxDocTypes->count(), 1);
    EXPECT_EQ(dialog->CheckListBoxDocTypes->item(0)->checkState(), Qt::Checked);
    // Nothing was clicked yet, so the first entry is already the current one after opening.
    EXPECT_EQ(dialog->EditPages->text(), "2");
    dialog->CheckListBoxDocTypes->item(0)->setCheckState(Qt::Unchecked);
    dialog->EditPages->setText("11");
    // More than ten pages are refused, and the false result reports that the field cannot be left
    // like this.
    EXPECT_FALSE(dialog->PagesExit());
    dialog->EditPages->setText("3");
    EXPECT_TRUE(dialog->PagesExit());
    dialog->ButtonSave->click();
    dialog->btnCancel->click();
    // Reads through a new object on the same file, which shows that Save reached the file and that
    // Cancel did not undo it.
    EXPECT_EQ(TProfileIniFile(Settings->DocTypeINI().FileName()).ReadString("ALL_DOC_TYPES", "POWER OF ATTORNEY"),
              "0,3,POA");
}
} // namespace
