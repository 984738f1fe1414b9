// The main window's Tools, Help, Messages, Updates and Ostrel commands, the logo refresh, and the
// entry form's deal-document removal as the program wires it.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTableWidget>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "StationFixture.h"
#include "common/ModalCloser.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/LogoRefresh.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/MainServices.h"
#include "app/window/Startup.h"
#include "app/window/ToolsWiring.h"
#include "app/window/frmLogoUpdateMsg.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/modules/RegDataModule.h"
#include "dealersys/accounting/dmdAI.h"
#include "database/modules/RegRecord.h"
#include "external/Gatewire/GatewireDocStore.h"
#include "external/Gatewire/GatewireSettings.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HublinkLibrary.h"
#include "platform/ShellOpen.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/list/RegListModel.h"
#include "registration/list/frmRegList.h"
#include "registration/recovery/frmRecover.h"
#include "shell/LogViewerForm.h"
#include "shell/ProfileIniFile.h"
#include "shell/forms/PasswordDlg.h"

namespace {

// Creates the missing parent folders first. The assertion ends only this helper, so a caller
// carries on after a failure, and the file is closed, with its bytes written, when the function
// returns.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives empty bytes for a file that is missing or cannot be opened, so a comparison with expected
// content fails plainly.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A started station with its main window; the stand-in communications library knows CMF01 /
// CLERK / PW1. A modal window left open by a refusal that failed is cancelled, so a broken
// refusal fails the test instead of hanging it.
class ToolsCommandsTest : public TStationTest {
protected:
    // The order matters: the user is in the settings before the library loads, and the cache
    // values know the library before the station starts. If an assertion fails here, googletest
    // skips the test body but still calls TearDown(), with the later pointers still null.
    void SetUp() override {
        TStationTest::SetUp();
        HublinkIni = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        ASSERT_TRUE(THublinkUsers(HublinkIni).AddUser("CMF01", "CLERK", "PW1"));
        ASSERT_TRUE(Hublink.Load(BinFolder() + "/libHublink32.so")) << Hublink.ErrorText().toStdString();
        TCacheValues::SetLibrary(&Hublink);
        Startup = std::make_unique<TStartup>(&Link);
        ASSERT_TRUE(Startup->Run());
        Window = std::make_unique<TMainForm>(*Startup);
    }
    // Takes things down in the reverse of their dependence: the services refer to window and
    // startup, and the window refers to the startup. The libraries are unloaded only after the
    // cache values and the installed pointer have let go of them. The URL opener is removed
    // because a test's opener refers to that test's local variables.
    void TearDown() override {
        Strays.reset();
        Services.reset();
        Window.reset();
        Startup.reset();
        TShellOpen::InstallOpener({});
        TGatewireLibrary::Install(nullptr);
        Gatewire.Unload();
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        Hublink.Unload();
        TStationTest::TearDown();
    }
    // Company 1 (CMF01) made current with its tables.
    QString MakeCompany() {
        Services = std::make_unique<TMainServices>(*Startup, *Window);
        TDatabase::ForFolder(Startup->App().DataPath())
            .ExecSQL("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (1, 'CMF01', 'MOTORS 1')");
        const QString folder = Startup->App().DataPath() + "Company 1";
        TEditorServices::Current().CreateCompanyTables(folder);
        TEditorServices::Current().MakeCompanyCurrent(1);
        return Startup->App().Company().CompanyPath();
    }
    // From here on, a modal window no answer of the test takes is cancelled at once and fails
    // the test (no clock: a window the test answers is never closed before its answer).
    void CloseModalsLater() {
        // A second call keeps the watcher already in place, so a test may call this before each
        // step.
        if (!Strays)
            Strays = TModalCloser::Stray();
    }
    std::unique_ptr<TModalCloser> Strays;

    THublinkSettings HublinkIni;
    THublinkLibrary Hublink;
    TGatewireLibrary Gatewire;
    std::unique_ptr<TStartup> Startup;
    std::unique_ptr<TMainForm> Window;
    std::unique_ptr<TMainServices> Services;
};

} // namespace

