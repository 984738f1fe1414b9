/*
 * Scrambles and unscrambles deal-file bytes in memory by XOR with a repeating key. Scramble picks
 * the rule from the file name, obtains the key from the header, the settings or the name itself,
 * and passes it to XorBlocks, which does the work for every rule. The keys are fixed at
 * construction.
 */
#include "database/crypto/DealFileScrambler.h"

#include <QFileInfo>

#include <algorithm>

#include "database/crypto/DealFileKeys.h"
#include "shell/MarlowIniFile.h"

TDealFileScrambler::TKeys TDealFileScrambler::TKeys::Defaults() {
    TKeys keys;
    keys.KpxKey = QByteArray(reinterpret_cast<const char*>(DealFileKeys::KpxKey), DealFileKeys::KpxKeyLength);
    keys.ReyOffset = DealFileKeys::ReyOffset;
    return keys;
}

TDealFileScrambler::TKeys TDealFileScrambler::TKeys::FromSettings() {
    TKeys keys = Defaults();
    TMarlowIniFile& ini = ConfigIni();
    const QString keyText =
        ini.GetValue(QString::fromLatin1(DealFileKeys::KpxKeySetting), itString, QString(), QString()).toString().trimmed();
    if (keyText.size() == 2 * DealFileKeys::KpxKeyLength) {
        const QByteArray bytes = QByteArray::fromHex(keyText.toLatin1());
        bool hex = true;
        // QByteArray::fromHex skips characters that are not hexadecimal, so the size test alone is
        // not enough: 33 good digits and one "x" would still give 17 bytes.
        for (QChar c : keyText)
            hex = hex && (c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')));
        if (hex && bytes.size() == DealFileKeys::KpxKeyLength)
            keys.KpxKey = bytes;
    }
    const QString offsetText =
        ini.GetValue(QString::fromLatin1(DealFileKeys::ReyOffsetSetting), itString, QString(), QString()).toString().trimmed();
    bool ok = false;
    const int offset = offsetText.toInt(&ok);
    // The range test comes before the cast, which would otherwise wrap 256 to 0; an empty or
    // non-numeric text leaves ok false and keeps the built-in offset.
    if (ok && offset >= 0 && offset <= 255)
        keys.ReyOffset = quint8(offset);
    return keys;
}

TDealFileScrambler::TDealFileScrambler() : FKeys(TKeys::FromSettings()) {}

TDealFileScrambler::TDealFileScrambler(TKeys keys) : FKeys(std::move(keys)) {}

TDealFileScrambler::TRule TDealFileScrambler::RuleFor(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    if (ext == QLatin1String("REY"))
        return TRule::HeaderKey;
    if (ext == QLatin1String("KPX"))
        return TRule::FixedKey;
    return TRule::FileName;
}

// Changes data in place; an empty key or a start at or past the end leaves it as it is. The key
// index starts at 0 whatever start is: with start 12 and a 12-byte key, bytes 12 and 24 both meet
// key byte 0.
void TDealFileScrambler::XorBlocks(QByteArray& data, qsizetype start, const QByteArray& key) {
    const qsizetype n = key.size();
    if (n == 0 || start >= data.size())
        return;
    char* p = data.data();
    const char* k = key.constData();
    for (qsizetype i = start, j = 0; i < data.size(); ++i) {
        p[i] = char(p[i] ^ k[j]);
        if (++j == n)
            j = 0;
    }
}

// "in/deal1.txt" with keyUpper gives "DEAL1.TXT" and so the key "TXT.1LAED". The key hangs on the
// name, so a renamed file needs its former name to be unscrambled.
QByteArray TDealFileScrambler::FileNameKey(const QString& fileName, bool keyUpper) {
    QString name = QFileInfo(fileName).fileName();
    if (keyUpper)
        name = name.toUpper();
    QByteArray key = name.toLatin1();
    std::reverse(key.begin(), key.end());
    return key;
}

QByteArray TDealFileScrambler::HeaderKey(const QByteArray& header) const {
    QByteArray key = header.left(DealFileKeys::ReyHeaderLength);
    // The sum is cut back to one byte: header byte 0xA0 plus offset 0x6E is 0x10E, which leaves
    // 0x0E.
    for (char& c : key)
        c = char(quint8(c) + FKeys.ReyOffset);
    return key;
}

void TDealFileScrambler::Scramble(QByteArray& data, const QString& fileName, bool keyUpper) const {
    switch (RuleFor(fileName)) {
    case TRule::HeaderKey:
        // The header must stay unscrambled, because the same key is derived from it again on the
        // way back.
        if (data.size() > DealFileKeys::ReyHeaderLength)
            XorBlocks(data, DealFileKeys::ReyHeaderLength, HeaderKey(data));
        break;
    case TRule::FixedKey: ScrambleFixedKey(data); break;
    case TRule::FileName: XorBlocks(data, 0, FileNameKey(fileName, keyUpper)); break;
    }
}

std::optional<QByteArray> TDealFileScrambler::UnscrambleHeaderKey(const QByteArray& data) const {
    if (data.size() < DealFileKeys::ReyHeaderLength)
        return std::nullopt;
    QByteArray body = data.mid(DealFileKeys::ReyHeaderLength);
    XorBlocks(body, 0, HeaderKey(data));
    return body;
}

QByteArray TDealFileScrambler::ScrambleHeaderKey(const QByteArray& clear, const QByteArray& keyHeader) const {
    QByteArray header = keyHeader.left(DealFileKeys::ReyHeaderLength);
    // A short key header is filled with zero bytes to 12, since UnscrambleHeaderKey cuts off
    // exactly that many.
    header.append(QByteArray(DealFileKeys::ReyHeaderLength - header.size(), '\0'));
    QByteArray body = clear;
    XorBlocks(body, 0, HeaderKey(header));
    return header + body;
}

void TDealFileScrambler::ScrambleFixedKey(QByteArray& data) const { XorBlocks(data, 0, FKeys.KpxKey); }
