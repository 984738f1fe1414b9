// Host replies come over the wire: parsing any text into any record type must not crash.
#include "FuzzSupport.h"

#include "hostlink/HostFieldTables.h"
#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the record type (a few beyond the valid ones on purpose).
    const int type = int(data[0] % 40) - 2;
    const QString text = QString::fromLatin1(FuzzSupport::Bytes(data + 1, size - 1));
    const QStringList names = THostFieldTables::IsValidType(type) ? THostFieldTables::FieldNames(type) : QStringList();
    TMapHostRow row(names);
    TMapHostRow companion(names);
    TParse::HublinkParseIncoming(&row, &companion, text, type);
    // What was read must build again without a fault (it may be refused).
    QString again, error;
    TParse::HublinkBuildOutgoing(&row, &companion, again, type, &error);
    return 0;
}
