/*
 * Holds the result of the last web decode and decides when a new one is due. Info may call the
 * OnGetVinInfo handler, which can refill FInfo only through PopulateVinInfoBasedOn, and then
 * returns whatever FInfo holds. Without a handler the earlier info comes back unchanged.
 */
#include "hostlink/vin/MarlowPolkVIN.h"

#include "hostlink/vin/PolkVIN.h"

TMarlowPolkVIN::TMarlowPolkVIN(bool translateError)
    : FCurrentPath(TPolkVIN::PreparePolkFolder()), FTranslateError(translateError) {}

const TMarlowVINInfo& TMarlowPolkVIN::Info() {
    if ((FInfo.VIN != VehVIN.trimmed() || ForceVinRefresh) && OnGetVinInfo)
        OnGetVinInfo(*this);
    return FInfo;
}

void TMarlowPolkVIN::PopulateVinInfoBasedOn(bool useVinParams, const TVinReply& r) {
    TMarlowVINInfo& i = FInfo;
    if (useVinParams) {
        i.VIN = r.VIN.trimmed();
        i.VehType = r.VehicleType.trimmed();
        i.Make = r.Make.trimmed();
        i.Model = r.Model.trimmed();
        i.Series = r.Series.trimmed();
        i.BodyStyle = r.Body.trimmed();
        i.Doors = r.Doors.trimmed();
        i.Year = r.ModelYear.trimmed();
        i.FuelCode = r.Fuel.trimmed();
        i.Cylinders = r.Cylinders.trimmed();
        i.Displacement = r.Displacement.trimmed();
        i.BaseList = r.BaseListPrice.trimmed();
        i.BaseWeight = r.BaseWeight.trimmed();
        i.GVW = r.GVW.trimmed();
        i.DrivingWheels = r.Wheels.trimmed();
        i.TonRating = r.TonRating.trimmed();
        i.CID = r.CID.trimmed();
        i.SeriesName = r.SeriesName.trimmed();
        i.ElapsedTime = r.ElapsedTime.trimmed();
        i.TicketStatus = r.TicketStatus.trimmed();
        i.TicketError = r.TicketErrorMessage.trimmed();
        i.VINVersion = r.VINVersion.trimmed();
        i.ErrorMessage = r.VINErrorMessage.trimmed();
        i.VINError = r.VINError.trimmed();
        // TMarlowVINExplosion::SetVIN takes twenty zeros as completely valid, so an empty error
        // left as it is would read there as a failed decode.
        if (i.VINError.isEmpty() && FTranslateError)
            i.VINError = QStringLiteral("00000000000000000000");
        return;
    }
    // An empty record keeps the previous vehicle's data out. Storing the trimmed VehVIN lets the
    // next Info find it equal, so a failed VIN is not requested again until VehVIN changes or
    // ForceVinRefresh is set.
    i = TMarlowVINInfo{};
    i.VIN = VehVIN.trimmed();
    i.TicketStatus = r.TicketStatus;
    i.TicketError = r.TicketErrorMessage;
    i.VINVersion = r.VINVersion;
    i.ErrorMessage = QStringLiteral("ERROR");
    i.VINError = QStringLiteral("Unable to collect VIN information");
}
