// What the entry form's message pane and status line say after a send the host never answered
// or the station itself refused: the deal's current state, never an earlier answer.
#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>

#include "RegEntryHostFixture.h"
#include "registration/entry/RegEntryDelete.h"
#include "registration/entry/RegDealList.h"
#include "registration/recovery/Recovery.h"
#include "registration/recovery/frmRecover.h"

namespace {

class TRegStatuses : public TRegEntryHostTest {
protected:
    void SetUp() override {
        TRegEntryHostTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignIn(DataRoot(), "CLERK", "secret1", 2));
        ASSERT_NO_FATAL_FAILURE(ConnectEntryToHost());
        Services.HostLinkFailed = [] { return THost::LastOpenFailed(); };
        TRegEntryServices::Set(Services);
    }
    void TearDown() override {
        DisconnectEntryFromHost();
        TRegEntryHostTest::TearDown();
    }

    // The clerk's Transmit on a deal whose pages pass.
    void Transmit(TfrmRegEntry& form) {
        form.StatusValGroupValChange(true);
        form.Actions["actTransmit"]->trigger();
    }

    QStringList Pane() const {
        QStringList lines;
        for (int i = 0; i < Form->MessagesListBox->count(); ++i)
            lines << Form->MessagesListBox->item(i)->text();
        return lines;
    }
    QString PaneTitle() const { return qobject_cast<QGroupBox*>(Form->MessagesPanel)->title(); }
};

const char* const BadVin = "1M8GDM9AXKP042789";   // fails its check digit
const char* const GoodVin = "1M8GDM9AXKP042788";

