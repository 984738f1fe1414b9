#include "external/Gatewire/GatewireSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int Iterations = 20000;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray pw = password.toUtf8();
    QByteArray out(32, 0);
    PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                      reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

} // namespace

TGatewireSettings::TGatewireSettings() : Path(DefaultPath()) {}

QString TGatewireSettings::DefaultPath() {
    const QByteArray explicitPath = qgetenv("GATEWIRE_INI");
    if (!explicitPath.isEmpty())
        return QString::fromLocal8Bit(explicitPath);
    QString root = QString::fromLocal8Bit(qgetenv("PLATEWELL_DATA_ROOT"));
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(root).filePath("Gatewire/Gatewire.ini");
}

QString TGatewireSettings::Folder() const { return QFileInfo(Path).absolutePath(); }

QVariant TGatewireSettings::Value(const QString& key, const QVariant& fallback) const {
    QSettings ini(Path, QSettings::IniFormat);
    return ini.value(key, fallback);
}

int TGatewireSettings::Number(const QString& key, int fallback) const {
    bool ok = false;
    const int n = Value(key).toString().trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool TGatewireSettings::SetValue(const QString& key, const QVariant& value) {
    QDir().mkpath(Folder());
    QSettings ini(Path, QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool TGatewireSettings::Consume(const QString& service, const QString& name) {
    const QString key = service + "/" + name;
    const int left = Number(key, 0);
    if (left == 0)
        return false;
    if (left > 0)
        SetValue(key, left - 1);
    return true;
}

QString TGatewireSettings::VinTablePath() const { return QDir(Folder()).filePath("VinTable.csv"); }
QString TGatewireSettings::DocStoreFolder() const { return QDir(Folder()).filePath("DocStore"); }
QString TGatewireSettings::OstrelFolder() const { return QDir(Folder()).filePath("Ostrel"); }

QString TGatewireSettings::DealFolder() const {
    const QString folder = Text("OrvinDealImport/DealFolder");
    return folder.isEmpty() ? QDir(Folder()).filePath("Deals") : folder;
}

bool TGatewireSettings::SetOstrelUser(const QString& customerName, const QString& userName, const QString& password) {
    if (customerName.trimmed().isEmpty() || userName.trimmed().isEmpty() || password.isEmpty())
        return false;
    QByteArray salt(16, 0);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return false;
    return SetValue("Ostrel/CustomerName", customerName.trimmed()) && SetValue("Ostrel/UserName", userName.trimmed()) &&
           SetValue("Ostrel/Salt", QString::fromLatin1(salt.toBase64())) && SetValue("Ostrel/Iterations", Iterations) &&
           SetValue("Ostrel/Hash", QString::fromLatin1(Derive(password, salt, Iterations).toBase64()));
}

bool TGatewireSettings::VerifyOstrelUser(const QString& customerName, const QString& userName,
                                         const QString& password) const {
    const QByteArray stored = QByteArray::fromBase64(Text("Ostrel/Hash").toLatin1());
    if (stored.isEmpty() || password.isEmpty())
        return false;
    if (Text("Ostrel/CustomerName").compare(customerName.trimmed(), Qt::CaseInsensitive) != 0 ||
        Text("Ostrel/UserName").compare(userName.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(Text("Ostrel/Salt").toLatin1());
    const QByteArray actual = Derive(password, salt, Number("Ostrel/Iterations", Iterations));
    return stored.size() == actual.size() &&
           CRYPTO_memcmp(stored.constData(), actual.constData(), size_t(actual.size())) == 0;
}
