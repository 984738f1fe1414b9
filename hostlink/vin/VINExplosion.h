#pragma once
#include <QString>
#include <memory>

#include "hostlink/vin/PolkVIN.h"
#include "hostlink/vin/VinDecoder.h"

// The local VIN decoder front end: writing VIN decodes it through its TPolkVIN, checks the
// check digit, maps the codes through the optional look-ups and finds the full model name in
// the Polk folder's "SPELL2ND.2ND" (make to make code) and "SPELL.TAB" (type, make code and
// series or model to the model name). Creating one loads the decoder library (EDLLLoadError
// when it cannot). A missing data file raises EInOutError out of SetVIN. The data files are
// read once and read again when they change. User-interface thread only.
class TVINExplosion : public TVinDecoder {
public:
    TVINExplosion();

    TReturnInfo ReturnInfo() const { return Polk.ReturnInfo; }
    void SetReturnInfo(TReturnInfo mode) { Polk.ReturnInfo = mode; }
    bool AllowFixup() const { return Polk.AllowFixup; }
    void SetAllowFixup(bool on) { Polk.AllowFixup = on; }
    TPolkVIN& PolkVIN() { return Polk; }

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

    QString Cylinders() const { return FCylinders; }
    QString WheelsDriven() const { return FWheelsDriven; }
    QString Price() const { return FPrice; }
    QString Displacement() const { return FDisplacement; }
    QString VINError() const { return FVINError; }
    QString GVW() const { return FGVW; }
    QString DrivingWheels() const { return FDrivingWheels; }
    QString Cycles() const { return FCycles; }
    QString TonRating() const { return FTonRating; }
    QString Wheels() const { return FWheels; }
    QString RimSize() const { return FRimSize; }
    QString WeightVariance() const { return FWeightVariance; }
    QString Carburetion() const { return FCarburetion; }
    QString TireSize() const { return FTireSize; }
    QString ListVariance() const { return FListVariance; }
    bool BodyMapped() const { return FBodyMapped; }
    bool FuelMapped() const { return FFuelMapped; }
    bool MakeMapped() const { return FMakeMapped; }
    bool ModelMapped() const { return FModelMapped; }
    bool VehTypeMapped() const { return FVehTypeMapped; }

    // The full model name for a decode, from the two data files of polkFolder ("" when nothing
    // matches). The last line of either file is never compared (the files end with a trailer).
    static QString LookupFullModel(const QString& polkFolder, const QString& vehType, const QString& make,
                                   const QString& series, const QString& model);
    // The weight rule: base weight without trailing blanks as a number, fallback when it is
    // not one or lies outside 0 to 65535.
    static quint16 WeightOf(const QString& baseWeight, quint16 fallback);
    // A look-up: the source's text and true when it finds the code, else the code and false.
    static QString Map(const TVinLookup& source, const QString& code, bool& mapped);

private:
    TPolkVIN Polk;
    QString FVIN, FVehType, FBody, FFuel, FMake, FModel, FFullModel, FYear, FCylinders, FWheelsDriven, FPrice,
        FDisplacement, FVINError, FGVW, FDrivingWheels, FCycles, FTonRating, FWheels, FRimSize, FWeightVariance,
        FCarburetion, FTireSize, FListVariance;
    quint16 FWeight = 0;
    bool FBodyMapped = false, FFuelMapped = false, FMakeMapped = false, FModelMapped = false,
         FVehTypeMapped = false, FCheckSumValid = false, FCompletelyValid = false;
};
