#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTimer>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <functional>
#include <thread>

#include "StationFixture.h"
#include "app/window/MainActions.h"
#include "app/window/SecondStart.h"
#include "common/ModalCloser.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/webservices/CacheValues.h"
#include "platform/SingleInstance.h"
#include "hostlink/HublinkLibrary.h"
#include "database/editors/CompMaint.h"
#include "registration/list/RegListModel.h"
#include "database/modules/RegRecord.h"
#include "registration/list/frmRegList.h"
#include "registration/entry/frmRegNew.h"
#include "database/editors/EditorServices.h"
#include "database/editors/MaintView.h"
#include "database/editors/TemDataModule.h"
#include "database/editors/DefTemplateEntry.h"
#include "platform/ShellOpen.h"
#include "shell/LogViewerForm.h"
#include "shell/forms/LinkURLs.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "database/crypto/EncTable.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "app/application/Company.h"
#include "app/window/DailyRunWiring.h"
#include "app/window/MainServices.h"
#include "app/window/TimerWiring.h"
#include "database/upkeep/OvernightForm.h"
#include "shell/Global.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/LoginForm.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "inventory/forms/InvListForm.h"
#include "inventory/forms/frmInvReport.h"
#include "inventory/forms/frmPoMain.h"
#include "reports/engine/Report.h"
#include "reports/engine/frmPreview.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/entry/frmRegEntry.h"

namespace {
// The started station with its main window; the credential cache talks to the stand-in
// communications library, which knows CMF01 / CLERK / PW1.
class MainWindowWiringTest : public TStationTest {
protected:
    void SetUp() override {
        TStationTest::SetUp();
        ASSERT_TRUE(THublinkUsers(THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini")).AddUser("CMF01", "CLERK", "PW1"));
        ASSERT_TRUE(Hublink.Load(BinFolder() + "/libHublink32.so")) << Hublink.ErrorText().toStdString();
        TCacheValues::SetLibrary(&Hublink);
        Link.LastPassword = "PW1";
    }
    // Company 1 ("MOTORS 1") with its tables, made the current company.
    static void MakeFirstCompanyCurrent(TStartup& startup) {
        ::MakeFirstCompanyCurrent(startup.App().DataPath());
    }
    // Companies 1 and 2 ("MOTORS 1", "MOTORS 2") with their tables, the first current and both in
    // the company box.
    static void AddTwoCompanies(TStartup& startup, TMainForm& window) {
        TDatabase& data = TDatabase::ForFolder(startup.App().DataPath());
        for (int id : {1, 2}) {
            data.ExecSQL("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (:id, :code, :name)",
                         {{"id", id}, {"code", QString("CMF0%1").arg(id)}, {"name", QString("MOTORS %1").arg(id)}});
            // The company editor's way of making a company's tables.
            TEditorServices::Current().CreateCompanyTables(startup.App().DataPath() + QString("Company %1").arg(id));
        }
        TEditorServices::Current().MakeCompanyCurrent(1);
        window.PopulateCompanyComboList();
    }
    // New deals of the current company, made through the program's own data module.
    static TRegDataModule* AddDeals(TStartup& startup, const QStringList& controls) {
        TRegDataModule* dm = startup.RegDataModule();
        EXPECT_NE(dm, nullptr);
        if (!dm)
            return nullptr;
        dm->RegTbl.Open();
        dm->RegtTbl2.Open();
        for (const QString& control : controls)
            TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, control, 1, 0, 0);
        return dm;
    }
    void TearDown() override {
        Logons.reset();
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        Hublink.Unload();
        TStationTest::TearDown();
    }
    // The logon form answers Logon with the given user once, then Cancel.
    void LogonOnceAs(const QString& cmf, const QString& user, const QString& password) {
        Logons = TModalCloser::Answer<TLoginForm>([=, shown = 0](TLoginForm& form) mutable {
            if (shown++ > 0) {
                form.CancelBtn->click();
                return;
            }
            form.SetLoginCMF(cmf);
            form.SetLoginID(user);
            form.edtPassword->setText(password);
            form.LogonBtn->click();
        });
    }
    // Every logon form is answered with Cancel.
    void CancelLogons() {
        Logons = TModalCloser::Answer<TLoginForm>([](TLoginForm& form) { form.CancelBtn->click(); });
    }
    std::unique_ptr<TModalCloser> Logons;

    // The window shown and logged on, with the purchase orders and then the inventory list
    // opened from the navigation pane: the inventory list is in front.
    void ShowWithOrdersAndInventory(TStartup& startup, TMainForm& window) {
        MakeFirstCompanyCurrent(startup);
        LogonOnceAs("CMF01", "CLERK", "PW1");
        Link.PreAuthAnswers << true << true;
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();  // the logon the first showing starts
        // The logon form has no owner: once it closes, the window manager puts the main window in front.
        window.activateWindow();
        QCoreApplication::processEvents();
        window.Action(MainActions::PurchaseOrder)->trigger();
        window.Action(MainActions::Inventory)->trigger();
    }
    // The sub-window that holds the window of a kind.
    static QMdiSubWindow* FrameOf(TMainForm& window, TInfoList kind) {
        for (QMdiSubWindow* frame : window.MdiArea()->subWindowList())
            if (frame->widget() == window.ChildWindows().Window(kind))
                return frame;
        return nullptr;
    }
    // The Window menu as it opens. Its aboutToShow is sent without showing the popup: on this
    // platform a popup takes the focus window from the frame, which a desktop's menus do not.
    static QMenu* OpenWindowMenu(TMainForm& window) {
        QMenu* menu = window.WindowMenu();
        emit menu->aboutToShow();
        return menu;
    }
    // The windows the Window menu lists, the checked one marked "* ".
    static QStringList WindowList(TMainForm& window) {
        QStringList listed;
        bool pastCommands = false;
        for (QAction* action : OpenWindowMenu(window)->actions()) {
            if (action->isSeparator())
                pastCommands = true;
            else if (pastCommands)
                listed << (action->isChecked() ? "* " : "") + action->text();
        }
        return listed;
    }
    // Picks the Window menu's entry with the given text.
    static void PickFromWindowMenu(TMainForm& window, const QString& text) {
        QAction* picked = nullptr;
        for (QAction* action : OpenWindowMenu(window)->actions())
            if (action->text() == text)
                picked = action;
        ASSERT_NE(picked, nullptr) << text.toStdString();
        picked->trigger();
        QCoreApplication::processEvents();
    }

    // A second copy asks the running one to come forward; events are pumped until it has its
    // answer and the window is no longer minimised (or five seconds pass). Answers whether the
    // running copy heard it.
    static bool RaiseFromASecondCopy(TMainForm& window) {
        std::atomic<bool> done{false};
        bool heard = false;
        std::thread other([&] {
            heard = TSingleInstance::RequestRaise("QZ_SingleInstance");
            done = true;
        });
        QElapsedTimer wait;
        wait.start();
        while ((!done || window.isMinimized()) && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        other.join();
        return heard;
    }

    THublinkLibrary Hublink;
};
} // namespace

TEST_F(MainWindowWiringTest, StartupWorksInTheDataFolder) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    EXPECT_EQ(QDir::currentPath(), QDir(startup.App().DataPath()).absolutePath());
}

TEST_F(MainWindowWiringTest, AcceptedLogonFillsTheCredentialCacheAndLogoffEmptiesIt) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);

    LogonOnceAs("CMF01", "CLERK", "PW1");
    Link.PreAuthAnswers << true << true;
    ASSERT_TRUE(window.RunLogon());
    TCacheValues& cache = CacheValues();
    EXPECT_EQ(cache.UserId(), "CLERK");
    EXPECT_EQ(cache.CMF(), "CMF01");
    EXPECT_EQ(cache.Password(), "PW1");
    EXPECT_EQ(cache.Jurisdiction(), "QZ");
    EXPECT_EQ(cache.Version(), startup.Settings().ProdVer().trimmed());
    EXPECT_EQ(cache.AppRootKey(), "\\Software\\Marlow\\Platewell");
    EXPECT_EQ(cache.TimeOutValue(), 0);
    EXPECT_FALSE(cache.HublinkTicket().isEmpty()) << "a new ticket is fetched after the logon";

    // "Logon as New User" cancelled: the last user is logged off.
    CancelLogons();
    EXPECT_FALSE(window.RunLogon());
    EXPECT_TRUE(CacheValues().UserId().isEmpty());
    EXPECT_TRUE(CacheValues().Password().isEmpty());
    EXPECT_TRUE(CacheValues().HublinkTicket().isEmpty());

    // Closing the program empties it as well.
    LogonOnceAs("CMF01", "CLERK", "PW1");
    Link.PreAuthAnswers << true << true;
    ASSERT_TRUE(window.RunLogon());
    ASSERT_EQ(CacheValues().UserId(), "CLERK");
    window.close();
    EXPECT_TRUE(CacheValues().UserId().isEmpty());
    EXPECT_TRUE(CacheValues().Password().isEmpty());
}

