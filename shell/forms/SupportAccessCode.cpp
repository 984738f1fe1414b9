/*
 * Computes a day's code from the date and a rule of two factor and offset pairs, one for the
 * support user id and one for all others. The rule comes from a settings text that is taken whole
 * or replaced whole by the default. Typed text is turned into a number by EnteredCode, whose -1
 * can never pass as a code.
 */
#include "shell/forms/SupportAccessCode.h"

#include <QStringList>

#include "platform/Clock.h"
#include "shell/MarlowIniFile.h"

namespace {
const QString RuleKey = QStringLiteral("SupportAccessRule");
}

QString TSupportAccessCode::DefaultRuleText() {
    const TRule rule;
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rule.SupportFactor)
        .arg(rule.SupportOffset)
        .arg(rule.UserFactor)
        .arg(rule.UserOffset);
}

TSupportAccessCode::TRule TSupportAccessCode::ParseRule(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return TRule();
    qint64 values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toLongLong(&ok);
        if (!ok || values[i] < 0)
            return TRule();
    }
    // A factor sharing a divisor with 10000 would repeat codes within days.
    auto usable = [](qint64 factor) { return factor % 2 != 0 && factor % 5 != 0; };
    // An odd factor that is no multiple of 5 gives 10000 different codes on 10000 successive days;
    // 2500 would give only four.
    if (!usable(values[0]) || !usable(values[2]))
        return TRule();
    return TRule{values[0], values[1], values[2], values[3]};
}

TSupportAccessCode TSupportAccessCode::FromSettings(TMarlowIniFile& store) {
    return TSupportAccessCode(ParseRule(store.GetValue(RuleKey, itString, QString(), DefaultRuleText()).toString()));
}

int TSupportAccessCode::CodeOfTheDay(const QString& userId, const QDate& date) const {
    const qint64 day = date.toJulianDay();
    const bool support = userId.trimmed().compare(SupportUserId, Qt::CaseInsensitive) == 0;
    const qint64 factor = support ? Rule.SupportFactor : Rule.UserFactor;
    const qint64 offset = support ? Rule.SupportOffset : Rule.UserOffset;
    // Reducing both numbers first keeps the product below 100 million. For a day number ending in
    // 0001 the default rule gives 7919 + 1193 = 9112 for support and 4099 + 2741 = 6840 for
    // others.
    return int(((day % 10000) * (factor % 10000) + offset) % 10000);
}

int TSupportAccessCode::EnteredCode(const QString& text) {
    if (text.isEmpty())
        return -1;
    // Checked before toInt, which would also accept a sign or surrounding blanks.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    // Digits too many for an int also give -1.
    return ok ? value : -1;
}

bool IsSupportAccessCode(const QString& text) {
    // Decimal digits alone: a blank around the code makes it no code.
    const int code = TSupportAccessCode::EnteredCode(text);
    return code >= 0 && code == TSupportAccessCode::FromSettings(ConfigIni()).CodeOfTheDay(QString(), TClock::Instance().Today());
}
