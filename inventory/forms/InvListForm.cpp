/*
 * Shows the inventory series on the left and the items of the selected series on the right, and
 * starts the batch, status and transfer actions on them. Both lists are filled from the company
 * database, and the row ids in their hidden last columns tie a selection back to its record.
 * Choosing a series refills the items, while a change notice from the data module refills both
 * lists. Actions that change inventory raise InvChangeState so that notices do not refill the
 * lists midway, then refill them once themselves. The role in IsRootUser and the station kind in
 * FTransferStation decide which actions are offered.
 */
#include "inventory/forms/InvListForm.h"

#include <QLabel>

#include <QAction>
#include <QCollator>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <optional>

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "inventory/InvDM.h"
#include "inventory/InvPoComm.h"
#include "inventory/InvServices.h"
#include "inventory/forms/InvModal.h"
#include "inventory/forms/NivaInvxForm.h"
#include "inventory/forms/NivaRecInvxForm.h"
#include "inventory/forms/frmInvChg.h"
#include "inventory/forms/frmInvDelBatch.h"
#include "inventory/forms/frmInvNew.h"
#include "platform/Messages.h"
#include "shell/forms/MarlowListView.h"
#include "shell/forms/PasswordDlg.h"

namespace {
// The most recently constructed list window, or null. It does not own the window.
TInvListForm* TheList = nullptr;

void Info(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }

// Columns of a list: caption and width in percent; a last hidden column keeps the row's id.
void BuildColumns(TMarlowListView* list, const QList<std::pair<QString, int>>& columns) {
    QStringList captions;
    for (const auto& c : columns)
        captions << c.first;
    // The id column comes after the visible ones, so its index equals their number: 5 in the
    // series list and 2 in the item list. Code that reads text(5) or text(2) must follow when a
    // column is added.
    captions << QStringLiteral("Id");
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    list->setColumnHidden(int(columns.size()), true);
    list->setRootIsDecorated(false);
    list->setSortingEnabled(true);
    QList<int> percents;
    for (const auto& c : columns)
        percents << c.second;
    list->SetColumnPercents(percents);
}

// A row of the item list. A series can hold 65,535 items: the list sorts them by collation
// keys made once per cell, the order the plain item compares by, without its per-comparison
// copies of every value.
class TInvItemRow : public QTreeWidgetItem {
public:
    // A type number of its own lets operator< recognise rows of this class before it casts the
    // other item.
    static constexpr int Kind = QTreeWidgetItem::UserType + 1;
    explicit TInvItemRow(const QStringList& texts) : QTreeWidgetItem(texts, Kind) {}

    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Falls back to the plain comparison for foreign rows and when no valid sort column is
        // set, which also keeps the index into Keys within range.
        if (other.type() != Kind || column < 0 || column >= columnCount())
            return QTreeWidgetItem::operator<(other);
        return Key(column).compare(static_cast<const TInvItemRow&>(other).Key(column)) < 0;
    }

private:
    // Makes the key on first use and keeps it. A later change to the cell's text would not renew
    // it, so rows are replaced by FillDetail rather than edited.
    const QCollatorSortKey& Key(int column) const {
        auto& key = Keys[size_t(column)];
        if (!key) {
            // One collator serves every row, because keys can be compared only when they come from
            // collators with the same settings.
            static const QCollator collator;
            key.emplace(collator.sortKey(text(column)));
        }
        return *key;
    }
    // One place for each item column: status, serial and id. A further column needs a larger
    // array. It is mutable because the const comparison fills it.
    mutable std::array<std::optional<QCollatorSortKey>, 3> Keys;
};
} // namespace

