// The program's own composition against the state-host simulator: the transaction list, the
// message strip after a link closes, a recovered deal's document bundle and the daily run's
// host pass at a title-clerk station.
#include <QApplication>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>

#include "CompositionFixture.h"
#include "common/ModalCloser.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/LoginForm.h"
#include "app/window/SenderWiring.h"
#include "database/crypto/EncTable.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/modules/RegDataModule.h"
#include "database/upkeep/OvernightForm.h"
#include "app/window/DailyTimers.h"
#include "database/modules/RegRecord.h"
#include "external/Gatewire/GatewireDocStore.h"
#include "external/Gatewire/GatewireSettings.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HostFieldTables.h"
#include "hostlink/MapHostRow.h"
#include "registration/documents/DocServices.h"
#include "registration/entry/RegEntryControls.h"
#include "registration/recovery/frmRLst.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/recovery/frmRecover.h"
#include "shell/Global.h"
#include "shell/forms/DateMaskEdit.h"

namespace {
// Runs the composed program against a simulated host and checks what reaches its forms, company
// tables, daily log and messages. The fixture builds the program, makes the first company current
// and gives each simulator the same store file. A test starts the host, sends or plants deals,
// then drives a form, a timer or a logon callback and reads the rows back through Column and its
// siblings. StoppedSendStartTest adds a shutdown and a second build over the same data, so that
// what one session left in the tables meets the next start.
const char* GoodVin = "1M8GDM9AXKP042788";

class HostWiringTest : public TCompositionTest {
protected:
    // Build comes before anything that uses Startup or Program. The company, user and password
    // given to PreAuthenticate are the ones the later logon form and the cached values use as
    // well.
    void SetUp() override {
        TCompositionTest::SetUp();
        Build();
        MakeFirstCompanyCurrent(Startup->App().DataPath());
        Startup->Settings().SetUserId("CLERK");
        Settings.SetValue("Host/ReplyTimeoutSeconds", 2);
        ASSERT_TRUE(Lib.PreAuthenticate("CMF01", "CLERK", "PW1", "1.0", "root"));
        Store = TempPath("deals.json");
    }
    // The installed pointer is taken back before the library is unloaded, so it never names an
    // unloaded library. This runs after each test, also where Gatewire was not loaded.
    void TearDown() override {
        TGatewireLibrary::Install(nullptr);
        Gatewire.Unload();
        Host.Stop();
        TCompositionTest::TearDown();
    }
    // Stopping first lets a test call this twice to change the simulator's arguments. Both runs
    // get the same store file.
    void StartHost(const QStringList& extra = {}) {
        Host.Stop();
        StartSimulator(QStringList{"--store", Store} + extra);
    }
    // Deals the host keeps, sent over the program's host link.
    void SendDeals(const QStringList& controls, const QString& type = "REGT") {
        // The two calls report success differently: HostOpen with 0, HostSendReceive with 1. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(HostOpen("CMF01", false), 0);
        for (const QString& control : controls) {
            // New datasets for each control, so no column carries over from the deal before. The
            // plate differs by the control's last two digits: 50000002 gets PL02.
            TMemoryDataset deal(rtTitle), reply(rtTitle);
            THostRow& row = deal.Row();
            row.SetText("StateCode", "QZ01");
            row.SetText("CompanyCode", "CMF01");
            row.SetText("TransType", type);
            row.SetText("Control", control);
            row.SetText("VehVIN", GoodVin);
            row.SetText("PlateTagCode", "N");
            row.SetText("Plate", "PL" + control.right(2));
            row.SetText("PlateType", "PC");
            row.SetText("Own1LastName", "OWNER " + control);
            QString errText;
            EXPECT_EQ(HostSendReceive(errText, &deal, &reply, nullptr, nullptr, rtTitle, rtTitle), 1)
                << errText.toStdString();
        }
        HostClose();
    }
    QString Column(const QString& control, const QString& column) {
        TRegDataModule* dm = Startup->RegDataModule();
        if (!dm->RegTbl.Active())
            dm->RegTbl.Open();
        dm->RegTbl.Refresh();
        return dm->RegTbl.Locate("Control", control) ? dm->RegTbl.FieldByName(column).AsString() : QString("<none>");
    }
    // A column of a deal in the company's archive of finished deals.
    QString ArchivedColumn(const QString& control, const QString& column) {
        // A table object of its own, so the look into the archive does not move the data module's
        // cursors.
        TEncTable t;
        t.SetDatabase(&TDatabase::ForFolder(Startup->App().Company().CompanyPath()));
        t.SetTableName("QzRegtPg");
        t.Open();
        return t.Locate("Control", control) ? t.FieldByName(column).AsString() : QString("<none>");
    }
    // isVisibleTo asks whether the strip would show if the main window did, so the answer does not
    // depend on the window being on screen.
    bool StripShown() { return Program->Window().MessagePanel()->isVisibleTo(&Program->Window()); }
    QPointer<TfrmRegEntry> SendPendingDealAndReopen(const QString& verification);

