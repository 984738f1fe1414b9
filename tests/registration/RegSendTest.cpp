/*
 * Checks the rules for which registration deals may be sent, then drives the entry form and its
 * new-deal dialog with the host replaced by a recorder. The first group calls the static rule
 * functions over tables of cases. The second runs on TRegSendForm, whose SetUp installs services
 * that note every send and write prepared answers into the deal rows, so the form finds an outcome
 * in the table. A test that swaps a service after SetUp calls TRegEntryServices::Set again before
 * relying on it. Tests that run the dialog modally queue their clicks before opening it.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <sqlite3.h>

#include "RegEntryFixture.h"
#include "database/engine/Connection.h"
#include "shell/forms/CurrencyEdit.h"
#include "shell/forms/DateMaskEdit.h"
#include "registration/entry/RegSendRules.h"
#include "registration/entry/frmRegNew.h"
#include "shell/QuorTypes.h"

namespace {

TEST(RegSendRules, ToggleReadyStatus) {
    struct Case {
        const char* Behaviour;
        const char* Letter;
        bool HasControl, Valid, FnI;
        const char* Want;
    } cases[] = {
        {"two-step first step turns ready", "I", true, true, false, "N"},
        {"one-step turns ready", "J", true, true, false, "O"},
        {"pending turns ready", "P", true, true, false, "R"},
        {"pending stays at F&I", "P", true, true, true, "P"},
        {"ready two-step falls back", "N", true, false, false, "I"},
        {"ready one-step falls back", "O", true, false, false, "J"},
        {"ready pending falls back", "R", true, false, true, "P"},
        {"complete never changes", "T", false, false, false, "T"},
        {"complete never changes when valid", "T", true, true, false, "T"},
        {"no control number is incomplete", "O", false, true, false, "I"},
        {"reserved stays when valid", "V", true, true, false, "V"},
        {"offline stays when invalid", "E", true, false, false, "E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRegSendRules::ToggleReadyStatus(c.Letter, c.HasControl, c.Valid, c.FnI), c.Want) << c.Behaviour;
}

TEST(RegSendRules, FilterSendableDealsByStationLetterAndTagShown) {
    // The letters stand in alphabetical order, so comparing the joined result also proves that the
    // filter keeps the order of the list.
    const QString letters = QStringLiteral("CEFIJNOPRTVWXY");
    struct Case {
        const char* Behaviour;
        bool FnI, TagShown;
        const char* Kept;
    } cases[] = {
        {"station sends every ready letter", false, false, "CEFNORVWX"},
        {"tag shown changes nothing elsewhere", false, true, "CEFNORVWX"},
        {"F&I sends the strict set", true, false, "CFNVX"},
        {"F&I with a tag shown adds E, O and W only", true, true, "CEFNOVWX"},
    };
    for (const Case& c : cases) {
        // The filter removes entries from the list it is given, so every case needs a freshly
        // built one.
        QList<TRegSendRules::TListed> list;
        for (QChar l : letters)
            list << TRegSendRules::TListed{QStringLiteral("D") + l, l};
        // The result tells whether anything is left to send, which lets a caller stop on false
        // without looking at the list.
        const bool left = TRegSendRules::FilterSendableDeals(list, c.FnI, c.TagShown);
        QString kept;
        for (const auto& e : list)
            kept += e.Letter;
        EXPECT_EQ(kept, QString::fromLatin1(c.Kept)) << c.Behaviour;
        EXPECT_TRUE(left) << c.Behaviour;
    }
    // T and J are both unsendable, so the list ends empty and the result turns false.
    QList<TRegSendRules::TListed> none{{"A", QChar('T')}, {"B", QChar('J')}};
    EXPECT_FALSE(TRegSendRules::FilterSendableDeals(none, false, false));
    EXPECT_TRUE(none.isEmpty());
}

TEST(RegSendRules, DealTypeAndProcessing) {
    struct Case {
        int Type;
        bool TwoStep;
        const char *TransType, *Letter, *Code;
    } cases[] = {
        {0, false, "REGT", "J", "N"}, {0, true, "PEND", "I", "N"},  {1, false, "REGT", "J", "L"},
        {1, true, "PEND", "I", "L"},  {2, true, "RENC", "J", "S"},  {3, true, "REGT", "J", "X"},
        {4, false, "REGT", "J", "LS"}, {4, true, "PEND", "I", "LS"},
    };
    for (const Case& c : cases) {
        const auto v = TRegSendRules::DealTypeValues(c.Type, c.TwoStep);
        EXPECT_EQ(v.TransType, c.TransType) << c.Type << c.TwoStep;
        EXPECT_EQ(v.Letter, c.Letter) << c.Type << c.TwoStep;
        EXPECT_EQ(v.PlateTagCode, c.Code) << c.Type << c.TwoStep;
        // Type 3 alone carries the temporary tag flag, whatever the processing.
        EXPECT_EQ(v.TempTag, c.Type == 3);
    }
    EXPECT_EQ(TRegSendRules::DefaultProcIndex(ptOneStep), 0);
    EXPECT_EQ(TRegSendRules::DefaultProcIndex(ptTwoStep), 1);
    // A station that allows both ways starts on index 1, the same as a two-step station.
    EXPECT_EQ(TRegSendRules::DefaultProcIndex(ptBoth), 1);
}

// Only the length decides: QZ and thirteen digits make fifteen characters and lose the QZ, while
// QZ and twelve digits make fourteen and pass through whole.
TEST(RegSendRules, PreloadTitleOfFifteenLosesItsFirstTwoCharacters) {
    EXPECT_EQ(TRegSendRules::PreloadTitle("QZ1234567890123"), "1234567890123");
    EXPECT_EQ(TRegSendRules::PreloadTitle("QZ123456789012"), "QZ123456789012");
    EXPECT_TRUE(TRegSendRules::DialogKeyRefused('|'));
    EXPECT_TRUE(TRegSendRules::DialogKeyRefused('$'));
    EXPECT_FALSE(TRegSendRules::DialogKeyRefused('-'));
    EXPECT_FALSE(TRegSendRules::DialogKeyRefused('A'));
}

// The entry form's deal road with a recording sender.
class TRegSendForm : public TRegEntryTest {
protected:
    // The base SetUp runs first because this one fills in Services on top of it. The lambdas hold
    // this fixture's pointer, and Set comes last so that it installs the finished set.
    void SetUp() override {
        TRegEntryTest::SetUp();
        // The list is recorded before any answer is applied. Returning true means the exchange
        // took place, not that a deal was accepted; acceptance is read from the columns written
        // here.
        Services.SendToHost = [this](QStringList& list) {
            Sent << list;
            // A deal without a prepared answer keeps its row as it was, as if the host had said
            // nothing about it.
            for (const QString& c : list)
                if (Answers.contains(c))
                    SetColumns(c, Answers.value(c));
            return true;
        };
        Services.IntSetting = [this](const QString& key, int def) { return Ini.value(key, def); };
        Services.SetIntSetting = [this](const QString& key, int v) { Ini[key] = v; };
        Services.RegProcType = [this] { return RegProcType; };
        // The number is fixed and does not move on when PutNextControl is called; a test that
        // needs real numbering replaces both.
        Services.NextControl = [] { return QStringLiteral("N0000042"); };
        Services.PutNextControl = [this](const QString& c) { PutNext << c; };
        TRegEntryServices::Set(Services);
    }
    // Writes straight to the deal's row and leaves the table's cursor on it. A failed ASSERT here
    // leaves only this helper, and the calling test runs on with the failure recorded.
    void SetColumns(const QString& control, const QList<std::pair<QString, QString>>& values) {
        TRegDataModule& dm = Module();
        ASSERT_TRUE(dm.RegTbl.Locate("Control", control));
        dm.RegTbl.Edit();
        for (const auto& [k, v] : values)
            dm.RegTbl.FieldByName(k).SetAsString(v);
        dm.RegTbl.Post();
    }
    QStringList Listed() const {
        QStringList l;
        for (int i = 0; i < Form->ControlCombo->count(); ++i)
            l << Form->ControlCombo->itemText(i);
        return l;
    }
    // Runs f once the modal dialog is up.
    template <typename F>
    void WhenModal(F f) {
        // Call this before the statement that opens the dialog. The zero timer fires only once an
        // event loop runs, which is the dialog's own modal loop, because the opening call blocks
        // until the dialog ends. So f must bring the dialog to an end, or the test hangs. If no
        // visible dialog is found, f is not run at all.
        QTimer::singleShot(0, [f] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmRegNew*>(w); d && d->isVisible()) {
                    f(*d);
                    return;
                }
        });
    }

    // One entry for each call to the host, so its size counts the sends and each inner list holds
    // the deals that went together.
    QList<QStringList> Sent;
    // Keyed by control number; the pairs are column names and the text to store in them.
    QMap<QString, QList<std::pair<QString, QString>>> Answers;
    QMap<QString, int> Ini;
    // Control numbers reported as used, in the order they were reported.
    QStringList PutNext;
};

TEST_F(TRegSendForm, SendAllSendsTheReadyDealsAndKeepsOnlyTheUnaccepted) {
    Deal("A0000001", {{"TransactionStatus", "O"}});
    Deal("A0000002", {{"TransactionStatus", "J"}});
    Deal("A0000003", {{"TransactionStatus", "V"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002", "A0000003"});
    form.StatusValGroupValChange(true);  // the shown deal's pages pass
    // T takes the first deal off the list. The third comes back as R with a message and has to
    // stay, next to the second, which was never ready.
    Answers["A0000001"] = {{"TransStat", "0R"}, {"TransactionStatus", "T"}};
    Answers["A0000003"] = {{"TransStat", "1"}, {"TransactionStatus", "R"}, {"Msg1", "REJECTED"}};
    form.SendAllClick();
    ASSERT_EQ(Sent.size(), 1);
    // Both ready deals travel in a single call, in list order; the J between them is skipped.
    EXPECT_EQ(Sent[0], (QStringList{"A0000001", "A0000003"}));
    EXPECT_EQ(Listed(), (QStringList{"A0000002", "A0000003"}));
    // Both flags must be down again once the send is over.
    EXPECT_FALSE(form.IsInTransmission());
    EXPECT_FALSE(form.IsInTransmit());
}

TEST_F(TRegSendForm, NothingReadyIsSaidAndNothingSent) {
    Deal("A0000001", {{"TransactionStatus", "J"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.actTransmitExecute();
    form.SendSingleClick();
    EXPECT_TRUE(Sent.isEmpty());
    // Two messages for two attempts: the transmit action and Send Current each say it once.
    EXPECT_EQ(Messages.Texts().count(TfrmRegEntry::NoneReadyText), 2);
}

// Send Current sends the open deal: a ready deal elsewhere in the list does not carry one that
// is not ready to the host; the clerk is told what it still wants.
TEST_F(TRegSendForm, SendCurrentSendsOnlyADealThatIsItselfReady) {
    Deal("A0000001", {{"TransactionStatus", "J"}});
    Deal("A0000002", {{"TransactionStatus", "O"}});
    TfrmRegEntry& form = Open({"A0000001", "A0000002"});
    ASSERT_EQ(form.ControlCombo->currentText(), "A0000001");
    form.SendSingleClick();
    EXPECT_TRUE(Sent.isEmpty());
    const QString told = Messages.Texts().join("\n");
    EXPECT_TRUE(told.contains(TfrmRegEntry::CurrentNotReadyText.arg("A0000001"))) << told.toStdString();
    EXPECT_TRUE(told.contains("Still to be keyed: ")) << told.toStdString();
    EXPECT_TRUE(told.contains("VIN")) << told.toStdString();
    // A refused send must not alter the stored letter.
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "J");

    // Only after the second deal is opened and its pages pass does the same button send, and then
    // that deal alone.
    ASSERT_TRUE(form.SelectDeal(1));
    form.StatusValGroupValChange(true);
    form.SendSingleClick();
    EXPECT_EQ(Sent, QList<QStringList>{QStringList{"A0000002"}});
}

TEST_F(TRegSendForm, FnIStationRefusesToResendACompleteOneStepDeal) {
    Services.StationType = [] { return int(stFnI); };
    TRegEntryServices::Set(Services);
    Deal("A0000001", {{"TransactionStatus", "W"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.SendSingleClick();
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_TRUE(Messages.Texts().contains(TfrmRegEntry::NoResendText));
}

TEST_F(TRegSendForm, AcceptedLastDealClosesTheForm) {
    Deal("A0000001", {{"TransactionStatus", "O"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.show();
    form.StatusValGroupValChange(true);
    Answers["A0000001"] = {{"TransStat", "0R"}, {"TransactionStatus", "T"}};
    form.SendSingleClick();
    EXPECT_EQ(Sent.value(0), QStringList{"A0000001"});
    // The only deal leaves the list when its answer is T, and the emptied form closes exactly
    // once.
    EXPECT_EQ(Closed, 1);
}

TEST_F(TRegSendForm, ALinkThatDidNotOpenIsExplained) {
    // The send is still recorded, but false together with HostLinkFailed tells the form that the
    // link never opened, which is a different case from a refused deal.
    Services.SendToHost = [this](QStringList& list) {
        Sent << list;
        return false;
    };
    Services.HostLinkFailed = [] { return true; };
    TRegEntryServices::Set(Services);
    Deal("A0000001", {{"TransactionStatus", "O"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.StatusValGroupValChange(true);
    form.SendSingleClick();
    EXPECT_TRUE(Messages.Texts().contains(TfrmRegEntry::LinkClosedText));
    EXPECT_EQ(Listed(), QStringList{"A0000001"});
    // The row keeps its ready letter and the deal stays listed, so it can be sent again without
    // keying anything.
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "O");
}

TEST_F(TRegSendForm, ReadyStatusFollowsTheMasterGroup) {
    Deal("A0000001", {{"TransactionStatus", "J"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.StatusValGroupValChange(true);
    EXPECT_EQ(form.Fields().TransactionStatus, "O");
    // Each combo item carries the deal's letter as a character code, 79 for O. It has to follow
    // the form's field, or the list and the ready count would disagree with the deal.
    EXPECT_EQ(QChar(form.ControlCombo->itemData(0).toInt()), QChar('O'));
    EXPECT_EQ(form.ReadyCount(), 1);
    form.StatusValGroupValChange(false);
    EXPECT_EQ(form.Fields().TransactionStatus, "J");
    EXPECT_EQ(form.ReadyCount(), 0);
}

TEST_F(TRegSendForm, RemovingTheLastDealReturnsItToNotReady) {
    Deal("A0000001", {{"TransactionStatus", "O"}});
    TfrmRegEntry& form = Open({"A0000001"});
    // Puts the ready letter into the form's own copy too, so the removal starts from O whatever
    // opening the deal made of it.
    form.Fields().TransactionStatus = "O";
    form.actRemoveExecute();
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "J");
    EXPECT_EQ(Closed, 1);
}

TEST_F(TRegSendForm, NewCreatesTheDealOfTheChosenTypeAndProcessing) {
    struct Case {
        int RegProcType, Type;
        const char *TransType, *Letter, *Code;
    } cases[] = {
        {ptOneStep, 0, "REGT", "J", "N"},
        {ptTwoStep, 0, "PEND", "I", "N"},
        {ptBoth, 0, "PEND", "I", "N"},
        {ptTwoStep, 3, "REGT", "J", "X"},
    };
    int n = 0;
    for (const Case& c : cases) {
        RegProcType = c.RegProcType;
        // The type is preset through the station setting, so the dialog opens on it and the test
        // need not press a radio button.
        Ini["NewRegType"] = c.Type;
        // Every case needs an unused number, since one in use would raise the question about an
        // existing deal. The single digit leaves room for nine cases.
        const QString control = QStringLiteral("B000000%1").arg(++n);
        // The form is opened for the first case only; later cases add their deals to the same open
        // form.
        if (!Form) {
            Deal("A0000001");
            Open({"A0000001"});
        }
        WhenModal([control](TfrmRegNew& d) {
            d.ControlNumberBox->setText(control);
            d.DoneBtn->click();
        });
        // Returns only after the queued click on Done has closed the dialog, so the row can be
        // read straight away.
        Form->actNewExecute();
        EXPECT_EQ(Column(control, "TransType"), c.TransType) << n;
        EXPECT_EQ(Column(control, "TransactionStatus"), c.Letter) << n;
        EXPECT_EQ(Column(control, "PlateTagCode"), c.Code) << n;
        EXPECT_EQ(Form->ControlCombo->currentText(), control);
        EXPECT_EQ(PutNext.last(), control);
        // The stored processing choice is 0 for one-step. Type 3 stores 0 as well, even at a
        // two-step station, because that type has no two-step form; ptBoth with type 0 stores 1.
        EXPECT_EQ(Ini.value("NewTransProc"), c.RegProcType == ptOneStep || c.Type == 3 ? 0 : 1) << n;
    }
}

TEST_F(TRegSendForm, NewOfAnExistingNumberLoadsItUnchanged) {
    Deal("A0000001", {{"TransType", "RENC"}});
    Deal("A0000002");
    Open({"A0000002"});
    // The answer must be queued before the dialog opens, because the question is asked inside the
    // modal loop.
    Messages.QueueAnswer(mrYes);
    WhenModal([](TfrmRegNew& d) {
        d.ControlNumberBox->setText("A0000001");
        // Stands for leaving the number box. Answering Yes is enough to end the dialog and load
        // the deal, with no press of Done.
        d.ControlNumberExit();
    });
    Form->actNewExecute();
    EXPECT_EQ(Form->ControlCombo->currentText(), "A0000001");
    EXPECT_EQ(Column("A0000001", "TransType"), "RENC");
    EXPECT_TRUE(Messages.Texts().contains(TfrmRegNew::ExistsQuestion));
}

TEST_F(TRegSendForm, NewDialogOffersTheTypesOfTheStationAndCompany) {
    Deal("A0000001");
    {
        // The dialog is never shown; the offered types and the proposed number are settled by its
        // constructor.
        TfrmRegNew d(Module());
        EXPECT_TRUE(d.rbDealType[0]->isEnabled());
        EXPECT_FALSE(d.rbDealType[1]->isEnabled());
        EXPECT_FALSE(d.rbDealType[2]->isEnabled());
        EXPECT_TRUE(d.rbDealType[3]->isEnabled());
        // isHidden tells an explicitly hidden button from one whose window is not shown yet.
        // isVisible would be false for every button here.
        EXPECT_TRUE(d.rbDealType[4]->isHidden());
        EXPECT_EQ(d.ControlNumberBox->text(), "N0000042");
    }
    Services.CompanyType = [] { return QStringLiteral("S"); };
    TRegEntryServices::Set(Services);
    {
        TfrmRegNew d(Module());
        // With company type S only type 4 is left, so it must also be the one selected.
        EXPECT_EQ(d.DealType(), 4);
        for (int i : {0, 1, 2, 3})
            EXPECT_FALSE(d.rbDealType[i]->isEnabled()) << i;
    }
}

TEST_F(TRegSendForm, PreloadSendsTheTitleWithoutItsPrefixAndRefusesCancelAfterwards) {
    QStringList requests;
    // Plays the host's part: it notes each request, marks the inquiry answered with status 0 and
    // creates the deal that the preload brings back.
    Services.PreloadInquiries = [this, &requests](TTable& inq, QStringList& refs) {
        for (const QString& r : refs) {
            inq.Locate("Reference", r);
            requests << inq.FieldByName(u"Request").AsString();
            inq.Edit();
            inq.FieldByName(u"Status").SetAsString("0");
            inq.Post();
        }
        Deal("P0000001", {{"PlateTagCode", "T"}});
        return true;
    };
    TRegEntryServices::Set(Services);
    TfrmRegNew d(Module());
    d.ControlNumberBox->setText("P0000001");
    d.edtTitle->setText("QZ1234567890123");
    d.PreloadClick();
    EXPECT_EQ(requests, QStringList{"1234567890123"});
    // A successful preload accepts the dialog by itself; Done is not pressed.
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(Column("P0000001", "PlateTagCode"), "T");  // the preload's code stays
    // The preload has already made a deal under this number, so backing out now would leave it
    // behind unnoticed; the dialog objects instead.
    d.done(QDialog::Rejected);
    EXPECT_TRUE(Messages.Texts().contains(TfrmRegNew::CancelRefused));
}

// A VIN given in the dialog reaches the Vehicle page whether or not an inquiry brought the
// vehicle; a VIN an inquiry brought is not overwritten.
TEST_F(TRegSendForm, TheDialogsVinReachesTheVehiclePage) {
    const QString typed = "2T1BURHEXJC043821";
    struct {
        const char* Behaviour;
        bool Preload;           // the inquiry was sent (and failed) before Done
        const char* Existing;   // the deal's VIN before Done ("-": no deal yet)
        const char* Expected;
    } cases[] = {
        {"DoneAlone", false, "-", "2T1BURHEXJC043821"},
        {"DoneAfterAFailedPreload", true, "-", "2T1BURHEXJC043821"},
        {"OwnerPreloadMadeTheDeal", true, "", "2T1BURHEXJC043821"},
        {"TemplatePattern", true, "2T1BURHE?JC??????", "2T1BURHEXJC043821"},
        {"InquiryBroughtTheVin", true, "1HGCM82633A004352", "1HGCM82633A004352"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString control = QStringLiteral("V000000%1").arg(++n);
        // A deal that exists at Done is one this dialog's own preload made (an inquiry's copy);
        // Done never rewrites a deal made elsewhere.
        Services.PreloadInquiries = [this, &c, control](TTable& inq, QStringList& refs) {
            // Creates the deal an earlier inquiry would have left, with the VIN under test; a dash
            // leaves the number without a row.
            if (QString(c.Existing) != "-")
                Deal(control, {{"VehVIN", c.Existing}});
            for (const QString& r : refs) {
                inq.Locate("Reference", r);
                inq.Edit();
                // Status 1 with a message is a failed inquiry, so the dialog stays in use and Done
                // can follow.
                inq.FieldByName(u"Status").SetAsString("1");
                inq.FieldByName(u"Msg1").SetAsString("NO RECORD FOUND");
                inq.Post();
            }
            return true;
        };
        Services.ShowMessageList = [](const QStringList&) {};
        TRegEntryServices::Set(Services);
        TfrmRegNew d(Module());
        d.ControlNumberBox->setText(control);
        // Typed in lower case while the expected VIN is upper case, so the cases also prove the
        // conversion.
        d.edtVIN->setText(typed.toLower());
        if (c.Preload) {
            d.PreloadClick();
            // A failed preload alone must not create a row; the deal comes into being at Done.
            if (QString(c.Existing) == "-")
                EXPECT_EQ(Column(control, "Control"), "<missing>") << c.Behaviour;
        }
        d.DoneClick();
        EXPECT_EQ(Column(control, "VehVIN"), c.Expected) << c.Behaviour;
    }
}

TEST_F(TRegSendForm, DoneOnANumberInUseAsksAndNeverRewritesThatDeal) {
    Deal("A0000001", {{"TransactionStatus", "T"}, {"TransType", "REGT"}, {"PlateTagCode", "X"}});
    Deal("A0000002");
    Open({"A0000002"});
    // Compares the three columns that creating a new deal would set; run after both the No and the
    // Yes path.
    auto unchanged = [this] {
        EXPECT_EQ(Column("A0000001", "TransactionStatus"), "T");
        EXPECT_EQ(Column("A0000001", "TransType"), "REGT");
        EXPECT_EQ(Column("A0000001", "PlateTagCode"), "X");
    };
    // No: the number is emptied for another one; the clerk cancels.
    Messages.QueueAnswer(mrNo);
    bool stayedOpen = false;
    WhenModal([&stayedOpen](TfrmRegNew& d) {
        d.ControlNumberBox->setText("A0000001");
        d.DoneBtn->click();
        // Has to be noted while the dialog is still up. After No it stays open with an empty
        // number box, so Cancel is needed to let actNewExecute return.
        stayedOpen = d.isVisible() && d.ControlNumberBox->text().isEmpty();
        d.CancelBtn->click();
    });
    Form->actNewExecute();
    EXPECT_TRUE(stayedOpen);
    unchanged();
    EXPECT_EQ(Listed(), QStringList{"A0000002"});
    // Yes: the deal is loaded as it stands.
    Messages.QueueAnswer(mrYes);
    WhenModal([](TfrmRegNew& d) {
        d.ControlNumberBox->setText("A0000001");
        d.DoneBtn->click();
    });
    Form->actNewExecute();
    EXPECT_EQ(Form->ControlCombo->currentText(), "A0000001");
    unchanged();
    // One question for each press of Done on the used number.
    EXPECT_EQ(Messages.Texts().count(TfrmRegNew::ExistsQuestion), 2);
    EXPECT_TRUE(PutNext.isEmpty()) << "no number was used up";
}

TEST_F(TRegSendForm, TheProposedNumberSkipsNumbersInUseAndCancelStaysFree) {
    QString next = "N0000042";
    Services.NextControl = [&next] { return next; };
    // Numbering moves on only when the current number is reported as used: N0000042 gives 42, then
    // 43, padded to seven digits as N0000043.
    Services.PutNextControl = [this, &next](const QString& used) {
        PutNext << used;
        if (used == next)
            next = QStringLiteral("N%1").arg(used.mid(1).toInt() + 1, 7, 10, QLatin1Char('0'));
    };
    TRegEntryServices::Set(Services);
    Deal("N0000042", {{"TransactionStatus", "T"}});
    Deal("N0000043", {{"TransactionStatus", "P"}});
    {
        TfrmRegNew d(Module());
        EXPECT_EQ(d.ControlNumberBox->text(), "N0000044");
        // Finding a free number takes two steps, and each number found in use is reported so that
        // the next dialog does not try it again. N0000044 itself is not reported, as nothing has
        // used it yet.
        EXPECT_EQ(PutNext, (QStringList{"N0000042", "N0000043"}));
        // Another deal's number in the box is no preload of this dialog: Cancel is not refused.
        d.ControlNumberBox->setText("N0000042");
        d.done(QDialog::Rejected);
        EXPECT_EQ(d.result(), int(QDialog::Rejected));
        EXPECT_FALSE(Messages.Texts().contains(TfrmRegNew::CancelRefused));
    }
    // Numbering that does not move on proposes nothing rather than a number in use.
    next = "N0000042";
    // NextControl now returns the same used number forever. The search has to notice this and give
    // up, or the constructor would never finish.
    Services.PutNextControl = [](const QString&) {};
    TRegEntryServices::Set(Services);
    TfrmRegNew d(Module());
    EXPECT_TRUE(d.ControlNumberBox->text().isEmpty());
    EXPECT_EQ(Column("N0000042", "TransactionStatus"), "T");
}

// A save whose commit fails (a disk that filled) is rolled back; the form still holds what was
// keyed, the retry stores all of it, and the host gets the deal only from a row that holds it.
TEST_F(TRegSendForm, ASaveThatFailedIsStoredWholeByTheRetryBeforeTheDealIsSent) {
    Deal("A0000001", {{"TransactionStatus", "O"}});
    TfrmRegEntry& form = Open({"A0000001"});
    form.StatusValGroupValChange(true);
    // Filled at the moment of sending, because a row read after the send could not show whether
    // the save came first.
    std::map<std::string, std::string> atSend;
    Services.SendToHost = [this, &atSend](QStringList& list) {
        Sent << list;
        for (const char* column : {"OwnAddress1", "OwnZIP", "VehYear", "Cost", "NotaryDate"})
            atSend[column] = Column("A0000001", column).toStdString();
        return true;
    };
    TRegEntryServices::Set(Services);
    Edit("edOwnResAddr1")->setText("12 ELM ST");
    // The leading zeros must survive, so the value has to be handled as text all the way to the
    // row.
    Edit("edOwnResZip")->setText("00101");
    Edit("edVehYear")->setText("2021");
    qobject_cast<TCurrencyEdit*>(form.Control("ceSalesPrice"))->SetAsString("1250000");
    ASSERT_TRUE(qobject_cast<TDateMaskEdit*>(form.Control("deNotaryDate"))->SetAsMarlowString("20261201"));

    // Every commit on the company's database fails, as a full disk makes it fail.
    sqlite3* handle = Module().RegTbl.Database()->Connection().Handle();
    // A nonzero result from the hook makes SQLite turn the commit into a rollback.
    sqlite3_commit_hook(handle, [](void*) { return 1; }, nullptr);
    Messages.Clear();
    form.SendSingleClick();
    // Taken off before the retry, which would otherwise fail in the same way.
    sqlite3_commit_hook(handle, nullptr, nullptr);
    EXPECT_TRUE(Sent.isEmpty());
    ASSERT_FALSE(Messages.Texts().isEmpty());
    EXPECT_TRUE(Messages.Texts()[0].startsWith("The deal could not be saved.")) << Messages.Texts()[0].toStdString();
    // Nothing of the failed save may remain in the row, while the edit box still holds the text.
    EXPECT_EQ(Column("A0000001", "OwnAddress1"), "");
    EXPECT_EQ(Edit("edOwnResAddr1")->text(), "12 ELM ST");

    // Space again: the same form, nothing keyed anew.
    form.SendSingleClick();
    ASSERT_EQ(Sent.size(), 1);
    const std::map<std::string, std::string> keyed{{"OwnAddress1", "12 ELM ST"}, {"OwnZIP", "00101"}, {"VehYear", "2021"},
                                       {"Cost", "1250000"}, {"NotaryDate", "20261201"}};
    // The whole map is compared, so a retry that stored only some of the keyed fields fails here.
    // That would happen if the first attempt had marked them as saved.
    EXPECT_EQ(atSend, keyed);
}

} // namespace
