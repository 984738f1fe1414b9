#include "app/window/DealWiring.h"

#include <QAction>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "inventory/InvDM.h"
#include "dealersys/export/ExportServices.h"
#include "dealersys/export/frmExport.h"
#include "dealersys/import/DealImportServices.h"
#include "hostlink/vin/ActiveVinExplosion.h"
#include "hostlink/vin/MarlowVINExplosion.h"
#include "hostlink/vin/VINExplosion.h"
#include "platform/PlatformFolders.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/StringResources.h"

struct TDealWiring::TDecoders {
    std::unique_ptr<TVINExplosion> Local;
    std::unique_ptr<TMarlowVINExplosion> Web;
    std::unique_ptr<TActiveVinExplosion> Active;
};

TDealWiring::TDealWiring(TStartup& startup, TMainForm& window) : Decoders(std::make_shared<TDecoders>()) {
    TDealImportServices imports;
    imports.Config = [&startup] {
        TGlobal& s = startup.Settings();
        TDealImportConfig c;
        c.ImportDir = s.ImportDir();
        c.ImportExt = s.ImportExt();
        c.ImportOrvinType = s.ImportOrvinType();
        c.ImportXMLFile = s.ImportXMLFile();
        c.ImportXSLTFile = s.ImportXSLTFile();
        c.ImportXMLLogging = s.ImportXMLLogging();
        c.ImportDialogSetting = s.ImportDialogSetting();
        c.ImportRetainDeals = s.ImportRetainDeals();
        c.ImportDialogSelection = s.ImportDialogSelection();
        c.FileImpDefaultImportTransType = s.FileImpDefaultImportTransType();
        c.DirectImpDefaultImportTransType = s.DirectImpDefaultImportTransType();
        c.ProgramFolder = TPlatformFolders::ProgramFolder();
        c.ImportOrigin = s.GetRoyaltyCalcFlag(c.ImportExt);
        c.StateCodeforOrvin = s.StateCodeforOrvin();
        c.DirectImpDefaultImportBy = s.DirectImpDefaultImportBy();
        c.CompanyType = startup.App().Company().GetCurrentCompanyType();
        c.TemplateOption = s.TemplateOption();
        c.LastTemplateUsed = s.LAstTemplateUSed();
        return c;
    };
    // The decoders are made on first use (the web decoder probes its service once).
    imports.DecodeVin = [decoders = Decoders](const QString& vin, TDealVinAnswer& answer) {
        try {
            if (!decoders->Active) {
                try {
                    decoders->Local = std::make_unique<TVINExplosion>();
                } catch (const std::exception&) {
                }
                decoders->Web = std::make_unique<TMarlowVINExplosion>();
                decoders->Active = std::make_unique<TActiveVinExplosion>(decoders->Local.get(), decoders->Web.get());
            }
            TActiveVinExplosion& active = *decoders->Active;
            active.SetVIN(vin);
            answer.CompletelyValid = active.CompletelyValid();
            answer.Year = active.Year();
            answer.Body = active.Body();
            answer.Make = active.Make();
            answer.Model = active.Model();
            answer.Fuel = active.Fuel();
            answer.VehType = active.VehType();
            answer.Weight = active.Weight();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    imports.OrvinSettings = [&startup](const QString& cmf, QString& enterpriseId, QString& storeId, QString& dms) {
        TGlobal& s = startup.Settings();
        dms = s.GetOrvinDMS(cmf);
        s.LoadOrvinConfigData(cmf, s.GetOrvinDMSExtn(cmf), enterpriseId, storeId);
    };
    imports.SetDirectImpConsolidated = [&startup](const QString& name) { startup.Settings().SetDirectImpConsolidated(name); };
    imports.InvGet = [](const QString& tagCode, QString& serial, QString& itemId, bool presearch) {
        TInvDM* inventory = TInvDM::Instance();
        return inventory ? inventory->InvGet(tagCode, serial, itemId, presearch) : true;
    };
    imports.InvUpdate = [](const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                           const QString& control, const QString& reason) {
        TInvDM* inventory = TInvDM::Instance();
        return inventory ? inventory->InvUpdate(status, serial, tagCode, when, control, reason) : true;
    };
    imports.SetCurrentTemplateName = [](const QString& description) {
        if (TRegDataModule* module = TRegDataModule::Instance())
            module->SetCurrentDefaultTemplateName(description);
    };
    TDealImportServices::Set(imports);

    TExportServices exports;
    exports.ReadExportFlags = [] {
        return ConfigIni().GetValue(QStringLiteral("ExportFlags"), itString, QStringLiteral("APPLICATION"),
                                    QStringLiteral("00000000")).toString();
    };
    exports.WriteExportFlags = [](const QString& flags) {
        ConfigIni().SetValue(QStringLiteral("ExportFlags"), flags, QStringLiteral("APPLICATION"));
    };
    exports.ServiceCodes = [&startup] {
        QStringList items;
        LoadStringListRes(startup.EditionLibrary(), QStringLiteral("QZSERVICECODETBL"), QStringLiteral("STRINGLIST"),
                          true, QLatin1Char(','), items);
        // Each item is "text,code"; a text may hold commas, a code does not.
        QMap<QString, QString> codes;
        for (const QString& item : items)
            if (const qsizetype at = item.lastIndexOf(QLatin1Char(',')); at >= 0)
                codes.insert(item.mid(at + 1), item.left(at));
        return codes;
    };
    exports.CompanyFolder = [] { return TModuleEnvironment::Current().CurrentCompanyPath(); };
    TExportServices::Set(exports);
    if (QAction* action = window.Action(QStringLiteral("Export1"))) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &window, [&window] { TExportFrm::Execute(&window); });
    }
}

TDealWiring::~TDealWiring() {
    TExportServices::Set(TExportServices());
    TDealImportServices::Set(TDealImportServices());
}
