#include "dealersys/accounting/AIAccounting.h"

#include "dealersys/accounting/AIAcctgTrans.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/accounting/fraKpxAIOptions.h"
#include "dealersys/accounting/fraRrAIOptions.h"
#include "dealersys/accounting/frmAIAccountingList.h"
#include "hostlink/HublinkLibrary.h"

bool TAIAccounting::OvernightPostingDue() {
    TdmdAI* ai = TdmdAI::Instance();
    return ai && ai->Enabled() && ai->OvernightPosting();
}

void TAIAccounting::PostUnattended(const QString& processingDate) {
    TdmdAI* ai = TdmdAI::Instance();
    if (!ai)
        return;
    TAIAcctgTrans job(*ai, THublinkLibrary::Instance());
    job.AcctInterfaceProcessType = aiPost;
    job.bForceResync = false;
    job.bIsOvernight = true;
    job.CompleteDate = processingDate;
    job.DoAICommTransactions();
}

std::function<void(const QString&)> TAIAccounting::PurgeHook() {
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
