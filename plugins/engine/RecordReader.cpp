/*
 * Cuts an in-memory file into records, and each record into values. Next walks forward through
 * Data, with Pos as its only changing state, so every call continues where the last one stopped.
 * SplitDelimited and FixedValue are stateless and work on one record already cut.
 */
#include "plugins/engine/RecordReader.h"

namespace CUImport {

QByteArray TRecordReader::Next() {
    const qsizetype available = qMin(DataSize, Data.size() - Pos);
    const char* start = Data.constData() + Pos;
    const void* hit = memchr(start, Delimiter, size_t(available));
    qsizetype length;
    if (hit) {
        length = static_cast<const char*>(hit) - start;
        Pos += length + 1;
    } else {
        length = available;
        Pos += available;
        if (available == DataSize && Pos < Data.size()) {
            // A record of exactly the buffer's size still ends at its delimiter.
            if (Data[Pos] != Delimiter)
                throw ERecordTooLong(Data.indexOf(Delimiter, Pos) >= 0);
            ++Pos;
        }
    }
    // The cast to unsigned matters: where char is signed, bytes from 128 up would otherwise
    // compare below 32 and accented letters would be cut off. A line holding only CR becomes an
    // empty record.
    while (length > 0 && quint8(start[length - 1]) < 32)
        --length;
    return QByteArray(start, length);
}

QList<QByteArray> TRecordReader::SplitDelimited(const QByteArray& record, char fieldDelimiter, char recordDelimiter,
                                                char quote) {
    QList<QByteArray> values;
    const qsizetype n = record.size();
    qsizetype fieldStart = 0;
    bool inQuotes = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = record[i];
        if (quote && c == quote) {
            inQuotes = !inQuotes;
            if (inQuotes)
                fieldStart = i + 1;
            // A closing quote as the record's last character still ends the field below.
            if (inQuotes || i != n - 1)
                continue;
        }
        if (inQuotes)
            continue;
        const bool isDelimiter = c == fieldDelimiter || c == recordDelimiter;
        if (!isDelimiter && i != n - 1)
            continue;
        // For "A,B",C the first value starts after the opening quote and ends at the second comma,
        // giving A,B" until the closing quote is chopped below.
        const qsizetype end = isDelimiter ? i : i + 1;
        QByteArray value = fieldStart < end ? record.mid(fieldStart, end - fieldStart) : QByteArray();
        if (quote && value.endsWith(quote))
            value.chop(1);
        values << value;
        fieldStart = i + 1;
    }
    return values;
}

QByteArray TRecordReader::FixedValue(const QByteArray& record, int column, int length) {
    if (column < 1 || length < 1 || column > record.size())
        return QByteArray();
    // mid stops at the record's end, so a field cut short by a short record gives the characters
    // present.
    QByteArray value = record.mid(column - 1, length);
    qsizetype b = 0, e = value.size();
    while (b < e && value[b] == ' ')
        ++b;
    while (e > b && value[e - 1] == ' ')
        --e;
    return value.mid(b, e - b);
}

} // namespace CUImport
