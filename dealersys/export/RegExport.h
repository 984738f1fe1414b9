#pragma once
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The registration export: the registrations of a date range (QzRegt rows not in status "I"
// and every purged row of QzRegtPg, as a union without duplicates) with the checked groups of
// columns, written as a comma-separated file or as a workbook.
//
// CSV: a header line of the column names, then one line per registration with every value in
// double quotes (a double quote inside a value is doubled), CR LF line ends, Latin-1. Workbook:
// one sheet "Marlow EXPORT", the same header and values, every cell text. Both are written to
// a temporary name and renamed, so a failed export leaves no half file.
class TRegExport {
public:
    enum TGroup { egOwner, egLessee, egLienHolder, egFee, egVehicle, egPlate, egCount };
    using TGroups = std::array<bool, egCount>;

    struct TColumn {
        QString Field;   // registration field ("" for the fee text)
        QString Header;
    };

    struct TTable {
        QStringList Header;
        QList<QStringList> Rows;
    };

    // Group flags from "ExportFlags" ("1" checked per character; missing characters unchecked)
    // and back (six characters of the boxes followed by the rest of the old text, at least 8).
    static TGroups GroupsFromFlags(const QString& flags);
    static QString FlagsFromGroups(const TGroups& groups, const QString& oldFlags);
    static bool AnyChecked(const TGroups& groups);

    static QList<TColumn> Columns(const TGroups& groups);

    // "Title:$15.00; Plates:$1,500.00;" from the host's fee list (Section9): parts 1 to 10 of
    // the text before the first "@", each "code|amount"; codes shown by codes (code -> text,
    // an unknown code shown as itself).
    static QString FeeText(const QString& section9, const QMap<QString, QString>& codes);
    static QString FormatAmount(double amount);

    // "A".."Z", "AA".. for column numbers from 1; the cell name of (row, column).
    static QString ColumnLetters(int column);
    static QString CellName(int row, int column);

    // Selects the registrations of the company folder whose DMVDate lies from start to end.
    static TTable Select(const QString& companyFolder, const TGroups& groups, const QDate& start, const QDate& end,
                         const QMap<QString, QString>& codes, const std::function<void(int, int)>& progress = {});

    // The CSV text of a table.
    static QByteArray CsvText(const TTable& table);
    // Writes the CSV file; false with error when it cannot be written.
    static bool WriteCsv(const QString& path, const TTable& table, QString* error = nullptr);
    // Writes the workbook; false when it cannot be saved.
    static bool WriteWorkbook(const QString& path, const TTable& table, QString* error = nullptr);
    // A workbook's file name gets the extension ".xlsx".
    static QString WorkbookName(const QString& path);
};
