/*
 * Checks the rules behind inquiry entry and the forms built on them. The rules are tested as plain
 * functions fed from case tables; the forms are driven through their widgets and action methods
 * over tables filled by the station fixture. A form test adds inquiry rows, changes columns where
 * needed, activates a form, and then compares widgets, stored columns, captured messages and
 * recorded service calls. The fixture's service table stands between forms and application, so it
 * is installed before a form is built and taken away after the entry form is gone. Rows have to be
 * in their final state before FormActivate, because activation loads them.
 */
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QScrollBar>
#include <QApplication>
#include <QTreeWidget>

#include "InquiryFixture.h"
#include "common/ModalCloser.h"
#include "database/modules/RegRecord.h"
#include "hostlink/inquiry/forms/InqEntryRules.h"
#include "hostlink/inquiry/forms/InqNameViewForm.h"
#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "hostlink/inquiry/forms/frmGetNewNameInq.h"
#include "hostlink/inquiry/forms/frmInqEntry.h"
#include "hostlink/inquiry/forms/frmInqList.h"
#include "hostlink/inquiry/forms/frmInqNew.h"
#include "shell/forms/MarlowListView.h"

using namespace InqEntryRules;

namespace {

// Each entry is a caption, a bar and the letter stored in the inquiry. The combo finds entries by
// caption alone, and NONE must stay first because a test returns to it with index 0.
const QStringList TransferTable = {"NONE|N", "PLATE TRANSFER|P", "TITLE TRANSFER|T", "OWNER TRANSFER|O",
                                   "VEHICLE TRANSFER|V"};

// The forms over the station fixture, with code tables, control numbers and dialogs scripted.
class InqFormsTest : public TInquiryTest {
protected:
    // The base fixture is set up first. The service lambdas capture this fixture, so they must not
    // outlive it; TearDown replaces them with an empty set.
    void SetUp() override {
        TInquiryTest::SetUp();
        TInquiryFormServices s;
        s.CodeTable = [](const QString& table, int flag, bool) {
            if (table == "QZINQTYPES")
                return QStringList{"Customer Number|C", "Plate Number|P", "Social Security Number|S",
                                   "Driver License|D", "FEIN|F"};
            // Flag 2 gives a different list, with RECORD HOLD and without VEHICLE TRANSFER. A form
            // that asked with this flag for a vehicle inquiry could not show the V option that the
            // load test expects.
            if (flag == 2)
                return QStringList{"NONE|N", "OWNER TRANSFER|O", "RECORD HOLD|R"};
            return TransferTable;
        };
        s.GetNextCntrl = [this] { return NextControl; };
        s.PutNextCntrl = [this](const QString& used) { Used << used; };
        s.EnableCompanyChoice = [this](bool on) { CompanyChoice = on; };
        s.NavigationCaption = [] { return QStringLiteral("Process"); };
        // This one only looks the form up and can return null; the next one creates the form when
        // there is none. Entry is a QPointer, so it turns null by itself once a form is destroyed,
        // and a later call then builds a new one.
        s.InqEntryForm = [this] { return Entry.data(); };
        s.ShowInqEntryForm = [this] {
            if (!Entry)
                Entry = new TfrmInqEntry;
            return Entry.data();
        };
        s.TitleHistoryContext = [] { return TTitleHistoryContext{}; };
        // The request is recorded as VIN plus force flag, for example "1HGCM82633A004352/Y", so
        // one string comparison checks both arguments.
        s.RequestTitleHistory = [this](const QString& vin, bool force, const TTitleHistoryContext&) {
            TitleHistories << vin + (force ? "/Y" : "/N");
            return QString();
        };
        TInquiryFormServices::Set(s);
        // Every modal dialog ends with DialogResult; the new-inquiry dialog is filled and its
        // OK pressed, and stays open (cancelled) when OK refuses.
        Dialogs = TModalCloser::Answer<QDialog>([this](QDialog& dialog) {
            if (auto* inqNew = qobject_cast<TfrmInqNew*>(&dialog)) {
                // Without a NewNumber the dialog keeps the number it proposed itself; setting one
                // plays a user who types another number.
                if (NewNumber)
                    inqNew->SetControlNumber(*NewNumber);
                if (DialogResult == QDialog::Accepted)
                    inqNew->OkButton()->click();
                // An accepted dialog is already hidden here. One that is still open has to be
                // rejected, or its modal loop would go on and the test would hang. The return then
                // keeps done() below from overwriting the result the dialog reached by itself.
                if (inqNew->isVisible())
                    inqNew->reject();
                return;
            }
            dialog.done(DialogResult);
        });
    }
    // Undoes SetUp in reverse. The entry form is deleted while the services are still installed,
    // so its destruction can still reach them. If the form has already closed and deleted itself,
    // Entry is null and the delete does nothing.
    void TearDown() override {
        Dialogs.reset();
        delete Entry.data();
        TInquiryFormServices::Set({});
        TInquiryTest::TearDown();
    }
    // An entry form working on the given inquiries, activated.
    TfrmInqEntry& OpenEntry(const QStringList& controls) {
        Module().InqSelList = controls;
        Module().InqSelListWritten = true;
        Entry = new TfrmInqEntry;
        Entry->show();
        Entry->FormActivate();
        return *Entry;
    }
    // Key clicks go through the edit's own input handling and raise textEdited, which setText
    // would not do. The clear() before them is a change by program and does not raise textEdited.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Empties the edit by keyboard, so the form sees a user's edit down to nothing. Use this
    // rather than clear() when the reaction to an emptied box is what the test checks.
    static void Erase(QLineEdit* edit) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }

