#include "external/Hublink32/HublinkUsers.h"

#include <QRegularExpression>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

constexpr int Iterations = 60000;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray pw = password.toUtf8();
    QByteArray out(32, 0);
    PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                      int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                      reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

} // namespace

bool THublinkUsers::IsValidUserId(const QString& userId) {
    static const QRegularExpression pattern("^[A-Za-z0-9_.-]{2,8}$");
    return pattern.match(userId.trimmed()).hasMatch();
}

bool THublinkUsers::AddUser(const QString& cmf, const QString& userId, const QString& password, QString* error) {
    static const QRegularExpression cmfPattern("^[A-Za-z0-9_.-]{2,30}$");
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!IsValidUserId(userId))
        return fail("The user id must be 2 to 8 letters, digits, \".\", \"_\" or \"-\".");
    if (!cmfPattern.match(cmf.trimmed()).hasMatch())
        return fail("The customer number must be 2 to 30 letters, digits, \".\", \"_\" or \"-\".");
    if (password.size() < 3 || password.size() > 8)
        return fail("The password must be 3 to 8 characters.");
    THublinkSettings s = Settings;
    if (!s.SetValue(Group(userId) + "CMF", cmf.trimmed().toUpper()) || !SetPassword(userId, password))
        return fail("Cannot write " + Settings.FilePath());
    return true;
}

bool THublinkUsers::Exists(const QString& userId) const {
    return !Settings.Text(Group(userId) + "Hash").isEmpty();
}

QString THublinkUsers::CMFOf(const QString& userId) const { return Settings.Text(Group(userId) + "CMF"); }

bool THublinkUsers::Verify(const QString& cmf, const QString& userId, const QString& password) const {
    if (!IsValidUserId(userId) || !Exists(userId) || password.isEmpty())
        return false;
    if (CMFOf(userId).compare(cmf.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(Settings.Text(Group(userId) + "Salt").toLatin1());
    const QByteArray stored = QByteArray::fromBase64(Settings.Text(Group(userId) + "Hash").toLatin1());
    const int iterations = Settings.Number(Group(userId) + "Iterations", Iterations);
    const QByteArray actual = Derive(password, salt, iterations);
    return stored.size() == actual.size() && CRYPTO_memcmp(stored.constData(), actual.constData(), size_t(actual.size())) == 0;
}

bool THublinkUsers::SetPassword(const QString& userId, const QString& password) {
    QByteArray salt(16, 0);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        return false;
    THublinkSettings s = Settings;
    return s.SetValue(Group(userId) + "Salt", QString::fromLatin1(salt.toBase64())) &&
           s.SetValue(Group(userId) + "Iterations", Iterations) &&
           s.SetValue(Group(userId) + "Hash", QString::fromLatin1(Derive(password, salt, Iterations).toBase64()));
}

QString THublinkUsers::Email(const QString& userId) const { return Settings.Text(Group(userId) + "Email"); }
QString THublinkUsers::Mobile(const QString& userId) const { return Settings.Text(Group(userId) + "Mobile"); }

bool THublinkUsers::SetContacts(const QString& userId, const QString& email, const QString& mobile) {
    THublinkSettings s = Settings;
    return s.SetValue(Group(userId) + "Email", email.trimmed()) && s.SetValue(Group(userId) + "Mobile", mobile.trimmed());
}
