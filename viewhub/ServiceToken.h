#pragma once
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include "viewhub/ServiceParams.h"

// The signed token of the service connect: a JSON Web Token (HS512, JWS compact form) whose
// header and claim members stand in a fixed order, so the JSON is written here by hand.
// Building fails, with the conversion error text, when "iat" or "exp" is not a date-time number.
// The key and the token are secrets: nothing here logs or keeps them.
class TServiceToken {
public:
    struct TParts {
        QByteArray HeaderJson;
        QByteArray ClaimsJson;
        QByteArray Token;
    };

    // The eleven claims, in the order they are written.
    static const QStringList& ClaimNames();

    // Builds header, claim set and signed token from params ("KEY" signs). Date-time numbers are
    // read in locale and taken as local time of zone (the process's local time when zone is null).
    static bool BuildServiceToken(const TServiceParams& params, TParts& parts, QString& error,
                                  const QLocale& locale = QLocale::system(), const QTimeZone* zone = nullptr);

    // A date-time number (days since 30 December 1899 with the day's fraction) as seconds since
    // 1970 UTC; false with the platform's conversion error text when text is no such number.
    static bool DateTimeTextToUnix(const QString& text, const QLocale& locale, const QTimeZone* zone,
                                   qint64& seconds, QString& error);
    static qint64 DateTimeToUnix(double serial, const QTimeZone* zone);

    static QByteArray JsonString(const QString& value);
    static QByteArray Base64Url(const QByteArray& data);
    static QByteArray HmacSha512(const QByteArray& key, const QByteArray& data);
};
