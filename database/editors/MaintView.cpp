/*
 * Runs the maintenance window for one master table at a time, picked by MaintId, which has to be
 * set before Initialize is called. Initialize opens ListTbl on that table and fills the tree or,
 * for lienholders, the grid. The commands turn the chosen row into a key (ChosenKey), move ListTbl
 * to it (LocateChosen) and then work on ListTbl's current row; after an edit or a delete the view
 * is filled again. For lienholders QueryOpen decides whether FillGrid reads ListTbl or LienQuery,
 * whose statement and parameters come from a search or from a click on a column header.
 */
#include "database/editors/MaintView.h"

#include "database/editors/CompMaint.h"
#include "database/editors/DefTemplateEntry.h"
#include "database/editors/TemDataModule.h"
#include "database/editors/ConsDealerMaint.h"
#include "database/editors/EditorServices.h"
#include "database/editors/InsCoMaint.h"
#include "database/editors/LienMaint.h"
#include "database/editors/LienSearch.h"
#include "database/editors/OwnerMaint.h"
#include "database/engine/DatabaseError.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "platform/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// LienFields, LienTitles and LienWidths share one column index, so a column is added or moved in
// all three together. CustNo has to stay at index 5, because ChosenKey reads the key from that
// cell.
const QStringList LienFields{"LastName", "Address", "City", "State", "ZIP", "CustNo", "ELTInd", "Favorite"};
const QStringList LienTitles{"Name", "Address", "City", "State", "ZIP", "DMV Cust#", "ELT", "Favorite"};
// The grid's fixed widths in pixels; Name and Address (0) share what the window leaves.
const int LienWidths[] = {0, 0, 150, 60, 70, 70, 50, 50};
} // namespace

TfrmMaintView::TfrmMaintView(TRegDataModule& dm, QWidget* parent) : QWidget(parent), Dm(dm), Rules(dm) {
    setWindowTitle("Maintenance View");
    // This is only the default: a caller may assign another function to OpenTemplate, and
    // NewExecute and OpenExecute then use that one for templates.
    OpenTemplate = [this](int id, const QString& name) { OpenTemplateEditor(id, name); };
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    auto action = [&](const QString& caption, const QString& key, const QString& hint, std::function<void()> run) {
        auto* a = bar->addAction(caption);
        a->setShortcut(QKeySequence(key));
        // The hint is split at its first bar: "Choose|Click to select as favorite" gives the tool
        // tip "Choose" and puts the rest in the status tip.
        a->setToolTip(hint.section('|', 0, 0));
        a->setStatusTip(hint.section('|', 1));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    actNew = action("&New", "Ctrl+Alt+N", "New Entry|Click to create a new maintenance entry", [this] { NewExecute(); });
    btnSearch = new QPushButton("Search", this);
    bar->addWidget(btnSearch);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmMaintView::SearchExecute);
    actSelect = action("&Select", "Ctrl+Alt+T", "Choose|Click to select as favorite", [this] { SelectExecute(); });
    actOpen = action("&Open", "Ctrl+Alt+O", "|Click to open the selected item for editing", [this] { OpenExecute(); });
    actDelete = action("&Delete", "Ctrl+Alt+D", "|Click to delete the selected item", [this] { DeleteExecute(); });
    actExit = action("E&xit", "Ctrl+Alt+X", "Close|Click to close the maintenance list", [this] { close(); });
    lvList = new QTreeWidget(this);
    lvList->setRootIsDecorated(false);
    // The columns' per-cent widths follow the list's width.
    lvList->header()->setStretchLastSection(false);
    // The viewport is watched rather than the list, since the per-cent widths are taken from the
    // viewport's width; see eventFilter.
    lvList->viewport()->installEventFilter(this);
    layout->addWidget(lvList);
    grdLien = new QTableWidget(this);
    grdLien->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLien->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grdLien);
    connect(lvList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenExecute(); });
    connect(grdLien, &QTableWidget::cellDoubleClicked, this, [this] { OpenExecute(); });
    connect(lvList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The direction flips only when the column is the one already sorted. With column 0
        // ascending, column 0 again gives descending, and column 2 after that is sorted descending
        // too, because SortOrder is kept.
        if (column == SortColumn)
            SortOrder = -SortOrder;
        SortColumn = column;
        lvList->sortItems(column, SortOrder > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(grdLien->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        LienQuery.Close();
        // The statement still held by LienQuery tells LienSortSql the present direction; without
        // an open query an empty text goes in, which yields ascending.
        LienQuery.SetSQL(TMaintViewRules::LienSortSql(QueryOpen ? LienQuery.SQL() : QString(), LienFields[column]));
        // The sort statement has no :item placeholder, so the value left by a search must not be
        // passed with it.
        LienParams.clear();
        QueryOpen = true;
        FillGrid();
    });
    LienQuery.SetDatabaseName(TModuleDatabases::DataName);
}

