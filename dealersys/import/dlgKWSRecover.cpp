/*
 * Edits the list of deal numbers to recover and starts their recovery. The database table behind
 * TdmdKWS holds the list; the grid is a copy that Reload rebuilds after rows are added or deleted
 * or a recovery ends. Rows keeps the table key of each grid row, so edits and deletions reach the
 * right record even when two numbers are equal. Loading marks changes made by the code itself,
 * which CellEdited must not save.
 */
#include "dealersys/import/dlgKWSRecover.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "dealersys/import/dmdKWS.h"
#include "platform/Messages.h"

namespace {

// The deal-number editor: filters and upper-cases what is typed.
class TDealNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(15);
        // textEdited fires for the user's input and not for setText, so the correction does not
        // call this handler again.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString filtered = TdlgKWSRecover::FilterText(text);
            if (filtered != text) {
                // The cursor moves back by the number of characters dropped. Typing "-" after "AB"
                // puts it at 3; the text shrinks from 3 to 2, so it returns to 2. A change of case
                // alone leaves it in place.
                const int at = edit->cursorPosition() - int(text.size() - filtered.size());
                edit->setText(filtered);
                edit->setCursorPosition(std::max(0, at));
            }
        });
        return edit;
    }
};

} // namespace

TdlgKWSRecover::TdlgKWSRecover(TdmdKWS& module, TKWSRecover::TFolders folders, TKWSRecover::TLink link,
                               std::function<void(const QString&)> errorLog, QWidget* parent)
    : QDialog(parent), Module(module), Folders(std::move(folders)), Link(std::move(link)), ErrorLog(std::move(errorLog)) {
    setWindowTitle(QStringLiteral("KPX Recover Deal Records"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    auto action = [this, bar](const QString& caption, const char* key) {
        QAction* a = bar->addAction(caption);
        a->setShortcut(QKeySequence(QLatin1String(key)));
        return a;
    };
    ActNew = action(QStringLiteral("&New"), "Ctrl+Alt+N");
    ActDelete = action(QStringLiteral("&Delete"), "Ctrl+Alt+D");
    ActSend = action(QStringLiteral("&Send"), "Ctrl+Alt+S");
    ActExit = action(QStringLiteral("E&xit"), "Ctrl+Alt+X");
    layout->addWidget(bar);
    FGrid = new QTableWidget(0, 2, this);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Deal Number"), QStringLiteral("Recover Status")});
    FGrid->setToolTip(QStringLiteral("Deal numbers to be crecoved from the KPX DMS system."));
    FGrid->setItemDelegateForColumn(0, new TDealNumberDelegate(FGrid));
    FGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(FGrid);
    StatusPanel = new QLabel(QStringLiteral("Recovering KPX Deals"), this);
    StatusPanel->setVisible(false);
    layout->addWidget(StatusPanel);
    connect(ActNew, &QAction::triggered, this, [this] { NewDeal(); });
    connect(ActDelete, &QAction::triggered, this, [this] { DeleteDeal(); });
    connect(ActSend, &QAction::triggered, this, [this] { Send(); });
    connect(ActExit, &QAction::triggered, this, &QDialog::accept);
    connect(FGrid, &QTableWidget::cellChanged, this, [this](int row, int column) { CellEdited(row, column); });
    // Keeps the current cell in the deal number column. Setting the cell raises this signal again,
    // but then with column 0, which ends it.
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column != 0)
            FGrid->setCurrentCell(row, 0);
    });
    Reload();
    resize(520, 360);
}

void TdlgKWSRecover::ExecuteKWSRecover(TdmdKWS& module, const TKWSRecover::TFolders& folders,
                                       const TKWSRecover::TLink& link, const std::function<void(const QString&)>& errorLog,
                                       QWidget* parent) {
    module.Open();
    // Closes the module on each way out from here, including when recovery is disabled or an
    // exception is thrown. The dialog is declared later and so is destroyed first, while the
    // module is still open. Closing empties the deal list, so numbers do not carry over to the
    // next run.
    struct TClose {
        TdmdKWS& M;
        ~TClose() { M.Close(); }
    } close{module};
    if (!module.Enabled())
        return;
    TdlgKWSRecover dialog(module, folders, link, errorLog, parent);
    dialog.exec();
}

