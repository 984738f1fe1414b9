/*
 * Keeps one process-wide set of service callbacks, empty until Set replaces it whole.
 */
#include "inventory/InvServices.h"

namespace {
TInvServices& Store() {
    static TInvServices services;
    return services;
}
} // namespace

const TInvServices& TInvServices::Current() { return Store(); }
void TInvServices::Set(const TInvServices& services) { Store() = services; }
