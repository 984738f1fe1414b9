#pragma once
#include <QString>

#include "hostlink/webservices/AuthenticatedParams.h"

// The online deal service request record: SignOn (export SSOInOstrel) links a dealer with the
// service user's name and password; SendDeal (export SendToOstrel) hands one deal (a JSON
// object in TransactionFields) to the service, which answers with the page to open in Url.
// Messages empty after a request means the call itself went through; Result, IsSuccessful,
// ErrorMessage and ExceptionMessages are the service's answer. The ticket is read as 8-bit
// text like every other record's.
class TOstrelParams : public TAuthenticatedParams {
public:
    explicit TOstrelParams(TCacheValues& cache);
    ~TOstrelParams() override;

    QString commVersion, VIN, CustomerType, DMS, StoreId, TransactionFields, EnterpriseId, ErrorMessage,
        OutputQueueGid, OstrelUserId, Url, ReturnUnchangedDeals, ImportJobGid, DealerId, ExceptionMessages, Messages,
        OstrelCustomerName, OstrelUserName, OstrelPassword;
    bool IsSuccessful = false;
    bool DirectOstrel = false;

    void SignOn();
    void SendDeal();

private:
    friend void CallSSOInOstrel(TOstrelParams& params);
    friend void CallSendToOstrel(TOstrelParams& params);
    TCallRules Rules();
    void CallExport() override;
    const char* ExportName = "SSOInOstrel";
};

void CallSSOInOstrel(TOstrelParams& params);
void CallSendToOstrel(TOstrelParams& params);

class TGlobal;

// The fields every request to the online deal service carries, the same whether the main
// window's command or a deal's export sends it; the caller adds the deal, user and mode.
void FillOstrelCommon(TOstrelParams& params, const TGlobal* global, const QString& cmf, bool production,
                      const QString& enterpriseId, const QString& storeId, const QString& dms);