TInvListForm::TInvListForm(TInvDM& dm, QWidget* parent) : QWidget(parent), Dm(dm), Rules(dm) {
    setObjectName(QStringLiteral("InvListForm"));
    setWindowTitle(QStringLiteral("Inventory List"));
    const int stationType = TInvServices::Current().CurrentStationType();
    // Station types other than 0 and 2 receive transfers instead of sending updates. This must be
    // set before BuildActions, which picks the caption and hint of actSendUpdate by it.
    FTransferStation = stationType != 0 && stationType != 2;
    auto* layout = new QVBoxLayout(this);
    FToolBar = new QToolBar(this);
    layout->addWidget(FToolBar);
    BuildActions();
    FDuplicatesLabel = new QLabel(this);
    FDuplicatesLabel->setObjectName(QStringLiteral("DuplicatesLabel"));
    FDuplicatesLabel->setWordWrap(true);
    FDuplicatesLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    FDuplicatesLabel->hide();
    layout->addWidget(FDuplicatesLabel);
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    FInventoryBtn = new QPushButton(QStringLiteral("Inventory"), this);
    FInventoryBtn->setFlat(true);
    FInventoryBtn->setToolTip(QStringLiteral("Display batch status summary"));
    FDetailBtn = new QPushButton(QStringLiteral("Detail"), this);
    FDetailBtn->setFlat(true);
    FDetailBtn->setToolTip(QStringLiteral("Display station assignment (Title Clerk only)"));
    FMaster = new TMarlowListView(this);
    FMaster->setObjectName(QStringLiteral("InvMasterGrid"));
    FMaster->setToolTip(QStringLiteral("Select Inventory Group - double click for status summary"));
    FDetail = new TMarlowListView(this);
    FDetail->setObjectName(QStringLiteral("InvDetailGrid"));
    FDetail->setToolTip(
        QStringLiteral("Select Inventory Item - double click to show station assignment (Title clerk only)"));
    FDetail->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BuildColumns(FMaster, {{QStringLiteral("Description"), 39},
                           {QStringLiteral("Batch"), 30},
                           {QStringLiteral("Avl"), 10},
                           {QStringLiteral("Asn"), 10},
                           {QStringLiteral("Usn"), 10}});
    BuildColumns(FDetail, {{QStringLiteral("Status"), 49}, {QStringLiteral("Serial"), 49}});
    // Without a sort column the series keep the order of the query in FillMaster, by MasterIdCode,
    // until the user clicks a heading. The items start sorted by serial.
    FMaster->sortByColumn(-1, Qt::AscendingOrder);
    FDetail->sortByColumn(1, Qt::AscendingOrder);
    left->addWidget(FInventoryBtn);
    left->addWidget(FMaster);
    right->addWidget(FDetailBtn);
    right->addWidget(FDetail);
    lists->addLayout(left, 3);
    lists->addLayout(right, 2);
    layout->addLayout(lists);

    connect(FMaster, &QTreeWidget::currentItemChanged, this, [this] { FillDetail(); });
    connect(FMaster, &QTreeWidget::itemDoubleClicked, this, [this] { ShowSummary(); });
    connect(FDetail, &QTreeWidget::itemDoubleClicked, this, [this] { ShowItemStation(); });
    connect(FInventoryBtn, &QPushButton::clicked, this, &TInvListForm::ShowSummary);
    connect(FDetailBtn, &QPushButton::clicked, this, &TInvListForm::ShowItemStation);

    TheList = this;
    Dm.OpenTables();
    Dm.OpenPosTables();
    Dm.InvResync();
    UpdateCurrentMasterDetail();
    RefreshActions();
    RefreshSendUpdate();
    ShowDuplicateSerials();
    // Connected after the opening resync, whose change notice would fill the lists a second time.
    connect(&Dm, &TInvDM::InventoryChanged, this, [this] {
        // While one of this window's own actions is running, the refill is left to that action,
        // which does it at its end. The warning about duplicates is brought up to date in either
        // case.
        if (!InvChangeState)
            UpdateCurrentMasterDetail();
        ShowDuplicateSerials();
    });
}

