/*
 * Carries one VIN request to the Gatewire library and back. The constructor prepares the head,
 * CallExport copies the fields into a plain record, makes the call and reads the answer back, and
 * the two free functions pass this class's rules to the base class's runners.
 */
#include "hostlink/webservices/VinParams.h"

#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/GatewireRecord.h"

TVinParams::TVinParams(TCacheValues& cache) : TAuthenticatedParams(cache) {
    ShowXML = "0";
    Message_.clear();
    Result = false;
    Reconcile(true);
    FillHead();
    Status.clear();
}

TAuthenticatedParams::TCallRules TVinParams::Rules() {
    return {&TicketStatus, "EXPIRED", &Message_, "AUTHENTICATION ERROR", true,
            QStringLiteral("\rWeb Service VIN Request was unsuccessful")};
}

void TVinParams::CallExport() {
    GwVinParams rec{};
    rec.ClassName = GW_CLASS_VIN;
    // Set up before the first text is put into the record, so the release also covers a call that
    // throws.
    TGatewireRecordGuard guard([&rec] { GW_HEAD_TEXTS(PW_GW_FREE) GW_VIN_TEXTS(PW_GW_FREE) });
    GW_HEAD_TEXTS(PW_GW_PUT)
    GW_VIN_TEXTS(PW_GW_PUT)
    rec.Result = Result;
    Gatewire().Call("Vintelligence", &rec);
    GW_HEAD_TEXTS(PW_GW_GET)
    GW_VIN_TEXTS(PW_GW_GET)
    Result = rec.Result != 0;
}

void RequestVintelligence(TVinParams& params) { params.RunOuter(params.Rules()); }

void CallVintelligence(TVinParams& params) { params.RunInner(params.Rules()); }
