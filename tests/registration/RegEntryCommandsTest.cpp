/*
 * Checks the entry form's sending, deleting, other commands and Documents page by building each
 * collaborator over an open form and calling its methods directly. A test creates deals, mostly
 * with a chosen status letter, opens the form on them, runs the command and reads the outcome from
 * the form's list, the deal tables and the recorded service calls. SendToHost is replaced by a
 * recorder that can also write columns back, and DealsChanged by a counter. Notices of changed
 * deals arrive only when the event loop turns, so a test must process events before it counts
 * them.
 */
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "RegEntryFixture.h"
#include "registration/entry/RegEntryCommands.h"
#include "registration/entry/RegEntryDelete.h"
#include "registration/entry/RegEntryDocsPage.h"
#include "registration/entry/RegEntrySending.h"

namespace {

// The entry form's command collaborators, each driven through its own interface over a form
// opened on listed deals; the host takes what is sent and leaves the columns a test gives.
class TRegEntryParts : public TRegEntryTest {
protected:
    void SetUp() override {
        TRegEntryTest::SetUp();
        // Runs inside the command's own call, so the columns in HostLeaves are already in the rows
        // when the command carries on after the send.
        Services.SendToHost = [this](QStringList& list) {
            Sent << list;
            for (const QString& control : list)
                if (HostLeaves.contains(control))
                    SetRow(control, HostLeaves.value(control));
            return true;
        };
        Services.DealsChanged = [this] { ++DealsChanged; };
        // The base SetUp registered Services before these two callbacks were assigned, so it is
        // registered again with them in place.
        TRegEntryServices::Set(Services);
    }

    // Moves the shared RegTbl to the deal and does not move it back. A missing row fails the test
    // but returns from this helper only; the test body goes on.
    void SetRow(const QString& control, const QList<std::pair<QString, QString>>& values) {
        TRegDataModule& dm = Module();
        ASSERT_TRUE(dm.RegTbl.Locate("Control", control));
        dm.RegTbl.Edit();
        for (const auto& [name, value] : values)
            dm.RegTbl.FieldByName(name).SetAsString(value);
        dm.RegTbl.Post();
    }

    QStringList Listed() const {
        QStringList listed;
        for (int i = 0; i < Form->ControlCombo->count(); ++i)
            listed << Form->ControlCombo->itemText(i);
        return listed;
    }

    // Opens the form on the deals with their letters and lets the event loop turn once.
    TfrmRegEntry& OpenWith(const QList<std::pair<QString, QString>>& deals) {
        QStringList controls;
        for (const auto& [control, letter] : deals) {
            Deal(control, {{"TransactionStatus", letter}});
            controls << control;
        }
        TfrmRegEntry& form = Open(controls);
        QCoreApplication::processEvents();
        // Notices queued by opening the form were delivered by the turn above. Clearing the
        // counter before that turn would let them count towards the test.
        DealsChanged = 0;
        return form;
    }

    // One entry per send, holding the control numbers sent together: its size counts sends, not
    // deals.
    QList<QStringList> Sent;
    // Keyed by control number; a deal with no entry keeps its row as it was when sent.
    QMap<QString, QList<std::pair<QString, QString>>> HostLeaves;
    int DealsChanged = 0;
};

// --- sending ---------------------------------------------------------------------------------------

TEST_F(TRegEntryParts, SendingTellsOfChangedDealsOnceForABurstAndAgainForTheNext) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "J"}});
    TRegEntrySending sending(form);
    sending.TellDealsChanged();
    sending.TellDealsChanged();
    sending.TellDealsChanged();
    EXPECT_EQ(DealsChanged, 0) << "told only once the event loop turns";
    QCoreApplication::processEvents();
    EXPECT_EQ(DealsChanged, 1);
    // A notice after the delivery has to be queued afresh, so the count goes from 1 to 2. If the
    // pending mark outlived the first delivery, it would stay at 1.
    sending.TellDealsChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(DealsChanged, 2);
}

struct TReadyCase {
    // Control number and status letter of each deal; the first one is the deal shown.
    QList<std::pair<QString, QString>> Deals;
    int Ready;
    bool Menu;
};

class ReadyCount : public TRegEntryParts, public testing::WithParamInterface<TReadyCase> {};

