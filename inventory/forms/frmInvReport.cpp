/*
 * Gathers the choices for an inventory report and runs the chosen one to a preview or to the
 * printer. The window owns four report objects for its whole life, and the checked radio button
 * decides which of them is used. The grids keep database ids behind their visible names, and
 * Selection turns marks and check boxes into the plain value a report is opened with. Display and
 * Print share PrepareChosen, then close the report again whether the output succeeded or threw.
 * Toolbar actions go through Guard, so their exceptions end there, while direct callers receive
 * them.
 */
#include "inventory/forms/frmInvReport.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "inventory/InvDM.h"
#include "inventory/InvServices.h"
#include "inventory/forms/rptCrossTab.h"
#include "inventory/forms/rptDlrDetail.h"
#include "inventory/forms/rptDlrSummary.h"
#include "inventory/forms/rptIvStatus.h"
#include "platform/Messages.h"
#include "reports/engine/frmPreview.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/ExceptionHandling.h"
#include "shell/forms/HoverHelp.h"

namespace {

// Does not own the window: the constructor sets it and the destructor clears it.
TfrmInvReport* TheReportWindow = nullptr;

// Builds a read-only grid of one column in which the row selection itself serves as the mark.
QTableWidget* MarkGrid(QWidget* parent, const QString& title) {
    auto* grid = new QTableWidget(0, 1, parent);
    grid->setHorizontalHeaderLabels({title});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Marked rows of a grid in row order, as (id, text).
QList<std::pair<int, QString>> Marked(QTableWidget* grid) {
    // Walking the rows keeps the result in grid order, which selectedItems() does not promise. The
    // id is the one FillGrids stored under Qt::UserRole.
    QList<std::pair<int, QString>> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (QTableWidgetItem* item = grid->item(r, 0); item && item->isSelected())
            rows.append({item->data(Qt::UserRole).toInt(), item->text()});
    return rows;
}

} // namespace

// Position ties each letter to a check box, so this string and statusCaptions in the constructor
// must change together. Reserved is box 6 and gives V, Assigned is box 7 and gives S.
const QString TfrmInvReport::StatusLetters = QStringLiteral("UATMDRVSPX");

// Null while no report window exists.
TfrmInvReport* TfrmInvReport::Instance() { return TheReportWindow; }

TfrmInvReport::TfrmInvReport(TInvDM& dm, QWidget* parent)
    : QWidget(parent), Dm(dm), FMaster(std::make_unique<TrptDlrSummary>(dm.CompanyDb())),
      FDetail(std::make_unique<TrptDlrDetail>(dm.CompanyDb())), FStatus(std::make_unique<TrptIvStatus>(dm.CompanyDb())),
      FSummary(std::make_unique<TrptCrossTab>(dm.CompanyDb())) {
    TheReportWindow = this;
    setObjectName(QStringLiteral("frmInvReport"));
    setWindowTitle(QStringLiteral("Inventory Reporting"));
    // Closing deletes the window and with it the reports, so it must be created with new, and a
    // pointer to it is not to be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action is added to the bar for its button and to the window for its shortcut, which
    // then works wherever the focus is within the window. The bar must have the action before
    // widgetForAction can find its button.
    auto make = [&](const QString& caption, Qt::Key key, const QString& hint) {
        auto* a = new QAction(caption, this);
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        bar->addAction(a);
        addAction(a);
        THoverHelp::Instance().Watch(this, bar->widgetForAction(a));
        return a;
    };
    actDisplay = make(QStringLiteral("Display"), Qt::Key_D, QStringLiteral("Display|View the report with the selected options"));
    actPrint = make(QStringLiteral("Print"), Qt::Key_P, QStringLiteral("Print|Send the selected report to the printer"));
    actExit = make(QStringLiteral("Exit"), Qt::Key_X, QStringLiteral("Close|Close inventory report window"));
    layout->addWidget(bar);

    auto* top = new QHBoxLayout;
    auto* gbType = new QGroupBox(QStringLiteral(" Type of report "), this);
    auto* typeGrid = new QGridLayout(gbType);
    auto* typeGroup = new QButtonGroup(this);
    const QStringList kinds = {QStringLiteral("Master"), QStringLiteral("Detail"), QStringLiteral("Status"), QStringLiteral("Summary")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* rb = new QRadioButton(kinds.at(i), gbType);
        // The button id is the TKind value, so kinds must follow the order of the enum. In the
        // grid, Status (2) lands in row 1, column 0.
        typeGroup->addButton(rb, i);
        typeGrid->addWidget(rb, i / 2, i % 2);
        rgReportType << rb;
    }
    top->addWidget(gbType);
    gbStatus = new QGroupBox(QStringLiteral(" Status "), this);
    auto* statusGrid = new QGridLayout(gbStatus);
    const QStringList statusCaptions = {"Unassigned", "Available", "Transmitted", "Missing", "Damaged",
                                        "Returned",   "Reserved",  "Assigned",    "Pending", "Voided"};
    for (int i = 0; i < statusCaptions.size(); ++i) {
        auto* box = new QCheckBox(statusCaptions.at(i), gbStatus);
        box->setChecked(true);
        // Fills two columns of five from top to bottom: Reserved (6) goes to row 1 of the second
        // column.
        statusGrid->addWidget(box, i % 5, i / 5);
        StatusBoxes << box;
    }
    gbStatus->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* selectAll = new QAction(QStringLiteral("Select all"), gbStatus);
    selectAll->setShortcut(QKeySequence(Qt::Key_F3));
    selectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    auto* clearAll = new QAction(QStringLiteral("Clear all"), gbStatus);
    clearAll->setShortcut(QKeySequence(Qt::Key_F4));
    clearAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    gbStatus->addAction(selectAll);
    gbStatus->addAction(clearAll);
    // Adding the same actions to the window makes F3 and F4 work outside the status box too; on
    // the box they also form its context menu.
    addAction(selectAll);
    addAction(clearAll);
    connect(selectAll, &QAction::triggered, this, [this] { SelectAllStatuses(true); });
    connect(clearAll, &QAction::triggered, this, [this] { SelectAllStatuses(false); });
    // The status box keeps its room while hidden, so choosing Detail moves no report type
    // from under the pointer.
    QSizePolicy keep = gbStatus->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    gbStatus->setSizePolicy(keep);
    top->addWidget(gbStatus);
    top->addStretch();
    layout->addLayout(top);

    auto* lists = new QHBoxLayout;
    // Builds one "All / Selected" box with its grid and stores the new widgets in the members
    // passed by reference, so the connections further down can use them.
    auto pickGroup = [&](const QString& title, QRadioButton*& all, QRadioButton*& selected, QTableWidget*& grid,
                         const QString& column) {
        auto* gb = new QGroupBox(title, this);
        auto* v = new QVBoxLayout(gb);
        all = new QRadioButton(QStringLiteral("All"), gb);
        selected = new QRadioButton(QStringLiteral("Selected"), gb);
        auto* group = new QButtonGroup(gb);
        group->addButton(all);
        group->addButton(selected);
        all->setChecked(true);
        auto* h = new QHBoxLayout;
        h->addWidget(all);
        h->addWidget(selected);
        h->addStretch();
        v->addLayout(h);
        grid = MarkGrid(gb, column);
        v->addWidget(grid);
        lists->addWidget(gb);
        return gb;
    };
    gbStations = pickGroup(QStringLiteral(" Stations "), rbStationsAll, rbStationsSelected, grdStations, QStringLiteral("Name"));
    gbSeries = pickGroup(QStringLiteral(" Series "), rbSeriesAll, rbSeriesSelected, grdSeries, QStringLiteral(" Series Description"));
    layout->addLayout(lists, 1);

    // idClicked comes only from the user's click, not from setChecked, so SetKind can check the
    // button itself without being called again.
    connect(typeGroup, &QButtonGroup::idClicked, this, [this](int id) { SetKind(TKind(id)); });
    // toggled also fires when the button goes off, hence the test. Choosing "Selected" with
    // nothing marked marks a row at once.
    connect(rbStationsSelected, &QRadioButton::toggled, this, [this](bool on) { if (on) MarkCurrentWhenNone(grdStations); });
    connect(rbSeriesSelected, &QRadioButton::toggled, this, [this](bool on) { if (on) MarkCurrentWhenNone(grdSeries); });
    connect(actDisplay, &QAction::triggered, this, [this] { Guard([this] { DisplayExecute(); }); });
    connect(actPrint, &QAction::triggered, this, [this] { Guard([this] { PrintExecute(); }); });
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    FillGrids();
    SetKind(rkMaster);
}

// The test keeps a window that is destroyed late from clearing the pointer of a newer one.
TfrmInvReport::~TfrmInvReport() {
    if (TheReportWindow == this)
        TheReportWindow = nullptr;
}

// Qt does not support exceptions that leave a slot, so whatever the work throws is passed to the
// common handler here.
void TfrmInvReport::Guard(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        TExceptionHandling::HandleCurrent(QStringLiteral("TfrmInvReport"));
    }
}

