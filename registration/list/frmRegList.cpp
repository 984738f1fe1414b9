/*
 * Shows the registrations of the current or archived table in a sortable, filterable grid and
 * starts the work done on them: entry, deletion, renumbering, deal import, reports and forms. Rows
 * travel from the database through the source model and a proxy to the view, so a view row must be
 * mapped back before the model is asked about it. Chosen deals reach the entry form through lists
 * held in the data module, written before that form is shown. Work outside the list goes through a
 * replaceable set of service callbacks, and which tool bar is showing decides how the rows are
 * loaded.
 */
#include "registration/list/frmRegList.h"

#include <QApplication>

#include <QTimer>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>

#include "database/engine/DatabaseError.h"
#include "database/engine/Query.h"
#include "database/modules/Abort.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/forms/frmInqNew.h"
#include "hostlink/sender/Host.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "registration/list/RegListModel.h"
#include "registration/list/RegListServices.h"
#include "reports/forms/ReportKinds.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/MarlowToolBar.h"

namespace {
// The static inside the function is built on first use, so the services exist however early
// another translation unit asks for them.
TRegListServices& Stored() {
    static TRegListServices services;
    return services;
}
// Gives the form read-only access; a reference taken from here stays valid after Set, because Set
// assigns into the same object.
const TRegListServices& Services() { return Stored(); }

// These two names are both loaded into the model and compared with the table it reports, so
// ReadIfStale and SetArchive depend on them staying the same everywhere.
const QString CurrentTable = QStringLiteral("QzRegt");
const QString ArchiveTable = QStringLiteral("QzRegtPg");
constexpr int MaxRecentFilters = 5;

// One row of the tables that the constructor turns into actions. Hint holds two texts parted by a
// bar sign, and an empty Hint or Keys leaves that property unset.
struct TActionText {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Keys;
};
} // namespace

const TRegListServices& TRegListServices::Current() { return Stored(); }
// Replaces the whole set by copy, so a member left empty in the argument is empty afterwards. The
// form tests a callback before calling it and looks the set up at the time of use, so services may
// be set after a list has been built.
void TRegListServices::Set(const TRegListServices& services) { Stored() = services; }

