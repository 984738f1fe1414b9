#pragma once
#include <QDate>
#include <QString>

#include "reports/commands/ReportCommandServices.h"
#include "reports/forms/ReportKinds.h"

class QWidget;
class TdmReport;

// The main window's report commands: the suspense report (with its CSV export), the QA fee
// report, the complete reports and the bundle reports of a past day. Each date-range command
// asks for the range in TfrmCompleteDateRange, puts its selection (TReportSelections) on the
// dispatcher's shared query and dispatches it; an empty selection shows the report's
// information text. The suspense query runs on the data folder's database and the query
// returns to the company's database in every case.
//
// An error inside a command (a table that cannot be read, a printer that refuses the job)
// reaches the program's exception handler; the cursor and the query are restored first.
// User-interface thread only; the dispatcher and services must outlive the object.
class TReportCommands {
public:
    TReportCommands(TdmReport& report, const TReportCommandServices& services, QWidget* owner);

    // Complete Report is offered at single and central title-clerk stations only (types 0, 2).
    bool actCompleteReportsUpdate() const;

    void actSuspenseReportsExecute();
    void ActionQADebitReportExecute();
    void actCompleteReportsExecute();
    void actBundleReportsExecute();

    void RunSuspenseReport(TDestination dest, TTicket kind, const QDate& to, const QDate& from, bool exportCsv);
    void SuspenseReportExportToCSVFile();
    void RunQAFeeReport(TDestination dest, TTicket kind, const QDate& to, const QDate& from);
    void RunCompleteReport(TDestination dest, TTicket kind, const QDate& to, const QDate& from);
    // True when the completed-deals selection of kind finds a deal.
    bool HasCompleteDeals(TTicket kind, const QDate& to, const QDate& from);

    static inline const QString ExportDone = QStringLiteral("Report data exported to CSV file successfully");
    static inline const QString NothingToExport = QStringLiteral("No records found to export.");

private:
    void Inform(const QString& text);
    // Opens the report's query on the completed-deals selection of kind (its caller closes it).
    void OpenCompleteDeals(TTicket kind, const QDate& to, const QDate& from);
    TdmReport& Report;
    const TReportCommandServices& Services;
    QWidget* Owner;
};
