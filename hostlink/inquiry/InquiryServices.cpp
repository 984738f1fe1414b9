/*
 * Keeps one shared set of inquiry services in a function-local static and resolves the defaults
 * for the data module and today's date.
 */
#include "hostlink/inquiry/InquiryServices.h"

#include "database/modules/RegDataModule.h"
#include "platform/Clock.h"
#include "shell/Errors.h"

namespace {
TInquiryServices& Instance() {
    static TInquiryServices services;
    return services;
}
} // namespace

const TInquiryServices& TInquiryServices::Current() { return Instance(); }

// Replaces the whole set, so a function left empty in services goes back to its default.
void TInquiryServices::Set(const TInquiryServices& services) { Instance() = services; }

TRegDataModule& TInquiryServices::Module() const {
    if (DataModule)
        return *DataModule;
    if (TRegDataModule* dm = TRegDataModule::Instance())
        return *dm;
    throw EError("The inquiries have no data module");
}

QDate TInquiryServices::CurrentDate() const { return Today ? Today() : TClock::Instance().Today(); }
