#include "database/crypto/EncCodec.h"

#include "database/crypto/EncBase.h"

QString TEncCodec::TrimControl(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

QString TEncCodec::Encode(const QString& plain) const { return Base.EncryptString(plain); }

QString TEncCodec::Decode(const QString& stored) const { return TrimControl(Base.DecryptString(stored)); }
