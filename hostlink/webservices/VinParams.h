#pragma once
#include <QString>

#include "hostlink/webservices/AuthenticatedParams.h"

// The web VIN-decoding request record (export Vintelligence). The caller sets VIN (and
// LogEvent); RequestVintelligence fills the decoded vehicle fields, Result and Status. A refused
// ticket shows as "EXPIRED" in TicketStatus, a refused token as "AUTHENTICATION ERROR" in
// Message_. A failure other than "INEFFECTIVE" shows Message_ in an error box followed by
// "Web Service VIN Request was unsuccessful".
class TVinParams : public TAuthenticatedParams {
public:
    explicit TVinParams(TCacheValues& cache);

    QString LogEvent, VehicleType, VIN, Make, Model, Series, SeriesName, ModelYear, Body, Doors, Fuel, Cylinders,
        Displacement, BaseWeight, BaseListPrice, GVW, Wheels, TonRating, CID, ElapsedTime, TicketStatus,
        TicketErrorMessage, VINError, VINErrorMessage, VINVersion, Message_;

private:
    friend void RequestVintelligence(TVinParams& params);
    friend void CallVintelligence(TVinParams& params);
    TCallRules Rules();
    void CallExport() override;
};

// The outer call (token renewal and error box) and the inner call (ticket renewal).
void RequestVintelligence(TVinParams& params);
void CallVintelligence(TVinParams& params);