TEST_P(ReadyCount, TheTransmitButtonOffersSendCurrentAndSendAllOnlyForMoreThanOne) {
    TfrmRegEntry& form = OpenWith(GetParam().Deals);
    TRegEntrySending sending(form);
    // In the last case the shown J deal adds nothing, while R and O add one each: the label reads
    // 2 and the button gets its menu. With one R deal the count is 1 and the button has no menu.
    sending.CountReady();
    EXPECT_EQ(form.ReadyCount(), GetParam().Ready);
    EXPECT_EQ(form.ReadyToGoLabel->text(), QStringLiteral("%1 ready to transmit").arg(GetParam().Ready));
    ASSERT_TRUE(form.btnTransmit);
    QMenu* menu = form.btnTransmit->menu();
    // Stops the test on a mismatch in either direction, so a menu left on the button for 0 or 1
    // ready deals fails too.
    ASSERT_EQ(menu != nullptr, GetParam().Menu);
    if (menu) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        EXPECT_EQ(items, (QStringList{"Send Current", "Send All"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EntryForm, ReadyCount,
    // The shown deal's ready letter follows its validation; the fixture's
    // first deal is shown and does not pass, so it is never ready here.
    testing::Values(TReadyCase{{{"A0000001", "J"}, {"A0000002", "I"}}, 0, false},
                    TReadyCase{{{"A0000001", "J"}, {"A0000002", "R"}}, 1, false},
                    TReadyCase{{{"A0000001", "J"}, {"A0000002", "R"}, {"A0000003", "O"}}, 2, true}));

TEST_F(TRegEntryParts, TheListAfterASendKeepsTheUnfinishedDealsAndTheShownOne) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "O"}, {"A0000002", "R"}, {"A0000003", "R"}});
    ASSERT_TRUE(form.SelectDeal(2));
    // Written after the switch to the third deal because SelectDeal saves the deal it leaves; the
    // host's result is then the last thing put in these rows.
    SetRow("A0000001", {{"TransStat", "0R"}}); // done at the host
    SetRow("A0000002", {{"TransStat", "1"}});  // answered with an error: stays for the clerk
    TRegEntrySending sending(form);
    sending.ReloadList();
    // Of three deals, the first is finished (0R) and goes, the second stays for its error and the
    // third because it is shown. The shown deal thus moves from place 3 to place 2 of 2.
    EXPECT_EQ(Listed(), (QStringList{"A0000002", "A0000003"}));
    EXPECT_EQ(form.ControlCombo->currentText(), "A0000003");
    EXPECT_EQ(form.RecordStatusLabel->text(), "2 of 2");
    QCoreApplication::processEvents();
    EXPECT_GT(DealsChanged, 0) << "the services hear of the deals the send wrote";
}

TEST_F(TRegEntryParts, TheListAfterASendThatFinishedEveryDealClosesTheForm) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "O"}});
    SetRow("A0000001", {{"TransStat", "0R"}});
    // With its only deal finished, the list has nothing left to show. The test afterwards reads
    // the Closed counter and not the form.
    TRegEntrySending(form).ReloadList();
    EXPECT_EQ(Closed, 1);
}

// --- Delete ------------------------------------------------------------------------------------------

TEST_F(TRegEntryParts, DeletingADesktopDealTakesItOffTheListAndShowsTheNext) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "J"}, {"A0000002", "J"}});
    // Delete asks its question within the call, so the answer has to be queued beforehand.
    Messages.QueueAnswer(mrYes);
    TRegEntryDelete(form).Delete();
    EXPECT_EQ(Messages.Texts(), QStringList{"Delete desktop record?"});
    // Column gives this text when no row is found: the deal is gone from the table, not just from
    // the list.
    EXPECT_EQ(Column("A0000001", "Control"), "<missing>");
    EXPECT_EQ(Listed(), QStringList{"A0000002"});
    EXPECT_EQ(form.Fields().Control, "A0000002");
}

TEST_F(TRegEntryParts, ADeleteAnsweredNoKeepsTheDealListedAndShown) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "J"}, {"A0000002", "J"}});
    Messages.QueueAnswer(mrNo);
    TRegEntryDelete(form).Delete();
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "J");
    EXPECT_EQ(Listed(), (QStringList{"A0000001", "A0000002"}));
    EXPECT_EQ(form.Fields().Control, "A0000001");
}

TEST_F(TRegEntryParts, ABackoutsLetterIsNotCarriedIntoTheNextDelete) {
    // A complete deal backed out goes back to pending (P); a reserved deal deleted afterwards by
    // the same Delete returns to the desk as not ready (N), not as the backed-out deal did.
    Services.AskBackout = [](QWidget*) { return true; };
    TRegEntryServices::Set(Services);
    TfrmRegEntry& form = OpenWith({{"A0000001", "T"}, {"A0000002", "V"}});
    // One object serves both deletes on purpose: a letter kept in it from the backout could not
    // show up if each delete had its own.
    TRegEntryDelete del(form);
    del.Delete();
    ASSERT_EQ(Sent.size(), 1);
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "P");
    // Looked up by control number, as the first delete may have changed the places in the list.
    const int reserved = form.ControlCombo->findText("A0000002");
    ASSERT_GE(reserved, 0);
    ASSERT_TRUE(form.SelectDeal(reserved));
    del.Delete();
    EXPECT_EQ(Messages.Texts().last(), "Cannot delete reserved registration");
    EXPECT_EQ(Column("A0000002", "TransactionStatus"), "N");
    // Still the one send of the backout: the reserved deal was changed at the desk without going
    // to the host.
    EXPECT_EQ(Sent.size(), 1);
}

