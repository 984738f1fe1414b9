/*
 * Turns the raw bytes of one import field into the text to store. Convert decodes them as Latin-1,
 * then picks the conversion by type letter, with the handler kind changing some of them. Most
 * dates pass through ShortDate, which tries the locale's own reader before a two-digit-year form
 * widened by WidenYear; the Ucs "D" has a fixed digit layout instead. No state is kept between
 * calls.
 */
#include "plugins/engine/ValueHandler.h"

#include <QDate>
#include <QRegularExpression>

#include "platform/Latin1.h"
#include "shell/LocaleFormats.h"

namespace CUImport {

namespace {
const QString Punctuation = QStringLiteral("!@#$%^&*()[]{}'\";:<>,.?`~-_+=|/\\");

std::optional<qint64> Integer(const QString& value) {
    bool ok = false;
    const qint64 n = value.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

bool IsUcsNameField(const QString& field) {
    for (const char* name : {"Own1LastName", "LeaseName", "Own2LastName"})
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Takes the digits by position, so 123199 becomes 19991231 and 010530 becomes 20300105. Text
// shorter than six characters leaves ok false and raises; the test for a negative year catches a
// sign in the year's place, which toInt accepts.
QString UcsDate(const QString& value) {
    bool ok = false;
    const int yy = value.size() >= 6 ? value.mid(4, 2).toInt(&ok) : 0;
    if (!ok || yy < 0)
        throw EImportValueError(QStringLiteral("'%1' is not a valid date").arg(value));
    const int year = yy <= 30 ? 2000 + yy : 1900 + yy;
    return QString::number(year) + value.left(4);
}
} // namespace

QString TValueHandler::StripPunctuation(const QString& value, bool keepComma) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (!Punctuation.contains(c) || (keepComma && c == QLatin1Char(',')))
            out += c;
    return out;
}

int TValueHandler::WidenYear(int twoDigitYear, int currentYear) {
    // The fifty years before this one and the forty-nine after it.
    const int base = currentYear - 50;
    // With currentYear 2025 the base is 1975: 75 stays 1975, while 74 gives 1974, falls below the
    // base and becomes 2074.
    int year = base / 100 * 100 + twoDigitYear;
    if (year < base)
        year += 100;
    return year;
}

std::optional<QDate> TValueHandler::ShortDate(const QString& value, int currentYear) {
    const QString text = value.trimmed();
    if (const auto date = TLocaleFormats::StrToDate(text))
        return date;
    // The station's date reader also takes a two-digit year in the short format's order, as
    // dealer-system files write it (the web suite's lien dates are mm/dd/yy).
    QString pattern;
    QList<QChar> order;
    const QString format = TLocaleFormats::ShortDateFormat();
    // Builds a pattern from the short date format, run by run, and records in order which part
    // each capture group holds. The year group takes exactly two digits even for yyyy, as full
    // years were already offered to StrToDate. For a month/day/year format, 3/7/98 read in 2025
    // gives 7 March 1998.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == QLatin1Char('M') || c == QLatin1Char('d') || c == QLatin1Char('y')) {
            if (order.contains(c) || (c != QLatin1Char('y') && run > 2))
                return std::nullopt;  // month or day names are not read here
            order << c;
            pattern += c == QLatin1Char('y') ? QStringLiteral("(\\d{2})") : QStringLiteral("(\\d{1,2})");
        } else {
            pattern += QRegularExpression::escape(format.mid(i, run));
        }
        i += run;
    }
    if (order.size() != 3)
        return std::nullopt;
    const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = 0, month = 0, day = 0;
    for (int k = 0; k < 3; ++k) {
        const int n = match.captured(k + 1).toInt();
        if (order[k] == QLatin1Char('y'))
            year = WidenYear(n, currentYear ? currentYear : QDate::currentDate().year());
        else if (order[k] == QLatin1Char('M'))
            month = n;
        else
            day = n;
    }
    // The pattern checks only digit counts, so a month 13 or a 30 February is rejected here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> TValueHandler::Convert(TValueKind kind, const QString& fieldName, const QByteArray& value,
                                              QChar letter) {
    if (value.isEmpty() || letter.isNull())
        return std::nullopt;
    const QString text = TLatin1::ToText(value);
    switch (letter.unicode()) {
    case 'A':
    case 'N': {
        // The number is written back from its parsed form, so blanks around it and leading zeros
        // go: 007 is stored as 7. A value too large for 64 bits counts as not an integer.
        const std::optional<qint64> n = Integer(text);
        if (n)
            return QString::number(*n);
        if (kind == TValueKind::Kpx)
            throw EImportValueRefused(QStringLiteral("%1 holds '%2', not a whole number").arg(fieldName, text));
        throw EImportValueError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
    case 'D': {
        if (kind == TValueKind::Ucs)
            return UcsDate(text);
        const std::optional<QDate> date = ShortDate(text);
        if (!date)
            throw EImportValueError(QStringLiteral("'%1' is not a valid date").arg(text));
        return date->toString(QStringLiteral("yyyyMMdd"));
    }
    case 'd': {
        if (kind != TValueKind::Kpx)
            return std::nullopt;
        const std::optional<QDate> date = ShortDate(text);
        if (!date)
            throw EImportValueError(QStringLiteral("'%1' is not a valid date").arg(text));
        return date->toString(QStringLiteral("MMddyy"));
    }
    // A value of punctuation alone gives an empty text, which is still a result, unlike the
    // nothing returned for an empty value. O'Neil, Al becomes ONeil, Al in a Ucs name field and
    // ONeil Al elsewhere.
    case 'S': return StripPunctuation(text, kind == TValueKind::Ucs && IsUcsNameField(fieldName));
    default: return std::nullopt;
    }
}

} // namespace CUImport