// Order matters here: the actions are made before they are looked up by name, the model is set
// before the selection model is connected, and the first load and UpdateActions come last because
// they use all of these.
TfrmRegList::TfrmRegList(TRegDataModule& dm, QWidget* parent) : QWidget(parent), Dm(dm) {
    setObjectName(QStringLiteral("frmRegList"));
    setWindowTitle(ListCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    tbRegToolBar = new TMarlowToolBar(this);
    tbRegToolBar->setObjectName(QStringLiteral("tbRegToolBar"));
    // Name, caption, "tool tip|status tip" and keys of each plain tool-bar action, in bar order.
    auto makeAll = [this](QToolBar* bar, std::initializer_list<TActionText> actions) {
        for (const TActionText& a : actions)
            MakeAction(a.Name, QLatin1String(a.Caption), QLatin1String(a.Hint), QLatin1String(a.Keys), bar);
    };
    makeAll(tbRegToolBar,
            {{"actNew", "&New", "New Transaction|Click to create a new transaction", "Ctrl+Alt+N"},
             {"actOpen", "&Open", "Open/Edit|Click to open the selected transactions for editing or viewing",
              "Ctrl+Alt+O"},
             {"actDelete", "&Delete", "You will be asked to verify|Click to delete the selected transactions",
              "Ctrl+Alt+D"},
             {"actTransmit", "&Transmit", "Send|Connect and process the selected transactions through Marlow",
              "Ctrl+Alt+T"},
             {"actGetDeals", "&GetDeals", "Import Deal Data|Select to view and import DMS deals for processing",
              "Ctrl+Alt+G"},
             {"actTempTag", "Temp Tag", "Temp Tag|Select to Issue Temp Tag for processing", "Ctrl+Alt+P"},
             {"actDMVFormsRegPrint", "DMV Forms", "DMV Forms|Print DMV Forms for selected Deal", ""}});
    BuildLinks(tbRegToolBar);
    makeAll(tbRegToolBar, {{"actExit", "E&xit", "Close|Click to close the registration list", "Ctrl+Alt+X"}});

    tbRptToolBar = new TMarlowToolBar(this);
    tbRptToolBar->setObjectName(QStringLiteral("tbRptToolBar"));
    KindGroup = new QActionGroup(this);
    // The action name is the caption without its spaces behind "btn": "Pull Ticket" becomes
    // btnPullTicket and "List" becomes btnList. Other methods look the actions up by these names,
    // so changing a caption here changes the key as well.
    for (const char* kind : {"Pull Ticket", "Reg Card", "Cover Sheet", "Full", "List"}) {
        QAction* action = MakeAction(QByteArray("btn" + QByteArray(kind).replace(' ', "")).constData(),
                                     QLatin1String(kind), QString(), QString(), tbRptToolBar);
        action->setCheckable(true);
        KindGroup->addAction(action);
    }
    // One kind is checked from the start, and the exclusive group keeps it so; DisplayPrintRows
    // treats Pull Ticket as the kind that applies when no other button is checked.
    Actions["btnPullTicket"]->setChecked(true);
    tbRptToolBar->addSeparator();
    TableGroup = new QActionGroup(this);
    QAction* current = MakeAction("actCurrent", QStringLiteral("Current"),
                                  QStringLiteral("View|Click to select the current deals for reprinting/viewing"),
                                  QString(), tbRptToolBar);
    QAction* archive = MakeAction("actArchive", QStringLiteral("Archive"),
                                  QStringLiteral("View|Click to select the past completed deals for reprinting/viewing"),
                                  QString(), tbRptToolBar);
    for (QAction* a : {current, archive}) {
        a->setCheckable(true);
        TableGroup->addAction(a);
    }
    current->setChecked(true);
    tbRptToolBar->addSeparator();
    makeAll(tbRptToolBar,
            {{"actDisplay", "Display", "Display|Click to display the selected report for the selected deals",
              "Ctrl+Alt+Y"},
             {"actPrint", "Print", "Print|Click to print the selected report for the selected deals", "Ctrl+Alt+P"},
             {"actPrintDMVForms", "DMV Forms", "DMV Forms|Print DMV Forms for selected Deal", ""}});
    // Built by hand rather than through MakeAction, so it carries no tips and no keys; it is still
    // entered in Actions like the others.
    QAction* exit2 = new QAction(QStringLiteral("E&xit"), this);
    exit2->setObjectName(QStringLiteral("actExit2"));
    tbRptToolBar->addAction(exit2);
    Actions["actExit2"] = exit2;
    // Print and Temp Tag share their key; only the visible bar's action takes it.
    layout->addWidget(tbRegToolBar);
    layout->addWidget(tbRptToolBar);

    auto* filterBar = new QHBoxLayout;
    filterBar->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    FilterColumn = new QComboBox(this);
    FilterColumn->setObjectName(QStringLiteral("FilterColumn"));
    // The item data is the source column number, with -1 for all columns. The box index cannot
    // stand in for it, because two internal columns are left out of the list.
    FilterColumn->addItem(QStringLiteral("(all columns)"), -1);
    for (int c = 0; c < TRegListModel::colCount; ++c)
        if (c != TRegListModel::colTransactionStatus && c != TRegListModel::colUnused)
            FilterColumn->addItem(TRegListModel::Caption(c), c);
    FilterBox = new QComboBox(this);
    FilterBox->setObjectName(QStringLiteral("FilterBox"));
    FilterBox->setEditable(true);
    // The box must not add typed text by itself: ApplyFilter alone keeps the recent entries, their
    // order and their number.
    FilterBox->setInsertPolicy(QComboBox::NoInsert);
    FilterBox->setMinimumWidth(200);
    filterBar->addWidget(FilterColumn);
    filterBar->addWidget(FilterBox, 1);
    layout->addLayout(filterBar);
    connect(FilterBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ApplyFilter(FilterBox->currentText(), FilterColumn->currentData().toInt()); });
    connect(FilterBox, &QComboBox::activated, this,
            [this](int index) { ApplyFilter(FilterBox->itemText(index), FilterColumn->currentData().toInt()); });
    connect(FilterColumn, &QComboBox::activated, this,
            [this] { ApplyFilter(FilterBox->currentText(), FilterColumn->currentData().toInt()); });

    FModel = new TRegListModel(this);
    FProxy = new TRegListProxy(this);
    FProxy->setSourceModel(FModel);
    // The proxy does not sort again when the source changes, which is why SetTable calls
    // ApplySortIndicator after each load.
    FProxy->setDynamicSortFilter(false);
    tvRegiList = new QTableView(this);
    tvRegiList->setObjectName(QStringLiteral("tvRegiList"));
    tvRegiList->setModel(FProxy);
    tvRegiList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvRegiList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvRegiList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvRegiList->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's present section; setting the section to -1
    // puts the rows back in the order in which the model holds them until a header is clicked or a
    // layout brings a sort.
    tvRegiList->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    tvRegiList->horizontalHeader()->setSectionsMovable(true);
    tvRegiList->verticalHeader()->setDefaultSectionSize(20);
    // These two columns exist for the code and not for the reader: they stay hidden here and are
    // skipped both in the filter box and in the header menu.
    tvRegiList->setColumnHidden(TRegListModel::colTransactionStatus, true);
    tvRegiList->setColumnHidden(TRegListModel::colUnused, true);
    // The designed layout reads a whole "LAST, FIRST MIDDLE" name; a layout the clerk saved
    // brings its own widths.
    tvRegiList->setColumnWidth(TRegListModel::colName, NameColumnWidth(tvRegiList->fontMetrics()));
    tvRegiList->setColumnWidth(TRegListModel::colStatus, StatusColumnWidth(tvRegiList->fontMetrics()));
    tvRegiList->setContextMenuPolicy(Qt::CustomContextMenu);
    tvRegiList->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    tvRegiList->installEventFilter(this);
    layout->addWidget(tvRegiList, 1);
    resize(1000, 560);

    connect(tvRegiList, &QTableView::doubleClicked, this, [this] { OpenSelectedDeals(); });
    // The selection model belongs to the model set above; a later setModel on the view would bring
    // a new one and leave this connection on the old.
    connect(tvRegiList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    connect(tvRegiList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu works on the current row, not on the whole selection. Its status is read
        // through the proxy mapping, since after sorting or filtering the view row and the model
        // row differ.
        QMenu menu(this);
        QAction* change = menu.addAction(QStringLiteral("Change Control Number"));
        const QModelIndex current = tvRegiList->currentIndex();
        const QString status =
            current.isValid() ? FModel->Text(FProxy->mapToSource(current).row(), TRegListModel::colTransactionStatus)
                              : QString();
        change->setEnabled(current.isValid() && RegListRules::ChangeControlEnabled(status));
        // Dismissing the menu makes exec return null, which never equals the item, so nothing
        // happens then.
        if (menu.exec(tvRegiList->viewport()->mapToGlobal(at)) == change)
            ChangeControlNumber();
    });
    connect(tvRegiList->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { HeaderMenu()->exec(tvRegiList->horizontalHeader()->mapToGlobal(at)); });

    connect(Actions["actNew"], &QAction::triggered, this, &TfrmRegList::actNewExecute);
    connect(Actions["actOpen"], &QAction::triggered, this, &TfrmRegList::actOpenExecute);
    connect(Actions["actDelete"], &QAction::triggered, this, &TfrmRegList::actDeleteExecute);
    connect(Actions["actTransmit"], &QAction::triggered, this, &TfrmRegList::actTransmitExecute);
    connect(Actions["actGetDeals"], &QAction::triggered, this, &TfrmRegList::actGetDealsExecute);
    connect(Actions["actTempTag"], &QAction::triggered, this, &TfrmRegList::actTempTagExecute);
    connect(Actions["actDMVFormsRegPrint"], &QAction::triggered, this, [this] { StateForms(false); });
    connect(Actions["actPrintDMVForms"], &QAction::triggered, this, [this] { StateForms(true); });
    connect(Actions["actExit"], &QAction::triggered, this, &QWidget::close);
    connect(exit2, &QAction::triggered, this, &QWidget::close);
    connect(Actions["actDisplay"], &QAction::triggered, this, [this] { DisplayPrint(false); });
    connect(Actions["actPrint"], &QAction::triggered, this, [this] { DisplayPrint(true); });
    connect(current, &QAction::triggered, this, [this] { SetArchive(false); });
    connect(archive, &QAction::triggered, this, [this] { SetArchive(true); });
    // Choosing another report kind changes whether Display is allowed, so the enabled states are
    // worked out again without any change of selection.
    connect(KindGroup, &QActionGroup::triggered, this, [this] { UpdateActions(); });

    // The question is held in a callable member, so ChangeControlNumber does not depend on this
    // dialog. False means cancelled, and the value is then left untouched.
    AskControlNumber = [this](const QString& old, QString& value) {
        TfrmInqNew dialog(this, false);
        dialog.setWindowTitle(QStringLiteral("Change Control Number"));
        dialog.SetControlNumber(old);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        value = dialog.ControlNumber();
        return true;
    };

    // The report bar must be hidden before the first load, because SetTable asks UseAsReport,
    // which looks at this bar, how the rows are to be read.
    tbRptToolBar->setVisible(false);
    SetTable(CurrentTable);
    UpdateActions();

    // Every tool button of both bars shows its hover help while the pointer is over it.
    for (QToolBar* bar : {static_cast<QToolBar*>(tbRegToolBar), static_cast<QToolBar*>(tbRptToolBar)})
        for (QAction* action : bar->actions())
            if (QWidget* button = bar->widgetForAction(action); qobject_cast<QToolButton*>(button))
                THoverHelp::Instance().Watch(this, button);
}

