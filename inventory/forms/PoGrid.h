#pragma once
#include <QList>
#include <QString>
#include <QTableWidget>
#include <functional>

class TDataSet;

// A read-only grid over a table of the inventory module: whole-row selection, one column per
// field with its title. Reload reads the table's rows (the table must not be in edit) and
// keeps the table's current row selected; choosing a row moves the table there.
class TPoGrid : public QTableWidget {
    Q_OBJECT
public:
    struct TColumn {
        QString Field;
        QString Title;
        // The shown text of a value; the field's text when empty.
        std::function<QString(TDataSet&)> Text;
    };

    TPoGrid(TDataSet& table, const QList<TColumn>& columns, QWidget* parent = nullptr);

    void Reload();
    // The grid's row of the table's current row (after the table moved).
    void FollowTable();
    // Shows the values of the table's current row, also while it is being edited.
    void ShowCurrentRow();
    TDataSet& Table() const { return Data; }

signals:
    // The user chose another row; the table stands on it.
    void RowChosen();

private:
    // Widens each column to its title and values.
    void FitColumns();

    TDataSet& Data;
    QList<TColumn> Columns;
    bool Loading = false;
};
