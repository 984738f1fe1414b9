/*
 * Keeps a grid of control numbers to recover and runs the recovery over them. Numbers typed in the
 * grid or passed to SetRecoverList go to the store, and FillGrid rebuilds the grid from RcvrTbl.
 * Each control cell carries its stored number in Qt::UserRole, apart from the visible text;
 * CellChanged and DeleteRow rely on it to find the record. Code that writes cells sets Filling so
 * that CellChanged ignores its own program's changes. Transmit opens the host link, binds the four
 * tables for one run, releases them and refills the grid.
 */
#include "registration/recovery/frmRecover.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "database/engine/DatabaseError.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "hostlink/sender/Host.h"
#include "platform/Messages.h"
#include "registration/recovery/Recovery.h"
#include "shell/forms/HoverHelp.h"
#include "shell/forms/MarlowToolBar.h"

namespace {
// Only names the table and leaves it closed, since the constructor has to clear the reply tables
// before it opens them.
void Prepare(TEncTable& table, const char* name) {
    table.SetDatabaseName(TModuleDatabases::CompanyName);
    table.SetTableName(QLatin1String(name));
}

// The Control column's editor takes the window's key rules.
class TControlDelegate : public QStyledItemDelegate {
public:
    TControlDelegate(QObject* filter, QObject* parent) : QStyledItemDelegate(parent), Filter(filter) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The limit of 8 characters holds for text entered in this editor; numbers that come
        // through SetRecoverList do not pass here.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(8);
        // The window then sees each key press before the editor does, which lets FilterChar refuse
        // or raise a character before it appears.
        editor->installEventFilter(Filter);
        return editor;
    }

private:
    QObject* Filter;
};
} // namespace

TfrmRecover::TfrmRecover(QWidget* parent) : TValForm(parent) {
    setWindowTitle(QStringLiteral("Recover Registration Record"));
    setObjectName(QStringLiteral("frmRecover"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new TMarlowToolBar(this);
    auto make = [&](const char* name, const QString& caption, const QString& hint, const char* keys) {
        return bar->AddHintedAction(this, name, caption, hint, keys);
    };
    actNew = make("actNew", QStringLiteral("&New"), QStringLiteral("Deal|Enter a new control number for the deal to recover"),
                  "Ctrl+Alt+N");
    actDelete = make("actDelete", QStringLiteral("&Delete"),
                     QStringLiteral("Verify|Click to delete the selected transactions"), "Ctrl+Alt+D");
    actExit = make("actExit", QStringLiteral("E&xit"), QStringLiteral("Close|Click to close the inquiry list"),
                   "Ctrl+Alt+X");
    actTransmit = make("actTransmit", QStringLiteral("&Transmit"),
                       QStringLiteral("Send|Connect and process the selected transactions through Marlow"),
                       "Ctrl+Alt+T");
    layout->addWidget(bar);
    // Every tool button shows its hover help while the pointer is over it.
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            THoverHelp::Instance().Watch(this, button);
    connect(this, &QDialog::finished, this, [] { THoverHelp::Instance().SwitchHover(nullptr, nullptr, false); });
    RcvrGrid = new QTableWidget(0, 2, this);
    RcvrGrid->setObjectName(QStringLiteral("RcvrGrid"));
    RcvrGrid->setHorizontalHeaderLabels({QStringLiteral("Control #"), QStringLiteral("Recovery Status")});
    RcvrGrid->horizontalHeader()->setStretchLastSection(true);
    RcvrGrid->setColumnWidth(0, 110);
    RcvrGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RcvrGrid->setItemDelegateForColumn(0, new TControlDelegate(this, RcvrGrid));
    // The grid is watched as well as its editors, because with no editor open the key presses go
    // to the grid.
    RcvrGrid->installEventFilter(this);
    layout->addWidget(RcvrGrid);
    resize(520, 360);

    connect(actNew, &QAction::triggered, this, &TfrmRecover::NewRow);
    connect(actDelete, &QAction::triggered, this, &TfrmRecover::DeleteRow);
    connect(actExit, &QAction::triggered, this, &QDialog::reject);
    connect(actTransmit, &QAction::triggered, this, &TfrmRecover::actTransmitExecute);
    connect(RcvrGrid, &QTableWidget::itemChanged, this, &TfrmRecover::CellChanged);
    // A column entered always brings the cursor back to the control number.
    connect(RcvrGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (column != 0 && row >= 0)
            RcvrGrid->setCurrentCell(row, 0);
    });

    Prepare(RcvrTbl, "QzRegtCm");
    Prepare(RcvrTbl2, "QzRegt2Cm");
    Prepare(RegTbl, "QzRegt");
    Prepare(RegTbl2, "QzRegt2");
    // Scratch tables: no user relies on rows left by another. They are the sender's reply
    // tables, so a reply a stopped send left is applied first, and a running send keeps them.
    if (!THost::ClearReplyTables())
        throw std::runtime_error(THost::BusyText.toStdString());
    // Opened only once the clearing has succeeded; on failure the constructor has already thrown.
    // FillGrid walks RcvrTbl, so it must come after this loop.
    for (TEncTable* table : {&RcvrTbl, &RcvrTbl2, &RegTbl, &RegTbl2})
        table->Open();
    FillGrid();
}

TfrmRecover::~TfrmRecover() = default;

// Returns whether the character may be entered, and may change it in place. Thus 'a' becomes 'A'
// and is accepted, '-' and '+' are refused, '#' and '&' pass, and so do digits and spaces.
// Characters from code 128 up are accepted as they are, without being raised.
bool TfrmRecover::FilterChar(QChar& ch) {
    const ushort code = ch.unicode();
    if (code >= 'a' && code <= 'z') {
        ch = ch.toUpper();
        return true;
    }
    if (code < 128 && ch.isPunct() && ch != u'#' && ch != u'&')
        return false;
    if (code < 128 && ch.isSymbol())
        return false;
    return true;
}

// Returning true swallows the key; what neither block handles goes on to the base class. Keys with
// Ctrl or Alt are left alone in both blocks so that shortcuts keep working.
bool TfrmRecover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == RcvrGrid && RcvrGrid->isEnabled()) {
        // A control number typed while no box is open (the grid has the keys) starts a new row
        // with it, as New would.
        auto* key = static_cast<QKeyEvent*>(event);
        // A key with no text or several characters gives a null character, which fails the test
        // above 32 below. Enter (13) and space (32) fail it too and so start no row, while '4'
        // (52) does.
        QChar ch = key->text().size() == 1 ? key->text().at(0) : QChar();
        if (ch.unicode() > 32 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && FilterChar(ch)) {
            NewRow();
            // NewRow has just opened an editor inside the viewport. The key event went to the grid
            // and is swallowed here, so its character has to be put into that editor by hand.
            if (auto* line = RcvrGrid->viewport()->findChild<QLineEdit*>())
                line->insert(QString(ch));
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QChar ch = key->text().at(0);
            // Codes below 32, such as Backspace and Enter, are editing keys and bypass the
            // character rules.
            if (ch.unicode() >= 32) {
                if (!FilterChar(ch))
                    return true;
                // The event still carries the original letter, so a raised one is inserted
                // directly and the event swallowed: typing 'b' enters "B" once. Like typing,
                // insert replaces the selected text and respects the maximum length.
                if (ch != key->text().at(0)) {
                    if (auto* line = qobject_cast<QLineEdit*>(watched)) {
                        line->insert(QString(ch));
                        return true;
                    }
                }
            }
        }
    }
    return TValForm::eventFilter(watched, event);
}