TEST_F(TRegStatuses, AHostThatCannotBeReachedReplacesTheEarlierRefusalWithWhyNothingWasSent) {
    Deal("O0000001", {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"},
                      {"VehVIN", BadVin}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                      {"NotaryDate", "20241101"}, {"OwnNames", "1"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                      {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"}, {"OwnState", "QZ"}});
    TfrmRegEntry& form = Open({"O0000001"});
    Transmit(form);
    ASSERT_TRUE(Pane().join('\n').contains(QString("VIN %1 FAILS THE CHECK DIGIT").arg(BadVin)))
        << Pane().join(" / ").toStdString();

    // The clerk mends the VIN; the host is down when the deal goes again.
    Edit("edVehVIN")->setText(GoodVin);
    ASSERT_TRUE(form.SaveCurrentDeal());
    Host.Stop();
    Messages.Clear();
    Transmit(form);
    EXPECT_TRUE(Messages.Texts().contains(TfrmRegEntry::LinkClosedText)) << Messages.Texts().join(" / ").toStdString();
    EXPECT_FALSE(Pane().join('\n').contains(BadVin)) << "the refusal of the old VIN is not the deal's state: "
                                                      << Pane().join(" / ").toStdString();
    EXPECT_EQ(Pane().value(0), TfrmRegEntry::NotSentText);
    EXPECT_EQ(PaneTitle(), "MESSAGES");
    EXPECT_EQ(Column("O0000001", "VehVIN"), GoodVin);
    EXPECT_EQ(Column("O0000001", "Msg1"), TfrmRegEntry::NotSentText) << "the next opening shows it too";

    // Once the host is back, its own answer replaces the note.
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    Transmit(form);
    EXPECT_EQ(Column("O0000001", "TransactionStatus"), "T") << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(Column("O0000001", "Msg1"), "");
}

TEST_F(TRegStatuses, AnInStateTemporaryTagIsReadyByItsLetterAndItsRefusalStaysInThePane) {
    Deal("T0000001", {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "X"},
                      {"VehVIN", GoodVin}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                      {"NotaryDate", "20241101"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                      {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"}, {"OwnState", "QZ"}});
    TfrmRegEntry& form = Open({"T0000001"});
    form.StatusValGroupValChange(true);
    // A one-step deal whose pages pass is ready (O, shown PEND1), temporary tags too.
    EXPECT_EQ(form.ReadyToGoLabel->text(), "1 ready to transmit");
    EXPECT_TRUE(form.StatusLabel->text().startsWith("PEND1")) << form.StatusLabel->text().toStdString();
    EXPECT_EQ(PaneTitle(), "NO MESSAGES");

    Messages.Clear();
    Transmit(form);
    ASSERT_FALSE(Messages.Texts().isEmpty());
    EXPECT_TRUE(Messages.Texts().last().startsWith("Owner Address should be Out-of-State."))
        << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(Pane(), (QStringList{"Owner Address should be Out-of-State.", "Please verify and re-transmit the deal.",
                                   "T0000001 temp tag transaction."}));
    EXPECT_EQ(PaneTitle(), "MESSAGES");
    EXPECT_EQ(Column("T0000001", "TransactionStatus"), "O") << "nothing was sent: the letter stays";
    EXPECT_EQ(Column("T0000001", "Msg1"), "Owner Address should be Out-of-State.");
}

// A send whose answer was cut off leaves the deal waiting for recovery: the form says so beside
// its status, does not count it ready nor tick it in the edit list, also when it opens again.
TEST_F(TRegStatuses, ADealWaitingForRecoveryIsShownSoAndNotCountedReady) {
    Deal("O0000002", {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"},
                      {"VehVIN", GoodVin}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                      {"NotaryDate", "20241101"}, {"OwnNames", "1"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                      {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"}, {"OwnState", "QZ"}});
    Host.Stop();
    ASSERT_NO_FATAL_FAILURE(StartSimulator(ScriptArgs(TempPath("cut.txt"), "O0000002#1 !CUT\n")));
    TfrmRegEntry& form = Open({"O0000002"});
    form.StatusValGroupValChange(true);
    ASSERT_EQ(form.ReadyToGoLabel->text(), "1 ready to transmit");
    ASSERT_FALSE(form.ControlCombo->itemIcon(0).isNull());
    Messages.Clear();
    Transmit(form);
    ASSERT_EQ(Column("O0000002", THost::MarkColumn), THost::RecoverMark) << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(form.ReadyToGoLabel->text(), "0 ready to transmit");
    EXPECT_TRUE(form.StatusLabel->text().endsWith(" - AWAITING RECOVERY")) << form.StatusLabel->text().toStdString();
    EXPECT_TRUE(form.ControlCombo->itemIcon(0).isNull());

    DisconnectEntryFromHost();
    ASSERT_NO_FATAL_FAILURE(ConnectEntryToHost());
    TRegEntryServices::Set(Services);
    TfrmRegEntry& again = Open({"O0000002"});
    EXPECT_EQ(again.ReadyToGoLabel->text(), "0 ready to transmit");
    EXPECT_TRUE(again.StatusLabel->text().endsWith(" - AWAITING RECOVERY")) << again.StatusLabel->text().toStdString();
}

// The plate and decal the host holds a deal with, as its store file keeps them.
QStringList HeldStock(const QString& storePath, const QString& control) {
    QFile file(storePath);
    if (!file.open(QIODevice::ReadOnly))
        return {"<no store>"};
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("deals").toArray()) {
        const QJsonObject main = value.toObject().value("main").toObject();
        if (main.value("control").toString().trimmed() == control)
            return {main.value("plate").toString().trimmed(), main.value("sticker").toString().trimmed()};
    }
    return {};
}

// A deal whose answer was lost after the host took it may be held by the host with its plate
// and decal: no way out of the form gives them back, nor may the deal be deleted, or the next
// deal would go to the state with the same plate.
class DealTheHostMayHold : public TRegStatuses, public ::testing::WithParamInterface<const char*> {};

TEST_P(DealTheHostMayHold, KeepsItsPlateAndDecalWhenTheFormCloses) {
    Deal("O0000003", {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"},
                      {"VehVIN", GoodVin}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                      {"NotaryDate", "20241101"}, {"OwnNames", "1"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                      {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"}, {"OwnState", "QZ"},
                      {"Sticker", "7000001"}, {"TradeAmount", "Y27"}});
    Host.Stop();
    const QString store = TempPath("held.json");
    ASSERT_NO_FATAL_FAILURE(StartSimulator(ScriptArgs(TempPath("lost.txt"), QString("O0000003#1 !%1\n").arg(GetParam())) +
                                           QStringList{"--store", store}));
    TfrmRegEntry& form = Open({"O0000003"});
    form.StatusValGroupValChange(true);
    ASSERT_EQ(form.ReadyToGoLabel->text(), "1 ready to transmit") << "ready but for the mark to come";
    Transmit(form);
    ASSERT_EQ(Column("O0000003", THost::MarkColumn), THost::RecoverMark) << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(HeldStock(store, "O0000003").value(1), "7000001");

    Messages.Clear();
    InvCalls.clear();
    form.Actions["actDelete"]->trigger();
    EXPECT_EQ(Messages.Texts(), QStringList{TRegEntryDelete::AwaitsRecoveryText});
    EXPECT_EQ(Column("O0000003", "Control"), "O0000003");

    form.close();
    EXPECT_EQ(Column("O0000003", "Sticker"), "7000001");
    EXPECT_EQ(Column("O0000003", "TradeAmount"), "Y27");
    EXPECT_EQ(Column("O0000003", THost::MarkColumn), THost::RecoverMark);
    EXPECT_TRUE(InvCalls.isEmpty()) << "no item went back to stock: " << InvCalls.first().Serial.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AnswerNotKnown, DealTheHostMayHold, ::testing::Values("CUT", "LOST"));

// A long Send All tells how far it is: the Communications window counts the deals handed to the
// host and the header counts down the deals still to go, deal by deal; afterwards the header
// counts what is ready then. A window the clerk closed comes back at the next deal.
TEST_F(TRegStatuses, SendAllCountsItsDealsInTheCommunicationsWindowAndTheHeaderAsTheyGo) {
    const QStringList controls{"O0000011", "O0000012", "O0000013"};
    for (const QString& control : controls)
        Deal(control, {{"TransactionStatus", "O"}, {"TransType", "REGT"}, {"PlateTagCode", "N"},
                       {"VehVIN", GoodVin}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                       {"NotaryDate", "20241101"}, {"OwnNames", "1"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                       {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"},
                       {"OwnState", "QZ"}});
    TfrmRegEntry& form = Open(controls);
    form.StatusValGroupValChange(true);
    ASSERT_EQ(form.ReadyToGoLabel->text(), "3 ready to transmit");

    auto commStatus = []() -> QLabel* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qstrcmp(widget->metaObject()->className(), "TCommStat") == 0)
                return widget->findChild<QLabel*>("lblStatus");
        return nullptr;
    };
    QStringList headers, windows;
    bool closed = false;
    THost::SetStepHook([&](THost::TStep step, const QString&) {
        if (step != THost::stAnswered)
            return;
        headers << form.ReadyToGoLabel->text();
        QLabel* status = commStatus();
        windows << (status && status->window()->isVisible() ? status->text().section(u'\n', 1) : QString());
        // The clerk closes the window after the first deal.
        if (!closed && status) {
            status->window()->close();
            closed = true;
        }
    });
    Messages.Clear();
    form.SendAllClick();
    THost::SetStepHook({});

    EXPECT_EQ(headers.join(" / "), "3 ready to transmit / 2 ready to transmit / 1 ready to transmit")
        << Messages.Texts().join(" / ").toStdString();
    EXPECT_EQ(windows.join(" / "), "0 of 3 sent / 1 of 3 sent / 2 of 3 sent");
    for (const QString& control : controls)
        EXPECT_EQ(Column(control, "TransactionStatus"), "T") << control.toStdString();
}

// A recovery that answers for a deal while the entry form still holds it (the silent recovery
// before reports, the offline sync): leaving the deal or closing the form keeps the state's
// answer, never the letter, mark and fees the form read before.
TEST_F(TRegStatuses, ADealRecoveredWhileTheFormHoldsItKeepsTheStatesAnswer) {
    TRegDataModule& dm = Module();
    TRecoveryServices recovery;
    // As the program wires it: the transmit reads the deals again afterwards.
    recovery.RefreshRegistrations = [&dm] {
        if (dm.RegTbl.Active())
            dm.RegTbl.Refresh();
    };
    TRecoveryServices::Set(recovery);
    const auto reset = qScopeGuard([] { TRecoveryServices::Set({}); });
    const struct {
        const char* Control;
        const char* Letter;
        const char* TransType;
        const char* Answered;
        const char* Shown;
    } cases[] = {{"O0000003", "O", "REGT", "T", "COMPLT"}, {"N0000003", "N", "PEND", "P", "PEND"}};
    QString script;
    for (const auto& c : cases)
        script += QString(c.Control) + "#1 !CUT\n";
    Host.Stop();
    ASSERT_NO_FATAL_FAILURE(StartSimulator(ScriptArgs(TempPath("cut.txt"), script)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Control);
        Deal(c.Control, {{"TransactionStatus", c.Letter}, {"TransType", c.TransType}, {"PlateTagCode", "N"},
                         {"VehVIN", GoodVin}, {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"},
                         {"NotaryDate", "20241101"}, {"OwnNames", "1"}, {"Own1Type", "I"}, {"Own1LastName", "LEE"},
                         {"OwnAddress1", "12 HARBOR LN"}, {"OwnZIP", "00101"}, {"OwnCity", "ELMTOWN"},
                         {"OwnState", "QZ"}});
        TfrmRegEntry& form = Open({c.Control});
        Transmit(form);
        ASSERT_EQ(Column(c.Control, THost::MarkColumn), THost::RecoverMark) << Messages.Texts().join(" / ").toStdString();
        {
            TfrmRecover recover;
            recover.SetRecoverList({c.Control});
            recover.actTransmit->setData(1);
            recover.actTransmitExecute();
            ASSERT_EQ(recover.SettledAmong({c.Control}), QStringList{c.Control});
        }
        ASSERT_EQ(Column(c.Control, "TransactionStatus").toStdString(), c.Answered);
        const QString fee = Column(c.Control, "Fee4");
        ASSERT_FALSE(fee.isEmpty());

        // Leaving the deal saves it: the form shows the answer instead of writing its copy.
        Messages.Clear();
        EXPECT_TRUE(form.SaveCurrentDeal());
        EXPECT_EQ(Messages.Texts(), QStringList{TRegDealList::SettledElsewhereText.arg(c.Control)});
        EXPECT_TRUE(form.StatusLabel->text().startsWith(c.Shown)) << form.StatusLabel->text().toStdString();
        form.close();
        QApplication::processEvents();
        EXPECT_EQ(Column(c.Control, "TransactionStatus").toStdString(), c.Answered);
        EXPECT_EQ(Column(c.Control, THost::MarkColumn), "");
        EXPECT_EQ(Column(c.Control, "Fee4"), fee);
        delete Form.data();
    }
}

} // namespace
