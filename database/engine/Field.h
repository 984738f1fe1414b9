#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include "database/engine/TableDef.h"

class TDataSet;

// One field of the current row of a dataset, with typed access. The object lives as long as
// its dataset is open; look it up once (TDataSet::FieldByName) and keep it for a loop.
// Reading gives the current row's value (the edited value while editing); on a closed or empty
// dataset every field reads as NULL. Writing is only allowed while the dataset is in Edit or
// Insert state (else EDatabaseError, State) and converts the value to the field's type as
// TStoredForm describes (EDatabaseError, BadValue, when it does not convert); Alpha text
// longer than the width is cut to it. Columns under the dataset's codec are decoded on read
// and encoded on post.
class TField {
public:
    TField(TDataSet& owner, int index, const TFieldDef& def) : Owner(&owner), Idx(index), Def(def) {}

    const QString& FieldName() const { return Def.Name; }
    TFieldType DataType() const { return Def.Type; }
    int Size() const { return Def.Size; }
    bool Required() const { return Def.Required; }
    int Index() const { return Idx; }
    const TFieldDef& Definition() const { return Def; }
    TDataSet& DataSet() const { return *Owner; }

    bool IsNull() const;
    // Text form: dates in the date text format, money "1234.50", Logical "True"/"False".
    QString AsString() const;
    qint64 AsInteger() const;     // 0 for NULL; text fields convert when numeric, else 0
    double AsFloat() const;
    qint64 AsMoney() const;       // cents; text fields holding cents convert too
    QDate AsDate() const;         // invalid for NULL; text fields holding yyyymmdd convert
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;       // false for NULL
    // Natural value of the type (TStoredForm); invalid QVariant for NULL.
    QVariant Value() const;
    // The value as stored, past the codec (cipher text of an enciphered column).
    QVariant StoredValue() const;

    void SetAsString(const QString& value);
    // SetAsString for a row being edited that leaves a text field alone when it already holds
    // exactly that value (NULL for empty text), so a rewrite of unchanged values costs no
    // write and no enciphering on post; the row still counts as modified. Other types, and a
    // row being inserted, are assigned as SetAsString does. True when the value was assigned.
    bool SetAsStringIfChanged(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsMoney(qint64 cents);
    void SetAsDate(const QDate& value);
    void SetAsTime(const QTime& value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsBoolean(bool value);
    void SetValue(const QVariant& value);
    // Writes a stored value as it is, past the codec (used when moving cipher text).
    void SetStoredValue(const QVariant& stored);
    void Clear();

private:
    TDataSet* Owner;
    // Notes on the owner that text of this length was cut to the field's width.
    void NoteCut(qsizetype length);
    int Idx;
    TFieldDef Def;
};
