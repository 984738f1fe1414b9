#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "dealersys/import/DealFileOptions.h"

class QProgressBar;
class TDataSet;

// The program's importer of delimited dealer-system deal files: reads one import file whole,
// unscrambles it when asked (TDealFileScrambler, rule by extension), cuts it into records of at
// most 8192 bytes, splits each record into fields and names them by the definition file (one
// line per field; column DataTypeCol the type letter, column FieldNameCol the target field),
// and appends one row per record to Table.
//
// Failures go to "ImpError.log" beside the import file. A field the table refuses is logged
// and the record still posted. A record that cannot be posted, or a record of 8192 bytes with no
// record delimiter (a file that is not of this layout), is logged and makes Execute false, so
// the caller keeps the file; rows already posted stay. The import file is never changed.
// In its own namespace: the plug-in engine, linked into the same program, has a class of this name.
namespace dealersys {
class TMarlowImport : public TDealFileOptions {
public:
    using TOnProgress = std::function<void(int progress)>;

    static constexpr qsizetype RecordWindow = 8192;
    // Rows committed together while a file is read.
    static constexpr int BatchRows = 1000;

    TOnProgress OnProgress;
    // Set by Execute when a value of the file could not be stored (the field was refused).
    bool ValueLost = false;

    bool Execute();

    // The index-th field (from 1) of text cut at every delimiter, no quote handling; empty
    // when index is below 1 or text has fewer fields.
    static QString ExtractStr(const QString& text, int index, QChar delimiter);
    static void ReverseStr(QString& text);
    // Appends "<file name> <date> <time> <message>" to ImpError.log beside ImportFileName.
    void LogError(const QString& message) const;
    // The error log's path for an import file.
    static QString ErrorLogPath(const QString& importFileName);

    // The records of data from start on: windows of RecordWindow bytes cut after the first
    // record delimiter, trailing control bytes (1-31) and field delimiters stripped, empty
    // records dropped. tooLong is set when a window held no record delimiter.
    static QList<QByteArray> SplitRecords(const QByteArray& data, qsizetype start, char fieldDelimiter,
                                          char recordDelimiter, bool* tooLong = nullptr);
    // The field values of one (stripped) record.
    static QList<QByteArray> SplitFields(const QByteArray& record, char fieldDelimiter, char recordDelimiter,
                                         bool fieldsQuoted);

private:
    bool CheckFiles();
    bool ImportRecords(QByteArray& data);
    bool ImportRecord(const QByteArray& record);
    void StoreFieldValue(const QString& value, const QString& fieldName, QChar dataType);
    void Progress(qsizetype position, qsizetype size);

    QStringList Definition;
};
} // namespace dealersys
using dealersys::TMarlowImport;
