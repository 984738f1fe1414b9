#include "registration/entry/RegEntryRules.h"
#include <QLabel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <poppler-qt6.h>

#include "RegStockFixture.h"
#include "platform/ShellOpen.h"
#include "registration/entry/InvCorrForm.h"
#include "registration/entry/RegBackoutForm.h"
#include "registration/entry/RegDealStore.h"
#include "registration/entry/frmRegTempTag.h"
#include "reports/dispatch/dmReport.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/MarlowIniFile.h"
#include "shell/forms/LinkURLs.h"

namespace {

// Base of the suites here: it adds one plate series and one decal series to the stock fixture, so
// that a deal can hold items whose status a command changes.
class TRegCommands : public TRegStockTest {
protected:
    void SetUp() override {
        TRegStockTest::SetUp();
        // The first serials of these two series are the ones StockDeal gives its deal. Its UPDATE
        // only changes rows that exist, so without the series it would match nothing and raise no
        // error.
        AddSeries(1, "P", "RP3", 1000001, 3);
        AddSeries(15, "Y", "Y27", 7000001, 3);
    }

    // A deal holding plate 1000001 and decal 7000001 in the given item status.
    void StockDeal(const QString& control, const QString& letter, const QString& code, const QString& itemStatus) {
        // The fee, Warranty and RegCertFee values are there so that a test can see them cleared. A
        // deal left without them would pass such a check whatever the command did.
        Deal(control, {{"TransactionStatus", letter}, {"PlateTagCode", code}, {"Plate", "1000001"}, {"PlateType", "RP3"},
                       {"Sticker", "7000001"}, {"TradeAmount", "Y27"}, {"EFTAmount", "1500"}, {"Warranty", "5551111"},
                       {"RegCertFee", "N@X1"}, {"TransType", "REGT"}});
        // Deal and items must name each other: the deal's Plate and Sticker hold the serials, and
        // both item rows get the deal's number in IvControlID.
        CompanyDb().ExecSQL("UPDATE QzIvDetail SET IvStat = :s, IvControlID = :c WHERE IvSerial IN ('1000001', '7000001')",
                            {{"s", itemStatus}, {"c", control}});
        // The UPDATE went to the database directly, past Inv, so Inv has to be told before the
        // form works with these items.
        Inv->TablesChanged();
    }
};

// --- Delete ----------------------------------------------------------------------------------------

struct TDeleteCase {
    // Becomes the test's name through the generator at the end of the case list, so it must be
    // unique and hold only letters, digits and underscores.
    const char* Behaviour;
    const char* Letter;
    const char* Code;
    const char* ItemStatus;
    // Filled just in the cases that expect the question in Ask. The refusals and failures show
    // their texts without an answer being queued.
    QList<int> Answers;          // message answers in order
    bool HostAccepts;
    const char* HostLetter;      // letter the host leaves on acceptance ("" leaves it)
    bool HostDown;
    // The number of texts must match exactly, but each entry need only be the start of the text
    // shown. "Backout transaction failed." therefore also matches a longer text that goes on with
    // the host's reason.
    QStringList Messages;        // texts shown (prefixes)
    const char* FinalLetter;     // "<missing>" when the row was deleted
    // Two letters, plate first and decal second: "XX" means that both items ended as X.
    const char* FinalItems;      // status of plate and decal afterwards
    // Counts attempts, not successes: the case with the host down still expects 1.
    int Sent;
    bool DocumentsDeleted;
};

class DeleteDeal : public TRegCommands, public ::testing::WithParamInterface<TDeleteCase> {};

// One pass through the delete command for each case: the stored letter and code decide whether the
// deal is refused, sent to the host, or only asked about.
TEST_P(DeleteDeal, ByLetterAndCode) {
    const TDeleteCase& c = GetParam();
    StockDeal("A0000001", c.Letter, c.Code, c.ItemStatus);
    // A second deal keeps the list from running empty when the first is deleted. Deleting the last
    // deal closes the form, which has its own test below.
    Deal("A0000002");
    HostAccepts = c.HostAccepts;
    HostDown = c.HostDown;
    // Plays the host by writing its reply into the deal's row. With an empty HostLetter an
    // accepted backout writes nothing here, so the final letter then comes from the program's
    // side.
    HostAnswer = [&](const QString& control) {
        if (c.HostAccepts && QString(c.HostLetter).size())
            SetRow(control, {{"TransactionStatus", c.HostLetter}, {"TransType", "PEND"}});
        if (!c.HostAccepts)
            SetRow(control, {{"Msg1", "0123 BACKOUT REFUSED"}});
    };
    // Answers go in before the command runs, because the questions come up while actDeleteExecute
    // is still working.
    for (int answer : c.Answers)
        Messages.QueueAnswer(answer);
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    form.actDeleteExecute();
    const QStringList texts = Messages.Texts();
    // Has to stop the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(texts.size(), c.Messages.size()) << texts.join(" / ").toStdString();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_TRUE(texts[i].startsWith(c.Messages[i])) << texts[i].toStdString();
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), c.FinalLetter);
    EXPECT_EQ(ItemStatus("1000001") + ItemStatus("7000001"), c.FinalItems);
    EXPECT_EQ(Sent.size(), c.Sent);
    EXPECT_EQ(DeletedDocuments.contains("A0000001"), c.DocumentsDeleted);
    if (QString(c.FinalLetter) == "<missing>")
        EXPECT_EQ(Column("A0000001", "Control", true), "<missing>") << "the companion row goes with the deal";
}

