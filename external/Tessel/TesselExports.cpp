// The translator's four calls. One translation at a time: the definition, the input and the
// result of the last run are kept between the calls.
#include <QMutex>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "external/Tessel/TesselApi.h"
#include "external/Tessel/TesselDefinition.h"
#include "external/Tessel/TesselTranslator.h"

namespace {

// State shared by the four calls and guarded by Lock. An empty optional means that no valid
// definition, or no finished translation, is there.
struct TState {
    QMutex Lock;
    std::optional<TTesselDefinition> Definition;
    QString Input;
    std::optional<QString> Result;
};

TState& State() {
    static TState state;
    return state;
}

// A NUL-terminated text of at most limit characters; nothing when it is longer or absent.
std::optional<QString> Text(const char16_t* text, qsizetype limit) {
    // The scan gives up at the first character past the limit. With a limit of 3, a text of 3
    // characters passes and a fourth one ends the scan.
    if (!text)
        return std::nullopt;
    qsizetype n = 0;
    while (text[n] != 0)
        if (++n > limit)
            return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(text), n);
}

} // namespace

extern "C" {

TESSEL_API int32_t TesselSetDefinition(const char16_t* path) {
    TState& s = State();
    QMutexLocker lock(&s.Lock);
    // Dropped before the new path is tried, so after a failure TesselRun refuses to work instead
    // of using the earlier definition.
    s.Definition.reset();
    s.Result.reset();
    const auto file = Text(path, 4096);
    TTesselDefinition definition;
    QString error;
    if (!file || !definition.Load(*file, error))
        return TESSEL_E_DEFINITION;
    s.Definition = definition;
    return 0;
}

TESSEL_API int32_t TesselSetInput(const char16_t* text) {
    TState& s = State();
    QMutexLocker lock(&s.Lock);
    // A result belongs to the input it was made from, so new input discards it.
    s.Result.reset();
    s.Input.clear();
    const auto input = Text(text, TTesselTranslator::MaxInputChars);
    if (!input)
        return TESSEL_E_INPUT;
    s.Input = *input;
    return 0;
}

TESSEL_API int32_t TesselRun(int32_t mode) {
    TState& s = State();
    QMutexLocker lock(&s.Lock);
    s.Result.reset();
    // This check enforces the call order. The definition survives a run, so further inputs can be
    // translated without setting it again.
    if (mode != 1 || !s.Definition)
        return TESSEL_E_RUN;
    QString xml, error;
    if (!TTesselTranslator(*s.Definition).Translate(s.Input, xml, error))
        return TESSEL_E_RUN;
    s.Result = std::move(xml);
    return 0;
}

TESSEL_API int32_t TesselGetResult(char16_t** xml) {
    TState& s = State();
    QMutexLocker lock(&s.Lock);
    if (!xml)
        return TESSEL_E_RESULT;
    *xml = nullptr;
    if (!s.Result)
        return TESSEL_E_RESULT;
    // One more character than the text for the terminating NUL, which utf16() supplies: 10
    // characters take 22 bytes. The result is kept, so each further fetch returns a separate copy.
    const size_t bytes = (size_t(s.Result->size()) + 1) * sizeof(char16_t);
    auto* out = static_cast<char16_t*>(std::malloc(bytes));
    if (!out)
        return TESSEL_E_RESULT;
    std::memcpy(out, s.Result->utf16(), bytes);
    *xml = out;
    return 0;
}

} // extern "C"
