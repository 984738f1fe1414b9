#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The machine identifier (PCID) and the machine-bound database key, both derived at run time
// from the station's volume serial (TMachineIdentity); the key is never stored.
//
// Chaining a serial with a seed: a running byte starts at the seed; each of the serial's four
// bytes (little-endian order) is XORed into it and the running byte is kept in its place.
// PCID is the serial chained with the id seed in hex ("BAD CODE" when the serial cannot be
// read); the key is the serial chained with the two key seeds, 8 hex digits each. On a machine
// without a readable serial each key half is the failure text, a setting (see KeyMaterial.h).
class TMarlowSecurity {
public:
    using TSerialSource = std::function<std::optional<quint32>()>;

    // The machine identifier of this station.
    static QString PCID();
    // The 16-character database key of the machine with identifier machineId (this machine when
    // empty). Throws TConvertError when machineId is not hexadecimal, has an odd number of
    // digits or more than 8.
    static QString GetENCKEY(const QString& machineId = QString());

    // The same derivations from a given serial (nothing: unreadable).
    static QString PCIDOf(std::optional<quint32> serial);
    static QString ENCKEYOf(std::optional<quint32> serial);

    static quint32 Chain(quint32 serial, quint8 seed);
    static quint32 Unchain(quint32 chained, quint8 seed);

    // The key-half text used when the serial cannot be read; the program sets it from the
    // setting "EncKeyFailureText" at start-up. Defaults to the setting's default.
    static void SetFailureKeyText(const QString& text);
    static QString FailureKeyText();

    // Where the serial comes from; defaults to TMachineIdentity. Tests replace it; an empty
    // function restores the default.
    static void SetSerialSource(TSerialSource source);

private:
    static std::optional<quint32> Serial();
    static QString Hex(quint32 bytes);
};
