#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

// The one shared field cipher: turns a text into its stored form and back.
//
// Stored form: the text trimmed of blanks and control characters, as Latin-1 bytes, enciphered
// with AES-128 in ECB mode (complete blocks as they are; the 0 to 15 remaining bytes in a last
// zero-filled block whose final byte holds their count), base64 encoded, and the marker
// "_!*^~=#-" appended when the base64 text has no "=". Every stored value therefore holds "=".
//
// A value is taken as enciphered only when it is a valid stored form (base64 of whole blocks,
// marker exactly when there is no padding). Anything else is plain: EncryptString enciphers it
// even when it holds "=", DecryptString hands it back as it is. Only EncryptString throws:
// ECipherError when the cipher fails, so that no value is ever stored in clear.
class TEncBase {
public:
    TEncBase();

    // The passphrase; setting it derives the AES key at once.
    void SetEncryptKey(const QString& passphrase);
    const QString& EncryptKey() const { return FEncryptKey; }
    int EncIdentifierLength() const { return FEncIdentifierLength; }

    // Stored form of a value; empty text and values already in stored form come back unchanged.
    // Raises ECipherError when the value cannot be enciphered.
    QString EncryptString(const QString& value) const;
    // As above; a null variant stays null, other variants are taken as text.
    QVariant EncryptString(const QVariant& value) const;

    // Plain text of a stored form, exactly as deciphered (not trimmed); any other value, and a
    // stored form this key cannot decipher, comes back unchanged.
    QString DecryptString(const QString& value) const;
    QVariant DecryptString(const QVariant& value) const;

    // The plain text of a stored form; false when value is not one or this key cannot read it.
    bool TryDecrypt(const QString& value, QString& plain) const;

    // Whether value has the shape of a stored form (says nothing about the key).
    static bool IsStoredForm(const QString& value);

    // The 16-byte AES key derived from a passphrase.
    static QByteArray DeriveKey(const QString& passphrase);

    // Trim as the old runtime did: every character at or below the blank is white space.
    static QString TrimControl(const QString& text);

private:
    QByteArray Encipher(const QByteArray& plain) const;
    bool Decipher(const QByteArray& cipher, QByteArray& plain) const;
    static bool DecodeStoredForm(const QString& value, QByteArray& cipher);

    QString FEncryptKey;
    QByteArray Key;
    int FEncIdentifierLength;
};