TEST_F(MainWindowWiringTest, CompanySetUpWithoutCompaniesOpensANewCompanyEditor) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    EXPECT_NE(startup.TemDataModule(), nullptr) << "the template module is made with the central one";
    TMainForm window(startup);
    TMainServices services(startup, window);
    CancelLogons();

    QString seen;
    QVariant tag;
    auto poll = TModalCloser::Answer<TfrmCompMaint>([&](TfrmCompMaint& editor) {
        seen = editor.metaObject()->className();
        tag = editor.Tag();
        editor.done(0);
    });
    window.HandleUserMessage(2, QString());
    poll.reset();
    EXPECT_EQ(seen, "TfrmCompMaint");
    EXPECT_EQ(tag.toInt(), 0);
}

TEST_F(MainWindowWiringTest, CodeTablesGiveTheEditorsTextAndCodeInTheControlsForm) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    const QStringList types = TEditorServices::Current().Codes("QZCOMPTYPETBL");
    EXPECT_TRUE(types.contains("Dealer|D")) << qPrintable(types.join(";"));
    EXPECT_TRUE(types.contains("Consolidated Dealer|C")) << qPrintable(types.join(";"));
    const QStringList states = TEditorServices::Current().Codes("STATESTBL", 0, false);
    EXPECT_TRUE(states.contains("QZ")) << qPrintable(states.join(";"));
}

TEST_F(MainWindowWiringTest, MaintenanceActionsShareOneMaintenanceList) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    const struct {
        QLatin1StringView Action;
        int MaintId;
        const char* Label;
    } cases[] = {{MainActions::CompanyMaint, 0, "Company"},
                 {MainActions::LienholderMaint, 2, "Lienholder"},
                 {MainActions::OwnerMaint, 1, "Owner"},
                 {MainActions::Insurance, 4, "Insurance"}};
    TfrmMaintView* first = nullptr;
    for (const auto& c : cases) {
        QAction* action = window.Action(c.Action);
        ASSERT_NE(action, nullptr) << c.Action.data();
        ASSERT_TRUE(action->isEnabled()) << c.Action.data();
        action->trigger();
        auto* view = qobject_cast<TfrmMaintView*>(window.ChildWindows().Window(ilMaintForm));
        ASSERT_NE(view, nullptr) << c.Action.data();
        if (!first)
            first = view;
        EXPECT_EQ(view, first) << c.Action.data() << ": one maintenance list for every selection";
        EXPECT_EQ(view->MaintId, c.MaintId) << c.Action.data();
        EXPECT_EQ(view->windowTitle(), " Maintenance List") << c.Action.data();
        EXPECT_EQ(window.ActiveFormLbl()->text(), c.Label) << c.Action.data();
        EXPECT_TRUE(window.InfoList().Contains(ilMaintForm)) << c.Action.data();
    }
    // The list does not unregister itself; its closing still frees the kind.
    first->actExit->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.InfoList().Contains(ilMaintForm));
    window.Action(MainActions::OwnerMaint)->trigger();
    EXPECT_TRUE(window.InfoList().Contains(ilMaintForm));
    EXPECT_NE(window.ChildWindows().Window(ilMaintForm), nullptr);
}