void TfrmInvReport::closeEvent(QCloseEvent* event) {
    // The toolbar buttons were handed to the hover help in the constructor; hovering is switched
    // off before the window closes.
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    QWidget::closeEvent(event);
}

// Stations come from the company database, series from the data database. The query is opened
// before the grid is emptied, so a query that fails to open leaves that grid's old rows in place.
void TfrmInvReport::FillGrids() {
    auto fill = [](QTableWidget* grid, TDatabase& db, const QString& sql, const char* id, const char* text) {
        TQuery q;
        q.SetDatabase(&db);
        q.SetSQL(sql);
        q.Open();
        grid->setRowCount(0);
        for (q.First(); !q.Eof(); q.Next()) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            auto* item = new QTableWidgetItem(q.FieldByName(QLatin1String(text)).AsString());
            // Marked reads this id back; the visible text is only the caption.
            item->setData(Qt::UserRole, int(q.FieldByName(QLatin1String(id)).AsInteger()));
            grid->setItem(row, 0, item);
        }
        grid->clearSelection();
    };
    fill(grdStations, Dm.CompanyDb(), QStringLiteral("SELECT IvStationIdCode, Name FROM QzStations ORDER BY IvStationIdCode"),
         "IvStationIdCode", "Name");
    fill(grdSeries, Dm.DataDb(), QStringLiteral("SELECT IvSelectIdCode, IvDescription FROM QzIvSelect ORDER BY rowid"),
         "IvSelectIdCode", "IvDescription");
}

