#include "hostlink/inquiry/forms/InquiryFormServices.h"

#include <QDialog>

namespace {
TInquiryFormServices& Instance() {
    static TInquiryFormServices services;
    return services;
}
} // namespace

const TInquiryFormServices& TInquiryFormServices::Current() { return Instance(); }

void TInquiryFormServices::Set(const TInquiryFormServices& services) { Instance() = services; }

int TInquiryFormServices::Run(QDialog& dialog) const { return RunDialog ? RunDialog(dialog) : dialog.exec(); }