    // The proposal does not move by itself: PutNextCntrl only appends to Used, so tests check
    // which number was reported back and not a following one.
    QString NextControl = "A0000001";
    QStringList Used;
    // Starts true so that a false value shows the entry form closed the company choice, and a
    // later true shows it was given back.
    bool CompanyChoice = true;
    int DialogResult = QDialog::Accepted;
    std::optional<QString> NewNumber;
    QStringList TitleHistories;
    QPointer<TfrmInqEntry> Entry;
    std::unique_ptr<TModalCloser> Dialogs;
};

} // namespace

// --- rules ---------------------------------------------------------------------------------

TEST(InqEntryRulesTest, VehicleKeysFollowTheFirstFilledOne) {
    // Keys stand in the order plate, title, VIN. A filled plate wins even when a VIN is present,
    // and the title history opens only in the case where the VIN is the key in force.
    const struct {
        const char* Behaviour;
        std::array<QString, VehicleKeyCount> Keys;  // plate, title, VIN
        std::array<bool, VehicleKeyCount> Enabled;
        bool NMVTIS;
    } cases[] = {
        {"AllEmptyAllOpen", {"", "", ""}, {true, true, true}, false},
        {"PlateClosesTheOthers", {"QZA1001", "", ""}, {true, false, false}, false},
        {"TitleClosesVinAndPlate", {"", "QZ1", ""}, {false, true, false}, false},
        {"VinOpensTheTitleHistory", {"", "", "1HGCM82633A004352"}, {false, false, true}, true},
        {"PlateWinsOverVin", {"QZA1001", "", "1HGCM82633A004352"}, {true, false, false}, false},
    };
    for (const auto& c : cases) {
        const TVehicleState s = VehicleKeyRule(c.Keys);
        EXPECT_EQ(s.Enabled, c.Enabled) << c.Behaviour;
        EXPECT_EQ(s.NMVTIS, c.NMVTIS) << c.Behaviour;
    }
    // Customer keys have no such precedence: with any filled, the filled ones stay open and the
    // empty ones close. Keys at positions 1 and 3 give false, true, false, true, false, so a
    // record with two keys leaves both editable.
    EXPECT_EQ(CustomerKeyRule({"", "", "", "", ""}), (std::array<bool, CustomerKeyCount>{true, true, true, true, true}));
    EXPECT_EQ(CustomerKeyRule({"", "123", "", "9", ""}), (std::array<bool, CustomerKeyCount>{false, true, false, true, false}));
}

TEST(InqEntryRulesTest, SavedRequestAndRequestor) {
    // The length decides whether a title is cut. "QZ1234567890123" has 15 characters and is sent
    // as the 13 after "QZ"; "QZ123456789012" has 14 and is sent unchanged. The plate case also
    // carries a VIN, which shows that the request follows the same precedence as the enabling
    // rule.
    const struct {
        const char* Behaviour;
        std::array<QString, VehicleKeyCount> Keys;
        const char* Request;
        const char* Requestor;
    } cases[] = {
        {"FifteenCharacterTitleLosesTwo", {"", "QZ1234567890123", ""}, "1234567890123", "T"},
        {"FourteenCharacterTitleWhole", {"", "QZ123456789012", ""}, "QZ123456789012", "T"},
        {"PlateFirst", {"QZA1001", "", "1HGCM82633A004352"}, "QZA1001", "P"},
        {"Vin", {"", "", "1HGCM82633A004352"}, "1HGCM82633A004352", "V"},
    };
    for (const auto& c : cases) {
        QString request, requestor;
        ASSERT_TRUE(VehicleRequest(c.Keys, request, requestor)) << c.Behaviour;
        EXPECT_EQ(request, c.Request) << c.Behaviour;
        EXPECT_EQ(requestor, c.Requestor) << c.Behaviour;
    }
    // With no key filled the function returns false and leaves the request as it was, so the
    // caller must look at the result before using the strings. The marker text "KEPT" would reveal
    // a write.
    QString request = "KEPT", requestor = "K";
    EXPECT_FALSE(VehicleRequest({"", "", ""}, request, requestor));
    EXPECT_EQ(request, "KEPT");
    ASSERT_TRUE(CustomerRequest({"", "900112222", "L1", "", ""}, request, requestor));
    EXPECT_EQ(requestor, "S") << "SSN comes before the licence";
}

