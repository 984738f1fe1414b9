/*
 * Turns Key=Value text into the column layout and element names the translator works from. Load
 * bounds the file size and passes the text to Parse, which resets the object, fills it line by
 * line and checks names with IsXmlName. The first bad line ends the work with its number in the
 * error text. Whatever was set before that line stays in the object, so use it only after a true
 * result.
 */
#include "external/Tessel/TesselDefinition.h"

#include <QFile>
#include <QSet>

// Accepts ASCII letters and digits only, and refuses names that begin with "xml" in any case,
// because the XML standard reserves them. "Deal-2" passes, "2Deal" fails on its first character.
// The translator writes these names into the markup unescaped, so its output is well formed only
// if they passed here.
bool TTesselDefinition::IsXmlName(const QString& name) {
    if (name.isEmpty() || name.size() > 64 || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool more = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && (i == 0 || !more))
            return false;
    }
    return true;
}

bool TTesselDefinition::Load(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The definition file %1 cannot be read").arg(path);
        return false;
    }
    if (file.size() > MaxFileBytes) {
        error = QStringLiteral("The definition file %1 is larger than %2 KB").arg(path).arg(MaxFileBytes / 1024);
        return false;
    }
    // Latin-1 gives every byte a character, so decoding cannot fail.
    return Parse(QString::fromLatin1(file.read(MaxFileBytes)), error);
}

// The reset at the start brings back the defaults for keys the text omits and keeps a second call
// from adding to the earlier Fields.
bool TTesselDefinition::Parse(const QString& text, QString& error) {
    *this = TTesselDefinition();
    QSet<QString> seen;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("Line %1 of the definition: ").arg(n + 1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a missing "=" and an empty key alike. Only the first "=" splits the line, so
        // "Delimiter==" sets the delimiter to "=".
        if (eq <= 0) {
            error = where + QStringLiteral("not a Key=Value line");
            return false;
        }
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Field is the one key that may repeat, since each occurrence describes the next column.
        if (key != u"field") {
            if (seen.contains(key)) {
                error = where + QStringLiteral("%1 is given twice").arg(line.left(eq).trimmed());
                return false;
            }
            seen.insert(key);
        }
        if (key == u"delimiter") {
            // The value is already trimmed, so a literal tab would arrive here as an empty text;
            // hence the word TAB. A quote is refused because SplitLine gives it a meaning of its
            // own.
            if (value.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
                Delimiter = QLatin1Char('\t');
            else if (value.size() == 1 && value != u"\"" && value.at(0).unicode() >= 0x20)
                Delimiter = value.at(0);
            else {
                error = where + QStringLiteral("the delimiter must be one character (not a quote) or TAB");
                return false;
            }
        } else if (key == u"headerlines") {
            bool ok = false;
            const int lines = value.toInt(&ok);
            if (!ok || lines < 0 || lines > MaxHeaderLines) {
                error = where + QStringLiteral("HeaderLines must be a number from 0 to %1").arg(MaxHeaderLines);
                return false;
            }
            HeaderLines = lines;
        } else if (key == u"root" || key == u"record") {
            if (!IsXmlName(value)) {
                error = where + QStringLiteral("\"%1\" is not an XML name").arg(value);
                return false;
            }
            (key == u"root" ? Root : Record) = value;
        } else if (key == u"field") {
            if (!value.isEmpty() && !IsXmlName(value)) {
                error = where + QStringLiteral("\"%1\" is not an XML name").arg(value);
                return false;
            }
            if (Fields.size() == MaxFields) {
                error = where + QStringLiteral("more than %1 fields").arg(MaxFields);
                return false;
            }
            // An empty name is stored too, so that the columns after it keep their positions.
            Fields << value;
        } else {
            error = where + QStringLiteral("unknown key %1").arg(line.left(eq).trimmed());
            return false;
        }
    }
    bool named = false;
    for (const QString& field : Fields)
        named = named || !field.isEmpty();
    if (!named) {
        error = QStringLiteral("The definition names no field");
        return false;
    }
    return true;
}
