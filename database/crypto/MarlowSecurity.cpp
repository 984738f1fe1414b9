/*
 * Turns the volume serial into the machine identifier and the database key. Both go through Chain
 * and Hex with different seeds; because Unchain reverses Chain, GetENCKEY can recover the serial
 * from another machine's identifier and derive that machine's key. The failure text and serial
 * source are shared statics, read and written under one mutex.
 */
#include "database/crypto/MarlowSecurity.h"

#include "database/crypto/ConvertError.h"
#include "database/crypto/KeyMaterial.h"
#include "platform/MachineIdentity.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& StateLock() {
    static QMutex lock;
    return lock;
}
QString& FailureText() {
    static QString text = QString::fromLatin1(KeyMaterial::DefaultFailureKeyText);
    return text;
}
TMarlowSecurity::TSerialSource& SerialSource() {
    static TMarlowSecurity::TSerialSource source;
    return source;
}

int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

// Each output byte depends on the seed and on all serial bytes up to it. Serial 0x12345678 with
// seed 0x10 runs 10^78=68, 68^56=3E, 3E^34=0A, 0A^12=18 and gives 0x180A3E68, which Hex writes as
// "683E0A18".
quint32 TMarlowSecurity::Chain(quint32 serial, quint8 seed) {
    quint8 running = seed;
    quint32 out = 0;
    for (int i = 0; i < 4; ++i) {
        running ^= static_cast<quint8>(serial >> (8 * i));
        out |= static_cast<quint32>(running) << (8 * i);
    }
    return out;
}

quint32 TMarlowSecurity::Unchain(quint32 chained, quint8 seed) {
    quint8 previous = seed;
    quint32 out = 0;
    for (int i = 0; i < 4; ++i) {
        const auto stored = static_cast<quint8>(chained >> (8 * i));
        out |= static_cast<quint32>(static_cast<quint8>(stored ^ previous)) << (8 * i);
        // The next byte was XORed with the chained byte, not the plain one: 3E^68 gives back 56.
        previous = stored;
    }
    return out;
}

// Two upper-case hex digits per byte, lowest byte first.
QString TMarlowSecurity::Hex(quint32 bytes) {
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("%1").arg((bytes >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString TMarlowSecurity::PCIDOf(std::optional<quint32> serial) {
    if (!serial)
        return QStringLiteral("BAD CODE");
    return Hex(Chain(*serial, KeyMaterial::IdSeed));
}

QString TMarlowSecurity::ENCKEYOf(std::optional<quint32> serial) {
    if (!serial) {
        const QString half = FailureKeyText();
        // An 8-character text is simply doubled to 16; a longer one is cut, so only part of its
        // repeat is kept.
        return (half + half).left(16);
    }
    return (Hex(Chain(*serial, KeyMaterial::KeySeedLow)) + Hex(Chain(*serial, KeyMaterial::KeySeedHigh))).left(16);
}

QString TMarlowSecurity::PCID() { return PCIDOf(Serial()); }

QString TMarlowSecurity::GetENCKEY(const QString& machineId) {
    if (machineId.isEmpty())
        return ENCKEYOf(Serial());
    if (machineId.size() % 2 != 0)
        throw TConvertError(QStringLiteral("Can not convert an odd number of hex digits"));
    if (machineId.size() > 8)
        throw TConvertError(QStringLiteral("Buffer is not large enough to store conversion output"));
    quint32 chained = 0;
    for (int i = 0; i < machineId.size(); i += 2) {
        const int high = HexDigit(machineId.at(i));
        const int low = HexDigit(machineId.at(i + 1));
        // "BAD CODE" passes both length checks and is refused here, at the pair "D ".
        if (high < 0 || low < 0)
            throw TConvertError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(machineId));
        // i advances by two digits, so 4 * i shifts by 0, 8, 16 and 24 bits, the lowest-byte-first
        // order Hex writes.
        chained |= static_cast<quint32>(high * 16 + low) << (4 * i);
    }
    return ENCKEYOf(Unchain(chained, KeyMaterial::IdSeed));
}

void TMarlowSecurity::SetFailureKeyText(const QString& text) {
    QMutexLocker lock(&StateLock());
    FailureText() = text;
}

QString TMarlowSecurity::FailureKeyText() {
    QMutexLocker lock(&StateLock());
    return FailureText();
}

void TMarlowSecurity::SetSerialSource(TSerialSource source) {
    QMutexLocker lock(&StateLock());
    SerialSource() = std::move(source);
}

std::optional<quint32> TMarlowSecurity::Serial() {
    TSerialSource source;
    {
        QMutexLocker lock(&StateLock());
        source = SerialSource();
    }
    // Called after the lock is released: the mutex is not recursive, so a source that used
    // SetFailureKeyText under it would deadlock.
    if (source)
        return source();
    return TMachineIdentity().VolumeSerial();
}
