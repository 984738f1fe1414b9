#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

// The "user's locale" text forms of dates, times and decimal numbers, as settings files and
// log lines write them. They come from the system locale; the plain C locale (or a locale
// without one of the forms) gives US English: short date MM/dd/yyyy, long time h:mm:ss AP,
// decimal point. A two-digit year in the system's short date is widened to four digits so a
// date written today reads back as the same date. The application object may fix the short
// date format for the whole process with SetShortDateFormat (Qt format letters).
class TLocaleFormats {
public:
    static QString ShortDateFormat();
    static QString LongTimeFormat();
    static QChar DecimalSeparator();

    // Overrides (an empty text returns to the locale's own form).
    static void SetShortDateFormat(const QString& format);
    static void SetLongTimeFormat(const QString& format);
    static void SetDecimalSeparator(QChar separator);

    static QString DateToStr(const QDate& date);
    static QString TimeToStr(const QTime& time);
    // Short date, a blank, long time; the time is left out when it is exactly midnight.
    static QString DateTimeToStr(const QDateTime& value);

    // Nothing when the text is not a date / time / date-time in these forms. The readers also
    // take one-digit months, days and hours and a missing seconds part.
    static std::optional<QDate> StrToDate(const QString& text);
    static std::optional<QTime> StrToTime(const QString& text);
    static std::optional<QDateTime> StrToDateTime(const QString& text);

    // Shortest decimal text of a double with the locale's separator, and its reader.
    static QString FloatToStr(double value);
    static std::optional<double> StrToFloat(const QString& text);
};
