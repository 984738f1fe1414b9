// Record cutting and field splitting of a deal file. The first two bytes choose the record
// delimiter and the quoting, the rest is the file.
#include <QByteArray>

#include "plugins/engine/RecordReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const char recordDelimiter = char(data[0]);
    const char quote = (data[1] & 1) ? '"' : 0;
    const QByteArray file(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    try {
        CUImport::TRecordReader reader(file, recordDelimiter);
        while (!reader.AtEnd()) {
            const QByteArray record = reader.Next();
            if (record.size() > CUImport::TRecordReader::DataSize)
                __builtin_trap();
            const QList<QByteArray> values = CUImport::TRecordReader::SplitDelimited(record, ',', recordDelimiter, quote);
            qsizetype total = 0;
            for (const QByteArray& v : values)
                total += v.size();
            if (total > record.size())
                __builtin_trap();
            CUImport::TRecordReader::FixedValue(record, int(data[1] >> 1), 17);
        }
    } catch (const CUImport::ERecordTooLong&) {
    }
    return 0;
}