TfrmMaintView::~TfrmMaintView() = default;

// Keeps at most one editor per list. FTemplateEditor is a QPointer, so it turns null by itself
// once the editor is destroyed, and the next call builds a new one.
TfrmDefTemplateEntry* TfrmMaintView::OpenTemplateEditor(int id, const QString& name) {
    if (!FTemplateEditor) {
        TTemDataModule* tem = TTemDataModule::Instance();
        const TEditorServices& services = TEditorServices::Current();
        // Without a registered AddTemplateEditor service the editor is allowed; a service that
        // returns false stops it before anything is created.
        if (!tem || (services.AddTemplateEditor && !services.AddTemplateEditor()))
            return nullptr;
        FTemplateEditor = new TfrmDefTemplateEntry(*tem, Dm, this);
        // The list is the parent and so owns the editor, yet this flag makes it a separate window
        // instead of a child drawn inside the list.
        FTemplateEditor->setWindowFlag(Qt::Window);
    }
    FTemplateEditor->SetTemplate(id, name);
    FTemplateEditor->LoadDefaults();
    FTemplateEditor->show();
    FTemplateEditor->raise();
    return FTemplateEditor;
}

TfrmDefTemplateEntry* TfrmMaintView::TemplateEditor() const {
    return FTemplateEditor.data();
}

void TfrmMaintView::closeEvent(QCloseEvent* event) {
    if (FTemplateEditor)
        FTemplateEditor->close();
    QWidget::closeEvent(event);
}

