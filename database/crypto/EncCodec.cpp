/*
 * Adapts the shared cipher to the dataset's column interface; reading trims after deciphering, so
 * values passed through undeciphered are trimmed too.
 */
#include "database/crypto/EncCodec.h"
#include "platform/Latin1.h"

#include "database/crypto/EncBase.h"

QString TEncCodec::TrimControl(const QString& text) { return TEncBase::TrimControl(text); }

QString TEncCodec::Encode(const QString& plain) const { return Base.EncryptString(plain); }

QString TEncCodec::Decode(const QString& stored) const { return TrimControl(Base.DecryptString(stored)); }

QString TEncCodec::Unstorable(const QString& plain) const { return TLatin1::Unrepresentable(plain); }
