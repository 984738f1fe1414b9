// The decrypt hooks on arbitrary files: the two key rules must give the bytes back when applied
// the other way; the UCS normaliser must only ever write whole CR LF lines.
#include <QByteArray>

#include "database/crypto/DealFileScrambler.h"
#include "plugins/engine/DecryptHooks.h"

using namespace CUImport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TDealFileScrambler scrambler{TDealFileScrambler::TKeys::Defaults()};
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));

    const auto fixed = TDecryptHooks::Transform(THookKind::FixedKey, file, scrambler);
    if (!fixed || TDecryptHooks::Transform(THookKind::FixedKey, *fixed, scrambler) != file)
        __builtin_trap();

    const auto header = TDecryptHooks::Transform(THookKind::HeaderKey, file, scrambler);
    if (header.has_value() != (file.size() >= 12))
        __builtin_trap();
    if (header && scrambler.ScrambleHeaderKey(*header, file.left(12)) != file)
        __builtin_trap();

    if (const auto ucs = TDecryptHooks::Transform(THookKind::UcsNormaliser, file, scrambler))
        if (!ucs->isEmpty() && !ucs->endsWith("\r\n"))
            __builtin_trap();
    return 0;
}
