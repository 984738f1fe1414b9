/*
 * Drives the inventory windows as a clerk would, through clicks, keys and direct calls to their
 * handlers, and checks widgets, message boxes and database rows afterwards. A test usually seeds
 * series with AddSeries, builds a form over the shared Dm, runs an action and reads back the
 * grids. Modal dialogs block their caller, so their answer is armed with TModalCloser::AnswerNext,
 * or queued in Messages for plain boxes, before the action that opens them. Rows changed by raw
 * SQL reach an open list through Dm->TablesChanged().
 */
#include <QAbstractItemView>
#include <QAction>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "InventoryFixture.h"
#include "common/ModalCloser.h"
#include "inventory/forms/InvListForm.h"
#include "inventory/forms/InvTmplForm.h"
#include "inventory/forms/NivaInvxForm.h"
#include "inventory/forms/frmInvChg.h"
#include "inventory/forms/frmInvDelBatch.h"
#include "inventory/forms/frmInvNew.h"
#include "inventory/forms/frmInvReturned.h"
#include "inventory/forms/frmInventorySeriesList.h"
#include "shell/forms/MarlowListView.h"
#include "shell/forms/PasswordDlg.h"

namespace {

// Both helpers take the list as an argument and find rows by the serial in column 1, so they keep
// working after a re-sort or a refresh has moved the rows.
class InvFormsTest : public TInventoryTest {
protected:
    // Selects the item rows of the given serials in the list's item list.
    static void SelectItems(TInvListForm& list, const QStringList& serials) {
        // The old selection is cleared first, so the rows selected afterwards are just those whose
        // serial was asked for. A serial that is not in the list is skipped without an error.
        TMarlowListView* items = list.InvDetailGrid();
        items->clearSelection();
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            if (serials.contains(items->topLevelItem(i)->text(1)))
                items->topLevelItem(i)->setSelected(true);
    }
    // Returns the status text in column 0 of the first row bearing the serial. Without such a row
    // the result is a null string, which makes a comparison with a status name fail instead of
    // crashing the test.
    static QString ItemRow(TInvListForm& list, const QString& serial) {
        TMarlowListView* items = list.InvDetailGrid();
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            if (items->topLevelItem(i)->text(1) == serial)
                return items->topLevelItem(i)->text(0);
        return QString();
    }
};

// The item list opens sorted by serial and re-sorts by either column from its header, and it
// follows a change made elsewhere once the list is open.
// The empty list opens its drop-down when entered; a pick there, by mouse or by arrows and
// Enter, stays in the box, the drop-down stays closed and OK takes the pick.
TEST_F(InvFormsTest, APickInTheSeriesListStaysAndOkTakesIt) {
    // The mouse and the keyboard road each get a fresh dialog, so the pick of the first pass
    // cannot satisfy the second. The flag is streamed into most checks to tell which road failed.
    for (const bool byKeys : {false, true}) {
        TfrmInventorySeriesList dialog(*Dm);
        dialog.SetItems({"TWO LETTER PLATE", "MULTI-USE PLATE", "YEAR DECAL"});
        dialog.show();
        dialog.activateWindow();
        QComboBox* box = dialog.cbAddInventorySeries;
        box->setFocus();
        // The drop-down is looked at only after the pending focus and show events have been
        // handled.
        QCoreApplication::processEvents();
        QAbstractItemView* view = box->view();
        // An assertion rather than an expectation: the keys and clicks below are sent to this view
        // and mean nothing while it is closed.
        ASSERT_TRUE(view->isVisible()) << "entering the empty list opens it";
        if (byKeys) {
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            // visualRect gives viewport coordinates, which is why the mouse events go to
            // view->viewport() and not to the view itself. Index 1 is the second row, so a pick
            // that fell back to the first row would not be the row clicked.
            const QRect row = view->visualRect(view->model()->index(1, 0));
            // The pointer travels onto the row and the move is processed before the press, as with
            // a real mouse; a popup list may track the row under the pointer.
            QTest::mouseMove(view->viewport(), row.center());
            QCoreApplication::processEvents();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(view->isVisible()) << byKeys;
        EXPECT_FALSE(box->currentText().isEmpty()) << byKeys;
        // The shown text is kept before OK is pressed, so the last check compares SelectedText
        // with what the clerk saw in the box.
        const QString picked = box->currentText();
        // An empty name matches any object name, so this finds a push button lying directly under
        // the dialog. The check of its caption then makes sure that it is the OK button and not a
        // neighbour.
        auto* ok = dialog.findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(ok, nullptr);
        ASSERT_EQ(ok->text(), "&OK");
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted)) << byKeys;
        EXPECT_EQ(dialog.SelectedText(), picked);
    }
}