// --- commands --------------------------------------------------------------------------------------------

TEST_F(TRegEntryParts, ExitLeavesTheDealTableOnTheShownDeal) {
    // The registration list reads the deal it shows next from where the form left the table.
    TfrmRegEntry& form = OpenWith({{"A0000001", "J"}, {"A0000002", "J"}});
    ASSERT_TRUE(form.SelectDeal(1));
    // Moves the table off the shown deal, so the check below passes only if Exit itself brings it
    // back.
    ASSERT_TRUE(Module().RegTbl.Locate("Control", "A0000001"));
    TRegEntryCommands(form).Exit();
    EXPECT_EQ(Module().RegTbl.FieldByName(u"Control").AsString(), "A0000002");
    EXPECT_EQ(Closed, 1);
}

TEST_F(TRegEntryParts, RemovingTheShownDealReturnsItToNotReadyAndShowsTheFirstLeft) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "R"}, {"A0000002", "J"}, {"A0000003", "J"}});
    // The middle deal is shown so that the first one left and the next one differ: A0000001 must
    // come up, not A0000003.
    ASSERT_TRUE(form.SelectDeal(1));
    TRegEntryCommands(form).Remove();
    EXPECT_EQ(Listed(), (QStringList{"A0000001", "A0000003"}));
    EXPECT_EQ(form.Fields().Control, "A0000001");
    EXPECT_EQ(Closed, 0);
}

TEST_F(TRegEntryParts, TheControlNumbersPopUpFollowsTheShownDealsLetter) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "J"}, {"A0000002", "P"}});
    TRegEntryCommands commands(form);
    QAction* change = form.pmREGT->findChild<QAction*>("miChangeControlNumber");
    ASSERT_TRUE(change);
    // The item's state is worked out at this call from the deal then shown, so it is called again
    // after the deal changes.
    commands.PreparePopup();
    EXPECT_TRUE(change->isEnabled());
    ASSERT_TRUE(form.SelectDeal(1)); // sent: its number stays
    commands.PreparePopup();
    EXPECT_FALSE(change->isEnabled());
}

// --- the Documents page ----------------------------------------------------------------------------------

TEST_F(TRegEntryParts, TheOnlineDealTextNamesFuelAndBodyAsTheirListsShowThem) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    auto* fuel = Map("MapComboBoxFuel");
    auto* body = Map("cbVehBody");
    ASSERT_GT(fuel->count(), 0);
    // The lists get one known entry each, as text and code parted by a bar, so the expected text
    // does not hang on the loaded code tables.
    fuel->clear();
    fuel->addItem("DIESEL OIL|D");
    body->clear();
    body->addItem("FOUR DOOR SEDAN|4D");
    SetRow("A0000001", {{"VehFuel", "D"}, {"VehBody", "4D"}});
    // The row was changed behind the open form; without the reload its controls would still hold
    // the earlier fuel and body.
    ASSERT_TRUE(form.ReloadDeal());
    const QString text = TRegEntryDocsPage(form).DealFieldsText();
    // The service spells the fuel its own way, from the list's text.
    EXPECT_TRUE(text.contains("\"VehicleFuelType\":\"Diesel oil\"")) << text.toStdString();
    // The body goes out just as its list spells it, while the fuel above is recased from DIESEL
    // OIL to Diesel oil. The row's codes, 4D and D, are not what is sent.
    EXPECT_TRUE(text.contains("\"VehicleBodyStyle\":\"FOUR DOOR SEDAN\"")) << text.toStdString();
}

TEST_F(TRegEntryParts, AVoidedDealIsNotSentToTheOnlineDealService) {
    TfrmRegEntry& form = OpenWith({{"A0000001", "J"}, {"A0000002", "Y"}});
    TRegEntryDocsPage page(form);
    QAction* ostrel = form.Actions["actSendToOstrel"];
    // This page object is the test's own, so the test tells it of each deal shown.
    page.DealLoaded();
    EXPECT_TRUE(ostrel->isEnabled());
    ASSERT_TRUE(form.SelectDeal(1));
    page.DealLoaded();
    EXPECT_FALSE(ostrel->isEnabled());
    page.SendToOstrel(); // refused before anything is saved or sent
    EXPECT_FALSE(ostrel->isEnabled());
}

} // namespace
