/*
 * Lets the user give each serial of a purchase-order line a status with single keystrokes. The
 * rows live in the temporary table NivaPosTmpTbl, and the grid is only a copy of it in the same
 * order, so a grid row number also locates its record. Construction fills the table through Rules
 * and then loads the grid; a key changes the record first and the cell after it. OK hands the
 * result to Rules->Split() and closes.
 */
#include "inventory/forms/frmPoMissingDamage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "inventory/InvDM.h"
#include "inventory/PoMissingDamage.h"
#include "shell/forms/ValFormProp.h"

TfrmPoMissingDamage::TfrmPoMissingDamage(TInvDM& dm, bool titleClerk, QWidget* parent)
    : TValForm(parent), Dm(dm), Rules(std::make_unique<TPoMissingDamage>(dm, titleClerk)) {
    setWindowTitle(QStringLiteral("Missing / Damaged"));
    // The purchase-order forms do not jump to the next field needing input.
    (new TValFormProp(this))->SetValidationJump(false);
    setObjectName(QStringLiteral("frmPoMissingDamage"));
    auto* layout = new QVBoxLayout(this);
    auto* seriesRow = new QHBoxLayout;
    seriesRow->addWidget(new QLabel(QStringLiteral("Inventory Series:"), this));
    // Read once from the record NivaPosTbl stands on, so the caller must position that table
    // before creating the dialog.
    lblSeries = new QLabel(Dm.NivaPosTbl.FieldByName("IvDescription").AsString(), this);
    seriesRow->addWidget(lblSeries, 1);
    layout->addLayout(seriesRow);
    Grid = new QTableWidget(0, 2, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Serial"), QStringLiteral("Status")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setVisible(false);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->installEventFilter(this);
    Grid->setToolTip(Rules->StatusChoices().join(QStringLiteral(", ")));
    layout->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    buttons->addStretch();
    for (QPushButton* b : {ok, cancel, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmPoMissingDamage::OkClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmPoMissingDamage::CancelClick);
    // The help file of this topic is not part of the system.
    connect(help, &QPushButton::clicked, this, [] {});
    // Must come before Reload(), which only copies what the temporary table already holds.
    Rules->Fill();
    Reload();
}

TfrmPoMissingDamage::~TfrmPoMissingDamage() = default;

// The walk moves the table's cursor, so the record number is kept and restored afterwards. Record
// numbers count from 1 and grid rows from 0: at record 3 the table goes to the first record, moves
// by 2, and grid row 2 becomes current. An empty table gives 0, and nothing is selected.
void TfrmPoMissingDamage::Reload() {
    TTable& tmp = Dm.NivaPosTmpTbl;
    const int current = tmp.IsEmpty() ? 0 : tmp.RecNo();
    Grid->setUpdatesEnabled(false);
    Grid->setRowCount(tmp.RecordCount());
    int row = 0;
    for (tmp.First(); !tmp.Eof(); tmp.Next(), ++row) {
        Grid->setItem(row, 0, new QTableWidgetItem(tmp.FieldByName("IvSerial").AsString()));
        Grid->setItem(row, 1, new QTableWidgetItem(tmp.FieldByName("IvStatus").AsString()));
    }
    Grid->setUpdatesEnabled(true);
    if (current > 0) {
        tmp.First();
        tmp.MoveBy(current - 1);
        Grid->setCurrentCell(current - 1, 1);
    }
}

// KeyStatus() receives only the key, so the table is first moved to the record of this row. A grid
// without a current cell passes -1, which the range test drops.
void TfrmPoMissingDamage::KeyOnRow(int row, QChar key) {
    TTable& tmp = Dm.NivaPosTmpTbl;
    if (row < 0 || row >= Grid->rowCount())
        return;
    tmp.First();
    tmp.MoveBy(row);
    if (Rules->KeyStatus(key))
        Grid->item(row, 1)->setText(tmp.FieldByName("IvStatus").AsString());
}

void TfrmPoMissingDamage::OkClick() {
    Rules->Split();
    accept();
}

// Starts the list over and leaves the dialog open.
void TfrmPoMissingDamage::CancelClick() {
    Rules->Fill();
    Reload();
}

bool TfrmPoMissingDamage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        // Moving between rows stays possible; every other key only sets a status.
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home ||
            k == Qt::Key_End || k == Qt::Key_Tab || k == Qt::Key_Backtab)
            return TValForm::eventFilter(watched, event);
        // Keys without text, such as Shift, set nothing but are still consumed. Enter and Escape
        // pressed in the grid therefore do not reach the dialog.
        if (!key->text().isEmpty())
            KeyOnRow(Grid->currentRow(), key->text().at(0));
        return true;
    }
    return TValForm::eventFilter(watched, event);
}
