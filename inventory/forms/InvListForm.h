#pragma once
#include <QWidget>

class QLabel;

#include "inventory/InvListRules.h"

class QAction;
class QPushButton;
class QToolBar;
class QTreeWidgetItem;
class TInvDM;
class TMarlowListView;

// "Inventory List": the station's series and the items of the selected one; changes item
// statuses, deletes or returns series, adds a series by hand (root mode), and sends pending
// changes to the state (or, at a transfer-receiving station, receives transfers). Standard mode
// records every change as pending; root mode, entered through the support-access dialog,
// writes it directly. The list reloads whenever the inventory module changes.
class TInvListForm : public QWidget {
    Q_OBJECT
public:
    explicit TInvListForm(TInvDM& dm, QWidget* parent = nullptr);
    ~TInvListForm() override;

    // The open list, nullptr when none.
    static TInvListForm* Instance();

    bool IsRootUser = false;
    bool InvChangeState = false;
    bool TransferStation() const { return FTransferStation; }

    TMarlowListView* InvMasterGrid() const { return FMaster; }
    TMarlowListView* InvDetailGrid() const { return FDetail; }
    QAction* actEdit = nullptr;
    QAction* actStandardUser = nullptr;
    QAction* actRootUser = nullptr;
    QAction* actNew = nullptr;
    QAction* actChangeStatus = nullptr;
    QAction* actDelete = nullptr;
    QAction* actSendUpdate = nullptr;
    QAction* actExit = nullptr;

    void UpdateCurrentMasterDetail();
    void NegatePasswordPrivileges();
    // The series' status summary (double-click, Enter or "Inventory").
    void ShowSummary();
    // The selected item's station (title-clerk station only).
    void ShowItemStation();
    // Selects the series row of a series id.
    bool SelectSeries(int masterId);
    int CurrentSeriesId() const;

    void StandardUserExecute();
    void RootUserExecute();
    void NewExecute();
    void ChangeStatusExecute();
    void DeleteExecute();
    void SendUpdateExecute();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void RefreshActions();
    void FillMaster();
    void FillDetail();
    void RefreshSendUpdate();
    QString SelectedSerialText() const;
    // Tells the serials two items of one type hold (hidden when there are none).
    void ShowDuplicateSerials();

    TInvDM& Dm;
    TInvListRules Rules;
    bool FTransferStation = false;
    QToolBar* FToolBar;
    TMarlowListView* FMaster;
    TMarlowListView* FDetail;
    QPushButton* FInventoryBtn;
    QPushButton* FDetailBtn;

public:
    // The line above the lists that names serials held twice ("" and hidden when none).
    QLabel* FDuplicatesLabel;
};