// Unloads here as well as in closeEvent, because a form can be destroyed without ever receiving a
// close event.
TfrmRegList::~TfrmRegList() { hLib.Unload(); }

// Creates the action, puts it at the end of the bar and files it in Actions under its name. That
// name is the key by which the rest of the form finds it, so the two must be changed together.
QAction* TfrmRegList::MakeAction(const char* name, const QString& caption, const QString& hint, const QString& keys,
                                 QToolBar* bar) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        // Splits at the first bar sign: "Send|Connect and process" gives the tool tip "Send" and
        // the status tip "Connect and process". A hint without a bar sign leaves the status tip
        // empty.
        action->setToolTip(hint.section(u'|', 0, 0));
        action->setStatusTip(hint.section(u'|', 1));
    }
    if (!keys.isEmpty()) {
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    bar->addAction(action);
    Actions[QLatin1String(name)] = action;
    return action;
}

void TfrmRegList::BuildLinks(QToolBar* bar) {
    auto* button = new QToolButton(bar);
    button->setText(QStringLiteral("Links"));
    button->setToolTip(QStringLiteral("Links"));
    button->setStatusTip(QStringLiteral("View links"));
    // InstantPopup opens the menu on a plain press, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    const std::pair<const char*, const char*> links[] = {{"Out of State Processing", "State"},
                                                         {"NMVTIS Inquiries", "NMVTIS"},
                                                         {"QZ Department of Insurance", "QZIns"},
                                                         {"QZ DMV Address Change", "QZDMVAddr"},
                                                         {"DMV Forms", "DMVForm"}};
    for (const auto& [caption, key] : links) {
        // The key is copied into a QString that the lambda captures by value, because the loop
        // variables are gone by the time a link is clicked.
        const QString name = QLatin1String(key);
        connect(menu->addAction(QLatin1String(caption)), &QAction::triggered, this, [name] {
            const TRegListServices& s = Services();
            QString url = s.LinkUrl ? s.LinkUrl(name) : QString();
            if (name == u"NMVTIS") {
                // A missing address has to stop here: once the token text was appended the string
                // would no longer be empty, and the test before OpenUrl would let it through.
                if (url.isEmpty())
                    return;
                // The token goes only into the address the site reads; it is never logged.
                url += QStringLiteral("&Token=") + (s.HublinkToken ? s.HublinkToken() : QString());
            }
            if (!url.isEmpty() && s.OpenUrl)
                s.OpenUrl(url);
        });
    }
    button->setMenu(menu);
    bar->addWidget(button);
}

// The menu is built on the first call and kept, but its check marks are set afresh on each call,
// since a loaded layout can hide or show columns without going through the menu.
QMenu* TfrmRegList::HeaderMenu() {
    if (!FHeaderMenu) {
        FHeaderMenu = new QMenu(this);
        for (int c = 0; c < TRegListModel::colCount; ++c) {
            if (c == TRegListModel::colTransactionStatus || c == TRegListModel::colUnused)
                continue;
            QAction* column = FHeaderMenu->addAction(TRegListModel::Caption(c));
            column->setCheckable(true);
            // The column number is captured by value, and toggled fires for the clerk's click; the
            // refresh below blocks that signal.
            connect(column, &QAction::toggled, this, [this, c](bool on) { tvRegiList->setColumnHidden(c, !on); });
        }
        FHeaderMenu->addSeparator();
        QAction* footer = FHeaderMenu->addAction(QStringLiteral("Footer"));
        footer->setEnabled(false);
        QAction* reset = FHeaderMenu->addAction(QStringLiteral("Factory Reset"));
        reset->setObjectName(QStringLiteral("FactoryResetItem"));
        connect(reset, &QAction::triggered, this, &TfrmRegList::FactoryReset);
    }
    // Counts source columns alongside the menu entries. The entries were made in column order with
    // the two internal columns left out, so the counter has to skip the same two, or each later
    // check mark would describe the wrong column.
    int i = 0;
    for (QAction* action : FHeaderMenu->actions()) {
        if (!action->isCheckable())
            continue;
        while (i == TRegListModel::colTransactionStatus || i == TRegListModel::colUnused)
            ++i;
        // Without the blocker, setChecked would emit toggled and run setColumnHidden again on the
        // view whose state is only being read.
        const QSignalBlocker block(action);
        action->setChecked(!tvRegiList->isColumnHidden(i++));
    }
    return FHeaderMenu;
}

