/*
 * Exchanges sign-on and deal requests with the online deal service through one record layout and
 * two exports. SignOn and SendDeal choose the export by setting ExportName and then enter the base
 * class through RunOuter; the two Call functions do the same through RunInner. CallExport reads
 * that name, so it has to be set before either run starts.
 */
#include "hostlink/webservices/OstrelParams.h"

#include "shell/Global.h"

#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/GatewireRecord.h"

TOstrelParams::TOstrelParams(TCacheValues& cache) : TAuthenticatedParams(cache) {
    FillTestRegion();
    Reconcile(false);
    FillHead();
    SetBusyCursor(false);
}

TOstrelParams::~TOstrelParams() { OstrelPassword.clear(); }

TAuthenticatedParams::TCallRules TOstrelParams::Rules() {
    return {&Messages, "FAILED TO AUTHENTICATE", &Messages, "FAILED TO AUTHENTICATE", false, QString()};
}

void TOstrelParams::CallExport() {
    GwOstrelParams rec{};
    rec.ClassName = GW_CLASS_OSTREL;
    TGatewireRecordGuard guard(
        [&rec] { GW_HEAD_TEXTS(PW_GW_FREE) GW_CREDENTIAL_TEXTS(PW_GW_FREE) GW_OSTREL_TEXTS(PW_GW_FREE) });
    GW_HEAD_TEXTS(PW_GW_PUT)
    GW_CREDENTIAL_TEXTS(PW_GW_PUT)
    GW_OSTREL_TEXTS(PW_GW_PUT)
    rec.IsSuccessful = IsSuccessful;
    rec.Result = Result;
    // The three flags travel both ways, so after the call they hold what the export left in the
    // record, not what the caller set.
    rec.DirectOstrel = DirectOstrel;
    Gatewire().Call(ExportName, &rec);
    GW_HEAD_TEXTS(PW_GW_GET)
    GW_CREDENTIAL_TEXTS(PW_GW_GET)
    GW_OSTREL_TEXTS(PW_GW_GET)
    IsSuccessful = rec.IsSuccessful != 0;
    Result = rec.Result != 0;
    DirectOstrel = rec.DirectOstrel != 0;
}

void TOstrelParams::SignOn() {
    ExportName = "SSOInOstrel";
    RunOuter(Rules());
}

void TOstrelParams::SendDeal() {
    ExportName = "SendToOstrel";
    RunOuter(Rules());
}

void CallSSOInOstrel(TOstrelParams& params) {
    // Set again here because the same object may last have been used for the other export.
    params.ExportName = "SSOInOstrel";
    params.RunInner(params.Rules());
}

void CallSendToOstrel(TOstrelParams& params) {
    params.ExportName = "SendToOstrel";
    params.RunInner(params.Rules());
}

// A null global is allowed: the user, version and output queue texts are then empty, while the
// company, dealer-system and fixed values are still filled in.
void FillOstrelCommon(TOstrelParams& params, const TGlobal* global, const QString& cmf, bool production,
                      const QString& enterpriseId, const QString& storeId, const QString& dms) {
    params.UserId = global ? global->UserId() : QString();
    params.Version = global ? global->QuorVersion() : QString();
    // The flag is inverted: production gives "0" and everything else "1".
    params.TestRegion = production ? QStringLiteral("0") : QStringLiteral("1");
    params.ShowXML = QStringLiteral("0");
    params.StateCode = QStringLiteral("40");
    params.CMF = cmf;
    params.commVersion = global ? global->CommVer() : QString();
    params.EnterpriseId = enterpriseId;
    params.DMS = dms;
    params.StoreId = storeId;
    params.CustomerType = QStringLiteral("Marlow");
    params.DealerId = QStringLiteral("QZ_") + cmf;
    params.ReturnUnchangedDeals = QStringLiteral("True");
    // The queue follows the same production flag as TestRegion, so the two must not be set from
    // different sources.
    params.OutputQueueGid =
        global ? (production ? global->OstrelOutputQueueProd() : global->OstrelOutputQueueTest()) : QString();
}
