/*
 * Keeps one set of services for the whole program, empty until Set replaces it entirely.
 */
#include "registration/entry/RegEntryServices.h"

namespace {
TRegEntryServices& Instance() {
    static TRegEntryServices services;
    return services;
}
} // namespace

const TRegEntryServices& TRegEntryServices::Current() { return Instance(); }

void TRegEntryServices::Set(const TRegEntryServices& services) { Instance() = services; }