// --- refusals ---------------------------------------------------------------------------------

TEST_F(ToolsCommandsTest, TransactionListAndRecoverAreRefusedWhileADealIsOpen) {
    // The flag alone stands for an open deal; no entry form is needed for the refusal.
    Window->IsRegEntryScreenOpened = true;
    for (QLatin1StringView item : {MainActions::TransactionList, MainActions::Recover}) {
        Messages.Clear();
        QAction* action = Window->Action(item);
        ASSERT_NE(action, nullptr) << item.data();
        // trigger() does nothing on a disabled action, so a disabled item would look like a
        // missing message instead of what it is.
        ASSERT_TRUE(action->isEnabled()) << item.data();
        CloseModalsLater();
        action->trigger();
        ASSERT_EQ(Messages.Shown().size(), 1) << item.data();
        EXPECT_EQ(Messages.Shown()[0].Text, "Please exit out of the deal and try again.") << item.data();
        EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Information) << item.data();
    }
}

// A deal the recovery settled shows its new status in the open registration list at once, not
// only when the list is opened again.
TEST_F(ToolsCommandsTest, TheOpenRegistrationListShowsWhatARecoverySettled) {
    const QString company = MakeCompany();
    TDatabase::ForFolder(company).ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus) VALUES ('R0000001', 'I')");
    Window->OpenRegList(false);
    auto* list = Window->findChild<TfrmRegList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Model()->rowCount(), 1);
    // Kept to show that the text really changes, and not just that it reads PEND at the end.
    const QString before = list->Model()->Text(0, TRegListModel::colStatus);
    auto closer = TModalCloser::Answer<TfrmRecover>(
        [&](TfrmRecover& form) {
            // What a recovery that applied the host's answer leaves in the table.
            TDatabase::ForFolder(company).ExecSQL("UPDATE QzRegt SET TransactionStatus = 'P' WHERE Control = 'R0000001'");
            form.reject();
        },
        TModalCloser::Once);
    Window->Action(MainActions::Recover)->trigger();
    // Shows that the recovery window did open and was answered; otherwise the table would never
    // have been changed.
    ASSERT_EQ(closer->Closed, 1);
    // The same list window is read again without being reopened, so the new text can only come
    // from a refresh that followed the recovery.
    ASSERT_EQ(list->Model()->rowCount(), 1);
    EXPECT_NE(list->Model()->Text(0, TRegListModel::colStatus).toStdString(), before.toStdString());
    EXPECT_EQ(list->Model()->Text(0, TRegListModel::colStatus).toStdString(), "PEND");
}

// Tools > Recover... offers the deals a send left waiting for recovery, so one Transmit
// recovers them; the ones that come back pending or completed get their papers then.
TEST_F(ToolsCommandsTest, RecoverOffersTheDealsWaitingForRecoveryAndPrintsTheirPapers) {
    const QString company = MakeCompany();
    TDatabase& db = TDatabase::ForFolder(company);
    // Two deals carry the RECOVER mark, with different statuses, and the third has none. The mark
    // decides what is offered, so the third must not appear although it shares the first one's
    // status.
    db.ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, Marlow3) VALUES ('W0000001', 'O', 'RECOVER')");
    db.ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus, Marlow3) VALUES ('W0000002', 'N', 'RECOVER')");
    db.ExecSQL("INSERT INTO QzRegt (Control, TransactionStatus) VALUES ('R0000003', 'O')");
    QStringList printed;
    // Takes the place of the real printing and records which deals it was asked for.
    Window->PrintRecoveredPapers = [&](const QStringList& controls) { printed << controls; };
    QStringList offered;
    auto closer = TModalCloser::Answer<TfrmRecover>(
        [&](TfrmRecover& form) {
            // Column 0 of the grid holds the control number of the deal.
            for (int r = 0; r < form.RcvrGrid->rowCount(); ++r)
                offered << form.RcvrGrid->item(r, 0)->text();
            // What a Transmit leaves: the first came back complete, the second rejected.
            db.ExecSQL("UPDATE QzRegtCm SET TransStat = '0R', TransactionStatus = 'T' WHERE Control = 'W0000001'");
            db.ExecSQL("UPDATE QzRegtCm SET TransStat = '1', Msg10 = 'Failure: NOT FOUND' WHERE Control = 'W0000002'");
            // The replies were written by SQL behind the form's back, so its table has to be
            // refreshed to see them.
            form.RcvrTbl.Refresh();
            form.reject();
        },
        TModalCloser::Once);
    Window->Action(MainActions::Recover)->trigger();
    ASSERT_EQ(closer->Closed, 1);
    EXPECT_EQ(offered, (QStringList{"W0000001", "W0000002"}));
    // Only the first deal came back settled. The second one's reply is a failure message, so it
    // gets no papers even though it was offered.
    EXPECT_EQ(printed, QStringList{"W0000001"});
}

