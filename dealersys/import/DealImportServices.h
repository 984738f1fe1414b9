#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class TDataSet;

// The settings the deal import reads, taken once at the start of a run.
struct TDealImportConfig {
    QString ImportDir;             // deal-import folder, with or without trailing "/"
    QString ImportExt;             // deal-file extension ("KPX")
    QString ImportOrvinType;       // "D" direct, "F" file
    QString ImportXMLFile;         // translator definition file
    QString ImportXSLTFile;        // XSLT mapping file
    bool ImportXMLLogging = false;
    bool ImportDialogSetting = false;
    bool ImportRetainDeals = false;
    QString ImportDialogSelection;
    QString FileImpDefaultImportTransType;
    QString DirectImpDefaultImportTransType;
    QString ProgramFolder;         // the folder beside the program (holds "IMPORT" and libTessel.so)
    QString ImportOrigin;          // import-origin code of ImportExt for MsgInd ("KPXC")
};

// What a decoder answered for one VIN.
struct TDealVinAnswer {
    bool CompletelyValid = false;
    QString Year, Body, Make, Model, Fuel, VehType;
    int Weight = 0;
};

// What the deal import needs of the application: its settings and the VIN decoder front end.
// The composition root fills it; tests fill it with fixed values. Company, folders and the
// communications version come from TModuleEnvironment.
struct TDealImportServices {
    std::function<TDealImportConfig()> Config;
    // Decodes one VIN; false when no decoder could be made.
    std::function<bool(const QString& vin, TDealVinAnswer& answer)> DecodeVin;
    // The direct online import: shows the request dialog, which fills the import table
    // (destination) and may add control numbers. Empty: nothing is imported.
    std::function<void(TDataSet& destination, QStringList& controls)> RunDirectImport;

    TDealImportConfig CurrentConfig() const { return Config ? Config() : TDealImportConfig(); }

    static const TDealImportServices& Current();
    static void Set(const TDealImportServices& services);
};
