/*
 * Shows the records of one inquiry table in a sortable grid and passes the selected rows, known by
 * their control numbers, to the entry form, the report service or deletion. Fill copies the whole
 * table into grid items and closes it, so later actions work from the grid and reopen a table when
 * they need its records. FormActivate fills the grid and then restores the selection from the data
 * module; FormDeactivate writes the selection back and must run before the entry form is shown.
 * The callbacks in the service structs are optional, and an unset one is skipped.
 */
#include "hostlink/inquiry/forms/frmInqList.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/engine/Table.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "hostlink/inquiry/forms/InqEntryRules.h"
#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "hostlink/inquiry/forms/frmInqEntry.h"
#include "platform/Messages.h"
#include "shell/forms/MarlowListView.h"

namespace {

// Role on column 0 that holds a row's BatchSeq text. It is set only when that text is not empty,
// and since it is not a display role, setting it leaves the ranks alone.
constexpr int MarkRole = Qt::UserRole + 1;

// Has to agree with the header labels, the texts Fill gives each item and the starting values of
// Rank, which is indexed by column.
constexpr int Columns = 4;

// Rows compare by the case-insensitive text of the sort column. The archive can hold 100,000
// inquiries, so before a sort every row is given its rank in that column (rows of equal folded
// text share one) and the sort compares ranks; a row whose text changed has lost its ranks and
// compares by text, which orders it as its rank would.
class TInqItem : public QTreeWidgetItem {
public:
    // A type number of its own lets code check that an item is a TInqItem before the static_cast
    // to reach its ranks.
    static constexpr int Kind = QTreeWidgetItem::UserType + 1;
    explicit TInqItem(const QStringList& texts) : QTreeWidgetItem(texts, Kind) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        // The comparison is not told the column, so it asks the tree, where sortItems has set it
        // before comparing. An item outside a tree compares by column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (other.type() == Kind && column >= 0 && column < Columns) {
            const int mine = Rank[size_t(column)];
            const int theirs = static_cast<const TInqItem&>(other).Rank[size_t(column)];
            if (mine >= 0 && theirs >= 0)
                return mine < theirs;
        }
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
    // A change of text in one column drops the ranks of all four, which costs at most one new
    // ranking per column later.
    void setData(int column, int role, const QVariant& value) override {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            Rank.fill(-1);
        QTreeWidgetItem::setData(column, role, value);
    }

    // Position of the row's text among the distinct texts of each column; -1 means not ranked yet.
    std::array<int, Columns> Rank{-1, -1, -1, -1};
};

// Gives every item its rank by the folded text of the column; returns the number of ranks.
int RankItems(const std::vector<TInqItem*>& items, int column) {
    std::vector<std::pair<QString, TInqItem*>> keys;
    keys.reserve(items.size());
    for (TInqItem* item : items)
        keys.emplace_back(item->text(column).toCaseFolded(), item);
    // The sort need not be stable: rows with equal keys end up with the same rank, whatever their
    // order here.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Starts at -1 so the first key opens rank 0. For the texts "b", "A", "a" the sorted keys are
    // a, a, b, the ranks 0, 0, 1 and the result 2; with no items the result is 0.
    int rank = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i == 0 || keys[i].first != keys[i - 1].first)
            ++rank;
        keys[i].second->Rank[size_t(column)] = rank;
    }
    return rank + 1;
}