TEST(InqEntryRulesTest, ListCaptions) {
    // Every letter is put through both functions, since requestor and transfer letters overlap in
    // meaning: V is "VIN" in one and "VEHICLE" in the other. Letters without a caption give an
    // empty string, and that includes transfers P and T although the combo offers them.
    const struct {
        const char* Letter;
        const char* Type;
        const char* Transfer;
    } cases[] = {{"C", "CUSTOMER NUMBER", ""}, {"D", "LICENSE", ""}, {"F", "FID", ""}, {"P", "PLATE", ""},
                 {"S", "SSN", ""}, {"T", "TITLE", ""}, {"V", "VIN", "VEHICLE"}, {"N", "", "NONE"},
                 {"O", "", "OWNER"}, {"X", "", ""}, {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(RequestorCaption(c.Letter), c.Type) << c.Letter;
        EXPECT_EQ(TransferCaption(c.Letter), c.Transfer) << c.Letter;
    }
    // Both flags start true, so each false found afterwards must have been written by the call.
    // The first letter is run and the second is force; TitleHistoryStatus goes the other way and
    // always writes both, so true and false become "YN".
    bool run = true, force = true;
    TitleHistoryFlags("Y", run, force);
    EXPECT_TRUE(run);
    EXPECT_FALSE(force) << "a missing second letter is NO";
    TitleHistoryFlags("", run, force);
    EXPECT_FALSE(run);
    EXPECT_EQ(TitleHistoryStatus(true, false), "YN");
}

// --- entry form ---------------------------------------------------------------------------

TEST_F(InqFormsTest, VehicleKeysEnableAndEmptyEachOther) {
    // The arguments are reference, inquiry type, requestor letter, request and transfer letter.
    // Empty requestor and request give a vehicle inquiry with no key, so all three boxes start
    // open.
    AddInquiry("E1", "TINQ", "", "", "N");
    TfrmInqEntry& form = OpenEntry({"E1"});
    Type(form.VehicleKey(vkVIN), "1HGCM82633A004352");
    EXPECT_FALSE(form.VehicleKey(vkPlate)->isEnabled());
    EXPECT_TRUE(form.RunNMVTIS()->isEnabled());
    // The VIN has to go before the plate can be typed, because the plate box is disabled while the
    // VIN holds text and would not take the keys.
    Erase(form.VehicleKey(vkVIN));
    Type(form.VehicleKey(vkPlate), "QZA1001");
    EXPECT_FALSE(form.VehicleKey(vkVIN)->isEnabled());
    EXPECT_TRUE(form.VehicleKey(vkVIN)->text().isEmpty());
    EXPECT_FALSE(form.VehicleKey(vkTitle)->isEnabled());
    EXPECT_FALSE(form.RunNMVTIS()->isEnabled()) << "a plate closes the title-history lists";
    Erase(form.VehicleKey(vkPlate));
    for (int k = 0; k < VehicleKeyCount; ++k)
        EXPECT_TRUE(form.VehicleKey(TVehicleKey(k))->isEnabled()) << k;
    EXPECT_FALSE(form.CustomerKey(ckDL)->isEnabled()) << "the customer page is closed for a vehicle";
}

TEST_F(InqFormsTest, TransferOptionFillsTheRegistrationNumberAndDecidesReadiness) {
    // Transfer N asks for no registration number, so a VIN alone is enough to be ready. Marks
    // holds one flag per listed inquiry and the label counts the true ones.
    AddInquiry("E2", "TINQ", "V", "1HGCM82633A004352", "N");
    TfrmInqEntry& form = OpenEntry({"E2"});
    EXPECT_EQ(form.Marks(), QList<bool>{true}) << "a complete inquiry is ready";
    EXPECT_EQ(form.ReadyToGoLabel()->text(), "1 ready to transmit");
    EXPECT_FALSE(form.RegControl()->isEnabled());
    form.TransferCombo()->setCurrentIndex(form.TransferCombo()->findText("OWNER TRANSFER"));
    // The handler is called by hand, so the test does not depend on which combo signal the form
    // listens to; setCurrentIndex, for one, does not emit activated. Choosing a transfer proposes
    // the inquiry's own reference, E2, as registration number.
    form.TransferComboChange();
    EXPECT_EQ(form.RegControl()->text(), "E2");
    EXPECT_TRUE(form.RegControl()->isEnabled());
    Erase(form.RegControl());
    EXPECT_EQ(form.Marks(), QList<bool>{false}) << "an empty registration number is not ready";
    EXPECT_EQ(form.ReadyToGoLabel()->text(), "0 ready to transmit");
    // Back at NONE the registration number no longer counts, so the inquiry is ready again without
    // one being typed.
    form.TransferCombo()->setCurrentIndex(0);
    form.TransferComboChange();
    EXPECT_FALSE(form.RegControl()->isEnabled());
    EXPECT_EQ(form.Marks(), QList<bool>{true});
}

TEST_F(InqFormsTest, LoadAndSaveMoveKeysAndTitleHistoryLetters) {
    AddInquiry("E3", "TINQ", "T", "QZ0000001001", "V", "R3");
    TTable& t = Module().InqTbl;
    // These columns are posted before the form opens. The single "Y" in Lien1Status is the short
    // form, to be shown as run YES and force NO; the two message columns become two list rows.
    t.Locate("Reference", "E3");
    t.Edit();
    t.FieldByName("Lien1Status").SetAsString("Y");
    t.FieldByName("Msg1").SetAsString("FIRST");
    t.FieldByName("Msg2").SetAsString("SECOND");
    t.Post();
    AddInquiry("E4", "NINQ", "D", "L1234567", "N");
    TfrmInqEntry& form = OpenEntry({"E3", "E4"});
    EXPECT_EQ(form.VehicleKey(vkTitle)->text(), "QZ0000001001");
    EXPECT_EQ(form.RunNMVTIS()->currentText(), "YES");
    EXPECT_EQ(form.ForceNMVTIS()->currentText(), "NO");
    EXPECT_EQ(form.TransferCombo()->currentText(), "VEHICLE TRANSFER");
    EXPECT_EQ(form.RegControl()->text(), "R3");
    EXPECT_EQ(form.MessagesListBox()->count(), 2);
    EXPECT_EQ(form.RecordStatusLabel()->text(), "1 of 2");

    Type(form.VehicleKey(vkTitle), "QZ1234567890123");
    // Moving to another inquiry writes the shown one back, and no separate save is called here.
    // The table therefore holds the cut title, the status grown from "Y" to the full "YN", and "M"
    // in BatchSeq as the ready mark.
    form.SelectControl("E4");
    EXPECT_FALSE(form.IsVehicle());
    EXPECT_EQ(form.CustomerKey(ckDL)->text(), "L1234567");
    EXPECT_EQ(Column(t, "E3", "Request"), "1234567890123") << "a 15-character title is sent without its first two";
    EXPECT_EQ(Column(t, "E3", "Lien1Status"), "YN");
    EXPECT_EQ(Column(t, "E3", "BatchSeq"), "M");
}

TEST_F(InqFormsTest, NewTakesTheProposedNumberAndAdvancesIt) {
    AddInquiry("E5", "TINQ", "V", "1HGCM82633A004352");
    TfrmInqEntry& form = OpenEntry({"E5"});
    // This runs the new-inquiry dialog modally; the fixture's closer presses OK from inside that
    // loop, so the call returns with the number already accepted. The new row must then exist, be
    // listed last and be the one shown.
    form.actNewExecute();
    EXPECT_EQ(Used, QStringList{"A0000001"});
    EXPECT_EQ(form.Controls(), (QStringList{"E5", "A0000001"}));
    EXPECT_EQ(form.ShownReference(), "A0000001");
    EXPECT_TRUE(Holds(Module().InqTbl, "A0000001"));
    EXPECT_EQ(Column(Module().InqTbl, "A0000001", "MarlowRef"), "A0000001");

    NewNumber = "E5";
    form.actNewExecute();
    EXPECT_EQ(Used.last(), "E5") << "the company is told the number used; it warns itself";
    EXPECT_EQ(form.Controls().count("E5"), 1) << "an inquiry already listed is not added twice";
}

TEST_F(InqFormsTest, BlockedTransferIsWarnedAndNotSent) {
    StartHost();
    Module().RegXfrTbl.Open();
    Module().RegXfrTbl2.Open();
    // The inquiry's transfer target is made first. TransactionStatus "T" turns it into the pending
    // record that an owner transfer may not write to.
    TRegRecord::InitRegRecord(Module().RegXfrTbl, Module().RegXfrTbl2, "E6", 0, 0, 0);
    Module().RegXfrTbl.Locate("Control", "E6");
    Module().RegXfrTbl.Edit();
    Module().RegXfrTbl.FieldByName("TransactionStatus").SetAsString("T");
    Module().RegXfrTbl.Post();
    AddInquiry("E6", "TINQ", "V", "1HGCM82633A004352", "O", "E6");
    TfrmInqEntry& form = OpenEntry({"E6"});
    // The inquiry still counts as ready, so the block is found only when transmitting. It is then
    // left out, nothing remains to send, and the second message follows the first; the row stays
    // in the inquiry table for another try.
    ASSERT_EQ(form.ReadyCount(), 1);
    form.actTransmitExecute();
    EXPECT_EQ(Messages.Texts(), (QStringList{"Cannot transfer inquiry data to pending registration record, E6",
                                             "No inquiries are ready to send."}));
    EXPECT_TRUE(Holds(Module().InqTbl, "E6"));
}

TEST_F(InqFormsTest, AnsweredVinInquiryLeavesRunsTheTitleHistoryAndClosesTheForm) {
    StartHost();
    AddInquiry("E7", "TINQ", "V", "1HGCM82633A004352", "V", "E7");
    Module().InqTbl.Locate("Reference", "E7");
    Module().InqTbl.Edit();
    // "YY" asks for the title history and also forces it, which is why the recorded request ends
    // in "/Y".
    Module().InqTbl.FieldByName("Lien1Status").SetAsString("YY");
    Module().InqTbl.Post();
    TfrmInqEntry& form = OpenEntry({"E7"});
    ASSERT_EQ(form.ReadyCount(), 1);
    form.actTransmitExecute();
    EXPECT_TRUE(Holds(Module().InqArchTbl, "E7"));
    EXPECT_EQ(Reg("E7", "VehVIN"), "1HGCM82633A004352");
    EXPECT_EQ(TitleHistories, QStringList{"1HGCM82633A004352/Y"});
    EXPECT_TRUE(form.Controls().isEmpty());
    // The form goes away through the event loop and not inside the transmit call, so the check has
    // to wait for the QPointer to clear. Only after that does the company choice say anything
    // about closing.
    QTRY_VERIFY(Entry.isNull());
    EXPECT_TRUE(CompanyChoice) << "closing gives the company box back";
}

TEST_F(InqFormsTest, AFailedTitleHistoryRequestGivesTheToolBarBack) {
    StartHost();
    AddInquiry("E7", "TINQ", "V", "1HGCM82633A004352", "V", "E7");
    Module().InqTbl.Locate("Reference", "E7");
    Module().InqTbl.Edit();
    Module().InqTbl.FieldByName("Lien1Status").SetAsString("YY");
    Module().InqTbl.Post();
    // The current table is copied and one entry replaced, which keeps the other scripted services
    // working. It is installed before the form is opened.
    TInquiryFormServices s = TInquiryFormServices::Current();
    s.RequestTitleHistory = [](const QString&, bool, const TTitleHistoryContext&) -> QString {
        throw std::runtime_error("title-history service down");
    };
    TInquiryFormServices::Set(s);
    TfrmInqEntry& form = OpenEntry({"E7"});
    ASSERT_EQ(form.ReadyCount(), 1);
    // The exception has to leave the transmit call and not be swallowed, yet the tool bar must be
    // enabled again on the way out. Archiving comes before the title-history request, so the
    // failure does not undo it.
    EXPECT_THROW(form.actTransmitExecute(), std::runtime_error);  // the application's handler shows it
    auto* bar = form.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_TRUE(Holds(Module().InqArchTbl, "E7")) << "the answered inquiry went its way";
}

TEST_F(InqFormsTest, DeletingTheOnlyInquiryClosesTheForm) {
    AddInquiry("E8", "TINQ", "V", "1HGCM82633A004352");
    // E9 is in the table but not opened, so it shows that the delete touches the shown inquiry and
    // not the rest of the table.
    AddInquiry("E9", "TINQ", "V", "1HGCM82633A004352");
    TfrmInqEntry& form = OpenEntry({"E8"});
    EXPECT_FALSE(CompanyChoice);
    // The answer is queued first because the question is asked, and needs its reply, inside
    // actDeleteExecute.
    Messages.QueueAnswer(mrOk);
    form.actDeleteExecute();
    EXPECT_FALSE(Holds(Module().InqTbl, "E8"));
    EXPECT_TRUE(Holds(Module().InqTbl, "E9"));
    QTRY_VERIFY(Entry.isNull());
    EXPECT_TRUE(Module().InqSelList.isEmpty());
}

TEST_F(InqFormsTest, NothingReadySaysSo) {
    // No host is started: without a key the inquiry is not ready, so transmitting ends at the
    // message before anything is sent.
    AddInquiry("E10", "TINQ", "", "", "N");
    TfrmInqEntry& form = OpenEntry({"E10"});
    form.actTransmitExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"No inquiries are ready to send."});
}

