/*
 * Keeps a grid that is a text copy of the posting-status table and starts the work on its rows.
 * LoadRows fills the grid and puts the record key in a hidden last column; New, Transmit and
 * Delete end by calling it again, because a job or a deletion changes the rows. Transmit, Delete
 * and Display fall back to the current row when nothing is selected. The table stays open in
 * between: LoadRows opens it, Delete relies on that, and closeEvent closes it. The dialogs are
 * reached through RunJob, AskDate and ShowReport, which the constructor fills.
 */
#include "dealersys/accounting/frmAIAccountingList.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "database/engine/Transaction.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dlgAIAcctgTrans.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/frmAINewPostRequest.h"
#include "dealersys/accounting/qrPostingStatus.h"
#include "platform/Messages.h"
#include "reports/dispatch/dmReport.h"
#include "shell/forms/GridHeadings.h"

namespace {
// The header labels, the values array in LoadRows and the calls of Cell share this order. colKey
// must stay last, because the column count is colKey + 1 and the fill loop runs up to it.
enum TColumn { colSourceCo, colReference, colVoucherDate, colDebit, colTransactionDate, colStatus, colError, colKey };

bool Ask(const QString& text) {
    return TMessages::Instance().MessageDlg(text, TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
}
void Error(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }

// The hint carries two texts parted by a bar: "View|Display the selected transactions." gives the
// tooltip "View" and the rest as status text. Adding the action to the owner makes its shortcut
// belong to the window as well as to the tool bar.
QAction* MakeAction(QWidget* owner, const char* name, const QString& caption, const QString& shortcut,
                    const QString& hint) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    a->setToolTip(hint.section('|', 0, 0));
    a->setStatusTip(hint.section('|', 1));
    owner->addAction(a);
    return a;
}
} // namespace

TfrmAIAccountingList::TfrmAIAccountingList(QWidget* parent) : QWidget(parent) {
    setObjectName("frmAIAccountingList");
    setWindowTitle(QStringLiteral("Accounting List"));
    // Closing deletes the window, so a holder of a pointer to it has to let go when OnClosed is
    // called.
    setAttribute(Qt::WA_DeleteOnClose);
    actNew = MakeAction(this, "actNew", "New", "Ctrl+Alt+N", "New|Create a new posting transaction request.");
    actDelete = MakeAction(this, "actDelete", "Delete", QString(),
                           "Delete Transaction|Delete the selected transactions from this work station.");
    actTransmit = MakeAction(this, "actTransmit", "Transmit", "Ctrl+Alt+T", "Send|Post the selected transaction to the DMS.");
    actDisplay = MakeAction(this, "actDisplay", "Display", QString(), "View|Display the selected transactions.");
    actExit = MakeAction(this, "actExit", "Exit", "Ctrl+X", "Close|Closes this accounting interface form");
    connect(actNew, &QAction::triggered, this, &TfrmAIAccountingList::New);
    connect(actDelete, &QAction::triggered, this, &TfrmAIAccountingList::Delete);
    connect(actTransmit, &QAction::triggered, this, &TfrmAIAccountingList::Transmit);
    connect(actDisplay, &QAction::triggered, this, &TfrmAIAccountingList::Display);
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    auto* tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({actNew, actDelete, actTransmit, actDisplay, actExit});

    grdAccounting = new QTableWidget(this);
    grdAccounting->setObjectName("grdAccounting");
    grdAccounting->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAccounting->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAccounting->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdAccounting->verticalHeader()->hide();
    grdAccounting->setColumnCount(colKey + 1);
    const bool rr = TAIServices::Current().CurrentInterfaceType() == "RR";
    grdAccounting->setHorizontalHeaderLabels({rr ? "Store No" : "Company", "Reference", "Accounting Date", "Debit Amount",
                                              "Transaction Date", "Status", "Error Message", QString()});
    // The hidden column holds VoucherSeqDate, by which Delete finds the record again.
    grdAccounting->setColumnHidden(colKey, true);
    grdAccounting->horizontalHeader()->setStretchLastSection(true);
    TGridHeadings::Widen(grdAccounting->horizontalHeader());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(grdAccounting);

    // exec returns when the dialog is finished, so New and Transmit can read the rows again right
    // after RunJob.
    RunJob = [this](TAcctInterfaceProcessType type, const QString& date) {
        TdlgAIAcctgTrans dialog(this);
        dialog.Job().AcctInterfaceProcessType = type;
        dialog.Job().bForceResync = false;
        dialog.Job().bIsOvernight = false;
        dialog.Job().CompleteDate = date;
        dialog.exec();
    };
    // The result of exec is not needed, since a cancelled dialog leaves TransactionDate empty.
    AskDate = [this] {
        TfrmAINewPostRequest dialog(this);
        dialog.exec();
        return dialog.TransactionDate;
    };
    ShowReport = [this](TqrPostingStatus& report) { report.Report().Preview(this); };
    LoadRows();
}

