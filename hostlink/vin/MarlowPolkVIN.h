#pragma once
#include <QString>
#include <functional>

// The vehicle data of one web decode, as texts.
struct TMarlowVINInfo {
    QString VehType, Make, Year, VIN, VINError, Displacement, Cylinders, FuelCode, Series, Model, BaseList,
        BaseWeight, BodyStyle, Doors, DrivingWheels, GVW, TonRating, CID, SeriesName, ElapsedTime, TicketStatus,
        TicketError, ErrorMessage, VINVersion;
};

// The reply texts of a web VIN request that fill a TMarlowVINInfo.
struct TVinReply {
    QString VIN, VINError, VINErrorMessage, VINVersion, TicketErrorMessage, TicketStatus, ElapsedTime, SeriesName,
        CID, TonRating, Wheels, GVW, BaseWeight, BaseListPrice, Displacement, Cylinders, Fuel, ModelYear, Doors, Body,
        Series, Model, Make, VehicleType;
};

// The web twin of TPolkVIN: it loads no library; reading Info asks its OnGetVinInfo handler
// for a new decode when VehVIN (trimmed) differs from the decoded VIN or ForceVinRefresh is
// set. Creating it writes "RLPOLK.INI" into the data folder as TPolkVIN does
// (EIniFileException when it cannot). With TranslateError an empty VIN error of a good reply
// reads as twenty zeros.
class TMarlowPolkVIN {
public:
    explicit TMarlowPolkVIN(bool translateError);
    TMarlowPolkVIN(const TMarlowPolkVIN&) = delete;
    TMarlowPolkVIN& operator=(const TMarlowPolkVIN&) = delete;

    QString VehType, VehMake, VehYear, VehVIN;
    bool ForceVinRefresh = false, ShowXML = false, LogEvent = false;
    std::function<void(TMarlowPolkVIN&)> OnGetVinInfo;

    const QString& CurrentPath() const { return FCurrentPath; }
    bool TranslateError() const { return FTranslateError; }
    const TMarlowVINInfo& Info();
    const TMarlowVINInfo& VinInfo() const { return FInfo; }

    // Fills the info from a reply (useVinParams; its texts trimmed) or as a failed decode of VehVIN.
    void PopulateVinInfoBasedOn(bool useVinParams, const TVinReply& reply);

private:
    QString FCurrentPath;
    bool FTranslateError;
    TMarlowVINInfo FInfo;
};