void TfrmRecover::FillGrid() {
    // Setting items fires itemChanged; without the flag, each row loaded here would be handled as
    // an edit by the user.
    Filling = true;
    RcvrGrid->setRowCount(0);
    for (RcvrTbl.First(); !RcvrTbl.Eof(); RcvrTbl.Next()) {
        const int row = RcvrGrid->rowCount();
        RcvrGrid->insertRow(row);
        auto* control = new QTableWidgetItem(RcvrTbl.FieldByName(u"Control").AsString());
        // Keeps the number as the table holds it, so a later edit can still name the record it
        // started from.
        control->setData(Qt::UserRole, control->text());
        RcvrGrid->setItem(row, 0, control);
        auto* status = new QTableWidgetItem(RcvrTbl.FieldByName(u"Msg10").AsString());
        status->setFlags(status->flags() & ~Qt::ItemIsEditable);
        RcvrGrid->setItem(row, 1, status);
    }
    Filling = false;
    UpdateButtons();
}

void TfrmRecover::UpdateButtons() { actDelete->setEnabled(RcvrGrid->rowCount() > 0); }

void TfrmRecover::ShowError(const QString& text) {
    TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
    if (RcvrGrid->currentRow() >= 0)
        RcvrGrid->setCurrentCell(RcvrGrid->currentRow(), 0);
}

// Trims and raises each number as CellChanged does, so " ab12 " is added as "AB12". Errors from
// the store are not caught here and reach the caller.
void TfrmRecover::SetRecoverList(const QStringList& list) {
    for (const QString& control : list)
        Store.Add(control.trimmed().toUpper());
    if (!list.isEmpty())
        FillGrid();
}

// The new row exists only in the grid: its control cell has no Qt::UserRole value, and nothing is
// added to the store until CellChanged receives a number for it.
void TfrmRecover::NewRow() {
    const int row = RcvrGrid->rowCount();
    Filling = true;
    RcvrGrid->insertRow(row);
    RcvrGrid->setItem(row, 0, new QTableWidgetItem());
    auto* status = new QTableWidgetItem(QStringLiteral("Unsent"));
    status->setFlags(status->flags() & ~Qt::ItemIsEditable);
    RcvrGrid->setItem(row, 1, status);
    Filling = false;
    RcvrGrid->setCurrentCell(row, 0);
    // Comes after Filling is cleared, so that the text the user commits reaches CellChanged.
    RcvrGrid->editItem(RcvrGrid->item(row, 0));
    UpdateButtons();
}

