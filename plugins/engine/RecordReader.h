#pragma once
#include <QByteArray>
#include <QList>

#include <stdexcept>

namespace CUImport {

// A record longer than the record buffer: outside the format. The message tells whether a
// record delimiter ends it further on.
class ERecordTooLong : public std::runtime_error {
public:
    explicit ERecordTooLong(bool delimited)
        : std::runtime_error(delimited ? "Record exceeds 8192 bytes before its record delimiter."
                                       : "Record exceeds 8192 bytes without a record delimiter.") {}
};

// Cuts the memory copy of a deal file into records: each read takes up to 8192 bytes; the record
// is the bytes before the first record delimiter among them (all of them when there is none);
// the next read starts after the delimiter. Trailing bytes below 32 (CR, TAB) are removed,
// blanks stay. A full buffer without delimiter that is not followed by one raises
// ERecordTooLong (the last record of a file without trailing delimiter fits the buffer and is
// whole).
class TRecordReader {
public:
    static constexpr qsizetype DataSize = 8192;

    TRecordReader(const QByteArray& data, char recordDelimiter) : Data(data), Delimiter(recordDelimiter) {}
    bool AtEnd() const { return Pos >= Data.size(); }
    // The next record; call only while !AtEnd().
    QByteArray Next();

    // The values of a delimited record. With quoting on (quote not 0) each quote character
    // toggles the in-quotes state and entering quotes starts the field after it. Outside quotes
    // a field ends at the field delimiter, the record delimiter or the record's last character
    // (which then belongs to it); a value ending in the quote character loses it. Not trimmed.
    static QList<QByteArray> SplitDelimited(const QByteArray& record, char fieldDelimiter, char recordDelimiter,
                                            char quote);
    // The value of a fixed-length record at column (from 1) for length characters, blanks
    // trimmed at both ends; empty when the columns lie outside the record.
    static QByteArray FixedValue(const QByteArray& record, int column, int length);

private:
    const QByteArray& Data;
    char Delimiter;
    qsizetype Pos = 0;
};

} // namespace CUImport
