/*
 * Keeps one shared set of services, created empty on first use; Set replaces its contents.
 */
#include "hostlink/sender/HostServices.h"

namespace {
THostServices& Instance() {
    static THostServices services;
    return services;
}
} // namespace

const THostServices& THostServices::Current() { return Instance(); }

void THostServices::Set(const THostServices& services) { Instance() = services; }