TEST_F(ToolsCommandsTest, BackupRestoreAndRebuildNeedTheMainWindowAlone) {
    TToolsWiring tools(*Startup, *Window);
    int picked = 0;
    // Counts and cancels any file dialog, so a command that is not refused shows up in the count
    // instead of waiting for a choice.
    auto pick = TModalCloser::Answer<QFileDialog>([&](QFileDialog& dialog) {
        ++picked;
        dialog.reject();
    });
    QDialog popup;
    // An ordinary dialog that is merely visible, not modal, is already enough for the refusal.
    popup.show();
    const struct {
        const char* Behaviour;
        // Restore is called on the wiring directly, while the other two commands go through their
        // menu actions.
        std::function<void()> Run;
    } cases[] = {{"Backup", [&] { Window->Action(MainActions::Backup)->trigger(); }},
                 {"Restore", [&] { tools.RestoreItemClick(); }},
                 {"RebuildAll", [&] { Window->Action(MainActions::RebuildAll)->trigger(); }}};
    for (const auto& c : cases) {
        Messages.Clear();
        CloseModalsLater();
        c.Run();
        ASSERT_EQ(Messages.Texts().size(), 1) << c.Behaviour;
        EXPECT_TRUE(Messages.Texts()[0].startsWith("Only the main menu may be open when selecting this option."))
            << c.Behaviour;
    }
    EXPECT_EQ(picked, 0) << "no file dialog opens";
}

// Rebuild All writes what the repair did to the Rebuild log it opens; a table it cannot repair
// is named there with the reason, and the user is told that the rebuild failed.
TEST_F(ToolsCommandsTest, RebuildAllWritesTheRebuildLogAndSaysWhenItFails) {
    const QString company = MakeCompany();
    TToolsWiring tools(*Startup, *Window);
    const QString logFile = Startup->App().LogPath() + "/Rebuild.Log";
    QString shownFile, shownText;
    // Shared by both runs. It copies the log's text while the viewer exists and then leaves
    // through the viewer's own button, as a user would.
    const auto read = [&](TLogViewerForm& viewer) {
        shownFile = viewer.FileName();
        shownText = viewer.LogViewMemo->toPlainText();
        viewer.ExitBtn->click();
    };
    auto answer = TModalCloser::AnswerNext<TLogViewerForm>(read);
    Messages.Clear();
    // The question comes up inside trigger(), so the answer must be waiting before it.
    Messages.QueueAnswer(mrYes);
    Window->Action(MainActions::RebuildAll)->trigger();
    EXPECT_EQ(Messages.Texts().size(), 1) << "only the question: " << Messages.Texts().join('|').toStdString();
    EXPECT_EQ(QFileInfo(shownFile).fileName(), "Rebuild.Log");
    EXPECT_TRUE(shownText.contains("VERIFYING TABLE")) << shownText.toStdString();
    EXPECT_FALSE(shownText.contains("failed"));

    // A column the table's layout does not know, and no pristine twin to rebuild it from.
    TDatabase::ForFolder(company).ExecSQL("INSERT INTO QzRegt (Control) VALUES ('A0000001')");
    TDatabase::ForFolder(company).ExecSQL("ALTER TABLE QzRegt ADD COLUMN Stray TEXT");
    // The first run's log and the text read from it are dropped, so what is found below was
    // written by the failing run.
    QFile::remove(logFile);
    shownText.clear();
    // The previous answer served a single viewer, so the second run needs a new one.
    answer = TModalCloser::AnswerNext<TLogViewerForm>(read);
    Messages.Clear();
    Messages.QueueAnswer(mrYes);
    Window->Action(MainActions::RebuildAll)->trigger();
    // The first message is the question and the second the failure. Asserted, because the checks
    // below index into the list.
    ASSERT_EQ(Messages.Texts().size(), 2);
    EXPECT_TRUE(Messages.Texts()[1].startsWith("Rebuild All failed: ")) << Messages.Texts()[1].toStdString();
    EXPECT_TRUE(Messages.Texts()[1].contains("QzRegt")) << Messages.Texts()[1].toStdString();
    EXPECT_EQ(Messages.Shown()[1].Kind, TMsgKind::Error);
    EXPECT_TRUE(shownText.contains("Rebuild All failed: ")) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains("QzRegt"));
}