    QString Store;
    TGatewireLibrary Gatewire;
};

const QStringList Deals{"50000001", "50000002", "50000003"};

TEST_F(HostWiringTest, TransactionListTransmitListsTheHostsDeals) {
    StartHost();
    SendDeals(Deals);
    TfrmRLst form(&Program->Window());
    // The range is wide enough to take in whatever date the host gives the deals, so no deal drops
    // out of the list because of its date.
    form.FromDate->SetAsDateTime(QDate(2000, 1, 1));
    form.ToDate->SetAsDateTime(QDate(2099, 12, 31));
    form.TypeGroup->button(2)->setChecked(true);
    ASSERT_EQ(form.RequestType(), "A");
    form.actTransmitExecute();
    QStringList listed;
    for (int i = 0; i < form.RecoveryListBox->count(); ++i)
        listed << form.RecoveryListBox->item(i)->text();
    // The order counts too: the list must show the controls as they were sent.
    EXPECT_EQ(listed, Deals);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("; ").toStdString();
}

TEST_F(HostWiringTest, AMessageQueuedAtTheHostLightsTheStripWhenTheLinkCloses) {
    StartHost();
    // This first exchange, with a host that has no message, shows that closing a link does not
    // light the strip by itself.
    SendDeals(Deals);
    EXPECT_FALSE(StripShown()) << "no message yet";
    StartHost({"--message", "FEES CHANGE ON JANUARY 1"});
    TfrmRLst form(&Program->Window());
    form.FromDate->SetAsDateTime(QDate(2000, 1, 1));
    form.ToDate->SetAsDateTime(QDate(2099, 12, 31));
    form.actTransmitExecute();
    EXPECT_TRUE(StripShown());
    EXPECT_EQ(Program->Window().MessagePanel()->text(), "CLICK FOR MESSAGES");
}

TEST_F(HostWiringTest, ARecoveredDealKeepsItsBundleIdAndDocumentStatus) {
    StartHost();
    SendDeals({"50000001"});
    // The deal's documents were saved at the document-image service before the deal was lost
    // on this station.
    ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "PW1", "root"));
    TCacheValues::ResetHublinkTicket(true);
    ASSERT_TRUE(Gatewire.Load(BinFolder() + "/libGatewire.so"));
    TGatewireLibrary::Install(&Gatewire);
    const QString folder = TempPath("pages");
    QDir().mkpath(folder);
    QFile page(folder + "/A.JPEG");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("page");
    // The page is closed before the store saves it, since written bytes may otherwise still sit in
    // the file's buffer.
    page.close();
    TGatewireDocStore store(TGatewireSettings(DataRoot() + "/Gatewire/Gatewire.ini").DocStoreFolder());
    QString bundleId;
    TGatewireDocStore::TBundle saved;
    // Save returns an empty text on success and fills in bundleId. The test does not choose the
    // id, so it is kept to be compared with the recovered row.
    ASSERT_EQ(store.Save("50000001", bundleId, folder, {"A.JPEG"}, {"A"}, false, saved), "");
    ASSERT_FALSE(bundleId.isEmpty());

    TfrmRecover form(&Program->Window());
    form.SetRecoverList({"50000001"});
    form.actTransmit->setData(1);
    form.actTransmitExecute();
    EXPECT_EQ(Column("50000001", "Own1LastName"), "OWNER 50000001");
    // SendDeals sets neither this column nor VehRecallInd, so the two values cannot be an echo of
    // what was sent to the host.
    EXPECT_EQ(Column("50000001", "MarlowL2"), bundleId);
    EXPECT_EQ(Column("50000001", "VehRecallInd"), "1");
}

