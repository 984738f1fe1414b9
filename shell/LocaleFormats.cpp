/*
 * Writes and reads dates, times and decimal numbers in the forms of the user's locale. Each form
 * is looked up at the moment of use: a process-wide override wins, otherwise the system locale is
 * asked, with a US form as the last resort. The writers use that one form, while the date and time
 * readers try a list of looser variants of it until one fits. The actual conversion goes through
 * the C locale, so only the format and the decimal separator follow the user's settings. The
 * overrides are shared by all threads and read and set under one mutex.
 */
#include "shell/LocaleFormats.h"

#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace {
// An empty text or a null character means that no override is set and the locale decides.
struct TOverrides {
    QMutex Lock;
    QString ShortDate;
    QString LongTime;
    QChar Decimal;
};

// Built on first use, so code that runs during static initialisation can already ask for a format.
TOverrides& Overrides() {
    static TOverrides overrides;
    return overrides;
}

bool IsPlainC(const QLocale& locale) { return locale.language() == QLocale::C; }

QString SystemShortDate() {
    const QLocale system = QLocale::system();
    if (IsPlainC(system))
        return QStringLiteral("MM/dd/yyyy");
    QString format = system.dateFormat(QLocale::ShortFormat);
    if (format.isEmpty())
        return QStringLiteral("MM/dd/yyyy");
    // Turns "M/d/yy" into "M/d/yyyy". The test comes first because replacing "yy" inside "yyyy"
    // would double it to eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString SystemLongTime() {
    const QLocale system = QLocale::system();
    if (IsPlainC(system))
        return QStringLiteral("h:mm:ss AP");
    // Starts from the short form and adds the seconds itself: "h:mm AP" becomes "h:mm:ss AP".
    QString format = system.timeFormat(QLocale::ShortFormat);
    if (format.isEmpty())
        return QStringLiteral("h:mm:ss AP");
    // The short form of most locales has no seconds; the long form adds a time zone we do not want.
    if (!format.contains(QLatin1Char('s')))
        format.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return format;
}

// Loose variants of a format: one-digit fields and no seconds are read as well.
QStringList Variants(const QString& format) {
    // The format itself stays first, so the exact form is tried before the looser ones. "hh:mm:ss"
    // gives "hh:mm:ss", "h:mm:ss", "hh:mm" and "h:mm"; "MM/dd/yyyy" gives only itself and
    // "M/d/yyyy".
    QStringList out{format};
    QString loose = format;
    // The replacement is case-sensitive, so "MM" touches the month and leaves the minutes "mm"
    // alone.
    loose.replace(QLatin1String("MM"), QLatin1String("M")).replace(QLatin1String("dd"), QLatin1String("d"));
    loose.replace(QLatin1String("hh"), QLatin1String("h")).replace(QLatin1String("HH"), QLatin1String("H"));
    if (!out.contains(loose))
        out << loose;
    // The loop runs over a copy because its body appends to out, which could invalidate the
    // iterators.
    for (const QString& f : QStringList(out)) {
        QString noSeconds = f;
        noSeconds.remove(QLatin1String(":ss"));
        if (!out.contains(noSeconds))
            out << noSeconds;
    }
    return out;
}
} // namespace

QString TLocaleFormats::ShortDateFormat() {
    {
        // The lock covers only the look at the override and is released before the system locale
        // is asked. The mutex is not recursive, so nothing called while it is held may come back
        // to these accessors.
        QMutexLocker lock(&Overrides().Lock);
        if (!Overrides().ShortDate.isEmpty())
            return Overrides().ShortDate;
    }
    return SystemShortDate();
}

QString TLocaleFormats::LongTimeFormat() {
    {
        QMutexLocker lock(&Overrides().Lock);
        if (!Overrides().LongTime.isEmpty())
            return Overrides().LongTime;
    }
    return SystemLongTime();
}

QChar TLocaleFormats::DecimalSeparator() {
    {
        QMutexLocker lock(&Overrides().Lock);
        if (!Overrides().Decimal.isNull())
            return Overrides().Decimal;
    }
    const QLocale system = QLocale::system();
    if (IsPlainC(system))
        return QLatin1Char('.');
    const QString separator = system.decimalPoint();
    // A separator that is not exactly one character cannot be returned as a QChar, so the point
    // stands in for it.
    return separator.size() == 1 ? separator.at(0) : QLatin1Char('.');
}

void TLocaleFormats::SetShortDateFormat(const QString& format) {
    QMutexLocker lock(&Overrides().Lock);
    Overrides().ShortDate = format;
}

void TLocaleFormats::SetLongTimeFormat(const QString& format) {
    QMutexLocker lock(&Overrides().Lock);
    Overrides().LongTime = format;
}

// A null character removes the override, as an empty text does for the two formats.
void TLocaleFormats::SetDecimalSeparator(QChar separator) {
    QMutexLocker lock(&Overrides().Lock);
    Overrides().Decimal = separator;
}

QString TLocaleFormats::DateToStr(const QDate& date) { return QLocale::c().toString(date, ShortDateFormat()); }

QString TLocaleFormats::TimeToStr(const QTime& time) { return QLocale::c().toString(time, LongTimeFormat()); }

QString TLocaleFormats::DateTimeToStr(const QDateTime& value) {
    const QString date = DateToStr(value.date());
    // StrToDateTime reads a date without a time as midnight, so leaving the time out here loses
    // nothing on the way back.
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + TimeToStr(value.time());
}

// The first variant that yields a valid date wins; blanks around the text are ignored.
std::optional<QDate> TLocaleFormats::StrToDate(const QString& text) {
    const QString t = text.trimmed();
    for (const QString& format : Variants(ShortDateFormat())) {
        const QDate date = QLocale::c().toDate(t, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> TLocaleFormats::StrToTime(const QString& text) {
    const QString t = text.trimmed();
    QStringList formats = Variants(LongTimeFormat());
    // These fixed forms come after the locale's own, so a time in the US or 24-hour style is still
    // read under another locale, but only when the locale's variants have failed.
    for (const QString& extra : {QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP"), QStringLiteral("H:mm:ss"),
                                 QStringLiteral("H:mm")})
        if (!formats.contains(extra))
            formats << extra;
    for (const QString& format : formats) {
        const QTime time = QLocale::c().toTime(t, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<QDateTime> TLocaleFormats::StrToDateTime(const QString& text) {
    const QString t = text.trimmed();
    // The whole text is tried as a date first, which settles date-only text before any split.
    if (const auto date = StrToDate(t))
        return QDateTime(*date, QTime(0, 0));
    // The date part never holds a blank in the forms we write; split at the first one.
    const int blank = t.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return std::nullopt;
    const auto date = StrToDate(t.left(blank));
    const auto time = StrToTime(t.mid(blank + 1));
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

QString TLocaleFormats::FloatToStr(double value) {
    // The shortest text that reads back as the same double: 0.1 gives "0.1" and 3.0 gives "3".
    // Very large or small values come out with an exponent.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const QChar separator = DecimalSeparator();
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

std::optional<double> TLocaleFormats::StrToFloat(const QString& text) {
    QString t = text.trimmed();
    const QChar separator = DecimalSeparator();
    if (separator != QLatin1Char('.')) {
        // Under another separator a point is refused instead of guessed at, since "1.234" could be
        // meant as a grouped 1234. With a comma as separator "1,5" reads as 1.5 and "1.5" reads as
        // nothing.
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(separator, QLatin1Char('.'));
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}
