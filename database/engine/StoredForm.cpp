/*
 * Converts field values between what callers hand in, what SQLite keeps and what is shown as text.
 * A value on its way in goes through ToStored or TextToStored, which parse text with the FromText
 * helpers, check ranges and raise BadValue; on its way out it goes through FromStored for a typed
 * value or TextOf for display. The stored dates and times are fixed-width digit strings, so their
 * text order is also their time order. The one piece of shared state is the date text format,
 * which both parsing and display read under a mutex. The type name table at the end serves lookups
 * in both directions.
 */
#include "database/engine/StoredForm.h"

#include <QMutex>
#include <QMutexLocker>

#include "database/engine/DatabaseError.h"

namespace {
// Guards DateFormat, which any thread may read while another sets it.
QMutex FormatLock;
QString DateFormat = QStringLiteral("MM/dd/yyyy");

// Accepts ASCII digits alone, so digits of other scripts fail, and so does an empty string. The
// callers rely on that before they cut a string into numbers.
bool AllDigits(QStringView s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// Marked noreturn because callers dereference their optional right after the check that leads
// here.
[[noreturn]] void BadValue(const QVariant& value, const TFieldDef& field, const char* what) {
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                             .arg(value.toString(), QLatin1String(what), field.Name),
                         EDatabaseError::TKind::BadValue);
}

// Blanks around the number are allowed, but the whole rest must be a decimal integer that fits 64
// bits: " 42 " gives 42, while "1,234" and "4.0" give nothing.
std::optional<qint64> IntFromText(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        return v;
    return std::nullopt;
}

std::optional<QTime> TimeFromText(const QString& text) {
    const QString t = text.trimmed();
    // Six digits are taken as the stored form and nothing else: "143005" is 14:30:05, and "256000"
    // is refused here without trying the formats below.
    if (t.size() == 6 && AllDigits(t)) {
        QTime v = TStoredForm::TimeFromStored(t);
        if (v.isValid())
            return v;
        return std::nullopt;
    }
    // Each format must match the whole text, so the 24-hour forms fail on a text with an AM/PM
    // mark and leave it to the last two: "2:30 PM" ends as 14:30.
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm", "h:mm:ss AP", "h:mm AP"}) {
        QTime v = QTime::fromString(t, QLatin1String(f));
        if (v.isValid())
            return v;
    }
    return std::nullopt;
}

// Tries the stored form, then ISO, then a date and a time parted by a blank, each half read by its
// own parser.
std::optional<QDateTime> DateTimeFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() == 14 && AllDigits(t)) {
        QDateTime v = TStoredForm::DateTimeFromStored(t);
        if (v.isValid())
            return v;
        return std::nullopt;
    }
    QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    // Splits at the first blank, so "03/15/2024 2:30 PM" gives the date "03/15/2024" and the time
    // "2:30 PM", whose own blank stays in the second half.
    const int blank = t.indexOf(u' ');
    const auto date = TStoredForm::DateFromText(blank < 0 ? t : t.left(blank));
    if (!date)
        return std::nullopt;
    // A date without a time means midnight.
    if (blank < 0)
        return QDateTime(*date, QTime(0, 0));
    const auto time = TimeFromText(t.mid(blank + 1));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}
} // namespace

QString TStoredForm::DateTextFormat() {
    // Returns a copy made under the lock, so callers can go on formatting after the lock is gone.
    QMutexLocker lock(&FormatLock);
    return DateFormat;
}

void TStoredForm::SetDateTextFormat(const QString& format) {
    QMutexLocker lock(&FormatLock);
    // An empty format restores the default. The setting holds for the whole process, and values
    // already stored are not touched by it.
    DateFormat = format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : format;
}

QString TStoredForm::DateToStored(const QDate& date) {
    // An invalid date gives a null string instead of raising; ToStored checks validity before it
    // calls this.
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

QDate TStoredForm::DateFromStored(QStringView stored) {
    if (stored.size() != 8 || !AllDigits(stored))
        return QDate();
    // The digits may still name no real day: "20240230" passes the check above, and QDate itself
    // turns out invalid.
    return QDate(stored.left(4).toInt(), stored.mid(4, 2).toInt(), stored.mid(6, 2).toInt());
}

QString TStoredForm::TimeToStored(const QTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("HHmmss")) : QString();
}

QTime TStoredForm::TimeFromStored(const QString& stored) {
    if (stored.size() != 6 || !AllDigits(stored))
        return QTime();
    return QTime(stored.left(2).toInt(), stored.mid(2, 2).toInt(), stored.mid(4, 2).toInt());
}