// Thirty-six capital Ns in the current font plus 12 pixels of margin: with an N of 8 pixels that
// is 36 * 8 + 12 = 300. Measuring the font keeps the room right when the font changes.
int TfrmRegList::NameColumnWidth(const QFontMetrics& metrics) {
    return metrics.horizontalAdvance(QString(36, u'N')) + 12;
}

// Measured on one fixed long status text, so the column is wide enough for that text in whatever
// font the view uses.
int TfrmRegList::StatusColumnWidth(const QFontMetrics& metrics) {
    return metrics.horizontalAdvance(QStringLiteral("OFFLINE - ") + THost::AwaitingRecoveryWord) + 12;
}

// Loads the layout from userprefs.dft, while closeEvent writes userprefs.ini; the defaults are
// therefore not overwritten by closing the list. The filter bar is brought into line only when the
// load reports success.
void TfrmRegList::FactoryReset() {
    if (Services().LoadUserPref && Services().LoadUserPref(tvRegiList, ViewName, QStringLiteral("userprefs.dft")))
        ShowRestoredFilter();
}

void TfrmRegList::ShowRestoredFilter() {
    // A layout brings back the filter bar's literal as its escaped pattern, matched with case;
    // it is put back into the bar so the list says what it is filtered by and matches as the bar does.
    const QString pattern = FProxy->filterRegularExpression().pattern();
    const int column = FProxy->filterKeyColumn();
    // An index column that the box does not offer falls back to the first entry, all columns.
    const int at = FilterColumn->findData(column);
    FilterColumn->setCurrentIndex(at >= 0 ? at : 0);
    QString literal;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Undoes the escaping one pair at a time: the backslash is dropped and the next character
        // kept, so ABC\-12 becomes ABC-12, and \0 becomes a null character. A lone backslash at
        // the very end is kept as it is.
        if (pattern[i] == u'\\' && i + 1 < pattern.size()) {
            ++i;
            literal += pattern[i] == u'0' ? QChar(0) : pattern[i];
        } else {
            literal += pattern[i];
        }
    }
    // ApplyFilter leaves the edit text alone when the filter is blank, so an old text has to be
    // removed here or the bar would name a filter that is not in force.
    if (literal.trimmed().isEmpty())
        FilterBox->setEditText(QString());
    ApplyFilter(literal, FilterColumn->currentData().toInt());
}

QString TfrmRegList::ShownTable() const { return FModel->Table(); }

// Loads the named table in the mode given by UseAsReport, then restores the sort. A database error
// is shown to the clerk and leaves FJustRead false, so the next ReadIfStale reads again instead of
// relying on a failed load.
void TfrmRegList::SetTable(const QString& table) {
    FJustRead = false;
    try {
        FModel->Load(Dm.Databases().Company(), table, UseAsReport());
        // Creating, showing and setting the mode of the list follow one another without an
        // event in between: the rows read by the first serve the others.
        FJustRead = true;
        // A zero timer fires once control is back in the event loop, so the flag covers only calls
        // made in the same run of code.
        QTimer::singleShot(0, this, [this] { FJustRead = false; });
    } catch (const EDatabaseError& e) {
        TMessages::Instance().MessageDlg(e.Message(), TMsgKind::Error, TMsgButtons::Ok);
    }
    ApplySortIndicator();
}

// Skips the load only if the rows were read in this same run of code, from the same table and in
// the same report mode. Mode counts because the model is loaded differently for reports, even from
// an equal table.
void TfrmRegList::ReadIfStale(const QString& table, bool report) {
    if (FJustRead && FModel->Table() == table && FModel->ReportFilter() == report)
        return;
    SetTable(table);
}

// A section of -1 means no sort has been chosen, and the rows then keep the order in which they
// were loaded.
void TfrmRegList::ApplySortIndicator() {
    if (tvRegiList->horizontalHeader()->sortIndicatorSection() >= 0)
        FProxy->sort(tvRegiList->horizontalHeader()->sortIndicatorSection(),
                     tvRegiList->horizontalHeader()->sortIndicatorOrder());
}

// Falls back to the current table when no table name is held in the model yet; otherwise an
// archive view stays on the archive.
void TfrmRegList::Reload() { SetTable(FModel->Table().isEmpty() ? CurrentTable : FModel->Table()); }

// Tests isHidden and not isVisible: a child of a window not yet shown is never visible, whereas
// isHidden tells whether the bar itself was hidden, so the answer also holds before the first
// show.
bool TfrmRegList::UseAsReport() const { return !tbRptToolBar->isHidden(); }

// Switches between the registration bar and the report bar, loads the current deals for that mode
// and, for registration only, warns of old pending deals.
void TfrmRegList::SetUseAsReport(bool value) {
    if (value)
        Actions["actCurrent"]->setChecked(true);
    if (Services().SetActiveCaption)
        Services().SetActiveCaption(windowTitle());
    // Both bars change before ReadIfStale, because SetTable takes the report mode from the report
    // bar and would otherwise load for the old mode.
    tbRptToolBar->setVisible(value);
    tbRegToolBar->setVisible(!value);
    ReadIfStale(CurrentTable, value);
    if (!value && CheckOldPendingDeals())
        TMessages::Instance().MessageDlg(
            QStringLiteral("You have registration(s) 30 days or older which must be completed as soon as possible."),
            TMsgKind::Warning, TMsgButtons::Ok);
    // Cuts a selection of several rows down to one and makes that row current, so that actions on
    // the selection and on the current row mean the same deal.
    if (tvRegiList->selectionModel()->hasSelection()) {
        const QModelIndex first = tvRegiList->selectionModel()->selectedRows().value(0);
        tvRegiList->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        tvRegiList->setCurrentIndex(first);
    }
    UpdateActions();
}