// Also serves as a full reload after a delete: it closes and reopens ListTbl, then fills and sorts
// again. SortOrder survives, so the direction the user last chose is kept.
void TfrmMaintView::Initialize() {
    SortColumn = -1;
    const bool lien = MaintId == TMaintViewRules::miLien;
    btnSearch->setEnabled(lien);
    actSelect->setEnabled(lien || MaintId == TMaintViewRules::miInsCo);
    const auto table = TMaintViewRules::TableOf(MaintId);
    // The table is closed before its database and name change, as MaintId may now stand for
    // another table.
    ListTbl.Close();
    ListTbl.SetDatabaseName(table.Database);
    ListTbl.SetTableName(table.Table);
    ListTbl.Open();
    lvList->setVisible(!lien);
    grdLien->setVisible(lien);
    if (lien) {
        FillGrid();
        return;
    }
    FillList();
    // Records that column 0 is sorted, so that the first click on that column reverses it.
    SortColumn = 0;
    lvList->sortItems(0, SortOrder > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmMaintView::FillList() {
    const auto columns = TMaintViewRules::ColumnsOf(MaintId);
    lvList->clear();
    QStringList headers;
    for (const auto& c : columns)
        headers << c.Caption;
    // setHeaderLabels only ever adds columns: the count is set first, or the previous list's
    // extra columns stay.
    lvList->setColumnCount(int(columns.size()));
    lvList->setHeaderLabels(headers);
    // Both states are set explicitly, since a column hidden for the previous list would otherwise
    // stay hidden in this one.
    for (int i = 0; i < columns.size(); ++i)
        lvList->setColumnHidden(i, !columns[i].Shown);
    ApplyColumnWidths();
    ListTbl.Refresh();
    for (ListTbl.First(); !ListTbl.Eof(); ListTbl.Next()) {
        QStringList texts;
        for (const auto& c : columns) {
            TField* f = ListTbl.FindField(c.FieldName);
            // A field the table lacks gives an empty cell, which keeps the later texts, the hidden
            // key among them, in their right columns.
            texts << (f ? f->AsString() : QString());
        }
        lvList->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    // Nothing is chosen after a refill, so ChosenKey returns an empty key until the user picks a
    // row.
    lvList->clearSelection();
    lvList->setCurrentItem(nullptr);
}

// Reads either source through the common TDataSet interface. The grid is cleared only after the
// source has opened, so a failing query shows a message and leaves the previous rows in place.
void TfrmMaintView::FillGrid() {
    TDataSet* source = &ListTbl;
    if (QueryOpen) {
        try {
            // The query is run anew on each fill, so that rows changed by an editor show up under
            // a search or sort as well.
            LienQuery.Close();
            LienQuery.SetParams(LienParams);
            LienQuery.Open();
            source = &LienQuery;
        } catch (const EDatabaseError&) {
            TMessages::Instance().MessageDlg("Selected filtered not applied.", TMsgKind::Error, TMsgButtons::Ok);
            return;
        }
    } else {
        ListTbl.Refresh();
    }
    // clear() removes the header items too but keeps the row and column counts, hence the labels
    // are set again here and the rows are dropped separately below.
    grdLien->clear();
    grdLien->setColumnCount(LienFields.size());
    grdLien->setHorizontalHeaderLabels(LienTitles);
    for (int c = 0; c < LienFields.size(); ++c) {
        if (LienWidths[c] == 0) {
            grdLien->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            grdLien->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
            grdLien->setColumnWidth(c, LienWidths[c]);
        }
    }
    grdLien->setRowCount(0);
    for (source->First(); !source->Eof(); source->Next()) {
        const int row = grdLien->rowCount();
        grdLien->insertRow(row);
        for (int c = 0; c < LienFields.size(); ++c)
            grdLien->setItem(row, c, new QTableWidgetItem(source->FieldByName(LienFields[c]).AsString()));
    }
}

// Whole-number arithmetic: a 15 per cent column in a viewport 799 pixels wide gets 15 * 799 / 100
// = 119. The check against columnCount covers a resize that arrives before FillList has set up the
// columns.
void TfrmMaintView::ApplyColumnWidths() {
    const auto columns = TMaintViewRules::ColumnsOf(MaintId);
    const int width = lvList->viewport()->width();
    for (int i = 0; i < columns.size() && i < lvList->columnCount(); ++i)
        if (columns[i].Shown)
            lvList->setColumnWidth(i, columns[i].Width * width / 100);
}

// Only observes the resize; the event still goes on to the list, because the base class's result
// is returned.
bool TfrmMaintView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == lvList->viewport() && lvList->isVisible())
        ApplyColumnWidths();
    return QWidget::eventFilter(watched, event);
}

// The key as text, empty when nothing is chosen. In the tree it is the last column if that one is
// hidden, otherwise the first: owners yield OwnerId from column 6, insurance companies yield Code
// from column 0.
QString TfrmMaintView::ChosenKey() const {
    if (MaintId == TMaintViewRules::miLien) {
        const int row = grdLien->currentRow();
        return row >= 0 && grdLien->item(row, 5) ? grdLien->item(row, 5)->text() : QString();
    }
    QTreeWidgetItem* item = lvList->currentItem();
    // The current item can remain set after its selection is removed, so both are required.
    if (item == nullptr || !item->isSelected())
        return QString();
    const auto columns = TMaintViewRules::ColumnsOf(MaintId);
    return columns.last().Shown ? item->text(0) : item->text(columns.size() - 1);
}

bool TfrmMaintView::LocateChosen() {
    const QString key = ChosenKey();
    if (MaintId != TMaintViewRules::miLien && key.isEmpty())
        return false;
    // Indexed by MaintId, in the order of TMaintId; each name must be the field whose text
    // ChosenKey returns for that list.
    static const char* const keys[] = {"MarlowCode", "OwnerId", "CustNo", "DealerId", "Code", "Id"};
    if (MaintId == TMaintViewRules::miLien && key.trimmed().isEmpty())
        return false;
    return ListTbl.Locate(QLatin1String(keys[MaintId]), key);
}

// Opens the editor for a new row or for ListTbl's current row, so callers run LocateChosen before
// passing false. The tag tells the editor which row to load: 0 or an empty text means new.
void TfrmMaintView::RunEditor(bool isNew) {
    std::unique_ptr<TMaintForm> editor;
    QVariant tag;
    switch (MaintId) {
    case TMaintViewRules::miCompany:
        editor = std::make_unique<TfrmCompMaint>(Dm, this);
        // The company list is keyed by MarlowCode, but its editor is given the CompanyId of the
        // located row.
        tag = isNew ? 0 : ListTbl.FieldByName(u"CompanyId").AsInteger();
        break;
    case TMaintViewRules::miOwner:
        editor = std::make_unique<TfrmOwnerMaint>(Dm, this);
        tag = isNew ? 0 : ListTbl.FieldByName(u"OwnerId").AsInteger();
        break;
    case TMaintViewRules::miLien: {
        auto lien = std::make_unique<TfrmLienMaint>(Dm, this);
        // Lets the editor's rules refill the grid while the dialog is still open.
        lien->ItsRules().RefreshSearch = [this] { FillGrid(); };
        tag = isNew ? QString() : ChosenKey();
        editor = std::move(lien);
        break;
    }
    case TMaintViewRules::miConsDealer:
        editor = std::make_unique<TfrmConsDealerMaint>(Dm, this);
        tag = isNew ? 0 : ListTbl.FieldByName(u"DealerId").AsInteger();
        break;
    case TMaintViewRules::miInsCo:
        editor = std::make_unique<TfrmInsCoMaint>(Dm, this);
        tag = isNew ? QString() : ListTbl.FieldByName(u"Code").AsString();
        break;
    // Templates have no modal editor; NewExecute and OpenExecute send them through OpenTemplate
    // before getting here.
    default: return;
    }
    editor->SetTag(tag);
    editor->exec();
    editor.reset();
    if (MaintId == TMaintViewRules::miLien)
        FillGrid();
    else
        FillList();
    if (MaintId == TMaintViewRules::miCompany) {
        const TEditorServices& services = TEditorServices::Current();
        // Covers the first company: with no active company (0) and at least one row in the table,
        // company 1 is made the active one. The count is read after FillList has refreshed
        // ListTbl.
        if (services.CurrentActiveCompanyId() == 0 && ListTbl.RecordCount() > 0) {
            if (services.SetActiveCompanyId)
                services.SetActiveCompanyId(1);
            if (services.MakeCompanyCurrent)
                services.MakeCompanyCurrent(1);
        }
        if (services.RefreshCompanyList)
            services.RefreshCompanyList();
    }
}

void TfrmMaintView::NewExecute() {
    if (MaintId == TMaintViewRules::miTemplate) {
        QString name;
        if (!TMessages::Instance().InputQuery("New Default", "Template Name:", name))
            return;
        // May also be the Id of an existing template the user agreed to open; 0 means there is
        // nothing to open.
        const int id = Rules.NewTemplate(name);
        FillList();
        if (id > 0 && OpenTemplate)
            OpenTemplate(id, name.trimmed().toUpper());
        return;
    }
    if (MaintId == TMaintViewRules::miLien && QueryOpen) {
        // Leaving the query makes the refill after the editor read the whole table, so a new
        // lienholder appears even if it would not match the search.
        QueryOpen = false;
        btnSearch->setText("Search");
    }
    RunEditor(true);
}

void TfrmMaintView::OpenExecute() {
    if (!LocateChosen()) {
        // A grid row whose customer number is blank or not found in ListTbl still opens the
        // editor, with an empty tag.
        if (MaintId == TMaintViewRules::miLien && grdLien->currentRow() >= 0) {
            RunEditor(true);
            return;
        }
        TMessages::Instance().MessageDlg(TMaintViewRules::SelectFirstMessage, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    if (MaintId == TMaintViewRules::miTemplate) {
        if (OpenTemplate)
            OpenTemplate(int(ListTbl.FieldByName(u"Id").AsInteger()), ListTbl.FieldByName(u"Description").AsString());
        return;
    }
    RunEditor(false);
}

// Templates and companies go to their own delete routines; the remaining lists are confirmed here.
// A lienholder without a usable key passes the first check, but LocateChosen then fails and
// nothing is deleted.
void TfrmMaintView::DeleteExecute() {
    if (MaintId != TMaintViewRules::miLien && ChosenKey().isEmpty()) {
        TMessages::Instance().MessageDlg(TMaintViewRules::SelectFirstMessage, TMsgKind::Information, TMsgButtons::Ok);
        return;
    }
    if (MaintId == TMaintViewRules::miTemplate) {
        Rules.DeleteTemplate(ChosenKey().toInt());
        FillList();
        return;
    }
    if (MaintId == TMaintViewRules::miCompany) {
        const TEditorServices& services = TEditorServices::Current();
        if (LocateChosen() && services.DeleteCompany)
            services.DeleteCompany(ListTbl);
        // Runs even if no row was located or deleted, so the list is read afresh in either case.
        Initialize();
        if (services.RefreshCompanyList)
            services.RefreshCompanyList();
        return;
    }
    if (TMessages::Instance().MessageDlg("Delete selected record?", TMsgKind::Confirmation, TMsgButtons::OkCancel) != mrOk)
        return;
    if (LocateChosen())
        ListTbl.Delete();
    Initialize();
}

void TfrmMaintView::SelectExecute() {
    if (!LocateChosen())
        return;
    TMaintViewRules::MarkFavorite(ListTbl);
    // Only the lienholder grid has a Favorite column, so the insurance list needs no refill.
    if (MaintId == TMaintViewRules::miLien)
        FillGrid();
}

void TfrmMaintView::SearchExecute() {
    // The button's caption holds the state: any text but "Search" means a search is active and
    // this click clears it. Code that ends a search therefore has to reset the caption too.
    if (btnSearch->text() != QLatin1String("Search")) {
        QueryOpen = false;
        LienQuery.Close();
        btnSearch->setText("Search");
        FillGrid();
        return;
    }
    TFormLienSearch dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.GetSearchItem().isEmpty())
        return;
    LienQuery.Close();
    // Fills LienParams as well as the statement; FillGrid hands both to the engine when it opens
    // the query.
    LienQuery.SetSQL(TMaintViewRules::LienSearchSql(dialog.GetSearchBy(), dialog.GetSearchItem(), LienParams));
    QueryOpen = true;
    btnSearch->setText("Clear Search");
    FillGrid();
}
