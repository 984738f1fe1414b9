// The error list is read from a stored reply memo: any text and any tags must give values that
// lie inside the text, without looping.
#include "FuzzSupport.h"

#include "dealersys/accounting/dmdAI.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t openLength = qMin<size_t>(data[0] % 8, size - 2), closeLength = qMin<size_t>(data[1] % 9, size - 2 - openLength);
    const QString open = QString::fromLatin1(FuzzSupport::Bytes(data + 2, openLength));
    const QString close = QString::fromLatin1(FuzzSupport::Bytes(data + 2 + openLength, closeLength));
    const QString text = QString::fromLatin1(FuzzSupport::Bytes(data + 2 + openLength + closeLength,
                                                                size - 2 - openLength - closeLength));
    for (const QString& value : TdmdAI::XMLTagValues(text, open, close))
        if (!text.contains(open + value + close))
            __builtin_trap();
    return 0;
}
