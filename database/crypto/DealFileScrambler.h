#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// Scrambling of dealer-system deal files: a byte-wise XOR in blocks whose key the file's
// extension chooses. XOR is its own inverse, so one routine scrambles and unscrambles.
//   ".REY": the first 12 bytes are the key header; key byte i is header byte i plus a fixed
//           offset (modulo 256); the data after the header is processed in 12-byte blocks.
//   ".KPX": a fixed 17-byte key from byte 0.
//   other: the file name without folder (upper-cased when asked), reversed, one Latin-1
//          byte per key byte, from byte 0.
// A last, shorter block uses the key's first bytes. The two constants come from DealFileKeys.h
// unless CONFIG.INI overrides them; the program and the plug-ins read the same file, so they
// always agree. Nothing here throws.
class TDealFileScrambler {
public:
    enum class TRule { HeaderKey, FixedKey, FileName };

    struct TKeys {
        QByteArray KpxKey;      // 17 bytes
        quint8 ReyOffset = 0;
        // The built-in values.
        static TKeys Defaults();
        // The CONFIG.INI settings, each falling back to its built-in value when missing or
        // malformed (not 34 hex digits / not 0 to 255).
        static TKeys FromSettings();
    };

    // Keys read from CONFIG.INI.
    TDealFileScrambler();
    explicit TDealFileScrambler(TKeys keys);

    const TKeys& Keys() const { return FKeys; }

    // The rule of a file name, by its extension without regard to case.
    static TRule RuleFor(const QString& fileName);

    // The one routine both ways on a memory copy of a file named fileName. Under the header-key
    // rule the header stays in place and a file of at most 12 bytes is left unchanged.
    void Scramble(QByteArray& data, const QString& fileName, bool keyUpper = true) const;

    // The header-key rule as the plug-ins read such files: the data after the key header,
    // unscrambled, without the header; nothing when data is shorter than the header.
    std::optional<QByteArray> UnscrambleHeaderKey(const QByteArray& data) const;
    // The other way: keyHeader (12 bytes) followed by clear scrambled with it.
    QByteArray ScrambleHeaderKey(const QByteArray& clear, const QByteArray& keyHeader) const;
    // The fixed-key rule over all of data.
    void ScrambleFixedKey(QByteArray& data) const;

    // XORs data from start on in blocks of key's length.
    static void XorBlocks(QByteArray& data, qsizetype start, const QByteArray& key);
    // The key of the file-name rule.
    static QByteArray FileNameKey(const QString& fileName, bool keyUpper);

private:
    QByteArray HeaderKey(const QByteArray& header) const;

    TKeys FKeys;
};