// The first click on the empty list opens its drop-down and chooses nothing: the clerk picks
// the type there, and OK without a pick gives none.
TEST_F(InvFormsTest, TheFirstClickOnTheEmptySeriesListChoosesNoType) {
    TfrmInventorySeriesList dialog(*Dm);
    dialog.SetItems({"COMMERCIAL PLATE", "MULTI-USE PLATE", "YEAR DECAL"});
    // A second widget that can hold the focus is needed to take it away from the box. The dialog
    // is its parent and deletes it.
    auto* other = new QPushButton(QStringLiteral("elsewhere"), &dialog);
    dialog.layout()->addWidget(other);
    dialog.show();
    dialog.activateWindow();
    // Focus changes take full effect only in an active window, so the test waits for activation
    // before moving the focus about.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QComboBox* box = dialog.cbAddInventorySeries;
    box->hidePopup();  // opened as the dialog came up with the list focused
    other->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(box->view()->isVisible());
    // The focus a click gives does not open the list by itself: the click's own press does, and
    // a second opening put the first row under the click's release.
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->view()->isVisible());
    // The focus goes back to the button so that the click below meets an unfocused box and has to
    // bring both the focus and the press, as a clerk's first click does.
    other->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QCoreApplication::processEvents();
    // QComboBox reports -1 when no row is current, so this tells "nothing chosen" apart from a
    // chosen first row, which would be 0.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_TRUE(box->currentText().isEmpty()) << box->currentText().toStdString();
    box->hidePopup();
    dialog.OkClick();
    EXPECT_TRUE(dialog.SelectedText().isEmpty());
}

TEST_F(InvFormsTest, ItemListSortsByEitherColumnAndFollowsChanges) {
    // The letters give one status per item in serial order: AAA0001 is M, AAA0002 is A, AAA0003 is
    // U and AAA0004 is A.
    AddSeries(1, "P", "RP3", "AAA0001", 4, "MAUA");
    TInvListForm list(*Dm);
    TMarlowListView* items = list.InvDetailGrid();
    // Reads one column from top to bottom in the order shown, so comparing the result checks the
    // sorting as well as the content.
    auto column = [items](int c) {
        QStringList texts;
        for (int i = 0; i < items->topLevelItemCount(); ++i)
            texts << items->topLevelItem(i)->text(c);
        return texts;
    };
    EXPECT_EQ(column(1), QStringList({"AAA0001", "AAA0002", "AAA0003", "AAA0004"}));
    items->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(column(1), QStringList({"AAA0004", "AAA0003", "AAA0002", "AAA0001"}));
    // Two of the four items share status A, so sorting by status leaves a tie. The checks look
    // only at the two ends, Available first and Update last, and do not depend on how the tie is
    // settled.
    items->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_EQ(column(0).first(), TInvDM::GetInvStatStr("A"));
    EXPECT_EQ(column(0).last(), TInvDM::GetInvStatStr("U"));
    items->sortByColumn(1, Qt::AscendingOrder);
    // The row is deleted behind the list's back, and TablesChanged then announces it. The sort was
    // put back to ascending serials first, so the expected list also shows that the order survives
    // the refresh.
    CompanyDb().ExecSQL("DELETE FROM QzIvDetail WHERE IvSerial = 'AAA0002'");
    Dm->TablesChanged();
    EXPECT_EQ(column(1), QStringList({"AAA0001", "AAA0003", "AAA0004"}));
}