// Brings an edited control number into the store. An empty Qt::UserRole means the row is new and
// is added; a different number renames the record. Typing "ab12" over "AB12" gives the same number
// after raising, so the store is left alone and only the cell text is put right.
void TfrmRecover::CellChanged(QTableWidgetItem* item) {
    if (Filling || item->column() != 0)
        return;
    const QString old = item->data(Qt::UserRole).toString();
    const QString control = item->text().trimmed().toUpper();
    try {
        if (control.isEmpty())
            throw EControlNumberRequired();
        if (old.isEmpty())
            Store.Add(control);
        else if (old != control)
            Store.Rename(old, control);
        // Reached only when the store has accepted the number, so after a failed rename the cell
        // still holds the old key. Both calls below fire itemChanged, hence the flag.
        Filling = true;
        item->setText(control);
        item->setData(Qt::UserRole, control);
        Filling = false;
    } catch (const EControlNumberRequired&) {
        Filling = false;
        ShowError(EControlNumberRequired::Text);
    } catch (const EDatabaseError& e) {
        Filling = false;
        ShowError(e.Message());
    }
}

void TfrmRecover::DeleteRow() {
    const int row = RcvrGrid->currentRow();
    if (row < 0)
        return;
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete selected transaction?"), TMsgKind::Confirmation,
                                         TMsgButtons::YesNo) != mrYes)
        return;
    // Takes the stored key and not the visible text, which may hold an edit the store refused. A
    // row that was never stored has an empty key; it skips the store and disappears when FillGrid
    // reloads.
    const QString control = RcvrGrid->item(row, 0)->data(Qt::UserRole).toString();
    try {
        // The companion row of the same deal goes with it.
        if (!control.isEmpty())
            Store.Remove(control);
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
    }
    FillGrid();
}

// Grid, Transmit and Exit stay disabled during the run, so the rows cannot be edited in the grid
// while the recovery works on the same tables. Standard exceptions are caught, so control still
// reaches the lines that enable them again.
void TfrmRecover::actTransmitExecute() {
    const TRecoveryServices& services = TRecoveryServices::Current();
    RcvrGrid->setEnabled(false);
    actTransmit->setEnabled(false);
    actExit->setEnabled(false);
    // The action's data carries the mode: 1 means unattended, and an action without data converts
    // to 0, which is attended.
    const bool unattended = actTransmit->data().toInt() == 1;
    try {
        if (services.OpenHost(TModuleEnvironment::Current().CurrentMarlowCode(), unattended) == 0) {
            PrepareRecoveryTables(RcvrTbl, RegTbl, RcvrTbl2, RegTbl2);
            const bool failed = RecoverRegistrations();
            // The tables are unbound before the warning is shown, so no binding stays in force
            // while the message waits for an answer.
            ReleaseRecoveryTables();
            if (failed)
                TMessages::Instance().MessageDlg(QStringLiteral("Problem during recovery processing"),
                                                 TMsgKind::Warning, TMsgButtons::Ok);
        }
        // Also runs when the open was refused. An exception skips this line and the release above,
        // so both handlers below repeat the two steps before showing the error.
        services.CloseHost();
    } catch (const EDatabaseError& e) {
        ReleaseRecoveryTables();
        services.CloseHost();
        ShowError(e.Message());
    } catch (const std::exception& e) {
        ReleaseRecoveryTables();
        services.CloseHost();
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    // The service may be left empty, and calling an empty std::function throws.
    if (services.RefreshRegistrations)
        services.RefreshRegistrations();
    FillGrid();
    RcvrGrid->setEnabled(true);
    actTransmit->setEnabled(true);
    actExit->setEnabled(true);
}

// Picks out the given numbers whose recovery row has a TransStat starting with '0' and the letter
// P or T. A row with "01" and "P" qualifies; "10" with "P" does not. The row's number is trimmed
// but the argument is not, so callers must pass trimmed numbers in the stored case. The result
// follows table order, and the table's cursor is left at the end.
QStringList TfrmRecover::SettledAmong(const QStringList& controls) {
    QStringList settled;
    // A closed table gives an empty result, the same as when no row qualifies.
    if (!RcvrTbl.Active())
        return settled;
    for (RcvrTbl.First(); !RcvrTbl.Eof(); RcvrTbl.Next()) {
        const QString control = RcvrTbl.FieldByName(u"Control").AsString().trimmed();
        const QString letter = RcvrTbl.FieldByName(u"TransactionStatus").AsString().trimmed();
        if (controls.contains(control) && RcvrTbl.FieldByName(u"TransStat").AsString().startsWith(u'0') &&
            (letter == u"P" || letter == u"T"))
            settled << control;
    }
    return settled;
}

// Closes only the registration table; SettledAmong needs RcvrTbl to be open, and this handler does
// not close it.
void TfrmRecover::closeEvent(QCloseEvent* event) {
    RegTbl.Close();
    TValForm::closeEvent(event);
}
