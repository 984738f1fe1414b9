// Delimited deal files come from dealer systems: cutting any bytes into records and fields must
// not crash, and every field lies inside its record.
#include "FuzzSupport.h"

#include "dealersys/import/MarlowImport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const char fieldDelimiter = char(data[0]);
    const bool quoted = data[1] & 1;
    const QByteArray bytes = FuzzSupport::Bytes(data + 2, size - 2);
    bool tooLong = false;
    for (const QByteArray& record : TMarlowImport::SplitRecords(bytes, 0, fieldDelimiter, '\n', &tooLong)) {
        if (record.size() > TMarlowImport::RecordWindow)
            __builtin_trap();
        for (const QByteArray& field : TMarlowImport::SplitFields(record, fieldDelimiter, '\n', quoted))
            if (field.size() > record.size())
                __builtin_trap();
    }
    return 0;
}
