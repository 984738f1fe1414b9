#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/window/ChildWindows.h"
#include "app/window/DailyTimers.h"
#include "app/window/InfoList.h"
#include "app/window/LogonHost.h"
#include "app/window/LogonLoop.h"
#include "app/window/OfflineSync.h"
#include "hostlink/webservices/OstrelMenuCommand.h"
#include "shell/LogViewerForm.h"

class QAction;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QToolBar;
class QToolBox;
class TSingleInstance;
class TdmDevExpress;
class TCfgSetup;
struct TLogoServices;
class TStartup;

// The program's frame: a multiple-document window whose children are the lists and entry
// forms, with the navigation pane, the menus, the status bar (station type, user, hints, date),
// the company box and the message strip. It keeps at most one child window per kind, runs the
// logon (TLogonLoop) when first shown, on File > "&Logon as New User" and on a company switch,
// and receives the two posted requests of the rest of the program (a text of the string
// library to show; logon, daily run, company set-up or a status text).
//
// Expects a TStartup that ran to its end. Functions of services not in this program yet are
// present and disabled; their owners plug in through the public seams below.
class TMainForm : public QMainWindow, public TLogonHost {
    Q_OBJECT
public:
    static inline const QString ExitWithDealsQuestion =
        QStringLiteral("Deals are open in the registration entry window. Exit the program?");
    explicit TMainForm(TStartup& startup, QWidget* parent = nullptr);
    ~TMainForm() override;

    static TMainForm* MainForm();

    // --- child windows ----------------------------------------------------------------------
    TInfoListSet InfoList() const { return Children.InfoList(); }
    void SetInfoList(TInfoListSet set) { Children.SetInfoList(set); }
    bool AddToInfoList(TInfoList item) { return Children.AddToInfoList(item); }
    bool RemoveFromInfoList(TInfoList item) { return Children.RemoveFromInfoList(item); }
    // Opens the kind's window (made by create as an MDI child) or shows the open one.
    QWidget* OpenChild(TInfoList item, const std::function<QWidget*()>& create);
    // Opens (or brings up) a child window maximised; a failure to make it is reported, nullptr.
    QWidget* OpenMaximizedChild(TInfoList item, const std::function<QWidget*()>& create);
    // Opens (or shows) the "Inventory List" as kind ilInvForm.
    void OpenInventoryList();
    // Opens (or shows) "Purchase Order" as kind ilPoForm; with create set it runs Create PO.
    void OpenPurchaseOrder(bool create = false);
    // Opens (or shows) "Inventory Reporting" as kind ilInvRptForm.
    void OpenInventoryReports();
    // Tools > Synchronize: recounts the inventory series from their items.
    void SynchronizeItemClick();
    TChildWindows& ChildWindows() { return Children; }
    QMdiArea* MdiArea() const { return FMdiArea; }
    void CloseAllItemClick();
    // Closes the registration entry window (which saves its open deal); false when it stays
    // open because its deal could not be saved and the clerk kept it.
    bool CloseRegEntryForm();
    void SimActiveFormChangeEvent();

    // --- posted requests (the old WM_USER+100 / WM_USER+101) -----------------------------------
    // dlgType 0 warning, 1 error, 2 information, 3 confirmation, 4 custom; stringId of the
    // edition's string library.
    void PostStringMessage(int dlgType, int stringId);
    // wParam 0 logon, 1 daily run when due, 2 company set-up then logon, 123456 status text.
    void PostUserMessage(int wParam, const QString& text = QString());
    void HandleUserMessage(int wParam, const QString& text);
    void ShowStringMessage(int dlgType, int stringId);

    // --- state -------------------------------------------------------------------------------------
    TLogonLoop& Logon() { return *FLogon; }
    // Logs the current user off (credential cache emptied) and runs the logon.
    bool RunLogon();
    // A user is logged on: the last logon was accepted (a logon under way or refused is none).
    bool LoggedOn() const { return FLoggedOn; }
    // File > Logon as New User: the open deal saved, a logon, and the windows of another company
    // the logon went into closed.
    void LogonAsNewUser();
    QString MainCMF() const { return FLogon->MainCMF(); }
    QString MainHublinkUserName() const { return FLogon->MainHublinkUserName(); }
    bool NivaAlert() const { return true; }
    void SetNivaAlert(bool) {}
    QString SelectedCaption() const { return QString(); }
    bool bDoingOvernight = false;
    bool bDoingOfflineSync = false;
    bool bReplacementTemptag = false;
    bool bLoadDocs = false;
    bool IsRegEntryScreenOpened = false;
    bool FAlreadyShowed = false;
    bool FLoggedOn = false;
    bool FOvernightFailure = false;
    QDateTime NextDailyRunTime() const { return FNextDaily; }
    // Opens the log viewer on a log kind (the View Logs items' numbers).
    void ShowLog(int kind) { LogItemClick(kind); }
    // Reads the next daily run time from the settings again (after the options dialog).
    void ReloadNextDailyRun();

