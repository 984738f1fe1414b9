#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the cell texts of the first worksheet of an .xlsx workbook: shared strings, inline
// strings, formula results and numbers (an integral number as its digits). Rows come in sheet
// order; each row keeps only its non-empty cells, by column (placed by the cells' references).
// A deal sheet holds at most MaxRows rows and MaxColumns columns and MaxSharedStrings shared
// strings: a workbook beyond is refused. The XML parts are read without network access, entity
// expansion or DTD loading. Nothing when the file is not a readable workbook, with the reason
// in *error.
class TXlsxSheetReader {
public:
    // Column (from 0) to its cell's text; empty cells are not kept.
    using TRow = QMap<int, QString>;
    static constexpr int MaxRows = 10000;
    static constexpr int MaxColumns = 1024;
    static constexpr int MaxSharedStrings = 500000;

    static std::optional<QList<TRow>> ReadFirstSheet(const QString& path, QString* error = nullptr);
    // The parsing steps, public for tests and fuzzing.
    static std::optional<QStringList> ParseSharedStrings(const QByteArray& xml, QString* error = nullptr);
    static std::optional<QList<TRow>> ParseSheet(const QByteArray& xml, const QStringList& sharedStrings,
                                                 QString* error = nullptr);
    // Column index (from 0) of a cell reference ("B7" -> 1); -1 when it has no letters.
    static int ColumnOf(const QString& reference);
    // The integral digits of a number cell's text ("20260615" for "2.0260615E7"); nothing when
    // it is not a number, not integral, or not below 10^15 in size.
    static std::optional<QString> IntegralText(const QString& text);
};