TEST_F(HostWiringTest, ADailyRunAtATitleClerkStationRecoversTheCompanysDealsFromTheHost) {
    // The host keeps the station's calendar, as the real one does.
    StartHost({"--today", Clock.Now().date().toString("yyyyMMdd")});
    SendDeals({"50000001", "50000002"});
    // The third deal has another type, so the run has to treat it differently: it counts among the
    // recovered ones but must not reach the archive.
    SendDeals({"50000003"}, "PEND");
    Startup->Settings().SetStationType(2);
    Startup->Settings().SetLastDateProcessed(Clock.Now().addDays(-1));
    TMainForm& window = Program->Window();
    QString title, logPath;
    // The answer can be called while the run is still working, so it does nothing until the close
    // button is enabled. Title and log path are copied before the click, because the form is not
    // there to ask once SubTimerTimer has returned.
    auto closer = TModalCloser::Answer<TOvernightForm>([&](TOvernightForm& form) {
        if (!form.CloseBtn()->isEnabled())
            return;
        title = form.TitleLabel()->text();
        logPath = form.LogFile().FullLogPath();
        form.CloseBtn()->click();
    });
    window.DailyTimers().SubTimerTimer();
    // The daily log, as View Logs > Daily shows it.
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << logPath.toStdString();
    const QString log = QString::fromLatin1(file.readAll());
    EXPECT_EQ(title, "Daily Processing Complete");
    EXPECT_FALSE(window.FOvernightFailure) << log.toStdString();
    EXPECT_FALSE(Messages.Texts().contains(TDailyTimers::FailureText)) << Messages.Texts().join("; ").toStdString();
    EXPECT_FALSE(log.contains("Daily processing failed")) << log.toStdString();
    // The stem matches "Restore", "Restored" and "Restoring" alike.
    EXPECT_FALSE(log.contains("Restor")) << log.toStdString();
    // Two REGT deals and one PEND deal make the 3.
    EXPECT_TRUE(log.contains("Adding 3 control numbers to REGTCOMM")) << log.toStdString();
    // The registered deals came back complete and went on to the archive with the day's other
    // finished deals; the pending one stays in the registrations.
    for (const QString& control : {QStringLiteral("50000001"), QStringLiteral("50000002")}) {
        EXPECT_EQ(ArchivedColumn(control, "TransactionStatus"), "T") << control.toStdString();
        EXPECT_EQ(ArchivedColumn(control, "Own1LastName"), "OWNER " + control) << control.toStdString();
        EXPECT_EQ(ArchivedColumn(control, "VehVIN"), GoodVin) << control.toStdString();
    }
    EXPECT_EQ(Column("50000003", "TransactionStatus"), "P");
    EXPECT_EQ(Column("50000003", "VehVIN"), GoodVin);
}

