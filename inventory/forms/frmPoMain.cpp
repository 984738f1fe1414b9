/*
 * Drives the purchase-order window: four stacked pages create, show and receive orders and keep
 * stock levels, with one tool bar showing at a time. Each page edits the current row of a table in
 * the shared TInvDM: typing writes into the open row through Store, and the Show... methods copy
 * the row back to the controls. CreateRules and ReceiveRules decide what may be enabled, sent or
 * left, and Dm.PoComm() carries orders and receipts to and from the host. FocusChanged checks a
 * field when the focus leaves it and posts the row when the focus leaves its group box. View and
 * Receive share NivaPosTbl and its filter, so each page chooses its order on entry and takes the
 * filter off on the way out.
 */
#include "inventory/forms/frmPoMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "inventory/InvDM.h"
#include "inventory/InvPoComm.h"
#include "inventory/InvServices.h"
#include "inventory/PoPrint.h"
#include "inventory/forms/InvModal.h"
#include "inventory/forms/PoGrid.h"
#include "inventory/forms/frmInventorySeriesList.h"
#include "inventory/forms/frmPoMissingDamage.h"
#include "inventory/forms/frmPrintPoDlg.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/dispatch/dmReport.h"
#include "shell/ExceptionHandling.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/ValFormProp.h"

namespace {

// Set by the constructor and cleared by the destructor of the same window, so Instance() answers
// null while no window exists.
TfrmPoMain* TheWindow = nullptr;

// Station types of the settings: only a dealer and a title clerk order stock.
constexpr int StationSingle = 0;
constexpr int StationTitleClerk = 2;

// Takes a date stored as yyyymmdd by position: "20240315" gives "03", "15" and "2024", so
// "03/15/2024". Empty text is answered early, since the pattern would otherwise give "//".
QString MdyText(const QString& stored) {
    if (stored.isEmpty())
        return QString();
    return QStringLiteral("%1/%2/%3").arg(stored.mid(4, 2), stored.mid(6, 2), stored.left(4));
}

// Shows a value the clerk cannot change. Without a focus policy the Tab key and clicks pass it by,
// so FocusChanged needs no case for these fields. The parent owns the edit.
QLineEdit* ReadOnlyEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// The View and Receive pages show an order the same way: its number and date above its lines.
QLineEdit* OrderRow(QVBoxLayout* layout, QWidget* page, QComboBox* number) {
    // The date edit is handed back because its text changes with the chosen order; the combo box
    // comes from the caller, which fills it and connects it.
    QLineEdit* date = ReadOnlyEdit(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Purchase Order:"), page));
    top->addWidget(number);
    top->addWidget(new QLabel(QStringLiteral("Order Date:"), page));
    top->addWidget(date);
    top->addStretch();
    layout->addLayout(top);
    return date;
}

// Both callers pass NivaPosTbl, so the two grids stand on the same filter and the same current
// row. An empty third entry means that the column has no text function of its own.
TPoGrid* OrderLinesGrid(TDataSet& lines, QWidget* page) {
    return new TPoGrid(lines,
                       {{"IvDescription", "Inventory Series", {}},
                        {"IvCount", "Order Qty", {}},
                        {"IvForceClose", "Close PO Line",
                         [](TDataSet& ds) {
                             return ds.FieldByName("IvForceClose").AsBoolean() ? QStringLiteral("True")
                                                                               : QStringLiteral("False");
                         }},
                        {"IvSerialLow", "Beginning Serial", {}},
                        {"IvSerialHigh", "Ending Serial", {}},
                        {"IvReceiptCount", "Inventory Quantity", {}},
                        {"IvStatus", "Status", {}}},
                       page);
}

void Inform(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }

// Climbs the parent chain. The container counts as being within itself, and a null widget is
// within nothing.
bool Within(QWidget* widget, QWidget* container) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}

} // namespace

// The window deletes itself on close, so ask again each time rather than keep the pointer.
TfrmPoMain* TfrmPoMain::Instance() { return TheWindow; }

// The steps depend on each other: the tables open before the grids are built on them, the bars
// exist before they go into the layout, and the signals are connected once the controls their
// handlers touch are there.
TfrmPoMain::TfrmPoMain(TInvDM& dm, TdmReport* report, QWidget* parent)
    : TValForm(parent), CreateRules(dm), ReceiveRules(dm), Dm(dm), Report(report) {
    TheWindow = this;
    setObjectName(QStringLiteral("frmPoMain"));
    setWindowTitle(QStringLiteral("Purchase Order"));
    // The purchase-order forms do not jump to the next field needing input.
    (new TValFormProp(this))->SetValidationJump(false);
    // Closing destroys the window, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    Dm.OpenTables();
    Dm.OpenPosTables();
    // Creates the five tool bars that the loop below puts into the layout.
    BuildActions();
    auto* layout = new QVBoxLayout(this);
    for (QToolBar* bar : {TopBar, CreateBar, ViewBar, ReceiveBar, LevelsBar})
        layout->addWidget(bar);
    Pages = new QStackedWidget(this);
    // The order of these four calls must match TPage: ShowPage uses the enum value as the stack
    // index and ShowingPage casts the index back.
    Pages->addWidget(BuildCreatePage());
    Pages->addWidget(BuildViewPage());
    Pages->addWidget(BuildReceivePage());
    Pages->addWidget(BuildLevelsPage());
    layout->addWidget(Pages, 1);
    lblNoMessages = new QLabel(QStringLiteral("NO MESSAGES"), this);
    layout->addWidget(lblNoMessages);
    PoMessagesListBox = new QListWidget(this);
    PoMessagesListBox->setObjectName(QStringLiteral("PoMessagesListBox"));
    PoMessagesListBox->setMaximumHeight(90);
    PoMessagesListBox->setVisible(false);
    layout->addWidget(PoMessagesListBox);

    connect(&Dm.PoComm(), &TInvPoComm::HostMessages, this, &TfrmPoMain::AppendMessages);
    // The signal's flag is not needed, because EnableViewBtn counts the rows itself.
    connect(&Dm, &TInvDM::PosTableChanged, this, [this](bool) { EnableViewBtn(); });
    // This signal covers the whole application, so FocusChanged also hears of moves in other
    // windows and has to sort them out.
    connect(qApp, &QApplication::focusChanged, this, &TfrmPoMain::FocusChanged);

    // Creation: no page, the top tool bar; ordering only at a dealer or title-clerk station.
    const int station = TInvServices::Current().CurrentStationType();
    // Station types 0 and 2 may order; a station of type 1, for example, differs from both and
    // gets the four page actions disabled.
    FOrderingDisabled = station != StationSingle && station != StationTitleClerk;
    ShowPage(pgNone);
    // Exit is not in this list and stays usable at every station.
    for (QAction* a : {actPOCreate, actPOView, actPOReceive, actPOMaintLevels})
        a->setEnabled(!FOrderingDisabled);
    resize(760, 560);
}

TfrmPoMain::~TfrmPoMain() {
    // If a second window was created meanwhile, the pointer belongs to that one and must stay.
    if (TheWindow == this)
        TheWindow = nullptr;
    // Nothing may reach the window's handlers while its controls go.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // The children are destroyed after this body, by the base class. Blocked, they can no longer
    // signal handlers of an object that is already half gone.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
    // The series table goes back to the state it had when the window was last activated.
    try {
        // A table that was open at the last activation is in use elsewhere and stays open. Errors
        // are swallowed because an exception leaving a destructor ends the program.
        if (!MasterWasOpen)
            Dm.InvMasterTbl.Close();
    } catch (...) {
    }
}

// The disabled Help entries are not in this list.
QList<QAction*> TfrmPoMain::Actions() const {
    return {actPOCreate,        actPOView,       actPOReceive,  actPOMaintLevels, actPOExit,
            actCreatePoNew,     actCreatePoViewAll, actCreatePoSend, actCreatePoDelete, actCreatePoExit,
            actViewPoPrint,     actViewPoExit,   actReceivePoSend, actReceivePoExit, actMaintLevelExit};
}