// The items in sorted order: by rank, rows of one rank keeping their order (as a stable sort).
QList<QTreeWidgetItem*> SortedByRank(const std::vector<TInqItem*>& items, int column, int ranks, Qt::SortOrder order) {
    // A counting sort. Each rank's count goes one slot to the right, so that after the running sum
    // start[r] is the first position of rank r. For items ranked 1, 0, 0 the counts are 0, 2, 1
    // and the sums 0, 2, 3.
    std::vector<int> start(size_t(ranks) + 1, 0);
    for (TInqItem* item : items)
        ++start[size_t(item->Rank[size_t(column)]) + 1];
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<TInqItem*> byRank(items.size());
    // Placing an item advances its rank's start, so afterwards start[r] is one past the last row
    // of rank r. In the example above start ends as 2, 3, 3.
    for (TInqItem* item : items)
        byRank[size_t(start[size_t(item->Rank[size_t(column)])]++)] = item;
    if (order == Qt::AscendingOrder)
        return QList<QTreeWidgetItem*>(byRank.begin(), byRank.end());
    QList<QTreeWidgetItem*> sorted;
    sorted.reserve(qsizetype(items.size()));
    // Descending: ranks from the highest, each rank's rows still in their own order.
    for (int r = ranks - 1; r >= 0; --r) {
        // Since start now holds ends, rank r begins where rank r - 1 ends, and rank 0 begins at 0.
        // In the example rank 1 covers position 2, then rank 0 covers positions 0 and 1.
        const int first = r == 0 ? 0 : start[size_t(r - 1)];
        for (int i = first; i < start[size_t(r)]; ++i)
            sorted << byRank[size_t(i)];
    }
    return sorted;
}

void NoSelection() {
    TMessages::Instance().MessageDlg(QStringLiteral("No inquiry records selected."), TMsgKind::Warning, TMsgButtons::Ok);
}

} // namespace