// A two-step deal without a lien, its lienholder verification ticked ("Y") or not ("N"), sent
// from the entry form and accepted as pending; returns the form reopened for the second step.
QPointer<TfrmRegEntry> HostWiringTest::SendPendingDealAndReopen(const QString& verification) {
    StartHost();
    TRegDataModule* dm = Startup->RegDataModule();
    dm->RegTbl.Open();
    dm->RegtTbl2.Open();
    TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, "A0000001", 1, 0, 1);
    if (!dm->RegTbl.Locate("Control", "A0000001")) {
        // ASSERT macros need a function that returns nothing, so failures here are added by hand
        // and answered with a null form. The callers check for null before they use it.
        ADD_FAILURE() << "the new deal is not there";
        return nullptr;
    }
    dm->RegTbl.Edit();
    const QList<std::pair<QString, QString>> values{
        {"TransactionStatus", "N"}, {"VehVIN", GoodVin},       {"Own1LastName", "RIVERA"},
        {"OwnAddress1", "12 ELM ST"}, {"OwnZIP", "00101"},     {"OwnCity", "ELMTOWN"},
        {"OwnState", "QZ"},         {"NotaryDate", "20261201"}, {"LienNames", "N"},
        {"Lien1Chg", "L"},          {"Lien2Chg", "L"},          {"Marlow1", verification}};
    for (const auto& [name, value] : values)
        dm->RegTbl.FieldByName(name).SetAsString(value);
    dm->RegTbl.Post();
    // TransType is not among the values keyed above, and it changes to REGT once the host has
    // accepted the deal. This check fixes the starting point for that.
    EXPECT_EQ(Column("A0000001", "TransType"), "PEND");

    TMainForm& window = Program->Window();
    // The clerk is logged on: the windows take input.
    auto logons = TModalCloser::Answer<TLoginForm>([shown = 0](TLoginForm& form) mutable {
        // Only the first logon form is filled in. A further one means the logon was refused, and
        // cancelling it ends RunLogon instead of trying the same password again.
        if (shown++ > 0) {
            form.CancelBtn->click();
            return;
        }
        form.SetLoginCMF("CMF01");
        form.SetLoginID("CLERK");
        form.edtPassword->setText("PW1");
        form.LogonBtn->click();
    });
    // The answers are queued before RunLogon, which uses them while it runs.
    Link.PreAuthAnswers << true << true;
    if (!window.RunLogon()) {
        ADD_FAILURE() << "the logon failed";
        return nullptr;
    }
    // Used before and after the send. The selection is set each time because an accepted deal
    // leaves the list. If the window is missing or of another type, qobject_cast gives null and so
    // does the returned pointer.
    auto open = [&] {
        dm->RegSelList = QStringList{"A0000001"};
        window.ShowRegEntryForm(false);
        return QPointer<TfrmRegEntry>(qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm)));
    };
    const int lien = int(TRegPage::Lien);
    QPointer<TfrmRegEntry> form = open();
    if (form.isNull()) {
        ADD_FAILURE() << "the entry form did not open";
        return nullptr;
    }
    // The Lien page counts as complete here with "Y" and with "N" alike, since the first step does
    // not need the verification. The tab's data holds that state and its tooltip tells what is
    // missing.
    EXPECT_TRUE(form->RegEntryPageControl->tabBar()->tabData(lien).toBool())
        << form->RegEntryPageControl->tabToolTip(lien).toStdString();
    form->StatusValGroupValChange(true);  // the other pages pass as well
    form->SendSingleClick();
    // Deletions asked for with deleteLater wait for the event loop. Sending them now destroys the
    // closed form, which turns the QPointer null for the check below and keeps the old form from
    // being taken for the reopened one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Acceptance moves the deal from status "N" and type PEND to status "P" and type REGT. The
    // verification has to come through unchanged, because the reopened form is judged by it.
    EXPECT_EQ(Column("A0000001", "TransStat"), "0P");
    EXPECT_EQ(Column("A0000001", "TransactionStatus"), "P");
    EXPECT_EQ(Column("A0000001", "TransType"), "REGT");
    EXPECT_EQ(Column("A0000001", "Marlow1"), verification);
    EXPECT_TRUE(form.isNull()) << "the accepted deal left the list and the form closed";
    return open();
}

// Sent with the verification: reopened for the second step, its Lien page is still complete.
TEST_F(HostWiringTest, ADealAcceptedAsPendingKeepsItsLienholderVerification) {
    QPointer<TfrmRegEntry> form = SendPendingDealAndReopen("Y");
    ASSERT_NE(form, nullptr);
    const int lien = int(TRegPage::Lien);
    // The tick is read from the reopened form, so it shows that the stored "Y" was loaded again,
    // not that the old form still held it.
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(form->Control("cbLienVer"))->isChecked());
    EXPECT_TRUE(form->RegEntryPageControl->tabBar()->tabData(lien).toBool())
        << form->RegEntryPageControl->tabToolTip(lien).toStdString();
    // The form is closed and its pending events handled here, before the fixture takes the program
    // apart.
    form->Actions["actExit"]->trigger();
    QCoreApplication::processEvents();
}

// Sent without the verification (a pending deal does not need it): the second step registers
// the deal, so now the verification is wanted and the Lien page's warning names it.
TEST_F(HostWiringTest, APendingDealSentWithoutLienholderVerificationAsksForItForTheSecondStep) {
    QPointer<TfrmRegEntry> form = SendPendingDealAndReopen("N");
    ASSERT_NE(form, nullptr);
    const int lien = int(TRegPage::Lien);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(form->Control("cbLienVer"))->isChecked());
    // The same "N" passed on this page before the send. What changed is the deal's state, so the
    // page is judged by the step the deal has reached.
    EXPECT_FALSE(form->RegEntryPageControl->tabBar()->tabData(lien).toBool());
    EXPECT_EQ(form->RegEntryPageControl->tabToolTip(lien).toStdString(), "Still to be keyed: Lienholder Verification");
    form->Actions["actExit"]->trigger();
    QCoreApplication::processEvents();
}

} // namespace

