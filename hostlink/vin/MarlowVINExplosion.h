#pragma once
#include <QString>
#include <functional>

#include "hostlink/vin/MarlowPolkVIN.h"
#include "hostlink/vin/VinDecoder.h"

// The web decoder front end, the twin of TVINExplosion: writing VIN reads its TMarlowPolkVIN
// (which asks OnGetVinInfo for a decode of a new VIN), maps the codes through the optional
// look-ups and looks the full model up in the Polk folder's data files (EInOutError when one
// is missing). A blank or impossible base weight gives Weight 0. User-interface thread only.
class TMarlowVINExplosion : public TVinDecoder {
public:
    TMarlowVINExplosion();

    TMarlowPolkVIN& PolkVIN() { return Polk; }
    void SetOnGetVinInfo(std::function<void(TMarlowPolkVIN&)> handler) { Polk.OnGetVinInfo = std::move(handler); }

    TVinLookup BodySource, FuelSource, MakeSource, ModelSource, VehTypeSource;

    void SetVIN(const QString& vin) override;
    QString VIN() const { return FVIN; }

    QString VehType() const override { return FVehType; }
    QString Body() const override { return FBody; }
    QString Fuel() const override { return FFuel; }
    QString Make() const override { return FMake; }
    QString Model() const override { return FModel; }
    QString FullModel() const override { return FFullModel; }
    QString Year() const override { return FYear; }
    quint16 Weight() const override { return FWeight; }
    bool CheckSumValid() const override { return FCheckSumValid; }
    bool CompletelyValid() const override { return FCompletelyValid; }

    QString VINError() const { return FVINError; }
    QString Doors() const { return FDoors; }
    QString BaseWeight() const { return FBaseWeight; }
    QString Cylinders() const { return FCylinders; }
    QString DrivingWheels() const { return FDrivingWheels; }
    QString WheelsDriven() const { return FDrivingWheels; }
    QString Price() const { return FPrice; }
    QString Displacement() const { return FDisplacement; }
    QString GVW() const { return FGVW; }
    QString TonRating() const { return FTonRating; }
    bool BodyMapped() const { return FBodyMapped; }
    bool MakeMapped() const { return FMakeMapped; }

private:
    TMarlowPolkVIN Polk{true};
    QString FVIN, FVehType, FBody, FFuel, FMake, FModel, FFullModel, FYear, FVINError, FDoors, FBaseWeight,
        FCylinders, FDrivingWheels, FPrice, FDisplacement, FGVW, FTonRating;
    quint16 FWeight = 0;
    bool FBodyMapped = false, FFuelMapped = false, FMakeMapped = false, FModelMapped = false,
         FVehTypeMapped = false, FCheckSumValid = false, FCompletelyValid = false;
};
