/*
 * Cleans typed text for the filtered zone by dropping listed punctuation and upper-casing the
 * rest: "a-b#" becomes "AB#". Other zones get their text back unchanged.
 */
#include "app/options/OptionsKeyFilter.h"

bool TOptionsKeyFilter::Dropped(QChar c) {
    static const QString punctuation = QStringLiteral("!\"$%'()*+,-./:;<=>?[\\]^_{|}~@`");
    return punctuation.contains(c);
}

std::optional<QString> TOptionsKeyFilter::Filter(const QString& typed, TZone zone) {
    if (zone != kzFiltered || typed.isEmpty())
        return typed;
    QString out;
    for (QChar c : typed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            out += c;
            continue;
        }
        if (Dropped(c))
            continue;
        out += c.toUpper();
    }
    // No value means that every character was dropped; empty input was already returned as it is.
    if (out.isEmpty())
        return std::nullopt;
    return out;
}
