/*
 * Shows the pending status changes as a grid of ranges and lets the user send them all or withdraw
 * one. The first show builds the ranges through Rules; Fill then copies the list table into the
 * grid and keeps one bookmark per grid row in Rows. Selecting a row moves the shared table to that
 * bookmark and shows its messages. Send and Delete both end with Fill and RefreshButtons, because
 * either can change the list and what is still pending.
 */
#include "inventory/forms/NivaInvxForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "inventory/InvDM.h"
#include "inventory/InvPoComm.h"
#include "platform/Messages.h"

TNivaInvxForm::TNivaInvxForm(TInvDM& dm, QWidget* parent) : QDialog(parent), Dm(dm), Rules(dm) {
    setWindowTitle(QStringLiteral("Inventory Status Update"));
    auto* layout = new QVBoxLayout(this);
    NivaInvxlistGrid = new QTableWidget(0, 7, this);
    NivaInvxlistGrid->setObjectName(QStringLiteral("NivaInvxlistGrid"));
    NivaInvxlistGrid->setToolTip(QStringLiteral("Navigate using mouse or arrow keys"));
    NivaInvxlistGrid->setHorizontalHeaderLabels({QStringLiteral("Inv Type"), QStringLiteral("Begin Serial"),
                                                 QStringLiteral("Ending Serial"), QStringLiteral(" Count"),
                                                 QStringLiteral("Status"), QStringLiteral("Station Name"),
                                                 QStringLiteral("Condition")});
    NivaInvxlistGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NivaInvxlistGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    NivaInvxlistGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NivaInvxlistGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(NivaInvxlistGrid);
    MessagesListBox = new QListWidget(this);
    MessagesListBox->setToolTip(QStringLiteral("Message display area"));
    MessagesListBox->setVisible(false);
    layout->addWidget(MessagesListBox);
    auto* buttons = new QHBoxLayout;
    FSend = new QPushButton(QStringLiteral("&Send"), this);
    FSend->setToolTip(QStringLiteral("Transmit inventory status update items"));
    FDelete = new QPushButton(QStringLiteral("&Delete"), this);
    FDelete->setToolTip(QStringLiteral("Delete inventory status update item and reset to the previous status"));
    FExit = new QPushButton(QStringLiteral("E&xit"), this);
    FExit->setToolTip(QStringLiteral("Close inventory status update window"));
    FHelp = new QPushButton(QStringLiteral("&Help"), this);
    FHelp->setToolTip(QStringLiteral("Help topics"));
    for (QPushButton* b : {FSend, FDelete, FExit, FHelp})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // Fires when the user picks a row and also when Fill sets the current cell.
    connect(NivaInvxlistGrid, &QTableWidget::currentCellChanged, this, [this] { ShowRowMessages(); });
    connect(FSend, &QPushButton::clicked, this, &TNivaInvxForm::SendBtnClick);
    connect(FDelete, &QPushButton::clicked, this, &TNivaInvxForm::DeleteBtnClick);
    connect(FExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 360);
}

// The closing work runs on destruction, not on Exit, so a dialog that is hidden but still alive
// hasn't done it yet. Standard exceptions are swallowed because one leaving a destructor would end
// the program.
TNivaInvxForm::~TNivaInvxForm() {
    try {
        Rules.Finish();
    } catch (const std::exception&) {
    }
}

void TNivaInvxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the dialog again, or calling BuildList before the first show, doesn't build the list
    // twice.
    if (!Built)
        BuildList();
}

void TNivaInvxForm::BuildList() {
    // Set before the work, so a show event that arrives during the build can't start another.
    Built = true;
    Rules.BuildList();
    Fill();
    RefreshButtons();
}

