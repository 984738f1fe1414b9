/*
 * Carries out the report commands of the main window. A date-range command shows its dialog, puts
 * a selection on the dispatcher's query, opens it and then either dispatches the report or tells
 * the user that nothing was found. The reports share that one query, so a run closes it before
 * setting it up, and a guard object closes it again on every way out. Errors pass through those
 * guards first and end in Guarded, which hands them to the program's handler.
 */
#include "reports/commands/ReportCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QStringList>

#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/modules/ModuleDatabases.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/commands/ReportSelections.h"
#include "reports/commands/SuspenseCsv.h"
#include "reports/commands/frmBundles.h"
#include "reports/commands/frmCompleteDateRange.h"
#include "reports/dispatch/dmReport.h"
#include "shell/ExceptionHandling.h"
#include "shell/LocaleFormats.h"

namespace {

// The hourglass for a command; gone again however the command ends (the preview window may
// already have taken it away).
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so this pushes one entry and the destructor takes one
    // off.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() {
        if (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    }
    // A copy would take a second entry off the cursor stack.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The plain arrow while the user answers a box or a dialog inside a command's hourglass.
class TArrowWhileAsking {
public:
    // Without an hourglass there is nothing to cover, and an override would only hide the widgets'
    // own cursors. Overridden remembers the choice, so that the destructor removes an entry only
    // if one was pushed here.
    TArrowWhileAsking() : Overridden(QApplication::overrideCursor() != nullptr) {
        if (Overridden)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TArrowWhileAsking() {
        if (Overridden && QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    }
    TArrowWhileAsking(const TArrowWhileAsking&) = delete;
    TArrowWhileAsking& operator=(const TArrowWhileAsking&) = delete;

private:
    bool Overridden;
};

// Runs a command body; an error goes to the program's handler as the main window's.
template <typename F>
void Guarded(F&& body) {
    try {
        body();
    } catch (...) {
        // Called inside the catch block, while the exception is still the current one, since it is
        // not passed as an argument.
        TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
    }
}

// Closes the shared query when a report is done with it.
struct TCloseAfter {
    TEncQuery& Q;
    // Destructors are noexcept by default, so an error escaping from Close would end the program;
    // it is reported here instead.
    ~TCloseAfter() {
        try {
            Q.Close();
        } catch (...) {
            TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
        }
    }
};

QString Range(const QDate& from, const QDate& to) {
    return TLocaleFormats::DateToStr(from) + " and " + TLocaleFormats::DateToStr(to);
}

} // namespace

TReportCommands::TReportCommands(TdmReport& report, const TReportCommandServices& services, QWidget* owner)
    : Report(report), Services(services), Owner(owner) {}

bool TReportCommands::actCompleteReportsUpdate() const {
    const int type = Services.CurrentStationType();
    return type == 0 || type == 2;
}

// Callers are usually inside a command's hourglass, so the arrow is put on top of it until the box
// is answered.
void TReportCommands::Inform(const QString& text) {
    TArrowWhileAsking arrow;
    TMessages::Instance().MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok);
}

void TReportCommands::actSuspenseReportsExecute() {
    Guarded([this] {
        TfrmCompleteDateRange dialog(Services, Owner);
        dialog.setWindowTitle(QStringLiteral("Suspense Report Date Range"));
        dialog.chkExpot->setVisible(true);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Starts only after the dialog is accepted, so the user picks the dates with the normal
        // cursor.
        TWaitCursor cursor;
        // The Run methods take the end date before the start date, while TReportSelections takes
        // the start first. Both are QDate, so swapped arguments would compile and select the wrong
        // range.
        RunSuspenseReport(toWindow, ptSuspenseRpt, dialog.ToDate(), dialog.FromDate(), dialog.ExportChecked());
    });
}

void TReportCommands::RunSuspenseReport(TDestination dest, TTicket kind, const QDate& to, const QDate& from,
                                        bool exportCsv) {
    TEncQuery& query = Report.Query;
    // Declared before the query is touched, so the early returns below and any error also put the
    // query back on the company's database. The other reports use the same query object.
    struct TBackToCompany {
        TEncQuery& Q;
        ~TBackToCompany() {
            try {
                Q.Close();
                Q.SetDatabaseName(TModuleDatabases::CompanyName);
            } catch (...) {
                TExceptionHandling::HandleCurrent(QStringLiteral("TMainForm"));
            }
        }
    } back{query};
    query.Close();
    query.SetDatabaseName(TModuleDatabases::DataName);
    const QString none = "No records found ranging between " + Range(from, to) + " to display.";
    // The reference-table updater makes the table with the first suspense data the host sends:
    // before that the station has no suspense rows.
    if (!TDatabase::Resolve(TModuleDatabases::DataName).TableExists(TableNameOfFile(SuspenseRptFile))) {
        Inform(none);
        return;
    }
    // The licence is padded to nine digits first, because the selection compares DealerNo for
    // equality.
    TReportSelections::Suspense(from, to, TReportSelections::DealerNumber(Services.CurrentDMVLicense())).ApplyTo(query);
    query.Open();
    if (query.IsEmpty()) {
        Inform(none);
        return;
    }
    // The report goes first and the export second, both on the query opened above; it stays open
    // until the guard runs at the end of this method.
    Report.ProcessReportsTold(kind, dest);
    if (exportCsv)
        SuspenseReportExportToCSVFile();
}

// Exports whatever the shared query currently holds and does not open it, so the caller must have
// the selection open. On a closed or empty query it only shows a message.
void TReportCommands::SuspenseReportExportToCSVFile() {
    TEncQuery& query = Report.Query;
    TArrowWhileAsking arrow;
    if (!query.Active() || query.IsEmpty()) {
        TMessages::Instance().ShowMessage(NothingToExport);
        return;
    }
    const QString chosen = Services.AskSaveFileName(Owner, TSuspenseCsv::Filter);
    // An empty name means the user cancelled, which ends the export without a message.
    if (chosen.isEmpty())
        return;
    const QString fileName = TSuspenseCsv::WithExtension(chosen);
    QString error;
    bool saved = false;
    // A standard exception is caught here so that the message can name the file. A failure that
    // Save reports by returning false takes the same path, with its text in error.
    try {
        saved = TSuspenseCsv::Save(TSuspenseCsv::Lines(query, TClock::Instance().Now()), fileName, &error);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!saved) {
        TMessages::Instance().MessageDlg("The report data could not be exported to " + fileName + ": " + error,
                                         TMsgKind::Error, TMsgButtons::Ok);
        return;
    }
    TMessages::Instance().ShowMessage(ExportDone);
}

void TReportCommands::ActionQADebitReportExecute() {
    Guarded([this] {
        TfrmCompleteDateRange dialog(Services, Owner);
        dialog.setWindowTitle(QStringLiteral("QA Fees date range"));
        dialog.ReqTransType = QStringLiteral("A");
        // The dialog gets a pointer to this list, which is read after exec; if it is still empty,
        // no recovery is run.
        QStringList recoverList;
        dialog.RecoverList = &recoverList;
        if (dialog.exec() != QDialog::Accepted)
            return;
        TWaitCursor cursor;
        // The fee table is emptied before the recovery runs, not after, so that rows the recovery
        // brings in are kept. With nothing to recover the table stays as it is and the report uses
        // its present rows.
        if (!recoverList.isEmpty()) {
            if (Services.PurgeQADebitFeeDB)
                Services.PurgeQADebitFeeDB();
            if (Services.TransmitRecoveredDeals)
                Services.TransmitRecoveredDeals(recoverList);
        }
        RunQAFeeReport(toWindow, ptOnDemandQDF, dialog.ToDate(), dialog.FromDate());
    });
}

void TReportCommands::RunQAFeeReport(TDestination dest, TTicket kind, const QDate& to, const QDate& from) {
    TEncQuery& query = Report.Query;
    TCloseAfter close{query};
    // Set before dispatch as texts on the dispatcher, apart from the selection, which gets the
    // dates themselves.
    Report.QAFeesFromDate = TLocaleFormats::DateToStr(from);
    Report.QAFeesToDate = TLocaleFormats::DateToStr(to);
    query.Close();
    query.SetDatabaseName(TModuleDatabases::CompanyName);
    TReportSelections::QAFees(from, to).ApplyTo(query);
    query.Open();
    if (query.IsEmpty()) {
        Inform("No QA Fees deal(s) found ranging between " + Range(from, to) + " to display.");
        return;
    }
    Report.ProcessReportsTold(kind, dest);
}

void TReportCommands::actCompleteReportsExecute() {
    // The command checks the station type itself as well, so a call from elsewhere does nothing at
    // other stations.
    if (!actCompleteReportsUpdate())
        return;
    Guarded([this] {
        TfrmCompleteDateRange dialog(Services, Owner);
        QStringList recoverList;
        dialog.RecoverList = &recoverList;
        if (dialog.exec() != QDialog::Accepted)
            return;
        TWaitCursor cursor;
        if (!recoverList.isEmpty() && Services.TransmitRecoveredDeals)
            Services.TransmitRecoveredDeals(recoverList);
        // Two reports, title deals then temporary tags: a kind without deals says which kind
        // it is, and a range without any deal says so once.
        const QDate to = dialog.ToDate(), from = dialog.FromDate();
        // Both kinds are checked before either report is shown, so that an empty range gives one
        // message and not two. With title deals but no tags, the title report runs and the tag
        // message follows.
        const bool titles = HasCompleteDeals(ptOndemandC, to, from);
        const bool tags = HasCompleteDeals(ptOndemandT, to, from);
        if (!titles && !tags) {
            Inform("No completed deal(s) found ranging between " + Range(from, to) + " to display.");
            return;
        }
        if (titles)
            RunCompleteReport(toWindow, ptOndemandC, to, from);
        else
            Inform("No completed title deal(s) found ranging between " + Range(from, to) + " to display.");
        if (tags)
            RunCompleteReport(toWindow, ptOndemandT, to, from);
        else
            Inform("No completed temporary tag deal(s) found ranging between " + Range(from, to) + " to display.");
    });
}

// Leaves the query open for the caller, which needs its guard in place before this call, as
// opening may throw.
void TReportCommands::OpenCompleteDeals(TTicket kind, const QDate& to, const QDate& from) {
    TEncQuery& query = Report.Query;
    query.Close();
    query.SetDatabaseName(TModuleDatabases::CompanyName);
    TReportSelections::Complete(kind, from, to, Services.CurrentStationType()).ApplyTo(query);
    query.Open();
}

bool TReportCommands::HasCompleteDeals(TTicket kind, const QDate& to, const QDate& from) {
    TEncQuery& query = Report.Query;
    TCloseAfter close{query};
    OpenCompleteDeals(kind, to, from);
    // The result is worked out before the guard closes the query. RunCompleteReport therefore
    // opens the same selection again.
    return !query.IsEmpty();
}

void TReportCommands::RunCompleteReport(TDestination dest, TTicket kind, const QDate& to, const QDate& from) {
    TEncQuery& query = Report.Query;
    TCloseAfter close{query};
    OpenCompleteDeals(kind, to, from);
    // Needed although actCompleteReportsExecute has checked already, because this method can also
    // be called directly.
    if (query.IsEmpty()) {
        Inform("No completed deal(s) found ranging between " + Range(from, to) + " to display.");
        return;
    }
    Report.ProcessReportsTold(kind, dest);
}

void TReportCommands::actBundleReportsExecute() {
    // The form calls back into this object for the chosen day; exec returns only when the form is
    // closed, so the captured pointer stays valid meanwhile.
    Guarded([this] {
        TfrmBundles form(
            Services, [this](TDestination dest, const QString& day) { Report.RunBundleReports(dest, day); }, Owner);
        if (Services.BundleOrigin)
            form.move(Services.BundleOrigin());
        form.exec();
    });
}
