#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "hostlink/vin/VinAnswer.h"

class QDateTime;
class TDataSet;
class TOrvinParams;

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
    QString StateCodeforOrvin;
    QString DirectImpDefaultImportBy;  // "SN" stock numbers, "DN" deal numbers
    QString CompanyType;               // "C" for a consolidated dealer
    int TemplateOption = 0;        // 1: the spreadsheet import starts on template 1
    int LastTemplateUsed = 0;
};

// What the deal import needs of the application: its settings and the VIN decoder front end.
// The composition root fills it; tests fill it with fixed values. Company, folders and the
// communications version come from TModuleEnvironment.
struct TDealImportServices {
    std::function<TDealImportConfig()> Config;
    // Decodes one VIN; false when no decoder could be made. The import tells the answer's
    // reason per deal.
    std::function<bool(const QString& vin, TVinAnswer& answer)> DecodeVin;
    // The dealer-information service call of the direct import (default: the web-service
    // library's OrvinDealImport through its credential renewal).
    std::function<void(TOrvinParams& params)> OrvinRequest;

    // The inventory (TInvDM): reserve or look up an available item of a tag code, and change
    // an item's status. Both answer true on FAILURE, as the inventory does.
    std::function<bool(const QString& tagCode, QString& serial, QString& itemId, bool presearch)> InvGet;
    std::function<bool(const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                       const QString& control, const QString& reason)>
        InvUpdate;
    // The stock item a spreadsheet row names (a plate, or a decal; of tagCode when given): its
    // tag code, status letter and the live deal holding it ("" none); false when stock has none.
    std::function<bool(const QString& serial, bool plate, QString& tagCode, QString& status, QString& holder)> InvFind;
    // Gives back to stock every item reserved for a deal (a deal the import replaces).
    std::function<void(const QString& control)> InvRelease;
    // The Orvin settings of a customer number: enterprise id, store id and dealer system.
    std::function<void(const QString& cmf, QString& enterpriseId, QString& storeId, QString& dms)> OrvinSettings;
    // Stores the consolidated dealer last chosen for the direct import.
    std::function<void(const QString& name)> SetDirectImpConsolidated;
    // The spreadsheet import's chosen template becomes the current default template.
    std::function<void(const QString& description)> SetCurrentTemplateName;

    TDealImportConfig CurrentConfig() const { return Config ? Config() : TDealImportConfig(); }

    static const TDealImportServices& Current();
    static void Set(const TDealImportServices& services);
};