// One matching row is enough to answer, hence LIMIT 1. A standard exception counts as no old
// deals: the warning is a courtesy and must not keep the list from opening.
bool TfrmRegList::CheckOldPendingDeals() {
    try {
        TQuery query;
        query.SetDatabase(&Dm.Databases().Company());
        query.SetSQL(QStringLiteral("SELECT Control FROM QzRegt WHERE TransactionStatus = 'P' AND "
                                    "PlateIssueDate <= :ISSUE_DATE LIMIT 1"));
        query.SetParam(QStringLiteral("ISSUE_DATE"), RegListRules::OldDealCutOff(TClock::Instance().Today()));
        query.Open();
        return !query.IsEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

// --- selection -------------------------------------------------------------------------------

QList<RegListRules::TSelRow> TfrmRegList::SelectedRows() const {
    QList<RegListRules::TSelRow> rows;
    if (!tvRegiList->selectionModel())
        return rows;
    QModelIndexList selected = tvRegiList->selectionModel()->selectedRows();
    // selectedRows promises no order, so the rows are sorted by their place in the view. Deals are
    // then opened and handed to the reports in the order the clerk sees.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected) {
        const int r = FProxy->mapToSource(index).row();
        rows << RegListRules::TSelRow{FModel->Text(r, TRegListModel::colControl),
                                      FModel->Text(r, TRegListModel::colTransactionStatus),
                                      FModel->Text(r, TRegListModel::colStatus), FModel->Text(r, TRegListModel::colType),
                                      FModel->Text(r, TRegListModel::colPurchaseDate)};
    }
    return rows;
}

// Replaces the selection by the given deals. A control that is not in the model, or that the
// filter hides, is passed over without a message.
void TfrmRegList::SelectControls(const QStringList& controls) {
    tvRegiList->clearSelection();
    for (const QString& control : controls) {
        const int r = FModel->RowOf(control);
        if (r < 0)
            continue;
        const QModelIndex index = FProxy->mapFromSource(FModel->index(r, TRegListModel::colControl));
        if (!index.isValid())
            continue;
        tvRegiList->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection built so far; the last
        // control found ends up current.
        tvRegiList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    UpdateActions();
}

// Fills two parallel lists, in view order. The letter is the code of the first status character,
// so "P" gives 80, and an empty status gives 0 to keep the indexes in step.
void TfrmRegList::GetSelectedList(QStringList& list, QList<int>& letters) const {
    list.clear();
    letters.clear();
    for (const RegListRules::TSelRow& row : SelectedRows()) {
        list << row.Control;
        letters << (row.Status.isEmpty() ? 0 : int(row.Status.at(0).unicode()));
    }
}

// Works out the enabled states from the selection, the checked report kind and the services
// present. It has to be called after a change to any of these; the selection signal covers only
// the first.
void TfrmRegList::UpdateActions() {
    const QList<RegListRules::TSelRow> rows = SelectedRows();
    const TRegListServices& s = Services();
    Actions["actDelete"]->setEnabled(RegListRules::DeleteEnabled(rows));
    Actions["actTempTag"]->setEnabled(RegListRules::TempTagEnabled(rows, TClock::Instance().Now()));
    const bool reports = bool(s.ProcessReports);
    const bool regCard = RegListRules::RegCardEnabled(rows);
    Actions["btnRegCard"]->setEnabled(regCard);
    Actions["btnCoverSheet"]->setEnabled(regCard);
    // A kind that the new selection rules out must not stay checked. This runs before Display is
    // decided: with Reg Card checked and no longer allowed, Pull Ticket takes its place and
    // Display can be enabled again.
    if (!regCard && (Actions["btnRegCard"]->isChecked() || Actions["btnCoverSheet"]->isChecked()))
        Actions["btnPullTicket"]->setChecked(true);
    // Display is off for Reg Card because DisplayPrintRows sends that kind to the printer whatever
    // was asked for.
    Actions["actDisplay"]->setEnabled(reports && !Actions["btnRegCard"]->isChecked());
    Actions["actPrint"]->setEnabled(reports);
    Actions["actDMVFormsRegPrint"]->setEnabled(bool(s.PrintDmvForms));
    Actions["actPrintDMVForms"]->setEnabled(bool(s.PrintDmvForms));
}

// Trims the text, notes it as the newest recent filter and passes it to the proxy. A blank text is
// not noted, but it still goes to the proxy and so replaces the filter in force.
void TfrmRegList::ApplyFilter(const QString& text, int column) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        // A text already in the list is taken out first, so it moves to the top instead of
        // appearing twice. With A, B, C, D, E held, C gives C, A, B, D, E, while a new F gives F,
        // A, B, C, D and drops E.
        const int at = FilterBox->findText(trimmed);
        if (at >= 0)
            FilterBox->removeItem(at);
        FilterBox->insertItem(0, trimmed);
        while (FilterBox->count() > MaxRecentFilters)
            FilterBox->removeItem(FilterBox->count() - 1);
        FilterBox->setCurrentIndex(0);
    }
    FProxy->SetTextFilter(trimmed, column);
    UpdateActions();
}

// The newest filter comes first, as ApplyFilter inserts at the top.
QStringList TfrmRegList::RecentFilters() const {
    QStringList list;
    for (int i = 0; i < FilterBox->count(); ++i)
        list << FilterBox->itemText(i);
    return list;
}

// --- activation and closing ----------------------------------------------------------------

void TfrmRegList::FormActivate() {
    // Rows handed over when the list was left, and taken by no entry form, are not the clerk's
    // selection any more: what opens is what the list shows selected.
    if (!(Services().RegEntryOpen && Services().RegEntryOpen())) {
        Dm.RegSelList.clear();
        Dm.RegSelStatus.clear();
    }
    // Marks the hand-over as not yet written; FormDeactivate sets it again after filling the
    // lists.
    Dm.RegSelListWritten = false;
    EnableGetDeals();
    tvRegiList->clearSelection();
    UpdateActions();
}