TEST_F(MainWindowWiringTest, InventoryOpensOneInventoryList) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TDatabase& data = TDatabase::ForFolder(startup.App().DataPath());
    data.ExecSQL("INSERT INTO QzCompny (CompanyId, MarlowCode, Name1) VALUES (1, 'CMF01', 'MOTORS 1')");
    TEditorServices::Current().CreateCompanyTables(startup.App().DataPath() + "Company 1");
    TEditorServices::Current().MakeCompanyCurrent(1);
    QAction* action = window.Action(MainActions::Inventory);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    auto* list = qobject_cast<TInvListForm*>(window.ChildWindows().Window(ilInvForm));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Inventory List");
    EXPECT_EQ(window.ActiveFormLbl()->text(), "Inventory") << "the menu's mnemonic is not part of the caption";
    EXPECT_EQ(TInvListForm::Instance(), list);
    action->trigger();
    EXPECT_EQ(window.ChildWindows().Window(ilInvForm), list);
    list->actExit->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.InfoList().Contains(ilInvForm));
}

// The Window menu lists the open windows with the one in front checked; picking another brings
// it forward.
TEST_F(MainWindowWiringTest, TheWindowMenuListsTheOpenWindowsAndBringsThePickedOneForward) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    ShowWithOrdersAndInventory(startup, window);
    QMdiSubWindow* orders = FrameOf(window, ilPoForm);
    QMdiSubWindow* inventory = FrameOf(window, ilInvForm);
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(window.MdiArea()->currentSubWindow(), inventory);

    EXPECT_EQ(WindowList(window), (QStringList{"&1 Purchase Order", "* &2 Inventory List"}));
    PickFromWindowMenu(window, "&1 Purchase Order");
    EXPECT_EQ(window.MdiArea()->currentSubWindow(), orders);
    EXPECT_EQ(WindowList(window), (QStringList{"* &1 Purchase Order", "&2 Inventory List"}))
        << "the list is made afresh each time the menu opens";
    PickFromWindowMenu(window, "&2 Inventory List");
    EXPECT_EQ(window.MdiArea()->currentSubWindow(), inventory);
    // An ampersand of a caption (as in "Title & Registration List") is shown, not taken for a mnemonic.
    orders->widget()->setWindowTitle("Orders & Receipts");
    EXPECT_EQ(WindowList(window), (QStringList{"&1 Orders && Receipts", "* &2 Inventory List"}));
}

// Opening a kind that is open makes its window the one in front, with the focus in it, so that
// activating the frame again does not bring the other one back.
TEST_F(MainWindowWiringTest, OpeningAnOpenKindBringsItsWindowForward) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    ShowWithOrdersAndInventory(startup, window);
    const struct {
        QLatin1StringView Action;
        TInfoList Kind;
    } cases[] = {{MainActions::PurchaseOrder, ilPoForm}, {MainActions::Inventory, ilInvForm}};
    for (const auto& c : cases) {
        QMdiSubWindow* frame = FrameOf(window, c.Kind);
        ASSERT_NE(frame, nullptr) << c.Action.data();
        ASSERT_NE(window.MdiArea()->currentSubWindow(), frame) << c.Action.data() << ": the other window is in front";
        window.Action(c.Action)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.MdiArea()->currentSubWindow(), frame) << c.Action.data();
        EXPECT_TRUE(frame->isAncestorOf(QApplication::focusWidget())) << c.Action.data();
        EXPECT_EQ(window.MdiArea()->subWindowList().size(), 2) << c.Action.data() << ": no second window";
    }
}

// Closing a preview goes back to the window it was opened from, whichever child the frame would
// bring forward on its own.
TEST_F(MainWindowWiringTest, ClosingAPreviewReturnsToTheWindowItCameFrom) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    CancelLogons();
    window.show();
    QCoreApplication::processEvents();  // the logon the first showing starts
    window.activateWindow();
    window.Action(MainActions::PurchaseOrder)->trigger();
    window.Action(MainActions::Inventory)->trigger();
    QMdiSubWindow* inventory = window.MdiArea()->currentSubWindow();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->widget(), window.ChildWindows().Window(ilInvForm));
    QMdiSubWindow* orders = nullptr;
    for (QMdiSubWindow* frame : window.MdiArea()->subWindowList())
        if (frame->widget() == window.ChildWindows().Window(ilPoForm))
            orders = frame;
    ASSERT_NE(orders, nullptr);

    TReport report;
    report.PrintIfEmpty = true;
    TfrmPreview* preview = report.ShowPreview(&window);
    QCoreApplication::processEvents();
    ASSERT_TRUE(preview->isActiveWindow());
    window.MdiArea()->setActiveSubWindow(orders); // what the frame may do when it is reactivated
    preview->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.MdiArea()->currentSubWindow(), inventory);
}

// A window that closes gives the front back to the window it was opened from; when that one is
// gone, to the one the clerk used last, not to whichever child the frame picks.
TEST_F(MainWindowWiringTest, ClosingAChildReturnsToTheWindowItWasOpenedFrom) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    ShowWithOrdersAndInventory(startup, window);  // the inventory list opened from the orders
    QMdiSubWindow* orders = FrameOf(window, ilPoForm);
    QMdiSubWindow* inventory = FrameOf(window, ilInvForm);
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(inventory, nullptr);
    // The reports window opened from the inventory list; the clerk looks at the orders and comes back.
    auto openReports = [&] {
        window.Action(MainActions::InventoryReports)->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* opened = FrameOf(window, ilInvRptForm);
        if (opened) {
            window.MdiArea()->setActiveSubWindow(orders);
            window.MdiArea()->setActiveSubWindow(opened);
        }
        return opened;
    };
    auto closeReports = [](QMdiSubWindow* frame) {
        frame->close();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    QMdiSubWindow* reports = openReports();
    ASSERT_NE(reports, nullptr);
    closeReports(reports);
    EXPECT_EQ(window.MdiArea()->currentSubWindow(), inventory) << "the window it was opened from";
    EXPECT_TRUE(inventory->isAncestorOf(QApplication::focusWidget()));

    // Opened from a window that is gone: the one used last.
    reports = openReports();
    ASSERT_NE(reports, nullptr);
    inventory->close();
    QCoreApplication::processEvents();
    window.MdiArea()->setActiveSubWindow(reports);
    window.MdiArea()->activatePreviousSubWindow();  // what the area may choose on its own
    window.MdiArea()->setActiveSubWindow(reports);
    closeReports(reports);
    EXPECT_EQ(window.MdiArea()->currentSubWindow(), orders);
}

