/*
 * Joins the accounting module to the rest of the program through static functions that hold no
 * state. Each one asks for the TdmdAI instance at the moment of use and gives back an empty or
 * null result when there is none. Posting goes through a TAIAcctgTrans job, while the list of
 * unposted days is read straight from the status table that such jobs write.
 */
#include "dealersys/accounting/AIAccounting.h"

#include "dealersys/accounting/AIAcctgTrans.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/fraKpxAIOptions.h"
#include "dealersys/accounting/fraRrAIOptions.h"
#include "dealersys/accounting/frmAIAccountingList.h"
#include "database/engine/Table.h"
#include "hostlink/HublinkLibrary.h"

bool TAIAccounting::OvernightPostingDue() {
    TdmdAI* ai = TdmdAI::Instance();
    return ai && ai->Enabled() && ai->OvernightPosting();
}

QString TAIAccounting::PostUnattended(const QString& processingDate) {
    TdmdAI* ai = TdmdAI::Instance();
    if (!ai)
        return QString();
    TAIAcctgTrans job(*ai, THublinkLibrary::Instance());
    job.AcctInterfaceProcessType = aiPost;
    job.bForceResync = false;
    job.bIsOvernight = true;
    job.CompleteDate = processingDate;
    job.DoAICommTransactions();
    // Read from the same job after its run, as the failure text is built from members the run has
    // set.
    return job.PostingFailure();
}

QStringList TAIAccounting::UnpostedDays(const QString& besides) {
    QStringList days;
    TdmdAI* ai = TdmdAI::Instance();
    if (!ai || !ai->Enabled())
        return days;
    try {
        ai->OpenAIPostStatus();
        TTable& s = ai->tblAIPostStatus;
        if (!s.Active())
            return days;
        // The table may have been open for some time; without the refresh the loop could list a
        // day posted since.
        s.Refresh();
        for (s.First(); !s.Eof(); s.Next()) {
            const QString day = s.FieldByName("VoucherDate").AsString().trimmed();
            const QString status = s.FieldByName("Status").AsString().trimmed();
            // Posted rows are on the DMS; a validation asked nothing to be posted.
            if (day.isEmpty() || day == besides || status.startsWith(QLatin1String("Posted"), Qt::CaseInsensitive) ||
                status.startsWith(QLatin1String("Validat"), Qt::CaseInsensitive))
                continue;
            // A row "03/05/2024" with status "Rejected with Error(s)" becomes "03/05/2024
            // (Rejected with Error(s))"; a row without status gives the bare date.
            days.append(status.isEmpty() ? day : QStringLiteral("%1 (%2)").arg(day, status));
        }
    } catch (const std::exception&) {
        // An unreadable status table: the Accounting List tells it when opened.
    }
    return days;
}

std::function<void(const QString&)> TAIAccounting::PurgeHook() {
    // The instance is looked up when the hook runs and not when it is made, so a stored hook holds
    // no pointer to the module.
    return [](const QString& companyFolder) {
        if (TdmdAI* ai = TdmdAI::Instance(); ai && ai->Enabled())
            ai->PurgeAcct(companyFolder);
    };
}

QWidget* TAIAccounting::CreateKpxOptionsFrame(QWidget* parent) {
    return TdmdAI::Instance() ? new TfraKpxAIOptions(parent) : nullptr;
}

QWidget* TAIAccounting::CreateRrOptionsFrame(QWidget* parent) {
    return TdmdAI::Instance() ? new TfraRrAIOptions(parent) : nullptr;
}

QWidget* TAIAccounting::CreateAccountingList(QWidget* parent) {
    return TdmdAI::Instance() ? new TfrmAIAccountingList(parent) : nullptr;
}