void TfrmRegList::EnableGetDeals() {
    Actions["actGetDeals"]->setEnabled(Services().FnIImport && Services().FnIImport());
}

// Adds the selected deals to the hand-over lists behind those already held, keeping control and
// letter at the same index. Held A and selected A and B give A, B. A second call adds nothing,
// because the selection is cleared at the end.
void TfrmRegList::FormDeactivate() {
    QStringList list;
    QList<int> letters;
    GetSelectedList(list, letters);
    for (int i = 0; i < list.size(); ++i) {
        if (Dm.RegSelList.contains(list[i]))
            continue;
        Dm.RegSelList << list[i];
        Dm.RegSelStatus << letters[i];
    }
    Dm.RegSelListWritten = true;
    tvRegiList->clearSelection();
}

bool TfrmRegList::event(QEvent* event) {
    // As an MDI child the list is activated by the area (see showEvent): the main window's own
    // activation, which reaches every widget when a message box closes, would drop the rows the
    // clerk has just selected.
    if (FMdiHooked && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        return QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    else if (event->type() == QEvent::WindowDeactivate && !FClosing)
        // Any window takes the activation, a message box of the list's own too: the selection
        // is handed to the entry form only when a deal is opened from it (OpenSelectedDeals).
        tvRegiList->clearSelection();
    return QWidget::event(event);
}

// Hooks the list to its MDI area and, on the first show only, loads the rows and the saved layout.
// The hook waits for a show because in the constructor there may be no subwindow around the form
// yet.
void TfrmRegList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea() && !FMdiHooked) {
        FMdiHooked = true;
        // Starts from the real state, so that the handler acts on changes only: a signal that
        // repeats the present state does not clear the selection again.
        FMdiActive = frame->mdiArea()->activeSubWindow() == frame;
        connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* now) {
            // The area lets go of its child while the main window itself is not active.
            if ((now == frame) == FMdiActive || (!now && !isActiveWindow()))
                return;
            FMdiActive = now == frame;
            if (FMdiActive)
                FormActivate();
            else if (!FClosing)
                FormDeactivate();
        });
    }
    if (!FLayoutLoaded) {
        // Set before the work starts, so a further show event cannot load the layout twice and
        // throw away what the clerk has changed since.
        FLayoutLoaded = true;
        if (!UseAsReport())
            ReadIfStale(CurrentTable, false);
        // The saved layout may bring a sort order: the rows read just now are sorted by it.
        if (Services().LoadUserPref && Services().LoadUserPref(tvRegiList, ViewName, QStringLiteral("userprefs.ini"))) {
            ApplySortIndicator();
            ShowRestoredFilter();
        }
    }
}

// Handles the keys that the focused widget did not consume. Alt with I, R or V goes to the menu
// service as the letter itself, and is swallowed even when there is no such service.
void TfrmRegList::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::AltModifier &&
        (event->key() == Qt::Key_I || event->key() == Qt::Key_R || event->key() == Qt::Key_V)) {
        if (Services().MenuKey)
            Services().MenuKey(QChar(event->key()));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the filter bar sets the filter; it passes the key on but opens nothing.
        QWidget* focus = QApplication::focusWidget();
        if (focus && (FilterBox->isAncestorOf(focus) || focus == FilterBox || FilterColumn->isAncestorOf(focus) ||
                      focus == FilterColumn))
            return;
        OpenSelectedDeals();
        return;
    }
    // The key obeys the same enabled state as the Delete button, and does nothing of its own while
    // the report bar is shown, since that bar has no such button.
    if (event->key() == Qt::Key_Delete && Actions["actDelete"]->isEnabled() && !UseAsReport()) {
        actDeleteExecute();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Refuses to close while the entry form is open. Otherwise it saves the layout while the view
// still exists and tells the owner through FormClosed.
void TfrmRegList::closeEvent(QCloseEvent* event) {
    if (Services().RegEntryOpen && Services().RegEntryOpen()) {
        event->ignore();
        return;
    }
    // Set first, because closing also deactivates the form, and the rows selected at that moment
    // must not be handed over as if the clerk had opened them.
    FClosing = true;
    hLib.Unload();
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    if (Services().SaveUserPref)
        Services().SaveUserPref(tvRegiList, ViewName, QStringLiteral("userprefs.ini"));
    if (Services().FormClosed)
        Services().FormClosed();
    event->accept();
}

// --- registration actions ------------------------------------------------------------------

void TfrmRegList::Warn(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Warning, TMsgButtons::Ok); }

void TfrmRegList::actNewExecute() {
    // With nothing selected, losing the activation to the entry form adds no rows to the
    // hand-over, and the form starts with a new deal.
    tvRegiList->clearSelection();
    if (Services().ShowRegEntryForm)
        Services().ShowRegEntryForm(false);
    if (Services().EntryNew)
        Services().EntryNew();
}

// Hands the chosen deals over and shows the entry form. Without a selection it goes on with deals
// already held in RegSelList, which is how the import opens its deals; false is returned only when
// there are neither.
bool TfrmRegList::OpenSelectedDeals() {
    const bool chosen = tvRegiList->selectionModel()->hasSelection();
    if (!chosen && Dm.RegSelList.isEmpty()) {
        Warn(NoneSelected);
        return false;
    }
    // An entry form already shown would keep its deal: it takes a fresh list, the rows chosen
    // here first (the first of them opens), then the deals it held.
    if (chosen && Services().RegEntryOpen && Services().RegEntryOpen()) {
        // Builds the new list in full before replacing the old one. With A and B chosen and B and
        // C held, the result is A, B, C. FormDeactivate then finds the chosen rows already there
        // and adds none.
        QStringList list;
        QList<int> letters;
        GetSelectedList(list, letters);
        for (int i = 0; i < Dm.RegSelList.size(); ++i)
            if (!list.contains(Dm.RegSelList[i])) {
                list << Dm.RegSelList[i];
                // A held deal without a matching letter gets 0, which keeps the two lists equally
                // long.
                letters << (i < Dm.RegSelStatus.size() ? Dm.RegSelStatus[i] : 0);
            }
        Dm.RegSelList = list;
        Dm.RegSelStatus = letters;
        Dm.RegSelListFresh = true;
    }
    // The hand-over is written before the entry form takes it on its activation.
    FormDeactivate();
    if (Services().ShowRegEntryForm)
        Services().ShowRegEntryForm(true);
    return true;
}