// Hides the warning when there are no duplicates. When the lookup fails, the list stays empty, so
// the warning is hidden then too.
void TInvListForm::ShowDuplicateSerials() {
    QStringList twice;
    try {
        twice = Dm.DuplicateSerials();
    } catch (const std::exception&) {
        // The list shows what it can; the line is only a warning.
    }
    FDuplicatesLabel->setVisible(!twice.isEmpty());
    if (twice.isEmpty()) {
        FDuplicatesLabel->clear();
        return;
    }
    // Names at most ten serials to keep the line readable: 13 duplicates show ten names followed
    // by "and 3 more", while the leading count still says 13.
    const qsizetype shown = 10;
    QString names = QStringList(twice.mid(0, shown)).join(QStringLiteral(", "));
    if (twice.size() > shown)
        names += QStringLiteral(" and %1 more").arg(twice.size() - shown);
    FDuplicatesLabel->setText(QStringLiteral("%1 serial(s) are held by more than one item of a type: %2. An item "
                                             "whose serial another item holds is not reserved once that one is "
                                             "taken; mark the extra items Damaged or Missing.")
                                  .arg(twice.size())
                                  .arg(names));
}

TInvListForm::~TInvListForm() {
    // Clears the pointer only if it still means this window, so that destroying an older list does
    // not unregister a newer one.
    if (TheList == this)
        TheList = nullptr;
}

TInvListForm* TInvListForm::Instance() { return TheList; }

void TInvListForm::BuildActions() {
    auto make = [this](const QString& name, const QString& text, const QString& hint) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        // The status bar gets the part after the last bar, so "Exit|Closes this inventory window"
        // shows "Closes this inventory window". A hint without a bar is used whole.
        action->setStatusTip(hint.section(QLatin1Char('|'), -1));
        return action;
    };
    actEdit = make(QStringLiteral("actEdit"), QStringLiteral("Edit"),
                   QStringLiteral("Login|Allow different levels of editing options"));
    actEdit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    actStandardUser = make(QStringLiteral("actStandardUser"), QStringLiteral("Standard User"), QString());
    actRootUser = make(QStringLiteral("actRootUser"), QStringLiteral("Root User"), QString());
    actStandardUser->setCheckable(true);
    actRootUser->setCheckable(true);
    actStandardUser->setChecked(true);
    auto* menu = new QMenu(this);
    menu->addAction(actStandardUser);
    menu->addAction(actRootUser);
    actEdit->setMenu(menu);
    actNew = make(QStringLiteral("actNew"), QStringLiteral("New Batch"), QStringLiteral("Add|Enter a new batch of inventory manually"));
    actChangeStatus = make(QStringLiteral("actChangeStatus"), QStringLiteral("Change Status"),
                           QStringLiteral("View|Change or view current status of inventory detail"));
    actDelete = make(QStringLiteral("actDelete"), QStringLiteral("Delete Batch"),
                     QStringLiteral("Delete|Marks as returned or deletes batch of selected inventory"));
    actSendUpdate = FTransferStation
                        ? make(QStringLiteral("actSendUpdate"), QStringLiteral("&Receive Transfer"),
                               QStringLiteral("Receive inventory that was transferred to this station."))
                        : make(QStringLiteral("actSendUpdate"), QStringLiteral("Send Update"),
                               QStringLiteral("Send|Transmit changes to the Marlow host"));
    actExit = make(QStringLiteral("actExit"), QStringLiteral("Exit"), QStringLiteral("Exit|Closes this inventory window"));
    actExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    for (QAction* a : {actEdit, actNew, actChangeStatus, actDelete, actSendUpdate, actExit})
        FToolBar->addAction(a);
    // The Edit action has no handler of its own here, so a click on its button opens the role menu
    // at once.
    if (auto* button = qobject_cast<QToolButton*>(FToolBar->widgetForAction(actEdit)))
        button->setPopupMode(QToolButton::InstantPopup);
    // Connected to triggered, not toggled: RefreshActions sets the check marks from code, which
    // emits toggled only and so does not start a role change.
    connect(actStandardUser, &QAction::triggered, this, &TInvListForm::StandardUserExecute);
    connect(actRootUser, &QAction::triggered, this, &TInvListForm::RootUserExecute);
    connect(actNew, &QAction::triggered, this, &TInvListForm::NewExecute);
    connect(actChangeStatus, &QAction::triggered, this, &TInvListForm::ChangeStatusExecute);
    connect(actDelete, &QAction::triggered, this, &TInvListForm::DeleteExecute);
    connect(actSendUpdate, &QAction::triggered, this, &TInvListForm::SendUpdateExecute);
    connect(actExit, &QAction::triggered, this, &QWidget::close);
}