void TNivaInvxForm::Fill() {
    TTable& list = Dm.NivaInvxlistTbl;
    if (!list.Active())
        list.Open();
    // The list is written through Rules and the transfer, so the table is reread before its rows
    // are copied.
    list.Refresh();
    // Emptied before the grid, so a selection signal from clearing it finds no bookmark to go to.
    Rows.clear();
    NivaInvxlistGrid->setRowCount(0);
    for (list.First(); !list.Eof(); list.Next()) {
        const int row = NivaInvxlistGrid->rowCount();
        NivaInvxlistGrid->insertRow(row);
        // The order must match the seven headings set in the constructor.
        const QStringList cells{list.FieldByName("IvTagCode").AsString(), list.FieldByName("IvSerialLow").AsString(),
                                list.FieldByName("IvSerialHigh").AsString(), list.FieldByName("IvCount").AsString(),
                                TInvDM::InventoryStatusText(list.FieldByName("IvStatus").AsString()),
                                list.FieldByName("IvStationName").AsString(),
                                TInvDM::ConditionText(list.FieldByName("IvReturn").AsString())};
        for (int c = 0; c < cells.size(); ++c)
            NivaInvxlistGrid->setItem(row, c, new QTableWidgetItem(cells[c]));
        // Rows[n] belongs to grid row n; both lists grow together in this loop.
        Rows << list.GetBookmark();
    }
    // Selected only after the loop, because the selection handler moves the same table and would
    // upset the walk through it.
    if (!Rows.isEmpty())
        NivaInvxlistGrid->setCurrentCell(0, 0);
    // Needed for an empty list, where no selection signal comes and old messages would stay.
    ShowRowMessages();
}

void TNivaInvxForm::ShowRowMessages() {
    MessagesListBox->clear();
    const int row = NivaInvxlistGrid->currentRow();
    // The current row is -1 when nothing is selected, and it can exceed Rows while the grid is
    // being refilled.
    if (row >= 0 && row < Rows.size()) {
        TTable& list = Dm.NivaInvxlistTbl;
        list.GotoBookmark(Rows[row]);
        // Reads Msg1 to Msg10 up to the first blank: with Msg1 and Msg2 filled and Msg3 blank, two
        // lines show and Msg4 isn't read.
        for (int i = 1; i <= 10; ++i) {
            const QString line = list.FieldByName(QStringLiteral("Msg%1").arg(i)).AsString();
            if (line.isEmpty())
                break;
            MessagesListBox->addItem(line);
        }
    }
    // The box takes up room only when the row has messages.
    MessagesListBox->setVisible(MessagesListBox->count() > 0);
    MessagesListBox->scrollToTop();
}

// Goes by the pending items in the module, not by the rows in the grid. The focus goes to Send
// when there is something to send, otherwise to Exit.
void TNivaInvxForm::RefreshButtons() {
    const bool pending = Dm.TransferItemsExist();
    FSend->setEnabled(pending);
    FDelete->setEnabled(pending);
    (FSend->isEnabled() ? FSend : FExit)->setFocus();
}

void TNivaInvxForm::SendBtnClick() {
    Rules.BuildList();
    // Keeps the user from starting a second transfer, deleting a range or leaving while the
    // transfer runs.
    for (QPushButton* b : {FSend, FDelete, FExit, FHelp})
        b->setEnabled(false);
    try {
        TInvPoComm::Instance(Dm).InventoryStationTransfer();
    } catch (const EInvPoComm& e) {
        // A communication error is reported, and control then goes on below, so the grid and
        // buttons are refreshed after a failed transfer too.
        TMessages::Instance().MessageDlg(QString::fromLatin1(e.what()), TMsgKind::Error, TMsgButtons::Ok);
    }
    // Send and Delete are left to RefreshButtons, which turns them on only if items are still
    // pending.
    FExit->setEnabled(true);
    FHelp->setEnabled(true);
    Fill();
    RefreshButtons();
}

void TNivaInvxForm::DeleteBtnClick() {
    const int row = NivaInvxlistGrid->currentRow();
    // Delete can be enabled with no row selected, since its state doesn't depend on the grid.
    if (row < 0 || row >= Rows.size())
        return;
    if (TMessages::Instance().MessageDlg(QStringLiteral("Delete selected items and reset to their original status?"),
                                         TMsgKind::Confirmation, TMsgButtons::YesNo) != mrYes)
        return;
    Rules.Withdraw(Rows[row]);
    // Rereads the list so that Rows holds fresh bookmarks after the withdrawal.
    Fill();
    RefreshButtons();
}