void TfrmRegList::actTransmitExecute() {
    tvRegiList->clearSelection();
    if (OpenSelectedDeals() && Services().EntryTransmit)
        Services().EntryTransmit();
}

void TfrmRegList::actTempTagExecute() {
    const QModelIndex current = tvRegiList->currentIndex();
    if (current.isValid()) {
        const QString control = FModel->Text(FProxy->mapToSource(current).row(), TRegListModel::colControl);
        // The table is placed on the current deal before the form is shown. This must come before
        // the selection is cleared and the focus moves on.
        if (!Dm.RegTbl.Active())
            Dm.RegTbl.Open();
        Dm.RegTbl.Locate(QStringLiteral("Control"), control);
    }
    tvRegiList->clearSelection();
    const TRegListServices& s = Services();
    // The flag is up only while ShowRegEntryForm runs, so later openings of the form are not taken
    // for a replacement tag; EntryTempTag is called after it is down again.
    if (s.SetReplacementTempTag)
        s.SetReplacementTempTag(true);
    if (s.ShowRegEntryForm)
        s.ShowRegEntryForm(false);
    if (s.SetReplacementTempTag)
        s.SetReplacementTempTag(false);
    if (s.EntryTempTag)
        s.EntryTempTag();
}

void TfrmRegList::actDeleteExecute() {
    const QList<RegListRules::TSelRow> rows = SelectedRows();
    if (rows.isEmpty()) {
        Warn(NoneSelected);
        return;
    }
    // Rows the list may not delete are named before the question, and with none left there is
    // nothing to ask.
    const RegListRules::TDeletePlan plan = RegListRules::PlanDelete(rows);
    if (plan.Refused)
        TMessages::Instance().MessageDlg(
            QStringLiteral("Selected record(s) must be individually deleted through the registration entry screen."),
            TMsgKind::Information, TMsgButtons::Ok);
    if (plan.Controls.isEmpty())
        return;
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete selected title and registration record?"),
                                         TMsgKind::Confirmation, TMsgButtons::OkCancel) != mrOk)
        return;
    tvRegiList->clearSelection();
    // The first database error ends the loop: deals before it have been through DeleteDeal, later
    // ones are not tried. The reload afterwards therefore runs in either case, so that the list
    // shows what is really left.
    try {
        for (const QString& control : plan.Controls)
            Dm.DeleteDeal(control);
    } catch (const EDatabaseError& e) {
        TMessages::Instance().MessageDlg(e.Message(), TMsgKind::Error, TMsgButtons::Ok);
    }
    Reload();
    if (Dm.RegTbl.Active())
        Dm.RegTbl.Refresh();
}