// A preview opened without a parent (a saved report) goes back to the child the focus was in.
TEST_F(MainWindowWiringTest, ClosingAPreviewWithoutParentReturnsToTheWindowOfTheFocus) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    ShowWithOrdersAndInventory(startup, window);
    QMdiSubWindow* orders = FrameOf(window, ilPoForm);
    QMdiSubWindow* inventory = FrameOf(window, ilInvForm);
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(window.MdiArea()->currentSubWindow(), inventory);
    inventory->widget()->setFocus();
    QCoreApplication::processEvents();
    TReport report;
    report.PrintIfEmpty = true;
    TfrmPreview* preview = report.ShowPreview(nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(preview->isActiveWindow());
    window.MdiArea()->setActiveSubWindow(orders);
    preview->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.MdiArea()->currentSubWindow(), inventory);
}

TEST_F(MainWindowWiringTest, PurchaseOrderAndInventoryReportsOpenFromTheMenus) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);

    QAction* order = window.Action(MainActions::PurchaseOrder);
    ASSERT_NE(order, nullptr);
    ASSERT_TRUE(order->isEnabled());
    order->trigger();
    auto* po = qobject_cast<TfrmPoMain*>(window.ChildWindows().Window(ilPoForm));
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->windowTitle(), "Purchase Order");
    EXPECT_EQ(po->ShowingPage(), TfrmPoMain::pgNone) << "the menu only opens the window";
    EXPECT_EQ(po->CreateMessage(), 1);
    EXPECT_EQ(po->windowTitle(), "Create Purchase Order");
    po->actCreatePoExit->trigger();
    po->actPOExit->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.InfoList().Contains(ilPoForm));

    QAction* reports = window.Action(MainActions::InventoryReports);
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->isEnabled());
    EXPECT_EQ(reports->shortcut(), QKeySequence("Ctrl+Alt+V"));
    reports->trigger();
    auto* inv = qobject_cast<TfrmInvReport*>(window.ChildWindows().Window(ilInvRptForm));
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->windowTitle(), "Inventory Reporting");
    for (auto kind : {TfrmInvReport::rkMaster, TfrmInvReport::rkDetail, TfrmInvReport::rkStatus, TfrmInvReport::rkSummary}) {
        inv->SetKind(kind);
        TfrmPreview* preview = inv->DisplayExecute();
        ASSERT_NE(preview, nullptr) << kind;
        EXPECT_TRUE(preview->isVisible()) << "the preview does not block";
        EXPECT_TRUE(preview->Report()->Title.startsWith("MOTORS 1 ")) << preview->Report()->Title.toStdString();
        preview->close();
        QCoreApplication::processEvents();
    }
    inv->actExit->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.InfoList().Contains(ilInvRptForm));
}

TEST_F(MainWindowWiringTest, ToolsSynchronizeRecountsTheInventoryAndSaysSo) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    QAction* synchronize = window.Action(MainActions::Synchronize);
    ASSERT_NE(synchronize, nullptr);
    ASSERT_TRUE(synchronize->isEnabled());
    Messages.Clear();
    synchronize->trigger();
    EXPECT_EQ(Messages.Texts(), QStringList{"Inventory resynchronization is successful"});
}

TEST_F(MainWindowWiringTest, CompanySwitchRepointsTheOpenCompanyTables) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    AddTwoCompanies(startup, window);
    // Only the second company has a consolidated dealer.
    TDatabase::ForFolder(startup.App().DataPath() + "Company 2")
        .ExecSQL("INSERT INTO QzCnsdlr (DealerId, DealerName) VALUES (1, 'SECOND DEALER')");
    ASSERT_EQ(window.CompanyCombo()->count(), 2);

    TTable consDealers;
    consDealers.SetDatabaseName("dbCompany");
    consDealers.SetTableName("QzCnsdlr");
    consDealers.Open();
    EXPECT_EQ(consDealers.RecordCount(), 0);

    LogonOnceAs("MOTORS 2", "CLERK", "PW1");
    Link.PreAuthAnswers << true << true;
    window.CompanyComboChange(window.CompanyCombo()->findText("MOTORS 2"));
    EXPECT_EQ(startup.App().Company().Id(), 2);
    EXPECT_EQ(QDir(startup.RegDataModule()->Databases().Company().Folder()).absolutePath(),
              QDir(startup.App().DataPath() + "Company 2").absolutePath());
    ASSERT_TRUE(consDealers.Active()) << "an open company table stays open across the switch";
    EXPECT_EQ(consDealers.RecordCount(), 1);
    EXPECT_EQ(consDealers.FieldByName(u"DealerName").AsString(), "SECOND DEALER");
}

// The status bar tells what an item does in words, never with the mnemonic mark of a caption.
TEST_F(MainWindowWiringTest, NoStatusTextShowsAMnemonicMark) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    for (QAction* action : window.findChildren<QAction*>())
        EXPECT_FALSE(action->statusTip().contains(u'&')) << action->objectName().toStdString() << ": "
                                                         << action->statusTip().toStdString();
    ASSERT_NE(window.Action(MainActions::PasswordPreference), nullptr);
    window.Action(MainActions::PasswordPreference)->hover();
    EXPECT_EQ(window.StatusPanel(2)->text(), "Password Reset Preference");
}

// A child window that asks a question or shows its progress while it closes (each running
// events of its own before the close is decided) leaves no empty frame behind when it closes,
// and keeps its frame when it stays.
TEST_F(MainWindowWiringTest, AWindowThatRunsEventsWhileClosingLeavesNoEmptyFrame) {
    class TAsking : public QWidget {
    public:
        bool Close = true;
        bool Ask = true;

    protected:
        void closeEvent(QCloseEvent* event) override {
            // Closed once, it does not ask again when its frame follows.
            if (isHidden())
                return;
            if (Ask) {
                QDialog question(this);
                question.exec();
            } else {
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
            }
            if (!Close)
                event->ignore();
        }
    };
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    const struct {
        bool Ask;
        bool Close;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ask " << c.Ask << " close " << c.Close);
        QPointer<TAsking> child = static_cast<TAsking*>(window.OpenChild(ilInvForm, [] { return new TAsking; }));
        ASSERT_FALSE(child.isNull());
        child->Close = c.Close;
        child->Ask = c.Ask;
        child->show();
        QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        ASSERT_FALSE(frame.isNull());
        {
            auto answer = TModalCloser::AnswerNext<QDialog>([](QDialog& d) { d.accept(); });
            child->close();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!frame.isNull() && !frame->isHidden(), !c.Close);
        EXPECT_EQ(window.InfoList().Contains(ilInvForm), !c.Close);
        if (child && !c.Close) {
            child->Ask = false;
            child->Close = true;
            frame->close();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_FALSE(window.InfoList().Contains(ilInvForm));
        }
    }
}

