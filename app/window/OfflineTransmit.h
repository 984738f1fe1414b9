#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "hostlink/sender/HostRules.h"
#include "reports/forms/ReportKinds.h"

class TDataSet;
class TRegDataModule;

// The report settings the offline printing reads.
struct TOfflinePrintSettings {
    bool RPTPullTicket = false;
    bool RPTRenewal = false;
    bool RPTFull = false;
    int FullPrint = 0;
};

// The report dispatcher as the offline printing uses it; the wiring plugs in TdmReport.
struct TOfflineReportServices {
    std::function<void(bool)> SetUseCommRegt;
    std::function<void(bool)> SetPrintAfterUpdate2;
    // Puts the selection on the shared query and opens it: true when it has a row.
    std::function<bool(const THostReportSelection&)> OpenQuery;
    std::function<void()> CloseQuery;
    std::function<void(TTicket, TDestination)> ProcessReports;
};

// After the offline deals went to the host as recoveries: the deals the host refused are
// marked in the registration table, and the reports of those it took are printed.
namespace OfflineTransmit {

// One step of the printing: the report kind (also its query's kind) and where it goes.
struct TReportStep {
    TTicket Ticket;
    TDestination Destination;
};

// Sends the data module's offline deals (status F or E) to the host as an unattended recovery
// run, marks the refused ones in its registration table and returns the deals to print.
QStringList TransmitOfflineDeals(TRegDataModule& dm);

// Walks the recovery rows: a deal answered "1P" or "1R" gets UnUsed "ERROR" (a temporary tag
// also "Y@" in place of the first two characters of RegCertFee); one with status P or T that
// is no temporary tag is returned for printing. The registration table keeps its position.
QStringList MarkOfflineResults(TDataSet& recovery, TDataSet& registration);

// The report steps of one deal, in order, for the settings.
QList<TReportStep> ReportSteps(const TOfflinePrintSettings& settings);

// The rows of a report kind for one deal of the registration table, every value bound.
THostReportSelection OfflineReportQuery(TTicket kind, const QString& control);

// Prints the reports of each deal, in order. A step prints only when its query has a row; the
// query is closed after every step. Any error ends the printing; it is handed to failed (the
// caller logs it) and no message is shown.
void PrintOfflineReports(const QStringList& controls, const TOfflinePrintSettings& settings,
                         const TOfflineReportServices& services,
                         const std::function<void(const QString&)>& failed = {});

} // namespace OfflineTransmit
