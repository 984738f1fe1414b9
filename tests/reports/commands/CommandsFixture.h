/*
 * Gives report command tests a set of services that answer from plain members and log host and
 * recovery requests as text in Calls. A test sets those members, hands Cmd to the code under test
 * and then compares Calls, so both the requests and their order are checked. The lambdas read the
 * members at call time, so a change made after SetUp still counts.
 */
#pragma once
#include <QStringList>

#include "../dispatch/ReportsFixture.h"
#include "database/catalogue/MarlowLayouts.h"
#include "reports/commands/ReportCommandServices.h"
#include "shell/LocaleFormats.h"

// The reports station with the data folder's suspense table, US short dates, and the report
// commands' services recording what they were asked (host link, recovery, QA fee purge).
class TCommandsTest : public TReportsTest {
protected:
    void SetUp() override {
        TReportsTest::SetUp();
        DataDb().CreateTable(TMarlowLayouts::SuspenseRptLayout());
        TLocaleFormats::SetShortDateFormat(QStringLiteral("MM/dd/yyyy"));
        Cmd.StationType = [this] { return StationType; };
        Cmd.DMVLicense = [this] { return DMVLicense; };
        Cmd.MarlowCode = [] { return QStringLiteral("MC000001"); };
        Cmd.CompanyPath = [this] { return CompanyPath; };
        Cmd.HostOpen = [this](const QString& code, bool) {
            Calls << "open " + code;
            // 0 stands for an opened link and 1 for a failure, so HostOpens = false sends the
            // caller down its no-host path.
            return HostOpens ? 0 : 1;
        };
        Cmd.RequestRecoveryList = [this](const QString& type, QStringList& list, bool show, const QDate& from,
                                         const QDate& to) {
            Calls << QStringLiteral("list %1 %2 %3 %4").arg(type, show ? "shown" : "silent", from.toString("yyyyMMdd"),
                                                          to.toString("yyyyMMdd"));
            list << HostList;
            return true;
        };
        Cmd.HostClose = [this] { Calls << "close"; };
        Cmd.TransmitRecoveredDeals = [this](const QStringList& controls) { Calls << "recover " + controls.join(","); };
        Cmd.PurgeQADebitFeeDB = [this] { Calls << "purge"; };
        Cmd.Help = [this] { Calls << "help"; };
    }
    void TearDown() override {
        // The format is set through a static call and would outlast the test, so it is emptied
        // again here.
        TLocaleFormats::SetShortDateFormat(QString());
        TReportsTest::TearDown();
    }

    void AddSuspense(const QString& dealer, const QString& effective, const QString& code = "123",
                     const TRow& more = {}) {
        // Dates are stored as yyyyMMdd text, so 20261201 is December 1.
        TRow row = {{"DealerNo", dealer}, {"EffectiveDate", effective}, {"SuspenseCode", code}};
        row << more;
        Insert(DataDb(), "QzSuspenseRpt", row);
    }

    TReportCommandServices Cmd;
    QString DMVLicense = "12345";
    bool HostOpens = true;
    QStringList HostList;
    QStringList Calls;
};
