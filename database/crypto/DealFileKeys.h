#pragma once
#include <QtGlobal>

// The fixed constants of deal-file scrambling, shared by the program and every import plug-in.
// Dealer systems scramble their export files with the same values; changing one makes every
// scrambled deal file unreadable. Each can be overridden by one CONFIG.INI setting (section
// "APPLICATION") that only TDealFileScrambler reads.
namespace DealFileKeys {
// Key of the maker group's dealer-system files (".KPX"), 17 bytes.
inline constexpr int KpxKeyLength = 17;
inline constexpr quint8 KpxKey[KpxKeyLength] = {0x87, 0xE1, 0x37, 0xD4, 0x87, 0xC7, 0xEF, 0x87, 0x3E,
                                                0xB9, 0xD9, 0x5C, 0x8D, 0x07, 0xFA, 0xD4, 0xBD};
// Added (modulo 256) to each byte of the 12-byte key header of a header-key file (".REY" rule).
inline constexpr quint8 ReyOffset = 0x6E;
inline constexpr int ReyHeaderLength = 12;
// Settings that override them: the key as 34 hexadecimal digits, the offset as 0 to 255.
inline constexpr const char* KpxKeySetting = "DealFileKpxKey";
inline constexpr const char* ReyOffsetSetting = "DealFileReyOffset";
} // namespace DealFileKeys
