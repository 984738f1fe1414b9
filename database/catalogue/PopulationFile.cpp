/*
 * Splits text into lines, takes the first as field names and turns the later non-blank ones into
 * rows. The two read methods load the file first and then hand its text to the matching parser, so
 * the caller's object is replaced only after a successful read. Rows are not checked against the
 * field names and may hold fewer or more values.
 */
#include "database/catalogue/PopulationFile.h"

#include <QFile>

#include "platform/Latin1.h"

QStringList TPopulationFile::Lines(const QString& text) {
    // Text that ends with a line break yields an empty last line, which the row loops skip.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QStringList TPopulationFile::SplitLine(const QString& line, QChar separator) {
    QString body = line;
    // One trailing separator is dropped, not all: "A,B," gives A and B, while "A,B,," gives A, B
    // and an empty value.
    if (body.endsWith(separator))
        body.chop(1);
    QStringList values = body.split(separator);
    if (values.size() > MaxValues)
        values = values.mid(0, MaxValues);
    return values;
}

TPopulationFile TPopulationFile::Parse(const QString& text, QChar separator) {
    TPopulationFile file;
    const QStringList lines = Lines(text);
    if (lines.isEmpty())
        return file;
    file.FieldNames = SplitLine(lines.first(), separator);
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        file.Rows << SplitLine(lines[i], separator);
    }
    return file;
}

TPopulationFile TPopulationFile::ParsePrivate(const QString& text) {
    TPopulationFile file;
    const QChar at = QLatin1Char('@');
    const QStringList lines = Lines(text);
    if (lines.isEmpty())
        return file;
    // "A@B@@C" names only A and B, since the loop stops at the empty third name; rows keep all
    // their values.
    for (const QString& name : lines.first().split(at)) {
        if (name.isEmpty())
            break;
        file.FieldNames << name;
    }
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        file.Rows << lines[i].split(at);
    }
    return file;
}

bool TPopulationFile::ReadText(const QString& path, QString& text, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open file %1. %2").arg(path, f.errorString());
        return false;
    }
    text = TLatin1::ToText(f.readAll());
    return true;
}

bool TPopulationFile::Read(const QString& path, QChar separator, TPopulationFile& file, QString& error) {
    QString text;
    if (!ReadText(path, text, error))
        return false;
    file = Parse(text, separator);
    return true;
}

bool TPopulationFile::ReadPrivate(const QString& path, TPopulationFile& file, QString& error) {
    QString text;
    if (!ReadText(path, text, error))
        return false;
    file = ParsePrivate(text);
    return true;
}