QString TStoredForm::DateTimeToStored(const QDateTime& value) {
    // The format stops at whole seconds, so milliseconds are dropped on the way in.
    return value.isValid() ? value.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

QDateTime TStoredForm::DateTimeFromStored(const QString& stored) {
    if (stored.size() != 14 || !AllDigits(stored))
        return QDateTime();
    // The first eight characters are the date and the last six the time; both must be valid, or
    // the whole value counts as unreadable.
    const QDate d = DateFromStored(stored.left(8));
    const QTime t = TimeFromStored(stored.mid(8));
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t);
}

// Peels off parentheses, sign and currency mark, then builds the cents from digit strings, so no
// floating point rounding comes in. "(1,234.5)" becomes negative "1234.5", whole "1234", fraction
// "50", and so -123450.
std::optional<qint64> TStoredForm::MoneyFromText(const QString& text) {
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(u'-')) {
        // Each mark of a negative flips the flag instead of setting it, so a minus inside
        // parentheses cancels them.
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(u'$'))
        t = t.mid(1).trimmed();
    // Looks for the minus a second time because it may stand on either side of the currency mark:
    // "-$3" and "$-3" both give -300.
    if (t.startsWith(u'-')) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    // Commas go wherever they stand; their grouping is not checked.
    t.remove(u',');
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // Lets an amount start with the point: ".5" is 50 cents.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // A third decimal is refused, not rounded. Sixteen whole digits give at most
    // 999,999,999,999,999,999 cents, which fits a qint64, so the multiplication below cannot
    // overflow.
    if (!AllDigits(whole) || (!frac.isEmpty() && !AllDigits(frac)) || frac.size() > 2 || whole.size() > 16)
        return std::nullopt;
    // Pads on the right, since "5" after the point means 50 cents.
    while (frac.size() < 2)
        frac += u'0';
    const qint64 cents = whole.toLongLong() * 100 + frac.toLongLong();
    return negative ? -cents : cents;
}

