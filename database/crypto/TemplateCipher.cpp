/*
 * Converts template values between plain and stored form, choosing by field name whether the
 * cipher applies. Both directions use the cipher of the installed TInitEnc and pass a value
 * through unchanged when there is no cipher, the value is empty or the field is not listed.
 */
#include "database/crypto/TemplateCipher.h"

#include "database/crypto/CipherError.h"
#include "database/crypto/EncBase.h"
#include "database/crypto/InitEnc.h"

const QStringList& TTemplateCipher::FieldNames() {
    // Built once from the set-up's column lists, so a column added to either family is enciphered
    // in templates too. The loops below add names such as Own3CustNo and Own4Suffix.
    static const QStringList names = [] {
        QStringList list;
        for (const QStringList* family : {&TInitEnc::RegistrationFields(), &TInitEnc::CompanionFields()})
            for (const QString& entry : *family)
                list << TInitEnc::EntryName(entry);
        // The template keeps owners 3 and 4 item by item; the deal packs them into Own_misc1,
        // Own_misc2, Own_misc7 and Own_misc8.
        for (const char* owner : {"Own3", "Own4"})
            for (const char* item : {"CustNo", "Type", "DL", "FirstName", "Suffix"})
                list << QLatin1String(owner) + QLatin1String(item);
        return list;
    }();
    return names;
}

bool TTemplateCipher::IsEnciphered(const QString& fieldName) {
    return FieldNames().contains(fieldName.trimmed(), Qt::CaseInsensitive);
}

QString TTemplateCipher::ToStored(const QString& fieldName, const QString& plain, int width) {
    TInitEnc* init = TInitEnc::Instance();
    return ToStored(init ? &init->EncBase() : nullptr, fieldName, plain, width);
}

QString TTemplateCipher::ToStored(const TEncBase* cipher, const QString& fieldName, const QString& plain,
                                  int width) {
    if (cipher == nullptr || plain.isEmpty() || !IsEnciphered(fieldName))
        return plain;
    const QString stored = cipher->EncryptString(plain);
    // The limit applies to the enciphered text, not to what the user typed: a 32-character result
    // for width 30 raises even if the plain value had 20.
    if (width > 0 && stored.size() > width)
        throw ECipherError(
            QStringLiteral("The value of %1 is too long to be kept enciphered; nothing was stored.")
                .arg(fieldName));
    return stored;
}

QString TTemplateCipher::FromStored(const QString& fieldName, const QString& stored) {
    TInitEnc* init = TInitEnc::Instance();
    if (init == nullptr || stored.isEmpty() || !IsEnciphered(fieldName))
        return stored;
    QString plain;
    // A failed decryption is taken to mean that the value was kept in clear, so it is returned
    // untouched.
    return init->EncBase().TryDecrypt(stored, plain) ? TEncBase::TrimControl(plain) : stored;
}
