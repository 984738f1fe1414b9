#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;

// The rows of the deal selection lists ("Import Registration"): one comma text of
// "name=value" items per import row, built from the columns of the ImportDialogSelection
// setting, and the list's columns Control, Name, VIN and Status taken from it.
class TImportSelection {
public:
    struct TItem {
        QString Control, Name, VIN, Status;
    };

    // One row text of table's current row: each column as a double quote, the column name,
    // "=", the value and a double quote, followed by ","; a column "TEMP" (any case) is always
    // empty; the text ends with a carriage return.
    static QString RowText(TDataSet& table, const QStringList& columns);
    // The row texts of all rows of table, from the first.
    static QStringList RowTexts(TDataSet& table, const QStringList& columns);
    // The value of a name in a row text (names without regard to case); empty when absent.
    static QString Value(const QString& rowText, const QString& name);
    // The values of a row text in item order.
    static QStringList Values(const QString& rowText);
    // The list row of a row text (status "Available").
    static TItem ItemOf(const QString& rowText);
};
