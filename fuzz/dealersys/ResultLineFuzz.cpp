// Result lines of the dealer-information service are outside input: parsing any line and
// mapping it by the shipped "OrvinImport.ini" must not crash.
#include "FuzzSupport.h"

#include "dealersys/import/OrvinImportParser.h"

namespace {
TOrvinImportParser* Parser = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    Parser = new TOrvinImportParser;
    Parser->LoadMapping(QStringLiteral(PLATEWELL_SOURCE_DIR "/dealersys/import/OrvinImport.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = QString::fromUtf8(FuzzSupport::Bytes(data, size));
    Parser->BuildKVList(TOrvinImportParser::ParseDeal(line), QDate(2028, 2, 29));
    return 0;
}
