#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "database/engine/DataSet.h"
#include "database/engine/Statement.h"

class TConnection;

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
// a wide table stays fast. Opening a missing table raises NotFound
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
    TStatement RowsStmt;
    TStatement Visible;
    std::vector<std::pair<std::vector<char>, std::unique_ptr<TStatement>>> InsertStmts;
    std::vector<std::pair<std::vector<char>, std::unique_ptr<TStatement>>> UpdateStmts;
    TStatement DeleteStmt;
    struct TLocateStmt {
        std::vector<int> Cols;
        int Options = 0;
        quint64 NullMask = 0;
        std::unique_ptr<TStatement> Stmt;
    };
    std::vector<TLocateStmt> Locates;
};