const QString Ask = "Delete desktop record?";

// The cases group by letter. I, O and Y ask without sending; P and R send a backout and ask once
// it is accepted; T with code N sends and does not ask; F goes back to N locally. V is refused but
// returns to N, while E, C and T with code X are refused and stay. Example: P with items "PP",
// accepted with N and answered No, keeps its row as N, turns the items to "XX", counts one send
// and deletes the documents.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteDeal,
    ::testing::Values(
        TDeleteCase{"open_deal_no_keeps_row_but_releases_stock", "I", "N", "V", {mrNo}, true, "", false, {Ask}, "I", "AA", 0, false},
        TDeleteCase{"one_step_open_deal_yes_deletes_both_rows", "O", "N", "V", {mrYes}, true, "", false, {Ask}, "<missing>", "AA", 0, false},
        TDeleteCase{"reserved_returns_to_the_desk", "V", "N", "V", {}, true, "", false,
                    {"Cannot delete reserved registration"}, "N", "VV", 0, false},
        TDeleteCase{"offline_temp_tag_refused", "E", "X", "V", {}, true, "", false,
                    {"Cannot delete offline temp tag registration"}, "E", "VV", 0, false},
        TDeleteCase{"offline_deal_backed_out_locally", "F", "N", "V", {}, true, "", false, {}, "N", "VV", 0, false},
        TDeleteCase{"completed_temp_tag_refused", "T", "X", "S", {}, true, "", false,
                    {"Cannot delete a completed temp tag registration"}, "T", "SS", 0, false},
        TDeleteCase{"pending_backout_accepted_voids_stock", "P", "N", "P", {mrNo}, true, "N", false, {Ask}, "N", "XX", 1, true},
        TDeleteCase{"ready_backout_accepted_and_deleted", "R", "N", "P", {mrYes}, true, "N", false, {Ask}, "<missing>", "XX", 1, true},
        TDeleteCase{"complete_backout_accepted_back_to_pending", "T", "N", "S", {}, true, "", false, {}, "P", "PP", 1, false},
        TDeleteCase{"backout_refused_restores_letter", "P", "N", "P", {}, false, "", false,
                    {"Backout transaction failed.\r0123 BACKOUT REFUSED\r"}, "P", "PP", 1, false},
        TDeleteCase{"garbage_reply_is_a_failure", "T", "N", "S", {}, false, "", false,
                    {"Backout transaction failed."}, "T", "SS", 1, false},
        TDeleteCase{"host_down_restores_letter", "R", "N", "P", {}, false, "", true,
                    {"The state host could not be reached.", "Backout transaction failed."}, "P", "PP", 1, false},
        TDeleteCase{"correction_cannot_be_backed_out", "C", "N", "P", {}, true, "", false,
                    {"Registration Cannot Be Backed Out"}, "C", "PP", 0, false},
        TDeleteCase{"voided_deal_asks", "Y", "N", "X", {mrNo}, true, "", false, {Ask}, "Y", "XX", 0, false}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

// While "Delete desktop record?" is asked after a backout, the header counts and names the deal
// as the backout left it, as it stands after the answer, not as the sent deal it was.
TEST_F(TRegCommands, TheHeaderTellsTheBackedOutDealWhileItsDeletionIsAsked) {
    // Reads the header labels at the very moment the question is shown. After the command returns
    // it would be too late to tell whether they were already right while the clerk was deciding.
    class THeaderAtQuestion : public TScriptedMessages {
    public:
        // Null until the form is open, so a message shown during opening is passed on without
        // touching any label.
        TfrmRegEntry* Form = nullptr;
        QStringList Header;

    protected:
        int Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int def, const QString& caption) override {
            if (Form && text == "Delete desktop record?")
                Header << Form->ReadyToGoLabel->text() << Form->StatusLabel->text();
            // The base class still has to handle the message: it gives the queued answer and
            // records the text that the assertion below prints.
            return TScriptedMessages::Show(text, kind, buttons, def, caption);
        }
    } messages;
    // From here the program's messages go to the local object and not to the fixture's Messages,
    // so the answer is queued on the local one too.
    TMessages* old = TMessages::Install(&messages);
    StockDeal("A0000001", "P", "N", "P");
    Deal("A0000002");
    HostAnswer = [this](const QString& control) { SetRow(control, {{"TransactionStatus", "N"}, {"TransType", "PEND"}}); };
    messages.QueueAnswer(mrNo);
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    messages.Form = &form;
    form.actDeleteExecute();
    // The old object goes back before the first ASSERT. A failing ASSERT leaves the function at
    // once, and the installed pointer would then outlive the local object.
    TMessages::Install(old);
    ASSERT_EQ(messages.Header.size(), 2) << messages.Texts().join(" / ").toStdString();
    // Answering No changes nothing in the header, so the labels read during the question must
    // equal those standing now.
    EXPECT_EQ(messages.Header[0], form.ReadyToGoLabel->text());
    EXPECT_EQ(messages.Header[1], form.StatusLabel->text());
    // Comparing the two moments alone would also pass if both were wrong, so the count is fixed as
    // well: with the first deal backed out, none is ready.
    EXPECT_EQ(messages.Header[0], RegEntryRules::ReadyText(0));
}

