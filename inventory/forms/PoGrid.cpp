/*
 * Mirrors a table in a grid and keeps the current row of both in step. Reload copies the rows,
 * FollowTable moves the grid to the table's record, and a row picked by the user moves the table
 * and emits RowChosen. Loading is set while the grid is changed by code, so those changes aren't
 * taken for a user's choice. Grid rows count from 0 and RecNo from 1, hence the steps of one
 * between them.
 */
#include "inventory/forms/PoGrid.h"

#include <QHeaderView>
#include <algorithm>

#include "database/engine/DataSet.h"

// The base class is built before the members, so the column count comes from the parameter and not
// from Columns.
TPoGrid::TPoGrid(TDataSet& table, const QList<TColumn>& columns, QWidget* parent)
    : QTableWidget(0, int(columns.size()), parent), Data(table), Columns(columns) {
    QStringList titles;
    for (const TColumn& c : Columns)
        titles << c.Title;
    setHorizontalHeaderLabels(titles);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    FitColumns();
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // A move to another column of the same row is no new choice.
        if (Loading || row < 0 || row == previous || !Data.Active())
            return;
        // Comes before the move, so that an open edit is dealt with while the table still stands
        // on its old row.
        Data.CheckBrowseMode();
        Data.First();
        Data.MoveBy(row);
        emit RowChosen();
    });
}

void TPoGrid::Reload() {
    Loading = true;
    setRowCount(0);
    if (Data.Active() && Data.State() == TDataSetState::Browse) {
        // Remembered because the loop leaves the table at its end; 0 marks an empty table with
        // nothing to restore.
        const int current = Data.IsEmpty() ? 0 : Data.RecNo();
        int row = 0;
        for (Data.First(); !Data.Eof(); Data.Next(), ++row) {
            insertRow(row);
            for (int c = 0; c < Columns.size(); ++c) {
                const TColumn& col = Columns.at(c);
                const QString text = col.Text ? col.Text(Data) : Data.FieldByName(col.Field).AsString();
                setItem(row, c, new QTableWidgetItem(text));
            }
        }
        if (current > 0) {
            // Record 3, for instance, is reached by First and MoveBy(2), and is shown as grid row
            // 2.
            Data.First();
            Data.MoveBy(current - 1);
            setCurrentCell(current - 1, 0);
        }
    }
    FitColumns();
    Loading = false;
}

void TPoGrid::ShowCurrentRow() {
    if (!Data.Active() || Data.IsEmpty())
        return;
    const int row = Data.RecNo() - 1;
    // The table may hold a record the grid hasn't loaded yet; it shows after the next Reload.
    if (row < 0 || row >= rowCount())
        return;
    for (int c = 0; c < Columns.size(); ++c) {
        const TColumn& col = Columns.at(c);
        const QString text = col.Text ? col.Text(Data) : Data.FieldByName(col.Field).AsString();
        if (QTableWidgetItem* cell = item(row, c))
            cell->setText(text);
        else
            setItem(row, c, new QTableWidgetItem(text));
    }
}

void TPoGrid::FitColumns() {
    // Columns only grow: a title or value is never cut, and a width the user chose stays.
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, std::max({columnWidth(c), horizontalHeader()->sectionSizeHint(c), sizeHintForColumn(c)}));
}

void TPoGrid::FollowTable() {
    Loading = true;
    // A record beyond the loaded rows leaves the selection as it is.
    if (Data.Active() && !Data.IsEmpty() && Data.RecNo() - 1 < rowCount())
        setCurrentCell(Data.RecNo() - 1, 0);
    Loading = false;
}
