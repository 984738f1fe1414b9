#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TTable;
class TEncBase;

// The line of a posting-template transfer file: 8-bit text, no line end; every record followed
// by "^", the fields of a record in file order joined by "@" (integers in decimal, logical
// fields "True"/"False", empty fields as nothing); a detail record carries its row number from
// 1 as one more field. The interface passwords travel in clear (the host reads them).
class TAITransferLine {
public:
    // The line of every row of the table (positioned anywhere; left on its last row).
    // passwordFields are read in their stored (enciphered) form and written in clear.
    // A value holding "@" or "^" would shift the fields on restore: the line is not built and
    // error names the table and the field.
    static bool Build(TTable& table, bool detail, const QStringList& passwordFields, const TEncBase& cipher,
                      const QString& tableName, QByteArray& line, QString& error);

    // The records of the first line of a recover file: "^"-separated records up to the first
    // empty one, each split at "@".
    static QList<QStringList> Records(const QByteArray& fileContent);

    // Empties the table and appends one row per record (values to the fields in file order;
    // a detail record's trailing row number is not stored; passwords stored enciphered). Runs
    // in one transaction: on any failure the table is left as it was and error says why.
    static bool Restore(TTable& table, const QList<QStringList>& records, bool detail,
                        const QStringList& passwordFields, const TEncBase& cipher, QString& error);

};