// Logon as New User into another company closes the lists of the last one (they would show
// its deals as lost); a logon into the same company keeps them. Each logon is followed by the
// program's after-logon step.
TEST_F(MainWindowWiringTest, LogonAsNewUserIntoAnotherCompanyClosesTheLastCompanysLists) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    AddTwoCompanies(startup, window);
    ASSERT_NE(AddDeals(startup, {"A0000001"}), nullptr);
    int afterLogons = 0;
    window.AfterLogon = [&afterLogons] { ++afterLogons; };
    window.OpenRegList(false);
    ASSERT_TRUE(window.InfoList().Contains(ilRegForm));
    const QPointer<TfrmRegList> list = window.findChild<TfrmRegList*>();
    ASSERT_FALSE(list.isNull());

    const struct {
        const char* Company;
        int Id;
        bool ListStays;
    } logons[] = {{"MOTORS 1", 1, true}, {"MOTORS 2", 2, false}};
    for (const auto& logon : logons) {
        SCOPED_TRACE(logon.Company);
        LogonOnceAs(logon.Company, "CLERK", "PW1");
        Link.PreAuthAnswers << true << true;
        window.Action(MainActions::LogonAsNewUser)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(startup.App().Company().Id(), logon.Id);
        EXPECT_EQ(window.InfoList().Contains(ilRegForm), logon.ListStays);
        EXPECT_EQ(!list.isNull() && !list->isHidden(), logon.ListStays);
    }
    EXPECT_EQ(afterLogons, 2);
}

// Picking the company already shown asks for no logon and leaves every window open.
TEST_F(MainWindowWiringTest, PickingTheCompanyAlreadyShownChangesNothing) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    ShowWithOrdersAndInventory(startup, window);
    ASSERT_TRUE(window.InfoList().Contains(ilInvForm));
    window.PopulateCompanyComboList();
    const int shown = window.CompanyCombo()->currentIndex();
    ASSERT_GE(shown, 0);
    ASSERT_EQ(window.CompanyCombo()->itemData(shown).toInt(), startup.App().Company().Id());
    const int logons = Link.PreAuthAnswers.size();
    window.CompanyComboChange(shown);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.InfoList().Contains(ilInvForm)) << "the inventory list stays open";
    EXPECT_EQ(window.MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(Link.PreAuthAnswers.size(), logons) << "no logon";
}

TEST_F(MainWindowWiringTest, ASecondStartBringsTheRunningWindowForward) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    window.CompanyEditor = [](QWidget*) {};
    CancelLogons();
    TSingleInstance instance("QZ_SingleInstance");
    ASSERT_TRUE(instance.Acquire());
    ASSERT_TRUE(window.ListenForRaise(instance));
    window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isMinimized());

    // The second copy: no lock, only the request.
    TSingleInstance second("QZ_SingleInstance");
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(RaiseFromASecondCopy(window));
    EXPECT_FALSE(window.isMinimized());
}

// The second start says why it goes no further, whether or not the running copy answers.
TEST_F(MainWindowWiringTest, ASecondStartSaysThatTheProgramIsAlreadyRunning) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    window.CompanyEditor = [](QWidget*) {};
    CancelLogons();
    TSingleInstance instance("QZ_SingleInstance");
    ASSERT_TRUE(instance.Acquire());

    // Nobody listens (the running copy is still starting).
    EXPECT_FALSE(TSecondStart::Tell("QZ_SingleInstance"));
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts().last(), TSecondStart::Text(false));
    EXPECT_TRUE(Messages.Texts().last().contains("already running")) << Messages.Texts().last().toStdString();

    ASSERT_TRUE(window.ListenForRaise(instance));
    window.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(RaiseFromASecondCopy(window));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_NE(TSecondStart::Text(true), TSecondStart::Text(false));

    // A dialog the running copy waits on comes forward with it, not behind its frame.
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    QApplication::setActiveWindow(&window);
    window.BringForward();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
    dialog.close();
    EXPECT_TRUE(TSecondStart::Text(true).contains("brought to the front"));
}

namespace {

// Logged off, the child windows stay but take no input; the template editor, a window of the
// maintenance list, with them. A logon gives them back.
TEST_F(MainWindowWiringTest, NothingCanBeEditedWhileNoUserIsLoggedOn) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    TDatabase::ForFolder(startup.App().DataPath() + "Company 1")
        .ExecSQL("INSERT INTO QzDfTmpl (Id, Description) VALUES (1, 'STANDARD')");
    auto logon = [&] {
        LogonOnceAs("CMF01", "CLERK", "PW1");
        Link.PreAuthAnswers << true << true;
        return window.RunLogon();
    };
    ASSERT_TRUE(logon());
    window.MaintItemClick(5);
    auto* view = qobject_cast<TfrmMaintView*>(window.ChildWindows().Window(ilMaintForm));
    ASSERT_NE(view, nullptr);
    TfrmDefTemplateEntry* editor = view->OpenTemplateEditor(1, "STANDARD");
    ASSERT_NE(editor, nullptr);
    auto* vin = qobject_cast<QLineEdit*>(editor->Control("VehVIN"));
    ASSERT_NE(vin, nullptr);
    TDatabase& company = TDatabase::ForFolder(startup.App().Company().CompanyPath());
    auto vinRows = [&] { return company.RowCount("QzDefault", "TemplateId = 1 AND FieldName = 'VehVIN'"); };

    // "Logon as New User", then Cancel: nobody is logged on.
    CancelLogons();
    EXPECT_FALSE(window.RunLogon());
    EXPECT_FALSE(window.MdiArea()->isEnabled());
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(editor->isEnabled());
    QTest::keyClicks(vin, "1FT");
    editor->StoreControl(vin);
    EXPECT_EQ(vin->text(), "") << "typing is refused while logged off";
    EXPECT_EQ(vinRows(), 0);
    EXPECT_TRUE(window.ChildWindows().IsOpen(ilMaintForm)) << "the windows stay where they are";

