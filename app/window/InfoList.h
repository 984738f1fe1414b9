#pragma once
#include <QtGlobal>

// The kinds of child window the main window keeps at most one of, in this order; the ordinal
// is the bit number in TInfoListSet.
enum TInfoList {
    ilRegForm = 0,
    ilRegEntryForm,
    ilInvForm,
    ilInvRptForm,
    ilInqForm,
    ilInqEntryForm,
    ilMaintForm,
    ilDefTemplateEntryForm,
    ilPoForm,
    ilAccountingForm
};

inline constexpr int InfoListKinds = 10;

// A set of child-window kinds held as a 16-bit word (bit n = kind n).
class TInfoListSet {
public:
    constexpr TInfoListSet() = default;
    constexpr explicit TInfoListSet(quint16 bits) : Bits(bits) {}

    constexpr bool Contains(TInfoList kind) const { return (Bits >> int(kind)) & 1u; }
    constexpr void Include(TInfoList kind) { Bits = quint16(Bits | (1u << int(kind))); }
    constexpr void Exclude(TInfoList kind) { Bits = quint16(Bits & ~(1u << int(kind))); }
    constexpr bool IsEmpty() const { return Bits == 0; }
    constexpr quint16 Word() const { return Bits; }
    constexpr bool operator==(const TInfoListSet&) const = default;

private:
    quint16 Bits = 0;
};
