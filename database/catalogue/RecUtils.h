#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class TField;
class TTable;

// Row and table utilities: copy or move the current row between open datasets whose layouts
// share field names (a registration table and its communication, purge or import copy; a
// logo table and its backup), and copy, delete, compact or restructure whole tables.
//
// Row copies match fields by name, never copy an autoincrement field of the source (the
// destination assigns its own), skip fields the destination lacks, and post the destination
// once. A field whose value does not fit is reported ("CopyRecord error: " + name) and the copy
// goes on. Every routine raises EDatabaseError with the texts the callers show: a closed source
// or destination, mismatched arguments, or an engine failure. The object holds no state; all
// routines are static.
class TRecUtils {
public:
    static void CopyRecord(TDataSet& Source, TDataSet& Dest);
    static void AppendRecord(TDataSet& Source, TDataSet& Dest);
    static void InsertRecord(TDataSet& Source, TDataSet& Dest);
    // Copies into Dest's current row (overwriting it unless a row is being appended), then
    // deletes Source's current row.
    static void MoveRecord(TDataSet& Source, TDataSet& Dest);
    static void MoveAppendRecord(TDataSet& Source, TDataSet& Dest);
    static void MoveInsertRecord(TDataSet& Source, TDataSet& Dest);

    // Frees the space of deleted rows; the table is left open or closed as it was.
    static void CompactTable(TTable& compactIt);
    // Copies FromDir's table SrcTblName to ToDir as DestTblName; an existing destination is
    // refused and left unchanged.
    static void CopyTable(const QString& FromDir, const QString& SrcTblName, const QString& ToDir,
                          const QString& DestTblName);
    static void DeleteTable(const QString& Dir, const QString& TblName);
    // Appends every row of the source table to the destination table (all rows or none).
    static void CopyAllRecords(const QString& FromDir, const QString& SrcTblName, const QString& ToDir,
                               const QString& DestTblName);

    // Makes each value (at most 255 characters) the default of the string field at the same
    // place; all fields belong to one table.
    static void SetStringFieldDefault(const QList<TField*>& field, const QStringList& newVal);
    // Default value of a string field of a table, empty when it has none.
    static QString GetStringFieldDefault(TField& field);
    // Gives each string field (all of one table) its new length; every other field keeps its
    // definition. Longer values are cut.
    static void ChangeStringFieldLength(const QList<TField*>& field, const QList<int>& newLen);

    // The row copy shared with the plain routines: exceptField (upper-case compare, none when
    // empty) is skipped; with reportMissing a field Dest lacks is reported instead of skipped.
    static void CopyFields(TDataSet& Source, TDataSet& Dest, const QString& exceptField, bool reportMissing);
    // Lets pending window messages run during bulk copies.
    static void ProcessMessages();
    // Raises the closed-table error text when either dataset is closed.
    static void RequireOpen(TDataSet& Source, TDataSet& Dest, const QString& text);
};
