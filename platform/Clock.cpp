/*
 * Keeps one replaceable clock pointer for the whole program and falls back to a static system
 * clock while it is null.
 */
#include "platform/Clock.h"

namespace {
TClock*& Installed() {
    static TClock* clock = nullptr;
    return clock;
}
} // namespace

TClock& TClock::Instance() {
    static TSystemClock system;
    return Installed() ? *Installed() : system;
}

TClock* TClock::Install(TClock* clock) {
    TClock* previous = Installed();
    Installed() = clock;
    return previous;
}
