#include "platform/Latin1.h"

bool TLatin1::IsRepresentable(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray TLatin1::ToShortString(const QString& text) {
    QByteArray bytes = text.left(255).toLatin1();
    bytes.prepend(static_cast<char>(bytes.size()));
    return bytes;
}

QString TLatin1::FromShortString(const unsigned char* shortString) {
    if (!shortString)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(shortString + 1), shortString[0]);
}
