#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class TDataSet;

// The suspense report as a CSV file: a title line, the run date and time, an empty line, the
// column header, one line per row of the report's rows and the record count. Row values are
// quoted (a comma or quote in a dealer name or title comment stays inside its column); the
// three yyyymmdd columns are written as short dates, a missing date as an empty value.
class TSuspenseCsv {
public:
    static inline const QString Title = QStringLiteral(",,,,,TITLE SUSPENSE REPORT");
    static inline const QString Header = QStringLiteral(
        "Suspense Code,Suspense Description,Dealer Number,Dealer Name,Effective Date,VIN,Title Number,Title "
        "Status,Service Date,Veh. Number,Purchase Date,Title Comment");
    static inline const QString Filter = QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");

    // One value in double quotes, inner quotes doubled.
    static QString Quoted(const QString& value);
    // The current row's twelve report columns, each value followed by ",".
    static QString SuspenseCsvLine(TDataSet& rows);
    // Every line of the file over all rows from the first (the data set is left on its last row).
    static QStringList Lines(TDataSet& rows, const QDateTime& runAt);
    // The chosen name with ".csv" added unless it already ends so (in any case).
    static QString WithExtension(const QString& fileName);
    // Writes the lines (CR LF after each) to a temporary name and renames it over fileName;
    // false with error set when the file cannot be written (nothing is left half-written).
    static bool Save(const QStringList& lines, const QString& fileName, QString* error);
};
