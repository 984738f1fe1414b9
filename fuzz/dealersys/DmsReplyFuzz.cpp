// Replies of the dealer system's XML interface are outside input: scanning any bytes and
// writing the deal line of what was scanned must not crash.
#include "FuzzSupport.h"

#include "dealersys/import/KWSRecover.h"

namespace {
QByteArray Definition;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    QFile def(QStringLiteral(PLATEWELL_SOURCE_DIR "/plugins/QZ_KPX/QZ_KPX.CSV"));
    if (def.open(QIODevice::ReadOnly))
        Definition = def.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TKWSRecover::TTags tags;
    TKWSRecover::ScanReply(FuzzSupport::Bytes(data, size), QStringLiteral("Deal_"), tags);
    if (const auto line = TKWSRecover::DealLine(Definition, tags, QDate(2026, 12, 17)))
        if (line->contains('\n'))
            __builtin_trap();
    return 0;
}
