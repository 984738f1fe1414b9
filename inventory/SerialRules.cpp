/*
 * Steps, checks and compares serial numbers held as plain text. For stepping, NextSerial resolves
 * the template with ConvertMask, and IncrementSerial lists its wheels through BuildMask, then
 * raises the first wheel and calls PropagateCarry once per step. For ordering, InvCmp compares
 * rearranged keys, and the overlap functions build on it alone. Nothing is kept between calls, so
 * results depend only on the arguments.
 */
#include "inventory/SerialRules.h"

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsCapital(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

// Adds one to the character code without wrapping, so "9" becomes ":" and "Z" becomes "[".
// PropagateCarry looks for these two characters to see that a wheel has overflowed.
void Raise(QString& serial, int position) {
    if (position < 1 || position > serial.size())
        throw ESerialRange(QStringLiteral("Serial %1 has no position %2").arg(serial).arg(position));
    QChar& c = serial[position - 1];
    c = QChar(c.unicode() + 1);
}

// Gathers letters and digits separately, each in their original order: "12-AB3" gives "AB123".
QString OrderKey(const QString& text) {
    if (text.size() > 255)
        throw ESerialRange(QStringLiteral("Serial text longer than 255 characters"));
    QString letters, digits;
    for (QChar c : text) {
        if (IsCapital(c))
            letters += c;
        else if (IsDigit(c))
            digits += c;
    }
    return letters + digits;
}

} // namespace

QString ConvertMask(const QString& SerNum, const QString& Mask) {
    QString resolved = Mask;
    for (qsizetype i = 0; i < resolved.size(); ++i) {
        if (resolved[i] != QLatin1Char('x'))
            continue;
        // Only an "x" place needs a serial character here. A serial too short for a "9" or "a"
        // wheel passes and is caught when that wheel is raised.
        if (i >= SerNum.size())
            throw ESerialRange(QStringLiteral("Serial %1 is shorter than its template %2").arg(SerNum, Mask));
        resolved[i] = IsDigit(SerNum[i]) ? QLatin1Char('9') : QLatin1Char('a');
    }
    return resolved;
}

int BuildMask(TMask& mask, const QString& xMask) {
    mask.fill(0);
    int count = 0;
    // Two passes from the right, digits before letters, give the carry order: "a9a9" yields the
    // positions 4, 2, 3, 1.
    for (QChar wheel : {QLatin1Char('9'), QLatin1Char('a')}) {
        for (qsizetype i = xMask.size() - 1; i >= 0; --i) {
            if (xMask[i] != wheel)
                continue;
            if (count == int(mask.size()))
                throw ESerialRange(QStringLiteral("Template %1 has more than ten wheels").arg(xMask));
            mask[size_t(count++)] = quint8(i + 1);
        }
    }
    return count;
}

// Example under "aa9": "AN9" arrives as "AN:", the digit returns to "0" and N is raised to O,
// which is moved on to P, giving "AP0". The loop ends at the first wheel that did not overflow.
void PropagateCarry(QString& serial, const TMask& mask, int wheels) {
    for (int i = 0; i < wheels; ++i) {
        const int pos = mask[size_t(i)];
        if (pos < 1 || pos > serial.size())
            throw ESerialRange(QStringLiteral("Serial %1 has no position %2").arg(serial).arg(pos));
        QChar& c = serial[pos - 1];
        if (c == QLatin1Char(':'))
            c = QLatin1Char('0');
        else if (c == QLatin1Char('['))
            c = QLatin1Char('A');
        else
            return;
        // Past the most significant wheel the odometer simply wraps; that serial is never used.
        if (i + 1 >= wheels)
            return;
        const int next = mask[size_t(i + 1)];
        Raise(serial, next);
        if (serial[next - 1] == QLatin1Char('O'))
            serial[next - 1] = QLatin1Char('P');
    }
}

QString IncrementSerial(const QString& serial, const QString& xMask, int count) {
    if (count < 0 || count > 65535)
        throw ESerialRange(QStringLiteral("Step count %1 outside 0 to 65535").arg(count));
    QString result = serial;
    if (count == 0)
        return result;
    TMask mask;
    const int wheels = BuildMask(mask, xMask);
    if (wheels == 0)
        return result;
    // Steps are taken singly so that each carry gets its own skip of "O". The running time
    // therefore grows with count.
    for (int step = 0; step < count; ++step) {
        Raise(result, mask[0]);
        PropagateCarry(result, mask, wheels);
    }
    return result;
}