// Keeps existing marks and does nothing on an empty grid. Otherwise it marks the current row, or
// row 0 when currentRow() is -1, as it is before the user has touched the grid.
void TfrmInvReport::MarkCurrentWhenNone(QTableWidget* grid) {
    if (!Marked(grid).isEmpty() || grid->rowCount() == 0)
        return;
    const int row = grid->currentRow() < 0 ? 0 : grid->currentRow();
    grid->selectRow(row);
}

// Statuses are shown for Detail only, and stations and series can be chosen for Master and Detail.
// The other two kinds are put back to "All", because a disabled "Selected" would still reach
// Selection. The choice is not restored on returning to Master.
void TfrmInvReport::SetKind(TKind kind) {
    rgReportType.at(kind)->setChecked(true);
    gbStatus->setVisible(kind == rkDetail);
    const bool choosable = kind == rkMaster || kind == rkDetail;
    if (!choosable) {
        rbStationsAll->setChecked(true);
        rbSeriesAll->setChecked(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(gbStations), static_cast<QWidget*>(gbSeries)})
        w->setEnabled(choosable);
}

// The list position is the enum value; with no button checked the answer is Master.
TfrmInvReport::TKind TfrmInvReport::Kind() const {
    for (int i = 0; i < rgReportType.size(); ++i)
        if (rgReportType.at(i)->isChecked())
            return TKind(i);
    return rkMaster;
}

void TfrmInvReport::SelectAllStatuses(bool on) {
    for (QCheckBox* box : StatusBoxes)
        box->setChecked(on);
}

// Marked ids are filled in even when "All" is chosen, so a reader must go by SelectedStations and
// SelectedSeries before using them. The row totals count all rows, marked or not. Statuses follows
// the order of the boxes: with only Available and Voided checked it is "AX". Hidden status boxes
// count as well.
TInvReportSelection TfrmInvReport::Selection() const {
    TInvReportSelection sel;
    sel.SelectedStations = rbStationsSelected->isChecked();
    for (const auto& [id, name] : Marked(grdStations)) {
        sel.StationIds << id;
        sel.StationNames << name;
    }
    sel.StationRows = grdStations->rowCount();
    sel.SelectedSeries = rbSeriesSelected->isChecked();
    for (const auto& [id, description] : Marked(grdSeries)) {
        sel.TypeIds << id;
        sel.TypeDescriptions << description;
    }
    sel.TypeRows = grdSeries->rowCount();
    for (int i = 0; i < StatusBoxes.size(); ++i)
        if (StatusBoxes.at(i)->isChecked())
            sel.Statuses += StatusLetters.at(i);
    return sel;
}

// The returned report can be changed although the method is const, since a const unique_ptr still
// gives access to a non-const object.
TInvReport& TfrmInvReport::Chosen() const {
    switch (Kind()) {
    case rkDetail: return *FDetail;
    case rkStatus: return *FStatus;
    case rkSummary: return *FSummary;
    default: return *FMaster;
    }
}

// Reads the controls at the moment of the call, so later clicks do not affect a report already
// opened. The caller must call Close on the result.
TInvReport& TfrmInvReport::PrepareChosen() {
    TInvReport& report = Chosen();
    report.Open(Selection(), TInvServices::Current().CurrentCompanyName());
    GetPrinterSetting(1).SetPrinter(report.Report);
    return report;
}

TfrmPreview* TfrmInvReport::DisplayExecute() {
    TInvReport& report = PrepareChosen();
    TfrmPreview* preview = nullptr;
    try {
        preview = report.Report.ShowPreview(this);
    } catch (...) {
        report.Close();
        throw;
    }
    // The rows are closed as soon as ShowPreview returns, while the preview may still be on
    // screen.
    report.Close();
    return preview;
}

// Failure has two forms: an exception closes the report and travels on to the caller, while a
// false from Print is told to the user here and returned.
bool TfrmInvReport::PrintExecute() {
    TInvReport& report = PrepareChosen();
    bool printed = false;
    try {
        printed = report.Report.Print();
    } catch (...) {
        report.Close();
        throw;
    }
    // Closing comes before the message box, so the rows are not held open while the user reads it.
    // LastError is read afterwards and so has to survive Close.
    report.Close();
    if (!printed)
        TMessages::Instance().MessageDlg(QStringLiteral("Printing failed: ") + report.Report.LastError(), TMsgKind::Error,
                                         TMsgButtons::Ok);
    return printed;
}