// The set of open windows is assigned directly, so no entry form has to exist. The same call with
// an empty set must pass without a message.
TEST_F(ToolsCommandsTest, UpdatesAreClosedWhileARegistrationIsOpen) {
    TInfoListSet open;
    open.Include(ilRegEntryForm);
    Window->SetInfoList(open);
    Window->UpdatesMenuClick();
    EXPECT_EQ(Messages.Texts(),
              QStringList{"Electronic software updates closed due to active registration processing"});
    Messages.Clear();
    Window->SetInfoList(TInfoListSet());
    Window->UpdatesMenuClick();
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

// --- messages, help, ostrel ---------------------------------------------------------------------------

TEST_F(ToolsCommandsTest, MessagesShowTheViewerThenTheStripFollowsWhatIsPending) {
    int viewed = 0;
    Window->ViewMessages = [&] { ++viewed; };
    // Goes through both changes, from pending to none and back. The last round leaves the strip
    // visible, which the click below relies on.
    for (bool pending : {true, false, true}) {
        Link.Pending = pending;
        Window->MessagesMenuClick();
        // isHidden() reads the panel's own state, whereas isVisible() would also require the main
        // window to be on screen.
        EXPECT_EQ(!Window->MessagePanel()->isHidden(), pending);
    }
    EXPECT_EQ(viewed, 3);
    // The strip does the same as the menu.
    Window->MessagesAction()->setEnabled(true);
    // With nothing pending any more, the click has to open the viewer once more and then hide the
    // strip that was clicked.
    Link.Pending = false;
    Window->MessagePanel()->click();
    EXPECT_EQ(viewed, 4);
    EXPECT_TRUE(Window->MessagePanel()->isHidden());
}

TEST_F(ToolsCommandsTest, LiveChatOstrelAndDmvFormsAreOffered) {
    QList<QUrl> opened;
    // Collects the addresses and reports success, so no browser is started.
    TShellOpen::InstallOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    for (QLatin1StringView item :
         {MainActions::LiveChat, MainActions::Ostrel, MainActions::DmvForms, MainActions::Messages})
        ASSERT_NE(Window->Action(item), nullptr) << item.data();
    EXPECT_TRUE(Window->Action(MainActions::LiveChat)->isEnabled());
    EXPECT_TRUE(Window->Action(MainActions::Ostrel)->isEnabled());
    Window->Action(MainActions::LiveChat)->trigger();
    // Asserted before the list is indexed: one command must open one address.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "https");
    EXPECT_EQ(opened[0].path(), "/ChatNoQZ/servlet/AppMain");
    EXPECT_TRUE(opened[0].toString(QUrl::FullyEncoded).contains("SPT-QZ+1+EN+CH&custName="));
    EXPECT_TRUE(Messages.Texts().isEmpty());

    // Without the web-service library the Ostrel command says so instead of opening anything.
    opened.clear();
    Window->Action(MainActions::Ostrel)->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join(" / ").toStdString();
}

// --- logos ---------------------------------------------------------------------------------------------

TEST(LogoTriples, RowsSplitIntoIdPathAndDefault) {
    // A row is id, path and default mark, separated by "|". Only the exact text Y marks a default;
    // an empty mark and a small y do not, and fields the row lacks read as empty.
    const struct {
        const char* Behaviour;
        QString Row, Id, Path;
        bool Default;
    } cases[] = {{"DefaultLogo", "L1|/c/Logo/L1.JPG|Y", "L1", "/c/Logo/L1.JPG", true},
                 {"OtherLogo", "L2|/c/Logo/L2.JPG|N", "L2", "/c/Logo/L2.JPG", false},
                 {"EmptyDefaultIsNoDefault", "L3|/c/Logo/L3.JPG|", "L3", "/c/Logo/L3.JPG", false},
                 {"OnlyCapitalYMarksADefault", "L4|p|y", "L4", "p", false},
                 {"MissingFieldsReadEmpty", "L5", "L5", "", false}};
    for (const auto& c : cases) {
        const QList<TLogoTriple> triples = TLogoRefresh::Triples({c.Row});
        ASSERT_EQ(triples.size(), 1) << c.Behaviour;
        EXPECT_EQ(triples[0].LogoId, c.Id) << c.Behaviour;
        EXPECT_EQ(triples[0].Path, c.Path) << c.Behaviour;
        EXPECT_EQ(triples[0].Default, c.Default) << c.Behaviour;
    }
    // Rows keep their order, and a row with a stray "|" does not shift the ones after it.
    const QList<TLogoTriple> rows = TLogoRefresh::Triples({"A|x|y|z", "B|pb|Y", "C|pc|N"});
    // The first row has four fields instead of three and still gives one triple, so B stays at
    // index 1 and C at index 2.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].LogoId, "B");
    EXPECT_TRUE(rows[1].Default);
    EXPECT_EQ(rows[2].LogoId, "C");
    EXPECT_EQ(rows[2].Path, "pc");
}

TEST_F(ToolsCommandsTest, LogoRefreshFetchesTheLibrarysLogosAndFallsBackToTheBackup) {
    const QString company = MakeCompany();
    const QString served = HublinkIni.ServedFolder();
    // The served folder decides the kind: a logo under Default is fetched as a default one, those
    // under Other are not.
    Write(served + "/Logos/Default/D1.JPG", "default one");
    Write(served + "/Logos/Other/O1.JPG", "other one");
    Write(served + "/Logos/Other/O2.JPG", "other two");
    QStringList fetched;
    // The window asks for its services through this function, so both refreshes below get services
    // that talk to the test's library. The wrapper notes each fetch as id plus Y or N before
    // passing it on.
    Window->LogoServices = [&] {
        TLogoServices services;
        services.ListLogo = [&](bool defaults) { return Hublink.ListLogo(defaults); };
        services.GetLogo = [&](const QString& id, const QString& path, bool isDefault) {
            fetched << id + (isDefault ? "/Y" : "/N");
            return Hublink.GetLogo(id, path, isDefault);
        };
        return services;
    };
    Window->DoLogo();
    // The default logos are fetched before the others.
    EXPECT_EQ(fetched, (QStringList{"D1/Y", "O1/N", "O2/N"}));
    EXPECT_EQ(Read(company + "/Logo/D1.JPG"), "default one");
    EXPECT_EQ(Read(company + "/Logo/O2.JPG"), "other two");
    EXPECT_EQ(Read(company + "/Logo.bck/O1.JPG"), "other one") << "the fetched logos are kept as the backup";
    TDatabase& db = TDatabase::ForFolder(company);
    EXPECT_EQ(db.RowCount(MarlowTableName(ttLogo), "Default = 'Y'"), 1);
    EXPECT_EQ(db.RowCount(MarlowTableName(ttLogo), "Default = 'N'"), 2);
    EXPECT_EQ(Window->findChild<TfrmLogoUpdateMsg*>(), nullptr) << "the note goes when the refresh ends";

    // A library that lists nothing leaves the rows of the last refresh (the backup) in place.
    QDir(served + "/Logos").removeRecursively();
    // Emptied so that the check below shows the second refresh fetched nothing at all.
    fetched.clear();
    Window->DoLogo();
    EXPECT_TRUE(fetched.isEmpty());
    // The three rows are the one default and the two others of the first refresh.
    EXPECT_EQ(db.RowCount(MarlowTableName(ttLogo), QString()), 3);
    EXPECT_EQ(Read(company + "/Logo/D1.JPG"), "default one");
}

TEST_F(ToolsCommandsTest, TheNoteShowsWhatTheRefreshIsDoing) {
    TfrmLogoUpdateMsg note;
    EXPECT_EQ(note.windowTitle(), "Logo Update");
    EXPECT_EQ(note.Label1->text(), "Retrieving  Temporary Tag Logos . . .");
}

// --- deal documents of a backed-out deal ---------------------------------------------------------------

TEST_F(ToolsCommandsTest, ABackedOutDealsDocumentsLeaveTheServiceAndTheStation) {
    MakeCompany();
    // The session is set up step by step: the user is authenticated, the cache values are filled
    // for the same user, and the ticket is renewed. The document library is loaded and installed
    // only after that.
    ASSERT_TRUE(Hublink.PreAuthenticate("CMF01", "CLERK", "PW1", "1.0", "root"));
    ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "PW1", "root"));
    TCacheValues::ResetHublinkTicket(true);
    ASSERT_TRUE(Gatewire.Load(BinFolder() + "/libGatewire.so"));
    TGatewireLibrary::Install(&Gatewire);

    const QString control = "D0000001";
    const QString folder = Startup->App().ImageDataPath() + control;
    Write(folder + "/A.JPEG", "page");
    // Opened on the folder named in the service's own settings, so the test stores and looks up
    // bundles in the place the library works on.
    TGatewireDocStore store(TGatewireSettings(DataRoot() + "/Gatewire/Gatewire.ini").DocStoreFolder());
    QString bundleId;
    TGatewireDocStore::TBundle saved;
    // The id goes in empty and is filled in by Save(). An empty return text means that no error
    // occurred.
    ASSERT_EQ(store.Save(control, bundleId, folder, {"A.JPEG"}, {"A"}, false, saved), "");
    ASSERT_FALSE(bundleId.isEmpty());
    // The bundle is now known to the service and to the station's image INI file, and the deal's
    // row gets its id below. Together with the image folder these are the places the removal has
    // to clear.
    TProfileIniFile(Startup->App().ImageDataIniFile()).WriteString(control, "BundleId", bundleId);

    TRegDataModule* dm = Startup->RegDataModule();
    ASSERT_NE(dm, nullptr);
    dm->RegTbl.Open();
    dm->RegtTbl2.Open();
    TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, control, 1, 0, 0);
    ASSERT_TRUE(dm->RegTbl.Locate("Control", control));
    dm->RegTbl.Edit();
    dm->RegTbl.FieldByName("MarlowL2").SetAsString(bundleId);
    dm->RegTbl.FieldByName("VehRecallInd").SetAsString("1");
    dm->RegTbl.Post();
    dm->RegSelList = QStringList{control};
    // Opened without loading documents: only the deal's row names the bundle.
    Window->ShowRegEntryForm(false);
    ASSERT_NE(Window->ChildWindows().Window(ilRegEntryForm), nullptr);

    // Checks that the program has wired the removal at all before calling it.
    ASSERT_TRUE(TRegEntryServices::Current().DeleteDealDocuments);
    TRegEntryServices::Current().DeleteDealDocuments(control);

    EXPECT_FALSE(QDir(folder).exists());
    TGatewireDocStore::TBundle left;
    // Asks the store directly, with a fresh bundle to fill: an id that stays empty means the
    // service no longer holds it.
    store.Status(control, bundleId, left);
    EXPECT_TRUE(left.BundleId.isEmpty()) << "the bundle is gone from the service";
    EXPECT_TRUE(TProfileIniFile(Startup->App().ImageDataIniFile()).ReadString(control, "BundleId").isEmpty());
    // Positions on the deal again so that the fields are read from its row as the removal left it.
    ASSERT_TRUE(dm->RegTbl.Locate("Control", control));
    EXPECT_TRUE(dm->RegTbl.FieldByName("MarlowL2").AsString().isEmpty());
    EXPECT_TRUE(dm->RegTbl.FieldByName("VehRecallInd").AsString().isEmpty());
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("; ").toStdString();
}

