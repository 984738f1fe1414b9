/*
 * Receives transferred ranges and shows the outcome of each. Showing the dialog starts Receive,
 * which processes the ranges first and only then lets Fill copy the list table into the grid. The
 * messages of each range are copied into RowMessages at the same time, so browsing the rows
 * afterwards doesn't touch the table. OK becomes available once all this has finished.
 */
#include "inventory/forms/NivaRecInvxForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "inventory/InvDM.h"
#include "shell/forms/GridHeadings.h"

TNivaRecInvxForm::TNivaRecInvxForm(TInvDM& dm, QWidget* parent) : QDialog(parent), Dm(dm), Receipt(dm) {
    setWindowTitle(QStringLiteral("Transferred Inventory Received"));
    auto* layout = new QVBoxLayout(this);
    NivaRecInvxlistGrid = new QTableWidget(0, 5, this);
    NivaRecInvxlistGrid->setToolTip(QStringLiteral("Navigate using mouse or arrow keys"));
    NivaRecInvxlistGrid->setHorizontalHeaderLabels({QStringLiteral("Series"), QStringLiteral("Beginning Serial "),
                                                    QStringLiteral(" Ending Serial"), QStringLiteral(" Count"),
                                                    QStringLiteral("Condition")});
    NivaRecInvxlistGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    NivaRecInvxlistGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NivaRecInvxlistGrid->horizontalHeader()->setStretchLastSection(true);
    TGridHeadings::Widen(NivaRecInvxlistGrid->horizontalHeader());
    layout->addWidget(NivaRecInvxlistGrid);
    MessagesListBox = new QListWidget(this);
    MessagesListBox->setToolTip(QStringLiteral("Message display area"));
    MessagesListBox->setVisible(false);
    layout->addWidget(MessagesListBox);
    auto* buttons = new QHBoxLayout;
    FOk = new QPushButton(QStringLiteral("&OK"), this);
    FOk->setToolTip(QStringLiteral("Delete item from being transferred as receipted."));
    // Stays off until Receive is done, so the user can't confirm before there are results to see.
    FOk->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(FOk);
    layout->addLayout(buttons);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    // Also fires when Fill selects the first row, which is why the messages must be collected by
    // then.
    connect(NivaRecInvxlistGrid, &QTableWidget::currentCellChanged, this, [this] { ShowRowMessages(); });
    resize(640, 320);
}

void TNivaRecInvxForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Receive();
}

// The order matters: the list is read after ReceiveAll so that the rows carry the messages it
// left. An exception on the way leaves OK disabled.
void TNivaRecInvxForm::Receive() {
    Receipt.ReceiveAll();
    Fill();
    FOk->setEnabled(true);
}

void TNivaRecInvxForm::Fill() {
    TTable& list = Dm.NivaInvxlistTbl;
    if (!list.Active())
        list.Open();
    // Rereads the rows, as the table may have been open since before the receipt.
    list.Refresh();
    NivaRecInvxlistGrid->setRowCount(0);
    RowMessages.clear();
    for (list.First(); !list.Eof(); list.Next()) {
        const int row = NivaRecInvxlistGrid->rowCount();
        NivaRecInvxlistGrid->insertRow(row);
        // The order must match the five headings set in the constructor.
        const QStringList cells{list.FieldByName("IvDescription").AsString(), list.FieldByName("IvSerialLow").AsString(),
                                list.FieldByName("IvSerialHigh").AsString(), list.FieldByName("IvCount").AsString(),
                                TInvDM::ConditionText(list.FieldByName("IvReturn").AsString())};
        for (int c = 0; c < cells.size(); ++c)
            NivaRecInvxlistGrid->setItem(row, c, new QTableWidgetItem(cells[c]));
        QStringList lines;
        // Stops at the first blank among Msg1 to Msg10, so a message behind a gap isn't shown.
        for (int i = 1; i <= 10; ++i) {
            const QString line = list.FieldByName(QStringLiteral("Msg%1").arg(i)).AsString();
            if (line.isEmpty())
                break;
            lines << line;
        }
        // Added even when empty, so that RowMessages[n] keeps matching grid row n. If the first
        // range has no messages and the second has two, the entries hold 0 and 2 lines.
        RowMessages << lines;
    }
    if (NivaRecInvxlistGrid->rowCount() > 0)
        NivaRecInvxlistGrid->setCurrentCell(0, 0);
    // Covers the empty list, where no cell is selected and no signal comes; the message box is
    // then cleared and hidden.
    ShowRowMessages();
}

void TNivaRecInvxForm::ShowRowMessages() {
    MessagesListBox->clear();
    const int row = NivaRecInvxlistGrid->currentRow();
    // With no current row the index is -1, and the box stays empty.
    if (row >= 0 && row < RowMessages.size())
        MessagesListBox->addItems(RowMessages[row]);
    MessagesListBox->setVisible(MessagesListBox->count() > 0);
    MessagesListBox->scrollToTop();
}