// BackoutOk set to false makes the fixture's backout dialog end as cancelled. The deal keeps P,
// nothing is sent and the deletion question does not follow.
TEST_F(TRegCommands, ACancelledBackoutDialogSendsNothing) {
    StockDeal("A0000001", "P", "N", "P");
    BackoutOk = false;
    TfrmRegEntry& form = Open({"A0000001"});
    form.actDeleteExecute();
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "P");
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

TEST_F(TRegCommands, AReturnedDealLosesFeesCertificateAndLink) {
    StockDeal("A0000001", "V", "N", "V");
    RegProcType = 0;
    // The returned deal's letter depends on this setting: a V deal comes back as N in the delete
    // cases, and as O with 0 here. The changed environment takes effect through the Set call that
    // follows.
    Env.RegProcType = [] { return 0; };
    TModuleEnvironment::Set(Env);
    TfrmRegEntry& form = Open({"A0000001"});
    form.actDeleteExecute();
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "O");
    EXPECT_EQ(Column("A0000001", "TransType"), "REGT");
    // StockDeal filled these with 1500, 5551111 and N@X1, so an empty column proves that the
    // return cleared it.
    for (const char* column : {"EFTAmount", "Warranty", "RegCertFee"})
        EXPECT_EQ(Column("A0000001", column), "") << column;
}

TEST_F(TRegCommands, ABackedOutDealShowsNoFeesOfTheBackedOutSend) {
    StockDeal("A0000001", "T", "N", "S");
    SetRow("A0000001", {{"Section9", "TTL|33.00;REG|45.00@@QAQ|20261217|20261217|A|300@"}, {"LeaseMail", "300"}});
    TfrmRegEntry& form = Open({"A0000001"});
    // Shows that the stored fees did reach the list. Without this the count of 0 at the end would
    // prove nothing.
    EXPECT_GT(form.lbFees->count(), 0);
    form.actDeleteExecute();
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "P");
    for (const char* column : {"EFTAmount", "Section9", "LeaseMail"})
        EXPECT_EQ(Column("A0000001", column), "") << column;
    EXPECT_EQ(form.lbFees->count(), 0);
}

// A pending deal backed out and kept as a desktop record (the question answered No) owes the
// backed-out registration's fees no more: neither its row nor the fee list keeps them.
TEST_F(TRegCommands, ABackedOutPendingDealKeptOnTheDesktopShowsNoFees) {
    StockDeal("A0000001", "P", "N", "P");
    SetRow("A0000001", {{"EFTAmount", "7800"}, {"TitleFee", "3300"}, {"RegFee", "4500"},
                        {"Section9", "TTL|33.00;REG|45.00@@"}});
    // The reply changes only the letter and the type. Fees found empty afterwards were therefore
    // cleared by the program and not by the host.
    HostAnswer = [this](const QString& control) {
        SetRow(control, {{"TransactionStatus", "N"}, {"TransType", "PEND"}});
    };
    Messages.QueueAnswer(mrNo);
    TfrmRegEntry& form = Open({"A0000001"});
    ASSERT_GT(form.lbFees->count(), 0);
    form.actDeleteExecute();
    EXPECT_EQ(Messages.Texts(), QStringList{"Delete desktop record?"});
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "N");
    for (const char* column : {"EFTAmount", "TitleFee", "RegFee", "Section9"})
        EXPECT_EQ(Column("A0000001", column), "") << column;
    EXPECT_EQ(form.lbFees->count(), 0);
    form.ControlComboChange();  // the deal read again shows none either
    EXPECT_EQ(form.lbFees->count(), 0);
}