namespace {
// Station kept in the fixture's data root across a restart.
class StoppedSendStartTest : public HostWiringTest {
protected:
    // A deal of the company the station has current, left by a send that stopped after the
    // host's accepted reply was stored.
    void StoppedSend(const QString& control, const QList<std::pair<QString, QString>>& values = {}) {
        // Plants both halves of an interrupted send: the deal in RegTbl with the sending mark, and
        // the host's reply in RegCommTbl. It writes to whichever company is current, so callers
        // switch company first.
        TRegDataModule* dm = Startup->RegDataModule();
        dm->RegTbl.Open();
        dm->RegtTbl2.Open();
        TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, control, 1, 0, 0);
        ASSERT_TRUE(dm->RegTbl.Locate("Control", control));
        dm->RegTbl.Edit();
        QList<std::pair<QString, QString>> all{
            {"TransactionStatus", "O"}, {"TransType", "REGT"},   {"PlateTagCode", "N"}, {"VehVIN", GoodVin},
            {"Own1LastName", "RIVERA"}, {"OwnAddress1", "12 ELM ST"}, {"OwnZIP", "00101"},
            {"OwnCity", "ELMTOWN"},     {"OwnState", "QZ"},       {"Plate", "ABC123"},   {"Sticker", "D100"},
            {THost::MarkColumn, THost::SendingMark}};
        // The caller's values come after the defaults and are set in order, so the later one wins:
        // {"Sticker", ""} empties the "D100" set just before.
        all += values;
        for (const auto& [name, value] : all)
            dm->RegTbl.FieldByName(name).SetAsString(value);
        dm->RegTbl.Post();
        TEncTable& reply = dm->RegCommTbl;
        reply.Open();
        reply.Append();
        // The reply repeats the deal's filled columns that exist in both tables. The mark is left
        // out, because it belongs to the deal and not to the host's answer.
        for (const QString& name : dm->RegTbl.FieldNames())
            if (reply.FindField(name) && !dm->RegTbl.FieldByName(name).IsNull() && name != THost::MarkColumn)
                reply.FieldByName(name).SetAsString(dm->RegTbl.FieldByName(name).AsString());
        reply.FieldByName("StateCode").SetAsString("QZ01");
        reply.FieldByName("TransStat").SetAsString("0R");
        // The deal itself gets no such value, so finding "TB0000001" in B0000001 later proves that
        // the stored reply was applied.
        reply.FieldByName("Fee4").SetAsString("T" + control);
        reply.Post();
        // Closed so that the next call opens them afresh, by then perhaps for another company.
        dm->RegTbl.Close();
        dm->RegCommTbl.Close();
    }
    // Program goes before Startup, on which it is built, and the instance locks are freed before
    // Build because the same process starts the program again. Pointers taken from either object
    // earlier are dead after this call and must be fetched anew.
    void Restart() {
        Program.reset();
        Startup->Shutdown();
        Startup.reset();
        ReleasePrevInstanceLocks();
        Build();
    }
    // Reads a company by its number, whichever one is current, so a test can check both companies
    // without switching.
    QString ColumnIn(int company, const QString& control, const QString& column) {
        TEncTable t;
        t.SetDatabase(&TDatabase::ForFolder(Startup->App().CompanyFolder(company)));
        t.SetTableName("QzRegt");
        t.Open();
        return t.Locate("Control", control) ? t.FieldByName(column).AsString() : QString("<none>");
    }
};
} // namespace

