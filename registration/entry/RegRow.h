#pragma once
#include <QAnyStringView>
#include <QMap>
#include <QString>

class TDataSet;
class TField;
class TRegColumnCache;

// One row of the registration tables as the entry form's plain rules read and write it:
// columns by name as text. TDataSetRegRow puts a table (its current row, in edit mode for
// Set) behind it; TMapRegRow is an in-memory row for the rules' tests. A column the row does
// not have reads empty and NULL. Column names are views: a literal name costs no copy.
class TRegRow {
public:
    virtual ~TRegRow() = default;
    virtual bool Has(QAnyStringView column) const = 0;
    virtual QString Text(QAnyStringView column) const = 0;
    virtual bool IsNull(QAnyStringView column) const = 0;
    virtual void Set(QAnyStringView column, const QString& value) = 0;
};

class TDataSetRegRow : public TRegRow {
public:
    // columns: where the row's fields are looked up (nullptr: by name each time); it must
    // outlive the row.
    explicit TDataSetRegRow(TDataSet& dataSet, TRegColumnCache* columns = nullptr)
        : FDataSet(dataSet), FColumns(columns) {}
    bool Has(QAnyStringView column) const override;
    QString Text(QAnyStringView column) const override;
    bool IsNull(QAnyStringView column) const override;
    // Raises EDatabaseError when the row is not in edit mode or the column is missing.
    void Set(QAnyStringView column, const QString& value) override;

private:
    TField* Find(QAnyStringView column) const;
    TDataSet& FDataSet;
    TRegColumnCache* FColumns;
};

// Columns never set are NULL; names are compared without regard to case.
class TMapRegRow : public TRegRow {
public:
    bool Has(QAnyStringView) const override { return true; }
    QString Text(QAnyStringView column) const override { return Values.value(column.toString().toLower()); }
    bool IsNull(QAnyStringView column) const override { return !Values.contains(column.toString().toLower()); }
    void Set(QAnyStringView column, const QString& value) override { Values[column.toString().toLower()] = value; }

    QMap<QString, QString> Values;
};
