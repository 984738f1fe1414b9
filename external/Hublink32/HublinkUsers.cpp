/*
 * Keeps the user accounts as one ini group per user id and checks logons against them. AddUser
 * tests its three inputs before it writes, then stores the customer number and leaves the hash to
 * SetPassword. Verify reads both back. Group trims and upper-cases the id, so "joe" and " JOE "
 * reach the same entry.
 */
#include "external/Hublink32/HublinkUsers.h"

#include <QRegularExpression>

namespace {
// Setting and checking a password must use the same count, since PBKDF2 gives another hash for
// another count.
constexpr int Iterations = 60000;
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
    // Unlike the id and the customer number, the password is not trimmed, so blanks count towards
    // its length.
    if (password.size() < 3 || password.size() > 8)
        return fail("The password must be 3 to 8 characters.");
    THublinkSettings s = Settings;
    // The password is written only after the customer number was stored. Exists goes by the hash,
    // so a customer number alone does not make a user.
    if (!s.SetValue(Group(userId) + "CMF", cmf.trimmed().toUpper()) || !SetPassword(userId, password))
        return fail("Cannot write " + Settings.FilePath());
    return true;
}

bool THublinkUsers::Exists(const QString& userId) const {
    return !Settings.Text(Group(userId) + "Hash").isEmpty();
}

QString THublinkUsers::CMFOf(const QString& userId) const { return Settings.Text(Group(userId) + "CMF"); }

bool THublinkUsers::Verify(const QString& cmf, const QString& userId, const QString& password) const {
    // The id, the stored hash and an empty password are checked first, so a hopeless logon ends
    // before the costly hashing.
    if (!IsValidUserId(userId) || !Exists(userId) || password.isEmpty())
        return false;
    if (CMFOf(userId).compare(cmf.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    return Settings.VerifyPasswordHash(Group(userId), password, Iterations);
}

bool THublinkUsers::SetPassword(const QString& userId, const QString& password) {
    THublinkSettings s = Settings;
    return s.SetPasswordHash(Group(userId), password, Iterations);
}

QString THublinkUsers::Email(const QString& userId) const { return Settings.Text(Group(userId) + "Email"); }
QString THublinkUsers::Mobile(const QString& userId) const { return Settings.Text(Group(userId) + "Mobile"); }

bool THublinkUsers::SetContacts(const QString& userId, const QString& email, const QString& mobile) {
    THublinkSettings s = Settings;
    // The mobile number is not written when writing the e-mail fails.
    return s.SetValue(Group(userId) + "Email", email.trimmed()) && s.SetValue(Group(userId) + "Mobile", mobile.trimmed());
}