QChar TdlgKWSRecover::FilterKey(QChar c) {
    const ushort u = c.unicode();
    // The ranges leave out 35 "#" and 38 "&", which therefore stay. Spaces and characters beyond
    // ASCII also pass unchanged, and just a to z are raised to capitals: "ab-12#" becomes "AB12#".
    const bool punctuation = u == 33 || u == 34 || u == 36 || u == 37 || (u >= 39 && u <= 47) || (u >= 58 && u <= 64) ||
                             (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
    if (punctuation)
        return QChar();
    if (u >= 'a' && u <= 'z')
        return QChar(u - 32);
    return c;
}

QString TdlgKWSRecover::FilterText(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (const QChar f = FilterKey(c); !f.isNull())
            out += f;
    return out;
}

void TdlgKWSRecover::Reload() {
    // Filling cells raises cellChanged. Without this flag CellEdited would write each loaded
    // number straight back to the table.
    Loading = true;
    const QList<TdmdKWS::TDealRow> rows = Module.DealRows();
    FGrid->setRowCount(int(rows.size()));
    Rows.clear();
    for (int i = 0; i < rows.size(); ++i) {
        Rows << rows[i].Row;
        FGrid->setItem(i, 0, new QTableWidgetItem(rows[i].DealNumber));
        auto* status = new QTableWidgetItem(rows[i].Status);
        status->setFlags(status->flags() & ~Qt::ItemIsEditable);
        FGrid->setItem(i, 1, status);
    }
    Loading = false;
    UpdateActions();
}

void TdlgKWSRecover::UpdateActions() {
    const bool rows = FGrid->rowCount() > 0;
    // New doubles as the sign that no recovery is running: while it is disabled, Delete and Send
    // stay off even if there are rows.
    ActDelete->setEnabled(ActNew->isEnabled() && rows);
    ActSend->setEnabled(ActNew->isEnabled() && rows);
}

void TdlgKWSRecover::CellEdited(int row, int column) {
    if (Loading || column != 0 || row < 0 || row >= Rows.size())
        return;
    // Filters again what the editor delivered, as text can also reach a cell without the editor.
    // The cleaned number is saved first; if it differs, the cell is corrected under Loading so
    // that it is not saved twice.
    const QString number = FilterText(FGrid->item(row, 0)->text()).left(15);
    Module.SetDealNumber(Rows[row], number);
    if (number != FGrid->item(row, 0)->text()) {
        Loading = true;
        FGrid->item(row, 0)->setText(number);
        Loading = false;
    }
}

void TdlgKWSRecover::SetRecoverList(const QStringList& deals) {
    // Adds to the rows already in the table and does not replace them.
    for (const QString& deal : deals)
        Module.AppendDeal(deal);
    Reload();
}

void TdlgKWSRecover::NewDeal() {
    Module.AppendDeal();
    Reload();
    // Rows are read in key order, so the new one is the last, and its editor opens at once.
    FGrid->setCurrentCell(FGrid->rowCount() - 1, 0);
    FGrid->editItem(FGrid->item(FGrid->rowCount() - 1, 0));
}

void TdlgKWSRecover::DeleteDeal() {
    const int row = FGrid->currentRow();
    if (row < 0 || row >= Rows.size())
        return;
    // A row without a number is deleted without asking.
    if (!FGrid->item(row, 0)->text().isEmpty() &&
        TMessages::Instance().MessageDlg(QStringLiteral("Delete selected deal number?"), TMsgKind::Confirmation,
                                         TMsgButtons::YesNo) != mrYes)
        return;
    Module.DeleteDealRow(Rows[row]);
    Reload();
}

void TdlgKWSRecover::Send() {
    for (QAction* a : {ActNew, ActDelete, ActSend, ActExit})
        a->setEnabled(false);
    StatusPanel->setVisible(true);
    // Draws the message at once, as the call below holds up normal painting.
    StatusPanel->repaint();
    try {
        TKWSRecover(Module, Folders, Link, ErrorLog).Send();
    } catch (...) {
        StatusPanel->setVisible(false);
        // New must be enabled before Reload, because UpdateActions reads its state to decide on
        // Delete and Send. The exception is passed on after the dialog is usable again.
        for (QAction* a : {ActNew, ActExit})
            a->setEnabled(true);
        Reload();
        throw;
    }
    StatusPanel->setVisible(false);
    for (QAction* a : {ActNew, ActExit})
        a->setEnabled(true);
    Reload();
}
