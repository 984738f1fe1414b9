#pragma once
#include <QMetaObject>
#include <QStringList>
#include <memory>

#include "reports/commands/ReportCommandServices.h"

class TMainForm;
class TReportCommands;
class TStartup;
class TdmReport;

// Plugs the main window's report commands into the running program: Reports > Bundle,
// Complete Report, Suspense Report and QA Fees on the main window's dispatcher, with the
// settings, the current company, the host link, the recovery window and the save dialog as
// their services. Complete Report follows the station type (re-checked when the Reports page
// is opened or the main window gets the focus back). Installed for the life of the object.
class TReportWiring {
public:
    TReportWiring(TStartup& startup, TMainForm& window, TdmReport& report);
    ~TReportWiring();
    TReportWiring(const TReportWiring&) = delete;
    TReportWiring& operator=(const TReportWiring&) = delete;

    TReportCommands& Commands() { return *FCommands; }
    TReportCommandServices& Services() { return FServices; }

    // Recovers the deals from the host through the recovery window, without showing it.
    // Refused (with the main window's text) while a deal is open in the registration entry form,
    // whose copy would otherwise be saved over the recovered deal.
    void TransmitRecoveredDeals(const QStringList& controls);
    // Enables Complete Report by the station type.
    void UpdateCompleteReports();

private:
    TStartup& Startup;
    TMainForm& Window;
    TReportCommandServices FServices;
    std::unique_ptr<TReportCommands> FCommands;
    QList<QMetaObject::Connection> Connections;
};
