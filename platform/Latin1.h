#pragma once
#include <QByteArray>
#include <QString>

// The 8-bit boundary: host records, short strings for the communications library, dealer
// files and ini files are Latin-1 byte for byte. Characters outside Latin-1 become '?'.
class TLatin1 {
public:
    static QByteArray FromText(const QString& text) { return text.toLatin1(); }
    static QString ToText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }
    static QString ToText(const char* bytes, qsizetype length) { return QString::fromLatin1(bytes, length); }
    // True when every character survives the round trip.
    static bool IsRepresentable(const QString& text);
    // The characters of text that cannot be stored in 8 bits, each once, in order of appearance
    // ("Ωmega 山田" gives "Ω山田"); empty when text is representable.
    static QString Unrepresentable(const QString& text);
    // "The <field> field holds characters that cannot be stored: <chars>", or empty when text is
    // representable. For messages of forms and the errors of writers.
    static QString UnstorableMessage(const QString& field, const QString& text);
    // A short string: a length byte, then at most 255 Latin-1 characters (longer text is cut).
    static QByteArray ToShortString(const QString& text);
    static QString FromShortString(const unsigned char* shortString);
};
