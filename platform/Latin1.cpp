/*
 * Converts between QString and Latin-1 bytes, names the characters that would be lost, and packs
 * and unpacks short strings.
 */
#include "platform/Latin1.h"

bool TLatin1::IsRepresentable(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QString TLatin1::Unrepresentable(const QString& text) {
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the 16-bit range is a surrogate pair; keep the pair together.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, width);
        // Testing the first unit is enough, as a surrogate lies above 0xFF; a pair is looked up
        // and added whole.
        if (one.at(0).unicode() > 0xFF && !found.contains(one))
            found += one;
        i += width - 1;
    }
    return found;
}

QString TLatin1::UnstorableMessage(const QString& field, const QString& text) {
    const QString bad = Unrepresentable(text);
    if (bad.isEmpty())
        return QString();
    return QStringLiteral("The %1 field holds characters that cannot be stored: %2").arg(field, bad);
}

QByteArray TLatin1::ToShortString(const QString& text) {
    // Cutting first keeps the size within the one length byte: 300 Latin-1 characters give 256
    // bytes, the first being 255.
    QByteArray bytes = text.left(255).toLatin1();
    bytes.prepend(static_cast<char>(bytes.size()));
    return bytes;
}

QString TLatin1::FromShortString(const unsigned char* shortString) {
    if (!shortString)
        return QString();
    return QString::fromLatin1(reinterpret_cast<const char*>(shortString + 1), shortString[0]);
}
