// The data-definition reader on arbitrary bytes: it must parse or refuse, never crash.
#include <QByteArray>

#include "plugins/engine/DataDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto def = CUImport::TDataDefinition::Parse(bytes);
    if (def && def->Header.FixedLen && def->Header.QuoteChar != 0)
        __builtin_trap();  // fixed-length records are never quoted
    return 0;
}
