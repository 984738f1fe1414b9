#pragma once
#include <QString>

// The twenty VIN-error flags both VIN stand-ins (the local decoder and the web service) report:
// a text of twenty characters, one a flag, "1" raised and "0" clear, in this order (position
// from 1). "00000000000000000000" is a VIN decoded without any fault.
//    1  the VIN is not 17 characters long
//    2  a character is not a digit or a capital letter, or is I, O or Q
//    3  the check digit (ninth character) does not match
//    4  the model-year character (tenth) is not a year code
//    5  the manufacturer identifier (first three characters) is not known
//    6  the vehicle descriptor (first eight characters) is not in the decoder's table
//    7  characters were corrected before decoding (I to 1, O and Q to 0, lower to upper case)
//    8-20 reserved, always "0"
namespace VinErrorFlags {

enum TFlag {
    vfLength = 1,
    vfCharacter = 2,
    vfCheckDigit = 3,
    vfModelYear = 4,
    vfManufacturer = 5,
    vfDescriptor = 6,
    vfFixedUp = 7,
};

constexpr int FlagCount = 20;

inline QString Clear() { return QString(FlagCount, QChar('0')); }

inline void Raise(QString& flags, TFlag flag) {
    if (flags.size() != FlagCount)
        flags = Clear();
    flags[int(flag) - 1] = QChar('1');
}

inline bool IsRaised(const QString& flags, TFlag flag) {
    return flags.size() == FlagCount && flags[int(flag) - 1] == QChar('1');
}

// True when no flag other than the fix-up note is raised: the VIN decoded.
inline bool Decoded(const QString& flags) {
    if (flags.size() != FlagCount)
        return false;
    for (int i = 0; i < FlagCount; ++i)
        if (flags[i] != QChar('0') && i + 1 != vfFixedUp)
            return false;
    return true;
}

} // namespace VinErrorFlags
