#pragma once
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>

#include <optional>
#include <stdexcept>

namespace CUImport {

// A value the handler cannot convert ("A" not an integer, "D" not a date): fails the file.
class EImportValueError : public std::runtime_error {
public:
    explicit EImportValueError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// A value the KPX handler cannot convert: its record is refused by name, the file goes on.
class EImportValueRefused : public std::runtime_error {
public:
    explicit EImportValueRefused(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The three value handlers: how a value of an import record becomes the text stored in its field.
enum class TValueKind { Generic, Kpx, Ucs };

class TValueHandler {
public:
    // The text to store for a value of a type letter, or nothing when the value is not stored
    // (empty value, "s", no letter or an unknown one). Raises EImportValueError as above.
    //   Generic: "A"/"N" integer as decimal text; "D" a short date as yyyymmdd; "S" without the
    //            punctuation set.
    //   Kpx:     as Generic, but "A"/"N" refuse the record for a non-integer (EImportValueRefused:
    //            a made-up 0 is no odometer or year); "d" a date as mmddyy.
    //   Ucs:     as Generic, but "D" is mmddyy (years 00-30 in 2000, others in 1900) and "S"
    //            keeps the comma in the three name fields the name splitter cuts.
    static std::optional<QString> Convert(TValueKind kind, const QString& fieldName, const QByteArray& value,
                                          QChar letter);

    // The value without the 32 punctuation characters (the blank stays); keepComma leaves commas.
    static QString StripPunctuation(const QString& value, bool keepComma = false);
    // Reads a short date of the station (TLocaleFormats), or the same form with a two-digit year
    // (widened by WidenYear around currentYear, this year when 0); nothing when it is neither.
    static std::optional<QDate> ShortDate(const QString& value, int currentYear = 0);
    // A two-digit year in the hundred years from fifty before currentYear.
    static int WidenYear(int twoDigitYear, int currentYear);
};

} // namespace CUImport
