/*
 * Builds the program's main window and directs the work done in it. The constructor lays out the
 * menus, navigation pane, status bar and window area and locks the functions; the first show then
 * queues a logon, or company setup and a logon when there is no company yet. Work windows open
 * through one register keyed by kind, and an event filter notices their closing so that the
 * register and the front window are put right afterwards. A change of company or user first closes
 * the open deal, then logs on, and only after that turns to the other company. Optional services
 * hang on callback members that are tested before they are called.
 */
#include "app/window/MainForm.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/recovery/frmRLst.h"
#include "database/modules/ModuleDatabases.h"
#include "hostlink/sender/Host.h"
#include "registration/recovery/frmRecover.h"
#include "registration/list/frmRegList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/window/MainActions.h"
#include "app/window/StateFormsSetup.h"
#include "app/window/SessionEnd.h"
#include "reports/stateforms/CfgSetup.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/editors/CompMaint.h"
#include "database/editors/MaintView.h"
#include "database/modules/RegDataModule.h"
#include "dealersys/accounting/AIAccounting.h"
#include "dealersys/accounting/dmdAI.h"
#include "inventory/InvDM.h"
#include "inventory/forms/InvListForm.h"
#include "inventory/forms/frmInvReport.h"
#include "inventory/forms/frmPoMain.h"
#include "reports/dispatch/dmReport.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/HublinkLibrary.h"
#include "shell/ExceptionHandling.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ShellOpen.h"
#include "platform/SingleInstance.h"
#include "shell/DocTypeFile.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/LogViewerForm.h"
#include "shell/ProfileIniFile.h"
#include "shell/StringResources.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "shell/forms/DmDevExpress.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/MemForm.h"
#include "app/window/AboutBox.h"
#include "shell/forms/LinkURLs.h"
#include "app/window/LoginForm.h"
#include "app/window/LogonLink.h"
#include "app/window/Startup.h"
#include "app/window/LogoRefresh.h"
#include "app/window/frmLogoUpdateMsg.h"
#include "hostlink/webservices/OstrelMenuCommand.h"

#include <QDir>
#include <utility>

namespace {
// Runs its work when its deferred deletion comes, then goes; deleted with its parent before
// that, it does nothing.
class TAfterEvent : public QObject {
public:
    TAfterEvent(QObject* parent, std::function<void()> work) : QObject(parent), Work(std::move(work)) {}
    bool event(QEvent* event) override {
        // Work is emptied before it is called, so it runs once even if it brings about a second
        // delivery. Deletion by the parent sends no DeferredDelete event, which is why the work is
        // then dropped.
        if (event->type() == QEvent::DeferredDelete && Work)
            std::exchange(Work, nullptr)();
        // For a DeferredDelete the base class deletes this object, so the call has to come after
        // the work, and nothing may touch a member once it returns.
        return QObject::event(event);
    }

private:
    std::function<void()> Work;
};

// Set by the constructor and cleared by the destructor; MainForm() hands it out, so its callers
// get null before the window exists and after it has gone.
TMainForm* TheMainForm = nullptr;

// Indexed by the StationType setting, 0 to 3. SetStatusBar checks the range before it reads the
// table, so a new type needs an entry here and a wider check there.
const char* const StationTypeNames[] = {"Single", "F & I", "Central TC", "Remote TC"};

// The maintenance actions by selection (0 companies .. 5 default templates).
const QLatin1StringView MaintActionNames[] = {MainActions::CompanyMaint,      MainActions::OwnerMaint,
                                              MainActions::LienholderMaint,   MainActions::ConsolidatedMaint,
                                              MainActions::Insurance,         MainActions::DefineDefaults};

// Marks a child window and its frame with their kind, so that their closing can be noticed.
const char* const ChildKindProperty = "pwChildKind";

// "Short|Long" hints: the status bar shows the part after the first "|".
QString LongHint(const QString& hint) {
    // "Logon|Change login ID (or logoff)" has its bar at index 5, so the text from index 6,
    // "Change login ID (or logoff)", is returned. Without a bar indexOf gives -1 and the hint is
    // used whole.
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}
} // namespace

TMainForm* TMainForm::MainForm() { return TheMainForm; }

// The order of the steps matters. The window area must exist before BuildMenus connects to it,
// BuildMenus must make the Tools actions before BuildNavigationPane looks them up by name, and the
// company box and status panels must stand before they are filled.
TMainForm::TMainForm(TStartup& startup, QWidget* parent) : QMainWindow(parent), Startup(startup) {
    TheMainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    // The window passes itself to the logon loop as its host; the TLogonHost methods further down
    // are what the loop calls back.
    FLogon = std::make_unique<TLogonLoop>(*this, Startup.Link(), Startup.Settings());
    // Default callbacks, which an owner can replace. The editor, maintenance and messages
    // callbacks are tested before each call here, so an emptied one turns its command into a
    // no-op.
    CompanyEditor = [this](QWidget* parent) { RunCompanyEditor(parent); };
    MaintenanceList = [this](int selection) { MaintItemClick(selection); };
    CommunicationsLog = [] { THublinkLibrary::Instance().ViewLog(); };
    ViewMessages = [] { THublinkLibrary::Instance().ViewMsg(); };
    TGlobal& settings = Startup.Settings();

    FOvernightFailure = false;
    setMinimumSize(800, 600);

    FMdiArea = new QMdiArea(this);
    FMdiArea->setViewMode(QMdiArea::SubWindowView);
    FMessagePanel = new QPushButton(QStringLiteral("CLICK FOR MESSAGES"), this);
    FMessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    FMessagePanel->setFlat(true);
    FMessagePanel->setStyleSheet(QStringLiteral("background-color: #FFFFE0; font-weight: bold; padding: 3px;"));
    FMessagePanel->hide();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FMdiArea, 1);
    layout->addWidget(FMessagePanel);
    setCentralWidget(central);

    BuildMenus();
    BuildNavigationPane();
    BuildStatusBar();

    Children.RestoreEnabled = [this](bool noChildren) { UpdateRestore(noChildren); };
    Children.Removed = [this] { FActiveFormLbl->clear(); };
    // The area also reports a null frame, when no child is active any more. NoteActivation then
    // only tidies its list, and ActiveFormChange falls back to the program's name.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        NoteActivation(frame);
        ActiveFormChange();
    });
    // The panel triggers the menu action instead of calling the slot itself. A disabled action
    // ignores the trigger, so the panel is dead as well while EnableFunctions(false) holds.
    connect(FMessagePanel, &QPushButton::clicked, FMessagesAction, &QAction::trigger);

    // Caption: "Marlow " and the edition's name (string 19001, at most 15 characters).
    const TModuleHandle library = Startup.EditionLibrary();
    // A library handle of 32 or less counts as no library, and the caption then stays at the bare
    // "Marlow " prefix.
    setWindowTitle(QStringLiteral("Marlow ") + (library > 32 ? ResString(library, 19001, 15) : QString()));

    // Filling the box also enables or disables the toolbar and the Logon action, both of which
    // BuildMenus has made by now.
    PopulateCompanyComboList();
    SetStatusBar();

    // The drawn next run time is stored at once, so every reader sees the same time.
    settings.SetLastDateProcessed(settings.LastDateProcessed());
    FNextDaily = settings.NextDailyProcessingTime();
    settings.SetNextDailyProcessingTime(FNextDaily);

    ShowMessagePanel(Startup.Link().MessagePending());
    TLinkURLs::Instance().LoadLinkURLs(MarlowIni());
    FDevExpress = new TdmDevExpress(Startup.App().DataPath(), this);
    FNavPane->setCurrentIndex(0);

    // The setting is in seconds and the timer in milliseconds: 30 becomes 30000. A setting of zero
    // or less is lifted to one second, because a zero interval would fire on each pass of the
    // event loop. closeEvent converts the interval back when it stores it.
    FOfflineSyncTimer.setInterval(std::max(1, settings.OfflineSyncIntervalInSeconds()) * 1000);
    FOfflineSync = std::make_unique<TOfflineSync>(FOfflineSyncTimer);
    FOfflineSyncTimer.start();
    // BuildMenus left this action disabled like the other Tools commands. It is enabled here
    // because its handler is connected here, while the Tools menu that holds it stays disabled
    // until a logon.
    if (QAction* sync = Action(MainActions::SyncOffline)) {
        sync->setVisible(settings.ShowOfflineSyncMenu());
        sync->setEnabled(true);
        connect(sync, &QAction::triggered, this, [this] { FOfflineSync->TmrOfflineSyncIdleTimeCounterTimer(); });
    }
    bReplacementTemptag = false;
    IsRegEntryScreenOpened = false;
    DropCoverSheetDocType();

    // Only the connection is made here. The timer does not run until EnableDailyTimer is called.
    FDailyTimers = std::make_unique<TDailyTimers>(FDailyTimer);
    connect(&FDailyTimer, &QTimer::timeout, this, &TMainForm::DailyTimerTick);
    // The window starts locked, as nobody has logged on yet. This and the next call reach the
    // window area, the menus and the panels, so they stay after all the building.
    EnableFunctions(false);
    ActiveFormChange();
    FCfgSetup = TStateFormsSetup::Create(Startup);
}