TfrmAIAccountingList::~TfrmAIAccountingList() = default;

void TfrmAIAccountingList::LoadRows() {
    // Emptied before anything can fail, so a missing module or a failed read leaves no stale rows
    // on show.
    grdAccounting->setRowCount(0);
    TdmdAI* ai = TdmdAI::Instance();
    if (!ai)
        return;
    try {
        ai->OpenAIPostStatus();
        TTable& s = ai->tblAIPostStatus;
        s.SetIndexName("VoucherDateIndex");
        // Refresh comes before the walk so that status rows written since the last load are seen.
        s.Refresh();
        int row = 0;
        for (s.First(); !s.Eof(); s.Next()) {
            grdAccounting->insertRow(row);
            // One value per column, in the order of TColumn. The error text is cut to 500
            // characters and its line breaks and repeated blanks are folded into single spaces,
            // which keeps it on one grid line.
            const QString values[] = {s.FieldByName("SourceCo").AsString(),      s.FieldByName("Reference").AsString(),
                                      s.FieldByName("VoucherDate").AsString(),   s.FieldByName("DebitAmount").AsString(),
                                      s.FieldByName("TransactionDate").AsString(), s.FieldByName("Status").AsString(),
                                      s.FieldByName("ErrorMessage").AsString().left(500).simplified(),
                                      s.FieldByName("VoucherSeqDate").AsString()};
            for (int c = 0; c <= colKey; ++c)
                grdAccounting->setItem(row, c, new QTableWidgetItem(values[c]));
            ++row;
        }
        // Row 0 becomes current without being selected. Transmit, Delete and Display then have a
        // row to work on, while SelectedRows still reports nothing chosen.
        if (row > 0)
            grdAccounting->setCurrentCell(0, colSourceCo, QItemSelectionModel::NoUpdate);
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
}

// A position without an item, such as a row beyond the grid, gives an empty string.
QString TfrmAIAccountingList::Cell(int row, int column) const {
    const QTableWidgetItem* item = grdAccounting->item(row, column);
    return item ? item->text() : QString();
}

QList<int> TfrmAIAccountingList::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : grdAccounting->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, so the rows are sorted to follow the grid from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Empty when there is no module, no record or a failed read. New and Transmit only compare the
// result with "V", so an empty option gives the same wording as any other that does not validate.
QString TfrmAIAccountingList::ActivePostingOption() {
    if (TAIServices::Current().CurrentInterfaceType() == "RR")
        return QStringLiteral("S");
    TdmdAI* ai = TdmdAI::Instance();
    if (!ai)
        return QString();
    try {
        if (!ai->tblKpxAcctgIntrfc.Active())
            ai->OpenKpxAcctgIntrfc();
        ai->tblKpxAcctgIntrfc.First();
        return ai->tblKpxAcctgIntrfc.IsEmpty() ? QString()
                                               : ai->tblKpxAcctgIntrfc.FieldByName("PostingOption").AsString().trimmed();
    } catch (const std::exception&) {
        return QString();
    }
}

void TfrmAIAccountingList::New() {
    grdAccounting->clearSelection();
    TransactionDate = AskDate ? AskDate() : QString();
    // Empty means the prompt was cancelled or left blank. Past this point the rows are read again
    // even if the question is answered with No.
    if (TransactionDate.isEmpty())
        return;
    const QString question = ActivePostingOption() == "V"
                                 ? QStringLiteral("Are you sure you want to VALIDATE \ra posting entry for %1 ?")
                                 : QStringLiteral("Are you sure you want to CREATE \ra posting entry for %1 ?");
    if (Ask(question.arg(TransactionDate)) && RunJob)
        RunJob(aiPost, TransactionDate);
    LoadRows();
}

void TfrmAIAccountingList::Transmit() {
    if (grdAccounting->rowCount() == 0)
        return;
    // None or one selected row goes on; the row used is then the current one, or row 0 if the grid
    // has no current cell.
    if (SelectedRows().size() >= 2) {
        Error(QStringLiteral("Multiple selections cannot be transmitted\rSelect a single transaction to be transmitted"));
        return;
    }
    const int row = grdAccounting->currentRow() >= 0 ? grdAccounting->currentRow() : 0;
    // Copied out first, because LoadRows rebuilds the grid at the end.
    const QString voucher = Cell(row, colVoucherDate), reference = Cell(row, colReference);
    QString question;
    // The order of the tests decides the wording. With option "V" the user is asked to validate
    // even if the row has a reference; otherwise a row with reference 1234 asks to post 1234, and
    // a row without one asks to create the entry. The job started is aiPost in all three cases.
    if (ActivePostingOption() == "V")
        question = QStringLiteral("Are you sure you want to VALIDATE \ra posting entry for %1 ?").arg(voucher);
    else if (!reference.trimmed().isEmpty())
        question = QStringLiteral("Are you sure you want to POST\rReference %1 to the DMS ?").arg(reference);
    else
        question = QStringLiteral("Are you sure you want to CREATE \ra posting entry for %1 ?").arg(voucher);
    grdAccounting->clearSelection();
    if (Ask(question) && RunJob)
        RunJob(aiPost, voucher);
    LoadRows();
}

void TfrmAIAccountingList::Delete() {
    if (grdAccounting->rowCount() == 0)
        return;
    const QList<int> selected = SelectedRows();
    QList<int> rows;
    // Fewer than two selected rows means a single deletion of the current row, and the question
    // names its reference; from two on the question gives the number instead.
    if (selected.size() < 2) {
        const int row = grdAccounting->currentRow() >= 0 ? grdAccounting->currentRow() : 0;
        if (!Ask(QStringLiteral("Are you sure you want to DELETE\rReference %1 from this work station ?").arg(Cell(row, colReference))))
            return;
        rows << row;
    } else {
        if (!Ask(QStringLiteral("Are you sure you want to DELETE the %1\rSelected transactions from this work station ?")
                     .arg(selected.size())))
            return;
        rows = selected;
    }
    TdmdAI* ai = TdmdAI::Instance();
    if (!ai)
        return;
    try {
        TTable& s = ai->tblAIPostStatus;
        // All the deletions share one transaction, and Commit is reached only after the whole
        // loop, so an exception skips it. Records are looked up by key and not by grid position,
        // since each deletion shifts the positions; a key that is no longer in the table is passed
        // over.
        TTransaction transaction(ai->CompanyDb());
        for (int row : rows)
            if (s.Locate("VoucherSeqDate", Cell(row, colKey)))
                s.Delete();
        transaction.Commit();
    } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
    }
    // Reached after an error too, so the grid shows what the table really holds.
    LoadRows();
}

