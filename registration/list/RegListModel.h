#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class TDatabase;

// The deals of one registration table (QzRegt or QzRegtPg) as the registration list shows
// them: one forward pass through the engine reads the columns the list needs and keeps each
// row compact, its shown texts (the calculated ones worked out once) side by side in blocks of
// text; Days Remaining follows the clock. Read-only; Reload reads the table again.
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
    void SetNow(const QDateTime& now);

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
    // their texts; HasKeys tells whether the keys are those of a column.
    void PrepareSortKeys(int column);
    bool HasKeys(int column) const { return column == FKeyColumn; }
    bool KeyLess(int left, int right, bool ascending) const;
    // Every row's place when the list is sorted on column, as a stable sort of the rows in
    // their order with LessThan's rule (descending: the rule with the two rows swapped) places it.
    void PrepareSortRanks(int column, Qt::SortOrder order);
    bool HasRanks(int column, Qt::SortOrder order) const {
        return column == FRankColumn && order == FRankOrder && FRanks.size() == size_t(FRows);
    }
    int Rank(int row) const { return FRanks[size_t(row)]; }

    // Whether the row has text found in the column's cell (-1: any column's), without regard
    // to case. The rows are matched once per text and column and kept until the rows change.
    bool Matches(int row, const QString& text, int column) const;

    static inline const QColor ErrorColor = QColor(251, 200, 95);
    static inline const QColor ZeroDaysColor = QColor(255, 69, 0);
    static inline const QColor Days15Color = QColor(Qt::yellow);

private:
    // Every column but Days Remaining is kept as text.
    static constexpr int Kept = colDaysRemaining;
    static constexpr int NoDays = std::numeric_limits<int>::min();
    static constexpr size_t ChunkSize = size_t(1) << 20;  // characters of a text block

    QStringView Cell(size_t row, int column) const {
        const size_t i = row * Kept + size_t(column);
        const quint32 start = column == 0 ? FRowStart[row] : FEnds[i - 1] + 1;
        return QStringView(FChunks[FRowChunk[row]].Text.get() + start, qsizetype(FEnds[i] - start));
    }
    QString DaysText(size_t row) const { return FDays[row] == NoDays ? QString() : QString::number(FDays[row]); }
    void DropRows();
    void DropSortKeys();
    void DropMatches();
    void ComputeMatches(const QString& text, int column) const;

    // The kept cells of every row one after the other, each followed by a NUL (not part of
    // it), in blocks of text that are filled and never moved.
    struct TChunk {
        std::unique_ptr<char16_t[]> Text;
        size_t Size = 0;
        size_t Used = 0;
        int FirstRow = 0;
    };
    std::vector<TChunk> FChunks;
    std::vector<quint32> FRowChunk;    // the block of each row
    std::vector<quint32> FRowStart;    // where the row starts in it
    std::vector<quint32> FEnds;        // where each kept cell ends in its block, row after row
    std::vector<qint64> FPurchaseDay;  // Julian day of the purchase date, NoDate without one
    std::vector<char> FUnusedNull;
    std::vector<char> FAwaitsRecovery;  // marked for recovery from the host
    std::vector<int> FDays;            // Days Remaining, NoDays without a purchase date
    int FRows = 0;
    static constexpr qint64 NoDate = std::numeric_limits<qint64>::min();

    int FKeyColumn = -1;
    // Folded texts as big-endian UTF-16 bytes in one block: compared byte for byte they order
    // as the texts' code units do; the first eight bytes of each, as a number, settle most
    // comparisons.
    std::string FKeyBytes;
    std::vector<quint32> FKeyEnds;
    std::vector<quint64> FKeyPrefix;
    std::vector<int> FNumberKeys;
    std::vector<char> FEmptyKeys;
    std::vector<int> FRanks;
    int FRankColumn = -1;
    Qt::SortOrder FRankOrder = Qt::AscendingOrder;

    mutable std::vector<char> FMatched;
    mutable QString FMatchText;
    mutable int FMatchColumn = -2;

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
