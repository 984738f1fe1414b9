/*
 * Keeps one shared set of form functions, created empty on first use and replaced whole by Set.
 */
#include "hostlink/inquiry/forms/InquiryFormServices.h"

namespace {
TInquiryFormServices& Instance() {
    static TInquiryFormServices services;
    return services;
}
} // namespace

const TInquiryFormServices& TInquiryFormServices::Current() { return Instance(); }

void TInquiryFormServices::Set(const TInquiryFormServices& services) { Instance() = services; }