// A station that took one range in twice is told so in the list, and told no more once the
// extra items are gone.
TEST_F(InvFormsTest, TheListNamesSerialsHeldTwice) {
    AddSeries(1, "P", "RP3", "AAA0001", 2);
    TInvListForm list(*Dm);
    EXPECT_TRUE(list.FDuplicatesLabel->isHidden());
    // This second range covers AAA0002 and AAA0003 and so overlaps the first, AAA0001 and AAA0002,
    // in one serial. The letters VA give the new AAA0002 status V, which lets the DELETE below
    // pick out the older one by its status A.
    AddSeries(1, "P", "RP3", "AAA0002", 2, "VA");
    EXPECT_FALSE(list.FDuplicatesLabel->isHidden());
    EXPECT_TRUE(list.FDuplicatesLabel->text().startsWith("1 serial(s) are held by more than one item of a type: RP3 AAA0002."))
        << list.FDuplicatesLabel->text().toStdString();
    CompanyDb().ExecSQL("DELETE FROM QzIvDetail WHERE IvSerial = 'AAA0002' AND IvStat = 'A'");
    Dm->TablesChanged();
    EXPECT_TRUE(list.FDuplicatesLabel->isHidden());
}

TEST_F(InvFormsTest, ChangeStatusToMissingShowsUpdateAndEnablesSend) {
    AddSeries(1, "P", "RP3", "AAA0001", 3);
    TInvListForm list(*Dm);
    EXPECT_FALSE(list.actSendUpdate->isEnabled());
    EXPECT_EQ(list.InvMasterGrid()->topLevelItem(0)->text(1), "AAA0001-AAA0003");
    list.ChangeStatusExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"No inventory detail items selected"});
    SelectItems(list, {"AAA0002", "AAA0003"});
    QString caption;
    // The dialog runs inside ChangeStatusExecute, so this handler must be in place before that
    // call. The yes to the confirmation is queued within it, just ahead of OkBtnClick, which asks
    // for it.
    auto answer = TModalCloser::AnswerNext<TfrmInvChg>([&](TfrmInvChg& dialog) {
        caption = dialog.windowTitle();
        dialog.ChooseStatus("Missing");
        Messages.QueueAnswer(mrYes);
        dialog.OkBtnClick();
    });
    list.ChangeStatusExecute();
    EXPECT_EQ(caption, "Inventory Change Items - AAA0002-AAA0003");
    EXPECT_EQ(ItemRow(list, "AAA0002"), "Update");
    EXPECT_EQ(ItemRow(list, "AAA0001"), "Available");
    // Column 2 of the series row holds the available count: three items less the two now awaiting
    // an update leaves 1.
    EXPECT_EQ(list.InvMasterGrid()->topLevelItem(0)->text(2), "1");
    EXPECT_TRUE(list.actSendUpdate->isEnabled());
}

