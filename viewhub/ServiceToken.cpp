/*
 * Turns the service parameters into a signed token. The claims are written as JSON in the order of
 * the name list, header and claims are each Base64url-coded and joined by a dot, and the HMAC of
 * that text becomes the third part. The two date claims go from locale text through a date-time
 * number to Unix seconds and are written as bare numbers; the others are strings. The parts are
 * filled last, so a failed build leaves them untouched.
 */
#include "viewhub/ServiceToken.h"

#include <QDateTime>
#include <cmath>
#include <openssl/evp.h>

namespace {
// The range of the platform's date-time numbers: 1 January 0001 up to, not including,
// 1 January 10000.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958466.0;
constexpr qint64 MSecsPerDay = 86400000;
} // namespace

const QStringList& TServiceToken::ClaimNames() {
    static const QStringList names{"iss",         "aud",  "iat", "exp", "userId", "application", "applicationInstance",
                                   "userApps", "clientIdType", "clientIdValue", "role"};
    return names;
}

qint64 TServiceToken::DateTimeToUnix(double serial, const QTimeZone* zone) {
    // The whole part counts days from 30 December 1899; the fraction is the time of day, also for
    // dates before that day (-1.25 is 29 December 1899, 06:00).
    const double whole = std::trunc(serial);
    // Rounding can bring the fraction up to a full day of 86400000 ms; the next two lines then
    // carry it over as one more day at 00:00.
    const qint64 msecs = std::llround(std::fabs(serial - whole) * MSecsPerDay);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)).addDays(msecs / MSecsPerDay);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs % MSecsPerDay));
    const QDateTime local = zone ? QDateTime(date, time, *zone) : QDateTime(date, time, Qt::LocalTime);
    const qint64 ms = local.toMSecsSinceEpoch();
    // Rounds down before 1970 as well: -1500 ms gives -((1500 + 999) / 1000) = -2, where plain
    // division would give -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

bool TServiceToken::DateTimeTextToUnix(const QString& text, const QLocale& locale, const QTimeZone* zone,
                                       qint64& seconds, QString& error) {
    QLocale reader(locale);
    // Where the comma groups digits, "45,123" is refused instead of being read as 45123.
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(text.trimmed(), &ok);
    // A not-a-number must be caught here, because both comparisons of the range check below are
    // false for it.
    if (!ok || !std::isfinite(value)) {
        error = QStringLiteral("'%1' is not a valid floating point value").arg(text);
        return false;
    }
    if (value < MinDateTime || value >= MaxDateTime) {
        error = QStringLiteral("'%1' is not a valid date and time").arg(QString::number(value, 'g', 15));
        return false;
    }
    seconds = DateTimeToUnix(value, zone);
    return true;
}

QByteArray TServiceToken::JsonString(const QString& value) {
    QByteArray out = "\"";
    const QByteArray utf8 = value.toUtf8();
    for (char ch : utf8) {
        // Bytes from 0x80 up belong to multi-byte characters and are copied unchanged. As signed
        // values they would be negative and pass for control characters in the test against 0x20.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20)
                out += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0')).toLatin1();
            else
                out += ch;
        }
    }
    out += '"';
    return out;
}

QByteArray TServiceToken::Base64Url(const QByteArray& data) {
    // This alphabet has - and _ in place of + and /, so the token can stand in a web address
    // without escaping.
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray TServiceToken::HmacSha512(const QByteArray& key, const QByteArray& data) {
    // An empty key still needs a valid pointer for OpenSSL.
    static const unsigned char noKey = 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    size_t length = 0;
    const void* keyBytes = key.isEmpty() ? static_cast<const void*>(&noKey) : key.constData();
    // A successful HMAC-SHA512 is 64 bytes long, so an empty result can stand for failure;
    // BuildServiceToken tests for that.
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA512", nullptr, keyBytes, static_cast<size_t>(key.size()),
                   reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()), digest,
                   sizeof digest, &length))
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length));
}

bool TServiceToken::BuildServiceToken(const TServiceParams& params, TParts& parts, QString& error,
                                      const QLocale& locale, const QTimeZone* zone) {
    QByteArray claims = "{";
    for (const QString& name : ClaimNames()) {
        if (claims.size() > 1)
            claims += ',';
        claims += JsonString(name) + ':';
        if (name == QLatin1String("iat") || name == QLatin1String("exp")) {
            qint64 seconds = 0;
            // A missing date claim reads as empty text, which is no number, so the build fails;
            // another missing claim is written as "".
            if (!DateTimeTextToUnix(params.Value(name), locale, zone, seconds, error))
                return false;
            claims += QByteArray::number(seconds);
        } else {
            claims += JsonString(params.Value(name));
        }
    }
    claims += '}';

    const QByteArray header = R"({"alg":"HS512","typ":"JWT"})";
    // The signature covers this coded text, dot included, so the same bytes must go into the token
    // unchanged.
    const QByteArray signingInput = Base64Url(header) + '.' + Base64Url(claims);
    const QByteArray signature = HmacSha512(params.Value(QStringLiteral("KEY")).toUtf8(), signingInput);
    if (signature.isEmpty()) {
        error = QStringLiteral("The service token could not be signed.");
        return false;
    }
    parts.HeaderJson = header;
    parts.ClaimsJson = claims;
    parts.Token = signingInput + '.' + Base64Url(signature);
    return true;
}
