#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "database/engine/DataSet.h"
#include "database/engine/Statement.h"

class TConnection;
struct sqlite3_stmt;

// A cursor over one table of a database, opened by name, editable. The layout comes from the
// database (TDatabase::TableDefinition): Alpha widths are cut on assignment and required fields
// checked on post; a table without stored layout is read with a derived one.
//
// Order: by the primary index when the table has one, else in insertion order; SetIndexName
// orders by a named index of the layout ("" the primary index), SetIndexFieldNames by fields
// ("LastName;FirstName"); case-insensitive indexes order without regard to case. Ties keep
// insertion order.
//
// Typical use:
//   TTable t; t.SetDatabaseName("dbCompany"); t.SetTableName("QzRegt"); t.Open();
//   TField& control = t.FieldByName("Control");
//   for (t.First(); !t.Eof(); t.Next()) ... control.AsString() ...
//
// Reads fetch only the columns the caller has asked for so far, so a loop over a few fields of
// a wide table stays fast. A forward walk reads them for the rows ahead in runs, and Locate
// with the row it finds; rows kept so are used only while the read snapshot they came from
// lasts, so they read exactly as a fetch of the row at that moment. Opening a missing table raises NotFound
// ("Table '<name>' does not exist in <folder>").
class TTable : public TDataSet {
public:
    TTable();
    ~TTable() override;

    // The table name; a trailing ".db" (any case) is dropped, as callers pass old file names.
    void SetTableName(const QString& name);
    const QString& TableName() const { return Name; }

    void SetIndexName(const QString& indexName);
    const QString& IndexName() const { return IdxName; }
    void SetIndexFieldNames(const QString& fieldNames);
    const QString& IndexFieldNames() const { return IdxFields; }

    bool Exists();
    // Deletes every row (the table stays open or closed as it was).
    void EmptyTable();
    // Fetches every column of the current row at once (before copying a whole row).
    void LoadAllFields();
    // True when the table, browsing, stands on a row that the database still holds, within the
    // filter, with fieldName equal to value (as Locate compares): one look-up by row id, nothing
    // read into the row and no scroll. For a caller about to write the row it stands on.
    bool StandsOn(const QString& fieldName, const QVariant& value);

    bool CanModify() const override { return true; }
    QString DisplayName() const override { return Name; }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalBuildRows(std::vector<qint64>& rows) override;
    bool InternalLoad(qint64 row, int col) override;
    bool InternalLocate(const std::vector<int>& cols, const QVariantList& stored, int options,
                        qint64& row) override;
    qint64 InternalInsert(const std::vector<int>& cols, const QVariantList& stored) override;
    void InternalUpdate(qint64 row, const std::vector<int>& cols, const QVariantList& stored) override;
    void InternalDelete(qint64 row) override;
    bool InternalRowsDependOn(int col) const override;
    bool InternalRowVisible(qint64 row) override;
    void FilterChanged() override;

private:
    void BuildOrder();
    void PrepareFetch();
    // 1 when the run holds row (its columns are now loaded), 0 when the run knows the row is
    // gone, -1 when the run cannot answer.
    int LoadFromRun(qint64 row);
    // Reads the projected columns of the rows of the list from pos on into the run.
    bool ReadRun(qsizetype pos);
    void DropRun();
    // Keeps the projected columns of the row a locate statement stands on as a run of one.
    void KeepLocated(TStatement& stmt, qint64 row);
    TConnection& Conn();
    TStatement& WriteStatement(bool insert, const std::vector<int>& cols);

    QString Name;
    QString IdxName;
    QString IdxFields;
    QByteArray QuotedName;
    QByteArray OrderSql;               // " ORDER BY ..., rowid"
    std::vector<char> OrderCols;       // per column: part of the order
    std::vector<char> FilterCols;      // per column: used by the filter
    TCompiledFilter Compiled;
    TConnection* Connection = nullptr;

    std::vector<int> Projection;       // columns the fetch statement reads
    std::vector<int> ProjectionSlot;   // column -> position in Projection, -1 when absent
    TStatement Fetch;
    quint64 ProjectionVersion = 0;     // counts changes of Projection

    // A forward walk reads the rows ahead in runs: one statement for many rows, kept only
    // while the read snapshot they came from is still pinned, so a row served from the run
    // reads exactly as fetching it then would.
    struct TRun {
        quint64 Snapshot = 0;          // TStatement::PinnedSnapshot at the read; 0 empty
        quint64 Projection = 0;        // ProjectionVersion of the values
        std::vector<qint64> Ids;       // rows in list order
        std::vector<char> State;       // per row: 0 missing, 1 held, 2 handed out
        // Ids.size() x Projection.size() values as SQLite gave them; text and blobs in Bytes.
        // They become QVariants one row at a time, as the walk reaches the row.
        struct TCell {
            int Type = 0;              // SQLITE_INTEGER ... SQLITE_NULL
            bool NoData = false;       // a blob SQLite gave no pointer for
            qint64 Int = 0;
            double Real = 0;
            size_t Offset = 0;
            size_t Size = 0;
        };
        std::vector<TCell> Cells;
        std::vector<char> Bytes;
        size_t Next = 0;               // where the walk is expected to ask next
        bool Located = false;          // the row a locate found
    };
    TRun Run;
    static void KeepCell(sqlite3_stmt* stmt, int col, TRun::TCell& cell, std::vector<char>& bytes);
    static QVariant CellValue(const TRun::TCell& cell, const std::vector<char>& bytes);
    // A walk from near the top steps one statement along the list order instead, as a plain
    // query would: the row it stands on is read off it, checked by its rowid.
    TStatement WalkStmt;
    quint64 WalkSnapshot = 0;          // the pin it steps under; 0 none
    quint64 WalkProjection = 0;        // ProjectionVersion of its columns
    quint64 WalkRefused = 0;           // a snapshot in which it lost the list order (runs then)
    qsizetype WalkPos = -1;            // list position of the row it stands on
    bool ReadWalk(qint64 row, qsizetype pos, quint64 snapshot);
    void DropWalk();
    TStatement RunStmt;
    std::vector<std::pair<qint64, size_t>> RunOrder;  // scratch: row id -> index in Run.Ids
    size_t RunLength = 0;
    qsizetype LastLoadPos = -1;        // list position of the last load, -1 unknown
    bool LocateKeeps = true;           // Locate brings the columns of the row found along
    qint64 LocatedRow = std::numeric_limits<qint64>::min();  // the row the last locate found
    quint64 LocatedSnapshot = 0;       // and the snapshot it found it in
    quint64 LastLoadSnapshot = 0;
    TStatement RowsStmt;
    TStatement Visible;
    TStatement Holds;                  // StandsOn's look-up, for the column HoldsCol
    int HoldsCol = -1;
    std::vector<std::pair<std::vector<int>, std::unique_ptr<TStatement>>> InsertStmts;
    std::vector<std::pair<std::vector<int>, std::unique_ptr<TStatement>>> UpdateStmts;
    TStatement DeleteStmt;
    struct TLocateStmt {
        std::vector<int> Cols;
        int Options = 0;
        quint64 NullMask = 0;
        bool Keeps = false;
        std::unique_ptr<TStatement> Stmt;
    };
    std::vector<TLocateStmt> Locates;
};
