/*
 * Parses the comma-separated file that describes how a dealer system's deal files are laid out.
 * Parse cuts the content into lines and gives the first to ParseHeader and the others to
 * ParseLine; both take their fields through SplitLine. Only the header can make the parse fail, as
 * the other lines fall back to empty or zero values. FileFor finds the file's path beforehand and
 * reads nothing.
 */
#include "plugins/engine/DataDefinition.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Latin1.h"

namespace CUImport {

namespace {
// Numbers fields from 1, as the comments of the structs do. A short line is no error: a field past
// its end reads as empty.
QString Field(const QStringList& fields, int number) {
    return number >= 1 && number <= fields.size() ? fields[number - 1] : QString();
}

// The limit of 127 is needed because isLetterOrNumber also accepts accented and other non-ASCII
// letters. Empty text passes.
bool IsLettersAndDigits(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

QByteArray WithoutLineEnd(QByteArray line) {
    while (line.endsWith('\r') || line.endsWith('\n'))
        line.chop(1);
    return line;
}
} // namespace

QStringList TDataDefinition::SplitLine(const QByteArray& line) {
    QStringList fields;
    const QByteArray text = WithoutLineEnd(line);
    qsizetype start = 0;
    bool inQuotes = false;
    auto take = [&](qsizetype end) {
        QByteArray value = text.mid(start, end - start);
        // Runs on the raw bytes between two separators. Only the outer quotes go: a doubled quote
        // inside the field stays doubled.
        if (value.startsWith('"')) {
            value = value.mid(1);
            value.chop(1);
        }
        fields << TLatin1::ToText(value);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Any quote flips the state, wherever it stands, so 1,"A,B",C gives three fields: 1, then
        // A,B, then C.
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == ',' && !inQuotes) {
            take(i);
            start = i + 1;
        }
    }
    // The last field has no comma after it. An empty line gives no fields, while "A," gives two,
    // the second empty.
    if (!text.isEmpty())
        take(text.size());
    return fields;
}

std::optional<TDefinitionHeader> TDataDefinition::ParseHeader(const QByteArray& line, QString* error) {
    auto fail = [&](const QString& reason) -> std::optional<TDefinitionHeader> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QStringList f = SplitLine(line);
    TDefinitionHeader h;
    h.Encrypted = Field(f, 2).compare(QLatin1String("ENCRYPTED"), Qt::CaseInsensitive) == 0;
    const QString quoting = Field(f, 3);
    if (quoting.compare(QLatin1String("DOUBLE"), Qt::CaseInsensitive) == 0)
        h.QuoteChar = '"';
    else if (quoting.compare(QLatin1String("SINGLE"), Qt::CaseInsensitive) == 0)
        h.QuoteChar = '\'';
    const QString layout = Field(f, 4);
    if (layout.isEmpty() || layout.compare(QLatin1String("FIXED"), Qt::CaseInsensitive) == 0) {
        h.FixedLen = true;
        // Fixed records are cut by position, so a quote character named in field 3 is dropped
        // again; this must come after field 3 is read.
        h.QuoteChar = 0;
    } else {
        h.FieldDelimiter = TLatin1::FromText(layout.left(1)).at(0);
    }
    // Only characters 2 and 3 count: "#10" is LF, "#9" TAB, "#130" still CR.
    const QString recordDelimiter = Field(f, 5);
    const QString code = recordDelimiter.mid(1, 2);
    bool digits = !code.isEmpty();
    for (QChar c : code)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!recordDelimiter.startsWith(QLatin1Char('#')) || !digits)
        return fail(QStringLiteral("record delimiter \"%1\" is not # followed by a decimal code").arg(recordDelimiter));
    // At most two digits are left, so the code is 99 or less and fits a char. "#1A" was refused
    // above because of its letter.
    h.RecordDelimiter = char(code.toInt());
    const QString headerNo = Field(f, 6).trimmed();
    if (!headerNo.isEmpty()) {
        bool ok = false;
        h.HeaderNo = headerNo.toInt(&ok);
        if (!ok || h.HeaderNo < 0)
            return fail(QStringLiteral("header record count \"%1\" is not a number").arg(headerNo));
    }
    // Compared without trimming, so a blank beside the 1 leaves it false.
    h.OneStep = Field(f, 7) == QLatin1String("1");
    h.Extension = Field(f, 8).trimmed();
    if (!IsLettersAndDigits(h.Extension))
        return fail(QStringLiteral("file extension \"%1\" is not letters and digits").arg(h.Extension));
    return h;
}

TDefinitionLine TDataDefinition::ParseLine(const QByteArray& line) {
    const QStringList f = SplitLine(line);
    TDefinitionLine d;
    const QString letter = Field(f, 2);
    if (!letter.isEmpty())
        d.TypeLetter = letter.at(0);
    d.FieldName = Field(f, 3).trimmed();
    // Text that is no number converts to 0 and a negative one is raised to 0, so "abc" and "-5"
    // both mean unknown.
    d.Column = qMax(0, Field(f, 7).trimmed().toInt());
    d.Length = qMax(0, Field(f, 8).trimmed().toInt());
    return d;
}

std::optional<TDataDefinition> TDataDefinition::Parse(const QByteArray& content, QString* error) {
    QList<QByteArray> lines = content.split('\n');
    // A line end after the last line leaves one empty piece, which is not a line. Blank lines
    // further up are kept and become definitions without a field name.
    if (!lines.isEmpty() && WithoutLineEnd(lines.last()).isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        if (error)
            *error = QStringLiteral("the file is empty");
        return std::nullopt;
    }
    const std::optional<TDefinitionHeader> header = ParseHeader(lines.first(), error);
    if (!header)
        return std::nullopt;
    TDataDefinition def;
    def.Header = *header;
    for (qsizetype i = 1; i < lines.size(); ++i)
        def.Lines << ParseLine(lines[i]);
    return def;
}

QString TDataDefinition::FileFor(const QString& folder, const QString& extension) {
    const QString wanted = QStringLiteral("QZ_") + extension.toUpper() + QStringLiteral(".CSV");
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files);
    // Compares names itself because a case-sensitive file system would not find "qz_kpx.csv" under
    // "QZ_KPX.CSV".
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return dir.filePath(wanted);
}

} // namespace CUImport
