#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

#include "database/engine/TableDef.h"

// How each field type is kept in SQLite and how values convert to and from that stored form.
//
//   type                     stored as                     natural value (TField::Value)
//   Alpha, Memo              TEXT (empty text is NULL)     QString
//   Short, Integer, AutoInc  INTEGER                       qlonglong
//   Logical                  INTEGER 1 / 0                 bool
//   Date                     TEXT yyyymmdd                 QDate
//   Time                     TEXT hhmmss                   QTime
//   DateTime                 TEXT yyyymmddhhmmss           QDateTime
//   Money                    TEXT integer cents ("12345")  qlonglong cents
//   Float                    REAL                          double
//
// A stored value is a QVariant holding nothing (NULL), a qlonglong, a double or a QString.
// Text given for a typed field is read as: Logical "T"/"True"/"Y"/"Yes"/"1" and
// "F"/"False"/"N"/"No"/"0" (any case); Date yyyymmdd, yyyy-mm-dd or the date text format
// (default MM/dd/yyyy); Time hhmmss, hh:mm[:ss]; DateTime yyyymmddhhmmss or ISO; Money a
// decimal amount ("1,234.50", "$12", "(3.00)" and "-3" are negative); numbers as C-locale
// numbers. Empty text is NULL for every type. Text that does not convert raises
// EDatabaseError (BadValue) naming the value and the field.
class TStoredForm {
public:
    // The text form of dates that AsString gives and that filters and SetAsString accept
    // beside yyyymmdd (Qt format letters). The program sets it once from its short date format.
    static QString DateTextFormat();
    static void SetDateTextFormat(const QString& format);

    static QString DateToStored(const QDate& date);           // "" for an invalid date
    static QDate DateFromStored(QStringView stored);       // invalid when not yyyymmdd
    static QString TimeToStored(const QTime& time);
    static QTime TimeFromStored(const QString& stored);
    static QString DateTimeToStored(const QDateTime& value);
    static QDateTime DateTimeFromStored(const QString& stored);
    static QString MoneyToStored(qint64 cents) { return QString::number(cents); }
    // "1234.5" -> 123450; nothing when the text is no amount.
    static std::optional<qint64> MoneyFromText(const QString& text);
    // 123450 -> "1234.50"
    static QString MoneyToText(qint64 cents);
    // Reads text in the forms above; nothing when it is none of them.
    static std::optional<QDate> DateFromText(const QString& text);
    static std::optional<bool> BoolFromText(const QString& text);

    // Stored form of any value for a field of this definition. Alpha text longer than the
    // width is cut to it (the old engine's rule). Raises EDatabaseError (BadValue).
    static QVariant ToStored(const TFieldDef& field, const QVariant& value);
    // The same for a text, without the detour through a QVariant for text fields.
    static QVariant TextToStored(const TFieldDef& field, const QString& text);
    // Natural value of a stored value (see the table above); an invalid QVariant for NULL.
    static QVariant FromStored(TFieldType type, const QVariant& stored);
    // Text of a stored value as TField::AsString gives it: dates in the date text format,
    // money as "1234.50", Logical as "True"/"False", times as hh:mm:ss, NULL as "".
    static QString TextOf(TFieldType type, const QVariant& stored);

    // The SQLite column type of a field type (its affinity decides how values compare).
    static const char* SqlType(TFieldType type);
    // The name used in the stored layout ("Alpha", "Short", ...) and back.
    static QString TypeName(TFieldType type);
    static std::optional<TFieldType> TypeFromName(const QString& name);
    static bool IsTextType(TFieldType type);
};
