#pragma once
#include <QString>

// The VIN check-digit rule of the North American VIN: false unless vin has exactly 17
// characters, all of "0123456789ABCDEFGHJKLMNPRSTUVWXYZ" (lower case, I, O and Q are invalid),
// and the weighted sum of their values modulo 11 ("X" for 10) equals the ninth character.
bool VinCheckDigitValid(const QString& vin);