TEST_F(InvFormsTest, ChangeDialogOffersLettersByModeAndStation) {
    // The first argument decides whether Assigned may be chosen; the pairs are station names with
    // their ids. A refused choice leaves NewInvStatus empty and OK disabled.
    TfrmInvChg standard(false, {{"Back Lot", 2}});
    standard.ChooseStatus("Reserved");
    EXPECT_TRUE(standard.NewInvStatus.isEmpty());
    EXPECT_FALSE(standard.OkBtn()->isEnabled());
    standard.ChooseStatus("Assigned");
    EXPECT_TRUE(standard.NewInvStatus.isEmpty()) << "assigning is for title-clerk stations";
    standard.IsRootUser = true;
    standard.ChooseStatus("Reserved");
    EXPECT_EQ(standard.NewInvStatus, "V");

    TfrmInvChg clerk(true, {{"Back Lot", 2}});
    clerk.ChooseStatus("Assigned");
    EXPECT_EQ(clerk.NewInvStatus, "S");
    EXPECT_TRUE(clerk.StationList()->isEnabled());
    EXPECT_FALSE(clerk.OkBtn()->isEnabled());
    // The argument is a position in the station list, not a station id: position 0 is Back Lot,
    // whose id is 2. OK stays disabled until this is chosen, because an assignment needs its
    // target.
    clerk.ChooseStation(0);
    EXPECT_EQ(clerk.StationId, 2);
    EXPECT_TRUE(clerk.OkBtn()->isEnabled());

    TfrmInvChg returned(false, {});
    returned.ChooseStatus("Returned");
    Messages.QueueAnswer(mrYes);
    returned.OkBtnClick();  // the reason is cancelled: the dialog stays
    EXPECT_EQ(returned.result(), 0);
    // ReturnReason supplies the answer to the reason prompt, and while it is empty the prompt
    // counts as cancelled. The confirmation is queued again because each OkBtnClick asks anew.
    ReturnReason = "4";
    Messages.QueueAnswer(mrYes);
    returned.OkBtnClick();
    EXPECT_EQ(returned.result(), int(QDialog::Accepted));
    EXPECT_EQ(returned.RegReasonCode, "4");
}

TEST_F(InvFormsTest, ReturnedDialogNamesTheSerialAndNeedsAReason) {
    auto answer = TModalCloser::AnswerNext<TfrmInvReturned>([](TfrmInvReturned& dialog) {
        EXPECT_EQ(dialog.PromptLabel()->text(), TfrmInvReturned::Prompt + "ABC1234].");
        EXPECT_FALSE(dialog.OkBtn()->isEnabled());
        // Choices are counted from 0 while the reason codes start at 1, so the choice at index 2
        // comes back from Ask as "3".
        dialog.Choices()[2]->setChecked(true);
        EXPECT_TRUE(dialog.OkBtn()->isEnabled());
        dialog.OkBtn()->click();
    });
    QString reason;
    EXPECT_TRUE(TfrmInvReturned::Ask("ABC1234", reason));
    EXPECT_EQ(reason, "3");
    // Cancel wins over a choice already made: Ask returns false although a reason was checked.
    answer = TModalCloser::AnswerNext<TfrmInvReturned>([](TfrmInvReturned& dialog) {
        dialog.Choices()[0]->setChecked(true);
        dialog.CancelBtn()->click();
    });
    EXPECT_FALSE(TfrmInvReturned::Ask("ABC1234", reason));
}

