#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the cell texts of the first worksheet of an .xlsx workbook: shared strings, inline
// strings, formula results and numbers (an integral number as its digits). Rows come in sheet
// order, each padded to its last cell; columns are placed by the cells' references. The XML
// parts are read without network access, entity expansion or DTD loading. Nothing when the
// file is not a readable workbook, with the reason in *error.
class TXlsxSheetReader {
public:
    static std::optional<QList<QStringList>> ReadFirstSheet(const QString& path, QString* error = nullptr);
    // The parsing steps, public for tests and fuzzing.
    static std::optional<QStringList> ParseSharedStrings(const QByteArray& xml);
    static std::optional<QList<QStringList>> ParseSheet(const QByteArray& xml, const QStringList& sharedStrings);
    // Column index (from 0) of a cell reference ("B7" -> 1); -1 when it has no letters.
    static int ColumnOf(const QString& reference);
};