    ASSERT_TRUE(logon());
    EXPECT_TRUE(window.MdiArea()->isEnabled());
    EXPECT_TRUE(view->isEnabled());
    EXPECT_TRUE(editor->isEnabled());
    QTest::keyClicks(vin, "1FT");
    editor->StoreControl(vin);
    EXPECT_EQ(vinRows(), 1);
}

TEST_F(MainWindowWiringTest, TheMaintenanceListOpensMaximised) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    window.CompanyEditor = [](QWidget*) {};
    CancelLogons();
    window.resize(1200, 800);
    window.show();
    for (int selection : {1, 4}) {
        window.MaintItemClick(selection);
        QWidget* view = window.ChildWindows().Window(ilMaintForm);
        ASSERT_NE(view, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isMaximized()) << "selection " << selection;
        EXPECT_EQ(frame->size(), window.MdiArea()->viewport()->size()) << "selection " << selection;
    }
}

// Each View Logs item opens the log of its kind; without a file the clerk is told there is none.
TEST_F(MainWindowWiringTest, EachViewLogsItemOpensItsLog) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    const QString logs = startup.App().LogPath();
    const QString companyLogs = startup.App().Company().CompanyPath() + "/Logs";
    QDir().mkpath(logs);
    QDir().mkpath(companyLogs);
    const struct {
        QLatin1StringView Action;
        QString File;
        const char* Caption;
    } cases[] = {{MainActions::ViewLogRestore, companyLogs + "/Restore.Log", "Restore Log"},
                 {MainActions::ViewLogRebuild, logs + "/Rebuild.Log", "Rebuild Log"},
                 {MainActions::ViewLogDaily, logs + "/OvrNight.Log", "Daily Log"},
                 {MainActions::ViewLogErrors, logs + "/Error.Log", "Error Log"}};
    QString shownFile, shownCaption, shownText;
    auto viewers = TModalCloser::Answer<TLogViewerForm>([&](TLogViewerForm& viewer) {
        shownFile = viewer.FileName();
        shownCaption = viewer.windowTitle();
        shownText = viewer.LogViewMemo->toPlainText();
        viewer.ExitBtn->click();
    });
    for (const auto& c : cases) {
        QAction* action = window.Action(c.Action);
        ASSERT_NE(action, nullptr) << c.Action.data();
        EXPECT_TRUE(action->isEnabled()) << c.Action.data();
        EXPECT_TRUE(action->isVisible()) << c.Action.data();

        Messages.Clear();
        QFile::remove(c.File);
        action->trigger();
        EXPECT_EQ(Messages.Texts(), QStringList{"No log information available"}) << c.Action.data();

        QFile file(c.File);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.Action.data();
        file.write(QByteArray("line of ") + c.Caption);
        file.close();
        shownFile.clear();
        action->trigger();
        EXPECT_EQ(QFileInfo(shownFile).absoluteFilePath(), QFileInfo(c.File).absoluteFilePath()) << c.Action.data();
        EXPECT_EQ(shownCaption, c.Caption) << c.Action.data();
        EXPECT_EQ(shownText, QString("line of ") + c.Caption) << c.Action.data();
    }
    int communications = 0;
    window.CommunicationsLog = [&] { ++communications; };
    window.Action(MainActions::ViewLogComm)->trigger();
    EXPECT_EQ(communications, 1);
}

// A help or forms address that cannot be opened is shown in a box; one that opens shows none.
TEST_F(MainWindowWiringTest, AnAddressThatCannotBeOpenedIsShownInABox) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    bool browser = false;
    QList<QUrl> opened;
    const TShellOpen::TOpener previous = TShellOpen::InstallOpener([&](const QUrl& url) {
        opened << url;
        return browser;
    });
    const struct {
        QLatin1StringView Action;
        QString Address;
    } cases[] = {{MainActions::Contents, TLinkURLs::Instance().GetWebhelpLinkURL()},
                 {MainActions::ContactUs, TLinkURLs::Instance().GetContactLinkURL()},
                 {MainActions::RemoteSupport, TLinkURLs::Instance().GetRemoteLinkURL()},
                 {MainActions::ReleaseNotes, TLinkURLs::Instance().GetReleaseLinkURL()},
                 {MainActions::DmvForms, TLinkURLs::DMVFormsPageURL()}};
    for (const auto& c : cases) {
        ASSERT_FALSE(c.Address.isEmpty()) << c.Action.data();
        for (bool opens : {false, true}) {
            browser = opens;
            opened.clear();
            Messages.Clear();
            window.Action(c.Action)->trigger();
            EXPECT_EQ(opened.size(), 1) << c.Action.data();
            if (opens) {
                EXPECT_TRUE(Messages.Texts().isEmpty()) << c.Action.data();
            } else {
                ASSERT_EQ(Messages.Texts().size(), 1) << c.Action.data();
                EXPECT_TRUE(Messages.Texts().first().contains(c.Address)) << c.Action.data();
            }
        }
    }
    TShellOpen::InstallOpener(previous);
}

} // namespace

TEST_F(MainWindowWiringTest, RegistrationEntryFormOpensOnceAndItsClosingFreesTheKind) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    window.CompanyCombo()->setEnabled(true);
    window.ShowRegEntryForm(true);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(window.IsRegEntryScreenOpened);
    EXPECT_TRUE(window.bLoadDocs);
    // The combo's own switch (its tool bar stays disabled until a logon).
    EXPECT_TRUE(window.CompanyCombo()->testAttribute(Qt::WA_ForceDisabled)) << "no company switch while a deal is open";
    EXPECT_EQ(form->windowTitle(), TfrmRegEntry::EntryCaption);
    EXPECT_EQ(TRegEntryServices::Current().InqPrint(), int(startup.App().InqPrint()));
    window.ShowRegEntryForm(false);
    EXPECT_EQ(window.ChildWindows().Window(ilRegEntryForm), form) << "one entry form at a time";
    form->Actions["actExit"]->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.InfoList().Contains(ilRegEntryForm));
    EXPECT_FALSE(window.IsRegEntryScreenOpened);
    EXPECT_FALSE(window.CompanyCombo()->testAttribute(Qt::WA_ForceDisabled));
}

