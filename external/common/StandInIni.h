#pragma once
#include <QString>
#include <QVariant>

// The settings file of a stand-in library: one ini file whose path comes from an environment
// variable, else <data root>/<relative path> (the data root is $PLATEWELL_DATA_ROOT, else the
// user's data folder). Values are read fresh on every call, so changes made by an admin tool,
// a dialog or a test take effect at once. The file is kept readable by its owner only.
// Passwords are kept as salted PBKDF2-SHA256 hashes, never in clear.
class TStandInIni {
public:
    explicit TStandInIni(const QString& iniPath) : Path(iniPath) {}

    static QString DefaultPath(const char* environmentVariable, const QString& relativePath);
    QString FilePath() const { return Path; }
    QString Folder() const;

    QVariant Value(const QString& key, const QVariant& fallback = {}) const;
    QString Text(const QString& key, const QString& fallback = {}) const { return Value(key, fallback).toString(); }
    int Number(const QString& key, int fallback) const;
    // False when the file cannot be written.
    bool SetValue(const QString& key, const QVariant& value);

    // Stores prefix + "Salt", "Iterations" and "Hash" for password (a fresh random salt).
    bool SetPasswordHash(const QString& prefix, const QString& password, int iterations);
    // True when password matches the hash under prefix; false for an empty password or no hash.
    bool VerifyPasswordHash(const QString& prefix, const QString& password, int defaultIterations) const;

private:
    QString Path;
};
