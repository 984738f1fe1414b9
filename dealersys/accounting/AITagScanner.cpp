/*
 * Flattens an XML reply into one list of name and value pairs, looked up by name without regard to
 * case. A scan stores the prefix and reply kind, then walks the text; CDATA sections go through
 * the same walk, so their tags land in the same list under the same prefix. Unless started fresh,
 * a scan adds to what earlier ones left.
 */
#include "dealersys/accounting/AITagScanner.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace {
// CDATA inside CDATA is scanned again; a bound keeps a hostile reply from nesting forever.
constexpr int MaxDepth = 8;
} // namespace

// A repeated name overwrites the value in place, so the last one scanned wins while the first
// spelling stays.
void TAITagScanner::Set(const QString& name, const QString& value) {
    for (auto& tag : Tags) {
        if (tag.first.compare(name, Qt::CaseInsensitive) == 0) {
            tag.second = value;
            return;
        }
    }
    Tags.append({name, value});
}

QString TAITagScanner::Value(const QString& name) const {
    for (const auto& tag : Tags)
        if (tag.first.compare(name, Qt::CaseInsensitive) == 0)
            return tag.second;
    return QString();
}

bool TAITagScanner::Contains(const QString& name) const {
    for (const auto& tag : Tags)
        if (tag.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TAITagScanner::Scan(const QByteArray& reply, const QString& prefix, bool fresh, bool rrType) {
    if (fresh)
        Tags.clear();
    Prefix = prefix;
    RR = rrType;
    // A blank reply counts as success with no tags; parsing it would end in an error for want of a
    // root element.
    if (reply.trimmed().isEmpty())
        return true;
    return ScanText(QString::fromLatin1(reply), 0);
}

// With prefix P, "A=1 B" stores PA as 1 and PB as empty; only the first "=" splits, so a value may
// contain more.
void TAITagScanner::AddPieces(const QString& content) {
    for (const QString& piece : content.split(QLatin1Char(' '))) {
        if (piece.isEmpty())
            break;
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        Set(Prefix + (eq < 0 ? piece : piece.left(eq)), eq < 0 ? QString() : piece.mid(eq + 1));
    }
}

bool TAITagScanner::ScanText(const QString& text, int depth) {
    if (depth > MaxDepth)
        return false;
    QXmlStreamReader xml(text);
    QStringList open;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            // An empty tag ends in "/>" right before where the reader now stands.
            const qint64 at = xml.characterOffset();
            const bool empty = at >= 2 && at <= text.size() && text.at(at - 2) == QLatin1Char('/') &&
                               text.at(at - 1) == QLatin1Char('>');
            if (empty || RR || name == QLatin1String("StartWIP") || name == QLatin1String("PostWIP"))
                for (const QXmlStreamAttribute& a : xml.attributes())
                    Set(Prefix + a.name().toString(), a.value().toString());
            open << name;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            if (xml.isCDATA()) {
                // The section must be well-formed XML by itself; plain text in it fails the whole
                // scan.
                if (!ScanText(xml.text().toString(), depth + 1))
                    return false;
                break;
            }
            if (xml.isWhitespace() || open.isEmpty())
                break;
            const QString content = xml.text().toString().simplified();
            const QString& name = open.last();
            Set(Prefix + name, content);
            if (RR || name == QLatin1String("Echo"))
                AddPieces(content);
            break;
        }
        default: break;
        }
    }
    // Tags read before a parse error stay in the list, so a false result can come with values.
    return !xml.hasError();
}