// --- list ---------------------------------------------------------------------------------

TEST_F(InqFormsTest, ListShowsCaptionsAndSortsDescendingFirst) {
    // The rows are added out of reference order and the list first shows them as added, so row 0
    // is L2 and row 1 is L1 with its letters X and T.
    AddInquiry("L2", "TINQ", "T", "BBB", "O");
    AddInquiry("L1", "TINQ", "X", "aaa", "T");
    AddInquiry("L3", "TINQ", "V", "CCC", "V");
    TfrmInqList list;
    list.FormActivate();
    QTreeWidget* grid = list.Grid();
    ASSERT_EQ(grid->topLevelItemCount(), 3);
    EXPECT_EQ(grid->topLevelItem(0)->text(2), "TITLE");
    EXPECT_EQ(grid->topLevelItem(1)->text(2), "") << "an unknown letter shows nothing";
    EXPECT_EQ(grid->topLevelItem(1)->text(3), "") << "transfer T shows nothing";
    auto order = [grid] {
        QStringList texts;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            texts << grid->topLevelItem(i)->text(1);
        return texts;
    };
    // The first click on a column sorts descending, with arrow 0; the next one ascending, with
    // arrow 1. Letter case is ignored: by character code "aaa" would come after "CCC" and so lead
    // the descending list.
    list.SortByColumn(1);
    EXPECT_EQ(order(), (QStringList{"CCC", "BBB", "aaa"}));
    EXPECT_EQ(list.SortArrow(), 0);
    list.SortByColumn(1);
    EXPECT_EQ(order(), (QStringList{"aaa", "BBB", "CCC"}));
    EXPECT_EQ(list.SortArrow(), 1);
    list.SortByColumn(1);
    EXPECT_EQ(order(), (QStringList{"CCC", "BBB", "aaa"}));
    EXPECT_EQ(list.SortArrow(), 0);
}

