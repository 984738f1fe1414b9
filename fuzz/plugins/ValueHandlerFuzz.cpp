// The value handlers (dates, integers, text) of the three kinds on arbitrary values: each either
// stores a text or refuses the value with EImportValueError.
#include <QByteArray>

#include "plugins/engine/ValueHandler.h"
#include "shell/LocaleFormats.h"

using namespace CUImport;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool formatSet = [] {
        TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
        return true;
    }();
    (void)formatSet;
    const QByteArray value(reinterpret_cast<const char*>(data), qsizetype(size));
    for (TValueKind kind : {TValueKind::Generic, TValueKind::Kpx, TValueKind::Ucs}) {
        for (char letter : {'A', 'N', 'D', 'd', 'S', 's'}) {
            try {
                const auto stored = TValueHandler::Convert(kind, QStringLiteral("Own1LastName"), value, QChar(letter));
                if (stored && letter == 'D' && stored->size() != 8)
                    __builtin_trap();
            } catch (const EImportValueError&) {
            }
        }
    }
    return 0;
}