// Sets the actions from the role and from whether the series list has rows, so it must run after
// either changes. Sending and receiving are handled separately, since they depend on the station
// kind and waiting transfers.
void TInvListForm::RefreshActions() {
    const bool hasSeries = FMaster->topLevelItemCount() > 0;
    actNew->setEnabled(IsRootUser);
    actChangeStatus->setEnabled(hasSeries);
    actDelete->setEnabled(hasSeries);
    // A click flips the check mark before the handler runs. Setting both marks from IsRootUser
    // puts them right after a refused or cancelled role change, and keeps exactly one checked.
    actStandardUser->setChecked(!IsRootUser);
    actRootUser->setChecked(IsRootUser);
}

// A receiving station can ask the host at any time, while a sending one needs items waiting for
// transfer. The order reminder is updated only by sending stations, and only if the shell has
// installed that hook.
void TInvListForm::RefreshSendUpdate() {
    actSendUpdate->setEnabled(FTransferStation || Dm.TransferItemsExist());
    if (!FTransferStation && TInvServices::Current().SetOrderReminder)
        TInvServices::Current().SetOrderReminder(Dm.NivaInvBelowWaterMark());
}

// Switches the actions only and leaves IsRootUser as it is. The next RefreshActions sets New,
// Change Status and Delete again from the role and the series list.
void TInvListForm::NegatePasswordPrivileges() {
    actEdit->setEnabled(true);
    actNew->setEnabled(false);
    actChangeStatus->setEnabled(false);
    actDelete->setEnabled(false);
}

// Returns 0 when no series is current; callers take 0 or less as nothing selected.
int TInvListForm::CurrentSeriesId() const {
    QTreeWidgetItem* item = FMaster->currentItem();
    return item ? item->text(5).toInt() : 0;
}

// Making a row current fires currentItemChanged and so refills the items, unless the caller has
// blocked the signals of FMaster. On false the current row is left as it was.
bool TInvListForm::SelectSeries(int masterId) {
    for (int i = 0; i < FMaster->topLevelItemCount(); ++i) {
        if (FMaster->topLevelItem(i)->text(5).toInt() == masterId) {
            FMaster->setCurrentItem(FMaster->topLevelItem(i));
            return true;
        }
    }
    return false;
}

void TInvListForm::UpdateCurrentMasterDetail() {
    // Must be read before FillMaster, which deletes the rows. If the series has gone since, the
    // first row is selected instead.
    const int current = CurrentSeriesId();
    {
        // The items are filled once below, not on every change of the current series on the way.
        const QSignalBlocker quiet(FMaster);
        FillMaster();
        if (!SelectSeries(current) && FMaster->topLevelItemCount() > 0)
            FMaster->setCurrentItem(FMaster->topLevelItem(0));
    }
    FillDetail();
    RefreshActions();
    // A change made elsewhere (a deal's items reported missing) may leave changes to send.
    actSendUpdate->setEnabled(FTransferStation || Dm.TransferItemsExist());
}