// File > Exit asks first while the entry form is open; No keeps the program and the form.
TEST_F(MainWindowWiringTest, ExitAsksFirstWhileDealsAreOpen) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    window.CompanyEditor = [](QWidget*) {};
    CancelLogons();
    window.show();
    QCoreApplication::processEvents();
    window.ShowRegEntryForm(false);
    ASSERT_TRUE(window.InfoList().Contains(ilRegEntryForm));
    QAction* exitAction = window.Action(MainActions::Exit);
    ASSERT_NE(exitAction, nullptr);
    Messages.QueueAnswer(mrNo);
    exitAction->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages.Texts(), QStringList{TMainForm::ExitWithDealsQuestion});
    EXPECT_TRUE(window.isVisible()) << "the program stays";
    EXPECT_TRUE(window.InfoList().Contains(ilRegEntryForm));
    Messages.QueueAnswer(mrYes);
    exitAction->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowWiringTest, TheRegistrationListShowsWhatTheEntryFormLeftWhenItCloses) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    window.OpenRegList(false);
    auto* list = window.findChild<TfrmRegList*>();
    ASSERT_NE(list, nullptr);
    const int before = list->Model()->rowCount();
    TRegDataModule* dm = AddDeals(startup, {"A0000001"});
    ASSERT_NE(dm, nullptr);
    dm->RegSelList = QStringList{"A0000001"};
    window.ShowRegEntryForm(false);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    form->Actions["actExit"]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->Model()->rowCount(), before + 1);
}

// The list beside the open entry form shows the deal being keyed, and its state after a save,
// before the form closes.
TEST_F(MainWindowWiringTest, TheRegistrationListShowsTheDealsOfTheOpenEntryForm) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    TRegDataModule* dm = AddDeals(startup, {"A0000001"});
    ASSERT_NE(dm, nullptr);
    window.OpenRegList(false);
    auto* list = window.findChild<TfrmRegList*>();
    ASSERT_NE(list, nullptr);
    list->Reload();
    ASSERT_EQ(list->Model()->rowCount(), 1);
    dm->RegSelList = QStringList{"A0000001"};
    window.ShowRegEntryForm(false);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    auto listed = [list] {
        QStringList controls;
        for (int row = 0; row < list->Model()->rowCount(); ++row)
            controls << list->Model()->index(row, TRegListModel::colControl).data().toString();
        return controls;
    };

    auto closer = TModalCloser::Answer<TfrmRegNew>(
        [](TfrmRegNew& d) {
            d.ControlNumberBox->setText("B0000001");
            d.DoneBtn->click();
        },
        TModalCloser::Once);
    form->actNewExecute();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->ControlCombo->currentText(), "B0000001");
    EXPECT_EQ(listed(), (QStringList{"A0000001", "B0000001"})) << "the new deal is listed while it is keyed";

    auto* vin = qobject_cast<QLineEdit*>(form->Control("edVehVIN"));
    ASSERT_NE(vin, nullptr);
    vin->setText("1M8GDM9AXKP042788");
    ASSERT_TRUE(form->SaveCurrentDeal());
    QCoreApplication::processEvents();
    const int at = listed().indexOf("B0000001");
    ASSERT_GE(at, 0);
    EXPECT_EQ(list->Model()->index(at, TRegListModel::colVIN).data().toString(), "1M8GDM9AXKP042788");
    form->Actions["actExit"]->trigger();
    QCoreApplication::processEvents();
}

// Escape on the entry form saves the deal and leaves no window open: Backup is offered again.
TEST_F(MainWindowWiringTest, EscapeOnTheEntryFormSavesTheDealAndLeavesOnlyTheMainWindow) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    TRegDataModule* dm = AddDeals(startup, {"A0000001"});
    ASSERT_NE(dm, nullptr);
    dm->RegSelList = QStringList{"A0000001"};
    window.ShowRegEntryForm(false);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    auto* first = qobject_cast<QLineEdit*>(form->Control("edOwn1FirstName"));
    ASSERT_NE(first, nullptr);
    first->setEnabled(true);
    first->setFocus();
    first->setText("ANN");
    // What the dialog's Escape key does (the main window is not shown here, so no key reaches it).
    QMetaObject::invokeMethod(form, "reject");
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.InfoList().Contains(ilRegEntryForm));
    EXPECT_FALSE(window.IsRegEntryScreenOpened);
    EXPECT_TRUE(window.findChild<QMdiArea*>()->subWindowList().isEmpty()) << "no window is counted as open";
    TEncTable deal;
    deal.SetDatabase(&TDatabase::ForFolder(startup.App().DataPath() + "Company 1"));
    deal.SetTableName("QzRegt");
    deal.Open();
    ASSERT_TRUE(deal.Locate("Control", "A0000001"));
    EXPECT_EQ(deal.FieldByName("Own1FirstName").AsString(), "ANN") << "the deal was saved";
}

namespace {

// The owner-1 first name a clerk keyed into deal A0000001 of the open entry form.
TfrmRegEntry* KeyFirstName(TMainForm& window, const QString& name) {
    window.ShowRegEntryForm(false);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    if (!form)
        return nullptr;
    auto* first = qobject_cast<QLineEdit*>(form->Control("edOwn1FirstName"));
    first->setEnabled(true);
    first->setText(name);
    return form;
}

QString StoredFirstName(TStartup& startup, const QString& column = QStringLiteral("Own1FirstName")) {
    TEncTable deal;
    deal.SetDatabase(&TDatabase::ForFolder(startup.App().DataPath() + "Company 1"));
    deal.SetTableName("QzRegt");
    deal.Open();
    return deal.Locate("Control", "A0000001") ? deal.FieldByName(column).AsString() : QStringLiteral("<missing>");
}

} // namespace