// Replies stored in two companies when the station stopped: the next start applies both (the
// current company stays current), and after the logon the clerk reads what was settled and
// sends the temporary tag made for the current company's deal.
TEST_F(StoppedSendStartTest, TheNextStartSettlesEveryCompanyAndOffersTheTemporaryTag) {
    StartHost();
    TDatabase::ForFolder(Startup->App().DataPath())
        .ExecSQL("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (2, 'CMF02', 'MOTORS 2')");
    TEditorServices::Current().CreateCompanyTables(Startup->App().CompanyFolder(2));
    // StoppedSend writes into the current company, so company 2 is current while its two deals are
    // planted and company 1 again before A0000001.
    TEditorServices::Current().MakeCompanyCurrent(2);
    StoppedSend("B0000001");
    StoppedSend("B0000002", {{"Sticker", ""}, {"TransactionStatus", "N"}});  // no answer stored below
    {
        TQuery drop;
        drop.SetDatabase(&TDatabase::ForFolder(Startup->App().CompanyFolder(2)));
        // Taking the stored reply away leaves B0000002 with only its sending mark. The start then
        // cannot know how that send ended, and the deal is expected to be marked for recovery
        // instead of settled.
        drop.SetSQL("DELETE FROM QzRegtCm WHERE Control = 'B0000002'");
        drop.ExecSQL();
    }
    TEditorServices::Current().MakeCompanyCurrent(1);
    // These two columns are what sets this deal apart from B0000001, and it is the one expected to
    // bring a temporary tag.
    StoppedSend("A0000001", {{"VehTransmissionType", "Y"}, {"Warranty", "A000001T"}});
    Startup->Settings().SetActiveCompanyId(1);

    Restart();
    EXPECT_EQ(Startup->App().Company().Id(), 1) << "the current company stays current";
    EXPECT_EQ(ColumnIn(1, "A0000001", "TransactionStatus"), "T");
    EXPECT_EQ(ColumnIn(1, "A0000001", THost::MarkColumn), "");
    EXPECT_EQ(ColumnIn(2, "B0000001", "TransactionStatus"), "T");
    EXPECT_EQ(ColumnIn(2, "B0000001", "Fee4"), "TB0000001");
    EXPECT_EQ(ColumnIn(2, "B0000002", THost::MarkColumn), THost::RecoverMark);
    // The deal holds the tag's control number in this column, and the tag is a row of its own in
    // the same table. The number is made during the start, so the test reads it instead of
    // expecting a fixed one.
    const QString tag = ColumnIn(1, "A0000001", "RegCertFee");
    ASSERT_FALSE(tag.isEmpty());
    EXPECT_EQ(ColumnIn(1, tag, "Msg1"), THost::TempTagWaitsText);
    const auto& stopped = Program->Sender().StoppedSends();
    ASSERT_EQ(stopped.size(), 2);
    // Company 1 comes first and company 2 second. B0000001 and B0000002 show the two outcomes
    // within one company: applied from a stored reply, or left to be recovered.
    EXPECT_EQ(stopped[0].Settled.Applied, QStringList{"A0000001"});
    EXPECT_EQ(stopped[0].Settled.TempTags, QStringList{tag});
    EXPECT_EQ(stopped[1].Settled.Applied, QStringList{"B0000001"});
    EXPECT_EQ(stopped[1].Settled.Recover, QStringList{"B0000002"});

    // The start printed the stored replies' papers as a send does: this station has no printer,
    // so it said so as after a send.
    const QString printFailed = "Printing failed with the following exception";
    // The start has already shown messages of its own. Their count lets the part after the logon
    // be cut out, so that its first text is the summary.
    const int shownAtStart = int(Messages.Texts().size());
    // Two replies were applied, A0000001 and B0000001, hence at least two failed printings.
    EXPECT_TRUE(Messages.Texts().filter(printFailed).size() >= 2) << Messages.Texts().join(" | ").toStdString();

    // After the first logon: the summary, and Yes sends the tag (the release was welcomed).
    Startup->Settings().SetDidWelcome(Startup->Settings().QuorVersion());
    // The answer has to be waiting before the callback runs, because the question is asked inside
    // it.
    Messages.QueueAnswer(mrYes);
    ASSERT_TRUE(Program->Window().AfterFirstLogon);
    Program->Window().AfterFirstLogon();
    const QStringList shown = Messages.Texts().mid(shownAtStart);
    ASSERT_FALSE(shown.isEmpty());
    const QString summary = shown[0];
    for (const QString& part :
         {QString("The station stopped while it was sending deals to the host."),
          QString("MOTORS 1, deals A0000001: the host's answers were applied at this start; their papers could not be "
                  "printed"),
          QString("MOTORS 2, deals B0000001: the host's answers were applied"),
          QString("MOTORS 2, deals B0000002: sent without an answer; recover them from the host"),
          QString("MOTORS 1, temporary tags ") + tag + ": made for those deals and not sent to the host yet.",
          QString("Send the temporary tags to the host now?")})
        EXPECT_TRUE(summary.contains(part)) << part.toStdString() << " in " << summary.toStdString();
    // Status "T" and an emptied Msg1 show that the tag was really sent: before the answer Msg1
    // held the text that it waits.
    EXPECT_EQ(Column(tag, "TransactionStatus"), "T");
    EXPECT_EQ(Column(tag, "Msg1"), "");
    EXPECT_TRUE(shown.filter("wait in the registration list").isEmpty()) << shown.join(" | ").toStdString();
    EXPECT_EQ(Startup->App().Company().Id(), 1);
}