TMainForm::~TMainForm() {
    // Child windows closing as the frame goes must not reach its members already freed.
    FMdiArea->disconnect(this);
    // The application object outlives this window. Qt would drop the connection only in the
    // QObject destructor, after the members of this class are gone, and focus moving while the
    // children are destroyed would still reach FocusChanged.
    qApp->disconnect(this);
    // The pointer is cleared only if it still means this window, so the end of one window cannot
    // wipe out a newer one's entry.
    if (TheMainForm == this)
        TheMainForm = nullptr;
}

// The name becomes the object name, and Action() finds the action by it later, so each name has to
// be unique within the window. The full hint goes to the tool tip and the part after its bar to
// the status tip.
QAction* TMainForm::MakeAction(QLatin1StringView name, const QString& caption, const QString& hint,
                               const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(LongHint(hint));
    }
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Pointing at an action writes its hint to panel 2. An action without a hint has an empty
    // status tip and so clears the panel.
    connect(action, &QAction::hovered, this, [this, action] { SetStatusText(2, action->statusTip()); });
    return action;
}

// Searches the whole object tree under the window and gives null for an unknown name. Since
// MakeAction parents its actions to the window, they are found wherever they are shown.
QAction* TMainForm::Action(const QString& name) const { return findChild<QAction*>(name); }