    void PopulateCompanyComboList();
    void CompanyComboChange(int index);
    void SetupCompany();
    void SetStatusBar();
    void EnableAccountingButton();
    // Opens (or shows) the "Accounting List" as kind ilAccountingForm.
    void OpenAccountingList();

    // --- widgets tests and owners reach ------------------------------------------------------------
    QComboBox* CompanyCombo() const { return FCompanyCombo; }
    QLabel* StatusPanel(int index) const { return FPanels[index]; }
    // The memory meter the status bar's context menu opened (nullptr: none open).
    QWidget* MemoryMeter() const { return FMemForm; }
    QLabel* ActiveFormLbl() const { return FActiveFormLbl; }
    QPushButton* MessagePanel() const { return FMessagePanel; }
    QToolBox* NavigationPane() const { return FNavPane; }
    QMenu* ToolsMenu() const { return FToolsMenu; }
    QMenu* WindowMenu() const { return FWindowMenu; }
    // Rebuilds the Window menu's list of open windows (done each time the menu opens).
    void FillWindowList();
    QAction* MessagesAction() const { return FMessagesAction; }
    // An action by its object name (MainActions).
    QAction* Action(const QString& name) const;
    QTimer& DailyTimer() { return FDailyTimer; }
    QTimer& OfflineSyncTimer() { return FOfflineSyncTimer; }
    // The daily timer's steps and the offline sync; their services are plugged in from outside.
    TDailyTimers& DailyTimers() { return *FDailyTimers; }
    TOfflineSync& OfflineSync() { return *FOfflineSync; }
    TdmDevExpress* DevExpress() const { return FDevExpress; }

    // --- seams for the services of other parts --------------------------------------------------
    // The company editor on a new row, modal (default: TfrmCompMaint with Tag 0).
    std::function<void(QWidget* parent)> CompanyEditor;
    // The maintenance list on a selection (0 companies .. 5 default templates); default
    // MaintItemClick.
    std::function<void(int selection)> MaintenanceList;
    // Opens (or shows) the maintenance list as kind ilMaintForm on the selection.
    void MaintItemClick(int selection);
    // Opens (or shows) the registration entry form (kind ilRegEntryForm) on the edit list of
    // the registration data module; p_LoadDocs says whether it loads the deals' documents.
    void ShowRegEntryForm(bool p_LoadDocs);
    // Opens (or shows) the registration list (kind ilRegForm) in list or report mode.
    void OpenRegList(bool report);
    // Tools > Transaction List... and Recover...: the host's list of the company's deals and the
    // recovery window (filled with the chosen control numbers); refused while a deal is open.
    void ShowTransactionList();
    // Tools > Recover... (empty: the deals waiting for recovery are offered) or the transaction list's pick.
    void RecoverDeals(const QStringList& controls = {});

    // The daily run ("Daily Maintenance", modal) returning its result, 1 when it succeeded;
    // the daily timer calls it when the run is due.
    std::function<int()> DailyRun;
    // The Restore command; Restore is enabled only while it is plugged in and no child is open.
    std::function<void()> OnRestore;
    // Tools > View Logs > Communications: the communications library's own log viewer.
    std::function<void()> CommunicationsLog;
    // "&Messages": the communications library's message viewer.
    std::function<void()> ViewMessages;
    // The library's logo calls for DoLogo (default: the loaded communications library).
    std::function<TLogoServices()> LogoServices;
    // The logo calls the logo refresh makes: LogoServices when set, else the library's.
    TLogoServices LogoRefreshServices() const;
    // Called after the first logon of the run (FormShow's remaining steps).
    std::function<void()> AfterFirstLogon;
    // Called after each later logon the clerk asks for (Logon as New User, the company box).
    std::function<void()> AfterLogon;
    // Prints the papers of deals a recovery settled whose send never learnt the host's answer,
    // as the offline sync prints those of the deals it settles.
    std::function<void(const QStringList& controls)> PrintRecoveredPapers;

