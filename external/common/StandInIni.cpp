/*
 * Reads and writes the settings of one ini file and checks passwords against hashes kept in it.
 * The object holds only the path; Value and SetValue each open the file through a QSettings of
 * their own. SetPasswordHash and VerifyPasswordHash share Derive, so a password matches only with
 * the salt and iteration count its hash was made with.
 */
#include "external/common/StandInIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
// The same password, salt and count give the same 32 bytes, the length of a SHA-256 value.
// Changing that length makes stored hashes fail the size comparison.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray pw = password.toUtf8();
    QByteArray out(32, 0);
    PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                      reinterpret_cast<unsigned char*>(out.data()));
    return out;
}
} // namespace

QString TStandInIni::DefaultPath(const char* environmentVariable, const QString& relativePath) {
    const QByteArray explicitPath = qgetenv(environmentVariable);
    // A path from the variable is used as it is; relativePath then plays no part.
    if (!explicitPath.isEmpty())
        return QString::fromLocal8Bit(explicitPath);
    QString root = QString::fromLocal8Bit(qgetenv("PLATEWELL_DATA_ROOT"));
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(root).filePath(relativePath);
}

QString TStandInIni::Folder() const { return QFileInfo(Path).absolutePath(); }

QVariant TStandInIni::Value(const QString& key, const QVariant& fallback) const {
    QSettings ini(Path, QSettings::IniFormat);
    return ini.value(key, fallback);
}

// A missing, empty, non-numeric or overflowing value gives the fallback: "12a" does, while " 12 "
// reads as 12.
int TStandInIni::Number(const QString& key, int fallback) const {
    bool ok = false;
    const int n = Value(key).toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool TStandInIni::SetValue(const QString& key, const QVariant& value) {
    QDir().mkpath(Folder());
    QSettings ini(Path, QSettings::IniFormat);
    ini.setValue(key, value);
    // Writes now, so that the status below reflects the write and the file exists when its
    // permissions are set.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool TStandInIni::SetPasswordHash(const QString& prefix, const QString& password, int iterations) {
    QByteArray salt(16, 0);
    // Without random bytes nothing is stored, and the earlier hash stays valid.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return false;
    // The chain stops at the first failed write, so the hash is written only after its salt and
    // count.
    return SetValue(prefix + "Salt", QString::fromLatin1(salt.toBase64())) &&
           SetValue(prefix + "Iterations", iterations) &&
           SetValue(prefix + "Hash", QString::fromLatin1(Derive(password, salt, iterations).toBase64()));
}

bool TStandInIni::VerifyPasswordHash(const QString& prefix, const QString& password, int defaultIterations) const {
    const QByteArray stored = QByteArray::fromBase64(Text(prefix + "Hash").toLatin1());
    if (stored.isEmpty() || password.isEmpty())
        return false;
    const QByteArray salt = QByteArray::fromBase64(Text(prefix + "Salt").toLatin1());
    // The stored count comes before the default, so hashes made with another count still verify.
    const QByteArray actual = Derive(password, salt, Number(prefix + "Iterations", defaultIterations));
    // The sizes are compared first because CRYPTO_memcmp reads the same length from both. Its
    // running time does not depend on where the bytes differ.
    return stored.size() == actual.size() &&
           CRYPTO_memcmp(stored.constData(), actual.constData(), size_t(actual.size())) == 0;
}