// Rows of equal text (letter case aside) keep their order whichever way the column sorts, a
// refill keeps the column and direction, and a row whose text changed sorts by its new text.
TEST_F(InqFormsTest, ListSortKeepsTiesInOrderAndFollowsChangedText) {
    AddInquiry("T1", "TINQ", "V", "same");
    AddInquiry("T2", "TINQ", "V", "BBB");
    AddInquiry("T3", "TINQ", "V", "SAME");
    AddInquiry("T4", "TINQ", "V", "aaa");
    AddInquiry("T5", "TINQ", "V", "Same");
    TfrmInqList list;
    list.FormActivate();
    QTreeWidget* grid = list.Grid();
    auto order = [grid] {
        QStringList references;
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            references << grid->topLevelItem(i)->text(0);
        return references;
    };
    ASSERT_EQ(order(), (QStringList{"T1", "T2", "T3", "T4", "T5"}));
    list.SortByColumn(1);
    // T1, T3 and T5 tie on "same". Descending puts them before T2 and T4; ascending gives T4, T2
    // and then the ties still as T1, T3, T5. Simply reversing the rows would have turned the ties
    // round to T5, T3, T1.
    EXPECT_EQ(order(), (QStringList{"T1", "T3", "T5", "T2", "T4"}));
    list.SortByColumn(1);
    EXPECT_EQ(order(), (QStringList{"T4", "T2", "T1", "T3", "T5"}));
    list.Fill();
    EXPECT_EQ(order(), (QStringList{"T4", "T2", "T1", "T3", "T5"})) << "a refill sorts as the list was sorted";
    EXPECT_EQ(grid->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(grid->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    grid->topLevelItem(4)->setSelected(true);
    QStringList selected;
    list.GetSelectedList(selected);
    EXPECT_EQ(selected, QStringList{"T5\tM"}) << "the ready mark comes along";
    grid->topLevelItem(4)->setSelected(false);
    // Row 0 is T4, whose text was the smallest. The third click sorts descending again, and "zzz"
    // now puts T4 first; a sort on remembered text would have left it last.
    grid->topLevelItem(0)->setText(1, "zzz");
    list.SortByColumn(1);
    EXPECT_EQ(order(), (QStringList{"T4", "T1", "T3", "T5", "T2"}));
}

TEST_F(InqFormsTest, SelectionSurvivesLeavingAndComingBack) {
    for (const char* ref : {"S1", "S2", "S3", "S4"})
        AddInquiry(ref, "TINQ", "V", "1HGCM82633A004352");
    Module().InqTbl.Locate("Reference", "S2");
    Module().InqTbl.Edit();
    // An emptied BatchSeq takes away the ready mark, so S2 is handed over as the bare reference
    // while the others carry a tab and "M".
    Module().InqTbl.FieldByName("BatchSeq").SetAsString("");
    Module().InqTbl.Post();
    TfrmInqList list;
    list.FormActivate();
    for (int i : {0, 1, 3})
        list.Grid()->topLevelItem(i)->setSelected(true);
    // Leaving stores the selection in the module and clears it in the grid; coming back selects
    // the rows again from the stored list. The empty grid in between shows that the second result
    // is a real restore.
    list.FormDeactivate();
    EXPECT_EQ(Module().InqSelList, (QStringList{"S1\tM", "S2", "S4\tM"}));
    EXPECT_TRUE(list.Grid()->selectedItems().isEmpty());
    list.FormActivate();
    QStringList selected;
    list.GetSelectedList(selected);
    EXPECT_EQ(selected, (QStringList{"S1\tM", "S2", "S4\tM"}));
}

TEST_F(InqFormsTest, ListOpenHandsTheSelectionToTheEntryForm) {
    AddInquiry("O1", "TINQ", "V", "1HGCM82633A004352");
    AddInquiry("O2", "NINQ", "C", "100200301");
    TfrmInqList list;
    list.FormActivate();
    list.actOpenExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"No inquiry records selected."});
    list.Grid()->topLevelItem(1)->setSelected(true);
    list.actOpenExecute();
    ASSERT_FALSE(Entry.isNull());
    // The scripted ShowInqEntryForm creates the form without showing or activating it, so the test
    // activates it to load the selection. Controls holds plain references, and the NINQ row opens
    // the customer side.
    Entry->FormActivate();
    EXPECT_EQ(Entry->Controls(), QStringList{"O2"});
    EXPECT_FALSE(Entry->IsVehicle());
    EXPECT_EQ(Entry->CustomerKey(ckCustNo)->text(), "100200301");
}

