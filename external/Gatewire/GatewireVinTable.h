#pragma once
#include <QMap>
#include <QString>

// What the stand-in's VIN service knows of one vehicle pattern.
struct TGatewireVehicle {
    QString VehicleType, Make, Model, Series, SeriesName, Body, Doors, Fuel, Cylinders, Displacement, BaseWeight,
        BaseListPrice, GVW, Wheels, TonRating, CID, ModelYear;
};

// The stand-in's VIN decoder: a small built-in table keyed by the first eight characters of
// the VIN (maker and vehicle description), extended or overridden by the rows of an optional
// CSV file (Prefix,VehicleType,Make,Model,Series,SeriesName,Body,Doors,Fuel,Cylinders,
// Displacement,BaseWeight,BaseListPrice,GVW,Wheels,TonRating,CID). The model year comes from
// the tenth character. Decode fails (with a code and a text) for a VIN that is not 17 valid
// characters, whose check digit is wrong, or whose pattern is unknown.
class TGatewireVinTable {
public:
    explicit TGatewireVinTable(const QString& csvPath = {});

    enum TError { vinOk = 0, vinMalformed = 1, vinCheckDigit = 2, vinUnknown = 3 };
    TError Decode(const QString& vin, TGatewireVehicle& vehicle, QString& errorText) const;

    static bool CheckDigitValid(const QString& vin);
    static QChar CheckDigit(const QString& vin);  // '\0' for a VIN that is not 17 valid characters
    static int ModelYear(const QString& vin);     // 0 when the year character is not valid
    // The twenty VIN-error flags of a decode (external/common/VinErrorFlags.h); empty for vinOk.
    static QString ErrorFlags(const QString& vin, TError code);

private:
    QMap<QString, TGatewireVehicle> Rows;
};
