#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSet;

// The date view of an enciphered column of kind "D", named after the column with "Calc"
// appended. Reads the column's plain text: text with "/" in the program's date text format,
// otherwise exactly 8 characters as mmddyyyy; anything else (and a conversion error) reads as
// no date. Writes the date in the program's date text format. Null exactly when the column is
// missing or null. Lives while its dataset is open.
class TEncDateTimeField {
public:
    TEncDateTimeField(TDataSet& dataSet, const QString& column);

    QString FieldName() const { return Column + QStringLiteral("Calc"); }
    const QString& ColumnName() const { return Column; }

    bool IsNull() const;
    // An invalid QDateTime stands for the old "date 0".
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    void Clear();

    // The date a column text stands for (invalid when none).
    static QDateTime FromText(const QString& text);
    static QString ToText(const QDateTime& value);

private:
    TDataSet& Owner;
    QString Column;
};

// Date views a dataset made for itself, by column.
using TEncCalcFields = std::vector<std::unique_ptr<TEncDateTimeField>>;

namespace EncCalc {
// The view named name ("InsEffDateCalc") for a dataset with list fields; made on first use and
// kept in calc; nullptr when the list has no "D" entry for that column or the dataset lacks it.
TEncDateTimeField* Find(TDataSet& dataSet, const QStringList& fields, TEncCalcFields& calc, const QString& name);
} // namespace EncCalc
