#pragma once
#include <QtGlobal>

// The fixed constants of the field encryption, shared by the program and every import plug-in.
// Changing any of them makes the stored values of every station unreadable.
namespace KeyMaterial {
// Chaining seeds of the machine identifier and of the two halves of the database key.
inline constexpr quint8 IdSeed = 0x5A;
inline constexpr quint8 KeySeedLow = 0xC3;
inline constexpr quint8 KeySeedHigh = 0x3E;
// Default of the setting that stands in for a key half when the serial cannot be read.
inline constexpr const char* DefaultFailureKeyText = "MRLWNOSR";
// Name of that setting in CONFIG.INI (section "APPLICATION").
inline constexpr const char* FailureKeySetting = "EncKeyFailureText";
// Appended to a stored value whose base64 text has no "=".
inline constexpr const char* Marker = "_!*^~=#-";
inline constexpr int EncIdentifierLength = 8;
} // namespace KeyMaterial
