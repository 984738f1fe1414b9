#pragma once
#include <QPointer>

#include "inventory/PoCreateRules.h"
#include "inventory/PoReceiveRules.h"
#include "inventory/PoStore.h"
#include "shell/forms/ValForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolBar;
class TInvDM;
class TPoGrid;
class TdmReport;

// "Purchase Order": orders stock from the state's inventory system, shows and prints the
// orders the host numbered, books deliveries against them and keeps the stocking levels. Four
// pages, never shown as tabs, each with its own tool bar; the top tool bar chooses the page
// and is shown while no page is. Everything shown lives in the inventory module's order
// tables; the rules are TPoCreateRules and TPoReceiveRules. The host's message lines of an
// exchange appear in PoMessagesListBox.
class TfrmPoMain : public TValForm {
    Q_OBJECT
public:
    TfrmPoMain(TInvDM& dm, TdmReport* report, QWidget* parent = nullptr);
    ~TfrmPoMain() override;

    // The open window, nullptr when none.
    static TfrmPoMain* Instance();

    // The window's answer to the main window's "create" message: runs Create PO, answers 1.
    int CreateMessage();
    // "&View PO" enabled exactly when order lines exist (skipped during the daily run).
    void EnableViewBtn();

    enum TPage { pgNone = -1, pgCreate, pgView, pgReceive, pgLevels };
    TPage ShowingPage() const;
    // Shows a page with its tool bar and caption (pgNone: the top tool bar).
    void ShowPage(TPage page);
    bool OrderingDisabled() const { return FOrderingDisabled; }

    // --- actions ---------------------------------------------------------------------------------
    QAction *actPOCreate, *actPOView, *actPOReceive, *actPOMaintLevels, *actPOExit;
    QAction *actCreatePoNew, *actCreatePoViewAll, *actCreatePoSend, *actCreatePoDelete, *actCreatePoExit;
    QAction *actViewPoPrint, *actViewPoExit, *actReceivePoSend, *actReceivePoExit, *actMaintLevelExit;
    QList<QAction*> Actions() const;
    QToolBar *TopBar, *CreateBar, *ViewBar, *ReceiveBar, *LevelsBar;
    QListWidget* PoMessagesListBox;

    // --- Create page -----------------------------------------------------------------------------
    TPoGrid* dbgOrderLines;
    QGroupBox* gbCreateItem;
    QLineEdit *edCreateSeries, *edQtyOnHand, *edQtyOnOrder, *edMinLevel, *edMaxLevel, *dbedOrderQty;
    QPushButton *btnCreateAdd, *btnCreateDelete, *btnCreateOk, *btnCreateCancel;
    void CreatePoExecute();
    void NewExecute();
    void ViewAllExecute();
    void CreateSendExecute();
    void CreateDeleteExecute();
    void CreateExitExecute();
    void CreateAddItemClick();
    void CreateDeleteItemClick();
    void CreateOkClick();
    // Leaving the order quantity for target; false when the focus must stay.
    bool LeaveOrderQty(QWidget* target);
    void SetOrderQtyText(const QString& text);

    // --- View page -------------------------------------------------------------------------------
    QComboBox* cbViewPoNumber;
    QLineEdit* edViewOrderDate;
    TPoGrid* dbgViewLines;
    void ViewPoExecute();
    void ViewPoNumberChange();
    void ViewPrintExecute();
    void ViewExitExecute();

    // --- Receive page ----------------------------------------------------------------------------
    QComboBox* cbReceivePoNumber;
    QLineEdit* edReceiveOrderDate;
    TPoGrid* dbgReceiveLines;
    QGroupBox* gbReceiveItem;
    QLineEdit *edReceiveSeries, *edReceiveOrderQty, *BegSerial, *EndSerial, *ReceiptQuantity;
    QLabel *lblBegTemplate, *lblEndTemplate;
    QCheckBox* chkClosePoLine;
    QPushButton *btnMarkMissing, *btnReceiveAdd, *btnReceiveOk, *btnReceiveCancel, *btnReceiveDelete;
    void ReceivePoExecute();
    void ReceivePoNumberChange();
    // target: where the focus goes (nullptr: within the page).
    void LeaveReceivePoNumber(QWidget* target = nullptr);
    void ReceiveSendExecute();
    void ReceiveExitExecute();
    void ReceiveAddItemClick();
    void ReceiveOkClick();
    void ReceiveCancelClick();
    void ReceiveDeleteItemClick();
    void MarkMissingClick();
    // The line checks with the focus going to target; shows the box and focuses on failure.
    bool ReceiveLineValid(TPoReceiveRules::TTarget target);
    // Leaving a serial field (begin or end) for target.
    void LeaveSerial(bool begin, QWidget* target);
    void LeaveReceiptQuantity(QWidget* target);
    void LeaveReceiveGroup();
    void RefreshReceiveControls();
    // Typing into the line (the field's text written into the line).
    void SetBegSerial(const QString& text);
    void SetEndSerial(const QString& text);
    void SetReceiptQuantity(const QString& text);
    void SetClosePoLine(bool on);

    // --- Maintain Levels page --------------------------------------------------------------------
    TPoGrid* dbgLevels;
    QGroupBox* gbLevels;
    QLineEdit *edLevelSeries, *edLevelMin, *edLevelMax, *edLevelPack;
    QPushButton *btnLevelAdd, *btnLevelDelete, *btnLevelOk, *btnLevelCancel;
    void MaintLevelsExecute();
    void LevelAddItemClick();
    void LevelDeleteItemClick();
    void LevelOkClick();
    void LevelCancelClick();
    bool LeaveLevelMin(QWidget* target);
    bool LeaveLevelMax(QWidget* target);
    void SetLevelField(const QString& field, const QString& text);
    void MaintExitExecute();

    TPoCreateRules CreateRules;
    TPoReceiveRules ReceiveRules;

signals:
    // The caption changed (the main window refreshes its active-window label).
    void CaptionChanged();

public slots:
    // Escape closes the window rather than hiding it.
    void reject() override { close(); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    QWidget* BuildCreatePage();
    QWidget* BuildViewPage();
    QWidget* BuildReceivePage();
    QWidget* BuildLevelsPage();
    void Activate();
    void LeavePage();
    void SetCaption(const QString& caption);
    void AppendMessages(const QStringList& lines);
    void ClearMessages();
    void HandBelowMinimum();
    void Guard(const std::function<void()>& work);
    void FocusChanged(QWidget* old, QWidget* now);

    void ShowCreateLine();
    void RefreshSendDelete();
    void RefreshCreateLineButtons();
    void CreateOrderQtyEnabling();
    void CreateAdvance();
    void ShowViewLine();
    void ShowReceiveLine();
    void RefillReceiveList();
    void RefreshReceiveSend();
    void ShowLevelRow();
    void RefreshLevelControls();

    TInvDM& Dm;
    // The window's own edits of the order tables' rows.
    TPoStore Store{Dm};
    TdmReport* Report;
    QStackedWidget* Pages;
    QLabel* lblNoMessages;
    bool FOrderingDisabled = false;
    bool FActivated = false;
    bool MasterWasOpen = true;
    bool Busy = false;
    bool QtyRefused = false;
};