// Also makes the toolbar with the active window's label and the company box. It stores the actions
// that other methods switch on and off later, so it has to run before any of those methods.
void TMainForm::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    FLogonAction = MakeAction(MainActions::LogonAsNewUser, QStringLiteral("&Logon as New User"),
                              QStringLiteral("Logon|Change login ID (or logoff)"));
    connect(FLogonAction, &QAction::triggered, this, [this] { LogonAsNewUser(); });
    file->addAction(FLogonAction);
    QAction* closeActive =
        MakeAction(MainActions::CloseActiveWindow, QStringLiteral("&Close Active Window"), QString());
    connect(closeActive, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* active = FMdiArea->activeSubWindow())
            active->close();
    });
    file->addAction(closeActive);
    QAction* closeAll = MakeAction(MainActions::CloseAll, QStringLiteral("Close &All"), QString());
    connect(closeAll, &QAction::triggered, this, &TMainForm::CloseAllItemClick);
    file->addAction(closeAll);
    file->addSeparator();
    QAction* exitAction = MakeAction(MainActions::Exit, QStringLiteral("E&xit"), QString());
    connect(exitAction, &QAction::triggered, this, [this] {
        // A slip from Close All onto Exit must not end the work on open deals unasked.
        if (Children.IsOpen(ilRegEntryForm) &&
            TMessages::Instance().MessageDlg(ExitWithDealsQuestion, TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
            return;
        // This is a request and no more: closeEvent closes the child windows first and can still
        // keep the program open.
        close();
    });
    file->addAction(exitAction);
    // These actions need a child window to work on. ActiveFormChange enables the whole list while
    // the area holds one and disables it otherwise, so a new window command belongs in this list.
    FWindowActions << closeActive << closeAll;

    // The Tools commands belong to services that connect themselves; until then they stay off.
    FToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    // Returns the action so that the caller can adjust or keep it, as is done for Inventory Update
    // and Restore below.
    auto tool = [this](QLatin1StringView name, const QString& caption) {
        QAction* action = MakeAction(name, caption, QString());
        action->setEnabled(false);
        FToolsMenu->addAction(action);
        return action;
    };
    tool(MainActions::TransactionList, QStringLiteral("&Transaction List..."));
    tool(MainActions::Recover, QStringLiteral("&Recover..."));
    tool(MainActions::Export, QStringLiteral("Export..."));
    tool(MainActions::Synchronize, QStringLiteral("&Synchronize"));
    tool(MainActions::SyncOffline, QStringLiteral("Sync Offline"));
    tool(MainActions::InventoryUpdate, QStringLiteral("&Inventory Update..."))->setVisible(false);
    FToolsMenu->addSeparator();
    tool(MainActions::Backup, QStringLiteral("&Backup..."));
    FRestoreAction = tool(MainActions::Restore, QStringLiteral("R&estore..."));
    // Enabling is left to UpdateRestore, which wants both a callback and an area without children.
    // The callback is tested again here because calling an empty std::function throws.
    connect(FRestoreAction, &QAction::triggered, this, [this] {
        if (OnRestore)
            OnRestore();
    });
    tool(MainActions::RebuildAll, QStringLiteral("Rebuild All"));
    QMenu* logs = FToolsMenu->addMenu(QStringLiteral("&View Logs"));
    // Each item opens the log of its kind; backup and updates have no log to show.
    for (const auto& [name, caption, kind] :
         {std::tuple{MainActions::ViewLogRestore, "&Restore", 1},
          std::tuple{MainActions::ViewLogRebuild, "Reb&uild", 2},
          std::tuple{MainActions::ViewLogDaily, "&Daily", 3},
          std::tuple{MainActions::ViewLogErrors, "&Errors", 4},
          std::tuple{MainActions::ViewLogComm, "&Communications", 5},
          std::tuple{MainActions::ViewLogBackup, "&Backup", 0},
          std::tuple{MainActions::ViewLogUpdates, "&Updates", 6}}) {
        QAction* action = MakeAction(name, QString::fromLatin1(caption), QString());
        // Kinds 1 to 5 are shown, so Backup with 0 and Updates with 6 are made but stay hidden and
        // disabled. The kind is the number that LogItemClick passes to the log viewer.
        const bool shown = kind >= 1 && kind <= 5;
        action->setEnabled(shown);
        action->setVisible(shown);
        connect(action, &QAction::triggered, this, [this, kind = kind] { LogItemClick(kind); });
        logs->addAction(action);
    }
    FToolsMenu->addSeparator();
    tool(MainActions::Options, QStringLiteral("&Options..."));

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    QAction* cascade = MakeAction(MainActions::Cascade, QStringLiteral("&Cascade"), QString());
    connect(cascade, &QAction::triggered, FMdiArea, &QMdiArea::cascadeSubWindows);
    QAction* tile = MakeAction(MainActions::Tile, QStringLiteral("&Tile"), QString());
    connect(tile, &QAction::triggered, FMdiArea, &QMdiArea::tileSubWindows);
    QAction* arrange = MakeAction(MainActions::Arrange, QStringLiteral("&Arrange"), QString());
    connect(arrange, &QAction::triggered, FMdiArea, &QMdiArea::tileSubWindows);
    QAction* minimize = MakeAction(MainActions::MinimizeAll, QStringLiteral("&Minimize All"), QString());
    connect(minimize, &QAction::triggered, this, [this] {
        const QList<QMdiSubWindow*> windows = FMdiArea->subWindowList();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            (*it)->showMinimized();
    });
    for (QAction* action : {cascade, tile, arrange, minimize})
        window->addAction(action);
    FWindowActions << cascade << tile << arrange << minimize;
    FWindowMenu = window;
    // The numbered window entries are rebuilt each time the menu is about to open, so nothing has
    // to keep them current as windows come, go or change their titles.
    connect(window, &QMenu::aboutToShow, this, &TMainForm::FillWindowList);

    QAction* ostrel = MakeAction(MainActions::Ostrel, QStringLiteral("&Ostrel"), QString());
    connect(ostrel, &QAction::triggered, this, &TMainForm::OstrelMenuClick);
    menuBar()->addAction(ostrel);
    FMessagesAction = MakeAction(MainActions::Messages, QStringLiteral("&Messages"), QString());
    connect(FMessagesAction, &QAction::triggered, this, &TMainForm::MessagesMenuClick);
    menuBar()->addAction(FMessagesAction);
    FUpdatesAction =
        MakeAction(MainActions::Updates, QStringLiteral("&Updates"), QStringLiteral("Check for Software Updates"));
    // Stays off until the host link reports a pending update. ActiveFormChange and
    // ShowHostIndicators both set this state.
    FUpdatesAction->setEnabled(false);
    connect(FUpdatesAction, &QAction::triggered, this, &TMainForm::UpdatesMenuClick);
    menuBar()->addAction(FUpdatesAction);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* contents =
        MakeAction(MainActions::Contents, QStringLiteral("&Contents"), QString(), QKeySequence::HelpContents);
    connect(contents, &QAction::triggered, this, &TMainForm::HelpContents);
    QAction* chat = MakeAction(MainActions::LiveChat, QStringLiteral("&Live Chat"), QString());
    connect(chat, &QAction::triggered, this, &TMainForm::LiveChatClick);
    QAction* support = MakeAction(MainActions::SupportOnWeb, QStringLiteral("&Marlow Support on the Web"), QString());
    connect(support, &QAction::triggered, this, &TMainForm::OpenSupportLink);
    QAction* contact = MakeAction(MainActions::ContactUs, QStringLiteral("Contact &Us"), QString());
    connect(contact, &QAction::triggered, this, [this] { OpenLink(TLinkURLs::Instance().GetContactLinkURL()); });
    QAction* remote = MakeAction(MainActions::RemoteSupport, QStringLiteral("&Remote Support"), QString());
    connect(remote, &QAction::triggered, this, [this] { OpenLink(TLinkURLs::Instance().GetRemoteLinkURL()); });
    QAction* release = MakeAction(MainActions::ReleaseNotes, QStringLiteral("Release &Notes"), QString());
    connect(release, &QAction::triggered, this, [this] { OpenLink(TLinkURLs::Instance().GetReleaseLinkURL()); });
    QAction* about = MakeAction(MainActions::About, QStringLiteral("&About"), QString());
    connect(about, &QAction::triggered, this, &TMainForm::ShowAbout);
    for (QAction* action : {contents, chat, support, contact, remote, release})
        help->addAction(action);
    help->addSeparator();
    help->addAction(about);

    FToolBar = addToolBar(QStringLiteral("ToolBar"));
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setMovable(false);
    FToolBar->setStyleSheet(
        QStringLiteral("QToolBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1F3F7F, stop:1 #7F9FCF); }"));
    FActiveFormLbl = new QLabel(QStringLiteral("Form"), FToolBar);
    FActiveFormLbl->setObjectName(QStringLiteral("ActiveFormLbl"));
    FActiveFormLbl->setStyleSheet(QStringLiteral("color: white; font-weight: bold; padding-left: 8px;"));
    auto* spacer = new QWidget(FToolBar);
    // The expanding spacer takes up the free width, which keeps the label at the left and the
    // company box at the right end of the bar.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FCompanyCombo = new QComboBox(FToolBar);
    FCompanyCombo->setObjectName(QStringLiteral("CompanyCombo"));
    FCompanyCombo->setMinimumWidth(220);
    FToolBar->addWidget(FActiveFormLbl);
    FToolBar->addWidget(spacer);
    FToolBar->addWidget(FCompanyCombo);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so selecting
    // an entry in code starts no logon. It also comes when the same entry is picked again, which
    // CompanyComboChange sorts out.
    connect(FCompanyCombo, &QComboBox::activated, this, &TMainForm::CompanyComboChange);
}

// Runs after BuildMenus: the Transaction List, Recover and Synchronize actions connected here were
// made there. Which commands are enabled depends on whether Startup offers the inventory and
// registration modules.
void TMainForm::BuildNavigationPane() {
    FNavPane = new QToolBox(this);
    FNavPane->setObjectName(QStringLiteral("jnpMain"));
    FNavPane->setMinimumWidth(190);
    // Builds one page with a button for each action, in list order. The buttons mirror their
    // actions, so later code switches the action and leaves the button alone.
    auto page = [this](const QString& caption, const QList<QAction*>& actions) {
        auto* widget = new QWidget(FNavPane);
        auto* column = new QVBoxLayout(widget);
        column->setContentsMargins(6, 6, 6, 6);
        for (QAction* action : actions) {
            auto* button = new QToolButton(widget);
            button->setDefaultAction(action);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setObjectName(QStringLiteral("btn") + action->objectName());
            button->setAttribute(Qt::WA_Hover);
            // Brings the button's Enter and Leave events to eventFilter, which turns the hover
            // help on and off.
            button->installEventFilter(this);
            column->addWidget(button);
        }
        column->addStretch();
        FNavPane->addItem(widget, caption);
    };
    // Gives the action back, so that it can be disabled right inside a page's list. Those that
    // have a handler below are enabled there once the module they need is present.
    auto off = [](QAction* action) {
        action->setEnabled(false);
        return action;
    };

    FAccountingAction = off(MakeAction(MainActions::Accounting, QStringLiteral("&Accounting"),
                                       QStringLiteral("Accounting|Select to display accounting interface windows")));
    page(QStringLiteral("&Process"),
         {MakeAction(MainActions::Inventory, QStringLiteral("In&ventory"),
                     QStringLiteral("Inventory|Select to display a list of inventory for this station and view the "
                                    "status of each item")),
          off(MakeAction(MainActions::InquiryList, QStringLiteral("&Inquiry"),
                         QStringLiteral("Inquiry List|Select to show a list of inquiries or enter new inquiry "
                                        "transactions"))),
          off(MakeAction(MainActions::RegistrationList, QStringLiteral("&Registration"),
                         QStringLiteral("Registration List|Select to display the list of transactions for processing"))),
          FAccountingAction,
          off(MakeAction(MainActions::PurchaseOrder, QStringLiteral("P&urchase Order"),
                         QStringLiteral("Purchase Order|Select to open the purchase order processing window")))});

    connect(Action(MainActions::Inventory), &QAction::triggered, this, [this] { OpenInventoryList(); });
    connect(FAccountingAction, &QAction::triggered, this, [this] { OpenAccountingList(); });
    if (QAction* purchaseOrder = Action(MainActions::PurchaseOrder)) {
        // Without the inventory module there is nothing for the window to work on, so the command
        // stays grey; OpenPurchaseOrder makes the same test again.
        purchaseOrder->setEnabled(Startup.InvDM() != nullptr);
        connect(purchaseOrder, &QAction::triggered, this, [this] { OpenPurchaseOrder(false); });
    }
    // These three commands read the registration tables. Without the module they remain disabled
    // and unconnected.
    if (Startup.RegDataModule()) {
        QAction* regList = Action(MainActions::RegistrationList);
        regList->setEnabled(true);
        connect(regList, &QAction::triggered, this, [this] { OpenRegList(false); });
        QAction* transactionList = Action(MainActions::TransactionList);
        transactionList->setEnabled(true);
        connect(transactionList, &QAction::triggered, this, &TMainForm::ShowTransactionList);
        QAction* recover = Action(MainActions::Recover);
        recover->setEnabled(true);
        // Recover goes straight to the recovery window with no chosen deals, after the same check
        // for an open deal that ShowTransactionList makes.
        connect(recover, &QAction::triggered, this, [this] {
            if (!DealOpenRefused())
                RecoverDeals();
        });
    }
    if (QAction* synchronize = Action(MainActions::Synchronize)) {
        synchronize->setEnabled(Startup.InvDM() != nullptr);
        connect(synchronize, &QAction::triggered, this, &TMainForm::SynchronizeItemClick);
    }

    QAction* dmvForms = MakeAction(MainActions::DmvForms, QStringLiteral("DMV Forms"),
                                   QStringLiteral("DMV Forms|Launch internet explorer and go to the DMV froms website"),
                                   QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    connect(dmvForms, &QAction::triggered, this, [this] { OpenLink(TLinkURLs::DMVFormsPageURL()); });
    // Ctrl+Alt+D runs DMV Forms only; Complete Report has no key of its own.
    page(QStringLiteral("Rep&orts"),
         {off(MakeAction(MainActions::InventoryReports, QStringLiteral("Inventory"),
                         QStringLiteral("Inventory Reports|Select to view the various inventory reports for your company"),
                         QKeySequence(QStringLiteral("Ctrl+Alt+V")))),
          off(MakeAction(MainActions::InquiryReports, QStringLiteral("Inquiry"),
                         QStringLiteral("Inquiry Reports|Select to view previously run inquiry transactions that have "
                                        "been run from this station"),
                         QKeySequence(QStringLiteral("Ctrl+Alt+I")))),
          off(MakeAction(MainActions::BundleReports, QStringLiteral("Bundle"),
                         QStringLiteral("Bundle Reports|Select to view list of dates of various bundle reports "
                                        "available on your system"),
                         QKeySequence(QStringLiteral("Ctrl+Alt+B")))),
          off(MakeAction(MainActions::RegistrationReports, QStringLiteral("Registration"),
                         QStringLiteral("Registration Reports|Select to view the various reprint options for title and "
                                        "registration reports"),
                         QKeySequence(QStringLiteral("Ctrl+Alt+R")))),
          dmvForms,
          off(MakeAction(MainActions::CompleteReports, QStringLiteral("Complete Report"),
                         QStringLiteral("Complete Reports|Select to view the date range options for complete reports"))),
          off(MakeAction(MainActions::SuspenseReports, QStringLiteral("Suspense Report"), QString())),
          off(MakeAction(MainActions::QaFees, QStringLiteral("QA Fees"), QString()))});
    if (QAction* inventoryReports = Action(MainActions::InventoryReports)) {
        inventoryReports->setEnabled(Startup.InvDM() != nullptr);
        connect(inventoryReports, &QAction::triggered, this, [this] { OpenInventoryReports(); });
    }

    if (Startup.RegDataModule()) {
        QAction* regReports = Action(MainActions::RegistrationReports);
        regReports->setEnabled(true);
        connect(regReports, &QAction::triggered, this, [this] { OpenRegList(true); });
    }

    QAction* commSetup = MakeAction(MainActions::CommSetup, QStringLiteral("Setup"),
                                    QStringLiteral("Setup|Select to view or change communications options"));
    connect(commSetup, &QAction::triggered, this, [this] { FLogon->CommSetup(); });
    QAction* passwordUpdate = MakeAction(MainActions::PasswordUpdate, QStringLiteral("Password Update"),
                                         QStringLiteral("Password Update|Select to change your password"));
    connect(passwordUpdate, &QAction::triggered, this, [this] { FLogon->PasswordUpdate(); });
    page(QStringLiteral("&Communication"), {commSetup, passwordUpdate});

    // The selection is the index into MaintActionNames and not the button's place on the page.
    // Insurance is the first button but passes 4, and MaintItemClick finds its action again at
    // MaintActionNames[4].
    auto maint = [this](QLatin1StringView name, const QString& caption, const QString& hint, int selection) {
        QAction* action = MakeAction(name, caption, hint);
        connect(action, &QAction::triggered, this, [this, selection] {
            if (MaintenanceList)
                MaintenanceList(selection);
        });
        return action;
    };
    QAction* passPref = MakeAction(MainActions::PasswordPreference, QStringLiteral("Authentication"),
                                   QStringLiteral("Authentication|Password Reset Preference"));
    connect(passPref, &QAction::triggered, this, [this] { FLogon->PassPref(); });
    page(QStringLiteral("&Maintenance"),
         {maint(MainActions::Insurance, QStringLiteral("Insurance"),
                QStringLiteral("Insurance|Select to view or edit list of sellers of which you may do processing on "
                               "behalf of"),
                4),
          maint(MainActions::LienholderMaint, QStringLiteral("Lienholder"),
                QStringLiteral("Lienholder|Select to see a list of lien holders available"), 2),
          maint(MainActions::OwnerMaint, QStringLiteral("Owner"),
                QStringLiteral("Owner|Select to view or add owners to the owner selection list"), 1),
          maint(MainActions::CompanyMaint, QStringLiteral("Company"),
                QStringLiteral("Company|Select to view company properties or add a new company for processing"), 0),
          maint(MainActions::ConsolidatedMaint, QStringLiteral("Consolidated Dlr"),
                QStringLiteral("Consolidated Dealer|Select to view or add dealers to the consolidated dealer list"), 3),
          maint(MainActions::DefineDefaults, QStringLiteral("Define Defaults"),
                QStringLiteral("Define Defaults|Select to view or edit customized default entries for transactions"), 5),
          passPref});

    auto* dock = new QToolBar(QStringLiteral("Navigation"), this);
    // EnableFunctions finds the bar by this object name to show or hide it, so the two strings
    // must stay the same.
    dock->setObjectName(QStringLiteral("NavigationBar"));
    dock->setMovable(false);
    dock->addWidget(FNavPane);
    addToolBar(Qt::LeftToolBarArea, dock);
}

void TMainForm::BuildStatusBar() {
    // Panel 0 shows the station type, panel 2 the hints and panel 3 the date. Panel 2 alone has a
    // stretch factor, so it takes the width that is left over.
    const int widths[4] = {55, 50, 370, 75};
    for (int i = 0; i < 4; ++i) {
        FPanels[i] = new QLabel(statusBar());
        FPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        FPanels[i]->setMinimumWidth(widths[i]);
        FPanels[i]->setFrameShape(QFrame::Panel);
        FPanels[i]->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(FPanels[i], i == 2 ? 1 : 0);
    }
    // The status bar's context menu opens the memory meter while MessageDisplay is on.
    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(statusBar(), &QWidget::customContextMenuRequested, this, [this] { StatusBarContextMenu(); });
    // The hint panel follows the focused control of the active child window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

void TMainForm::StatusBarContextMenu() {
    if (!Startup.Settings().MessageDisplay())
        return;
    // One meter at a time: another request brings the open one up instead of a second icon.
    if (!FMemForm)
        FMemForm = new TMemForm(this);
    FMemForm->show();
    FMemForm->raise();
}

void TMainForm::FocusChanged(QWidget* now) {
    // The current child even while the frame itself is not the active window.
    QMdiSubWindow* active = FMdiArea->currentSubWindow();
    // Only focus inside the current child changes the hint. When focus goes to a menu, a dialog or
    // another program, the last hint stays, and a null widget is passed when no control has the
    // focus.
    if (now && active && active->widget() && active->widget()->isAncestorOf(now))
        SetStatusText(2, LongHint(now->toolTip()));
}

void TMainForm::SetStatusBar() {
    // Type 1 shows "F & I". A value outside 0 to 3 leaves the panel blank instead of reading past
    // the table.
    const int type = Startup.Settings().StationType();
    FPanels[0]->setText(type >= 0 && type < 4 ? QString::fromLatin1(StationTypeNames[type]) : QString());
}

// --- company box --------------------------------------------------------------------------------

void TMainForm::PopulateCompanyComboList() {
    QStringList names;
    QList<int> ids;
    // The two lists run in parallel, name i belonging to id i, and the id is stored as the entry's
    // data. ids.value(i) gives 0 if the id list should be shorter.
    CompanyNames(names, ids);
    const QSignalBlocker block(FCompanyCombo);
    FCompanyCombo->clear();
    for (int i = 0; i < names.size(); ++i)
        FCompanyCombo->addItem(names[i], ids.value(i));
    // If the current company's name is not in the list, findText gives -1 and the box shows no
    // selection.
    FCompanyCombo->setCurrentIndex(FCompanyCombo->findText(CurrentCompanyName(), Qt::MatchExactly));
    FCompanyCombo->setMaxVisibleItems(std::max(1, int(names.size())));
    const bool selected = FCompanyCombo->currentIndex() >= 0;
    // With no company selected there is nothing to log on to, so the toolbar and the Logon command
    // are disabled. SetupCompany calls this method again after its editor, which frees them once a
    // company is there.
    FToolBar->setEnabled(selected);
    FLogonAction->setEnabled(selected);
}

// The user has already changed the box when this runs, while the current company is still the old
// one. Each way out must therefore either make the picked company current or put the box back.
void TMainForm::CompanyComboChange(int index) {
    const int picked = FCompanyCombo->itemData(index).toInt();
    // The company already shown picked again: nothing changes, no window closes.
    if (picked == CurrentCompanyId())
        return;
    // The open deal is saved into its own company, before the tables point at another.
    if (!CloseRegEntryForm()) {
        SelectCompanyEntry(CurrentCompanyName());
        return;
    }
    {
        // The logon runs while the box shows the picked company, which the logon loop can read
        // through SelectedCompanyId or CompanyBoxText. The current company changes only after the
        // logon succeeds.
        if (RunLogon()) {
            MakeCompanyCurrent(picked);
            // The token was fetched under the former company's code, as OpenSupportLink shows, so
            // it must not be carried over to the next one.
            Startup.Link().ClearToken();
            // Takes no id of its own, so it has to come after MakeCompanyCurrent.
            ResetCompanyDatabases();
            CompanyChanged();
            if (AfterLogon)
                AfterLogon();
            return;
        }
        // A logon that failed or was given up sets the box back to the company that is still
        // current. The child windows are closed all the same, because RunLogon has by then logged
        // the last user off.
        SelectCompanyEntry(CurrentCompanyName());
    }
    CompanyChanged();
}

// With companies on file this opens their maintenance list. With none it runs the company editor,
// and the steps after it wait until that editor has closed.
void TMainForm::SetupCompany() {
    if (CompanyRowsExist()) {
        if (MaintenanceList)
            MaintenanceList(0);
        return;
    }
    if (CompanyEditor)
        CompanyEditor(this);
    // An id above zero tells that the editor left a current company behind. If the user gave up
    // there is none, and no tables are opened.
    if (CurrentCompanyId() > 0 && Startup.RegDataModule()) {
        Startup.RegDataModule()->OpenVehTbls();
        ResetCompanyDatabases();
    }
    PopulateCompanyComboList();
}

// Accounting is offered only when its module exists and reports itself enabled. An exception on
// the way is reported and counts as not enabled, so a failure here does not stop a logon or a
// change of company.
void TMainForm::EnableAccountingButton() {
    bool enabled = false;
    try {
        enabled = Startup.AI() && Startup.AI()->Enabled();
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TdmdAI"));
    }
    FAccountingAction->setVisible(enabled);
    FAccountingAction->setEnabled(enabled);
}

void TMainForm::OpenAccountingList() {
    if (OpenMaximizedChild(ilAccountingForm, [] { return TAIAccounting::CreateAccountingList(nullptr); }))
        FActiveFormLbl->setText(QStringLiteral("Accounting"));
}

// --- child windows ------------------------------------------------------------------------------------

QWidget* TMainForm::OpenChild(TInfoList item, const std::function<QWidget*()>& create) {
    return Children.Open(item, [this, item, &create]() -> QWidget* {
        // Read before the window is made, because a new child becomes the current one. It is where
        // the user returns when the new window closes.
        QPointer<QMdiSubWindow> openedFrom = FMdiArea->currentSubWindow();
        QWidget* window = create ? create() : nullptr;
        // A window that already sits in a frame is not wrapped a second time; it has its kind and
        // its filter already.
        if (window && !qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            QMdiSubWindow* frame = FMdiArea->addSubWindow(window);
            // The entry goes when the window closes (a new window at the same address replaces it).
            FOpenedFrom.insert(frame, openedFrom);
            // The frame, and its window with it, is destroyed on closing. Frames kept for later
            // are therefore held in QPointers, which turn null by themselves.
            frame->setAttribute(Qt::WA_DeleteOnClose);
            // Windows that do not unregister themselves still leave the register when they close.
            for (QWidget* watched : {static_cast<QWidget*>(frame), window}) {
                // Both are marked because either can be closed first: the frame by its close box,
                // or the inner window by its own close(). ChildClosing works out the other one
                // from whichever it gets.
                watched->setProperty(ChildKindProperty, int(item));
                watched->installEventFilter(this);
            }
        }
        return window;
    });
}

// Reports an exception from creating the window and answers null, so callers test the result and
// need no handler of their own.
QWidget* TMainForm::OpenMaximizedChild(TInfoList item, const std::function<QWidget*()>& create) {
    QWidget* window = nullptr;
    try {
        window = OpenChild(item, create);
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
        return nullptr;
    }
    if (!window)
        return nullptr;
    // The frame is what fills the area, so it is maximised and not the window within it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->showMaximized();
    window->show();
    return window;
}

// Called from eventFilter before the close event reaches its target, so nothing is closed yet and
// the close may still be refused. It collects what SettleClose will need and leaves the decision
// to it.
void TMainForm::ChildClosing(QObject* watched) {
    const auto item = TInfoList(watched->property(ChildKindProperty).toInt());
    auto* widget = qobject_cast<QWidget*>(watched);
    // The watched object may be the frame or the inner window, and both are worked out from it.
    // QPointers hold them because either may be destroyed before SettleClose runs.
    QPointer<QWidget> window = qobject_cast<QMdiSubWindow*>(widget) ? static_cast<QMdiSubWindow*>(widget)->widget() : widget;
    QPointer<QWidget> frame = qobject_cast<QMdiSubWindow*>(widget) ? widget : widget->parentWidget();
    // Where to go back to is taken now: closing lets the area bring any child forward.
    auto* closing = qobject_cast<QMdiSubWindow*>(frame.data());
    QList<QPointer<QMdiSubWindow>> back;
    // The window this one was opened from comes first, followed by the others in order of last
    // use. If the opener has gone, its entry is null and is passed over.
    if (closing)
        back << FOpenedFrom.value(closing);
    back += FUsed;
    // Whether the close was refused is known only after the event. A window may ask a question
    // or show its progress while it closes, each running events of its own: a deferred deletion
    // waits until control is back in this loop, past them, where a timer would not.
    (new TAfterEvent(this, [=, this] { SettleClose(item, window, frame, closing, back); }))->deleteLater();
}

// The closing pointer may be dangling by now. It serves only for comparison and must not be
// dereferenced; the QPointers tell what is still alive.
void TMainForm::SettleClose(TInfoList item, const QPointer<QWidget>& window, const QPointer<QWidget>& frame,
                            QMdiSubWindow* closing, const QList<QPointer<QMdiSubWindow>>& back) {
    // A refused close leaves both the window and its frame on screen. If either is destroyed or
    // hidden, the close went through.
    const bool gone = !window || window->isHidden() || !frame || frame->isHidden();
    if (!gone)
        return;
    // An inner window that closed itself can leave its empty frame standing, so the frame is
    // closed after it.
    if (frame && !frame->isHidden())
        frame->close();
    // The register may hold a newer window of the same kind by this time. Its entry is removed
    // only if it is still the window that closed.
    if (Children.Window(item) == window.data())
        RemoveFromInfoList(item);
    ActivateAfterClose(closing, back);
}

void TMainForm::NoteActivation(QMdiSubWindow* frame) {
    // Dead entries and an earlier mention of this frame are taken out, so the list has no
    // duplicates and runs from last used to longest unused. With A, B in the list, activating B
    // gives B, A.
    FUsed.removeIf([frame](const QPointer<QMdiSubWindow>& used) { return !used || used == frame; });
    if (frame)
        FUsed.prepend(frame);
}

void TMainForm::ActivateAfterClose(QMdiSubWindow* closed, const QList<QPointer<QMdiSubWindow>>& back) {
    QMdiSubWindow* target = nullptr;
    // Takes the first frame that still exists, is not the one closed, is not hidden and still
    // belongs to this area.
    for (const QPointer<QMdiSubWindow>& frame : back)
        if (frame && frame != closed && !frame->isHidden() && frame->mdiArea() == FMdiArea) {
            target = frame;
            break;
        }
    // With nothing to go back to, no activation follows that would refresh the label and the hint,
    // so it is done here.
    if (!target) {
        ActiveFormChange();
        return;
    }
    // Brought back to normal size first, or the user would return to a mere title bar.
    if (target->isMinimized())
        target->showNormal();
    FMdiArea->setActiveSubWindow(target);
    // Focus goes back to the control last used in that window, or to the window itself if it has
    // none.
    if (QWidget* child = target->widget())
        (child->focusWidget() ? child->focusWidget() : child)->setFocus(Qt::OtherFocusReason);
}

void TMainForm::SynchronizeItemClick() {
    // The module may be missing, and then nothing happens and no success is announced.
    TInvDM* dm = Startup.InvDM();
    // InvResync answers true when it failed (and has said why).
    if (dm && !dm->InvResync())
        TMessages::Instance().MessageDlg(QStringLiteral("Inventory resynchronization is successful"),
                                         TMsgKind::Information, TMsgButtons::Ok);
}

void TMainForm::OpenInventoryList() {
    TInvDM* dm = Startup.InvDM();
    if (!dm)
        return;
    if (!OpenMaximizedChild(ilInvForm, [dm] { return new TInvListForm(*dm); }))
        return;
    // The action's text is reused without its mnemonic sign: "In&ventory" becomes "Inventory" in
    // the label.
    if (QAction* action = Action(MainActions::Inventory))
        FActiveFormLbl->setText(QString(action->text()).remove(u'&'));
}

void TMainForm::OpenPurchaseOrder(bool create) {
    TInvDM* dm = Startup.InvDM();
    if (!dm)
        return;
    // Maximised: the window's pages and order grids need the room.
    auto* form = qobject_cast<TfrmPoMain*>(OpenMaximizedChild(ilPoForm, [this, dm] {
        auto* made = new TfrmPoMain(*dm, TdmReport::Instance());
        // The window changes its caption while it stays active, which sends no activation signal.
        // This connection brings the label up to date; it is made together with the form, so once
        // for each form.
        connect(made, &TfrmPoMain::CaptionChanged, this, &TMainForm::SimActiveFormChangeEvent);
        return made;
    }));
    if (!form)
        return;
    // Queued so that the window is up before the new order begins. The form is the timer's
    // context, so the call is dropped if the form has gone by then.
    if (create)
        QTimer::singleShot(0, form, [form] { form->CreateMessage(); });
    SimActiveFormChangeEvent();
}

void TMainForm::OpenInventoryReports() {
    TInvDM* dm = Startup.InvDM();
    if (!dm)
        return;
    if (OpenMaximizedChild(ilInvRptForm, [dm] { return new TfrmInvReport(*dm); }))
        SimActiveFormChangeEvent();
}

void TMainForm::ShowRegEntryForm(bool p_LoadDocs) {
    TRegDataModule* dm = Startup.RegDataModule();
    if (!dm)
        return;
    // Set before the form is opened, so that the value is in place from its first steps on.
    bLoadDocs = p_LoadDocs;
    auto* form = qobject_cast<TfrmRegEntry*>(OpenChild(ilRegEntryForm, [dm] { return new TfrmRegEntry(*dm); }));
    if (!form)
        return;
    form->show();
    // The form takes the list's hand-over when it is first activated; a main window that is not
    // the active window (no window manager, another program in front) sends no activation.
    form->FormActivate();
    // DealOpenRefused reads this flag to hold back the recovery commands while a deal is on
    // screen.
    IsRegEntryScreenOpened = true;
}

// One window serves as both the registration list and the reports list. The mode is set at each
// call and not only on creation, so asking for the other use switches a window that is already
// open.
void TMainForm::OpenRegList(bool report) {
    TRegDataModule* dm = Startup.RegDataModule();
    if (!dm)
        return;
    TfrmRegList* list = nullptr;
    try {
        list = qobject_cast<TfrmRegList*>(OpenChild(ilRegForm, [dm] { return new TfrmRegList(*dm); }));
        if (!list)
            return;
        if (auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget()))
            frame->showMaximized();
        list->show();
        list->SetUseAsReport(report);
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
}

// Answers true when the request must stop, having told the user why, so the caller only has to
// return.
bool TMainForm::DealOpenRefused() {
    if (!IsRegEntryScreenOpened)
        return false;
    TMessages::Instance().MessageDlg(QStringLiteral("Please exit out of the deal and try again."),
                                     TMsgKind::Information, TMsgButtons::Ok);
    return true;
}

void TMainForm::ShowTransactionList() {
    if (DealOpenRefused())
        return;
    QStringList controls;
    {
        // The inner block ends the dialog's life before RecoverDeals opens the next one; the
        // chosen controls are copied out first.
        TfrmRLst dialog(this);
        if (dialog.exec() != TfrmRLst::RecoverResult)
            return;
        controls = dialog.SelectedControls();
    }
    RecoverDeals(controls);
}

// An empty list means no choice was made, and the deals still waiting for the host's answer are
// offered in its place.
void TMainForm::RecoverDeals(const QStringList& controls) {
    QStringList papers;
    try {
        // The deals whose host answer a send did not learn are offered, so one Transmit recovers them.
        QStringList awaiting;
        // The company's tables can be asked only when the module exists and a company is current;
        // otherwise the list of waiting deals stays empty.
        if (TRegDataModule* dm = Startup.RegDataModule(); dm && CurrentCompanyId() > 0) {
            try {
                awaiting = THost::AwaitingRecovery(dm->Databases().Company());
            } catch (const std::exception&) {
                // Without the company's tables nothing waits; the window opens empty.
            }
        }
        TfrmRecover dialog(this);
        dialog.SetRecoverList(controls.isEmpty() ? awaiting : controls);
        dialog.exec();
        // Of the settled deals, only those that were waiting for an answer before the dialog count
        // here. Deals chosen by hand that were not waiting are recovered without printing.
        papers = dialog.SettledAmong(awaiting);
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
    // Those deals never had their papers: they come out as the send would have printed them.
    if (!papers.isEmpty() && PrintRecoveredPapers)
        PrintRecoveredPapers(papers);
    // A recovery changes the deals' statuses; the open list shows them as they now stand.
    if (auto* list = findChild<TfrmRegList*>())
        list->Reload();
}

void TMainForm::MaintItemClick(int selection) {
    TRegDataModule* dm = Startup.RegDataModule();
    // The upper limit matches the six entries of MaintActionNames, which is indexed further down.
    // A seventh kind needs both changed.
    if (!dm || selection < 0 || selection > 5)
        return;
    auto* view = qobject_cast<TfrmMaintView*>(OpenChild(ilMaintForm, [dm] { return new TfrmMaintView(*dm); }));
    if (!view)
        return;
    // Must be set before Initialize. All six lists share one window kind, so the selection and the
    // set-up are done at each call and not when the window is made.
    view->MaintId = selection;
    try {
        view->Initialize();
    } catch (...) {
        // The failure is reported and the window is still titled and shown below.
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
    view->setWindowTitle(SelectedCaption() + QStringLiteral(" Maintenance List"));
    // Selection 2 finds the lienholder action, and the label reads "Lienholder".
    if (QAction* action = Action(MaintActionNames[selection]))
        FActiveFormLbl->setText(QString(action->text()).remove(u'&'));
    // The list fills the window area, so that its per-cent columns show whole names.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
        frame->showMaximized();
    view->show();
}

void TMainForm::RunCompanyEditor(QWidget* parent) {
    TRegDataModule* dm = Startup.RegDataModule();
    if (!dm)
        return;
    TfrmCompMaint editor(*dm, parent);
    // The editor is prepared for a new company before it is shown. exec() then holds the caller
    // until the user is done, which SetupCompany relies on when it looks for a current company
    // afterwards.
    editor.SetTag(0);
    editor.NewExecute();
    editor.exec();
}

void TMainForm::FillWindowList() {
    for (QAction* action : FWindowListActions) {
        FWindowMenu->removeAction(action);
        // Taken out of the menu at once but destroyed later, so an action whose signal is still
        // being handled is not deleted under it.
        action->deleteLater();
    }
    FWindowListActions.clear();
    const QList<QMdiSubWindow*> windows = FMdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    FWindowListActions << FWindowMenu->addSeparator();
    QMdiSubWindow* active = FMdiArea->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow* frame : windows) {
        QString caption = frame->widget() ? frame->widget()->windowTitle() : frame->windowTitle();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a caption's "&" is no mnemonic
        // The first nine get a digit to pick them by key.
        ++number;
        // The first window with the caption "A&B" reads "&1 A&&B", and the tenth starts with a
        // plain "10". The caption goes in with the last arg(), so a "%1" inside it is not
        // replaced.
        const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction* action = FWindowMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(frame == active);
        // The entry holds a QPointer because the window can close between filling the menu and the
        // click.
        connect(action, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(frame)] {
            if (!frame)
                return;
            if (frame->isMinimized())
                frame->showNormal();
            FMdiArea->setActiveSubWindow(frame);
        });
        FWindowListActions << action;
    }
}

void TMainForm::CloseAllItemClick() { Children.CloseAll(); }

void TMainForm::UpdateRestore(bool noChildren) {
    // The register's answer is kept apart from the button's state, as the button also needs a
    // callback to run.
    FRestoreAllowed = noChildren;
    FRestoreAction->setEnabled(noChildren && OnRestore);
}

// For forms whose caption changes without any change of the active window.
void TMainForm::SimActiveFormChangeEvent() { ActiveFormChange(); }

void TMainForm::ActiveFormChange() {
    // Everything here is worked out afresh from the present state, so the method can be called at
    // any time and as often as needed.
    const bool children = !FMdiArea->subWindowList().isEmpty();
    for (QAction* action : FWindowActions)
        action->setEnabled(children);
    FUpdatesAction->setEnabled(!Startup.Link().UpdatePending().isEmpty());
    QMdiSubWindow* active = FMdiArea->activeSubWindow();
    // A child without a title leaves the program's display name in the label, as does an area with
    // no active child.
    if (active && active->widget() && !active->widget()->windowTitle().isEmpty())
        FActiveFormLbl->setText(active->widget()->windowTitle());
    else
        FActiveFormLbl->setText(QApplication::applicationDisplayName());
    // The hint belongs to the window in front: a closed window's hint goes with it.
    QWidget* focused = active && active->widget() ? active->widget()->focusWidget() : nullptr;
    SetStatusText(2, focused ? LongHint(focused->toolTip()) : QString());
}

// --- posted requests -----------------------------------------------------------------------------------

void TMainForm::PostStringMessage(int dlgType, int stringId) {
    // Queued, so the caller goes on at once and the box appears when the event loop comes round.
    // The text is looked up only then, and the call is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this, dlgType, stringId] { ShowStringMessage(dlgType, stringId); },
                              Qt::QueuedConnection);
}

void TMainForm::ShowStringMessage(int dlgType, int stringId) {
    const QString text = ResString(Startup.EditionLibrary(), stringId, 254);
    TMsgKind kind = TMsgKind::Information;
    // 0 is a warning, 1 an error and 3 a confirmation; every other number, 2 among them, shows as
    // information. The box has just an OK button, so a confirmation brings back no answer.
    switch (dlgType) {
    case 0:
        kind = TMsgKind::Warning;
        break;
    case 1:
        kind = TMsgKind::Error;
        break;
    case 3:
        kind = TMsgKind::Confirmation;
        break;
    default:
        break;
    }
    TMessages::Instance().MessageDlg(text, kind, TMsgButtons::Ok);
}

void TMainForm::PostUserMessage(int wParam, const QString& text) {
    // The text is captured by value, since the handler runs after the caller has returned.
    QMetaObject::invokeMethod(this, [this, wParam, text] { HandleUserMessage(wParam, text); }, Qt::QueuedConnection);
}

void TMainForm::HandleUserMessage(int wParam, const QString& text) {
    // The company setup of case 2 has to finish before its logon, which needs a company. The text
    // matters only to case 123456, which writes it to the hint panel; unknown numbers are ignored.
    switch (wParam) {
    case 0:
        RunLogon();
        break;
    case 1:
        DailyTimerTick();
        break;
    case 2:
        SetupCompany();
        RunLogon();
        break;
    case 123456:
        SetStatusText(2, text);
        break;
    default:
        break;
    }
}

// --- showing and closing ---------------------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever a hidden window returns, but the logon queued by FormShow
    // belongs to the first one alone.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The kind property marks the frames and windows set up by OpenChild, which tells their
    // closing from that of other watched widgets.
    if (event->type() == QEvent::Close && watched->property(ChildKindProperty).isValid())
        ChildClosing(watched);
    if (auto* button = qobject_cast<QToolButton*>(watched)) {
        if (event->type() == QEvent::Enter)
            THoverHelp::Instance().SwitchHover(this, button, true);
        else if (event->type() == QEvent::Leave)
            THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    }
    // The events are only looked at and then passed on, so windows still close and buttons still
    // react.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormShow() {
    FPanels[3]->setText(QLocale().toString(TClock::Instance().Today(), QLocale::ShortFormat));
    // Without any company on file, message 2 puts the company setup before the logon.
    const int wParam = CompanyRowsExist() ? 0 : 2;
    // Queued so that the show event finishes and the window can appear before the logon dialog
    // starts its own event loop.
    QMetaObject::invokeMethod(
        this,
        [this, wParam] {
            HandleUserMessage(wParam, QString());
            // These steps run whatever the logon answered; they depend only on there being a
            // current company and a registration module.
            if (CurrentCompanyId() > 0 && Startup.RegDataModule()) {
                try {
                    Startup.RegDataModule()->OpenVehTbls();
                } catch (...) {
                    TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
                }
                EnableAccountingButton();
            }
            // The logon dialog can be cut short by the end of the session, and then the follow-up
            // must not start new work.
            if (AfterFirstLogon && !SessionEnding())
                AfterFirstLogon();
        },
        Qt::QueuedConnection);
}

bool TMainForm::CloseRegEntryForm() { return Children.Close(ilRegEntryForm); }

void TMainForm::closeEvent(QCloseEvent* event) {
    // Every way out (close box, Exit, the session's end) closes the windows as Close All does,
    // so the entry form saves its open deal; a deal kept on screen keeps the program open.
    Children.CloseAll();
    if (Children.IsOpen(ilRegEntryForm)) {
        event->ignore();
        return;
    }
    // From here on the close is certain. A refused close has returned above with the tables still
    // open and the timers still running.
    TGlobal& settings = Startup.Settings();
    try {
        // Turns milliseconds back into the seconds the constructor read: 30000 is stored as 30.
        settings.SetOfflineSyncIntervalInSeconds(FOfflineSyncTimer.interval() / 1000);
    } catch (...) {
        // The period is lost without a message, as before.
    }
    if (Startup.RegDataModule())
        Startup.RegDataModule()->CloseVehTbls();
    // The timers stop so that no tick starts work on the tables just closed.
    FDailyTimer.stop();
    FOfflineSyncTimer.stop();
    FOfflineSync->IdleTimer().stop();
    FreeCacheValues();
    QMainWindow::closeEvent(event);
}

void TMainForm::DropCoverSheetDocType() {
    TProfileIniFile& docTypes = Startup.Settings().DocTypeINI();
    const QString key = QStringLiteral("COVER SHEET");
    // Runs at each start and removes the entry wherever it is present; a file without it is left
    // untouched.
    if (docTypes.ValueExists(TDocTypeFile::Section, key))
        docTypes.DeleteKey(TDocTypeFile::Section, key);
}

// --- daily run --------------------------------------------------------------------------------------------

bool TMainForm::DailyRunDue() { return FNextDaily.isValid() && TClock::Instance().Now() > FNextDaily; }

void TMainForm::EnableDailyTimer() { FDailyTimer.start(); }

// Goes through the posted message, so the run starts from the event loop and not inside the
// caller.
void TMainForm::PostDailyRun() { PostUserMessage(1); }

// DailyRunDue compares the clock with the member and not with the setting, so this has to be
// called after the stored time has changed.
void TMainForm::ReloadNextDailyRun() { FNextDaily = Startup.Settings().NextDailyProcessingTime(); }

void TMainForm::DailyTimerTick() { FDailyTimers->MainTimerTimer(); }

// --- TLogonHost ---------------------------------------------------------------------------------------------

void TMainForm::EnableFunctions(bool enabled) {
    // The open child windows stay, but nobody works in them (nor in the template editor, a
    // window of the maintenance list) until a user has logged on.
    FMdiArea->setEnabled(enabled);
    FMessagesAction->setEnabled(enabled);
    FToolsMenu->setEnabled(enabled);
    FCompanyCombo->setEnabled(enabled);
    // The bar holds the navigation pane, so hiding it takes all its page buttons away at once.
    if (QWidget* bar = findChild<QToolBar*>(QStringLiteral("NavigationBar")))
        bar->setVisible(enabled);
    // The offline check belongs to unlocking. Once the warning has been shown it is not repeated
    // while this window lives.
    if (!enabled || FAlreadyShowed || !Startup.RegDataModule())
        return;
    bool errors = false;
    try {
        errors = Startup.RegDataModule()->ErrorOfflineRecordsExists();
    } catch (const std::exception&) {
        // If the check itself fails, no warning is given and the flag stays unset, so the next
        // unlocking asks again.
        errors = false;
    }
    if (errors) {
        TMessages::Instance().MessageDlg(
            QStringLiteral("You have transactions that were processed while DMV was offline, which contain errors.\r\n"
                           "Please correct and resend these transactions as soon as possible"),
            TMsgKind::Warning, TMsgButtons::Ok);
        FAlreadyShowed = true;
    }
}

void TMainForm::SetStatusText(int panel, const QString& text) {
    // Other panel numbers are ignored, so a caller cannot write outside the four labels.
    if (panel >= 0 && panel < 4)
        FPanels[panel]->setText(text);
}

void TMainForm::ShowMessagePanel(bool visible) { FMessagePanel->setVisible(visible); }

void TMainForm::ShowHostIndicators(bool messagesPending, bool updatePending) {
    ShowMessagePanel(messagesPending);
    // The host's answer is applied directly here; the next ActiveFormChange works the state out
    // again from the link's pending update.
    FUpdatesAction->setEnabled(updatePending);
}

bool TMainForm::CompanyRowsExist() {
    try {
        return Startup.App().Company().GetCompanyCount() > 0;
    } catch (const std::exception&) {
        // An unreadable company table counts as no company, which leads FormShow to the company
        // setup.
        return false;
    }
}

void TMainForm::CompanyNames(QStringList& names, QList<int>& ids) {
    try {
        Startup.App().Company().GetCompanyNames(names, ids);
    } catch (const std::exception&) {
        // Both lists are emptied together. A half-filled pair could tie a name to the wrong id in
        // the company box.
        names.clear();
        ids.clear();
    }
}

QString TMainForm::CurrentCompanyName() { return Startup.App().Company().Name(); }
int TMainForm::CurrentCompanyId() { return Startup.App().Company().Id(); }
QString TMainForm::CurrentMarlowCode() { return Startup.App().Company().MarlowCode(); }
QString TMainForm::CMFOfCompanyName(const QString& name) { return Startup.App().Company().GetCMF(name); }
// What the box shows, which is not yet the current company while a change of company is waiting
// for its logon.
QString TMainForm::CompanyBoxText() { return FCompanyCombo->currentText(); }

// An unknown name answers false and leaves the selection as it was.
bool TMainForm::SelectCompanyEntry(const QString& name) {
    const int index = FCompanyCombo->findText(name, Qt::MatchExactly);
    if (index < 0)
        return false;
    const QSignalBlocker block(FCompanyCombo);
    FCompanyCombo->setCurrentIndex(index);
    return true;
}

void TMainForm::SelectFirstCompanyEntry() {
    const QSignalBlocker block(FCompanyCombo);
    FCompanyCombo->setCurrentIndex(FCompanyCombo->count() > 0 ? 0 : -1);
}

// With nothing selected the entry's data is empty and toInt gives 0, which the checks for an id
// above zero take as no company.
int TMainForm::SelectedCompanyId() { return FCompanyCombo->currentData().toInt(); }

// Changes the current id and nothing else; the modules follow only when ResetCompanyDatabases is
// called.
void TMainForm::MakeCompanyCurrent(int id) { Startup.App().Company().SetId(id); }

void TMainForm::SelectCurrentCompanyEntry() {
    TCompany& company = Startup.App().Company();
    // Two tries: the name looked up by id, then the company's own name. The second wins if the box
    // has it; otherwise the first selection stands.
    SelectCompanyEntry(company.GetNameFromID(company.Id()));
    SelectCompanyEntry(company.Name());
}

void TMainForm::RunCompanyAction() {
    if (MaintenanceList)
        MaintenanceList(0);
}

// Handlers of any kind can run inside this call, so the caller must not count on the state it saw
// before.
void TMainForm::ProcessPendingMessages() { QCoreApplication::processEvents(); }

void TMainForm::ResetCompanyDatabases() {
    // An exception from the registration tables goes on to the caller, while one from inventory is
    // caught and reported below, so a change of company can go on without inventory.
    if (Startup.RegDataModule())
        Startup.RegDataModule()->ResetCompanyDBPath();
    if (Startup.InvDM()) {
        try {
            Startup.InvDM()->ResetCompanyDBPath();
        } catch (...) {
            TExceptionHandling::HandleCurrent(QStringLiteral("TInvDM"));
        }
        // Rights granted by password in an open inventory list end with the change of company.
        if (TInvListForm::Instance())
            TInvListForm::Instance()->NegatePasswordPrivileges();
    }
}

void TMainForm::CacheCredentials(const QString& userId, const QString& cmf, const QString& password) {
    // The logon's answer decides; the cache's own answer is not looked at.
    TCacheValues::ResetValues(Startup.Settings().ProdVer(), userId, QStringLiteral("QZ"), cmf, QString(), 0,
                              QString(), password, TLogonLoop::AppRootKey);
    TCacheValues::ResetHublinkTicket(true);
}

void TMainForm::LogonAsNewUser() {
    // The next user does not work on in the last one's deal: it is saved and its window goes.
    if (!CloseRegEntryForm())
        return;
    // Kept because the logon can itself move to another company through MakeCompanyCurrent; the
    // comparison below notices that.
    const int before = CurrentCompanyId();
    if (!RunLogon())
        return;
    // A logon into another company leaves no window showing the last company's rows.
    if (CurrentCompanyId() != before)
        CompanyChanged();
    if (AfterLogon)
        AfterLogon();
}

void TMainForm::CompanyChanged() {
    // The windows close before the accounting button is judged again for the company now current.
    Children.CloseAllForCompMaint();
    EnableAccountingButton();
}

bool TMainForm::RunLogon() {
    // A new logon is a logoff first: the last user's credentials go until the library accepts
    // the next ones.
    FreeCacheValues();
    // Set to false before the call, so that code running during the logon dialog sees no user and
    // an exception leaves none behind.
    FLoggedOn = false;
    FLoggedOn = FLogon->RunLogon(false);
    return FLoggedOn;
}

QString TMainForm::Version() { return Startup.Version(); }

QString TMainForm::TerminalId() {
    // Without an inventory module, or when it knows no terminal id, the computer's own id is used.
    const QString id = Startup.InvDM() ? Startup.InvDM()->GetTerminalID() : QString();
    return id.isEmpty() ? TMarlowSecurity::PCID() : id;
}

int TMainForm::ShowLoginForm(TLoginForm& form) { return form.exec(); }

bool TMainForm::SessionEnding() { return TSessionEnd::Active(); }

// --- help ---------------------------------------------------------------------------------------------------

void TMainForm::OpenLink(const QString& link, const QString& shown) {
    if (TShellOpen::OpenWebAddress(link))
        return;
    // The second argument replaces the address in the message only, never in what is opened. That
    // lets OpenSupportLink pass an address with a token and show one without it.
    const QString address = shown.isEmpty() ? link : shown;
    TMessages::Instance().MessageDlg(
        address.trimmed().isEmpty()
            ? QStringLiteral("No address is set for this link.")
            : QStringLiteral("The address could not be opened (no web browser, or not a web address):\n\n%1").arg(address),
        TMsgKind::Warning, TMsgButtons::Ok);
}

// Built anew for each viewer, so the company path is that of the company current at that moment.
TLogViewerContext TMainForm::LogViewerContext() {
    TLogViewerContext context;
    context.LogPath = Startup.App().LogPath();
    context.CompanyPath = Startup.App().Company().CompanyPath();
    context.EnhancedExceptionHandling = Startup.Settings().EnhancedExceptionHandling();
    context.HublinkViewLog = CommunicationsLog;
    context.Owner = this;
    return context;
}

void TMainForm::LogItemClick(int kind) { ShowLogViewer(kind, LogViewerContext()); }

void TMainForm::LiveChatClick() {
    OpenLink(TLinkURLs::LiveChatURL(Startup.App().StateCode(), FLogon->MainFormattedUserName(), MainCMF()));
}

void TMainForm::MessagesMenuClick() {
    if (ViewMessages)
        ViewMessages();
    // Reading the messages may have settled them, so the panel is set again from the link's state.
    ShowMessagePanel(Startup.Link().MessagePending());
}

void TMainForm::UpdatesMenuClick() {
    if (InfoList().Contains(ilRegEntryForm))
        TMessages::Instance().MessageDlg(
            QStringLiteral("Electronic software updates closed due to active registration processing"),
            TMsgKind::Information, TMsgButtons::Ok);
}

// The company code, state and region are copied when the menu is clicked, while the settings are
// only pointed to and stay owned by Startup.
TOstrelMenuCommand::TContext TMainForm::OstrelMenuContext() {
    TOstrelMenuCommand::TContext context;
    context.Global = &Startup.Settings();
    context.CMF = CurrentMarlowCode();
    context.StateCode = Startup.App().StateCode();
    context.Region = TCacheValues::Library().GetRegion().trimmed();
    context.OpenUrl = [](const QString& url) { return TShellOpen::OpenWebAddress(url); };
    return context;
}

void TMainForm::OstrelMenuClick() { TOstrelMenuCommand(OstrelMenuContext()).Execute(); }

TLogoServices TMainForm::LogoRefreshServices() const {
    // A callback set from outside takes the place of the host library for both listing and
    // fetching logos.
    if (LogoServices)
        return LogoServices();
    TLogoServices services;
    services.ListLogo = [](bool defaults) { return THublinkLibrary::Instance().ListLogo(defaults); };
    services.GetLogo = [](const QString& id, const QString& path, bool isDefault) {
        return THublinkLibrary::Instance().GetLogo(id, path, isDefault);
    };
    return services;
}

void TMainForm::DoLogo() {
    // The note is shown while the logos come; it is painted at once rather than by running the
    // event loop, which the logon that calls this must not re-enter.
    auto* note = new TfrmLogoUpdateMsg(this);
    note->show();
    note->repaint();
    try {
        TPurgeSettings settings;
        settings.StationType = Startup.Settings().StationType();
        settings.ProgramLogoFolder = QDir(Startup.App().AppPath()).filePath(QStringLiteral("Logo"));
        settings.DefaultLogoId = TLogoRefresh::DefaultLogoId;
        TLogoRefresh(LogoRefreshServices(), settings).Run(Startup.App().Company().CompanyPath());
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
    // Reached after a failure too, since the handler above catches every exception, so the note
    // does not stay on screen.
    delete note;
}

void TMainForm::HelpContents() { OpenLink(TLinkURLs::Instance().GetWebhelpLinkURL()); }

void TMainForm::OpenSupportLink() {
    const QString link = TLinkURLs::Instance().GetSupportLinkURL();
    // An unset support link is passed over in silence; OpenLink would have shown a message.
    if (link.isEmpty())
        return;
    // Without a browser the address goes nowhere: it is handed on without the token, which so
    // can never reach a message.
    if (!TShellOpen::HasWebOpener()) {
        OpenLink(link);
        return;
    }
    // Fetched only now that a browser is known to be there to use it.
    const QString token = Startup.Link().GetToken(CurrentMarlowCode(), Version(), Startup.Settings().UserId());
    // A box that cannot open the page shows the address without the token.
    OpenLink(TLinkURLs::WithToken(link, token), link);
}

void TMainForm::BringForward() {
    // A minimised window has to be restored first, as raising it alone would not bring it back on
    // screen.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // A dialog the program waits on stays above its frame (a raised frame would hide it).
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

bool TMainForm::ListenForRaise(TSingleInstance& instance) {
    // The listener keeps a reference to this window, so it must not call back once the window has
    // gone.
    return instance.ListenForRaise([this] { BringForward(); });
}

void TMainForm::ShowAbout() {
    TAboutBox about(Startup.EditionLibrary(), Startup.App().AppPath(), this);
    about.exec();
}
