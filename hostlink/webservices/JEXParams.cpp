/*
 * Copies an accounting-posting request into a plain record, calls the JEXPostRnR export and copies
 * the answer back; both free functions hand the same rules to the base class, one through RunOuter
 * and the other through RunInner.
 */
#include "hostlink/webservices/JEXParams.h"

#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/GatewireRecord.h"

TJEXParams::TJEXParams(TCacheValues& cache) : TAuthenticatedParams(cache) {
    ShowXML = "0";
    Messages.clear();
    Result = false;
    Reconcile(false);
    FillHead();
}

TAuthenticatedParams::TCallRules TJEXParams::Rules() {
    return {&Messages, "TICKET IS EXPIRED", &Messages, "TICKET IS EXPIRED", true, QString()};
}

void TJEXParams::CallExport() {
    GwJEXParams rec{};
    rec.ClassName = GW_CLASS_JEX;
    // The guard gets its free step before any text is put, and it names the same three text groups
    // that are put below.
    TGatewireRecordGuard guard(
        [&rec] { GW_HEAD_TEXTS(PW_GW_FREE) GW_CREDENTIAL_TEXTS(PW_GW_FREE) GW_JEX_TEXTS(PW_GW_FREE) });
    GW_HEAD_TEXTS(PW_GW_PUT)
    GW_CREDENTIAL_TEXTS(PW_GW_PUT)
    GW_JEX_TEXTS(PW_GW_PUT)
    rec.Result = Result;
    Gatewire().Call("JEXPostRnR", &rec);
    GW_HEAD_TEXTS(PW_GW_GET)
    GW_CREDENTIAL_TEXTS(PW_GW_GET)
    GW_JEX_TEXTS(PW_GW_GET)
    Result = rec.Result != 0;
}

void RequestJEXPostRnR(TJEXParams& params) { params.RunOuter(params.Rules()); }

void CallJEXPostRnR(TJEXParams& params) { params.RunInner(params.Rules()); }
