// The UCS HEADER / DEAL DATA normaliser and the name splitter on arbitrary text.
#include <QByteArray>

#include "plugins/engine/DecryptHooks.h"
#include "plugins/engine/Mappings.h"

using namespace CUImport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TDecryptHooks::NormaliseUcs(bytes);
    TMapRecordFields r;
    r.SetValue("L", QString::fromLatin1(bytes));
    TMappings::SplitName(r, "L", "F", "M", "C");
    // Nothing is invented: every part comes from the name text.
    const QString name = QString::fromLatin1(bytes);
    for (const char* part : {"L", "F", "M", "C"})
        if (!name.contains(r.Value(part)))
            __builtin_trap();
    return 0;
}
