/*
 * Turns one web decode into the values the getters return. SetVIN hands the VIN to Polk, whose
 * Info may run the request handler, and then derives validity, mapped texts, full model and weight
 * from that one record.
 */
#include "hostlink/vin/MarlowVINExplosion.h"

#include "hostlink/vin/VINExplosion.h"
#include "hostlink/vin/VinCheckDigit.h"

TMarlowVINExplosion::TMarlowVINExplosion() = default;

void TMarlowVINExplosion::SetVIN(const QString& vin) {
    FGVW.clear();
    FBaseWeight.clear();
    FDrivingWheels.clear();
    FDoors.clear();
    FTonRating.clear();
    FFullModel.clear();

    Polk.VehVIN = vin;
    const TMarlowVINInfo info = Polk.Info();
    FVINError = info.VINError;
    // Checks the VIN held in the decode, not the argument, so the result is false while nothing
    // has been decoded.
    FCheckSumValid = VinCheckDigitValid(info.VIN);
    FCompletelyValid = FVINError == QLatin1String("00000000000000000000");

    FBody = TVINExplosion::Map(BodySource, info.BodyStyle, FBodyMapped);
    FFuel = TVINExplosion::Map(FuelSource, info.FuelCode, FFuelMapped);
    // The reply's texts come trimmed (TMarlowPolkVIN), unlike the local decoder's fixed-width ones.
    FMake = TVINExplosion::Map(MakeSource, info.Make, FMakeMapped);
    FModel = TVINExplosion::Map(ModelSource, info.Model, FModelMapped);
    // Takes the raw codes, not the mapped texts above, because the data files are searched by
    // code.
    FFullModel = TVINExplosion::LookupFullModel(Polk.CurrentPath(), info.VehType, info.Make, info.Series, info.Model);
    // The fallback 0 is what TVinAnswer::WeightText shows as an empty text.
    FWeight = TVINExplosion::WeightOf(info.BaseWeight, 0);
    FVehType = TVINExplosion::Map(VehTypeSource, info.VehType, FVehTypeMapped);

    FVIN = info.VIN;
    FYear = info.Year;
    FDoors = info.Doors;
    FCylinders = info.Cylinders;
    FDrivingWheels = info.DrivingWheels;
    FPrice = info.BaseList;
    FDisplacement = info.Displacement;
    FGVW = info.GVW;
    FBaseWeight = info.BaseWeight;
    FTonRating = info.TonRating;
}
