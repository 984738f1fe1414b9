/*
 * Keeps one set of services for the whole process, created on first use; Set overwrites it by
 * copy.
 */
#include "registration/documents/DocServices.h"

namespace {
TDocServices& Instance() {
    static TDocServices services;
    return services;
}
} // namespace

const TDocServices& TDocServices::Current() { return Instance(); }
void TDocServices::Set(const TDocServices& services) { Instance() = services; }
