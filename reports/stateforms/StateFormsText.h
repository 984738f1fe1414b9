#pragma once
#include <QString>
#include <QStringList>

// The state-forms text files (CSV lists, the log): 8-bit Latin-1 with CR LF line ends. On
// reading, a byte-order mark selects UTF-8 or UTF-16 instead; any line end is accepted.
class TStateFormsText {
public:
    // The lines of a file; false when it cannot be read (lines empty then).
    static bool ReadLines(const QString& path, QStringList& lines);
    static QStringList SplitLines(const QByteArray& bytes);
    // Writes the lines, each ended by CR LF, to a temporary name and renames it.
    static bool WriteLines(const QString& path, const QStringList& lines, QString* error = nullptr);
    static QByteArray Encode(const QString& text);
    // A CSV data line as the state-forms files split it: double quotes removed, split at every
    // comma (empty fields kept).
    static QStringList SplitCsv(const QString& line);
};
