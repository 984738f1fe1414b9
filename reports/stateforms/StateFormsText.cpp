/*
 * Converts between file bytes and lists of lines. ReadLines passes the whole file to SplitLines,
 * which picks the encoding from the leading bytes, and WriteLines builds all bytes in memory
 * before it opens the file.
 */
#include "reports/stateforms/StateFormsText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "platform/Latin1.h"

QStringList TStateFormsText::SplitLines(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(bytes.mid(2));
    } else {
        text = TLatin1::ToText(bytes);
    }
    // The pair is replaced first; otherwise each CR LF would turn into two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool TStateFormsText::ReadLines(const QString& path, QStringList& lines) {
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    lines = SplitLines(file.readAll());
    return true;
}

QByteArray TStateFormsText::Encode(const QString& text) {
    return TLatin1::FromText(text);
}

bool TStateFormsText::WriteLines(const QString& path, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Encode(line) + "\r\n";
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an earlier
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QStringList TStateFormsText::SplitCsv(const QString& line) {
    QString clean = line;
    // With the quotes gone, a comma inside a quoted field splits it too.
    clean.remove(QLatin1Char('"'));
    return clean.split(QLatin1Char(','));
}
