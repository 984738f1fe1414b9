#pragma once
#include <QChar>
#include <QString>

#include <functional>

class QProgressBar;
class TDataSet;

// What the delimited and the XML deal importers are told alike: the file, its layout, the
// target table and the caller's hooks on each row.
struct TDealFileOptions {
    using TOnChangeFieldValue = std::function<void(QString& fieldValue, QString& marlowFieldName, QChar dataType)>;
    using TOnBeforePost = std::function<void(TDataSet& table, bool& cancel)>;
    using TOnNewRecord = std::function<void(TDataSet& table)>;

    QString ImportFileName;
    QString DataDefFilename;
    TDataSet* Table = nullptr;
    bool Encrypted = false;
    char FieldDelimiter = ',';
    char RecordDelimiter = '\n';
    bool FieldsQuoted = false;
    bool CryptKeyUpper = true;
    bool Line1FieldNames = false;
    int FieldNameCol = 3;
    int DataTypeCol = 2;
    QProgressBar* ProgressBar = nullptr;
    TOnChangeFieldValue OnChangeFieldValue;
    TOnBeforePost OnBeforePost;
    TOnNewRecord OnNewRecord;
};
