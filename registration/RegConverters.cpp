/*
 * Converts registration values between the form shown to the user and the form stored in the
 * table. Split and Join functions work as pairs around fixed widths or a "|" separator, and a
 * change to one side must be made in the other. The functions keep no state.
 */
#include "registration/RegConverters.h"

#include <QDateTime>

namespace RegConverters {

// Keeps 20 characters and drops the rest: "ANNA MARIA LOUISE" gives "ANNA_MARIA" and "_LOUISE".
void SplitMiddleName(const QString& shown, QString& first, QString& second) {
    QString stored = shown;
    stored.replace(u' ', u'_');
    first = stored.left(10);
    second = stored.mid(10, 10);
}

QString JoinMiddleName(const QString& first, const QString& second) {
    QString shown = first + second;
    shown.replace(u'_', u' ');
    return shown;
}

// The first 22 characters are the certificate, the next 8 the extra tax; anything past 30 is
// dropped.
void SplitAgencyRef(const QString& shown, QString& certificate, QString& extraTax) {
    certificate = shown.left(22);
    extraTax = shown.mid(22, 8);
}

// A null certificate hides the extra tax as well.
QString JoinAgencyRef(bool certificateNull, const QString& certificate, const QString& extraTax) {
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
    const QDateTime at = QDateTime::fromString(shown, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("yyyyMMddHHmmss")) : QString();
}

// Only the first bar separates: "A|B|C" gives "A" and "B|C".
void SplitPair(const QString& stored, QString& first, QString& second) {
    const qsizetype bar = stored.indexOf(u'|');
    if (bar < 0) {
        first = stored;
        second.clear();
        return;
    }
    first = stored.left(bar);
    second = stored.mid(bar + 1);
}

QString JoinPair(const QString& first, const QString& second) { return first + u'|' + second; }

// Parts count from 1, so part 2 of "A|B|C" is "B".
QString Part(const QString& packed, int n) {
    if (n < 1)
        return QString();
    const QStringList parts = packed.split(u'|');
    return n <= parts.size() ? parts[n - 1] : QString();
}

QString Pack(const QStringList& parts) { return parts.join(u'|'); }

// The width includes the bars: three parts of 4 characters need 14.
QString PackProblem(const QStringList& parts, int width) {
    for (const QString& part : parts)
        if (part.contains(u'|'))
            return QStringLiteral("holds \"|\"");
    if (Pack(parts).size() > width)
        return QStringLiteral("is longer than %1 characters").arg(width);
    return QString();
}

} // namespace RegConverters