void TfrmPoMain::BuildActions() {
    // Every action but the top Exit runs its handler under Guard.
    auto make = [this](const char* name, const QString& caption, QChar key, const QString& hint, QToolBar* bar,
                       void (TfrmPoMain::*run)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        // An 'X' sets no shortcut here: Qt triggers none of several active actions that share a
        // key, so the exits get theirs once, further down.
        if (key != u'X')
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(key.unicode())));
        bar->addAction(a);
        // The member pointer and this are captured by value, since the lambda outlives this call.
        // A null handler leaves the action for the caller to connect.
        if (run)
            connect(a, &QAction::triggered, this, [this, run] { Guard([this, run] { (this->*run)(); }); });
        return a;
    };
    auto bar = [this](const char* name) {
        auto* b = new QToolBar(this);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    TopBar = bar("tbTop");
    CreateBar = bar("tbCreate");
    ViewBar = bar("tbView");
    ReceiveBar = bar("tbReceive");
    LevelsBar = bar("tbLevels");
    actPOCreate = make("actPOCreate", "&Create PO", u'C', "Create new purchase order transaction", TopBar,
                       &TfrmPoMain::CreatePoExecute);
    actPOView = make("actPOView", "&View PO", u'V', "View inventory purchase order invoice", TopBar,
                     &TfrmPoMain::ViewPoExecute);
    actPOReceive = make("actPOReceive", "&Receive PO", u'R', "Transmit ready purchase order transactions", TopBar,
                        &TfrmPoMain::ReceivePoExecute);
    actPOMaintLevels = make("actPOMaintLevels", "&Maintain Levels", u'M', "Maintain minimum and maximum levels",
                            TopBar, &TfrmPoMain::MaintLevelsExecute);
    // No handler is passed, so make() connects nothing; the connection to close() follows below.
    actPOExit = make("actPOExit", "E&xit", u'X', "Close this window", TopBar, nullptr);
    actCreatePoNew = make("actCreatePoNew", "&New", u'N',
                          "Displays a new purchase order invoice for inventory items below the minimum level.",
                          CreateBar, &TfrmPoMain::NewExecute);
    actCreatePoViewAll = make("actCreatePoViewAll", "View &All", u'A', "View all inventory items", CreateBar,
                              &TfrmPoMain::ViewAllExecute);
    actCreatePoSend = make("actCreatePoSend", "&Send", u'S', "View all inventory items", CreateBar,
                           &TfrmPoMain::CreateSendExecute);
    actCreatePoDelete = make("actCreatePoDelete", "&Delete", u'D', "Deletes the purchase order invoice displayed.",
                             CreateBar, &TfrmPoMain::CreateDeleteExecute);
    actCreatePoExit = make("actCreatePoExit", "E&xit", u'X', "Exit edit screens", CreateBar,
                           &TfrmPoMain::CreateExitExecute);
    actViewPoPrint = make("actViewPoPrint", "&Print", u'P', "Print selected purchase order", ViewBar,
                          &TfrmPoMain::ViewPrintExecute);
    actViewPoExit = make("actViewPoExit", "E&xit", u'X', "Exit edit screens", ViewBar, &TfrmPoMain::ViewExitExecute);
    // The key is T to fit the "&Transmit" caption set below and because Ctrl+Alt+S already belongs
    // to the Create page's Send.
    actReceivePoSend = make("actReceivePoSend", "&Send", u'T',
                            "Transmit this received purchase order invoice to the Marlow Host.", ReceiveBar,
                            &TfrmPoMain::ReceiveSendExecute);
    actReceivePoExit = make("actReceivePoExit", "E&xit", u'X', "Close this window.", ReceiveBar,
                            &TfrmPoMain::ReceiveExitExecute);
    actMaintLevelExit = make("actMaintLevelExit", "E&xit", u'X', "Close this window.", LevelsBar,
                             &TfrmPoMain::MaintExitExecute);
    connect(actPOExit, &QAction::triggered, this, &QWidget::close);
    // The Receive page's send button reads "&Transmit".
    if (QWidget* w = ReceiveBar->widgetForAction(actReceivePoSend))
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(QStringLiteral("&Transmit"));
    // The five Exits share Ctrl+Alt+X; it reaches the Create page's Exit, which routes to the
    // exit of the page showing. The action lives on the window so the key works on every page.
    actCreatePoExit->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    // The create bar is hidden on the other pages, so the key has to hang on the window: with this
    // context and addAction it works wherever the focus is inside the window.
    actCreatePoExit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(actCreatePoExit);
    for (QToolBar* b : {CreateBar, ViewBar, ReceiveBar}) {
        auto* help = new QAction(QStringLiteral("&Help"), this);
        help->setEnabled(false);
        b->addAction(help);
    }
    // Runs after the Help entries are added, so that their buttons are watched too.
    for (QToolBar* b : {TopBar, CreateBar, ViewBar, ReceiveBar, LevelsBar})
        for (QAction* a : b->actions())
            if (QWidget* w = b->widgetForAction(a))
                THoverHelp::Instance().Watch(this, w);
}

// The outer frame of the button and action handlers. Errors end here instead of passing through
// Qt's event loop, so a caller of Guard carries on afterwards and cannot tell that the work
// failed.
void TfrmPoMain::Guard(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // The host calls run with the window disabled; an error must not leave it locked.
        setEnabled(true);
        TExceptionHandling::HandleCurrent(QStringLiteral("TfrmPoMain"));
    }
}

// --- pages --------------------------------------------------------------------------------------

QWidget* TfrmPoMain::BuildCreatePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The answered function keeps the bare pointer to the field name, so pass string literals,
    // which live as long as the program.
    auto count = [](const char* field) {
        return [field](TDataSet& ds) { return QString::number(ds.FieldByName(QLatin1String(field)).AsInteger()); };
    };
    // Bound to NivaPosWipTbl, the order still being put together; the View and Receive grids use
    // NivaPosTbl instead.
    dbgOrderLines = new TPoGrid(Dm.NivaPosWipTbl,
                                {{"IvDescription", "Inventory Series", {}},
                                 {"IvQtyOnHand", "Qty On Hand", count("IvQtyOnHand")},
                                 {"IvQtyOnOrder", "Qty On Order", count("IvQtyOnOrder")},
                                 {"IvMinLevel", "Minimum Level", count("IvMinLevel")},
                                 {"IvMaxLevel", "Maximum Level", count("IvMaxLevel")},
                                 {"IvCount", "Order Quantity", count("IvCount")}},
                                page);
    dbgOrderLines->setObjectName(QStringLiteral("dbgOrderLines"));
    layout->addWidget(dbgOrderLines, 1);
    gbCreateItem = new QGroupBox(QStringLiteral("Purchase Order Item"), page);
    auto* form = new QFormLayout(gbCreateItem);
    edCreateSeries = ReadOnlyEdit(gbCreateItem);
    edQtyOnHand = ReadOnlyEdit(gbCreateItem);
    edQtyOnOrder = ReadOnlyEdit(gbCreateItem);
    edMinLevel = ReadOnlyEdit(gbCreateItem);
    edMaxLevel = ReadOnlyEdit(gbCreateItem);
    dbedOrderQty = new QLineEdit(gbCreateItem);
    dbedOrderQty->setObjectName(QStringLiteral("dbedOrderQty"));
    dbedOrderQty->setMaxLength(5);
    // Five digits reach at most 99999, so the length limit and the range agree. The edit is the
    // validator's parent and frees it.
    dbedOrderQty->setValidator(new QIntValidator(0, 99999, dbedOrderQty));
    form->addRow(QStringLiteral("Inventory Series:"), edCreateSeries);
    form->addRow(QStringLiteral("Qty On Hand:"), edQtyOnHand);
    form->addRow(QStringLiteral("Qty On Order:"), edQtyOnOrder);
    form->addRow(QStringLiteral("Minimum Level:"), edMinLevel);
    form->addRow(QStringLiteral("Maximum Level:"), edMaxLevel);
    form->addRow(QStringLiteral("Order Quantity:"), dbedOrderQty);
    auto* buttons = new QHBoxLayout;
    btnCreateAdd = new QPushButton(QStringLiteral("&Add Item"), gbCreateItem);
    btnCreateDelete = new QPushButton(QStringLiteral("&Delete Item"), gbCreateItem);
    btnCreateOk = new QPushButton(QStringLiteral("&OK"), gbCreateItem);
    btnCreateCancel = new QPushButton(QStringLiteral("&Cancel"), gbCreateItem);
    // Disabled until RefreshCreateLineButtons finds lines to work on.
    for (QPushButton* b : {btnCreateAdd, btnCreateDelete, btnCreateOk, btnCreateCancel}) {
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    form->addRow(buttons);
    layout->addWidget(gbCreateItem);
    connect(dbgOrderLines, &TPoGrid::RowChosen, this, [this] { ShowCreateLine(); });
    // textEdited fires for typing but not for setText, so ShowCreateLine can fill the field
    // without writing the value back into the row.
    connect(dbedOrderQty, &QLineEdit::textEdited, this, &TfrmPoMain::SetOrderQtyText);
    connect(btnCreateAdd, &QPushButton::clicked, this, [this] { Guard([this] { CreateAddItemClick(); }); });
    connect(btnCreateDelete, &QPushButton::clicked, this, [this] { Guard([this] { CreateDeleteItemClick(); }); });
    connect(btnCreateOk, &QPushButton::clicked, this, [this] { Guard([this] { CreateOkClick(); }); });
    connect(btnCreateCancel, &QPushButton::clicked, this, [this] {
        Guard([this] {
            // Cancel sits in the same group box as the quantity, so moving the focus to it does
            // not post the line and there is still an edit to drop.
            Store.CancelOrderLine();
            ShowCreateLine();
        });
    });
    return page;
}

QWidget* TfrmPoMain::BuildViewPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    cbViewPoNumber = new QComboBox(page);
    cbViewPoNumber->setObjectName(QStringLiteral("cbViewPoNumber"));
    edViewOrderDate = OrderRow(layout, page, cbViewPoNumber);
    dbgViewLines = OrderLinesGrid(Dm.NivaPosTbl, page);
    layout->addWidget(dbgViewLines, 1);
    // This signal also fires when code changes the index, which is why ViewPoExecute blocks it
    // while it fills the list.
    connect(cbViewPoNumber, &QComboBox::currentIndexChanged, this, [this] { Guard([this] { ViewPoNumberChange(); }); });
    return page;
}

