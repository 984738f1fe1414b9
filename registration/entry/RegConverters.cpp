/*
 * Converts between the texts shown in controls and the shapes kept in columns, mostly in opposite
 * pairs of functions that share no state. The splits cut at fixed positions or at a bar, and text
 * past the last fixed position is dropped. Time stamps that cannot be read become empty strings.
 * PackProblem has to be asked before Pack, since Pack itself checks nothing.
 */
#include "registration/entry/RegConverters.h"

#include <QDateTime>

namespace RegConverters {

void SplitMiddleName(const QString& shown, QString& first, QString& second) {
    QString stored = shown;
    // Blanks are replaced before the cut, so one that falls on the edge of a column is kept as an
    // underscore. On the way back every underscore becomes a blank, typed ones included.
    stored.replace(u' ', u'_');
    first = stored.left(10);
    second = stored.mid(10, 10);
}

QString JoinMiddleName(const QString& first, const QString& second) {
    QString shown = first + second;
    shown.replace(u'_', u' ');
    return shown;
}

void SplitAgencyRef(const QString& shown, QString& certificate, QString& extraTax) {
    certificate = shown.left(22);
    extraTax = shown.mid(22, 8);
}

QString JoinAgencyRef(bool certificateNull, const QString& certificate, const QString& extraTax) {
    // Only NULL hides the extra tax part; an empty certificate still shows it.
    return certificateNull ? QString() : certificate + extraTax;
}

bool CheckedYN(const QString& stored) {
    return stored.startsWith(u'T', Qt::CaseInsensitive) || stored.startsWith(u'Y', Qt::CaseInsensitive);
}

bool CheckedStrict(const QString& stored) { return stored == u"Y"; }

QString TimeStampShown(const QString& stored) {
    const QDateTime at = QDateTime::fromString(stored, QStringLiteral("yyyyMMddHHmmss"));
    return at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) : QString();
}

QString TimeStampStored(const QString& shown) {
    // The usual shape is read by hand (every save reads it, and the format parser is slow);
    // anything else, and a time the local clock skips, goes the parser's way.
    static constexpr char16_t Shape[] = u"00/00/0000 00:00:00";
    if (shown.isEmpty())
        return QString();
    bool plain = shown.size() == 19;
    // The test for codes below 128 is needed because isDigit also accepts digits of other scripts.
    for (qsizetype i = 0; plain && i < 19; ++i)
        plain = Shape[i] == u'0' ? shown[i].isDigit() && shown[i].unicode() < 128 : shown[i] == Shape[i];
    if (plain) {
        auto number = [&shown](qsizetype from, qsizetype count) { return shown.mid(from, count).toInt(); };
        // For 03/09/2024 14:05:00 this reads 2024, 3 and 9, and the result is 20240309140500.
        const QDate date(number(6, 4), number(0, 2), number(3, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2));
        if (date.isValid() && time.isValid()) {
            const QDateTime at(date, time);
            // A time skipped by the clock change may come back shifted or invalid, so it is
            // compared with what was read.
            if (at.isValid() && at.date() == date && at.time() == time)
                return shown.mid(6, 4) + shown.mid(0, 2) + shown.mid(3, 2) + shown.mid(11, 2) + shown.mid(14, 2) +
                       shown.mid(17, 2);
        }
    }
    const QDateTime at = QDateTime::fromString(shown, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

void SplitPair(const QString& stored, QString& first, QString& second) {
    const qsizetype bar = stored.indexOf(u'|');
    if (bar < 0) {
        first = stored;
        second.clear();
        return;
    }
    first = stored.left(bar);
    // Only the first bar divides: "a|b|c" gives "a" and "b|c".
    second = stored.mid(bar + 1);
}

QString JoinPair(const QString& first, const QString& second) { return first + u'|' + second; }

QString Part(const QString& packed, int n) {
    if (n < 1)
        return QString();
    const QStringList parts = packed.split(u'|');
    return n <= parts.size() ? parts[n - 1] : QString();
}

QString Pack(const QStringList& parts) { return parts.join(u'|'); }

QString PackProblem(const QStringList& parts, int width) {
    for (const QString& part : parts)
        if (part.contains(u'|'))
            return QStringLiteral("holds \"|\"");
    // The packed length without packing: the parts and a "|" between each two.
    qsizetype length = parts.isEmpty() ? 0 : parts.size() - 1;
    for (const QString& part : parts)
        length += part.size();
    // Parts of 20, 0 and 24 characters make 46 with their two bars, one over the default width of
    // 45.
    if (length > width)
        return QStringLiteral("is longer than %1 characters").arg(width);
    return QString();
}

} // namespace RegConverters