// Gives the current deal a new control number. The status is tested again although the menu item
// is disabled for some rows, so the rule holds for any caller.
void TfrmRegList::ChangeControlNumber() {
    const QModelIndex current = tvRegiList->currentIndex();
    if (!current.isValid())
        return;
    const int r = FProxy->mapToSource(current).row();
    const QString status = FModel->Text(r, TRegListModel::colTransactionStatus);
    // Compares by letter order: "N" sorts before "P" and may be changed, "P" and anything after it
    // may not, and an empty status may.
    if (!status.isEmpty() && !(status < QStringLiteral("P"))) {
        TMessages::Instance().MessageDlg(
            QStringLiteral("You cannot change the control for a transaction that has already been processed"),
            TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    const QString old = FModel->Text(r, TRegListModel::colControl);
    QString value;
    if (!AskControlNumber || !AskControlNumber(old, value))
        return;
    // The input is normalised before it is compared, so " ab12 " for deal AB12 counts as no change
    // and nothing is renamed.
    value = value.trimmed().toUpper();
    if (value.isEmpty() || value == old)
        return;
    try {
        switch (Dm.RenameDeal(old, value)) {
        case TRegDataModule::TRenameResult::InUse:
            TMessages::Instance().MessageDlg(QStringLiteral("Control number ") + value + QStringLiteral(" is already in use."),
                                             TMsgKind::Error, TMsgButtons::Ok);
            return;
        case TRegDataModule::TRenameResult::HasBundle:
            TMessages::Instance().MessageDlg(
                QStringLiteral("The control number of deal %1 cannot be changed: its documents are filed under it.")
                    .arg(old),
                TMsgKind::Error, TMsgButtons::Ok);
            return;
        // Nothing was renamed, but the shown row is out of date, so this case goes on to the
        // reload, unlike the two refusals above, which return.
        case TRegDataModule::TRenameResult::NotFound: break;
        case TRegDataModule::TRenameResult::Renamed: {
            // Items reserved for an incomplete or pending deal follow it to its new number.
            // A deal without a letter has never been sent: its items follow it like an incomplete one's.
            if ((status.isEmpty() || QStringLiteral("IJNO").contains(status.at(0))) && Services().ReserveItem) {
                // Reads the deal under its new number, since the rename has already taken place.
                // TradeAmount supplies the type that goes with the sticker, and an item is
                // reserved only when both its number and its type are filled in.
                TQuery query;
                query.SetDatabase(&Dm.Databases().Company());
                query.SetSQL(QStringLiteral("SELECT Plate, PlateType, Sticker, TradeAmount FROM QzRegt WHERE Control = :c"));
                query.SetParam(QStringLiteral("c"), value);
                query.Open();
                if (!query.IsEmpty()) {
                    const QString plate = query.FieldByName(u"Plate").AsString(),
                                  plateType = query.FieldByName(u"PlateType").AsString(),
                                  sticker = query.FieldByName(u"Sticker").AsString(),
                                  decalType = query.FieldByName(u"TradeAmount").AsString();
                    if (!plate.isEmpty() && !plateType.isEmpty())
                        Services().ReserveItem(plate, plateType, value);
                    if (!sticker.isEmpty() && !decalType.isEmpty())
                        Services().ReserveItem(sticker, decalType, value);
                }
            }
            break;
        }
        }
    } catch (const EDatabaseError& e) {
        TMessages::Instance().MessageDlg(e.Message(), TMsgKind::Error, TMsgButtons::Ok);
    }
    Reload();
    if (Dm.RegTbl.Active())
        Dm.RegTbl.Refresh();
}

// Keeps the buttons in step and reads the table only if it is not the one shown, so choosing the
// present table again keeps the rows and the selection.
void TfrmRegList::SetArchive(bool archive) {
    const QString wanted = archive ? ArchiveTable : CurrentTable;
    Actions[archive ? "actArchive" : "actCurrent"]->setChecked(true);
    if (FModel->Table().compare(wanted, Qt::CaseInsensitive) != 0)
        SetTable(wanted);
}

// Reports the sort shown in the header, so that a printed list can follow the screen. The caption
// is empty when no column is sorted, while the direction is set in any case.
QString TfrmRegList::SortedCaption(bool& descending) const {
    const QHeaderView* header = tvRegiList->horizontalHeader();
    descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    const int section = header->sortIndicatorSection();
    return section >= 0 ? TRegListModel::Caption(section) : QString();
}

void TfrmRegList::DisplayPrint(bool print) {
    // A print that did not come out is the clerk's to know, with its reason, as on the entry form.
    try {
        // An EAbort from here ends the request without a word; any other standard exception is
        // shown with its text.
        DisplayPrintRows(print);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        TMessages::Instance().MessageDlg(QString::fromUtf8(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
}

// Turns the checked kind, the chosen table and the selection into one ProcessReports call. The
// list report needs no selection and returns early; the other kinds cover only the selected deals.
void TfrmRegList::DisplayPrintRows(bool print) {
    const TRegListServices& s = Services();
    if (!s.ProcessReports)
        return;
    const int dest = print ? toPrinter : toWindow;
    const bool archive = Actions["actArchive"]->isChecked();
    const QString table = archive ? ArchiveTable : CurrentTable;
    if (Actions["btnList"]->isChecked()) {
        bool descending = false;
        const QString caption = SortedCaption(descending);
        s.ProcessReports(ptRegListPrt, dest, RegListRules::ListReportSql(table, caption, descending), {});
        return;
    }
    int kind = ptPullTicket;
    int kindDest = dest;
    if (Actions["btnFull"]->isChecked())
        kind = ptFullReport;
    else if (Actions["btnRegCard"]->isChecked()) {
        kind = ptRegNoDecal;
        // A registration card goes to the printer even when the caller asked for a window.
        kindDest = toPrinter;
    } else if (Actions["btnCoverSheet"]->isChecked())
        kind = ptCoverSheet;
    const QList<RegListRules::TSelRow> rows = SelectedRows();
    if (rows.isEmpty()) {
        TMessages::Instance().MessageDlg(QStringLiteral("No registration records selected."), TMsgKind::Error,
                                         TMsgButtons::Ok);
        return;
    }
    QStringList controls;
    for (const RegListRules::TSelRow& row : rows)
        controls << row.Control;
    QVariantMap params;
    // SelectionSql fills params along with building the text, so the two have to be passed on
    // together. Cover sheets are selected by a stricter rule, which is why their message below
    // speaks of complete records.
    const QString sql = RegListRules::SelectionSql(table, controls, kind == ptCoverSheet, params);
    if (s.ProcessReports(kind, kindDest, sql, params) == rsNoneToPrint)
        TMessages::Instance().MessageDlg(kind == ptCoverSheet ? QStringLiteral("No complete records were selected to print.")
                                                              : QStringLiteral("No records were found to print."),
                                         TMsgKind::Information, TMsgButtons::Ok);
}

// Serves the forms button of both bars. Only the report bar offers the archive choice, so from the
// registration bar the current table is used whatever is checked there.
void TfrmRegList::StateForms(bool reportBar) {
    const TRegListServices& s = Services();
    if (!s.PrintDmvForms)
        return;
    if (s.ClearPrintUTAForm)
        s.ClearPrintUTAForm();
    const QString table = reportBar && Actions["actArchive"]->isChecked() ? QStringLiteral("QzRegtPg.db")
                                                                         : QStringLiteral("QzRegt.db");
    QStringList controls;
    for (const RegListRules::TSelRow& row : SelectedRows())
        controls << row.Control;
    if (!controls.isEmpty())
        s.PrintDmvForms(table, controls);
}

// Runs the import and lets it open the deals through the callback. The flag records that the
// callback ran, because it has then already reloaded the list.
void TfrmRegList::actGetDealsExecute() {
    TDealImport import(Dm, hLib);
    bool opened = false;
    auto open = [this, &opened](const QStringList&) {
        Reload();
        // With the selection empty, OpenSelectedDeals works from RegSelList alone and no row
        // chosen before the import slips in among the deals.
        tvRegiList->clearSelection();
        opened = true;
        OpenSelectedDeals();
        // The entry form takes its deals when it is first activated: that happens now, before
        // the summary, so that no window appears once the clerk has answered it.
        QCoreApplication::processEvents();
    };
    QStringList controls;
    try {
        controls = import.GetDeals(open);
    } catch (const EDatabaseError& e) {
        TMessages::Instance().MessageDlg(e.Message(), TMsgKind::Error, TMsgButtons::Ok);
    }
    // Covers an import that opened nothing or failed part of the way: the list is read again so
    // that it matches the database.
    if (!opened)
        Reload();
}