QWidget* TfrmPoMain::BuildReceivePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    cbReceivePoNumber = new QComboBox(page);
    cbReceivePoNumber->setObjectName(QStringLiteral("cbReceivePoNumber"));
    cbReceivePoNumber->setToolTip(QStringLiteral("Select the purchase order number to receive.  Select purchase order "
                                                 "number 99999999 to receive inventory not ordered."));
    edReceiveOrderDate = OrderRow(layout, page, cbReceivePoNumber);
    dbgReceiveLines = OrderLinesGrid(Dm.NivaPosTbl, page);
    layout->addWidget(dbgReceiveLines, 1);
    gbReceiveItem = new QGroupBox(QStringLiteral("Purchase Order Item"), page);
    auto* grid = new QGridLayout(gbReceiveItem);
    edReceiveSeries = ReadOnlyEdit(gbReceiveItem);
    edReceiveOrderQty = ReadOnlyEdit(gbReceiveItem);
    BegSerial = new QLineEdit(gbReceiveItem);
    BegSerial->setObjectName(QStringLiteral("BegSerial"));
    BegSerial->setMaxLength(10);
    EndSerial = new QLineEdit(gbReceiveItem);
    EndSerial->setObjectName(QStringLiteral("EndSerial"));
    EndSerial->setMaxLength(10);
    lblBegTemplate = new QLabel(gbReceiveItem);
    lblEndTemplate = new QLabel(gbReceiveItem);
    ReceiptQuantity = new QLineEdit(gbReceiveItem);
    ReceiptQuantity->setObjectName(QStringLiteral("ReceiptQuantity"));
    ReceiptQuantity->setMaxLength(6);
    chkClosePoLine = new QCheckBox(QStringLiteral("Close PO Line"), gbReceiveItem);
    btnMarkMissing = new QPushButton(QStringLiteral("&Mark Missing / Damaged  ..."), gbReceiveItem);
    grid->addWidget(new QLabel(QStringLiteral("Series:"), gbReceiveItem), 0, 0);
    grid->addWidget(edReceiveSeries, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Order Qty:"), gbReceiveItem), 1, 0);
    grid->addWidget(edReceiveOrderQty, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Beginning Serial:"), gbReceiveItem), 2, 0);
    grid->addWidget(BegSerial, 2, 1);
    grid->addWidget(lblBegTemplate, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ending Serial:"), gbReceiveItem), 3, 0);
    grid->addWidget(EndSerial, 3, 1);
    grid->addWidget(lblEndTemplate, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Inventory Quantity:"), gbReceiveItem), 4, 0);
    grid->addWidget(ReceiptQuantity, 4, 1);
    grid->addWidget(chkClosePoLine, 4, 2);
    grid->addWidget(btnMarkMissing, 5, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    btnReceiveAdd = new QPushButton(QStringLiteral("&Add Item"), gbReceiveItem);
    btnReceiveOk = new QPushButton(QStringLiteral("&OK"), gbReceiveItem);
    btnReceiveCancel = new QPushButton(QStringLiteral("&Cancel"), gbReceiveItem);
    btnReceiveDelete = new QPushButton(QStringLiteral("&Delete Item"), gbReceiveItem);
    for (QPushButton* b : {btnReceiveAdd, btnReceiveOk, btnReceiveCancel, btnReceiveDelete})
        buttons->addWidget(b);
    grid->addLayout(buttons, 6, 0, 1, 3);
    layout->addWidget(gbReceiveItem);
    // activated fires for the clerk's choice and not for setCurrentIndex, so code that changes the
    // index has to load the order itself.
    connect(cbReceivePoNumber, &QComboBox::activated, this, [this] { Guard([this] { ReceivePoNumberChange(); }); });
    connect(dbgReceiveLines, &TPoGrid::RowChosen, this, [this] { ShowReceiveLine(); });
    // A click on the current line's cell chooses no new row but refreshes the controls all the same.
    connect(dbgReceiveLines, &QTableWidget::cellClicked, this, [this] {
        if (FActivated && ReceiveRules.OrderHasLines())
            Guard([this] { RefreshReceiveControls(); });
    });
    // As on the Create page, textEdited keeps ShowReceiveLine's setText calls from writing into
    // the row.
    connect(BegSerial, &QLineEdit::textEdited, this, &TfrmPoMain::SetBegSerial);
    connect(EndSerial, &QLineEdit::textEdited, this, &TfrmPoMain::SetEndSerial);
    connect(ReceiptQuantity, &QLineEdit::textEdited, this, &TfrmPoMain::SetReceiptQuantity);
    // clicked, unlike toggled, stays silent on setChecked, so showing a line does not count as a
    // change to it.
    connect(chkClosePoLine, &QCheckBox::clicked, this, &TfrmPoMain::SetClosePoLine);
    connect(btnMarkMissing, &QPushButton::clicked, this, [this] { Guard([this] { MarkMissingClick(); }); });
    connect(btnReceiveAdd, &QPushButton::clicked, this, [this] { Guard([this] { ReceiveAddItemClick(); }); });
    connect(btnReceiveOk, &QPushButton::clicked, this, [this] { Guard([this] { ReceiveOkClick(); }); });
    connect(btnReceiveCancel, &QPushButton::clicked, this, [this] { Guard([this] { ReceiveCancelClick(); }); });
    connect(btnReceiveDelete, &QPushButton::clicked, this, [this] { Guard([this] { ReceiveDeleteItemClick(); }); });
    return page;
}

QWidget* TfrmPoMain::BuildLevelsPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    dbgLevels = new TPoGrid(Dm.NivaInvPosTbl,
                            {{"IvDescription", "Inventory Series", {}},
                             {"IvMinLevel", "Minimum Level", {}},
                             {"IvMaxLevel", "Maximum Level", {}},
                             {"IvStandardPack", "Standard Pack", {}}},
                            page);
    layout->addWidget(dbgLevels, 1);
    gbLevels = new QGroupBox(QStringLiteral("Inventory Levels"), page);
    auto* form = new QFormLayout(gbLevels);
    edLevelSeries = ReadOnlyEdit(gbLevels);
    edLevelMin = new QLineEdit(gbLevels);
    edLevelMax = new QLineEdit(gbLevels);
    edLevelPack = new QLineEdit(gbLevels);
    for (QLineEdit* e : {edLevelMin, edLevelMax, edLevelPack}) {
        e->setMaxLength(5);
        // Both ends of the range fill the five characters allowed: "-9999" and "99999".
        e->setValidator(new QIntValidator(-9999, 99999, e));
    }
    form->addRow(QStringLiteral("Series:"), edLevelSeries);
    form->addRow(QStringLiteral("Minimum Level:"), edLevelMin);
    form->addRow(QStringLiteral("Maximum Level:"), edLevelMax);
    form->addRow(QStringLiteral("Standard Pack:"), edLevelPack);
    auto* buttons = new QHBoxLayout;
    btnLevelAdd = new QPushButton(QStringLiteral("&Add Item"), gbLevels);
    btnLevelDelete = new QPushButton(QStringLiteral("&Delete Item"), gbLevels);
    btnLevelOk = new QPushButton(QStringLiteral("&OK"), gbLevels);
    btnLevelCancel = new QPushButton(QStringLiteral("&Cancel"), gbLevels);
    for (QPushButton* b : {btnLevelAdd, btnLevelDelete, btnLevelOk, btnLevelCancel})
        buttons->addWidget(b);
    form->addRow(buttons);
    layout->addWidget(gbLevels);
    connect(dbgLevels, &TPoGrid::RowChosen, this, [this] { ShowLevelRow(); });
    // The three level fields share one setter, which picks the edit again from the field name.
    connect(edLevelMin, &QLineEdit::textEdited, this, [this](const QString& t) { SetLevelField("IvMinLevel", t); });
    connect(edLevelMax, &QLineEdit::textEdited, this, [this](const QString& t) { SetLevelField("IvMaxLevel", t); });
    connect(edLevelPack, &QLineEdit::textEdited, this, [this](const QString& t) { SetLevelField("IvStandardPack", t); });
    connect(btnLevelAdd, &QPushButton::clicked, this, [this] { Guard([this] { LevelAddItemClick(); }); });
    connect(btnLevelDelete, &QPushButton::clicked, this, [this] { Guard([this] { LevelDeleteItemClick(); }); });
    connect(btnLevelOk, &QPushButton::clicked, this, [this] { Guard([this] { LevelOkClick(); }); });
    connect(btnLevelCancel, &QPushButton::clicked, this, [this] { Guard([this] { LevelCancelClick(); }); });
    return page;
}

// --- window -------------------------------------------------------------------------------------

bool TfrmPoMain::event(QEvent* event) {
    // A window inside another one may be shown without being activated, so both events lead to
    // Activate, which must therefore stand being run repeatedly.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Activate();
    return TValForm::event(event);
}

// Opens the tables the pages rely on and notes in MasterWasOpen how the series table was found;
// the destructor goes by that note.
void TfrmPoMain::Activate() {
    MasterWasOpen = Dm.InvMasterTbl.Active();
    if (!MasterWasOpen)
        Dm.InvMasterTbl.Open();
    // Until this is set, the serial and quantity setters ignore their input.
    FActivated = true;
    // The constructor opened the order tables, but they can have been closed while another window
    // was in use.
    if (!Dm.NivaPosTbl.Active())
        Dm.OpenPosTables();
}

void TfrmPoMain::closeEvent(QCloseEvent* event) {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    // A child window closes; the dialog's own close would only reject.
    QWidget::closeEvent(event);
}

// pgNone is not an index in the stack; it is expressed by hiding the stack, whose index then keeps
// the page shown last.
TfrmPoMain::TPage TfrmPoMain::ShowingPage() const {
    // isVisible() is false while the window itself is off screen. isHidden() tells whether the
    // stack was hidden on purpose, so the page is still known then.
    return Pages->isVisible() || !Pages->isHidden() ? TPage(Pages->currentIndex()) : pgNone;
}

// The one place that switches pages. It neither loads nor saves rows: the ...Execute methods do
// that around it.
void TfrmPoMain::ShowPage(TPage page) {
    TopBar->setVisible(page == pgNone);
    CreateBar->setVisible(page == pgCreate);
    ViewBar->setVisible(page == pgView);
    ReceiveBar->setVisible(page == pgReceive);
    LevelsBar->setVisible(page == pgLevels);
    Pages->setVisible(page != pgNone);
    // pgNone must not reach setCurrentIndex or the captions below, as neither has an entry for it.
    if (page != pgNone)
        Pages->setCurrentIndex(page);
    // In the order of TPage, like the pages in the constructor.
    static const char* const captions[] = {"Create Purchase Order", "View Purchase Order", "Receive Purchase Order",
                                           "Maintain Levels"};
    SetCaption(page == pgNone ? QStringLiteral("Purchase Order") : QLatin1String(captions[page]));
}

void TfrmPoMain::LeavePage() { ShowPage(pgNone); }

// The signal lets whoever shows this window's title follow. The handlers that open a dialog call
// this again afterwards to put the page's title back.
void TfrmPoMain::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    emit CaptionChanged();
}

// Opens the Create page on request from outside. The answer is 1 even when the work failed, as
// Guard has dealt with the error by then.
int TfrmPoMain::CreateMessage() {
    Guard([this] { CreatePoExecute(); });
    return 1;
}

// The View action needs at least one row in NivaPos. In a daily run the action is left as it is.
void TfrmPoMain::EnableViewBtn() {
    if (TInvServices::Current().IsDailyRun())
        return;
    actPOView->setEnabled(Dm.CompanyDb().RowCount(QStringLiteral("NivaPos")) > 0);
}

// Adds below what is already listed, so a handler that starts a new job calls ClearMessages first.
// The list and the "NO MESSAGES" label replace each other; an empty set of lines leaves the label
// showing if the list was empty.
void TfrmPoMain::AppendMessages(const QStringList& lines) {
    PoMessagesListBox->addItems(lines);
    PoMessagesListBox->setVisible(PoMessagesListBox->count() > 0);
    lblNoMessages->setVisible(PoMessagesListBox->count() == 0);
    PoMessagesListBox->scrollToTop();
}

void TfrmPoMain::ClearMessages() {
    PoMessagesListBox->clear();
    PoMessagesListBox->setVisible(false);
    lblNoMessages->setVisible(true);
}

// Passes the current below-minimum result to the reminder callback, if one is installed. It is
// called after levels are saved or deleted and after host transfers, since these can change the
// result.
void TfrmPoMain::HandBelowMinimum() {
    if (TInvServices::Current().SetOrderReminder)
        TInvServices::Current().SetOrderReminder(Dm.NivaInvBelowWaterMark());
}

// Stands in for exit events on each field: first the check of the field that was left, then
// refreshes for the field entered, then the posting when a whole group box was left. The check
// comes before the posting so that it still sees the open row.
void TfrmPoMain::FocusChanged(QWidget* old, QWidget* now) {
    // Focus going to another window (a message box, a list's popup) or out of the program leaves
    // no field: otherwise each box a field's check shows would run that check again, endlessly.
    if (Busy || !old || !now || !isVisible() || now->window() != old->window())
        return;
    // The checks show message boxes and move the focus themselves, which brings this signal again;
    // Busy makes those nested calls return at once.
    Busy = true;
    Guard([&] {
        if (old == dbedOrderQty)
            LeaveOrderQty(now);
        else if (old == BegSerial || old == EndSerial)
            LeaveSerial(old == BegSerial, now);
        else if (old == ReceiptQuantity)
            LeaveReceiptQuantity(now);
        else if (old == edLevelMin)
            LeaveLevelMin(now);
        else if (old == edLevelMax || old == edLevelPack)
            LeaveLevelMax(now);
        else if (old == cbReceivePoNumber)
            LeaveReceivePoNumber(now);
        // Entering a serial or the quantity refreshes the line's controls ("Close PO Line" among them).
        if ((now == BegSerial || now == EndSerial || now == ReceiptQuantity) && FActivated &&
            ShowingPage() == pgReceive)
            RefreshReceiveControls();
        // Without a series there is no quantity to type: the user adds an item first.
        if (now == dbedOrderQty && edCreateSeries->text().isEmpty() && btnCreateAdd->isEnabled())
            btnCreateAdd->setFocus();
        // Moving from the quantity to a button of the same box posts nothing here; the button's
        // own handler decides. Leaving the box posts a row that is still being edited.
        if (Within(old, gbCreateItem) && !Within(now, gbCreateItem))
            if (Dm.NivaPosWipTbl.State() != TDataSetState::Browse) {
                Store.PostOrderLine();
                dbgOrderLines->Reload();
            }
        if (Within(old, gbReceiveItem) && !Within(now, gbReceiveItem) && ShowingPage() == pgReceive)
            LeaveReceiveGroup();
        // Saved levels can change which series lie below their minimum, so the reminder is updated
        // with them.
        if (Within(old, gbLevels) && !Within(now, gbLevels) && Dm.NivaInvPosTbl.State() != TDataSetState::Browse) {
            Store.PostLevel();
            HandBelowMinimum();
            dbgLevels->Reload();
        }
    });
    // Reached after an error too, because Guard lets none through; otherwise every later check
    // would be skipped.
    Busy = false;
}

// --- Create page --------------------------------------------------------------------------------

void TfrmPoMain::CreatePoExecute() {
    // Lines left from an earlier visit are thinned out and refreshed before NewExecute fills in
    // more. NewExecute also reloads the grid, so no reload is needed here.
    ShowPage(pgCreate);
    RefreshSendDelete();
    CreateRules.DeleteZeroLines();
    CreateRules.RefreshAllLines();
    NewExecute();
}

// The edits are not bound to the table, so this must run after each change of row. With a closed
// or empty table all fields go blank, and a blank series is what CreateOrderQtyEnabling and
// FocusChanged take to mean that there is no line.
void TfrmPoMain::ShowCreateLine() {
    TTable& wip = Dm.NivaPosWipTbl;
    const bool has = wip.Active() && !wip.IsEmpty();
    auto number = [&](const char* f) { return has ? QString::number(wip.FieldByName(QLatin1String(f)).AsInteger()) : QString(); };
    edCreateSeries->setText(has ? wip.FieldByName("IvDescription").AsString() : QString());
    edQtyOnHand->setText(number("IvQtyOnHand"));
    edQtyOnOrder->setText(number("IvQtyOnOrder"));
    edMinLevel->setText(number("IvMinLevel"));
    edMaxLevel->setText(number("IvMaxLevel"));
    dbedOrderQty->setText(number("IvCount"));
    dbgOrderLines->FollowTable();
}

void TfrmPoMain::RefreshSendDelete() {
    actCreatePoSend->setEnabled(CreateRules.SendEnabled());
    actCreatePoDelete->setEnabled(CreateRules.DeleteEnabled());
}

// DeleteEnabled() serves here, as in CreateSendExecute, as the test for whether the order has
// lines.
void TfrmPoMain::RefreshCreateLineButtons() {
    const bool has = CreateRules.DeleteEnabled();
    btnCreateOk->setEnabled(has);
    btnCreateCancel->setEnabled(has);
    btnCreateDelete->setEnabled(has);
    // While a row is being edited, Add Item keeps its last state; it is worked out again once the
    // table is back in Browse.
    if (Dm.NivaPosWipTbl.State() == TDataSetState::Browse)
        btnCreateAdd->setEnabled(CreateRules.AddItemEnabled());
}

// Fills the panel first, because the enabling goes by the series text just shown.
void TfrmPoMain::CreateOrderQtyEnabling() {
    ShowCreateLine();
    dbedOrderQty->setEnabled(!edCreateSeries->text().isEmpty());
}

// Filling can add lines, so Send and Delete are worked out again afterwards. The table goes to its
// first row before the panel is filled, so that the panel and the grid start on the same line.
void TfrmPoMain::NewExecute() {
    RefreshSendDelete();
    gbCreateItem->setEnabled(true);
    CreateRules.FillNew();
    RefreshSendDelete();
    Dm.NivaPosWipTbl.First();
    dbgOrderLines->Reload();
    CreateOrderQtyEnabling();
    dbgOrderLines->setFocus();
    RefreshCreateLineButtons();
}

void TfrmPoMain::ViewAllExecute() {
    CreateRules.FillViewAll();
    RefreshSendDelete();
    dbgOrderLines->Reload();
    CreateAdvance();
    CreateOrderQtyEnabling();
    RefreshCreateLineButtons();
}

// Saves the line and steps on so that quantities can be typed one after another. With three lines,
// row 1 leads to row 2 and its quantity field; on row 3 the test 3 >= 3 holds and the focus goes
// to Add Item instead. An empty table takes the Add Item way too.
void TfrmPoMain::CreateAdvance() {
    TTable& wip = Dm.NivaPosWipTbl;
    Store.PostOrderLine();
    if (wip.IsEmpty() || wip.RecNo() >= wip.RecordCount()) {
        btnCreateAdd->setFocusPolicy(Qt::StrongFocus);
        if (btnCreateAdd->isEnabled())
            btnCreateAdd->setFocus();
    } else {
        wip.Next();
        ShowCreateLine();
        if (dbedOrderQty->isEnabled())
            dbedOrderQty->setFocus();
    }
}

// Runs on each keystroke. A new text lifts an earlier refusal, and text that is no number, an
// empty field included, is stored as 0.
void TfrmPoMain::SetOrderQtyText(const QString& text) {
    QtyRefused = false;
    if (Dm.NivaPosWipTbl.IsEmpty())
        return;
    Store.SetOrderQty(text.trimmed().toInt());
    // When typed, the text is already there, and setting it again would throw the cursor to the
    // end. The assignment serves callers that pass a text directly.
    if (dbedOrderQty->text() != text)
        dbedOrderQty->setText(text);
}

// Checks the quantity as the focus leaves it and answers false when it is refused. The count is
// read from the row, since SetOrderQtyText has stored it with each keystroke. The rule is told
// whether the focus goes to Delete or OK, so that it can treat these two apart.
bool TfrmPoMain::LeaveOrderQty(QWidget* target) {
    TTable& wip = Dm.NivaPosWipTbl;
    if (ShowingPage() == pgCreate && !wip.IsEmpty()) {
        QString message;
        const auto check = CreateRules.CheckOrderQty(wip.FieldByName("IvTagCode").AsString(),
                                                     int(wip.FieldByName("IvCount").AsInteger()), target == btnCreateDelete,
                                                     target == btnCreateOk, message);
        // Remembered for CreateOkClick, which must not post a refused quantity even when the field
        // no longer has the focus.
        QtyRefused = check == TPoCreateRules::qcPackError;
        if (QtyRefused) {
            TMessages::Instance().MessageDlg(message, TMsgKind::Error, TMsgButtons::Ok);
            dbedOrderQty->setFocus();
            return false;
        }
        // Going over the maximum is a warning: the message appears and the quantity stands.
        if (check == TPoCreateRules::qcMaxWarning)
            TMessages::Instance().MessageDlg(message, TMsgKind::Warning, TMsgButtons::Ok);
        ValidateMe(dbedOrderQty);
    }
    // The current row's own count is looked at as well, so a quantity just typed can turn Send on.
    actCreatePoSend->setEnabled(CreateRules.SendEnabled() || (!wip.IsEmpty() && wip.FieldByName("IvCount").AsInteger() != 0));
    return true;
}

// Sends the order in fixed steps: save the open line, drop lines without a quantity, call the
// host, reread the table, and offer printing if the whole order went through.
void TfrmPoMain::CreateSendExecute() {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    ClearMessages();
    // Keeps the action from being started again while this runs. Each way out calls
    // RefreshSendDelete, which gives it back its proper state.
    actCreatePoSend->setEnabled(false);
    Store.PostOrderLine();
    // Must follow the posting, so that the open line is judged by the quantity just typed.
    CreateRules.DeleteZeroLines();
    dbgOrderLines->Reload();
    // No lines remain, so there is nothing to send and the host is not called.
    if (!CreateRules.DeleteEnabled()) {
        RefreshSendDelete();
        RefreshCreateLineButtons();
        return;
    }
    QString po;
    // Holds off the clerk's input while the host call works on the rows. Both the error path and
    // the normal path have to undo it.
    setEnabled(false);
    try {
        Dm.PoComm().SendOrderToHost(po);
    } catch (...) {
        setEnabled(true);
        // Some lines may have gone out before the error, so the table is read again to show what
        // is still waiting.
        Dm.NivaPosWipTbl.Refresh();
        dbgOrderLines->Reload();
        RefreshSendDelete();
        throw;
    }
    setEnabled(true);
    Dm.NivaPosWipTbl.Refresh();
    dbgOrderLines->Reload();
    ShowCreateLine();
    RefreshSendDelete();
    RefreshCreateLineButtons();
    // Lines still waiting were not sent (a row after the first broke off): the order is not
    // complete, so nothing is offered for printing.
    if (po.isEmpty() || CreateRules.DeleteEnabled())
        return;
    HandBelowMinimum();
    // With a report, the selection runs on the report's own query so that printing finds the rows
    // there. Without one, the local query merely answers whether there is something to print.
    TQuery* query = Report ? &Report->Query : nullptr;
    TQuery local;
    local.SetDatabase(&Dm.CompanyDb());
    if (sqlSelectPoForPrint(Dm, query ? *query : local, po)) {
        TfrmPrintPoDlg dialog(Dm, Report, this);
        TInvModal::Run(dialog);
    }
}

void TfrmPoMain::CreateDeleteExecute() {
    // Both No and Cancel keep the order.
    if (TMessages::Instance().MessageDlg(QStringLiteral("Are you sure you want to Delete this order?"), TMsgKind::Confirmation,
                                         TMsgButtons::YesNoCancel) != mrYes)
        return;
    CreateRules.DeleteOrder();
    ClearMessages();
    dbgOrderLines->Reload();
    RefreshSendDelete();
    CreateOrderQtyEnabling();
    RefreshCreateLineButtons();
    // Puts the focus somewhere useful: on an emptied order that is Add Item, if it is enabled.
    CreateAdvance();
}

void TfrmPoMain::CreateExitExecute() {
    switch (ShowingPage()) {
    case pgLevels: MaintExitExecute(); return;
    case pgReceive: ReceiveExitExecute(); return;
    case pgView: ViewExitExecute(); return;
    case pgCreate:
        // Lines with a quantity stay in the table for the next visit; those without one are
        // dropped. The open line is saved first so that its typed quantity counts.
        Store.PostOrderLine();
        CreateRules.DeleteZeroLines();
        LeavePage();
        gbCreateItem->setEnabled(true);
        return;
    case pgNone: close(); return;
    }
}

void TfrmPoMain::CreateAddItemClick() {
    // Saves the line being edited before the table moves to a new row.
    Store.PostOrderLine();
    const QString chosen = TfrmInventorySeriesList::Choose(Dm, CreateRules.TypesNotOnOrder(), this);
    if (!chosen.isEmpty())
        CreateRules.AppendLine(chosen);
    dbgOrderLines->Reload();
    RefreshSendDelete();
    CreateOrderQtyEnabling();
    RefreshCreateLineButtons();
    // A new line continues at its quantity. After a cancelled choice the focus moves on as it does
    // after OK.
    if (!chosen.isEmpty() && dbedOrderQty->isEnabled())
        dbedOrderQty->setFocus();
    else
        CreateAdvance();
}

void TfrmPoMain::CreateDeleteItemClick() {
    Store.DeleteOrderLine();
    dbgOrderLines->Reload();
    RefreshSendDelete();
    CreateOrderQtyEnabling();
    RefreshCreateLineButtons();
    CreateAdvance();
}

void TfrmPoMain::CreateOkClick() {
    // A click has already left the quantity; a key press on OK has not.
    if (dbedOrderQty->hasFocus() ? !LeaveOrderQty(btnCreateOk) : QtyRefused)
        return;
    // Reached with an accepted quantity only. CreateAdvance then goes to the next line or, on the
    // last, to Add Item.
    Store.PostOrderLine();
    dbgOrderLines->Reload();
    RefreshSendDelete();
    CreateAdvance();
}

// --- View page ----------------------------------------------------------------------------------

void TfrmPoMain::ViewPoExecute() {
    ShowPage(pgView);
    // The shared table can still carry the filter of an order chosen earlier.
    Dm.NivaPosTbl.SetFiltered(false);
    // Moves the placeholder order to the end and keeps it only if it has rows. A list of
    // placeholder, 1001, 1002 becomes 1001, 1002, placeholder, or just 1001, 1002 when no line is
    // booked under it.
    const QStringList numbers = [this] {
        QStringList list = ReceiveRules.OrderList();
        list.removeAll(QString::number(TPoReceiveRules::PlaceholderPo));
        if (Dm.CompanyDb().RowCount(QStringLiteral("NivaPos"), QStringLiteral("IvPoNumber = :p"),
                                    {{"p", TPoReceiveRules::PlaceholderPo}}) > 0)
            list << QString::number(TPoReceiveRules::PlaceholderPo);
        return list;
    }();
    {
        // Clearing and filling would each fire the change signal and load orders in between; the
        // order is loaded once, after the block ends.
        QSignalBlocker block(cbViewPoNumber);
        cbViewPoNumber->clear();
        cbViewPoNumber->addItems(numbers);
        cbViewPoNumber->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
    }
    ViewPoNumberChange();
    actViewPoPrint->setEnabled(!numbers.isEmpty());
    cbViewPoNumber->setFocus();
}

void TfrmPoMain::ViewPoNumberChange() {
    const QString number = cbViewPoNumber->currentText();
    // With nothing in the list, "-1" takes the place of the number, so the table does not stay on
    // the order chosen before.
    ReceiveRules.ChooseOrder(number.isEmpty() ? QStringLiteral("-1") : number);
    ShowViewLine();
}

void TfrmPoMain::ShowViewLine() {
    TTable& pos = Dm.NivaPosTbl;
    edViewOrderDate->setText(pos.IsEmpty() ? QString() : MdyText(pos.FieldByName("IvPoOrderDate").AsString()));
    dbgViewLines->Reload();
}

void TfrmPoMain::ViewPrintExecute() {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    const QString number = cbViewPoNumber->currentText();
    TQuery local;
    local.SetDatabase(&Dm.CompanyDb());
    const bool selected = sqlSelectPoForPrint(Dm, Report ? Report->Query : local, number);
    // Chooses the order again after the selection, so that the page goes on showing the number in
    // the combo box.
    ReceiveRules.ChooseOrder(number);
    ShowViewLine();
    // Without a report the rows were selected into the local query and there is nothing to print
    // them with.
    if (selected && Report && !Report->Query.IsEmpty())
        Report->ProcessReports(ptPurchaseOrder, toWindow);
    SetCaption(QStringLiteral("View Purchase Order"));
}

void TfrmPoMain::ViewExitExecute() {
    // The Receive page uses the same table and must not inherit this order's filter.
    Dm.NivaPosTbl.SetFiltered(false);
    LeavePage();
}

// --- Receive page -------------------------------------------------------------------------------

void TfrmPoMain::RefillReceiveList() {
    // Fills the combo box and picks the first order but leaves the lines alone. The signal is
    // blocked, so ReceivePoExecute calls ReceivePoNumberChange right after it.
    const QStringList numbers = ReceiveRules.OrderList();
    QSignalBlocker block(cbReceivePoNumber);
    cbReceivePoNumber->clear();
    cbReceivePoNumber->addItems(numbers);
    cbReceivePoNumber->setCurrentIndex(numbers.isEmpty() ? -1 : 0);
}

void TfrmPoMain::ReceivePoExecute() {
    // Shows the orders already stored first, so the page is usable even when the clerk declines to
    // synchronize or the host call fails.
    ReceiveRules.DeleteEmptyLines();
    ShowPage(pgReceive);
    RefillReceiveList();
    ReceivePoNumberChange();
    cbReceivePoNumber->setFocus();
    if (!ReceiveRules.SyncNeeded())
        return;
    if (TMessages::Instance().MessageDlg(QStringLiteral("Do you want to Synchronize\rPurchase Order items with the Marlow Host?"),
                                         TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
        return;
    // Asked only when receipt entries exist that the synchronization would discard; without them
    // the first Yes is enough.
    if (Dm.NivaPosReceiptItemsExist() &&
        TMessages::Instance().MessageDlg(
            QStringLiteral("Updated receipt information exists and will be lost\rif not transmitted to the Marlow Host.\r\rAre "
                           "you sure you want to Synchronize\rPurchase Order items with the Marlow Host?"),
            TMsgKind::Warning, TMsgButtons::YesNo) != mrYes)
        return;
    // The open line is saved and the filter taken off before the host call works on the orders.
    Store.PostReceiptLine();
    Dm.NivaPosTbl.SetFiltered(false);
    setEnabled(false);
    try {
        Dm.PoComm().GetOpenOrdersFromHost(QString());
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    // The rows may differ after the call, so the table, the list and the chosen order are loaded
    // again in that order.
    Dm.NivaPosTbl.Refresh();
    RefillReceiveList();
    ReceivePoNumberChange();
    cbReceivePoNumber->setFocus();
}

void TfrmPoMain::ReceivePoNumberChange() {
    // Blanked first, because a filled series tells RefreshReceiveControls that a line is showing,
    // and the old one no longer applies.
    edReceiveSeries->clear();
    ClearMessages();
    edReceiveOrderDate->clear();
    ReceiveRules.ChooseOrder(cbReceivePoNumber->currentText());
    // The rule gets today's date and decides what is shown. ReceiveAddItemClick later hands this
    // text on to the lines it adds.
    edReceiveOrderDate->setText(ReceiveRules.OrderDateShown(TClock::Instance().Today()));
    Dm.NivaPosTbl.First();
    dbgReceiveLines->Reload();
    ShowReceiveLine();
    RefreshReceiveSend();
}

void TfrmPoMain::LeaveReceivePoNumber(QWidget* target) {
    if (ShowingPage() != pgReceive)
        return;
    // The selection opens when the clerk moves on into the page, not when the focus goes to
    // the tool bar: there it would swallow the click on Exit or Transmit and hold the clerk.
    const bool intoPage = !target || Within(target, Pages->widget(pgReceive));
    // An order under the placeholder starts without lines, so the clerk is taken straight to
    // choosing a series.
    if (ReceiveRules.PlaceholderChosen() && !ReceiveRules.OrderHasLines()) {
        if (!intoPage)
            return;
        RefreshReceiveControls();
        ReceiveAddItemClick();
    } else if (cbReceivePoNumber->currentIndex() < 0 && cbReceivePoNumber->count() > 0) {
        // setCurrentIndex does not emit activated, so the order has to be loaded by hand.
        cbReceivePoNumber->setCurrentIndex(0);
        ReceivePoNumberChange();
    } else {
        RefreshReceiveControls();
    }
}

// Fills the panel from the current row, or blanks it when the order has no lines.
// RefreshReceiveControls must come last, as it judges by the series text set here.
void TfrmPoMain::ShowReceiveLine() {
    TTable& pos = Dm.NivaPosTbl;
    const bool has = ReceiveRules.OrderHasLines();
    edReceiveSeries->setText(has ? pos.FieldByName("IvDescription").AsString() : QString());
    edReceiveOrderQty->setText(has ? QString::number(pos.FieldByName("IvCount").AsInteger()) : QString());
    BegSerial->setText(has ? pos.FieldByName("IvSerialLow").AsString() : QString());
    EndSerial->setText(has ? pos.FieldByName("IvSerialHigh").AsString() : QString());
    ReceiptQuantity->setText(has ? QString::number(pos.FieldByName("IvReceiptCount").AsInteger()) : QString());
    chkClosePoLine->setChecked(has && pos.FieldByName("IvForceClose").AsBoolean());
    dbgReceiveLines->FollowTable();
    RefreshReceiveControls();
}

// Asks the rules once and spreads the answer over the controls. OK and Cancel follow the quantity
// field, while Delete Item also needs the order to have lines. It runs on each line shown and
// again when a serial or the quantity is entered.
void TfrmPoMain::RefreshReceiveControls() {
    const auto e = ReceiveRules.Enabling(!edReceiveSeries->text().isEmpty());
    lblBegTemplate->setText(e.BeginTemplate);
    lblEndTemplate->setText(e.EndTemplate);
    BegSerial->setEnabled(e.Serials);
    EndSerial->setEnabled(e.Serials);
    ReceiptQuantity->setEnabled(e.Quantity);
    for (QWidget* w : {static_cast<QWidget*>(BegSerial), static_cast<QWidget*>(EndSerial), static_cast<QWidget*>(ReceiptQuantity)})
        ValidateMe(w);
    btnReceiveOk->setEnabled(e.Quantity);
    btnReceiveCancel->setEnabled(e.Quantity);
    btnReceiveAdd->setEnabled(e.AddItem);
    btnMarkMissing->setEnabled(e.MarkMissing);
    chkClosePoLine->setEnabled(e.CloseLine);
    btnReceiveDelete->setEnabled(ReceiveRules.OrderHasLines() && e.DeleteItem);
}

void TfrmPoMain::RefreshReceiveSend() { actReceivePoSend->setEnabled(ReceiveRules.SendEnabled()); }

// Stores serials in capitals: "ab12" goes into the row as "AB12" and the field is rewritten to
// match. setText does not emit textEdited, so this does not call itself. Text already in capitals
// is left alone, which keeps the cursor in its place.
void TfrmPoMain::SetBegSerial(const QString& text) {
    if (!FActivated || !ReceiveRules.OrderHasLines())
        return;
    Store.SetSerialLow(text.toUpper());
    if (BegSerial->text() != text.toUpper())
        BegSerial->setText(text.toUpper());
    dbgReceiveLines->ShowCurrentRow();
    // There is now an edit to take back, whatever the rules last said about Cancel.
    btnReceiveCancel->setEnabled(true);
}

// Works like SetBegSerial, on the upper end of the range.
void TfrmPoMain::SetEndSerial(const QString& text) {
    if (!FActivated || !ReceiveRules.OrderHasLines())
        return;
    Store.SetSerialHigh(text.toUpper());
    if (EndSerial->text() != text.toUpper())
        EndSerial->setText(text.toUpper());
    dbgReceiveLines->ShowCurrentRow();
    btnReceiveCancel->setEnabled(true);
}

void TfrmPoMain::SetReceiptQuantity(const QString& text) {
    if (!FActivated || !ReceiveRules.OrderHasLines())
        return;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Text that is no whole number, such as "12a" or an empty field, is stored as 0. The field
    // keeps what was typed, and ReceiveLineValid later judges that text rather than the 0.
    Store.SetReceiptCount(ok ? value : 0);
    if (ReceiptQuantity->text() != text)
        ReceiptQuantity->setText(text);
    dbgReceiveLines->ShowCurrentRow();
    btnReceiveCancel->setEnabled(true);
}

// The flag is stored before the rules look at the changed line, and Send is worked out last
// because closing a line can affect it.
void TfrmPoMain::SetClosePoLine(bool on) {
    if (!ReceiveRules.OrderHasLines())
        return;
    Store.SetForceClose(on);
    chkClosePoLine->setChecked(on);
    dbgReceiveLines->ShowCurrentRow();
    ReceiveRules.ApplyLineModified();
    RefreshReceiveSend();
}

// The gate before a line is saved, added to, marked or left. On failure it tells the clerk why and
// puts the focus on the field at fault, so callers just stop.
bool TfrmPoMain::ReceiveLineValid(TPoReceiveRules::TTarget target) {
    QString message;
    TPoReceiveRules::TFocus focus = TPoReceiveRules::fcNone;
    const bool valid = ReceiveRules.ValidateLine(ReceiptQuantity->text(), target, message, focus);
    const auto e = ReceiveRules.Enabling(!edReceiveSeries->text().isEmpty());
    btnMarkMissing->setEnabled(valid && e.MarkMissing);
    if (!valid) {
        Inform(message);
        // If the rule names neither serial, the focus goes to the quantity.
        QWidget* field = focus == TPoReceiveRules::fcBegSerial ? BegSerial
                         : focus == TPoReceiveRules::fcEndSerial ? EndSerial
                                                                 : static_cast<QWidget*>(ReceiptQuantity);
        field->setFocus();
    }
    return valid;
}

void TfrmPoMain::LeaveSerial(bool begin, QWidget* target) {
    TTable& pos = Dm.NivaPosTbl;
    // On the way to Cancel the entry is about to be thrown away, and a row without changes has
    // nothing new to check.
    if (target == btnReceiveCancel || !ReceiveRules.OrderHasLines() || !pos.Modified())
        return;
    const QString text = begin ? BegSerial->text() : EndSerial->text();
    // ValidateSeries is given the serial alone, so the selection table must stand on the line's
    // series first.
    Dm.IvSelectTbl.Locate(QStringLiteral("IvDescription"), pos.FieldByName("IvDescription").AsString());
    // An empty serial passes here.
    if (text.isEmpty() || Dm.ValidateSeries(text)) {
        ReceiveRules.ApplyLineModified();
    } else if (TInvServices::Current().ShowStringError) {
        TInvServices::Current().ShowStringError(begin ? 40008 : 40009);
    }
}

void TfrmPoMain::LeaveReceiptQuantity(QWidget* target) {
    // Despite its name it acts only on the way to OK. It is called by FocusChanged and again by
    // ReceiveOkClick, so it has to bear running twice for one click.
    if (target != btnReceiveOk || ShowingPage() != pgReceive || !ReceiveRules.OrderHasLines())
        return;
    if (Dm.NivaPosTbl.Modified())
        ReceiveRules.ApplyLineModified();
    if (ReceiveLineValid(TPoReceiveRules::toOther) && ReceiveRules.AfterQuantityForOk()) {
        // The tick the clerk set goes: say why, or the grid's False looks like a lost tick.
        TTable& pos = Dm.NivaPosTbl;
        const qint64 receipt = pos.FieldByName("IvReceiptCount").AsInteger();
        const qint64 count = pos.FieldByName("IvCount").AsInteger();
        chkClosePoLine->setChecked(false);
        dbgReceiveLines->ShowCurrentRow();
        // With 50 ordered and 50 received, 50 >= 50 holds and the message explains the cleared
        // tick; with 10 received it is cleared without a word. Lines with an order quantity of 0
        // never get the message.
        if (receipt >= count && count > 0)
            Inform(QStringLiteral("The quantity received (%1) reaches the order quantity (%2): the line closes when "
                                  "the receipt is transmitted, so Close PO Line is cleared.")
                       .arg(receipt)
                       .arg(count));
    }
    // The stored flag has the last word, whichever branch ran above.
    chkClosePoLine->setChecked(Dm.NivaPosTbl.FieldByName("IvForceClose").AsBoolean());
    RefreshReceiveSend();
    ValidateMe(ReceiptQuantity);
}

void TfrmPoMain::LeaveReceiveGroup() {
    // If the line is not valid, nothing is kept and the focus is back on the field at fault.
    if (!ReceiveLineValid(TPoReceiveRules::toOther))
        return;
    ReceiveRules.LeaveGroup();
    Store.KeepReceiptLine();
    dbgReceiveLines->Reload();
    RefreshReceiveSend();
}

void TfrmPoMain::ReceiveOkClick() {
    // A key press can reach OK without a move of the focus, so the check on leaving the quantity
    // is made here as well.
    LeaveReceiptQuantity(btnReceiveOk);
    if (!ReceiveLineValid(TPoReceiveRules::toOther))
        return;
    TTable& pos = Dm.NivaPosTbl;
    Store.PostReceiptLine();
    dbgReceiveLines->Reload();
    // Steps through the lines as CreateAdvance does: on the last one, or with none, the focus goes
    // to Add Item, otherwise to the next line.
    if (pos.IsEmpty() || pos.RecNo() >= pos.RecordCount()) {
        btnReceiveAdd->setFocusPolicy(Qt::StrongFocus);
        if (btnReceiveAdd->isEnabled())
            btnReceiveAdd->setFocus();
    } else {
        pos.Next();
        ShowReceiveLine();
        // A series without serials has these fields disabled, so its entry starts at the quantity.
        if (BegSerial->isEnabled())
            BegSerial->setFocus();
        else
            ReceiptQuantity->setFocus();
    }
    RefreshReceiveSend();
}

void TfrmPoMain::ReceiveCancelClick() {
    Store.CancelReceiptLine();
    ShowReceiveLine();
    // Checks the restored line, which also sets Mark Missing again and tells the clerk if the
    // stored values are not valid themselves.
    ReceiveLineValid(TPoReceiveRules::toOther);
}

void TfrmPoMain::ReceiveDeleteItemClick() {
    if (!ReceiveRules.OrderHasLines())
        return;
    edReceiveSeries->clear();
    // Drops unsaved input first, so that the line is deleted from a settled state.
    Store.CancelReceiptLine();
    ReceiveRules.DeleteLine();
    dbgReceiveLines->Reload();
    ShowReceiveLine();
    RefreshReceiveSend();
}

void TfrmPoMain::ReceiveAddItemClick() {
    // A new line is refused while the present one is not valid; otherwise the faulty entry would
    // be saved below.
    if (!ReceiveLineValid(TPoReceiveRules::toOther))
        return;
    Store.PostReceiptLine();
    QStringList types;
    {
        TQuery q;
        q.SetDatabase(&Dm.DataDb());
        // Offers every series in the table, unlike the Create page, which leaves out those already
        // on the order. The enclosing block ends the query before the dialog opens.
        q.SetSQL(QStringLiteral("SELECT IvDescription FROM QzIvSelect ORDER BY rowid"));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            types << q.FieldByName("IvDescription").AsString();
    }
    const QString chosen = TfrmInventorySeriesList::Choose(Dm, types, this);
    if (!chosen.isEmpty())
        ReceiveRules.AddLine(chosen, edReceiveOrderDate->text());
    SetCaption(QStringLiteral("Receive Purchase Order"));
    dbgReceiveLines->Reload();
    ShowReceiveLine();
    // Also runs after a cancelled choice, and then returns the clerk to the line that was showing.
    if (BegSerial->isEnabled())
        BegSerial->setFocus();
    else
        ReceiptQuantity->setFocus();
}

void TfrmPoMain::MarkMissingClick() {
    if (ShowingPage() != pgReceive || !ReceiveLineValid(TPoReceiveRules::toOther))
        return;
    {
        TfrmPoMissingDamage dialog(Dm, TInvServices::Current().IsTitleClerk(), this);
        // The block destroys the dialog before the grid and the panel are loaded again with what
        // it changed.
        TInvModal::Run(dialog);
    }
    SetCaption(QStringLiteral("Receive Purchase Order"));
    dbgReceiveLines->Reload();
    ShowReceiveLine();
    RefreshReceiveSend();
}

void TfrmPoMain::ReceiveSendExecute() {
    THoverHelp::Instance().SwitchHover(nullptr, nullptr, false);
    RefreshReceiveSend();
    // Checks the rules afresh, since the action's state can date from before the last change to
    // the line.
    if (!actReceivePoSend->isEnabled())
        return;
    // Saving comes first, so that the open line is neither missing from the transfer nor taken for
    // an empty one.
    Store.PostReceiptLine();
    ReceiveRules.DeleteEmptyLines();
    ClearMessages();
    // Kept because the host call can move the table off this order; both paths choose it again
    // afterwards.
    const QString number = ReceiveRules.ChosenOrder();
    setEnabled(false);
    try {
        Dm.PoComm().HostReceiptUpdate(number);
    } catch (...) {
        setEnabled(true);
        ReceiveRules.ChooseOrder(number);
        throw;
    }
    setEnabled(true);
    ReceiveRules.ChooseOrder(number);
    // Nothing left to send means the host took every line; the list says so, as it shows refusals.
    if (!ReceiveRules.SendEnabled())
        AppendMessages({QStringLiteral("Receipt of purchase order %1 reported to the Marlow Host.").arg(number)});
    // The order has no lines left, so the list is built again. If the number is gone from it,
    // findText gives -1 and the first entry is taken.
    if (!ReceiveRules.OrderHasLines()) {
        RefillReceiveList();
        const int at = cbReceivePoNumber->findText(number);
        cbReceivePoNumber->setCurrentIndex(at >= 0 ? at : 0);
    }
    dbgReceiveLines->Reload();
    ShowReceiveLine();
    RefreshReceiveSend();
    HandBelowMinimum();
    // ReceivePoNumberChange clears the messages, so the page stays where it is while there are
    // some to read or lines left to handle.
    if (PoMessagesListBox->count() > 0 || ReceiveRules.OrderHasLines()) {
        cbReceivePoNumber->setFocus();
    } else {
        RefillReceiveList();
        ReceivePoNumberChange();
        cbReceivePoNumber->setFocus();
    }
}

void TfrmPoMain::ReceiveExitExecute() {
    if (ReceiveRules.OrderHasLines())
        Store.PostReceiptLine();
    // A line that is not valid keeps the page open with the focus on its faulty field. The
    // messages are cleared in either case.
    if (ReceiveLineValid(TPoReceiveRules::toOther)) {
        ReceiveRules.DeleteEmptyLines();
        LeavePage();
        HandBelowMinimum();
        // Takes this order's filter off the table shared with the View page.
        Dm.NivaPosTbl.SetFiltered(false);
    }
    ClearMessages();
    // Receiving can have added or removed order rows, on which the View action depends.
    EnableViewBtn();
}

// --- Maintain Levels page -----------------------------------------------------------------------

void TfrmPoMain::MaintLevelsExecute() {
    ShowPage(pgLevels);
    // Purging comes before First() and the reload, so that the grid opens on a row that is still
    // there.
    CreateRules.PurgeLevels();
    Dm.NivaInvPosTbl.First();
    dbgLevels->Reload();
    ShowLevelRow();
    dbgLevels->setFocus();
}

// The counterpart of ShowCreateLine for the levels table: blank fields mean that there is no row,
// and the setText calls write nothing back.
void TfrmPoMain::ShowLevelRow() {
    TTable& levels = Dm.NivaInvPosTbl;
    const bool has = levels.Active() && !levels.IsEmpty();
    auto number = [&](const char* f) { return has ? QString::number(levels.FieldByName(QLatin1String(f)).AsInteger()) : QString(); };
    edLevelSeries->setText(has ? levels.FieldByName("IvDescription").AsString() : QString());
    edLevelMin->setText(number("IvMinLevel"));
    edLevelMax->setText(number("IvMaxLevel"));
    edLevelPack->setText(number("IvStandardPack"));
    dbgLevels->FollowTable();
    RefreshLevelControls();
}

void TfrmPoMain::RefreshLevelControls() {
    TTable& levels = Dm.NivaInvPosTbl;
    const bool has = levels.Active() && !levels.IsEmpty();
    for (QLineEdit* e : {edLevelMin, edLevelMax, edLevelPack}) {
        e->setEnabled(has);
        ValidateMe(e);
    }
    btnLevelDelete->setEnabled(has);
    // Add Item is offered while there are series left to choose. As on the Create page, its state
    // rests while a row is being edited.
    if (levels.State() == TDataSetState::Browse)
        btnLevelAdd->setEnabled(!CreateRules.TypesForLevels().isEmpty());
}

void TfrmPoMain::SetLevelField(const QString& field, const QString& text) {
    if (Dm.NivaInvPosTbl.IsEmpty())
        return;
    // Text that is no number counts as 0: after typing just "-" the row holds 0 while the field
    // still shows the "-".
    Store.SetLevel(field, text.trimmed().toInt());
    // Any field name other than the first two leads to the standard pack edit.
    QLineEdit* edit = field == QLatin1String("IvMinLevel") ? edLevelMin : field == QLatin1String("IvMaxLevel") ? edLevelMax : edLevelPack;
    if (edit->text() != text)
        edit->setText(text);
    ValidateMe(edit);
}

// A blank minimum becomes 0 in both row and field before it is compared. If it lies above the
// maximum, the focus goes to the maximum, so the clerk can raise that instead. The rule is told
// when the focus is on its way to Delete, where the row is about to go.
bool TfrmPoMain::LeaveLevelMin(QWidget* target) {
    if (edLevelMin->text().trimmed().isEmpty())
        SetLevelField(QStringLiteral("IvMinLevel"), QStringLiteral("0"));
    const auto check = TPoCreateRules::LeaveMin(edLevelMin->text(), edLevelMax->text(), target == btnLevelDelete);
    if (check == TPoCreateRules::lcMinAboveMax) {
        Inform(TPoCreateRules::LevelMessage(check));
        edLevelMax->setFocus();
        return false;
    }
    if (check == TPoCreateRules::lcFocusMax)
        edLevelMax->setFocus();
    return true;
}

// Also called when the standard pack is left, so the pair is compared once more before the clerk
// moves on. Here a conflict leads back to the minimum.
bool TfrmPoMain::LeaveLevelMax(QWidget* target) {
    if (edLevelMax->text().trimmed().isEmpty())
        SetLevelField(QStringLiteral("IvMaxLevel"), QStringLiteral("0"));
    const auto check = TPoCreateRules::LeaveMax(edLevelMin->text(), edLevelMax->text(), target == btnLevelDelete);
    if (check == TPoCreateRules::lcMaxBelowMin) {
        Inform(TPoCreateRules::LevelMessage(check));
        edLevelMin->setFocus();
        return false;
    }
    return true;
}

void TfrmPoMain::LevelAddItemClick() {
    // Saves an open row before another is added, and updates the reminder because its levels now
    // count.
    if (Dm.NivaInvPosTbl.State() != TDataSetState::Browse) {
        Store.PostLevel();
        HandBelowMinimum();
    }
    const QString chosen = TfrmInventorySeriesList::Choose(Dm, CreateRules.TypesForLevels(), this);
    if (!chosen.isEmpty())
        CreateRules.AppendLevel(chosen);
    SetCaption(QStringLiteral("Maintain Levels"));
    dbgLevels->Reload();
    ShowLevelRow();
    // A new row is filled in from the minimum onwards; after a cancelled choice the focus is left
    // alone.
    if (!chosen.isEmpty())
        edLevelMin->setFocus();
}

void TfrmPoMain::LevelDeleteItemClick() {
    Store.DeleteLevel();
    dbgLevels->Reload();
    ShowLevelRow();
    // The deleted row may have been one of those below the minimum.
    HandBelowMinimum();
}

void TfrmPoMain::LevelOkClick() {
    TTable& levels = Dm.NivaInvPosTbl;
    Store.PostLevel();
    HandBelowMinimum();
    dbgLevels->Reload();
    // The same step as on the other pages: the last row leads to Add Item, any other to the next
    // row, here with the focus on the grid.
    if (levels.IsEmpty() || levels.RecNo() >= levels.RecordCount()) {
        btnLevelAdd->setFocusPolicy(Qt::StrongFocus);
        if (btnLevelAdd->isEnabled())
            btnLevelAdd->setFocus();
    } else {
        levels.Next();
        ShowLevelRow();
        dbgLevels->setFocus();
    }
}

void TfrmPoMain::LevelCancelClick() {
    // Nothing was saved, so the reminder needs no update.
    Store.CancelLevel();
    ShowLevelRow();
}

void TfrmPoMain::MaintExitExecute() {
    TTable& levels = Dm.NivaInvPosTbl;
    // Compares the levels in the row still being edited: a maximum of 5 with a minimum of 10 keeps
    // the page open, while equal values pass. With no open edit there is nothing new to compare.
    if (levels.State() != TDataSetState::Browse &&
        levels.FieldByName("IvMaxLevel").AsInteger() < levels.FieldByName("IvMinLevel").AsInteger()) {
        Inform(TPoCreateRules::LevelMessage(TPoCreateRules::lcMaxBelowMin));
        edLevelMin->setFocus();
        return;
    }
    Store.PostLevel();
    // Purging comes before the reminder, so that it is worked out from the rows that remain.
    CreateRules.PurgeLevels();
    HandBelowMinimum();
    LeavePage();
}