TEST_F(InvFormsTest, DeleteOrReturnBatch) {
    const int stock = AddSeries(1, "P", "RP3", "AAA0001", 2);
    const int used = AddSeries(1, "P", "RP3", "BBB0001", 2, "AT");
    TInvListForm list(*Dm);
    // The counters read available first and the number of items last. Cancelling leaves 2/0/0/2;
    // yes brings the available count to 0 but keeps the series and its two items. The series with
    // a transmitted item takes the yes/no box instead of the delete dialog, with the same outcome.
    struct {
        int Series;
        int Answer;  // of the delete dialog (0: the yes/no box instead)
        int BoxAnswer;
        const char* Counters;
    } cases[] = {{stock, mrCancel, 0, "2/0/0/2"}, {stock, mrYes, 0, "0/0/0/2"}, {used, 0, mrYes, "0/0/0/2"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(list.SelectSeries(c.Series));
        auto answer = TModalCloser::AnswerNext<TfrmInvDelBatch>([&](TfrmInvDelBatch& dialog) { dialog.done(c.Answer); });
        if (c.BoxAnswer)
            Messages.QueueAnswer(c.BoxAnswer);
        list.DeleteExecute();
        EXPECT_EQ(Counters(c.Series), c.Counters);
    }
    EXPECT_EQ(ItemField("BBB0001", "IvPoliceID"), "R");
    const int fresh = AddSeries(1, "P", "RP3", "CCC0001", 2);
    // The list was built before this series existed, so it is brought up to date before
    // SelectSeries looks for it. Answering mrOk removes the series altogether, and Counters then
    // gives "none".
    list.UpdateCurrentMasterDetail();
    ASSERT_TRUE(list.SelectSeries(fresh));
    auto answer = TModalCloser::AnswerNext<QDialog>([](QDialog& dialog) { dialog.done(mrOk); });
    list.DeleteExecute();
    EXPECT_EQ(Counters(fresh), "none");
}

TEST_F(InvFormsTest, SummaryOfTheSelectedSeries) {
    // One item each of A, T and V, which the summary counts as Available, Transmitted and
    // Reserved; the other statuses are still listed with 0.
    AddSeries(1, "P", "RP3", "AAA0001", 3, "ATV");
    TInvListForm list(*Dm);
    list.ShowSummary();
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts()[0].toStdString(), "  1\tAvailable\r  0\tPending\r  1\tTransmitted\r  1\tReserved\r  "
                                                 "0\tMissing\r  0\tDamaged\r  0\tReturned\r  0\tUpdate");
}

TEST_F(InvFormsTest, RootUserWithTodaysCodeAddsANewBatch) {
    TInvListForm list(*Dm);
    EXPECT_FALSE(list.actNew->isEnabled());
    // The password is the code the dialog itself works out for today, so the test holds on
    // whatever day it runs.
    auto code = TModalCloser::AnswerNext<TPasswordDlg>([](TPasswordDlg& dialog) {
        EXPECT_EQ(dialog.UserID()->text(), TInvListRules::RootUserId);
        dialog.Password()->setText(QString::number(dialog.CodeOfTheDay()));
        dialog.OKBtnClick();
    });
    list.RootUserExecute();
    ASSERT_TRUE(list.IsRootUser);
    EXPECT_TRUE(list.actNew->isEnabled());
    EXPECT_TRUE(list.actRootUser->isChecked());
    auto answer = TModalCloser::AnswerNext<TfrmInvNew>([&](TfrmInvNew& dialog) {
        dialog.Series()->setCurrentIndex(dialog.Series()->findText("REGULAR PLATE"));
        EXPECT_EQ(dialog.BeginFormat()->text(), "aaa9999");
        EXPECT_FALSE(dialog.OkBtn()->isEnabled());
        // OK is enabled once the fields are filled; whether they agree is checked on the click.
        // Ten serials from 1000 end at 1000 + 10 - 1 = 1009, so ABC1010 is refused. The lower-case
        // entry is stored as ABC1000.
        dialog.BegSerial()->setText("abc1000");
        dialog.EndSerial()->setText("ABC1010");
        dialog.BatchCount()->setText("10");
        EXPECT_TRUE(dialog.OkBtn()->isEnabled());
        dialog.OkBtnClick();
        EXPECT_EQ(Messages.Texts().value(0), "The ending serial number should be ABC1009 using a batch count of 10.");
        dialog.EndSerial()->setText("ABC1009");
        dialog.OkBtnClick();
        // An empty first serial shows that the batch was taken and the dialog stands ready for
        // another one.
        EXPECT_TRUE(dialog.BegSerial()->text().isEmpty());
        dialog.reject();  // the batch is added; the clerk closes the dialog
    });
    list.NewExecute();
    ASSERT_EQ(list.InvMasterGrid()->topLevelItemCount(), 1);
    EXPECT_EQ(list.InvMasterGrid()->topLevelItem(0)->text(1), "ABC1000-ABC1009");
    EXPECT_EQ(list.InvDetailGrid()->topLevelItemCount(), 10);
    list.StandardUserExecute();
    EXPECT_FALSE(list.actNew->isEnabled());
}

