#include "database/crypto/EncBase.h"

#include "database/crypto/CipherError.h"
#include "database/crypto/KeyMaterial.h"
#include "platform/Latin1.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int BlockSize = 16;

using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The cipher fetched once (kept to the end of the program): the built-in one is looked up
// again on every use.
const EVP_CIPHER* Aes128Ecb() {
    static const EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return fetched ? fetched : EVP_aes_128_ecb();
}

// Runs AES-128-ECB over whole blocks, no padding of OpenSSL's own. Each thread keeps one
// context and keys it for every call (a walk over many rows deciphers field after field).
bool RunEcb(const QByteArray& key, const QByteArray& in, QByteArray& out, bool encrypt) {
    thread_local TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // No key (its digest failed) is a failed cipher, never a key read past its end.
    if (!ctx || key.size() != BlockSize)
        return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), Aes128Ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    out.resize(in.size() + BlockSize);
    int written = 0;
    int tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(in.constData()),
                         static_cast<int>(in.size())) != 1)
        return false;
    if (EVP_CipherFinal_ex(ctx.get(), o + written, &tail) != 1)
        return false;
    out.resize(written + tail);
    return true;
}

} // namespace

QString TEncBase::TrimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

TEncBase::TEncBase() : FEncIdentifierLength(KeyMaterial::EncIdentifierLength) {
    SetEncryptKey(QString());
}

QByteArray TEncBase::DeriveKey(const QString& passphrase) {
    // SHA-256 of the passphrase's 8-bit bytes, cut to the 128-bit key size. The database key is
    // passed as text, not as hexadecimal bytes.
    const QByteArray bytes = TLatin1::FromText(passphrase);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1 ||
        length < unsigned(BlockSize))
        return QByteArray();  // no key: every cipher call fails
    return QByteArray(reinterpret_cast<const char*>(digest), BlockSize);
}

void TEncBase::SetEncryptKey(const QString& passphrase) {
    FEncryptKey = passphrase;
    Key = DeriveKey(passphrase);
}

QByteArray TEncBase::Encipher(const QByteArray& plain) const {
    const qsizetype whole = plain.size() / BlockSize * BlockSize;
    const qsizetype rest = plain.size() - whole;
    QByteArray padded = plain.left(whole);
    QByteArray last(BlockSize, '\0');
    for (qsizetype i = 0; i < rest; ++i)
        last[i] = plain[whole + i];
    last[BlockSize - 1] = static_cast<char>(rest);
    padded += last;
    QByteArray cipher;
    if (!RunEcb(Key, padded, cipher, true))
        return QByteArray();
    return cipher;
}

bool TEncBase::Decipher(const QByteArray& cipher, QByteArray& plain) const {
    QByteArray blocks;
    if (!RunEcb(Key, cipher, blocks, false) || blocks.size() != cipher.size())
        return false;
    const int rest = static_cast<unsigned char>(blocks.at(blocks.size() - 1));
    if (rest >= BlockSize)
        return false; // not written with this key
    plain = blocks.left(blocks.size() - BlockSize + rest);
    return true;
}

bool TEncBase::DecodeStoredForm(const QString& value, QByteArray& cipher) {
    const QString marker = QString::fromLatin1(KeyMaterial::Marker);
    QString text = value;
    const bool marked = text.endsWith(marker);
    if (marked)
        text.chop(marker.size());
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool alphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                              u == '+' || u == '/' || u == '=';
        if (!alphabet)
            return false;
    }
    const bool padded = text.endsWith(QLatin1Char('='));
    // The marker goes exactly on the values whose base64 has no padding.
    if (padded == marked)
        return false;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    cipher = *decoded;
    if (cipher.isEmpty() || cipher.size() % BlockSize != 0)
        return false;
    // Canonical base64 only: a text that merely decodes is not one we wrote.
    return cipher.toBase64() == text.toLatin1();
}

bool TEncBase::IsStoredForm(const QString& value) {
    QByteArray cipher;
    return DecodeStoredForm(value, cipher);
}

QString TEncBase::EncryptString(const QString& value) const {
    if (value.isEmpty() || IsStoredForm(value))
        return value;
    const QByteArray cipher = Encipher(TLatin1::FromText(TrimControl(value)));
    if (cipher.isEmpty()) {
        // Handing the value back would store it in clear.
        char reason[256] = "no reason given";
        if (const unsigned long code = ERR_get_error())
            ERR_error_string_n(code, reason, sizeof reason);
        ERR_clear_error();
        throw ECipherError(QStringLiteral("The value could not be enciphered (%1); nothing was stored.")
                               .arg(QString::fromLocal8Bit(reason)));
    }
    QString stored = QString::fromLatin1(cipher.toBase64());
    if (!stored.contains(QLatin1Char('=')))
        stored += QString::fromLatin1(KeyMaterial::Marker);
    return stored;
}

QVariant TEncBase::EncryptString(const QVariant& value) const {
    if (value.isNull())
        return value;
    return EncryptString(value.toString());
}

bool TEncBase::TryDecrypt(const QString& value, QString& plain) const {
    QByteArray cipher;
    if (!DecodeStoredForm(value, cipher))
        return false;
    QByteArray bytes;
    if (!Decipher(cipher, bytes))
        return false;
    plain = TLatin1::ToText(bytes);
    return true;
}

QString TEncBase::DecryptString(const QString& value) const {
    QString plain;
    return TryDecrypt(value, plain) ? plain : value;
}

QVariant TEncBase::DecryptString(const QVariant& value) const {
    if (value.isNull())
        return value;
    return DecryptString(value.toString());
}
