/*
 * Carries a document-imaging request between the record's Qt fields and the C structure of the
 * export DocImageService. The public operations go through Run() and Execute() to RunOuter(),
 * which comes back to CallExport() for each attempt.
 */
#include "hostlink/webservices/DOCIMAGINGParams.h"

#include <QCoreApplication>

#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/GatewireRecord.h"

TDOCIMAGINGParams::TDOCIMAGINGParams(TCacheValues& cache) : TAuthenticatedParams(cache) {
    FillTestRegion();
    // A ticket that is still missing is left empty here; RunInner() fetches it when a request
    // runs.
    Reconcile(false);
    FillHead();
    SetBusyCursor(false);
}

TAuthenticatedParams::TCallRules TDOCIMAGINGParams::Rules() {
    // Ticket and token refusals share one field and one text. If each reply says "Failed to
    // authenticate" and the identity is complete, both renewals take place and the export is
    // called four times. The pointers lead into this record, so the rules must not outlive it.
    return {&Messages, "FAILED TO AUTHENTICATE", &Messages, "FAILED TO AUTHENTICATE", false, QString()};
}

void TDOCIMAGINGParams::CallExport() {
    GwDOCIMAGINGParams rec{};
    rec.ClassName = GW_CLASS_DOCIMAGING;
    // Built before the texts are put in, so that it is already in place if Call() throws.
    TGatewireRecordGuard guard(
        [&rec] { GW_HEAD_TEXTS(PW_GW_FREE) GW_CREDENTIAL_TEXTS(PW_GW_FREE) GW_DOCIMAGING_TEXTS(PW_GW_FREE) });
    GW_HEAD_TEXTS(PW_GW_PUT)
    GW_CREDENTIAL_TEXTS(PW_GW_PUT)
    GW_DOCIMAGING_TEXTS(PW_GW_PUT)
    rec.DocImageOperationType = DocImageOperationType;
    rec.DocumentSizeKb = DocumentSizeKb;
    rec.IsSuccessful = IsSuccessful;
    rec.logEvent = logEvent;
    rec.Result = Result;
    Gatewire().Call("DocImageService", &rec);
    // Reached only when Call() returned; after an exception the fields keep their earlier values
    // and RunInner() records the failure.
    GW_HEAD_TEXTS(PW_GW_GET)
    GW_CREDENTIAL_TEXTS(PW_GW_GET)
    GW_DOCIMAGING_TEXTS(PW_GW_GET)
    DocumentSizeKb = rec.DocumentSizeKb;
    IsSuccessful = rec.IsSuccessful != 0;
    logEvent = rec.logEvent != 0;
    Result = rec.Result != 0;
}

void TDOCIMAGINGParams::Execute() { RunOuter(Rules()); }

void TDOCIMAGINGParams::Run(TDocImageServiceMethod method, bool busyCursor) {
    DocImageOperationType = method;
    if (busyCursor)
        SetBusyCursor(true);
    Execute();
    if (busyCursor)
        SetBusyCursor(false);
    // Handlers of waiting events run before this returns.
    QCoreApplication::processEvents();
}

void TDOCIMAGINGParams::Save() { Run(smSave, true); }
void TDOCIMAGINGParams::Get() { Run(smGet, false); }
void TDOCIMAGINGParams::Delete() { Run(smDelete, true); }
void TDOCIMAGINGParams::GetBundleStatus() { Run(smGetBundleStatus, true); }

// Inner call only: no token renewal and no error box. The operation type must be set beforehand.
void CallDocImageService(TDOCIMAGINGParams& params) { params.RunInner(params.Rules()); }