// The message panel's caption says "NO MESSAGES" only while it lists none.
TEST_F(TRegCommands, TheMessageCaptionFollowsTheMessages) {
    Deal("A0000001", {{"Msg1", "0123 VIN NOT ON FILE"}});
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    // The title belongs to QGroupBox, so the panel is cast first, and a failed cast stops the test
    // before the pointer is used.
    auto* panel = qobject_cast<QGroupBox*>(form.MessagesPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(form.MessagesListBox->count(), 1);
    EXPECT_EQ(panel->title(), "MESSAGES");
    // The handler is called by hand after the index is set, so the test does not rest on a signal
    // being connected.
    form.ControlCombo->setCurrentIndex(1);
    form.ControlComboChange();
    EXPECT_EQ(form.MessagesListBox->count(), 0);
    EXPECT_EQ(panel->title(), "NO MESSAGES");
}

// With no second deal to move to, the form is expected to close exactly once after the row is
// deleted.
TEST_F(TRegCommands, TheLastDealDeletedClosesTheForm) {
    Deal("A0000001", {{"TransactionStatus", "I"}});
    Messages.QueueAnswer(mrYes);
    Open({"A0000001"});
    Form->actDeleteExecute();
    EXPECT_EQ(Column("A0000001", "Control"), "<missing>");
    EXPECT_EQ(Closed, 1);
}

// --- temporary tags ----------------------------------------------------------------------------

struct TTempTagCase {
    const char* Behaviour;
    const char* Letter;
    // Taken off the fixture's clock and not the computer's date, so the 45-day edge does not move
    // with the day of the run.
    int DaysAgo;
    bool Enabled;
};

class TempTagUpdate : public TRegCommands, public ::testing::WithParamInterface<TTempTagCase> {};

// Checks the update handler alone: it must set the action's state from the deal's letter and the
// date in NotaryDate.
TEST_P(TempTagUpdate, LetterAndPurchaseDate) {
    const TTempTagCase& c = GetParam();
    Deal("A0000001", {{"TransactionStatus", c.Letter},
                      {"NotaryDate", Clock.Today().addDays(-c.DaysAgo).toString("yyyyMMdd")}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.actTempTagUpdate();
    EXPECT_EQ(form.Actions["actTempTag"]->isEnabled(), c.Enabled);
}

// For a complete deal the limit lies between 45 days, still allowed, and 46, refused. R and J are
// refused at 1 day, well within that limit, so there the letter decides.
INSTANTIATE_TEST_SUITE_P(Cases, TempTagUpdate,
                         ::testing::Values(TTempTagCase{"complete_45_days", "T", 45, true},
                                           TTempTagCase{"complete_46_days", "T", 46, false},
                                           TTempTagCase{"pending_today", "P", 0, true},
                                           TTempTagCase{"ready_never", "R", 1, false},
                                           TTempTagCase{"open_never", "J", 1, false}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

class TRegTempTag : public TRegCommands {
protected:
    void SetUp() override {
        TRegCommands::SetUp();
        // Stands for the temporary tag dialog. It reads Certificate and Reason when called, so a
        // test may change them after SetUp, and an empty Certificate counts as a cancelled dialog.
        Services.AskTempTag = [this](QWidget*, QString& certificate, QString& reason) {
            certificate = Certificate;
            reason = Reason;
            return !Certificate.isEmpty();
        };
        TRegEntryServices::Set(Services);
    }
    TfrmRegEntry& OpenQuick(const QStringList& controls) {
        TfrmRegEntry& form = Open(controls);
        // Shortens the form's pause to 5 ms to keep the tests quick. It is a field of the form, so
        // it can only be set once the form is open.
        form.TempTagPauseMs = 5;
        return form;
    }
    QString Certificate = "5550001";
    QString Reason = "L";
};

TEST_F(TRegTempTag, ANewTagIsBuiltFromTheDealLinkedToItAndSent) {
    Deal("A0000001", {{"TransactionStatus", "T"}, {"Own1LastName", "SMITH"}});
    // The control passed in is the number being sent, so the acceptance is written to the tag's
    // row and not to the parent deal's.
    HostAnswer = [this](const QString& control) { SetRow(control, {{"TransStat", "0 ACCEPTED"}, {"TransactionStatus", "T"}}); };
    TfrmRegEntry& form = OpenQuick({"A0000001"});
    form.actTempTagExecute();
    ASSERT_EQ(Sent.size(), 1);
    // Each entry of Sent lists the control numbers of one send: the tag went out alone, without
    // its parent.
    EXPECT_EQ(Sent[0], QStringList({"5550001"}));
    // The link to the parent is "N@" followed by the parent's control number. The certificate
    // number serves both as the tag's own control number and as its Warranty, and the reason code
    // lands in VehGVW.
    EXPECT_EQ(Column("5550001", "RegCertFee"), "N@A0000001");
    EXPECT_EQ(Column("5550001", "Warranty"), "5550001");
    EXPECT_EQ(Column("5550001", "PlateTagCode"), "X");
    EXPECT_EQ(Column("5550001", "VehGVW"), "L");
    EXPECT_EQ(Column("5550001", "Own1LastName"), "SMITH");
    EXPECT_EQ(form.ControlCombo->findText("5550001"), -1) << "an accepted tag does not join the list";
    EXPECT_FALSE(Module().IsReplacementTempTag);
}

// The opposite of an accepted tag: after a refusal it stays in the list and becomes the open deal,
// so the clerk has it on the screen.
TEST_F(TRegTempTag, AHostRefusalKeepsTheTagListed) {
    Deal("A0000001", {{"TransactionStatus", "T"}});
    HostAccepts = false;
    TfrmRegEntry& form = OpenQuick({"A0000001"});
    form.actTempTagExecute();
    ASSERT_GE(form.ControlCombo->findText("5550001"), 0);
    EXPECT_EQ(form.ControlCombo->currentText(), "5550001");
    EXPECT_EQ(form.Fields().PlateTagCode, "X");
}

// The form is open on tag 5550001, but the new tag 5550002 must link to A0000001 and take its
// owner, PARENT. Links thus stay one level deep and do not chain from tag to tag.
TEST_F(TRegTempTag, ATagFromALinkedTagIsLinkedToTheSameParent) {
    Deal("A0000001", {{"TransactionStatus", "T"}, {"Own1LastName", "PARENT"}});
    Deal("5550001", {{"TransactionStatus", "T"}, {"PlateTagCode", "X"}, {"RegCertFee", "N@A0000001"},
                     {"Own1LastName", "TAG"}});
    Certificate = "5550002";
    TfrmRegEntry& form = OpenQuick({"5550001"});
    form.actTempTagExecute();
    EXPECT_EQ(Column("5550002", "RegCertFee"), "N@A0000001");
    EXPECT_EQ(Column("5550002", "Own1LastName"), "PARENT");
}

// Certificate 5550001 is already the control number of another deal. The new tag gets a different
// control number and keeps the certificate in Warranty, so the existing row is not overwritten.
TEST_F(TRegTempTag, AUsedCertificateGetsAUniqueControlNumber) {
    Deal("A0000001", {{"TransactionStatus", "T"}});
    Deal("5550001", {{"TransactionStatus", "T"}, {"PlateTagCode", "N"}});
    HostAccepts = false;
    TfrmRegEntry& form = OpenQuick({"A0000001"});
    form.actTempTagExecute();
    ASSERT_EQ(Sent.size(), 1);
    ASSERT_EQ(Sent[0].size(), 1);
    const QString control = Sent[0][0];
    EXPECT_NE(control, "5550001");
    EXPECT_EQ(Column(control, "Warranty"), "5550001");
    EXPECT_EQ(Column("5550001", "PlateTagCode"), "N") << "the deal holding the number is untouched";
}

TEST_F(TRegTempTag, CancellingTheDialogChangesNothing) {
    Deal("A0000001", {{"TransactionStatus", "T"}});
    Certificate.clear();
    TfrmRegEntry& form = OpenQuick({"A0000001"});
    form.actTempTagExecute();
    EXPECT_TRUE(Sent.isEmpty());
    // Counts the rows because a tag row left behind by a cancelled command would show up nowhere
    // else in this test.
    EXPECT_EQ(CompanyDb().RowCount("QzRegt"), 1);
}

// --- change of control number -----------------------------------------------------------------------

class TRegRename : public TRegCommands {
protected:
    // Scripts the question for the new number. The lambda copies both arguments because it runs
    // later, when the menu command asks, after this call has returned.
    void Answer(const QString& number, bool ok = true) {
        Services.AskControlNumber = [number, ok](QWidget*, QString& value) {
            value = number;
            return ok;
        };
        TRegEntryServices::Set(Services);
    }
};

TEST_F(TRegRename, ALowerCaseNumberIsStoredUpperCasedWithBothRowsAndItems) {
    StockDeal("A0000001", "N", "N", "V");
    Answer("b0000009");
    TfrmRegEntry& form = Open({"A0000001"});
    // Typed into the box but not stored. It can only reach the renamed row if the command saves
    // the screen before it changes the number.
    Edit("edOwn1FirstName")->setText("KEPT");
    form.miChangeControlNumberClick();
    EXPECT_EQ(Column("A0000001", "Control"), "<missing>");
    // Saved first: the fixture's deal does not validate, so its ready letter N turns to I.
    EXPECT_EQ(Column("B0000009", "TransactionStatus"), "I");
    EXPECT_EQ(Column("B0000009", "Own1FirstName"), "KEPT") << "the screen is saved first";
    EXPECT_EQ(Column("B0000009", "Control", true), "B0000009");
    EXPECT_EQ(Column("A0000001", "Control", true), "<missing>");
    EXPECT_EQ(ItemStatus("1000001"), "V");
    // The items point to their deal by number, so both have to follow the rename while their
    // status stays V.
    EXPECT_EQ(ItemField("1000001", "IvControlID"), "B0000009");
    EXPECT_EQ(ItemField("7000001", "IvControlID"), "B0000009");
    EXPECT_EQ(form.ControlCombo->currentText(), "B0000009");
    EXPECT_EQ(form.Fields().Control, "B0000009");
}

TEST_F(TRegRename, ANumberInUseOrTheSameNumberChangesNothing) {
    Deal("A0000001");
    Deal("A0000002");
    TfrmRegEntry& form = Open({"A0000001"});
    // Typed in lower case, yet found in use and reported in upper case: the number is raised
    // before it is compared.
    Answer("a0000002");
    form.miChangeControlNumberClick();
    EXPECT_EQ(Messages.Texts(), QStringList({"Control number A0000002 is already in use."}));
    Answer("A0000001");
    form.miChangeControlNumberClick();
    // Still the one text from the first attempt: giving the deal its own number is passed over
    // without a message.
    EXPECT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Column("A0000001", "Control"), "A0000001");
}

// Two different guards. A processed deal has its menu entry disabled, and the click itself also
// refuses with a text. A deal with a value in MarlowL2 keeps the entry enabled, but the click
// leaves its number alone.
TEST_F(TRegRename, ProcessedDealsAndDocumentBundlesAreNotRenamed) {
    Deal("A0000001", {{"TransactionStatus", "R"}});
    Deal("A0000002", {{"MarlowL2", "BUNDLE77"}});
    Answer("B0000001");
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    // The popup handler sets the entry's state for the deal now open, so it is run again after
    // each change of deal.
    form.pmREGTPopup();
    EXPECT_FALSE(form.pmREGT->actions().value(0)->isEnabled());
    form.miChangeControlNumberClick();
    EXPECT_EQ(Messages.Texts(),
              QStringList({"You cannot change the control for a transaction that has already been processed"}));
    ASSERT_TRUE(form.SelectDeal(1));
    form.pmREGTPopup();
    EXPECT_TRUE(form.pmREGT->actions().value(0)->isEnabled());
    form.miChangeControlNumberClick();
    EXPECT_EQ(Column("A0000002", "Control"), "A0000002");
    EXPECT_EQ(Column("B0000001", "Control"), "<missing>");
}

TEST_F(TRegRename, ThePopUpFollowsTheLetterAndTheMark) {
    Deal("A0000001", {{"TransactionStatus", "P"}});
    Deal("A0000002", {{"TransactionStatus", "J"}, {"Marlow2", "M1"}});
    Deal("A0000003", {{"TransactionStatus", "J"}});
    Services.CompanyType = [] { return QStringLiteral("R"); };
    bool jump = true;
    Services.ValJump = [&jump] { return jump; };
    Services.SetValJump = [&jump](bool on) { jump = on; };
    TRegEntryServices::Set(Services);
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003"});
    QAction* change = form.pmREGT->actions().value(0);
    QAction* validation = form.pmREGT->actions().value(1);
    // Only the third deal passes both tests: the first fails on its letter P, the second has J but
    // carries a value in Marlow2.
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE(form.SelectDeal(i));
        form.pmREGTPopup();
        EXPECT_EQ(change->isEnabled(), i == 2) << i;
    }
    EXPECT_TRUE(validation->isEnabled());
    EXPECT_TRUE(validation->isChecked());
    // The tick was read through ValJump, and triggering the entry writes the opposite back through
    // SetValJump.
    validation->trigger();
    EXPECT_FALSE(jump);
}

// --- links ----------------------------------------------------------------------------------------

TEST_F(TRegCommands, LinksOpenOnlyWebAddressesAndNMVTISCarriesTheToken) {
    QStringList opened;
    // Catches the addresses in a list so that no browser starts. The opener it replaces is kept to
    // be put back.
    const TShellOpen::TOpener previous = TShellOpen::InstallOpener([&opened](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    // A copy by value of the process-wide settings, since loading the test's file below overwrites
    // them for later tests as well.
    const TLinkURLs saved = TLinkURLs::Instance();
    QDir().mkpath(DataRoot() + "/Platewell");
    SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
    {
        // The inner block closes the file, and so flushes it, before anything reads it. It holds
        // two web addresses, a file address, an empty value and a script address.
        QFile ini(MarlowIni().IniFileName());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[URL]\nState=https://state.example/oos\nNMVTIS=https://nmvtis.example/q?a=1\n"
                  "QZIns=file:///etc/passwd\nQZDMVAddr=\nDMVForm=javascript:alert(1)\n");
    }
    // Drops the stores already opened, so that the next MarlowIni call reads the file just
    // written. The folders are then set again for the new stores.
    FreeIniStores();
    SetIniStoreFolders(DataRoot() + "/Platewell/", ProgramFolder());
    TLinkURLs::Instance().LoadLinkURLs(MarlowIni());
    FreeIniStores();
    QStringList tokens;
    Services.GetToken = [&tokens](const QString& cmf, const QString& version, const QString& user) {
        tokens << cmf + "/" + version + "/" + user;
        return QStringLiteral("TK123");
    };
    Services.ProdVer = [] { return QStringLiteral("5.0.1"); };
    TRegEntryServices::Set(Services);
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    // Triggers the whole menu, yet just two addresses arrive. The second already has a query,
    // "a=1", so the token is joined with "&" and not with "?".
    for (QAction* item : form.pmLinks->actions())
        item->trigger();
    TLinkURLs::Instance() = saved;
    TShellOpen::InstallOpener(previous);
    EXPECT_EQ(opened, QStringList({"https://state.example/oos", "https://nmvtis.example/q?a=1&Token=TK123"}));
    EXPECT_EQ(tokens, QStringList({"MC000001/5.0.1/CLERK1"}));
}

// --- printing --------------------------------------------------------------------------------------

class TRegPrint : public TRegCommands {
protected:
    void SetUp() override {
        TRegCommands::SetUp();
        // Printer settings held from before are dropped first, so that the ones written below are
        // those in use. TearDown drops them again for the next test.
        FreePrinterSetting();
        QDir().mkpath(QFileInfo(TQuorPrinterSetting::DefaultFileName()).absolutePath());
        for (int group = 1; group <= 4; ++group) {
            TQuorPrinterSetting setting(group);
            setting.SetPrinterName("FilePrinter");
        }
        PrintFolder = TempPath("printed");
        QDir().mkpath(PrintFolder);
        ReportServices.CompanyPath = [this] { return CompanyPath; };
        ReportServices.StationDataPath = [this] { return TempPath("DATA"); };
        ReportServices.UserId = [] { return QStringLiteral("CLERK1"); };
        // Names files by the number of jobs so far: the first is job1.pdf, the second job2.pdf.
        // Since each request adds an entry, the length of Printed also tells how many jobs were
        // started.
        ReportServices.PrintFileName = [this] {
            const QString file = PrintFolder + QStringLiteral("/job%1.pdf").arg(Printed.size() + 1);
            Printed << file;
            return file;
        };
        // Built last, once the callbacks it is given have been filled in.
        Report = std::make_unique<TdmReport>(ReportServices);
    }
    void TearDown() override {
        // Goes before the base class's TearDown, because its callbacks use paths that the fixture
        // provides.
        Report.reset();
        FreePrinterSetting();
        TRegCommands::TearDown();
    }
    // Joins the text of all pages. A file that cannot be loaded gives an empty string, so a check
    // that expects text fails instead of crashing.
    static QString PdfText(const QString& pdf) {
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
        QString text;
        if (document)
            for (int i = 0; i < document->numPages(); ++i)
                text += document->page(i)->text(QRectF());
        return text;
    }
    TReportServices ReportServices;
    std::unique_ptr<TdmReport> Report;
    QString PrintFolder;
    QStringList Printed;
};

// The number holds both kinds of quote, and the other two deals are what a careless filter would
// find: cut at the first quote it becomes Q, which is CHARLIE, and without its last character it
// is BRAVO's number.
TEST_F(TRegPrint, ANumberWithQuotesPrintsOnlyItsOwnRows) {
    Deal("Q\"1'X", {{"Own1LastName", "ALPHA"}, {"Msg1", "0001 FIRST DEAL MESSAGE"}});
    Deal("Q\"1'", {{"Own1LastName", "BRAVO"}, {"Msg1", "0001 SECOND DEAL MESSAGE"}});
    Deal("Q", {{"Own1LastName", "CHARLIE"}});
    TfrmRegEntry& form = Open({"Q\"1'X"});
    form.miFullPrintClick();
    ASSERT_EQ(Printed.size(), 1) << Messages.Texts().join(" / ").toStdString();
    const QString full = PdfText(Printed[0]);
    EXPECT_TRUE(full.contains("ALPHA")) << full.toStdString();
    EXPECT_FALSE(full.contains("BRAVO"));
    EXPECT_FALSE(full.contains("CHARLIE"));
    form.miPrintMessagesClick();
    ASSERT_EQ(Printed.size(), 2);
    const QString messages = PdfText(Printed[1]);
    EXPECT_TRUE(messages.contains("FIRST DEAL MESSAGE")) << messages.toStdString();
    EXPECT_FALSE(messages.contains("SECOND DEAL MESSAGE"));
    EXPECT_TRUE(form.Actions["actPrint"]->isEnabled());
}

TEST_F(TRegPrint, ADealGoneFromTheTableHasNothingToPrint) {
    Deal("A0000001");
    TfrmRegEntry& form = Open({"A0000001"});
    // Calls the fixture's method, which is found before the suite class of the same name. The row
    // goes while the form still shows the deal, so the print has to notice that at the table.
    DeleteDeal("A0000001");
    form.miFullPrintClick();
    EXPECT_TRUE(Printed.isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList({"No records were found to print."}));
}

// --- document folders ------------------------------------------------------------------------------

TEST_F(TRegCommands, DeleteFolderTreeStaysInsideTheStoreAndFollowsNoLinks) {
    const QString store = TempPath("IMAGES");
    const QString outside = TempPath("outside");
    QDir().mkpath(store + "/A0000001/sub");
    QDir().mkpath(outside);
    // Files go inside the deal's folder, in a subfolder, beside it in the store and outside the
    // store, so that deleting too little or too much is noticed.
    for (const QString& file : {store + "/A0000001/page1.jpg", store + "/A0000001/sub/page2.jpg", outside + "/keep.txt",
                                store + "/other.txt"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Three links: to a folder and to a file from within the deal's tree, and one lying directly
    // in the store. All lead to the outside folder, which has to survive.
    ASSERT_TRUE(QFile::link(outside, store + "/A0000001/link"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", store + "/A0000001/sub/file-link"));
    ASSERT_TRUE(QFile::link(outside, store + "/LINKED"));

    // A name that climbs out, an absolute path, ".." and an empty name are refused, as none of
    // them names an entry below the store.
    EXPECT_FALSE(TRegDealStore::DeleteFolderTree(store, "../outside"));
    EXPECT_FALSE(TRegDealStore::DeleteFolderTree(store, outside)) << "an absolute path";
    EXPECT_FALSE(TRegDealStore::DeleteFolderTree(store, ".."));
    EXPECT_FALSE(TRegDealStore::DeleteFolderTree(store, ""));
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));

    EXPECT_TRUE(TRegDealStore::DeleteFolderTree(store, "A0000001"));
    EXPECT_FALSE(QFileInfo::exists(store + "/A0000001"));
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt")) << "links are removed, never followed";
    EXPECT_TRUE(QFile::exists(store + "/other.txt"));

    // Here the named entry is itself a link. The call succeeds by removing the link and leaves the
    // target's contents alone.
    EXPECT_TRUE(TRegDealStore::DeleteFolderTree(store, "LINKED"));
    // Asks for the link itself, since an existence check follows a link and would report on its
    // target.
    EXPECT_FALSE(QFileInfo(store + "/LINKED").isSymLink());
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
}

// --- dialogs ----------------------------------------------------------------------------------------

TEST_F(TRegCommands, BackoutDialogNeedsAReason) {
    TRegBackoutForm dialog;
    EXPECT_EQ(dialog.windowTitle(), "Registration Backout");
    EXPECT_EQ(dialog.findChildren<QRadioButton*>().size(), 4);
    EXPECT_FALSE(dialog.OkBtn->isEnabled());
    dialog.findChildren<QRadioButton*>().at(2)->click();
    EXPECT_TRUE(dialog.OkBtn->isEnabled());
    EXPECT_EQ(dialog.ReasonIndex(), 2);
    // Cancelling also clears the choice, so the index returns to -1 and OK is disabled again until
    // a new reason is picked.
    dialog.CancelBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.ReasonIndex(), -1);
    EXPECT_FALSE(dialog.OkBtn->isEnabled());
}

// An untouched dialog already stands at status A and type Plate. Choosing another type changes the
// title, and the third button gives D as the letter and scDamaged as the value.
TEST_F(TRegCommands, CorrectionDialogGivesTheStatusLetter) {
    TInvCorrForm dialog;
    dialog.SetSerialNumber("7000001");
    EXPECT_TRUE(dialog.edSerialNumber->isReadOnly());
    EXPECT_EQ(dialog.StatusCode(), "A");
    EXPECT_EQ(dialog.rgbStatusCorrection->title(), "Plate");
    dialog.SetCorrectionInvType(citYear);
    EXPECT_EQ(dialog.rgbStatusCorrection->title(), "Year");
    dialog.findChildren<QRadioButton*>().at(2)->click();
    EXPECT_EQ(dialog.StatusCode(), "D");
    EXPECT_EQ(dialog.StatusCorrection(), scDamaged);
}

TEST_F(TRegCommands, TempTagDialogTakesDigitsAndAReasonAndWarnsOfAUsedCertificate) {
    QStringList asked;
    // Answers whether a certificate has been used: only 5551111, the number typed below, counts as
    // used and so brings up the warning.
    TfrmRegTempTag dialog([&asked](const QString& c) {
        asked << c;
        return c == "5551111";
    });
    EXPECT_FALSE(dialog.OkBtn->isEnabled());
    EXPECT_GT(dialog.mcbReasonCodes->count(), 0);
    EXPECT_EQ(dialog.mcbReasonCodes->currentIndex(), -1);
    dialog.show();
    dialog.ControlNumberBox->setFocus();
    // Sent as single keys so that the box's own filter works on each one: of 55a5!1-1_11 only the
    // digits stay, giving 5551111.
    QTest::keyClicks(dialog.ControlNumberBox, "55a5!1-1_11");
    EXPECT_EQ(dialog.ControlNumberBox->text(), "5551111");
    EXPECT_FALSE(dialog.OkBtn->isEnabled()) << "a reason is needed, also for a first tag";
    dialog.mcbReasonCodes->setCurrentIndex(0);
    EXPECT_TRUE(dialog.OkBtn->isEnabled());
    // The warning can be turned down: Cancel leaves the dialog unaccepted with its entries in
    // place, so the same OK button can be clicked again and confirmed.
    Messages.QueueAnswer(mrCancel);
    dialog.OkBtn->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Messages.Texts().size(), 1);
    Messages.QueueAnswer(mrOk);
    dialog.OkBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Certificate(), "5551111");
    EXPECT_FALSE(dialog.ReasonCode().isEmpty());
}

} // namespace