void TInvListForm::FillMaster() {
    // A QSignalBlocker restores the state it found, so the block set by UpdateCurrentMasterDetail
    // is still in force after this one ends.
    const QSignalBlocker block(FMaster);
    // Sorting stays off while rows are added and is switched on at the end, so the list is sorted
    // once by the column the user chose.
    FMaster->setSortingEnabled(false);
    FMaster->clear();
    TQuery q;
    q.SetDatabase(&Dm.CompanyDb());
    q.SetSQL(QStringLiteral("SELECT MasterIdCode, IvDescription, IvSerialLow, IvSerialHigh, IvAvailable, IvAssigned, "
                            "IvUnassigned FROM QzIvMaster ORDER BY MasterIdCode"));
    q.Open();
    QList<QTreeWidgetItem*> rows;
    for (q.First(); !q.Eof(); q.Next()) {
        // The texts must follow the column order given to BuildColumns, with MasterIdCode last, as
        // it lands in the hidden column 5.
        rows << new QTreeWidgetItem(QStringList{
            q.FieldByName("IvDescription").AsString(),
            q.FieldByName("IvSerialLow").AsString() + QStringLiteral("-") + q.FieldByName("IvSerialHigh").AsString(),
            QString::number(q.FieldByName("IvAvailable").AsInteger()), QString::number(q.FieldByName("IvAssigned").AsInteger()),
            QString::number(q.FieldByName("IvUnassigned").AsInteger()), q.FieldByName("MasterIdCode").AsString()});
    }
    FMaster->addTopLevelItems(rows);
    FMaster->setSortingEnabled(true);
}

// Rebuilds the item list for the current series. With none selected the list just ends up empty.
// The rows are gathered first and added together, and sorting is switched on last so that a large
// series is sorted only once.
void TInvListForm::FillDetail() {
    FDetail->setSortingEnabled(false);
    FDetail->clear();
    const int masterId = CurrentSeriesId();
    if (masterId > 0) {
        // A failed read leaves the list empty rather than partly filled, since rows are added only
        // after the loop. The error is not passed on, so sorting is switched on again below.
        try {
            TQuery q;
            q.SetDatabase(&Dm.CompanyDb());
            q.SetSQL(QStringLiteral("SELECT DetailIdCode, IvSerial, IvStat FROM QzIvDetail WHERE IvMasterID = :m ORDER "
                                    "BY IvSerial"));
            q.SetParam(QStringLiteral("m"), masterId);
            q.Open();
            QList<QTreeWidgetItem*> rows;
            rows.reserve(q.RecordCount());
            for (q.First(); !q.Eof(); q.Next()) {
                auto* row = new TInvItemRow(QStringList{TInvDM::GetInvStatStr(q.FieldByName("IvStat").AsString()),
                                                        q.FieldByName("IvSerial").AsString(),
                                                        q.FieldByName("DetailIdCode").AsString()});
                // Column 0 shows the readable status, so the stored status code is kept beside the
                // serial under UserRole.
                row->setData(1, Qt::UserRole, q.FieldByName("IvStat").AsString());
                rows << row;
            }
            FDetail->addTopLevelItems(rows);
        } catch (const std::exception&) {
        }
    }
    FDetail->setSortingEnabled(true);
}

void TInvListForm::ShowSummary() {
    const int masterId = CurrentSeriesId();
    if (masterId <= 0)
        return;
    Info(Rules.StatusSummary(masterId, TInvServices::Current().IsTitleClerk()));
}

void TInvListForm::ShowItemStation() {
    // Double clicks come here as well as the Detail button, so for anyone but a title clerk the
    // call ends without a message.
    if (!TInvServices::Current().IsTitleClerk())
        return;
    QTreeWidgetItem* item = FDetail->currentItem();
    if (!item)
        return;
    Info(Rules.ItemStationText(item->text(2).toInt()));
}

void TInvListForm::StandardUserExecute() {
    // The hook is optional and is tested before the call. While a registration is open the role
    // stays as it was, and RefreshActions undoes the check mark that the click has already
    // changed.
    if (TInvServices::Current().RegistrationOpen && TInvServices::Current().RegistrationOpen()) {
        Info(QStringLiteral("Inventory closed due to active registration processing"));
        RefreshActions();
        return;
    }
    IsRootUser = false;
    RefreshActions();
}

void TInvListForm::RootUserExecute() {
    if (TInvServices::Current().RegistrationOpen && TInvServices::Current().RegistrationOpen()) {
        Info(QStringLiteral("Inventory closed due to active registration processing"));
        RefreshActions();
        return;
    }
    TPasswordDlg dialog(this);
    dialog.UserID()->setText(TInvListRules::RootUserId);
    // The user ID is filled in beforehand but can be edited. An accepted dialog gives the root
    // role only if the ID is still RootUserId, and takes the role away otherwise. Cancelling keeps
    // the present role.
    if (dialog.Execute() == QDialog::Accepted)
        IsRootUser = dialog.UserID()->text() == TInvListRules::RootUserId;
    RefreshActions();
}