    // --- TLogonHost ----------------------------------------------------------------------------------
    void EnableFunctions(bool enabled) override;
    void SetStatusText(int panel, const QString& text) override;
    void ShowMessagePanel(bool visible) override;
    // After the host link closes: the message strip and Updates follow the library's news.
    void ShowHostIndicators(bool messagesPending, bool updatePending);
    bool CompanyRowsExist() override;
    void CompanyNames(QStringList& names, QList<int>& ids) override;
    QString CurrentCompanyName() override;
    int CurrentCompanyId() override;
    QString CurrentMarlowCode() override;
    QString CMFOfCompanyName(const QString& name) override;
    QString CompanyBoxText() override;
    bool SelectCompanyEntry(const QString& name) override;
    void SelectFirstCompanyEntry() override;
    int SelectedCompanyId() override;
    void MakeCompanyCurrent(int id) override;
    void SelectCurrentCompanyEntry() override;
    void RunCompanyAction() override;
    bool DailyRunDue() override;
    void EnableDailyTimer() override;
    void PostDailyRun() override;
    bool OvernightFailure() override { return FOvernightFailure; }
    void ProcessPendingMessages() override;
    // Fetches the company's temporary-tag logos anew (the options dialog's Refresh Logo List,
    // the logon with custom logos).
    void DoLogo() override;
    void ResetCompanyDatabases() override;
    void CacheCredentials(const QString& userId, const QString& cmf, const QString& password) override;
    QString Version() override;
    QString TerminalId() override;
    int ShowLoginForm(TLoginForm& form) override;
    bool SessionEnding() override;

    // Shows the window in front (restored when minimised): a second start asks for it.
    void BringForward();
    // Lets the holder of the program's single-instance lock bring this window forward.
    bool ListenForRaise(TSingleInstance& instance);

    // Help: the web-help link; the support link with the library's token; the live chat.
    void HelpContents();
    void OpenSupportLink();
    void LiveChatClick();
    // "&Messages" (and the message strip): the library's messages, then the strip shows
    // whether more are pending.
    void MessagesMenuClick();
    // "&Updates": refused while a deal is open in the registration entry form.
    void UpdatesMenuClick();
    // "&Ostrel": the online deal service for the current company.
    void OstrelMenuClick();
    // What the log viewer and the "&Ostrel" command are given when they run.
    TLogViewerContext LogViewerContext();
    TOstrelMenuCommand::TContext OstrelMenuContext();
    // While a deal is open: the information box, true.
    bool DealOpenRefused();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Another company is current: its windows of the last company close.
    void CompanyChanged();
    QAction* MakeAction(QLatin1StringView name, const QString& caption, const QString& hint,
                        const QKeySequence& shortcut = QKeySequence());
    void BuildMenus();
    void BuildNavigationPane();
    void BuildStatusBar();
    void StatusBarContextMenu();
    void FocusChanged(QWidget* now);
    void FormShow();
    void ActiveFormChange();
    void DailyTimerTick();
    void UpdateRestore(bool noChildren);
    void DropCoverSheetDocType();
    void ShowAbout();
    // Opens a web address; when it cannot, a box shows the address (or shown in its place).
    void OpenLink(const QString& link, const QString& shown = QString());
    // Tools > View Logs: the log of the kind (1 restore .. 5 communications).
    void LogItemClick(int kind);
    void RunCompanyEditor(QWidget* parent);
    void ChildClosing(QObject* watched);
    // After a child's close event: its frame closes and its kind leaves the register when the
    // window went.
    void SettleClose(TInfoList item, const QPointer<QWidget>& window, const QPointer<QWidget>& frame,
                     QMdiSubWindow* closing, const QList<QPointer<QMdiSubWindow>>& back);
    // After a child closes: the window it was opened from, else the one used last.
    void ActivateAfterClose(QMdiSubWindow* closed, const QList<QPointer<QMdiSubWindow>>& back);
    void NoteActivation(QMdiSubWindow* frame);

    TStartup& Startup;
    std::unique_ptr<TLogonLoop> FLogon;
    TChildWindows Children;
    QMdiArea* FMdiArea = nullptr;
    QComboBox* FCompanyCombo = nullptr;
    QLabel* FActiveFormLbl = nullptr;
    QLabel* FPanels[4] = {};
    QPushButton* FMessagePanel = nullptr;
    QPointer<QWidget> FMemForm;
    QToolBox* FNavPane = nullptr;
    QToolBar* FToolBar = nullptr;
    QMenu* FToolsMenu = nullptr;
    QMenu* FWindowMenu = nullptr;
    QList<QAction*> FWindowListActions;
    // Which child each child was opened from, and the children by last use (latest first).
    QHash<QMdiSubWindow*, QPointer<QMdiSubWindow>> FOpenedFrom;
    QList<QPointer<QMdiSubWindow>> FUsed;
    QAction* FMessagesAction = nullptr;
    QAction* FUpdatesAction = nullptr;
    QAction* FLogonAction = nullptr;
    QAction* FRestoreAction = nullptr;
    QAction* FAccountingAction = nullptr;
    QList<QAction*> FWindowActions;
    QTimer FDailyTimer;
    QTimer FOfflineSyncTimer;
    std::unique_ptr<TDailyTimers> FDailyTimers;
    std::unique_ptr<TOfflineSync> FOfflineSync;
    QDateTime FNextDaily;
    TdmDevExpress* FDevExpress = nullptr;
    // The state-forms setup object, made last and kept for the run.
    std::unique_ptr<TCfgSetup> FCfgSetup;
    bool FShown = false;
    bool FRestoreAllowed = true;
};
