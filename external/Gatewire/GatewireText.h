#pragma once
#include <QString>

#include "external/Gatewire/GatewireApi.h"

// QString across the record boundary of the web-service library (see GatewireApi.h).
namespace GatewireText {

inline QString Read(const GwChar* text) {
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text), GwTextLength(text)) : QString();
}

// Replaces the field's text (the old one is freed); an empty value leaves NULL.
inline void Write(GwText& field, const QString& value) {
    GwTextFree(field);
    field = value.isEmpty() ? nullptr
                            : GwTextAlloc(reinterpret_cast<const GwChar*>(value.utf16()), uint32_t(value.size()));
}

inline void Free(GwText& field) {
    GwTextFree(field);
    field = nullptr;
}

} // namespace GatewireText