QStringList TfrmAIAccountingList::SelectedVoucherDates() const {
    // The list comes back empty only when the grid has no rows at all.
    QStringList dates;
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) {
        if (grdAccounting->rowCount() > 0)
            dates << Cell(grdAccounting->currentRow() >= 0 ? grdAccounting->currentRow() : 0, colVoucherDate);
    } else {
        for (int row : rows)
            dates << Cell(row, colVoucherDate);
    }
    return dates;
}

void TfrmAIAccountingList::Display() {
    TdmReport* dispatcher = TdmReport::Instance();
    if (!dispatcher)
        return;
    const QStringList dates = SelectedVoucherDates();
    // No dates and a refusal by the dispatcher both end in the message below. The report lives on
    // the stack, so ShowReport must be done with it when it returns.
    if (!dates.isEmpty() && dispatcher->SetSQLForPostingSummary(dates)) {
        TqrPostingStatus report(*dispatcher);
        if (ShowReport)
            ShowReport(report);
    } else {
        TMessages::Instance().MessageDlg(QStringLiteral("No Transactions Processed for the dates entered"),
                                         TMsgKind::Information, TMsgButtons::Ok);
    }
}

void TfrmAIAccountingList::closeEvent(QCloseEvent* event) {
    if (TdmdAI* ai = TdmdAI::Instance())
        ai->tblAIPostStatus.Close();
    // The hook is moved out and set to null before the call, so it runs once even if the callback
    // closes the window again; a moved-from function is not sure to be empty by itself.
    if (OnClosed) {
        auto closed = std::move(OnClosed);
        OnClosed = nullptr;
        closed();
    }
    QWidget::closeEvent(event);
}
