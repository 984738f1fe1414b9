#pragma once
#include <QString>
#include <QStringList>

#include "hostlink/webservices/AuthenticatedParams.h"

// The direct deal-import request record (export OrvinDealImport). Creating it deletes
// "RESULTLIST.TXT" and "OrvinMESSAGE.TXT" in the current folder; after the request,
// ResultList holds the service's deals (one comma text of key=value pairs a line) and
// DealExceptionList its per-deal exceptions, loaded from those files where they exist.
class TOrvinParams : public TAuthenticatedParams {
public:
    explicit TOrvinParams(TCacheValues& cache);

    QString LogEvent, DMS, EnterpriseID, StoreId, CMFNum, dealIdsOrStockNumbers, DealIdType, JobID, CustomerType,
        IsAsync, Messages;
    QStringList ResultList, DealExceptionList;

private:
    friend void RequestOrvinDealImport(TOrvinParams& params);
    friend void CallOrvinDealImport(TOrvinParams& params);
    TCallRules Rules();
    void CallExport() override;
};

void RequestOrvinDealImport(TOrvinParams& params);
void CallOrvinDealImport(TOrvinParams& params);
