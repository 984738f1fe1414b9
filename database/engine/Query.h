#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "database/engine/DataSet.h"

// SQL on a database with :name parameters, as the old local SQL was used: a SELECT opened as a
// read-only cursor (fields named after the result columns; columns taken straight from a
// table keep that table's field types), or any other statement run with ExecSQL.
//
// Values go in as parameters only (SetParam / ParamByName); nothing of a value is ever put into
// the SQL text. The rows of a SELECT are read in full when it opens (select the rows you need);
// Filter/Filtered run the SQL again with the filter as an outer condition. The codec applies to
// the listed result columns.
//
// Failures raise EDatabaseError: bad SQL, an unknown table or column, a parameter without a
// value, a busy database.
class TColumnCodec;
class TStatement;
class TQueryRow;

class TQuery : public TDataSet {
public:
    TQuery();
    ~TQuery() override;

    void SetSQL(const QString& sql);
    const QString& SQL() const { return Text; }
    // Sets a parameter's value (name without ':', without regard to case).
    void SetParam(const QString& name, const QVariant& value);
    void SetParams(const QVariantMap& params);
    QVariant Param(const QString& name) const;
    void ClearParams() { ParamValues.clear(); }

    // Runs a statement without result rows; returns the rows changed.
    qint64 ExecSQL();
    qint64 RowsAffected() const { return Affected; }

    // Reads the SELECT once from first row to last without keeping its rows: each row is
    // handed to onRow while it is being read, its columns in the order of columns (result
    // column names, without regard to case; an unknown one raises NotFound). Values read as
    // the fields of an open query read them (an expression column, which has no layout, by
    // each value's own type): the codec applies to its columns (a TEncQuery asks for its
    // cipher as an open does), the filter applies while Filtered is set. The query must be
    // closed, and is closed again afterwards, also when onRow throws.
    void ReadForward(const QStringList& columns, const std::function<void(const TQueryRow&)>& onRow);

    QString DisplayName() const override { return QStringLiteral("Query"); }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalBuildRows(std::vector<qint64>& rows) override;
    bool InternalLoad(qint64 row, int col) override;
    bool InternalLocate(const std::vector<int>& cols, const QVariantList& stored, int options,
                        qint64& row) override;
    bool InternalRowsDependOn(int) const override { return false; }
    bool InternalRowVisible(qint64 row) override;
    void FilterChanged() override;

private:
    void RunSelect();
    QString SelectSql(TCompiledFilter& filter) const;
    QVariantMap BoundParams() const;

    QString Text;
    QVariantMap ParamValues;
    qint64 Affected = 0;
    int Columns = 0;
    // The rows read, without their NULL cells: a registration row is mostly NULL, and a report
    // over a thousand of them would otherwise fill and move tens of megabytes.
    std::vector<QVariant> Cells;       // the non-NULL values, row after row
    std::vector<int> CellColumn;       // the column of each cell, ascending within a row
    std::vector<size_t> RowStart;      // first cell of each row, plus one past the last row
    qint64 RowTotal = 0;
    const QVariant* Cell(qint64 row, int column) const;  // nullptr for NULL
    bool Loaded = false;
};

// One row of TQuery::ReadForward: the asked columns of the row being read, by their place in
// the asked list. Valid only inside the call that hands it over.
class TQueryRow {
public:
    int Count() const { return int(Cols.size()); }
    bool IsNull(int i) const;
    // The text TField::AsString gives for the column; empty for NULL.
    QString AsString(int i) const;
    // Appends that text to out; false, with nothing appended, for NULL. Plain text columns are
    // copied from the statement straight into out.
    bool AppendText(int i, QString& out) const;

private:
    friend class TQuery;
    struct TCol {
        int Index = 0;        // result column
        TFieldType Type = TFieldType::Alpha;
        bool OpenType = false;  // an expression column: typed by each value
        bool Coded = false;
    };
    QVariant Stored(int i) const;
    TFieldType TypeOf(int i) const;

    const TStatement* Statement = nullptr;
    const TColumnCodec* Codec = nullptr;
    std::vector<TCol> Cols;
};