TfrmInqList::TfrmInqList(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Inquiry List"));
    auto* layout = new QVBoxLayout(this);
    auto* bars = new QHBoxLayout;
    FNormalBar = new QToolBar(this);
    FPrintBar = new QToolBar(this);
    FReportBar = new QToolBar(this);
    auto action = [this](QToolBar* bar, const char* name, const QString& text, const char* keys, const QString& hint,
                         void (TfrmInqList::*slot)()) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(QLatin1String(keys)));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        FActions << a;
        return a;
    };
    action(FNormalBar, "actNew", "&New", "Ctrl+Alt+N", "New Inquiry|Click to create a new inquiry",
           &TfrmInqList::actNewExecute);
    action(FNormalBar, "actOpen", "&Open", "Ctrl+Alt+O", "Open/Edit|Click to open the selected transactions for editing or viewing",
           &TfrmInqList::actOpenExecute);
    action(FNormalBar, "actDelete", "&Delete", "Ctrl+Alt+D", "You will be asked to verify|Click to delete the selected transactions",
           &TfrmInqList::actDeleteExecute);
    action(FNormalBar, "actTransmit", "&Transmit", "Ctrl+Alt+T",
           "Send|Connect and process the selected transactions through Marlow", &TfrmInqList::actTransmitExecute);
    QAction* exit = FNormalBar->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("actExit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+X")));
    exit->setToolTip(QStringLiteral("Close|Click to close the inquiry list"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    FActions << exit;
    FDisplay = new QToolButton(FPrintBar);
    FDisplay->setText(QStringLiteral("Display"));
    FDisplay->setCheckable(true);
    FDisplay->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Y")));
    FDisplay->setToolTip(QStringLiteral("Display|Click to display the inquiry report for the selected items"));
    FPrint = new QToolButton(FPrintBar);
    FPrint->setText(QStringLiteral("Print"));
    FPrint->setCheckable(true);
    FPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    FPrint->setToolTip(QStringLiteral("Print|Click to print the inquiry report for the selected items"));
    FPrintBar->addWidget(FDisplay);
    FPrintBar->addWidget(FPrint);
    // Keeps the two checkable buttons exclusive and passes the choice on. setChecked does not emit
    // clicked, so setting the buttons here does not call this again.
    auto press = [this](bool toPrinter) {
        FPrint->setChecked(toPrinter);
        FDisplay->setChecked(!toPrinter);
        if (const auto& s = TInquiryServices::Current(); s.SetInqPrint)
            s.SetInqPrint(toPrinter ? irPrint : irShow);
    };
    connect(FDisplay, &QToolButton::clicked, this, [press] { press(false); });
    connect(FPrint, &QToolButton::clicked, this, [press] { press(true); });
    // These two actions use the same shortcuts as the buttons on FPrintBar. SetUseAsReport shows
    // only one of the two bars at a time, so the keys reach the one in view.
    action(FReportBar, "actDisplay", "Display", "Ctrl+Alt+Y", "Display|Click to display the inquiry report for the selected items",
           &TfrmInqList::actDisplayExecute);
    action(FReportBar, "actPrint", "Print", "Ctrl+Alt+P", "Print|Click to print the inquiry report for the selected items",
           &TfrmInqList::actPrintExecute);
    QAction* reportExit = FReportBar->addAction(QStringLiteral("E&xit"));
    connect(reportExit, &QAction::triggered, this, &QWidget::close);
    bars->addWidget(FNormalBar);
    bars->addWidget(FPrintBar);
    bars->addWidget(FReportBar);
    bars->addStretch();
    layout->addLayout(bars);

    FGrid = new TMarlowListView(this);
    FGrid->setObjectName(QStringLiteral("InqListGrid"));
    FGrid->setToolTip(QStringLiteral("Select inquiries for review or transmission"));
    FGrid->setHeaderLabels({QStringLiteral("Control #"), QStringLiteral("Request"), QStringLiteral("Type"),
                            QStringLiteral("Transfer Option")});
    // Sorting is left to SortByColumn and Fill, so the tree does not sort by itself on insertion.
    // Turning it off also makes the header unclickable, so the next line has to follow it for
    // sectionClicked to arrive.
    FGrid->setSortingEnabled(false);
    FGrid->header()->setSectionsClickable(true);
    FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* selectAll = new QAction(QStringLiteral("&SelectAll"), FGrid);
    selectAll->setShortcut(QKeySequence(Qt::Key_F3));
    connect(selectAll, &QAction::triggered, FGrid, &TMarlowListView::SelectAll);
    auto* deselectAll = new QAction(QStringLiteral("&Deselect All"), FGrid);
    deselectAll->setShortcut(QKeySequence(Qt::Key_F4));
    connect(deselectAll, &QAction::triggered, FGrid, &TMarlowListView::UnselectAll);
    FGrid->addActions({selectAll, deselectAll});
    layout->addWidget(FGrid);
    connect(FGrid->header(), &QHeaderView::sectionClicked, this, &TfrmInqList::SortByColumn);
    connect(FGrid, &QTreeWidget::itemDoubleClicked, this, [this] {
        FUseAsReport ? actDisplayExecute() : actOpenExecute();
    });
    FGrid->installEventFilter(this);
    SetUseAsReport(false);
}

TRegDataModule& TfrmInqList::Dm() const { return TInquiryServices::Current().Module(); }

TTable& TfrmInqList::ListTbl() const { return Dm().InqListTbl; }

// Display and print exist only on the report bar and the others on the normal bar, so the first
// pass prefers the bar of the current mode and the second accepts a match on either. An unknown
// name gives null.
QAction* TfrmInqList::Action(const QString& name) const {
    for (QAction* a : FActions)
        if (a->objectName() == name && a->parent() && (a->parentWidget() == (FUseAsReport ? FReportBar : FNormalBar)))
            return a;
    for (QAction* a : FActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Switches one table object between the two inquiry tables and swaps the bars to match. The rows
// already in the grid stay until the next Fill, either at the end of this method or in
// FormActivate.
void TfrmInqList::SetUseAsReport(bool report) {
    FUseAsReport = report;
    TTable& t = ListTbl();
    // Closed before the name changes, so that the Open in Fill starts on the newly named table.
    t.Close();
    t.SetTableName(report ? QStringLiteral("QzInqArc") : QStringLiteral("QzInq"));
    if (const auto& s = TInquiryFormServices::Current(); s.SetActiveFormLabel)
        s.SetActiveFormLabel(windowTitle());
    FNormalBar->setVisible(!report);
    FPrintBar->setVisible(!report);
    FReportBar->setVisible(report);
    if (isActiveWindow())
        Fill();
}

// Rebuilds the grid from the table in the current sort order. Clearing it deletes the old items
// and with them the selection, so a caller that wants the selection back must set it afterwards.
void TfrmInqList::Fill() {
    FGrid->clear();
    TTable& t = ListTbl();
    t.Open();
    // The fields are looked up once, outside the loop; they give the values of whichever row the
    // table is on.
    const TField& reference = t.FieldByName("Reference");
    const TField& request = t.FieldByName("Request");
    const TField& requestor = t.FieldByName("Requestor");
    const TField& transfer = t.FieldByName("TransferOption");
    const TField& batch = t.FieldByName("BatchSeq");
    // The items are made outside the list and handed to it at once, already in order: one
    // insertion instead of a signal per row and cell.
    std::vector<TInqItem*> items;
    // Until addTopLevelItems takes them the items belong to nobody, so a failure while reading has
    // to delete those already made.
    try {
        for (t.First(); !t.Eof(); t.Next()) {
            items.push_back(new TInqItem({reference.AsString(), request.AsString(),
                                          InqEntryRules::RequestorCaption(requestor.AsString()),
                                          InqEntryRules::TransferCaption(transfer.AsString())}));
            if (const QString mark = batch.AsString(); !mark.isEmpty())
                items.back()->setData(0, MarkRole, mark);
        }
    } catch (...) {
        qDeleteAll(items);
        throw;
    }
    t.Close();
    // FSortColumn is -1 until a header is clicked; until then the rows keep the order of the
    // table.
    if (FSortColumn >= 0 && FSortColumn < Columns) {
        const Qt::SortOrder order = FSortOrder < 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
        FGrid->header()->setSortIndicator(FSortColumn, order);
        // The new items carry no ranks, so this column is ranked first and the rows are placed
        // directly from those ranks. The ranks stay on the items, and a later click on the same
        // header can reuse them.
        FGrid->addTopLevelItems(SortedByRank(items, FSortColumn, RankItems(items, FSortColumn), order));
    } else {
        FGrid->addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
    }
}

// A click on the current column turns the order round; a click on another column keeps the
// direction in force. From the initial -1, clicking column 2 sorts descending, clicking it again
// gives +1 and ascending, and then clicking column 0 sorts that ascending too.
void TfrmInqList::SortByColumn(int column) {
    if (column == FSortColumn) {
        FSortOrder = -FSortOrder;
        FSortArrow = 1 - FSortArrow;
    } else {
        FSortColumn = column;
    }
    FGrid->header()->setSortIndicatorShown(true);
    if (column >= 0 && column < Columns) {
        std::vector<TInqItem*> items;
        items.reserve(size_t(FGrid->topLevelItemCount()));
        // Ranks are reused only if every row has one for this column. Rows deleted since the
        // ranking merely leave gaps, which do not disturb the order.
        bool ranked = true;
        for (int i = 0; i < FGrid->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = FGrid->topLevelItem(i); item->type() == TInqItem::Kind) {
                items.push_back(static_cast<TInqItem*>(item));
                ranked = ranked && items.back()->Rank[size_t(column)] >= 0;
            }
        // One row without a rank means ranking them all again, because a rank only has meaning
        // among rows ranked together.
        if (!ranked)
            RankItems(items, column);
    }
    FGrid->sortItems(column, FSortOrder < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Walks the grid instead of using selectedItems(), so the entries follow the row order. A selected
// row 1001 marked "M" gives "1001\tM"; any other mark gives just "1001".
void TfrmInqList::GetSelectedList(QStringList& list) const {
    list.clear();
    for (int i = 0; i < FGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FGrid->topLevelItem(i);
        if (item->isSelected())
            list << item->text(0) + (item->data(0, MarkRole).toString() == "M" ? QStringLiteral("\tM") : QString());
    }
}

// The selection as bare control numbers for the report: the part before the tab, so "1001\tM"
// becomes "1001".
QStringList TfrmInqList::SelectedControls() const {
    QStringList list;
    GetSelectedList(list);
    for (QString& entry : list)
        entry = entry.section('\t', 0, 0);
    return list;
}

// Replaces the selection: rows not in the list are deselected, and an empty list deselects
// everything. Only the part before the tab is compared, so a row is found even if its ready mark
// has changed; controls without a row are ignored.
void TfrmInqList::SetSelectedList(const QStringList& list) {
    QStringList controls;
    for (const QString& entry : list)
        controls << entry.section('\t', 0, 0);
    for (int i = 0; i < FGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FGrid->topLevelItem(i);
        item->setSelected(controls.contains(item->text(0)));
    }
}

// Sets the actions along with the bars. A bar's actions include the ones addWidget made for the
// Display and Print buttons, so those follow too.
void TfrmInqList::EnableToolBars(bool enabled) {
    for (QToolBar* bar : {FNormalBar, FPrintBar, FReportBar}) {
        bar->setEnabled(enabled);
        for (QAction* a : bar->actions())
            a->setEnabled(enabled);
    }
}

// The order matters: Fill must come before SetSelectedList, because it replaces the rows the
// selection is applied to.
void TfrmInqList::FormActivate() {
    FActive = true;
    Fill();
    const TInquiryServices& s = TInquiryServices::Current();
    // Any setting other than irPrint counts as display and is written back as irShow, so the
    // buttons and the stored choice agree.
    if (s.CurrentInqPrint() == irPrint) {
        FPrint->setChecked(true);
        FDisplay->setChecked(false);
    } else {
        FDisplay->setChecked(true);
        FPrint->setChecked(false);
        if (s.SetInqPrint)
            s.SetInqPrint(irShow);
    }
    TRegDataModule& dm = Dm();
    // When nobody has flagged a freshly written selection, pending events get one chance to run
    // and perhaps write it. The list is then read either way, and the flag is cleared to show it
    // has been taken.
    if (!dm.InqSelListWritten)
        QApplication::processEvents();
    SetSelectedList(dm.InqSelList);
    dm.InqSelListWritten = false;
}

// Stores the selection once per activation. Opening the entry form calls this directly, and the
// host window may call it again when the focus moves; without the FActive check that second call
// would replace the stored selection with the empty one left by UnselectAll.
void TfrmInqList::FormDeactivate() {
    if (!FActive)
        return;
    FActive = false;
    TRegDataModule& dm = Dm();
    // Has to be read before UnselectAll below clears it.
    GetSelectedList(dm.InqSelList);
    dm.InqSelListWritten = true;
    FGrid->UnselectAll();
}

void TfrmInqList::actOpenExecute() {
    if (FGrid->selectedItems().isEmpty())
        return NoSelection();
    // The entry form takes the selection when it activates, so hand it over first.
    FormDeactivate();
    if (const auto& s = TInquiryFormServices::Current(); s.ShowInqEntryForm)
        s.ShowInqEntryForm();
}

// The selection is cleared before FormDeactivate, so the entry form is handed an empty list and
// not the rows that happened to be selected.
void TfrmInqList::actNewExecute() {
    FGrid->UnselectAll();
    FormDeactivate();
    const auto& s = TInquiryFormServices::Current();
    if (TfrmInqEntry* entry = s.ShowInqEntryForm ? s.ShowInqEntryForm() : nullptr)
        entry->actNewExecute();
}

void TfrmInqList::actDeleteExecute() {
    const QList<QTreeWidgetItem*> selected = FGrid->selectedItems();
    if (selected.isEmpty())
        return NoSelection();
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete %1 selected inquiries?").arg(selected.size()),
                                         TMsgKind::Confirmation, TMsgButtons::OkCancel) != mrOk)
        return;
    TTable& t = ListTbl();
    t.Open();
    bool missing = false;
    // Goes from the last row up, because deleting an item removes its row and shifts the ones
    // below it.
    for (int i = FGrid->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = FGrid->topLevelItem(i);
        if (!item->isSelected())
            continue;
        // A row leaves the grid only when its record was found and deleted. One that is not found
        // stays, and a single message after the loop covers them all.
        if (t.Locate("Reference", item->text(0))) {
            t.Delete();
            delete item;
        } else {
            missing = true;
        }
    }
    if (missing)
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to locate inquiry for deletion."), TMsgKind::Information,
                                         TMsgButtons::Ok);
    t.Close();
    FGrid->UnselectAll();
}

void TfrmInqList::ArchiveReport(const QStringList& controls, bool toPrinter) {
    if (controls.isEmpty())
        return NoSelection();
    const TInquiryServices& s = TInquiryServices::Current();
    TTable& archive = Dm().InqRepTbl;
    // The report table may already be in use, so it is closed afterwards only if it was opened
    // here.
    const bool wasOpen = archive.Active();
    archive.Open();
    if (s.ReportInquiries)
        s.ReportInquiries(archive, controls, toPrinter ? irPrint : irShow);
    if (!wasOpen)
        archive.Close();
}

// The controls are taken first, because actOpenExecute hands the selection over and clears it. The
// report goes to the printer unless Display is checked.
void TfrmInqList::actTransmitExecute() {
    const QStringList controls = SelectedControls();
    // With nothing selected the report is skipped, since it would give the same warning that
    // actOpenExecute is about to give.
    if (!controls.isEmpty())
        ArchiveReport(controls, !FDisplay->isChecked());
    actOpenExecute();
    if (controls.isEmpty())
        return;
    if (const auto& s = TInquiryFormServices::Current(); s.InqEntryForm)
        if (TfrmInqEntry* entry = s.InqEntryForm()) {
            // Activated explicitly, so that the entry form has taken the selection before it
            // transmits.
            entry->FormActivate();
            entry->actTransmitExecute();
        }
}

void TfrmInqList::actDisplayExecute() { ArchiveReport(SelectedControls(), false); }

void TfrmInqList::actPrintExecute() { ArchiveReport(SelectedControls(), true); }

// Handles the grid's special keys before the grid sees them. Returning true ends the key there, so
// Space does not also trigger the view's own handling and Tab does not move the focus.
bool TfrmInqList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FGrid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            if (QTreeWidgetItem* item = FGrid->currentItem())
                item->setSelected(!item->isSelected());
            return true;
        }
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            FUseAsReport ? actDisplayExecute() : actOpenExecute();
            return true;
        }
        if (key->modifiers() == Qt::AltModifier &&
            (key->key() == Qt::Key_I || key->key() == Qt::Key_R || key->key() == Qt::Key_V)) {
            if (const auto& s = TInquiryFormServices::Current(); s.PassAltKey)
                s.PassAltKey(QChar(key->key()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The list does not close while its entry form remains open. Once the close is accepted,
// WA_DeleteOnClose deletes the list.
void TfrmInqList::closeEvent(QCloseEvent* event) {
    const auto& s = TInquiryFormServices::Current();
    if (TfrmInqEntry* entry = s.InqEntryForm ? s.InqEntryForm() : nullptr) {
        // Inside an MDI area the subwindow is the frame to close; otherwise the form itself is.
        QWidget* frame = entry->parentWidget() && entry->parentWidget()->inherits("QMdiSubWindow") ? entry->parentWidget() : entry;
        frame->close();
        QApplication::processEvents();
        // The form is asked for again after events have run: if it is still there, its close did
        // not go through and the list stays open as well.
        if (s.InqEntryForm && s.InqEntryForm()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