// Every way out of the program, or of the user, saves the deal keyed in the entry form the way
// the form's own close does, and the form is gone afterwards.
class WayOutTest : public MainWindowWiringTest {
protected:
    // The program shown with one deal open in the entry form, its first owner's name keyed as
    // ANN and not saved yet; then runs what the test does with it.
    void WithADealKeyed(const std::function<void(TStartup&, TMainForm&, TfrmRegEntry&)>& then) {
        TStartup startup(&Link);
        ASSERT_TRUE(startup.Run());
        TMainForm window(startup);
        TMainServices services(startup, window);
        MakeFirstCompanyCurrent(startup);
        window.CompanyEditor = [](QWidget*) {};
        CancelLogons();
        window.show();
        QCoreApplication::processEvents();
        TRegDataModule* dm = AddDeals(startup, {"A0000001"});
        ASSERT_NE(dm, nullptr);
        dm->RegSelList = QStringList{"A0000001"};
        TfrmRegEntry* form = KeyFirstName(window, "ANN");
        ASSERT_NE(form, nullptr);
        then(startup, window, *form);
    }
    void ExpectTheDealSavedBy(const std::function<void(TMainForm&)>& road) {
        WithADealKeyed([&road](TStartup& startup, TMainForm& window, TfrmRegEntry&) {
            road(window);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(StoredFirstName(startup), "ANN") << "the deal was saved";
            EXPECT_FALSE(window.InfoList().Contains(ilRegEntryForm)) << "the entry form closed";
        });
    }
};

TEST_F(WayOutTest, TheCloseBoxSavesTheOpenDeal) {
    ExpectTheDealSavedBy([](TMainForm& w) { w.close(); });
}

TEST_F(WayOutTest, FileExitSavesTheOpenDeal) {
    ExpectTheDealSavedBy([this](TMainForm& w) {
        Messages.QueueAnswer(mrYes);
        w.Action(MainActions::Exit)->trigger();
    });
}

TEST_F(WayOutTest, LogonAsNewUserSavesTheOpenDeal) {
    ExpectTheDealSavedBy([](TMainForm& w) {
        // As while a user works: the company shown in the company box.
        w.PopulateCompanyComboList();
        QAction* logon = w.Action(MainActions::LogonAsNewUser);
        ASSERT_TRUE(logon->isEnabled());
        logon->trigger();
    });
}

// A deal that cannot be saved is not dropped by closing the program: the clerk hears why and
// chooses between keeping it on screen (the program stays) and leaving without it.
TEST_F(WayOutTest, ADealThatCannotBeSavedKeepsTheProgramUntilTheClerkLetsItGo) {
    WithADealKeyed([this](TStartup& startup, TMainForm& window, TfrmRegEntry& form) {
        qobject_cast<QLineEdit*>(form.Control("edOwn3FirstName"))->setText("A|B");
        Messages.QueueAnswer(mrOk);
        Messages.QueueAnswer(mrNo);
        window.close();
        QCoreApplication::processEvents();
        ASSERT_EQ(Messages.Texts().size(), 2);
        EXPECT_EQ(Messages.Texts()[0], "The deal could not be saved.\nThe field edOwn3FirstName may not hold \"|\".");
        EXPECT_EQ(Messages.Texts()[1], TfrmRegEntry::CloseUnsavedQuestion.arg("A0000001"));
        EXPECT_TRUE(window.isVisible()) << "the program stays with the deal on screen";
        EXPECT_TRUE(window.ChildWindows().IsOpen(ilRegEntryForm));
        EXPECT_EQ(qobject_cast<QLineEdit*>(form.Control("edOwn1FirstName"))->text(), "ANN");

        Messages.Clear();
        Messages.QueueAnswer(mrOk);
        Messages.QueueAnswer(mrYes);
        window.close();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(Messages.Texts().size(), 2);
        EXPECT_FALSE(window.isVisible()) << "the clerk let the deal go";
        EXPECT_EQ(StoredFirstName(startup), "") << "nothing of the refused save was written";
    });
}

// Open on the list hands the selection over even when the main window is not the active
// window (no activation reaches the entry form then).
TEST_F(MainWindowWiringTest, OpenFromTheListLoadsTheSelectedDealsWithoutAnActivation) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    MakeFirstCompanyCurrent(startup);
    TRegDataModule* dm = AddDeals(startup, {"A0000001", "A0000002"});
    ASSERT_NE(dm, nullptr);
    window.OpenRegList(false);
    auto* list = window.findChild<TfrmRegList*>();
    ASSERT_NE(list, nullptr);
    list->Reload();
    ASSERT_EQ(list->Model()->rowCount(), 2);
    ASSERT_FALSE(window.isActiveWindow());
    list->SelectControls({"A0000002"});
    ASSERT_TRUE(list->OpenSelectedDeals());
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ControlCombo->count(), 1);
    EXPECT_EQ(form->ControlCombo->currentText(), "A0000002");
    EXPECT_EQ(dm->RegTbl.FieldByName("Control").AsString(), "A0000002") << "the deal is loaded";
    form->Actions["actExit"]->trigger();
    QCoreApplication::processEvents();
}

namespace {

// A failed daily run disables the program; the next logon runs it again, and when it succeeds
// the functions come back (navigation pane, Tools with View Logs > Daily).
TEST_F(MainWindowWiringTest, ADailyRunThatSucceedsAtTheNextLogonGivesTheFunctionsBack) {
    TStartup startup(&Link);
    ASSERT_TRUE(startup.Run());
    TMainForm window(startup);
    TMainServices services(startup, window);
    TDailyRunWiring daily(startup, window);
    TTimerWiring timers(startup, window);
    MakeFirstCompanyCurrent(startup);
    startup.Settings().SetLastDateProcessed(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    startup.Settings().SetNextDailyProcessingTime(QDateTime(QDate(2026, 12, 17), QTime(2, 0)));
    window.ReloadNextDailyRun();
    Clock.Set(window.NextDailyRunTime().addSecs(30));

    int result = 2;
    int runs = 0;
    auto closer = TModalCloser::Answer<TOvernightForm>([&](TOvernightForm& form) {
        if (form.CloseBtn()->isEnabled()) {
            ++runs;
            form.done(result);
        }
    });
    window.HandleUserMessage(1, QString());
    ASSERT_EQ(runs, 1);
    ASSERT_TRUE(window.FOvernightFailure);
    ASSERT_FALSE(window.ToolsMenu()->isEnabled());

    // The next logon finds the run time passed and runs it again; this time it succeeds.
    result = 1;
    Clock.Set(Clock.Now().addSecs(60));
    LogonOnceAs("CMF01", "CLERK", "PW1");
    Link.PreAuthAnswers << true << true;
    ASSERT_TRUE(window.RunLogon());
    closer.reset();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(window.FOvernightFailure);
    EXPECT_TRUE(window.ToolsMenu()->isEnabled());
    EXPECT_FALSE(window.NavigationPane()->isHidden());
    EXPECT_TRUE(window.DailyTimer().isActive());
}

} // namespace