void NextSerial(QString& serial, const QString& Template, int IncrementCnt) {
    // Cutting the template to ten characters first keeps it within the ten places of TMask and
    // leaves any later "x" unresolved.
    const QString xMask = ConvertMask(serial, Template.left(10)).left(10);
    serial = IncrementSerial(serial, xMask, IncrementCnt);
}

QString StepTemplate(const QString& beginTemplate, const QString& endTemplate) {
    auto isWheel = [](QChar c) { return c == QLatin1Char('9') || c == QLatin1Char('a') || c == QLatin1Char('x'); };
    // The longer template sets the length. With "A99" and "a99" the result is "a99"; with
    // "AAA9999" and "zzz9999" it stays "AAA9999".
    QString result = beginTemplate.size() >= endTemplate.size() ? beginTemplate : endTemplate;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar b = i < beginTemplate.size() ? beginTemplate[i] : QChar();
        const QChar e = i < endTemplate.size() ? endTemplate[i] : QChar();
        if (isWheel(b))
            result[i] = b;
        else if (isWheel(e))
            result[i] = e;
        else if (!b.isNull())
            result[i] = b;
    }
    return result;
}

bool SerialMatchesTemplates(const QString& serial, const QString& beginTemplate, const QString& endTemplate,
                            bool allowLetterO) {
    if (!allowLetterO && serial.contains(QLatin1Char('O')))
        return false;
    if (serial.contains(QLatin1Char(' ')))
        return false;
    if (serial.size() != beginTemplate.size())
        return false;
    bool valid = true;
    for (qsizetype i = 0; i < beginTemplate.size(); ++i) {
        const QChar t = beginTemplate[i];
        const QChar c = serial[i];
        if (t == QLatin1Char('9')) {
            valid = valid && IsDigit(c);
        } else if (t == QLatin1Char('a')) {
            valid = valid && IsCapital(c);
        } else if (IsCapital(t)) {
            // The loop goes on after a mismatch, so an end template that is too short raises
            // ESerialRange even for a serial that has already failed.
            if (i >= endTemplate.size())
                throw ESerialRange(QStringLiteral("End template %1 is shorter than begin template %2")
                                       .arg(endTemplate, beginTemplate));
            valid = valid && c.unicode() <= 0xFF && c >= t && c <= endTemplate[i];
        }
    }
    return valid;
}

bool ConvertNumericField(const QString& text, quint16& count) {
    const QString t = text.trimmed();
    // Nine digits at most fit an int, so toInt cannot overflow. On false, count keeps its former
    // value.
    if (t.isEmpty() || t.size() > 9)
        return false;
    for (QChar c : t)
        if (!IsDigit(c))
            return false;
    const int value = t.toInt();
    if (value > 65535)
        return false;
    count = quint16(value);
    return true;
}

// Digits compare as text, not by value: "A10" sorts before "A9". Numeric order therefore needs
// serials of equal layout.
int InvCmp(const QString& Str1, const QString& Str2) {
    return OrderKey(Str1).compare(OrderKey(Str2));
}

QString OverlapText(const QString& tagCode, const QString& low, const QString& high, const QString& begin,
                    const QString& end) {
    // The shared part runs from the later start to the earlier end: 150 to 250 against the series
    // 100 to 200 reports 150 to 200. The text makes sense only for ranges that overlap.
    const QString first = InvCmp(begin, low) > 0 ? begin : low;
    const QString last = InvCmp(end, high) < 0 ? end : high;
    const QString series = tagCode.isEmpty() ? QStringLiteral("Series ") : QStringLiteral("Series %1 ").arg(tagCode);
    return series + QStringLiteral("%1 to %2 already holds %3 to %4.").arg(low, high, first, last);
}

bool SerialRangesOverlap(const QString& low, const QString& high, const QString& begin, const QString& end) {
    const bool beginInside = InvCmp(low, begin) <= 0 && InvCmp(begin, high) <= 0;
    const bool endInside = InvCmp(low, end) <= 0 && InvCmp(end, high) <= 0;
    // Catches a range enclosing the series, such as 050 to 250 around 100 to 200, where neither
    // end lies inside. The tests expect begin not to come after end.
    const bool around = InvCmp(begin, low) < 0 && InvCmp(end, high) > 0;
    return beginInside || endInside || around;
}