TEST_F(InqFormsTest, ListDeletesSelectedRowsAfterAsking) {
    AddInquiry("D1", "TINQ", "V", "X");
    AddInquiry("D2", "TINQ", "V", "Y");
    TfrmInqList list;
    list.FormActivate();
    list.Grid()->SelectAll();
    // The queued OK answers the question, whose text carries the number of selected rows.
    Messages.QueueAnswer(mrOk);
    list.actDeleteExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"Delete 2 selected inquiries?"});
    EXPECT_EQ(list.Grid()->topLevelItemCount(), 0);
    EXPECT_FALSE(Holds(Module().InqTbl, "D1"));
}

TEST_F(InqFormsTest, ReportModeListsTheArchiveAndReportsTheSelection) {
    AddInquiry("A1", "TINQ", "V", "X", "N", {}, &Module().InqArchTbl);
    AddInquiry("Q1", "TINQ", "V", "Y");
    TfrmInqList list;
    // Report mode is chosen before activation, since that is when the list is filled and the mode
    // decides which table is read. Q1 sits in the working table and must not appear.
    list.SetUseAsReport(true);
    list.FormActivate();
    ASSERT_EQ(list.Grid()->topLevelItemCount(), 1);
    EXPECT_EQ(list.Grid()->topLevelItem(0)->text(0), "A1");
    list.actDisplayExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"No inquiry records selected."});
    list.Grid()->SelectAll();
    list.actPrintExecute();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].References, QStringList{"A1"});
    EXPECT_EQ(Reports[0].Destination, irPrint);
}