// --- rebuild all -----------------------------------------------------------------------------------------

TEST_F(ToolsCommandsTest, RebuildAllAsksFirstAndItsLogShowsWhatItDid) {
    MakeCompany();
    TToolsWiring tools(*Startup, *Window);
    int viewed = 0;
    QString shown;
    // Set up before the first answer on purpose. It must stay unused after No, which the count of
    // 0 shows, and is then taken by the viewer that follows Yes.
    auto answer = TModalCloser::AnswerNext<TLogViewerForm>([&](TLogViewerForm& viewer) {
        ++viewed;
        shown = viewer.findChild<QPlainTextEdit*>("LogViewMemo")->toPlainText();
        viewer.ExitBtn->click();
    });
    Messages.Clear();
    Messages.QueueAnswer(mrNo);
    Window->Action(MainActions::RebuildAll)->trigger();
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text,
              "Rebuild All checks every table of MOTORS 1 and rebuilds the damaged ones.\r\rContinue?");
    EXPECT_EQ(Messages.Shown()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(viewed, 0) << "No: nothing is done";

    Messages.Clear();
    Messages.QueueAnswer(mrYes);
    Window->Action(MainActions::RebuildAll)->trigger();
    EXPECT_EQ(viewed, 1);
    EXPECT_FALSE(Messages.Texts().contains("No log information available")) << Messages.Texts().join("; ").toStdString();
    EXPECT_TRUE(shown.contains("Rebuild All of MOTORS 1")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("NO REBUILD REQUIRED") || shown.contains("REBUILD")) << shown.toStdString();
}

