// Workbooks are outside input: reading any file as a workbook, and any sheet and shared-string
// text, must not crash.
#include "FuzzSupport.h"

#include "plugins/QZ_XLS/XlsxSheetReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    TXlsxSheetReader::ReadFirstSheet(FuzzSupport::WriteInput(QStringLiteral("book.xlsx"), data, size));
    const auto strings = TXlsxSheetReader::ParseSharedStrings(bytes);
    TXlsxSheetReader::ParseSheet(bytes, strings ? *strings : QStringList());
    return 0;
}
