/*
 * Runs the purchase-order window through its Create, View, Receive and Levels pages and checks the
 * results in the widgets, the recorded messages and the company database. Draft lines lie in
 * NivaPosWip; a send moves them to NivaPos under an order number, and a reported receipt reduces
 * or removes them there and books the stock into QzIvMaster and QzIvDetail. Message boxes take
 * their answers from a queue, so an answer has to be queued before the call that asks. Other
 * dialogs are closed by the fixture's closer, which also does the printing. Rows written past the
 * data module need a Refresh of its table before the window is used.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QHeaderView>

#include "InventoryHostFixture.h"
#include "common/ModalCloser.h"
#include "inventory/forms/PoGrid.h"
#include "inventory/forms/frmPoMain.h"
#include "inventory/forms/frmPrintPoDlg.h"
#include "reports/dispatch/dmReport.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "../reports/engine/PdfText.h"

namespace {

// The purchase-order window against the state-host simulator over the stand-in communications
// library, with the report dispatcher printing to numbered PDF files.
class PoFormsTest : public TInventoryHostTest {
protected:
    // Calls the base set-up and the host link separately and looks at HasFatalFailure after each,
    // because an ASSERT inside a called function only returns from that function and would let
    // this one run on.
    void SetUp() override {
        TInventoryTest::SetUp();
        if (HasFatalFailure())
            return;
        // TL2 is the plate type most tests order: two letters and four digits, so AB1000 to AB1009
        // is a valid range of ten.
        AddType(7, "P", "TL2", "TWO LETTER PLATE", "aa9999", "zz9999");
        Dm->IvSelectTbl.Refresh();
        ConnectHostLink();
        if (HasFatalFailure())
            return;
        // Keeps the flag of each reminder call. The tests look only at whether a reminder came,
        // not at its value.
        Services.SetOrderReminder = [this](bool below) { Reminders << below; };
        TInvServices::Set(Services);

        // Dropped here and again in TearDown, so that no printer setting is carried from one test
        // into another. The folder of the default setting file is created as well, before anything
        // prints.
        FreePrinterSetting();
        QDir().mkpath(QFileInfo(TQuorPrinterSetting::DefaultFileName()).absolutePath());
        PrintFolder = TempPath("printed");
        QDir().mkpath(PrintFolder);
        TReportServices rs;
        rs.CompanyPath = [this] { return CompanyPath; };
        rs.CurrentCompany = [] {
            TCompanyRec c;
            c.Name = "EASTSIDE MOTORS";
            c.MarlowCode = "MC000001";
            return c;
        };
        // Numbers the jobs by the names already handed out: with two entries in Printed the next
        // file is job3.pdf. The name is recorded when it is asked for, so the size of Printed
        // counts the print jobs begun.
        rs.PrintFileName = [this] {
            const QString file = PrintFolder + QStringLiteral("/job%1.pdf").arg(Printed.size() + 1);
            Printed << file;
            return file;
        };
        rs.Preview = [this](TReport&) { ++Previews; };
        Report = std::make_unique<TdmReport>(rs);
        // Every dialog of the window is answered with OK; the print dialog prints first.
        Dialogs = TModalCloser::Answer<QDialog>([this](QDialog& dialog) {
            // The cast gives null for any dialog but the print dialog, and such a dialog is simply
            // accepted. For the print dialog the proposed number is noted before printing, which
            // lets a test tell "no dialog came" from "a dialog came with this number".
            if (auto* print = qobject_cast<TfrmPrintPoDlg*>(&dialog)) {
                DialogNumbers << print->edPoNumber->text();
                print->seCopies->setValue(Copies);
                print->PrintClick();
            }
            dialog.done(QDialog::Accepted);
        });
    }
    // The order matters: the window holds a plain pointer to the report module, so it goes first,
    // and the report's callbacks capture the fixture, so the module goes before the base class
    // takes its own state down.
    void TearDown() override {
        Window.reset();
        Dialogs.reset();
        Report.reset();
        FreePrinterSetting();
        TInventoryHostTest::TearDown();
    }
    // Builds and shows the window. The unique_ptr owns it, so deletion on close is switched off:
    // otherwise closing would delete it a second time, and a test could not ask isVisible
    // afterwards. The reference holds until the next Open or TearDown.
    TfrmPoMain& Open() {
        Window = std::make_unique<TfrmPoMain>(*Dm, Report.get());
        Window->setAttribute(Qt::WA_DeleteOnClose, false);
        Window->show();
        return *Window;
    }
    // Adds a level row for a tag, with the tag as its description too. With stock below the
    // minimum the Create page proposes an order up to the maximum: 5 and 100 with nothing on hand
    // give a line of 100.
    void Level(const QString& tag, int minLevel, int maxLevel, int pack) {
        Insert(CompanyDb(), "NivaInvPos",
               {{"IvTagCode", tag}, {"IvDescription", tag}, {"IvMinLevel", minLevel}, {"IvMaxLevel", maxLevel}, {"IvStandardPack", pack}});
        Dm->NivaInvPosTbl.Refresh();
    }
    // Gives the order lines as "tag:count" joined by blanks, such as "TL2:6". Without rows
    // group_concat yields NULL, which becomes an empty text, so comparing with "" means no lines
    // are left. SQLite promises no order among several lines.
    QString Orders() {
        return CompanyDb().SelectValue("SELECT group_concat(IvTagCode || ':' || IvCount, ' ') FROM NivaPos").toString();
    }
    // The same form for the draft lines that have not been sent.
    QString WorkLines() {
        return CompanyDb().SelectValue("SELECT group_concat(IvTagCode || ':' || IvCount, ' ') FROM NivaPosWip").toString();
    }
    // Orders a type through the window and answers the order number.
    QString OrderThroughWindow(TfrmPoMain& w, const QString& tag, int count) {
        // The wanted count is set as the maximum level, so with nothing on hand the page proposes
        // exactly that count; a pack of 1 lets any count through the multiple check.
        Level(tag, 5, count, 1);
        w.CreatePoExecute();
        w.CreateSendExecute();
        // The number comes from the print dialog, which opens only after a successful send. With
        // no dialog so far the index is -1 and value() answers an empty text instead of failing,
        // which is what callers test for.
        return DialogNumbers.value(DialogNumbers.size() - 1);
    }
    // Orders ten TL2 plates through the window and opens the Receive page on that order, letting
    // the page synchronise its lines with the host; answers the order number (empty: not ordered).
    QString ReceiveAnOrder(TfrmPoMain& w) {
        const QString po = OrderThroughWindow(w, "TL2", 10);
        if (po.isEmpty())
            return po;
        w.CreateExitExecute();
        // Answers the question whether to synchronise with the host, which ReceivePoExecute asks
        // because the new line has no serial range yet.
        Messages.QueueAnswer(mrYes);
        w.ReceivePoExecute();
        return po;
    }

    // Declared ahead of the window, so that even without TearDown the members are destroyed in
    // reverse and the window goes before the module it points to.
    std::unique_ptr<TdmReport> Report;
    std::unique_ptr<TfrmPoMain> Window;
    std::unique_ptr<TModalCloser> Dialogs;
    QString PrintFolder;
    QStringList Printed;
    // The order number shown by each print dialog, oldest first.
    QStringList DialogNumbers;
    QList<bool> Reminders;
    int Previews = 0;
    // Read when the print dialog opens, so a test sets it before the send.
    int Copies = 1;
};

// Of two types with levels only the one under its minimum is proposed. RP3 has 30 on hand, below
// its maximum of 50 but above its minimum of 10, so it gets no line; TL2 has none against a
// minimum of 5 and gets 100.
TEST_F(PoFormsTest, NewSendNumbersTheOrderAndOffersToPrintIt) {
    StartHost();
    AddSeries(1, "P", "RP3", "AAA0001", 30);
    Level("RP3", 10, 50, 1);   // enough on hand
    Level("TL2", 5, 100, 1);   // nothing on hand
    TfrmPoMain& w = Open();
    EXPECT_TRUE(w.TopBar->isVisible());
    w.CreatePoExecute();
    EXPECT_EQ(w.windowTitle(), "Create Purchase Order");
    EXPECT_FALSE(w.TopBar->isVisible());
    EXPECT_TRUE(w.CreateBar->isVisible());
    EXPECT_EQ(WorkLines(), "TL2:100");
    EXPECT_EQ(w.dbgOrderLines->rowCount(), 1);
    EXPECT_TRUE(w.actCreatePoSend->isEnabled());
    EXPECT_EQ(w.dbedOrderQty->text(), "100");

    Copies = 3;
    // The send empties the draft table, fills the order table and opens the print dialog before it
    // returns, so the results can be checked straight away.
    w.CreateSendExecute();
    EXPECT_EQ(WorkLines(), "");
    EXPECT_EQ(Orders(), "TL2:100");
    ASSERT_EQ(DialogNumbers.size(), 1);
    const QString po = CompanyDb().SelectValue("SELECT IvPoNumber FROM NivaPos").toString();
    EXPECT_EQ(DialogNumbers[0], po);
    // Each copy asks for its own file name, so three copies leave three entries. This is an ASSERT
    // because the loop below would pass unnoticed over an empty list.
    ASSERT_EQ(Printed.size(), 3) << "one print job per copy";
    for (const QString& job : Printed)
        EXPECT_TRUE(PdfPageTexts(job).join("").contains(po));
    EXPECT_FALSE(Reminders.isEmpty());
    EXPECT_FALSE(w.actCreatePoSend->isEnabled());
    EXPECT_TRUE(w.actPOView->isEnabled());
    EXPECT_EQ(Messages.Unanswered(), 0) << Messages.Texts().join("|").toStdString();
}

TEST_F(PoFormsTest, AnOrderOverTwentyLinesGoesAsSeveralOrdersAndTheDialogNamesTheLast) {
    StartHost();
    // Writes 25 drafts straight into the table. The tags are padded to two digits, T00 to T24, so
    // their text order is also their numeric order and T20 is the twenty-first line.
    for (int i = 0; i < 25; ++i)
        Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", QString("T%1").arg(i, 2, 10, QChar('0'))}, {"IvDescription", "D"}, {"IvCount", 5}});
    Dm->NivaPosWipTbl.Refresh();
    TfrmPoMain& w = Open();
    // Opens the page directly, because CreatePoExecute would work out lines from the levels, while
    // these lines were inserted by hand.
    w.ShowPage(TfrmPoMain::pgCreate);
    w.CreateSendExecute();
    // At twenty lines an order, 25 lines make one order of 20 and one of 5.
    EXPECT_EQ(CompanyDb().SelectValue("SELECT COUNT(DISTINCT IvPoNumber) FROM NivaPos").toInt(), 2);
    ASSERT_EQ(DialogNumbers.size(), 1);
    // Order numbers rise, so the highest one belongs to the order sent last.
    EXPECT_EQ(DialogNumbers[0], CompanyDb().SelectValue("SELECT MAX(IvPoNumber) FROM NivaPos").toString());
    w.ViewPoExecute();
    EXPECT_EQ(w.cbViewPoNumber->count(), 2) << "both orders reach the View page";
}

TEST_F(PoFormsTest, ASendBrokenAfterTheFirstRowKeepsThatOrderAndOffersNoPrint) {
    // The script breaks the connection at the message that begins with T20. The first message
    // carries T00 to T19 and gets through, so the break falls exactly between the two orders.
    StartHost("INVO:T20/ !DROP\n");
    for (int i = 0; i < 25; ++i)
        Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", QString("T%1").arg(i, 2, 10, QChar('0'))}, {"IvDescription", "D"}, {"IvCount", 5}});
    Dm->NivaPosWipTbl.Refresh();
    TfrmPoMain& w = Open();
    w.ShowPage(TfrmPoMain::pgCreate);
    w.CreateSendExecute();
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 20) << "the first row's order stands";
    EXPECT_EQ(CompanyDb().RowCount("NivaPosWip"), 5) << "the unsent lines stay";
    // Although one order was placed, the send as a whole failed, so no print is offered; Send
    // stays enabled for the five lines that remain.
    EXPECT_TRUE(DialogNumbers.isEmpty());
    EXPECT_TRUE(w.actCreatePoSend->isEnabled());
}

TEST_F(PoFormsTest, APackRefusalKeepsTheLinesAndUpdatesThePack) {
    // The host knows a pack of 25 while the local level says 1. A quantity of 30 therefore passes
    // the local check and is refused only by the host, since 30 is not a multiple of 25.
    StartHost("PACK:TL2 Pack=25\n");
    Level("TL2", 5, 30, 1);
    TfrmPoMain& w = Open();
    w.CreatePoExecute();
    EXPECT_EQ(WorkLines(), "TL2:30");
    w.CreateSendExecute();
    EXPECT_EQ(WorkLines(), "TL2:30");
    EXPECT_EQ(Orders(), "");
    EXPECT_TRUE(DialogNumbers.isEmpty());
    // The refusal carries the host's pack, which replaces the local 1, so the local check works
    // with 25 from then on. One level row exists, so the query needs no condition.
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvStandardPack FROM NivaInvPos").toInt(), 25);
    ASSERT_GE(w.PoMessagesListBox->count(), 1);
    EXPECT_EQ(w.PoMessagesListBox->item(0)->text(), "ORDER QUANTITY MUST BE A MULTIPLE OF THE STANDARD PACK");
    // The window is usable again after the failed exchange.
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(PoFormsTest, WithTheHostDownNothingChanges) {
    // No simulator is started, and the port is one nobody listens on, so the connection itself
    // fails. The setting replaces whatever SetUp configured.
    Settings.SetValue("Host/Port", TChildServer::FreePort());
    Level("TL2", 5, 30, 1);
    TfrmPoMain& w = Open();
    w.CreatePoExecute();
    w.CreateSendExecute();
    EXPECT_EQ(WorkLines(), "TL2:30");
    EXPECT_EQ(Orders(), "");
    EXPECT_TRUE(DialogNumbers.isEmpty());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_TRUE(w.actCreatePoSend->isEnabled());
}

TEST_F(PoFormsTest, TheQuantityChecksRunWhenItIsLeft) {
    Level("TL2", 5, 100, 12);
    TfrmPoMain& w = Open();
    w.CreatePoExecute();
    // 30 is two packs of 12 and 6 over, so leaving the field is refused and the caller is told
    // false.
    w.SetOrderQtyText("30");
    Messages.QueueAnswer(mrOk);
    EXPECT_FALSE(w.LeaveOrderQty(w.btnCreateOk));
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "Order quantity must be a multiple of the standard package quantity of 12");
    // The same wrong quantity does not hold the user back when the focus goes to the Delete
    // button; otherwise a line with a bad quantity could not be removed.
    EXPECT_TRUE(w.LeaveOrderQty(w.btnCreateDelete)) << "the way to Delete Item is open";
    // 120 is ten packs of 12, so the pack check passes, but it is above the maximum of 100. That
    // draws only a warning: the field may be left and OK stores the quantity.
    w.SetOrderQtyText("120");
    Messages.QueueAnswer(mrOk);
    EXPECT_TRUE(w.LeaveOrderQty(w.btnCreateOk));
    EXPECT_EQ(Messages.Shown().last().Text, "Order quantity exceeds the maximum level of 100");
    EXPECT_EQ(Messages.Shown().last().Kind, TMsgKind::Warning);
    w.CreateOkClick();
    EXPECT_EQ(WorkLines(), "TL2:120") << "the quantity stands";

    // Delete asks; No keeps the order.
    Messages.QueueAnswer(mrNo);
    w.CreateDeleteExecute();
    EXPECT_EQ(WorkLines(), "TL2:120");
    Messages.QueueAnswer(mrYes);
    w.CreateDeleteExecute();
    EXPECT_EQ(WorkLines(), "");
    EXPECT_EQ(Messages.Unanswered(), 0);
}

TEST_F(PoFormsTest, PagesAndTheirExits) {
    TfrmPoMain& w = Open();
    const QList<QAction*> actions = w.Actions();
    ASSERT_EQ(actions.size(), 15);
    EXPECT_EQ(w.actCreatePoExit->shortcut(), QKeySequence("Ctrl+Alt+X"));
    EXPECT_EQ(w.actReceivePoSend->shortcut(), QKeySequence("Ctrl+Alt+T"));
    EXPECT_EQ(w.actCreatePoSend->toolTip(), "View all inventory items");

    // Ctrl+Alt+X on the View page leaves the page, not the window.
    w.ViewPoExecute();
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgView);
    EXPECT_EQ(w.windowTitle(), "View Purchase Order");
    // One exit action serves all pages: it leaves whichever page is showing, and this test
    // triggers it from View, Create, Levels and from no page at all.
    w.actCreatePoExit->trigger();
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgNone);
    EXPECT_EQ(w.windowTitle(), "Purchase Order");
    EXPECT_TRUE(w.isVisible());

    // The Create page's exit drops the lines left at 0.
    Insert(CompanyDb(), "NivaPosWip", {{"IvTagCode", "TL2"}, {"IvDescription", "TWO LETTER PLATE"}, {"IvCount", 0}});
    Dm->NivaPosWipTbl.Refresh();
    w.ShowPage(TfrmPoMain::pgCreate);
    w.actCreatePoExit->trigger();
    EXPECT_EQ(WorkLines(), "");
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgNone);

    // Levels: a row whose maximum is below its minimum keeps the user on the page, the purge
    // removes it when the page is left another way.
    w.MaintLevelsExecute();
    EXPECT_EQ(w.windowTitle(), "Maintain Levels");
    EXPECT_TRUE(w.btnLevelAdd->isEnabled());
    Insert(CompanyDb(), "NivaInvPos", {{"IvTagCode", "TL2"}, {"IvDescription", "TWO LETTER PLATE"}, {"IvMinLevel", 5}, {"IvMaxLevel", 0}});
    Dm->NivaInvPosTbl.Refresh();
    w.actCreatePoExit->trigger();
    EXPECT_EQ(CompanyDb().RowCount("NivaInvPos"), 0);
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgNone);

    // With no page showing the key closes the window.
    w.actCreatePoExit->trigger();
    // The window object still exists after closing, because Open switched off deletion on close;
    // it is only hidden.
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PoFormsTest, ALineWithoutDescriptionDoesNotJamTheCreatePage) {
    TfrmPoMain& w = Open();
    w.CreatePoExecute();
    TTable& wip = Dm->NivaPosWipTbl;
    // Leaves the table in the middle of an insert, with a row that has no description and was
    // never posted. The exit has to drop this row and bring the table back to browsing, or the
    // page could be neither left nor opened again.
    wip.Append();
    wip.FieldByName("IvTagCode").SetAsString("TL2");
    wip.FieldByName("IvCount").SetAsInteger(5);
    EXPECT_NO_THROW(w.CreateExitExecute());
    EXPECT_EQ(wip.State(), TDataSetState::Browse);
    // The half-entered row never reached the database.
    EXPECT_EQ(CompanyDb().RowCount("NivaPosWip"), 0);
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgNone);
    EXPECT_NO_THROW(w.CreatePoExecute());
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgCreate);
}

TEST_F(PoFormsTest, AStationThatDoesNotOrderHasOnlyExit) {
    // A station of this type has ordering switched off. It is set before the window opens.
    StationType = 1;
    TfrmPoMain& w = Open();
    EXPECT_TRUE(w.OrderingDisabled());
    for (QAction* a : {w.actPOCreate, w.actPOView, w.actPOReceive, w.actPOMaintLevels})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w.actPOExit->isEnabled());
}

TEST_F(PoFormsTest, ReceivingBooksTheRangeIntoStockAndReducesTheLine) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = OrderThroughWindow(w, "TL2", 10);
    ASSERT_FALSE(po.isEmpty());
    w.CreateExitExecute();

    // The order's line lacks its range: the page offers to synchronise; Yes asks the host.
    Messages.QueueAnswer(mrYes);
    w.ReceivePoExecute();
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "Do you want to Synchronize\rPurchase Order items with the Marlow Host?");
    EXPECT_EQ(w.cbReceivePoNumber->currentText(), po);
    // Synchronising fills in what the host knows of the order but leaves the ordered count at 10.
    EXPECT_EQ(Orders(), "TL2:10");
    EXPECT_EQ(w.edReceiveSeries->text(), "TWO LETTER PLATE");
    EXPECT_TRUE(w.BegSerial->isEnabled());
    // Transmit stays off until a receipt line has been accepted with OK.
    EXPECT_FALSE(w.actReceivePoSend->isEnabled());

    // Typed in small letters on purpose: the stored range below reads AB1000. Both ends count, so
    // 1000 to 1003 are four plates and match the quantity.
    w.SetBegSerial("ab1000");
    w.SetEndSerial("AB1003");
    w.SetReceiptQuantity("4");
    w.ReceiveOkClick();
    EXPECT_TRUE(w.actReceivePoSend->isEnabled());
    w.ReceiveSendExecute();
    ASSERT_EQ(w.PoMessagesListBox->count(), 1) << "the send says what it did";
    EXPECT_EQ(w.PoMessagesListBox->item(0)->text(), "Receipt of purchase order " + po + " reported to the Marlow Host.");
    EXPECT_TRUE(w.PoMessagesListBox->isVisibleTo(&w));
    // Stock gets one detail row for each plate and one master row for the range.
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 4);
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvSerialLow || '-' || IvSerialHigh FROM QzIvMaster").toString(), "AB1000-AB1003");
    // Ten ordered less four received leaves six.
    EXPECT_EQ(Orders(), "TL2:6") << "the line waits for the rest";

    // The rest arrives: the line is gone.
    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    w.SetBegSerial("AB1004");
    w.SetEndSerial("AB1009");
    w.SetReceiptQuantity("6");
    w.ReceiveOkClick();
    w.ReceiveSendExecute();
    // The four plates of the first receipt and the six of this one.
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 10);
    EXPECT_EQ(Orders(), "");
    // The list holds the messages of the latest send only; the first receipt's message is gone.
    ASSERT_EQ(w.PoMessagesListBox->count(), 1);
    EXPECT_EQ(w.PoMessagesListBox->item(0)->text(), "Receipt of purchase order " + po + " reported to the Marlow Host.");
    EXPECT_EQ(Messages.Unanswered(), 0) << Messages.Texts().join("|").toStdString();
}

// Cancel on a receipt line the check refused gives the line back as it stood, so the refusal
// is not shown again; what was typed is gone from the boxes and the table.
TEST_F(PoFormsTest, CancelOnARefusedReceiptLineGivesTheLineBack) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    // The line as it stands before typing. Each case has to return to these values, so the next
    // one starts from the same state.
    const QString serialBefore = w.BegSerial->text(), quantityBefore = w.ReceiptQuantity->text();
    // Each case breaks another check: AB1000 to AB1005 are six plates against a quantity of 4,
    // "A1" does not fit the two-letter template, and "x" is no number. An empty entry means the
    // box is not touched.
    const struct {
        const char* Name;
        const char* Begin;
        const char* End;
        const char* Quantity;
    } cases[] = {{"ending serial off the count", "AB1000", "AB1005", "4"},
                 {"beginning serial off the template", "A1", "", ""},
                 {"quantity not a number", "AB1000", "AB1003", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        w.SetBegSerial(c.Begin);
        if (*c.End)
            w.SetEndSerial(c.End);
        if (*c.Quantity)
            w.SetReceiptQuantity(c.Quantity);
        w.ReceiveOkClick();
        ASSERT_FALSE(Messages.Texts().isEmpty()) << "the line is refused";
        // Clears the refusal, so that the check after Cancel sees only messages raised by Cancel
        // itself.
        Messages.Clear();
        w.ReceiveCancelClick();
        EXPECT_EQ(Messages.Texts(), QStringList{});
        EXPECT_EQ(w.BegSerial->text(), serialBefore);
        EXPECT_EQ(w.ReceiptQuantity->text(), quantityBefore);
        // coalesce turns a missing serial into an empty text, to compare with what the box shows.
        EXPECT_EQ(CompanyDb().SelectValue("SELECT coalesce(IvSerialLow, '') FROM NivaPos").toString(), serialBefore);
    }
}

TEST_F(PoFormsTest, ClosePoLineShowsInTheGridAtOnce) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    ASSERT_EQ(w.cbReceivePoNumber->currentText(), po);
    ASSERT_TRUE(w.chkClosePoLine->isEnabled());
    const int row = w.dbgReceiveLines->currentRow();
    // Without a current row this would be -1 and item() would return null, so the test stops here
    // before it reads a cell.
    ASSERT_GE(row, 0);
    ASSERT_EQ(w.dbgReceiveLines->horizontalHeaderItem(2)->text(), "Close PO Line");
    EXPECT_EQ(w.dbgReceiveLines->item(row, 2)->text(), "False");
    w.chkClosePoLine->click();
    // Nothing has been stored with OK yet; the grid has to follow the edit itself.
    EXPECT_EQ(w.dbgReceiveLines->item(row, 2)->text(), "True") << "the line is being edited, the grid shows it";
    w.SetReceiptQuantity("0");
    EXPECT_EQ(w.dbgReceiveLines->item(row, 5)->text(), "0");
    w.chkClosePoLine->click();
    EXPECT_EQ(w.dbgReceiveLines->item(row, 2)->text(), "False");
}

// A ticked "Close PO Line" is kept by OK and shows as True in both grids, also when the
// Receive page is opened again.
TEST_F(PoFormsTest, ClosePoLineStaysTrueThroughOkAndOnTheViewPage) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    const int row = w.dbgReceiveLines->currentRow();
    ASSERT_GE(row, 0);
    // Only four of ten plates, so the line stays short of the order and the tick still has a
    // meaning when OK is pressed.
    w.SetBegSerial("AB1000");
    w.SetEndSerial("AB1003");
    w.SetReceiptQuantity("4");
    w.chkClosePoLine->click();
    EXPECT_EQ(w.dbgReceiveLines->item(row, 2)->text(), "True");
    w.ReceiveOkClick();
    EXPECT_EQ(w.dbgReceiveLines->item(row, 2)->text(), "True");
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvForceClose FROM NivaPos").toInt(), 1);
    w.ViewPoExecute();
    ASSERT_EQ(w.dbgViewLines->rowCount(), 1);
    EXPECT_EQ(w.dbgViewLines->item(0, 2)->text(), "True");
    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    EXPECT_EQ(w.dbgReceiveLines->item(0, 2)->text(), "True");
    EXPECT_TRUE(w.chkClosePoLine->isChecked());
}

// The clerk closes a line on which nothing came: no serials, the quantity left at 0. The line
// passes, so OK and Exit work, both grids show True, and Transmit closes the line at the host.
TEST_F(PoFormsTest, ClosingALineWithNothingReceivedPassesAndTransmitClosesIt) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    // Counts the messages so far, the synchronise question among them. Later comparisons with this
    // number show whether a step raised a new box.
    const qsizetype asked = Messages.Shown().size();
    ASSERT_EQ(w.ReceiptQuantity->text(), "0");
    ASSERT_TRUE(w.chkClosePoLine->isEnabled());
    w.chkClosePoLine->click();
    w.ReceiveOkClick();
    EXPECT_EQ(Messages.Shown().size(), asked) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(w.dbgReceiveLines->item(0, 2)->text(), "True");
    EXPECT_TRUE(w.actReceivePoSend->isEnabled());
    w.ReceiveExitExecute();
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgNone) << "the line passes, the page can be left";
    EXPECT_EQ(Messages.Shown().size(), asked) << Messages.Texts().join("|").toStdString();
    w.ViewPoExecute();
    ASSERT_EQ(w.dbgViewLines->rowCount(), 1);
    EXPECT_EQ(w.dbgViewLines->item(0, 2)->text(), "True");
    w.ViewExitExecute();

    // The line still has no serial range, so the question comes up again. No keeps the local line
    // together with its tick.
    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    EXPECT_EQ(w.dbgReceiveLines->item(0, 2)->text(), "True");
    // The receipt reports a quantity of 0 with the close mark, so the line disappears while no
    // stock is booked.
    w.ReceiveSendExecute();
    EXPECT_EQ(Orders(), "") << "the host closed the line";
    ASSERT_GE(w.PoMessagesListBox->count(), 1);
    EXPECT_EQ(w.PoMessagesListBox->item(0)->text(), "Receipt of purchase order " + po + " reported to the Marlow Host.");
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 0) << "nothing was received";
}

// The whole order quantity received: the line closes at Transmit anyway, so OK clears a ticked
// Close PO Line; the clerk is told why instead of finding False in the grid.
TEST_F(PoFormsTest, ReceivingTheWholeQuantityClearsClosePoLineAndSaysWhy) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    const qsizetype asked = Messages.Shown().size();
    w.SetBegSerial("AB1000");
    w.SetEndSerial("AB1009");
    w.SetReceiptQuantity("10");
    // The quantity is already complete, yet the box is still enabled: its enabling is refreshed by
    // a focus change or a click in the grid, not by setting the texts. That makes it possible to
    // tick it here.
    ASSERT_TRUE(w.chkClosePoLine->isEnabled());
    w.chkClosePoLine->click();
    EXPECT_EQ(w.dbgReceiveLines->item(0, 2)->text(), "True");
    w.ReceiveOkClick();
    // Exactly one new box, the explanation.
    ASSERT_EQ(Messages.Shown().size(), asked + 1) << Messages.Texts().join("|").toStdString();
    EXPECT_EQ(Messages.Shown().back().Text,
              "The quantity received (10) reaches the order quantity (10): the line closes when the receipt is "
              "transmitted, so Close PO Line is cleared.");
    EXPECT_EQ(w.dbgReceiveLines->item(0, 2)->text(), "False");
    EXPECT_FALSE(w.chkClosePoLine->isChecked());
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvForceClose FROM NivaPos").toInt(), 0);
    w.ReceiveSendExecute();
    EXPECT_EQ(Orders(), "") << "the line is closed all the same";
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 10);
    EXPECT_EQ(Messages.Shown().size(), asked + 1) << Messages.Texts().join("|").toStdString();
}

// A field's check shows a box; the focus going to that box (another window) leaves no field, so
// the check does not run again for each box. Leaving the group inside the window still checks.
TEST_F(PoFormsTest, FocusGoingToAnotherWindowRunsNoFieldCheck) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    w.SetBegSerial("AB1000");
    // This serial does not fit the template, so any check that runs would show a box and be
    // noticed.
    w.SetEndSerial("AB1");
    w.SetReceiptQuantity("10");
    const qsizetype asked = Messages.Shown().size();
    // A widget without a parent is a window of its own and stands in for a message box.
    QWidget box;
    box.show();
    for (int i = 0; i < 3; ++i) {
        // The signal is emitted by hand, so the test does not depend on the platform really moving
        // the focus. A null target means the focus left the application.
        emit qApp->focusChanged(w.EndSerial, &box);
        emit qApp->focusChanged(w.ReceiptQuantity, &box);
        emit qApp->focusChanged(w.EndSerial, nullptr);
    }
    EXPECT_EQ(Messages.Shown().size(), asked) << Messages.Texts().join("|").toStdString();
    EXPECT_TRUE(StringErrors.isEmpty());
    // The order list lies in the same window but outside the group of fields, so this time the
    // check runs, once.
    emit qApp->focusChanged(w.EndSerial, w.cbReceivePoNumber);
    ASSERT_EQ(Messages.Shown().size(), asked + 1);
    EXPECT_EQ(Messages.Shown().back().Text, "The ending serial does not match the required format.");
    EXPECT_EQ(StringErrors, QList<int>{40009});
}

// Close PO Line is enabled while less than the order quantity is received; entering a serial or
// the quantity, or clicking the line in the grid, brings its enabling up to date.
TEST_F(PoFormsTest, EnteringAFieldOrClickingTheLineRefreshesClosePoLine) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = ReceiveAnOrder(w);
    ASSERT_FALSE(po.isEmpty());
    ASSERT_TRUE(w.chkClosePoLine->isEnabled());
    w.SetBegSerial("AB1000");
    w.SetEndSerial("AB1009");
    w.SetReceiptQuantity("10");
    // Moving between two fields is enough for the refresh: ten of ten are in, so there is nothing
    // left to close early.
    emit qApp->focusChanged(w.EndSerial, w.ReceiptQuantity);
    EXPECT_FALSE(w.chkClosePoLine->isEnabled()) << "the whole quantity is in";
    w.SetReceiptQuantity("4");
    w.SetEndSerial("AB1003");
    emit qApp->focusChanged(w.ReceiptQuantity, w.BegSerial);
    EXPECT_TRUE(w.chkClosePoLine->isEnabled());
    w.SetReceiptQuantity("10");
    w.SetEndSerial("AB1009");
    // Emits only the click, with no focus change, to show that the click refreshes the box by
    // itself.
    emit w.dbgReceiveLines->cellClicked(0, 1);
    EXPECT_FALSE(w.chkClosePoLine->isEnabled());
}

TEST_F(PoFormsTest, GridColumnsShowTheirWholeTitles) {
    TfrmPoMain& w = Open();
    // Finds the grids of all pages, including those not showing.
    for (TPoGrid* grid : w.findChildren<TPoGrid*>()) {
        ASSERT_GT(grid->columnCount(), 0);
        for (int c = 0; c < grid->columnCount() - 1; ++c) // the last column stretches
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
                << grid->horizontalHeaderItem(c)->text().toStdString();
    }
}

TEST_F(PoFormsTest, DecliningTheLossWarningLeavesTheLines) {
    StartHost();
    TfrmPoMain& w = Open();
    const QString po = OrderThroughWindow(w, "TL2", 10);
    w.CreateExitExecute();
    // Makes the line look like a receipt entered but not sent. The count of 99 is a marker: the
    // host has 10, so a synchronisation that went ahead would overwrite it.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvReceiptCount = 3, IvLineModFlag = 1, IvCount = 99");
    Dm->NivaPosTbl.Refresh();
    // The answers are used in this order: Yes to synchronising, then No to the warning that
    // entered receipts will be lost.
    Messages.QueueAnswer(mrYes);
    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    ASSERT_EQ(Messages.Shown().size(), 2);
    EXPECT_TRUE(Messages.Shown()[1].Text.startsWith("Updated receipt information exists and will be lost"));
    EXPECT_EQ(Orders(), "TL2:99");
}

TEST_F(PoFormsTest, OfTwoReportedLinesTheRefusedOneStays) {
    StartHost();
    AddType(8, "T", "CNT", "COUNTED ITEMS", "", "");
    Dm->IvSelectTbl.Refresh();
    TfrmPoMain& w = Open();
    const QString po = OrderThroughWindow(w, "TL2", 10);
    w.CreateExitExecute();
    // The UPDATE has no condition, so it must run before the second line is inserted, or that line
    // would get the TL2 range as well.
    CompanyDb().ExecSQL("UPDATE NivaPos SET IvSerialLow = 'AB1000', IvSerialHigh = 'AB1009', IvReceiptCount = 10, IvLineModFlag = 1");
    // Added to the local order only. The host received the order with TL2 alone and refuses this
    // line.
    Insert(CompanyDb(), "NivaPos", {{"IvPoNumber", po.toInt()}, {"IvTagCode", "CNT"}, {"IvDescription", "COUNTED ITEMS"},
                                    {"IvCount", 0}, {"IvReceiptCount", 5}, {"IvLineModFlag", true}});
    Dm->NivaPosTbl.Refresh();
    w.ReceivePoExecute();  // every real line has its range: no question
    EXPECT_EQ(Messages.Shown().size(), 0);
    w.ReceiveSendExecute();
    // The refusal of one line does not hold up the other: the ten TL2 plates are booked and their
    // line is gone, while CNT stays with its count of 0.
    EXPECT_EQ(CompanyDb().RowCount("QzIvDetail"), 10);
    EXPECT_EQ(Orders(), "CNT:0");
    ASSERT_GE(w.PoMessagesListBox->count(), 1);
    EXPECT_TRUE(w.PoMessagesListBox->item(0)->text().contains("CNT")) << w.PoMessagesListBox->item(0)->text().toStdString();
}

TEST_F(PoFormsTest, ThePlaceholderOpensTheSelectionAndItsLinesCanGo) {
    TfrmPoMain& w = Open();
    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    EXPECT_EQ(w.cbReceivePoNumber->currentText(), "99999999");
    QStringList offered;
    // Replaces the closer from SetUp, because the selection dialog needs a series chosen before it
    // is accepted. The combo box is found by its object name, and a dialog without one is just
    // accepted.
    Dialogs = TModalCloser::Answer<QDialog>([&](QDialog& dialog) {
        auto* combo = dialog.findChild<QComboBox*>("cbAddInventorySeries");
        for (int i = 0; combo && i < combo->count(); ++i)
            offered << combo->itemText(i);
        if (combo)
            combo->setCurrentIndex(combo->findText("TWO LETTER PLATE"));
        dialog.done(QDialog::Accepted);
    });
    w.LeaveReceivePoNumber();
    EXPECT_TRUE(offered.contains("TWO LETTER PLATE"));
    EXPECT_EQ(CompanyDb().SelectValue("SELECT IvPoNumber || ' ' || IvPoOrderDate FROM NivaPos").toString(), "99999999 20261217");
    // The placeholder number stands for no real order, so there is no line to close at the host;
    // its lines can be deleted instead.
    EXPECT_FALSE(w.chkClosePoLine->isEnabled());
    EXPECT_TRUE(w.btnReceiveDelete->isEnabled());
    w.ReceiveDeleteItemClick();
    EXPECT_EQ(CompanyDb().RowCount("NivaPos"), 0);
}

// Stock received without an order and reported: the placeholder is chosen again with no line.
// Going from the order list to the tool bar (the click on Exit) opens no selection, so Exit
// leaves the page; moving on into the page still offers the selection.
TEST_F(PoFormsTest, AfterAReportedReceiptWithoutAnOrderExitLeavesThePage) {
    StartHost();
    TfrmPoMain& w = Open();
    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    ASSERT_EQ(w.cbReceivePoNumber->currentText(), "99999999");
    int selections = 0;
    Dialogs = TModalCloser::Answer<QDialog>([&](QDialog& dialog) {
        ++selections;
        if (auto* combo = dialog.findChild<QComboBox*>("cbAddInventorySeries"))
            combo->setCurrentIndex(combo->findText("TWO LETTER PLATE"));
        dialog.done(QDialog::Accepted);
    });
    // Leaving the order list for a field of the page opens the selection once, which creates the
    // placeholder line that is filled in below.
    w.LeaveReceivePoNumber(w.BegSerial);
    ASSERT_EQ(selections, 1);
    w.SetBegSerial("AB2000");
    w.SetEndSerial("AB2004");
    w.SetReceiptQuantity("5");
    w.ReceiveOkClick();
    w.ReceiveSendExecute();
    ASSERT_EQ(w.PoMessagesListBox->count(), 1);
    EXPECT_EQ(w.PoMessagesListBox->item(0)->text(), "Receipt of purchase order 99999999 reported to the Marlow Host.");
    ASSERT_EQ(w.cbReceivePoNumber->currentText(), "99999999");
    // The reported line is gone while the placeholder is still chosen, which is the state in which
    // leaving the list could open the selection again.
    ASSERT_EQ(CompanyDb().RowCount("NivaPos"), 0);

    // The button the tool bar made for the action; null if the action is not on that bar.
    QWidget* exitButton = w.ReceiveBar->widgetForAction(w.actReceivePoExit);
    ASSERT_NE(exitButton, nullptr);
    emit qApp->focusChanged(w.cbReceivePoNumber, exitButton);
    EXPECT_EQ(selections, 1) << "the focus went to the tool bar, not into the page";
    w.actReceivePoExit->trigger();
    EXPECT_EQ(w.ShowingPage(), TfrmPoMain::pgNone);
    EXPECT_EQ(w.windowTitle(), "Purchase Order");

    Messages.QueueAnswer(mrNo);
    w.ReceivePoExecute();
    emit qApp->focusChanged(w.cbReceivePoNumber, w.dbgReceiveLines);
    EXPECT_EQ(selections, 2) << "moving on into the page offers the selection";
}

TEST_F(PoFormsTest, ViewPrintPreviewsTheChosenOrderAndAnUnknownOnePrintsNothing) {
    // The order date is stored as year, month and day without separators and shown as
    // month/day/year on the View page.
    Insert(CompanyDb(), "NivaPos", {{"IvPoNumber", 4711}, {"IvPoOrderDate", "20261203"}, {"IvTagCode", "TL2"},
                                    {"IvDescription", "TWO LETTER PLATE"}, {"IvCount", 10}});
    Dm->NivaPosTbl.Refresh();
    TfrmPoMain& w = Open();
    w.ViewPoExecute();
    EXPECT_EQ(w.cbViewPoNumber->currentText(), "4711");
    EXPECT_EQ(w.edViewOrderDate->text(), "12/03/2026");
    EXPECT_TRUE(w.actViewPoPrint->isEnabled());
    w.ViewPrintExecute();
    // View's Print goes through the preview callback of the report services, which only counts
    // here.
    EXPECT_EQ(Previews, 1);

    TfrmPrintPoDlg dialog(*Dm, Report.get());
    // No order has this number, so PrintClick answers 0 jobs in spite of the two copies asked for,
    // and no file name is ever requested.
    dialog.edPoNumber->setText("4712");
    dialog.seCopies->setValue(2);
    EXPECT_EQ(dialog.PrintClick(), 0);
    EXPECT_TRUE(Printed.isEmpty());
}

} // namespace