// --- restore log -----------------------------------------------------------------------------------------

TEST_F(ToolsCommandsTest, TheRestoreLogIsWhereViewLogsReadsIt) {
    const QString company = MakeCompany();
    TToolsWiring tools(*Startup, *Window);
    const QString archive = company + "/Backup/round.zip";
    // Both file dialogs are answered with the archive.
    auto pick = TModalCloser::Answer<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(archive);
        // QFileDialog declares accept() protected, so it is called through the public one of
        // QDialog. The call is virtual, so the file dialog's version still runs.
        static_cast<QDialog&>(dialog).accept();  // the file dialog's own check of the choice
    });
    CloseModalsLater();
    Window->Action(MainActions::Backup)->trigger();
    // Asserted because the restore below picks this same file, so nothing after it would mean
    // anything without the archive.
    ASSERT_TRUE(QFile::exists(archive)) << Messages.Texts().join("; ").toStdString();
    EXPECT_TRUE(Messages.Texts().contains("Backup of MOTORS 1 written to " + archive + "."))
        << "the backup names its file: " << Messages.Texts().join("; ").toStdString();
    CloseModalsLater();
    Messages.Clear();
    // Restoring needs two answers: Yes to the warning, and the password dialog, which is accepted
    // as it stands.
    Messages.QueueAnswer(mrYes);
    auto answer = TModalCloser::AnswerNext<TPasswordDlg>([](TPasswordDlg& dlg) { dlg.accept(); });
    tools.RestoreItemClick();
    // Before anything is replaced the clerk reads which backup, of when; afterwards what it put
    // back and from which file.
    const QStringList texts = Messages.Texts();
    // One message before the restore and one after it. The warning must come first, while the
    // clerk can still say no.
    ASSERT_EQ(texts.size(), 2) << texts.join("; ").toStdString();
    EXPECT_TRUE(texts[0].startsWith("round.zip of ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith(": restoring it puts MOTORS 1 back as it was then, and every deal or other change "
                                  "made since is lost.\r\rContinue?"))
        << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("MOTORS 1 restored from " + archive + ": ")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains("file(s) put back in ")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QFileInfo(company).fileName())) << texts[1].toStdString();

    QString shown;
    // Replaces the answer that served the password dialog; this one waits for the log viewer.
    answer = TModalCloser::AnswerNext<TLogViewerForm>([&](TLogViewerForm& viewer) {
        shown = viewer.findChild<QPlainTextEdit*>("LogViewMemo")->toPlainText();
        viewer.ExitBtn->click();
    });
    Messages.Clear();
    Window->Action(MainActions::ViewLogRestore)->trigger();
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("; ").toStdString();
    // The archive's name in the viewer shows that the menu command reads the log this restore
    // wrote.
    EXPECT_TRUE(shown.contains("round.zip")) << shown.toStdString();
}

