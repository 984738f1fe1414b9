#pragma once
#include <QChar>
#include <QString>

// The North American VIN rule both VIN stand-ins (the local decoder and the web service) apply:
// its characters, the model-year codes of the tenth character and the check digit.
namespace VinRule {

// Digits and capital letters without I, O and Q.
inline const QString Characters = QStringLiteral("0123456789ABCDEFGHJKLMNPRSTUVWXYZ");
// The tenth character's codes, 1980 first (30 years on when the seventh character is a letter).
inline const QString YearCodes = QStringLiteral("ABCDEFGHJKLMNPRSTVWXY123456789");

// The check-digit value of a character; -1 for one that has none.
inline int Transliterate(QChar c) {
    if (c.isDigit())
        return c.digitValue();
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    const qsizetype i = letters.indexOf(c);
    return i < 0 ? -1 : values[i];
}

// The check digit the ninth character should hold; '\0' for a VIN that is not 17 characters
// with a value each.
inline QChar CheckDigit(const QString& vin) {
    static const int weights[] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    if (vin.size() != 17)
        return QChar();
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const int value = Transliterate(vin[i]);
        if (value < 0)
            return QChar();
        sum += value * weights[i];
    }
    const int rest = sum % 11;
    return rest == 10 ? QChar('X') : QChar('0' + rest);
}

} // namespace VinRule