QString TStoredForm::MoneyToText(qint64 cents) {
    const bool negative = cents < 0;
    // The smallest qint64 has no positive counterpart, so one is added before negating and given
    // back as unsigned: -5 goes through 4 to 5.
    const quint64 a = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    // The sign is written apart from the number because the whole part may be zero: -5 cents must
    // read "-0.05", and "0" alone would lose the minus. The cents are padded to two digits.
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> TStoredForm::DateFromText(const QString& text) {
    const QString t = text.trimmed();
    // Eight digits are decided here as yyyymmdd; an impossible day such as "20241301" does not go
    // on to the other formats.
    if (t.size() == 8 && AllDigits(t)) {
        const QDate d = DateFromStored(t);
        if (d.isValid())
            return d;
        return std::nullopt;
    }
    // The set format comes before the fixed ones, so it decides ambiguous dates: under dd/MM/yyyy,
    // "03/04/2024" is 3 April. A text that fails it and ISO is still tried month first.
    QDate d = QDate::fromString(t, DateTextFormat());
    if (d.isValid())
        return d;
    d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    for (const char* f : {"M/d/yyyy", "MM/dd/yyyy"}) {
        d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Folds case and trims first; a word outside the two lists gives nothing, which leaves it to the
// caller whether that is an error.
std::optional<bool> TStoredForm::BoolFromText(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == u"T" || t == u"TRUE" || t == u"Y" || t == u"YES" || t == u"1")
        return true;
    if (t == u"F" || t == u"FALSE" || t == u"N" || t == u"NO" || t == u"0")
        return false;
    return std::nullopt;
}

bool TStoredForm::IsTextType(TFieldType type) {
    switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
        return true;
    default:
        return false;
    }
}

QVariant TStoredForm::TextToStored(const TFieldDef& field, const QString& text) {
    // Non-text types need parsing, so they take the full route through ToStored; the rest of this
    // method must give the same results for text as its Alpha and Memo branch.
    if (field.Type != TFieldType::Alpha && field.Type != TFieldType::Memo)
        return ToStored(field, text);
    if (text.isEmpty())
        return QVariant();
    // The width counts QChar units, and a Size of zero or less means no limit.
    if (field.Type == TFieldType::Alpha && field.Size > 0 && text.size() > field.Size)
        return text.left(field.Size);
    return text;
}

// First settles what is NULL, then converts by field type. Each branch separates text, which must
// parse in full, from typed values, which go through QVariant's conversions, and checks the result
// before it is stored.
QVariant TStoredForm::ToStored(const TFieldDef& field, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int typeId = value.metaType().id();
    // Byte arrays and single characters are treated like strings, so they meet the same parsers.
    const bool isText = typeId == QMetaType::QString || typeId == QMetaType::QByteArray ||
                        typeId == QMetaType::QChar;
    const QString text = isText ? value.toString() : QString();
    // This test is on the raw text: blanks alone are not empty, so they are kept in an Alpha field
    // and raise BadValue in an Integer one.
    if (isText && text.isEmpty())
        return QVariant();

    switch (field.Type) {
    case TFieldType::Alpha:
    case TFieldType::Memo: {
        QString s;
        // Dates and Booleans get their own text form here, yyyymmdd and T or F, instead of the one
        // QVariant would choose.
        if (typeId == QMetaType::QDate)
            s = DateToStored(value.toDate());
        else if (typeId == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        else
            s = isText ? text : value.toString();
        if (field.Type == TFieldType::Alpha && field.Size > 0 && s.size() > field.Size)
            s.truncate(field.Size);
        // Catches values whose conversion to text yields nothing, so text fields hold NULL and not
        // an empty string.
        if (s.isEmpty())
            return QVariant();
        return s;
    }
    case TFieldType::Short:
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
        qint64 v = 0;
        if (isText) {
            const auto parsed = IntFromText(text);
            if (!parsed)
                BadValue(value, field, "integer");
            v = *parsed;
        } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
            // Floating point values are rounded to the nearest integer, so 2.6 is kept as 3.
            v = qRound64(value.toDouble());
        } else {
            bool ok = false;
            v = value.toLongLong(&ok);
            if (!ok)
                BadValue(value, field, "integer");
        }
        // SQLite integers hold 64 bits, so the column would take any of these values; the field's
        // range is enforced here. 32767 fits a Short, 32768 raises.
        if (field.Type == TFieldType::Short && (v < -32768 || v > 32767))
            BadValue(value, field, "short integer");
        if (field.Type != TFieldType::Short && (v < INT32_MIN || v > INT32_MAX))
            BadValue(value, field, "integer");
        return QVariant::fromValue<qlonglong>(v);
    }
    case TFieldType::Logical: {
        if (isText) {
            const auto b = BoolFromText(text);
            if (!b)
                BadValue(value, field, "Boolean");
            return QVariant::fromValue<qlonglong>(*b ? 1 : 0);
        }
        // Any nonzero number counts as true, while the text "5" raises above.
        return QVariant::fromValue<qlonglong>(value.toBool() ? 1 : 0);
    }
    case TFieldType::Date: {
        QDate d;
        if (isText) {
            const auto parsed = DateFromText(text);
            if (!parsed)
                BadValue(value, field, "date");
            d = *parsed;
        } else if (typeId == QMetaType::QDateTime) {
            // The time of day is dropped.
            d = value.toDateTime().date();
        } else {
            d = value.toDate();
        }
        // Also catches values that QVariant cannot turn into a date, since toDate then gives an
        // invalid one.
        if (!d.isValid())
            BadValue(value, field, "date");
        return DateToStored(d);
    }
    case TFieldType::Time: {
        QTime t;
        if (isText) {
            const auto parsed = TimeFromText(text);
            if (!parsed)
                BadValue(value, field, "time");
            t = *parsed;
        } else if (typeId == QMetaType::QDateTime) {
            t = value.toDateTime().time();
        } else {
            t = value.toTime();
        }
        if (!t.isValid())
            BadValue(value, field, "time");
        return TimeToStored(t);
    }
    case TFieldType::DateTime: {
        QDateTime dt;
        if (isText) {
            const auto parsed = DateTimeFromText(text);
            if (!parsed)
                BadValue(value, field, "date and time");
            dt = *parsed;
        } else if (typeId == QMetaType::QDate) {
            // A plain date becomes midnight of that day.
            dt = QDateTime(value.toDate(), QTime(0, 0));
        } else {
            dt = value.toDateTime();
        }
        if (!dt.isValid())
            BadValue(value, field, "date and time");
        return DateTimeToStored(dt);
    }
    // The unit depends on the type given: text and floating point are amounts, integers are
    // already cents. The text "12" and the double 12.0 are kept as "1200", the integer 12 as "12".
    case TFieldType::Money: {
        qint64 cents = 0;
        if (isText) {
            const auto parsed = MoneyFromText(text);
            if (!parsed)
                BadValue(value, field, "money");
            cents = *parsed;
        } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
            // Rounding is needed because the product may fall just short: 19.99 * 100.0 comes out
            // slightly below 1999, and cutting it off would lose a cent.
            cents = qRound64(value.toDouble() * 100.0);
        } else {
            bool ok = false;
            cents = value.toLongLong(&ok);
            if (!ok)
                BadValue(value, field, "money");
        }
        return MoneyToStored(cents);
    }
    case TFieldType::Float: {
        bool ok = false;
        // Text is trimmed and read with a decimal point whatever the locale.
        const double d = isText ? text.trimmed().toDouble(&ok) : value.toDouble(&ok);
        if (!ok)
            BadValue(value, field, "floating point");
        return d;
    }
    }
    return QVariant();
}

