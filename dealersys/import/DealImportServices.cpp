/*
 * Keeps one set of import services for the whole process, replaced as a whole and handed out
 * read-only.
 */
#include "dealersys/import/DealImportServices.h"

namespace {
TDealImportServices& Instance() {
    static TDealImportServices services;
    return services;
}
} // namespace

const TDealImportServices& TDealImportServices::Current() { return Instance(); }

void TDealImportServices::Set(const TDealImportServices& services) { Instance() = services; }
