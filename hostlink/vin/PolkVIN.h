#pragma once
#include <QByteArray>
#include <QString>

#include "platform/DynamicLibrary.h"
#include "shell/Errors.h"

// The local decoder library could not be loaded or lacks an entry point
// ("Unable to load <path>").
class EDLLLoadError : public EError {
public:
    using EError::EError;
    QString ClassName() const override { return QStringLiteral("EDLLLoadError"); }
};

// What the local decoder returns: riAlways "B", riIfNoErrors "X", riNever "N".
enum TReturnInfo { riAlways, riIfNoErrors, riNever };

// One decode of the local decoder, cut out of its 108-byte output. Every text is taken up to
// its width without trimming. Only the fields of the vehicle type are filled: P passenger
// (RimSize, TireSize, Carburetion), T truck (Wheels, DrivingWheels, GVW, TonRating,
// ListVariance, WeightVariance), M motorcycle (Cycles); any other type leaves Make, Year and
// every field from Displacement to BodyStyle empty.
struct TVINInfo {
    QString VehType, Make, Year, VIN, VINError, VINPattern;
    TReturnInfo ReturnInfo = riAlways;
    QString Displacement, Cylinders, FuelCode, Series, Model, BaseList, BaseWeight, WheelBase, MaxWheelBase,
        BodyStyle;
    QString RimSize, TireSize, Carburetion;
    QString Wheels, DrivingWheels, GVW, TonRating, ListVariance, WeightVariance;
    QString Cycles;
};

// The local VIN decoder (libRLPOLK32.so in the "Polk" folder beside the program) and the call
// of one of its entry points. Creating it writes "RLPOLK.INI" (section "RLPOLK", DataPath =
// the Polk folder) into the station's data folder - the program folder may be read-only - and
// loads the library by its full path. Failures: EDLLLoadError "Unable to load <path>" when the
// library or an entry point is missing, EIniFileException when the ini cannot be written.
// User-interface thread only; the process's current folder is never changed.
class TPolkVIN {
public:
    // Folders every decoder created afterwards uses (the composition root, a plug-in or a test
    // sets them): the program folder (holding "Polk") and the station's data folder.
    static void SetFolders(const QString& programFolder, const QString& dataFolder);
    static QString ProgramFolder();
    static QString DataFolder();
    // The "Polk" folder (with a trailing "/"), after writing it as the DataPath of the data
    // folder's "RLPOLK.INI"; EIniFileException when that cannot be written.
    static QString PreparePolkFolder();

    TPolkVIN();
    TPolkVIN(const TPolkVIN&) = delete;
    TPolkVIN& operator=(const TPolkVIN&) = delete;

    QString VehType, VehMake, VehYear, VehVIN;
    TReturnInfo ReturnInfo = riAlways;
    bool AllowFixup = false;
    // The "Polk" folder with a trailing "/".
    const QString& CurrentPath() const { return FCurrentPath; }

    // Decodes the component's type, make, year and VIN (csub when AllowFixup, else microvin).
    TVINInfo Info() const;

    // The input buffer for those values and the code letter of a return mode.
    static QByteArray InputBuffer(const QString& vehType, const QString& make, const QString& year,
                                  const QString& vin);
    static char ReturnCode(TReturnInfo mode);
    // Cuts a 108-byte output buffer into its fields.
    static TVINInfo SliceOutput(const QByteArray& out);

private:
    using TEntry = void (*)(const char*, char*, char);
    QString FCurrentPath;
    TDynamicLibrary Library;
    TEntry MicroVin = nullptr;
    TEntry Csub = nullptr;
};
