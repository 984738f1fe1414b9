/*
 * Prepares a title-history request with its token and ticket, then passes it through a plain
 * record to the NMVTIS export and takes the answer back into the same object. The caller fills in
 * the remaining fields between construction and the call.
 */
#include "hostlink/webservices/NMVTISParams.h"

#include <QDir>
#include <QFile>

#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/GatewireRecord.h"
#include "hostlink/HublinkLibrary.h"

TNMVTISParams::TNMVTISParams(const QString& cmf, const QString& version, const QString& jurisdiction,
                             const QString& userId, const QString& hardwareId) {
    // Removed at the start, so that a report found after the call is not one left by an earlier
    // request.
    QFile::remove(QDir::current().filePath("NMVTIS.PDF"));
    ShowXML = "0";
    CMF = cmf;
    Version = version;
    Jurisdiction = jurisdiction;
    UserId = userId;
    HardwareId = hardwareId;
    ConsentSiteURL.clear();
    Status.clear();
    Message_.clear();
    Result = false;
    // The members passed here must already be set, so this follows the assignments above.
    HublinkToken = Hublink().GetToken(CMF, Version, UserId);
    HublinkTicket = QString::fromLatin1(Hublink().GetTicket("NMVTIS"));
    FillHead();
}

TNMVTISParams::~TNMVTISParams() {
    HublinkToken.clear();
    HublinkTicket.clear();
}

void TNMVTISParams::CallExport() {
    GwNMVTISParams rec{};
    rec.ClassName = GW_CLASS_NMVTIS;
    TGatewireRecordGuard guard([&rec] { GW_HEAD_TEXTS(PW_GW_FREE) GW_NMVTIS_TEXTS(PW_GW_FREE) });
    GW_HEAD_TEXTS(PW_GW_PUT)
    GW_NMVTIS_TEXTS(PW_GW_PUT)
    rec.Result = Result;
    rec.RequestID = RequestID;
    Gatewire().Call("NMVTIS", &rec);
    GW_HEAD_TEXTS(PW_GW_GET)
    GW_NMVTIS_TEXTS(PW_GW_GET)
    Result = rec.Result != 0;
    // The number returned stays in the object and is sent again if the caller repeats the call.
    RequestID = rec.RequestID;
}

void CallNMVTIS(TNMVTISParams& params) { params.CallExport(); }

void CallNMVTISSafe(TNMVTISParams& params) {
    try {
        CallNMVTIS(params);
    } catch (...) {
    }
}
