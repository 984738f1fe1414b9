#pragma once
#include <QString>

#include "external/Hublink32/HublinkSettings.h"

// The users the stand-in library accepts, kept in its ini file: per user id (upper case) the
// customer number it belongs to, a random salt and a PBKDF2-HMAC-SHA256 hash of the password,
// and the verification contacts (e-mail, mobile). A clear password is never stored.
class THublinkUsers {
public:
    explicit THublinkUsers(const THublinkSettings& settings) : Settings(settings) {}

    // Adds or replaces a user; false (with error) for an unusable id, customer number or password.
    bool AddUser(const QString& cmf, const QString& userId, const QString& password, QString* error = nullptr);
    bool Exists(const QString& userId) const;
    QString CMFOf(const QString& userId) const;
    // True when the user exists, belongs to cmf (compared without case) and the password matches.
    bool Verify(const QString& cmf, const QString& userId, const QString& password) const;
    bool SetPassword(const QString& userId, const QString& password);
    QString Email(const QString& userId) const;
    QString Mobile(const QString& userId) const;
    bool SetContacts(const QString& userId, const QString& email, const QString& mobile);

    static bool IsValidUserId(const QString& userId);

private:
    QString Group(const QString& userId) const { return "User_" + userId.trimmed().toUpper() + "/"; }
    THublinkSettings Settings;
};