// Does not raise on content it cannot read: a date or time that does not parse comes back as an
// invalid QVariant, just like NULL. Callers who need to see the raw content can use TextOf.
QVariant TStoredForm::FromStored(TFieldType type, const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
        // Text is kept as text: hand it over without QVariant's conversion machinery.
        if (stored.metaType().id() == QMetaType::QString)
            return *static_cast<const QString*>(stored.constData());
        return stored.toString();
    case TFieldType::Short:
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QVariant::fromValue<qlonglong>(stored.toLongLong());
    case TFieldType::Logical:
        // A Logical may also arrive as text, for instance "T"; text that is neither true nor false
        // reads as false.
        if (stored.metaType().id() == QMetaType::QString)
            return BoolFromText(stored.toString()).value_or(false);
        return stored.toLongLong() != 0;
    case TFieldType::Date: {
        const QDate d = DateFromStored(stored.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TFieldType::Time: {
        const QTime t = TimeFromStored(stored.toString());
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case TFieldType::DateTime: {
        const QDateTime t = DateTimeFromStored(stored.toString());
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case TFieldType::Money:
        // Goes through text, so the cents are read the same whether SQLite hands them over as TEXT
        // or INTEGER.
        return QVariant::fromValue<qlonglong>(stored.toString().trimmed().toLongLong());
    case TFieldType::Float:
        return stored.toDouble();
    }
    return QVariant();
}

QString TStoredForm::TextOf(TFieldType type, const QVariant& stored) {
    // Text kept as text (most cells of a walk): handed over before QVariant's slower checks.
    if ((type == TFieldType::Alpha || type == TFieldType::Memo) && stored.metaType().id() == QMetaType::QString)
        return *static_cast<const QString*>(stored.constData());
    if (!stored.isValid() || stored.isNull())
        return QString();
    switch (type) {
    case TFieldType::Alpha:
    case TFieldType::Memo:
        return stored.toString();
    case TFieldType::Short:
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QString::number(stored.toLongLong());
    case TFieldType::Logical:
        // Takes the detour through FromStored so that text and integer forms are judged by one
        // rule.
        return FromStored(type, stored).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Date: {
        const QDate d = DateFromStored(stored.toString());
        // Content that is no valid date is shown as it stands, so it remains visible to the user;
        // the time branches below do the same.
        return d.isValid() ? d.toString(DateTextFormat()) : stored.toString();
    }
    case TFieldType::Time: {
        const QTime t = TimeFromStored(stored.toString());
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : stored.toString();
    }
    case TFieldType::DateTime: {
        const QDateTime t = DateTimeFromStored(stored.toString());
        return t.isValid() ? t.toString(DateTextFormat() + QStringLiteral(" HH:mm:ss")) : stored.toString();
    }
    case TFieldType::Money:
        return MoneyToText(stored.toString().trimmed().toLongLong());
    case TFieldType::Float:
        // Fifteen significant digits hide binary noise: the sum of 0.1 and 0.2 shows as 0.3.
        return QString::number(stored.toDouble(), 'g', 15);
    }
    return QString();
}

// Money falls under TEXT with the dates, so a plain comparison puts "1000" before "200"; SQL that
// compares amounts has to cast.
const char* TStoredForm::SqlType(TFieldType type) {
    switch (type) {
    case TFieldType::Short:
    case TFieldType::Integer:
    case TFieldType::AutoInc:
    case TFieldType::Logical:
        return "INTEGER";
    case TFieldType::Float:
        return "REAL";
    default:
        return "TEXT";
    }
}

namespace {
struct TTypeName {
    TFieldType Type;
    const char* Name;
};
// Used for both directions below, so a new field type needs its entry here; without one TypeName
// would report it as Alpha.
constexpr TTypeName TypeNames[] = {
    {TFieldType::Alpha, "Alpha"},       {TFieldType::Short, "Short"},       {TFieldType::Integer, "Integer"},
    {TFieldType::AutoInc, "AutoInc"},   {TFieldType::Logical, "Logical"},   {TFieldType::Date, "Date"},
    {TFieldType::Memo, "Memo"},         {TFieldType::Float, "Float"},       {TFieldType::Money, "Money"},
    {TFieldType::Time, "Time"},         {TFieldType::DateTime, "DateTime"},
};
} // namespace

QString TStoredForm::TypeName(TFieldType type) {
    for (const auto& t : TypeNames)
        if (t.Type == type)
            return QLatin1String(t.Name);
    return QStringLiteral("Alpha");
}

// Ignores case, and leaves an unknown name to the caller instead of falling back to a type.
std::optional<TFieldType> TStoredForm::TypeFromName(const QString& name) {
    for (const auto& t : TypeNames)
        if (name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
            return t.Type;
    return std::nullopt;
}
