// "HEADER:" deal files are outside input: normalising any content must not crash, and the
// result holds only prefixed deal lines.
#include "FuzzSupport.h"

#include "dealersys/import/GetDeals.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzSupport::WriteInput(QStringLiteral("header.txt"), data, size);
    const auto normalised = TfGetDeals::NormalizeHeaderContent(path);
    if (normalised && !normalised->isEmpty() && !normalised->endsWith("\n\r"))
        __builtin_trap();
    return 0;
}