// --- dialogs ------------------------------------------------------------------------------

TEST_F(InqFormsTest, ControlNumberDialogProposesAndRefusesOtherCharacters) {
    // With true the dialog fills in the next control number; with false, as further down, it keeps
    // what the caller has set.
    TfrmInqNew dialog(nullptr, true);
    dialog.show();
    EXPECT_EQ(dialog.ControlNumber(), "A0000001");
    dialog.ControlBox()->clear();
    // The hyphen and the space are dropped and letters become capitals, leaving "AB12". The six
    // digits after that would make ten characters, so the last two are lost.
    QTest::keyClicks(dialog.ControlBox(), "ab-1 2");
    EXPECT_EQ(dialog.ControlNumber(), "AB12");
    QTest::keyClicks(dialog.ControlBox(), "345678");
    EXPECT_EQ(dialog.ControlNumber(), "AB123456") << "at most 8";
    dialog.OkButton()->click();
    EXPECT_EQ(Used, QStringList{"AB123456"});
    TfrmInqNew manual(nullptr, false);
    manual.SetControlNumber("R1");
    manual.show();
    EXPECT_EQ(manual.ControlNumber(), "R1");
    // Enter in the number presses OK, Escape cancels.
    for (const auto& [key, result] : {std::pair{Qt::Key_Return, int(QDialog::Accepted)},
                                      std::pair{Qt::Key_Enter, int(QDialog::Accepted)},
                                      std::pair{Qt::Key_Escape, int(QDialog::Rejected)}}) {
        TfrmInqNew keyed(nullptr, false);
        keyed.SetControlNumber("R2");
        keyed.show();
        // Rejected is 0, which is also the result of a dialog that has done nothing. Setting -1
        // makes the Escape case prove that the key really ended the dialog.
        keyed.setResult(-1);
        QTest::keyClick(keyed.ControlBox(), key);
        EXPECT_EQ(keyed.result(), result) << key;
        EXPECT_FALSE(keyed.isVisible()) << key;
    }
}

