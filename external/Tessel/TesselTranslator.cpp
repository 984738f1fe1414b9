/*
 * Cuts delimited text into lines and fields and writes them out as XML elements. Translate takes
 * one line at a time, checks its characters, lets SplitLine cut it and has AppendEscaped write the
 * values under the names in Definition. The output grows in a local string and is moved to the
 * caller only at the end, so a refused export leaves the caller's text empty.
 */
#include "external/Tessel/TesselTranslator.h"

namespace {

// Line ends need no exception here, because Translate strips them first. A carriage return in the
// middle of a line is refused.
bool XmlCanHold(char16_t c) { return c >= 0x20 || c == '\t'; }

// Works character by character, so the ampersands it adds are not escaped again.
void AppendEscaped(QString& out, const QString& value) {
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
}

} // namespace

bool TTesselTranslator::SplitLine(QStringView line, QChar delimiter, QStringList& fields) {
    fields.clear();
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                // Steps over the second quote of the pair, which would otherwise be taken as the
                // closing one.
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == delimiter) {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            // Drops the blanks before the opening quote. A quote that follows other text does not
            // get here and stays an ordinary character, as in 5" pipe.
            field.clear();
            quoted = wasQuoted = true;
        } else {
            field += c;
        }
    }
    if (quoted)
        return false;
    // The last field has no delimiter after it, so it is added here, even when empty.
    fields << (wasQuoted ? field : field.trimmed());
    return true;
}

bool TTesselTranslator::Translate(QStringView input, QString& xml, QString& error) const {
    xml.clear();
    if (input.size() > MaxInputChars) {
        error = QStringLiteral("The export is larger than %1 M characters").arg(MaxInputChars / (1024 * 1024));
        return false;
    }
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<%1>\n").arg(Definition.Root);
    QStringList fields;
    qsizetype lineNumber = 0;
    // Without a final line break the last line ends at the input's size, and start then passes it
    // and ends the loop. A final line break adds no extra line.
    for (qsizetype start = 0; start < input.size();) {
        qsizetype end = input.indexOf(u'\n', start);
        if (end < 0)
            end = input.size();
        QStringView line = input.mid(start, end - start);
        start = end + 1;
        // Counted before anything is skipped, so that messages and the Line attribute give the
        // position in the export itself.
        ++lineNumber;
        while (line.endsWith(u'\r'))
            line.chop(1);
        // A line of tabs alone counts as blank even when the tab is the delimiter, whereas a line
        // of commas becomes a record.
        if (lineNumber <= Definition.HeaderLines || line.trimmed().isEmpty())
            continue;
        const QString where = QStringLiteral("Line %1 of the export: ").arg(lineNumber);
        for (const QChar c : line)
            if (!XmlCanHold(c.unicode())) {
                error = where + QStringLiteral("a control character (code %1)").arg(c.unicode());
                return false;
            }
        if (!SplitLine(line, Definition.Delimiter, fields)) {
            error = where + QStringLiteral("a quote is not closed");
            return false;
        }
        if (fields.size() > Definition.Fields.size()) {
            error = where + QStringLiteral("%1 fields, the definition names %2").arg(fields.size()).arg(Definition.Fields.size());
            return false;
        }
        out += QStringLiteral("  <%1 Line=\"%2\">\n").arg(Definition.Record).arg(lineNumber);
        // Runs over the definition's columns, not the line's fields, so each record has the same
        // elements; columns the line lacks become empty ones.
        for (qsizetype i = 0; i < Definition.Fields.size(); ++i) {
            const QString& name = Definition.Fields[i];
            if (name.isEmpty())
                continue;
            const QString value = i < fields.size() ? fields[i] : QString();
            if (value.isEmpty()) {
                out += QStringLiteral("    <%1/>\n").arg(name);
                continue;
            }
            out += QStringLiteral("    <") + name + QLatin1Char('>');
            AppendEscaped(out, value);
            out += QStringLiteral("</") + name + QStringLiteral(">\n");
        }
        out += QStringLiteral("  </%1>\n").arg(Definition.Record);
        // Checked after each record, so an oversized translation stops early and the message can
        // name the line.
        if (out.size() > MaxOutputChars) {
            error = where + QStringLiteral("the XML would be larger than %1 M characters").arg(MaxOutputChars / (1024 * 1024));
            return false;
        }
    }
    out += QStringLiteral("</%1>\n").arg(Definition.Root);
    xml = std::move(out);
    return true;
}