// A deal an earlier send left waiting for recovery is named after the next start's logon, with
// where to recover it; the deals of another company are not.
TEST_F(StoppedSendStartTest, DealsWaitingForRecoveryAreNamedAfterTheLogon) {
    StartHost();
    TDatabase::ForFolder(Startup->App().DataPath())
        .ExecSQL("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (2, 'CMF02', 'MOTORS 2')");
    TEditorServices::Current().CreateCompanyTables(Startup->App().CompanyFolder(2));
    TDatabase::ForFolder(Startup->App().CompanyFolder(2))
        .ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, Marlow3) VALUES ('B0000009', 'O', 'RECOVER')");
    TEditorServices::Current().MakeCompanyCurrent(1);
    TDatabase::ForFolder(Startup->App().CompanyFolder(1))
        .ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, Marlow3) VALUES ('A0000008', 'O', 'RECOVER')");
    // A0000008 has status "O" and this one "N", and both are expected in the message: the RECOVER
    // mark decides, not the status.
    TDatabase::ForFolder(Startup->App().CompanyFolder(1))
        .ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, Marlow3) VALUES ('A0000009', 'N', 'RECOVER')");
    Startup->Settings().SetActiveCompanyId(1);

    Restart();
    Startup->Settings().SetDidWelcome(Startup->Settings().QuorVersion());
    // Drops what the restart itself showed, so the first text below belongs to the logon.
    Messages.Clear();
    ASSERT_TRUE(Program->Window().AfterFirstLogon);
    Program->Window().AfterFirstLogon();
    EXPECT_EQ(Messages.Texts().value(0), TSenderWiring::AwaitingRecoveryText.arg("A0000008, A0000009"))
        << Messages.Texts().join(" | ").toStdString();

    // A later logon (Logon as New User) into the other company names that company's deal.
    TEditorServices::Current().MakeCompanyCurrent(2);
    // The data module is reset after the change of company, so the logon callback looks at company
    // 2's deals and no longer at those of company 1.
    Startup->RegDataModule()->ResetCompanyDBPath();
    Messages.Clear();
    ASSERT_TRUE(Program->Window().AfterLogon);
    Program->Window().AfterLogon();
    // The whole list is compared, so naming a deal of company 1 as well, or showing a second
    // message, would fail.
    EXPECT_EQ(Messages.Texts(), QStringList{TSenderWiring::AwaitingRecoveryText.arg("B0000009")})
        << Messages.Texts().join(" | ").toStdString();
}

// Each document-status answer brings its own rejection reasons: a deal rejected after another
// one does not get the other's reasons written into its messages.
TEST_F(HostWiringTest, ADocumentStatusGivesOnlyItsOwnRejectionReasons) {
    StartHost(ScriptArgs(TempPath("docs-script.txt"), "DOCU:A0000001 VehRecallInd=4|Msg1=TITLE NOT SIGNED\n"
                                                      "DOCU:A0000002 VehRecallInd=4|Msg1=ODOMETER MISSING\n"));
    SendDeals({"A0000001", "A0000002"});  // the host knows both deals
    TRegDataModule* dm = Startup->RegDataModule();
    dm->RegTbl.Open();
    dm->RegtTbl2.Open();
    const TDocServices& docs = TDocServices::Current();
    ASSERT_TRUE(docs.SendDocumentToHost);
    // Both deals go through the same service and data module one after the other, which is what
    // could let the first one's reasons reach the second.
    for (const auto& [control, reason] : {std::pair<QString, QString>{"A0000001", "TITLE NOT SIGNED"},
                                          std::pair<QString, QString>{"A0000002", "ODOMETER MISSING"}}) {
        TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, control, 1, 0, 0);
        ASSERT_TRUE(dm->RegTbl.Locate("Control", control));
        // A new list for each deal: a reason left over from the one before could then come only
        // from the service, not from the test.
        QStringList reasons;
        // The script answers both deals with VehRecallInd 4, which comes back as "Pass4"; only the
        // reason text tells the two answers apart.
        EXPECT_EQ(docs.SendDocumentToHost(control, "DocsStatus", reasons), "Pass4");
        EXPECT_EQ(reasons, QStringList{reason}) << control.toStdString();
    }
}
