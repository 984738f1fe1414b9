#pragma once
#include <QString>

#include "hostlink/webservices/WebServiceParams.h"

// The title-history request record (export NMVTIS). Creating it deletes "NMVTIS.PDF" in the
// current folder and takes token and ticket ("NMVTIS") straight from the communications
// library; no credential reconciliation. On success the library leaves the report
// "NMVTIS.PDF" in the current folder; Status "D009" asks the caller to call once more.
class TNMVTISParams : public TWebServiceParams {
public:
    TNMVTISParams(const QString& cmf, const QString& version, const QString& jurisdiction, const QString& userId,
                  const QString& hardwareId);
    ~TNMVTISParams() override;

    QString Jurisdiction, CMF, CompName, UserId, HardwareId, HublinkToken, HublinkTicket, Version, VIN, JSIFormat,
        TitleBrandFormat, ReportFormat, Override, BatchNumber, RequestedBy, IPAddress, PortNumber, ConsentSiteURL,
        Status, Message_;
    bool Result = false;
    qint32 RequestID = 0;

private:
    friend void CallNMVTIS(TNMVTISParams& params);
    void CallExport();
};

// Calls the export; a library error (EGatewireError or what the export raises) passes on.
void CallNMVTIS(TNMVTISParams& params);
// The same, swallowing any error.
void CallNMVTISSafe(TNMVTISParams& params);