TEST_F(InqFormsTest, CustomerInquiryKeyFollowsItsType) {
    const struct {
        const char* Code;
        const char* Caption;
        int Length;
    } cases[] = {{"C", "Customer No:", 9}, {"D", "DL:", 9}, {"F", "FEIN:", 10}, {"P", "Plate:", 8},
                 {"S", "SSN:", 11}, {"X", "Inquiry Key:", 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(TfrmGetNewNameInq::KeyCaption(c.Code), c.Caption) << c.Code;
        EXPECT_EQ(TfrmGetNewNameInq::KeyLength(c.Code), c.Length) << c.Code;
    }
    TfrmGetNewNameInq dialog;
    // The filled record field decides what the dialog opens with: a DL selects the driver licence
    // type and goes into the key box.
    dialog.InqRec.DL = "L1234567";
    dialog.show();
    EXPECT_EQ(dialog.TypeList()->currentText(), "Driver License");
    EXPECT_EQ(dialog.KeyEdit()->text(), "L1234567");
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.KeyEdit()->clear();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // Index 2 is the social security entry of the scripted QZINQTYPES table. Two limits then apply
    // in turn: the edit keeps 11 of the 15 digits, and OK stores the first 9 in the record.
    dialog.TypeList()->setCurrentIndex(2);
    QTest::keyClicks(dialog.KeyEdit(), "123456789012345");
    EXPECT_EQ(dialog.KeyEdit()->text(), "12345678901");
    EXPECT_EQ(dialog.KeyLabel()->text(), "SSN:");
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.InqRec.InqType, "S");
    EXPECT_EQ(dialog.InqRec.SSN, "123456789") << "cut to the record's field";
}

TEST_F(InqFormsTest, NamePickerListsNamedEntriesTiedToTheirRecords) {
    // Records end with "~" and fields are split by "|". Number 9 has no name and is left out. A
    // person's parts are joined with spaces, while for the company the fifth field is followed
    // directly by the fourth, so "ACME" and "WORKS" become "ACMEWORKS".
    const QString list = "123|I|ANN|B|LEE|JR|19800412~"
                         "9|I|||||~"
                         "456|C||WORKS|ACME||||N|1 FACTORY WAY||IRONBRIDGE|QZ|55510|05~";
    TInqNameViewForm picker(list, {});
    QTreeWidget* names = picker.NameList();
    ASSERT_EQ(names->topLevelItemCount(), 2);
    EXPECT_EQ(names->topLevelItem(0)->text(0), "ANN B LEE JR");
    EXPECT_EQ(names->topLevelItem(0)->text(1), "123");
    EXPECT_EQ(names->topLevelItem(1)->text(0), "ACMEWORKS");
    EXPECT_TRUE(picker.SelectAction()->isEnabled()) << "the first row is selected";
    // Row 1 of the list is the third record of the string because the nameless one was skipped.
    // Getting 456 back shows that a row is tied to its record and not matched by position.
    names->setCurrentItem(names->topLevelItem(1));
    EXPECT_TRUE(picker.Detail()->toPlainText().contains("IRONBRIDGE, QZ  55510"));
    picker.SelectClick();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.SelectedRecord().CustNo, "456");
    EXPECT_EQ(picker.SelectedRecord().LName, "ACMEWORKS");
    EXPECT_EQ(picker.SelectedRecord().OwnType, "C");
}

// Each name and its customer number are read whole without scrolling sideways.
TEST_F(InqFormsTest, TheNameListShowsWholeNames) {
    TInqNameViewForm picker("123|I|MARIA|ISABEL|GOMEZ-HERNANDEZ DE LA CRUZ||19800412~"
                            "456|C||HOLDINGS|NORTHERN PLAINS TRACTOR AND IMPLEMENT||||N|1 FACTORY WAY||IRONBRIDGE|QZ|55510|05~",
                            {});
    // Column widths and the viewport mean something only once the window is shown and its pending
    // layout events have run.
    picker.show();
    QApplication::processEvents();
    QTreeWidget* names = picker.NameList();
    ASSERT_EQ(names->topLevelItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QTreeWidgetItem* item = names->topLevelItem(row);
        for (int column = 0; column < 2; ++column)
            EXPECT_GE(names->columnWidth(column), names->fontMetrics().horizontalAdvance(item->text(column)))
                << item->text(column).toStdString() << " is cut";
    }
    // Wide columns alone would satisfy the loop above. This check and the next also demand that
    // both fit the window together, so the long company name may not push the number out of view.
    EXPECT_LE(names->header()->length(), names->viewport()->width()) << "both columns in view";
    EXPECT_EQ(names->horizontalScrollBar()->maximum(), 0) << "no sideways scroll";
}

TEST_F(InqFormsTest, EmptyNameListHasNothingToSelect) {
    TInqNameViewForm picker("", {});
    EXPECT_EQ(picker.NameList()->topLevelItemCount(), 0);
    EXPECT_FALSE(picker.SelectAction()->isEnabled());
    // Calling the slot directly gets past the disabled action, which shows that SelectClick checks
    // for a selection itself: it gives the message and does not accept the dialog.
    picker.SelectClick();
    EXPECT_EQ(Messages.Texts(), QStringList{"Please select a record"});
    EXPECT_NE(picker.result(), QDialog::Accepted);
}
