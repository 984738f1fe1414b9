/*
 * Reads the stored acceptance from the company's file and works out from its date whether it is
 * more than a year old.
 */
#include "app/application/ConfidAgreement.h"

#include "shell/Helpers.h"
#include "shell/LocaleFormats.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"

#include "platform/Clock.h"

namespace {
const QString Section = QStringLiteral("AGREEMENT");
const QDateTime DayZero(QDate(1899, 12, 30), QTime(0, 0));
} // namespace

TConfidAgreement::TConfidAgreement(const QString& companyPath)
    : FIniFile(companyPath.isEmpty() ? QString() : AddBackslash(companyPath) + QStringLiteral("ConfdAgree.ini")) {
    InitializeConfidAgreeData();
}

void TConfidAgreement::InitializeConfidAgreeData() {
    FAccepted = false;
    FYearLapsed = false;
    // Stays when file or date is missing, so the agreement then also counts as lapsed.
    FLastDate = DayZero;
    if (!FIniFile.isEmpty()) {
        const TProfileIniFile ini(FIniFile);
        FAccepted = ini.ReadString(Section, QStringLiteral("UCA")) == QLatin1String("SUCCESS");
        const auto stored = TMarlowIniFile::FromText(ini.ReadString(Section, QStringLiteral("LastUCADate")), itDateTime);
        if (stored)
            FLastDate = stored->toDateTime();
    }
    // Part days are dropped: 365 days and 23 hours count as 365, not lapsed; 366 days are. A date
    // ahead of now counts by its distance too.
    const qint64 wholeDays = qAbs(FLastDate.msecsTo(TClock::Instance().Now())) / (24LL * 3600 * 1000);
    FYearLapsed = wholeDays > 365;
}

QString TConfidAgreement::UCALastAceeptDate() const { return TLocaleFormats::DateToStr(FLastDate.date()); }