// The station's own backup from before the accounting interface's tables appeared (they are
// made at the start of its next session) restores; the deals of the backup come back, the
// tables are made again as their first use makes them. Answering No to the warning restores nothing.
TEST_F(ToolsCommandsTest, ABackupFromBeforeTheAccountingTablesRestoresAndNoTouchesNothing) {
    const QString company = MakeCompany();
    TToolsWiring tools(*Startup, *Window);
    const QString archive = company + "/Backup/20261225post.zip";
    TDatabase& db = TDatabase::ForFolder(company);
    // Dropping the four tables before the backup gives an archive that lacks them, like one made
    // before they existed.
    for (const char* table : {"AIPostStatus", "AIPostTmpltDef", "AIPostTmpltDtl", "AIPostTmpltHdr"})
        db.DropTable(table);
    db.ExecSQL("INSERT INTO QzRegt (Control) VALUES ('00000001'), ('00000002')");
    auto pick = TModalCloser::Answer<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(archive);
        static_cast<QDialog&>(dialog).accept();
    });
    CloseModalsLater();
    Window->Action(MainActions::Backup)->trigger();
    ASSERT_TRUE(QFile::exists(archive)) << Messages.Texts().join("; ").toStdString();
    // The next session's start makes the accounting tables; a deal is made after the backup.
    Startup->AI()->OpenTables();
    Startup->AI()->CloseTables();
    // Makes sure that the station now has a table the archive lacks; otherwise the restore would
    // not meet the case under test.
    ASSERT_TRUE(db.TableExists("AIPostTmpltDef"));
    db.ExecSQL("INSERT INTO QzRegt (Control) VALUES ('00000003')");

    Messages.Clear();
    Messages.QueueAnswer(mrNo);
    // Stays in force for both restores, so the password dialog is accepted whenever it appears.
    auto code = TModalCloser::Answer<TPasswordDlg>([](TPasswordDlg& dlg) { dlg.accept(); });
    CloseModalsLater();
    tools.RestoreItemClick();
    // Two deals from before the backup and one made after it: all three are still there after No.
    EXPECT_EQ(db.RowCount("QzRegt"), 3) << "No: nothing is restored";
    // The warning alone was shown, and no report of a restore followed it.
    EXPECT_EQ(Messages.Texts().size(), 1) << Messages.Texts().join("; ").toStdString();

    Messages.Clear();
    Messages.QueueAnswer(mrYes);
    CloseModalsLater();
    tools.RestoreItemClick();
    ASSERT_EQ(Messages.Texts().size(), 2) << Messages.Texts().join("; ").toStdString();
    EXPECT_TRUE(Messages.Texts()[1].startsWith("MOTORS 1 restored from " + archive)) << Messages.Texts()[1].toStdString();
    // Back to the two deals of the archive; the one made after the backup is gone, as the warning
    // said.
    EXPECT_EQ(db.RowCount("QzRegt"), 2);
    // The archive did not contain these tables, so finding them here shows that they were made
    // again and not merely put back.
    for (const char* table : {"AIPostStatus", "AIPostTmpltDef", "AIPostTmpltDtl", "AIPostTmpltHdr"})
        EXPECT_TRUE(db.TableExists(table)) << table;
    // A table made again starts without rows.
    EXPECT_EQ(db.RowCount("AIPostStatus"), 0);
}