void TInvListForm::NewExecute() {
    if (!IsRootUser)
        return;
    InvChangeState = true;
    {
        // The inner block destroys the dialog before the flag is lowered and the lists are
        // refilled.
        TfrmInvNew dialog(Dm, this);
        TInvModal::Run(dialog);
    }
    InvChangeState = false;
    UpdateCurrentMasterDetail();
}

QString TInvListForm::SelectedSerialText() const {
    QStringList serials;
    for (QTreeWidgetItem* item : FDetail->selectedItems())
        serials << item->text(1);
    // The selection comes in no useful order, so it is sorted as text to find its ends. The result
    // names only the ends, not the gaps: A1, A3 and A7 give "A1-A7".
    serials.sort();
    if (serials.isEmpty())
        return QString();
    return serials.size() == 1 ? serials.first() : serials.first() + QStringLiteral("-") + serials.last();
}

void TInvListForm::ChangeStatusExecute() {
    QList<int> ids;
    // Walking the rows collects the ids in the order shown on screen, which selectedItems does not
    // promise.
    for (int i = 0; i < FDetail->topLevelItemCount(); ++i)
        if (FDetail->topLevelItem(i)->isSelected())
            ids << FDetail->topLevelItem(i)->text(2).toInt();
    if (ids.isEmpty()) {
        TMessages::Instance().MessageDlg(QStringLiteral("No inventory detail items selected"), TMsgKind::Warning,
                                         TMsgButtons::Ok);
        return;
    }
    // Held items are looked for before the dialog opens. One held item is enough to refuse the
    // whole selection, so a change is not applied to part of it.
    if (const QString held = Rules.HeldItemsText(ids); !held.isEmpty()) {
        TMessages::Instance().MessageDlg(held, TMsgKind::Warning, TMsgButtons::Ok);
        return;
    }
    QList<TfrmInvChg::TStation> stations;
    TQuery q;
    q.SetDatabase(&Dm.CompanyDb());
    // Station 1 is left out of the choices offered in the dialog.
    q.SetSQL(QStringLiteral("SELECT IvStationIdCode, Name FROM QzStations WHERE IvStationIdCode <> 1 ORDER BY IvStationIdCode"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        stations << TfrmInvChg::TStation{q.FieldByName("Name").AsString(), int(q.FieldByName("IvStationIdCode").AsInteger())};
    q.Close();
    TfrmInvChg dialog(TInvServices::Current().IsTitleClerk(), stations, this);
    dialog.IsRootUser = IsRootUser;
    dialog.Serial = SelectedSerialText();
    // An accepted dialog without a new status counts as cancelled. Up to here nothing has been
    // written and InvChangeState is still down.
    if (TInvModal::Run(dialog) != QDialog::Accepted || dialog.NewInvStatus.isEmpty())
        return;
    InvChangeState = true;
    const int masterId = CurrentSeriesId();
    // The series id goes along with the item ids, and both are read before the refill below
    // replaces the rows they came from.
    Rules.ChangeStatus(masterId, ids, dialog.NewInvStatus, dialog.RegReasonCode, dialog.StationId, IsRootUser);
    InvChangeState = false;
    FDetail->clearSelection();
    UpdateCurrentMasterDetail();
    // The new status may have created or removed items to send, so a sending station checks its
    // button and the order reminder again.
    if (!FTransferStation)
        RefreshSendUpdate();
}

// Ends in one of three ways: the batch is deleted, its items are returned, or nothing happens. A
// batch that may be deleted gets the dialog, where OK deletes and Yes returns; for others the only
// offer is to return the items. Both ways of choosing a return meet in giveBack.
void TInvListForm::DeleteExecute() {
    const int masterId = CurrentSeriesId();
    if (masterId <= 0)
        return;
    // Raised before the questions are asked, so a change notice arriving while a dialog is open
    // does not refill the lists either.
    InvChangeState = true;
    bool giveBack = false;
    if (Rules.CanDeleteBatch(masterId)) {
        TfrmInvDelBatch dialog(this);
        const int answer = TInvModal::Run(dialog);
        if (answer == mrOk) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            Rules.DeleteBatch(masterId);
            QGuiApplication::restoreOverrideCursor();
        } else if (answer == mrYes) {
            giveBack = true;
        }
    } else {
        giveBack = TMessages::Instance().MessageDlg(
                       QStringLiteral("To delete a series, it must contain only available and/or unassigned items.  In "
                                      "the event that the series is now obsolete, you may return all items to the DMV.  "
                                      "Do you wish to do this?"),
                       TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
    }
    if (giveBack)
        Rules.ReturnBatch(masterId, IsRootUser);
    // Reached after a refusal too, so the flag is lowered and the lists are refilled whatever the
    // answer was.
    InvChangeState = false;
    UpdateCurrentMasterDetail();
    if (!FTransferStation)
        RefreshSendUpdate();
}

// A sending station opens the transfer form and refreshes afterwards. A receiving one prepares
// NivaInvxlist, has the host's transfers fetched, and opens the receive form only if the table
// then holds something to show.
void TInvListForm::SendUpdateExecute() {
    if (!FTransferStation) {
        {
            TNivaInvxForm dialog(Dm, this);
            TInvModal::Run(dialog);
        }
        RefreshSendUpdate();
        UpdateCurrentMasterDetail();
        return;
    }
    // Takes the terminal of the station with the lowest id.
    const QString terminal = Dm.CompanyDb()
                                 .SelectValue(QStringLiteral("SELECT IvTerminalId FROM QzStations ORDER BY "
                                                             "IvStationIdCode LIMIT 1"))
                                 .toString();
    // Emptied first so that rows from an earlier request are not counted below. The table then
    // holds a single row with this terminal when the request to the host begins.
    Dm.CompanyDb().ExecSQL(QStringLiteral("DELETE FROM NivaInvxlist"));
    Dm.CompanyDb().ExecSQL(QStringLiteral("INSERT INTO NivaInvxlist (StationID) VALUES (:s)"), {{"s", terminal}});
    try {
        TInvPoComm::Instance(Dm).GetRemoteTransfersFromHost();
    } catch (const EInvPoComm& e) {
        // After a communication error the receive form is not opened and the lists stay as they
        // are.
        TMessages::Instance().MessageDlg(QString::fromLatin1(e.what()), TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    const qint64 rows = Dm.CompanyDb().RowCount(QStringLiteral("NivaInvxlist"));
    if (rows == 0) {
        Info(QStringLiteral("No inventory transfer records were found."));
        return;
    }
    // A single row whose tag code is an empty string ends the action without a message. Two or
    // more rows, or one row with a tag code, go on to the receive form.
    if (rows == 1 && Dm.CompanyDb().RowCount(QStringLiteral("NivaInvxlist"), QStringLiteral("IvTagCode = ''")) == 1)
        return;
    // The list takes no input while the receive form is open. It is enabled again once that dialog
    // has been destroyed, and before the refill.
    setEnabled(false);
    {
        TNivaRecInvxForm dialog(Dm, this);
        TInvModal::Run(dialog);
    }
    setEnabled(true);
    UpdateCurrentMasterDetail();
}

// On closing, tells the shell whether items still wait for transfer and whether stock is below its
// mark. Both hooks are optional, and both values are worked out at this moment, whatever the
// buttons last showed.
void TInvListForm::closeEvent(QCloseEvent* event) {
    if (TInvServices::Current().SetAutoINVU)
        TInvServices::Current().SetAutoINVU(Dm.TransferItemsExist());
    if (TInvServices::Current().SetOrderReminder)
        TInvServices::Current().SetOrderReminder(Dm.NivaInvBelowWaterMark());
    QWidget::closeEvent(event);
}