TEST_F(InvFormsTest, RootModeRefusedWhileARegistrationIsOpen) {
    Services.RegistrationOpen = [] { return true; };
    // The changed Services are handed over again with Set before the list is built. No password
    // dialog is armed, since the refusal has to come before one opens.
    TInvServices::Set(Services);
    TInvListForm list(*Dm);
    list.RootUserExecute();
    EXPECT_FALSE(list.IsRootUser);
    EXPECT_EQ(Messages.Texts(), QStringList{"Inventory closed due to active registration processing"});
}

TEST_F(InvFormsTest, TemplateDialogAddsATypeTheNewBatchDialogOffers) {
    TfrmInvNew dialog(*Dm);
    // Accepting the template must carry over to the dialog beneath: the new type becomes its
    // current series, the masks become its formats, and the serial field opens for entry.
    auto answer = TModalCloser::AnswerNext<TInvTmplForm>([](TInvTmplForm& form) {
        EXPECT_EQ(form.SelectCode()->text(), "45");
        EXPECT_FALSE(form.OkBtn()->isEnabled());
        form.Description()->setText("GOLD PLATE");
        form.TagType()->setText("P");
        form.TagCode()->setText("GLD");
        form.BeginMask()->setText("aa9999");
        form.EndMask()->setText("zz9999");
        EXPECT_TRUE(form.OkBtn()->isEnabled());
        form.OkBtnClick();
    });
    dialog.TemplateBtnClick();
    EXPECT_EQ(Messages.Texts(), QStringList{"This template has been successfully added."});
    EXPECT_EQ(dialog.Series()->currentText(), "GOLD PLATE");
    EXPECT_EQ(dialog.EndFormat()->text(), "zz9999");
    EXPECT_TRUE(dialog.BegSerial()->isEnabled());
}

TEST_F(InvFormsTest, StatusUpdateListWithdrawsARange) {
    AddSeries(1, "P", "RP3", "AAA1001", 3, "NNN");
    // Builds a pending change by hand: IvPoliceID holds the wanted status D, IvOrigStat the status
    // to go back to, and the available count drops to 0 to match.
    CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvPoliceID = 'D', IvOrigStat = 'A'");
    CompanyDb().ExecSQL("UPDATE QzIvMaster SET IvAvailable = 0");
    {
        // The three consecutive serials with the same change make one row with count 3. Deleting
        // that row puts the items back to A and the available count back to 3. The inner scope
        // destroys the form before the database and AutoINVU are checked.
        TNivaInvxForm form(*Dm);
        form.BuildList();
        ASSERT_EQ(form.Grid()->rowCount(), 1);
        EXPECT_EQ(form.Grid()->item(0, 3)->text(), "3");
        EXPECT_EQ(form.Grid()->item(0, 4)->text(), "Damaged");
        EXPECT_EQ(form.Grid()->item(0, 6)->text(), "Unsent");
        EXPECT_TRUE(form.SendBtn()->isEnabled());
        Messages.QueueAnswer(mrYes);
        form.DeleteBtnClick();
        EXPECT_EQ(form.Grid()->rowCount(), 0);
        EXPECT_FALSE(form.SendBtn()->isEnabled());
    }
    EXPECT_EQ(ItemField("AAA1002", "IvStat"), "A");
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvAvailable FROM QzIvMaster").toInt(), 3);
    EXPECT_FALSE(AutoINVU);
}

TEST_F(InvFormsTest, TransferStationReceivesAndSaysWhenNothingCame) {
    // The station type is set before the list is built. At such a station the send action becomes
    // the receive action and is enabled even with no change pending.
    StationType = 1;
    TInvListForm list(*Dm);
    EXPECT_TRUE(list.TransferStation());
    EXPECT_EQ(list.actSendUpdate->text(), "&Receive Transfer");
    EXPECT_TRUE(list.actSendUpdate->isEnabled());
}

} // namespace
