/*
 * Finds the library's ini file and folder, and turns the proxy password into a text that can be
 * stored in that file and read back. Encipher and Decipher build the same key from the machine id
 * on each call, so a text made under one machine id does not decipher under another. The stored
 * form is "v1:" followed by the Base64 of the 12-byte IV, the 16-byte tag and the ciphertext. Both
 * methods depend on that order and on the two sizes.
 */
#include "external/Hublink32/HublinkSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

THublinkSettings::THublinkSettings() : TStandInIni(DefaultPath()) {}

QString THublinkSettings::DefaultPath() { return TStandInIni::DefaultPath("HUBLINK32_INI", "Hublink32/Hublink32.ini"); }

QString THublinkSettings::ProxyPassword() const { return Decipher(Text("Proxy/Password")); }

bool THublinkSettings::SetProxyPassword(const QString& password) {
    // An empty password is stored as an empty text. Decipher then finds no "v1:" prefix and gives
    // an empty password back.
    return SetValue("Proxy/Password", password.isEmpty() ? QString() : Encipher(password));
}

QString THublinkSettings::ServedFolder() const {
    const QString folder = Text("Files/ServedFolder");
    return folder.isEmpty() ? QDir(Folder()).filePath("Served") : folder;
}

namespace {

// SHA-256 gives the 32 bytes that AES-256 needs. The id is trimmed, so a line end in the file does
// not matter. Changing the prefix changes the key and makes stored passwords undecipherable.
QByteArray MachineKey() {
    QByteArray seed = "Hublink32 settings key\n";
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            seed += f.readAll().trimmed();
            break;
        }
    }
    QByteArray key(SHA256_DIGEST_LENGTH, 0);
    SHA256(reinterpret_cast<const unsigned char*>(seed.constData()), size_t(seed.size()),
           reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

constexpr int IvSize = 12;
constexpr int TagSize = 16;

} // namespace

QString THublinkSettings::Encipher(const QString& clear) {
    const QByteArray key = MachineKey();
    const QByteArray plain = clear.toUtf8();
    QByteArray iv(IvSize, 0), tag(TagSize, 0), out(plain.size() + 16, 0);
    // GCM needs a new IV for each message under the same key, so one password enciphers to a
    // different text each time.
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), IvSize);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                                reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
    total += len;
    // The tag exists only after the final step, so it must be fetched here and not earlier.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    out.truncate(total);
    return "v1:" + QString::fromLatin1((iv + tag + out).toBase64());
}

QString THublinkSettings::Decipher(const QString& stored) {
    if (!stored.startsWith("v1:"))
        return {};
    const QByteArray raw = QByteArray::fromBase64(stored.mid(3).toLatin1());
    // The IV and tag alone take 28 bytes. An 8-letter ASCII password gives 36 raw bytes, which is
    // 48 Base64 characters after the prefix.
    if (raw.size() < IvSize + TagSize)
        return {};
    const QByteArray key = MachineKey();
    QByteArray iv = raw.left(IvSize), tag = raw.mid(IvSize, TagSize), data = raw.mid(IvSize + TagSize);
    QByteArray out(data.size() + 16, 0);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0, total = 0;
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                 reinterpret_cast<const unsigned char*>(iv.constData())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                                reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) == 1;
    total = len;
    // The expected tag must be set before the final step, which compares it. With a changed byte
    // or another key that step fails, and the bytes already deciphered into out are dropped.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1;
    ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) == 1;
    total += len;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    out.truncate(total);
    return QString::fromUtf8(out);
}
