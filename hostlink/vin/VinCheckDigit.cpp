/*
 * Computes the check digit from two tables, character values and position weights, and compares it
 * with the one in the VIN.
 */
#include "hostlink/vin/VinCheckDigit.h"

bool VinCheckDigitValid(const QString& vin) {
    static const QString characters = QStringLiteral("0123456789ABCDEFGHJKLMNPRSTUVWXYZ");
    // The value of each character of the list above, in the same order.
    static const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8,
                                 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    // The ninth weight is 0, so the check digit does not count itself. Seventeen "1"s sum to 89,
    // and 89 % 11 = 1 matches.
    static const int weights[] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    if (vin.size() != 17)
        return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const qsizetype at = characters.indexOf(vin[i]);
        if (at < 0)
            return false;
        sum += values[at] * weights[i];
    }
    const int rest = sum % 11;
    return vin[8] == (rest == 10 ? QChar('X') : QChar('0' + rest));
}
