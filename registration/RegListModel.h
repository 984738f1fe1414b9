#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <string>
#include <vector>

#include "database/modules/RegCalcFields.h"

class TDatabase;

// The deals of one registration table (QzRegt or QzRegtPg) as the registration list shows
// them: the columns are read in one pass through the engine, the calculated ones (status and
// type texts, name, dates, fees) and Days Remaining are worked out per row when first asked
// for. Read-only; Reload reads the table again.
class TRegListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        colTransactionStatus, colStatus, colControl, colName, colDMVTransactionID, colTitle, colPurchaseDate,
        colProcessDate, colPlate, colSticker, colType, colFees, colUnused, colVIN, colDocStatus, colDaysRemaining,
        colCount
    };

    explicit TRegListModel(QObject* parent = nullptr);

    // Reads the table of the database (the company's); the report filter keeps pending, ready
    // and completed deals that are not temporary tags.
    void Load(TDatabase& db, const QString& table, bool reportFilter);
    void Reload();
    const QString& Table() const { return FTable; }
    bool ReportFilter() const { return FReportFilter; }
    // The clock that Days Remaining counts to.
    void SetNow(const QDateTime& now) {
        FNow = now;
        FDaysOf.clear();
        DropSortKeys();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of a cell (what the grid shows).
    QString Text(int row, int column) const;
    // The row of a control number, -1 when none.
    int RowOf(const QString& control) const;
    static QString Caption(int column);

    // Sort keys of every row for a column, made once before a sort: case-folded texts, or the
    // numbers of Days Remaining. KeyLess then orders two rows as RegListRules::LessThan orders
    // their texts; false from KeyLess's caller check HasKeys when another column is sorted.
    void PrepareSortKeys(int column);
    bool HasKeys(int column) const { return column == FKeyColumn; }
    bool KeyLess(int left, int right, bool ascending) const;

    static inline const QColor ErrorColor = QColor(251, 200, 95);
    static inline const QColor ZeroDaysColor = QColor(255, 69, 0);
    static inline const QColor Days15Color = QColor(Qt::yellow);

private:
    struct TRow {
        QString Raw[colCount];  // stored values of the bound columns (calculated ones empty)
        bool UnusedNull = true;
        mutable bool Calculated = false;
        mutable QString Calc[colCount];
    };
    void Calculate(const TRow& row) const;
    void DropSortKeys();

    std::vector<TRow> Rows;
    // Days Remaining by purchase date (Julian day): a list holds few dates and many deals.
    mutable QHash<qint64, QString> FDaysOf;
    int FKeyColumn = -1;
    // Folded texts as big-endian UTF-16 bytes: compared byte for byte they order as the
    // texts' code units do, at the speed of a memory comparison.
    std::vector<std::string> FTextKeys;
    std::vector<int> FNumberKeys;
    std::vector<char> FEmptyKeys;
    TDatabase* FDb = nullptr;
    QString FTable;
    bool FReportFilter = false;
    QDateTime FNow;
};

// Sorting and filtering of the list over row numbers: empty cells end up last in both
// directions, Days Remaining sorts as numbers, and the filter matches a cell text (one column
// or any) against the filter expression without regard to case.
class TRegListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TRegListProxy(QObject* parent = nullptr);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The filter bar's filter: text found anywhere in a cell of column (-1: any column),
    // without regard to case; set as the matching literal expression, matched as text.
    void SetTextFilter(const QString& text, int column);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString FText;          // the literal of SetTextFilter
    QString FTextPattern;   // and the expression it was set as
};
