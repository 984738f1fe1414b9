/*
 * Joins the deal import, the export and the registration list to the settings, the inventory and
 * the web-suite module. The constructor fills three sets of functions and installs each with Set;
 * the code that uses them then reaches the rest of the program through these functions alone. Most
 * ask for their setting or module when called, so a later change is seen. Many hold references to
 * the startup object, and one to the main window, so both must outlive this object, whose
 * destructor installs empty sets.
 */
#include "app/window/DealWiring.h"

#include <QAction>

#include <memory>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainActions.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "app/window/VinDecoders.h"
#include "database/catalogue/ImportBounds.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "inventory/InvDM.h"
#include "dealersys/export/ExportServices.h"
#include "dealersys/export/frmExport.h"
#include "database/crypto/InitEnc.h"
#include "dealersys/import/DealImportServices.h"
#include "registration/list/DealImport.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/KWSProtocol.h"
#include "dealersys/import/dlgImportXLS.h"
#include "dealersys/import/dlgKWSRecover.h"
#include "dealersys/import/dmdKWS.h"
#include "hostlink/HublinkLibrary.h"
#include "platform/PlatformFolders.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"
#include "shell/CodeTables.h"

// Makes a new module at each call and reads its server name, password and port at that moment, so
// a changed entry counts from the next call. The module gets a bare pointer into the TInitEnc
// instance, or null when there is none, and does not own it.
std::unique_ptr<TdmdKWS> MakeWebSuiteModule(TStartup& startup) {
    TdmdKWS::TInstallation installation;
    installation.ProductServerName = ConfigIni().GetValue(QStringLiteral("KpxProductServerName"), itString,
                                                          QStringLiteral("APPLICATION")).toString();
    installation.ProductServerPassword = ConfigIni().GetValue(QStringLiteral("KpxProductServerPassword"), itString,
                                                              QStringLiteral("APPLICATION")).toString();
    installation.PortNumber = ConfigIni().GetValue(QStringLiteral("KpxPortNumber"), itString,
                                                   QStringLiteral("APPLICATION")).toString();
    TInitEnc* enc = TInitEnc::Instance();
    return std::make_unique<TdmdKWS>(startup.App().BasePath(), enc ? &enc->EncBase() : nullptr, installation);
}

// The three functions share the one socket of the THublinkLibrary instance and keep no state of
// their own. Open must come before Exchange, and two links cannot hold separate conversations.
TKWSRecover::TLink TDealWiring::WebSuiteLink() {
    TKWSRecover::TLink link;
    link.Open = [](const QString& address, const QString& port) {
        return THublinkLibrary::Instance().SocketOpen(address, port);
    };
    link.Exchange = [](const QByteArray& request, int timeout) -> std::optional<QByteArray> {
        THublinkLibrary& hub = THublinkLibrary::Instance();
        QByteArray reply;
        // A failed write skips the read. Either failure gives no value, which the caller can tell
        // from a reply that did arrive; a reply is complete when the EndOfText byte has been read.
        if (!hub.SocketWrite(request) || !hub.SocketReadUntil(QByteArray(1, KWSProtocol::EndOfText), timeout, reply))
            return std::nullopt;
        return reply;
    };
    link.Close = [] { THublinkLibrary::Instance().SocketClose(); };
    return link;
}

// Decoders is shared because the VIN function below holds its own reference: the decoders stay
// alive as long as that function does, even beyond this object.
TDealWiring::TDealWiring(TStartup& startup, TMainForm& window) : Decoders(std::make_shared<TVinDecoders>()) {
    TDealImportServices imports;
    // Builds the whole configuration anew at each call, so an import works with the settings as
    // they stand when it asks.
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
        // Looked up by the extension already copied into c, so ImportExt must be filled before
        // this line.
        c.ImportOrigin = s.GetRoyaltyCalcFlag(c.ImportExt);
        c.StateCodeforOrvin = s.StateCodeforOrvin();
        c.DirectImpDefaultImportBy = s.DirectImpDefaultImportBy();
        c.CompanyType = startup.App().Company().GetCurrentCompanyType();
        c.TemplateOption = s.TemplateOption();
        c.LastTemplateUsed = s.LAstTemplateUSed();
        return c;
    };
    // The import names the deal with the reason; the decoder shows no box of its own.
    imports.DecodeVin = [decoders = Decoders](const QString& vin, TVinAnswer& answer) {
        return decoders->Decode(vin, answer, true);
    };
    // Answers through its three output parameters. The dealer system is stored first; the two ids
    // are then loaded with the extension that belongs to the same cmf.
    imports.OrvinSettings = [&startup](const QString& cmf, QString& enterpriseId, QString& storeId, QString& dms) {
        TGlobal& s = startup.Settings();
        dms = s.GetOrvinDMS(cmf);
        s.LoadOrvinConfigData(cmf, s.GetOrvinDMSExtn(cmf), enterpriseId, storeId);
    };
    imports.SetDirectImpConsolidated = [&startup](const QString& name) { startup.Settings().SetDirectImpConsolidated(name); };
    // Without an inventory module InvGet and InvUpdate answer true and leave their parameters
    // alone, so a deal is not refused for want of an inventory. InvFind answers false in that
    // case, as nothing was found.
    imports.InvGet = [](const QString& tagCode, QString& serial, QString& itemId, bool presearch) {
        TInvDM* inventory = TInvDM::Instance();
        return inventory ? inventory->InvGet(tagCode, serial, itemId, presearch) : true;
    };
    imports.InvUpdate = [](const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                           const QString& control, const QString& reason) {
        TInvDM* inventory = TInvDM::Instance();
        return inventory ? inventory->InvUpdate(status, serial, tagCode, when, control, reason) : true;
    };
    imports.InvFind = [](const QString& serial, bool plate, QString& tagCode, QString& status, QString& holder) {
        TInvDM* inventory = TInvDM::Instance();
        if (!inventory || !inventory->FindItem(serial, plate, tagCode, status))
            return false;
        // The holder is asked for only after FindItem has succeeded, because it needs the tag code
        // that FindItem fills in.
        holder = inventory->DealHolding(serial, tagCode);
        return true;
    };
    imports.InvRelease = [](const QString& control) {
        if (TInvDM* inventory = TInvDM::Instance())
            inventory->ReleaseReservedFor(control);
    };
    imports.SetCurrentTemplateName = [](const QString& description) {
        if (TRegDataModule* module = TRegDataModule::Instance())
            module->SetCurrentDefaultTemplateName(description);
    };
    TDealImportServices::Set(imports);
    // Every import route stores a county by the edition's county table's number.
    TImportBounds::SetCounties(ReadCodePairs(startup.EditionLibrary(), QStringLiteral("QZCOUNTYTBL")));

    TExportServices exports;
    // Reads the same entry that WriteExportFlags writes, so a choice stored by one export is there
    // for the next. Eight zeros are passed as the default.
    exports.ReadExportFlags = [] {
        return ConfigIni().GetValue(QStringLiteral("ExportFlags"), itString, QStringLiteral("APPLICATION"),
                                    QStringLiteral("00000000")).toString();
    };
    exports.WriteExportFlags = [](const QString& flags) {
        ConfigIni().SetValue(QStringLiteral("ExportFlags"), flags, QStringLiteral("APPLICATION"));
    };
    exports.ServiceCodes = [&startup] {
        QMap<QString, QString> codes;
        // The map orders the services by code; if the table holds a code twice, the later text
        // replaces the earlier.
        for (const auto& [code, text] : ReadCodePairs(startup.EditionLibrary(), QStringLiteral("QZSERVICECODETBL")))
            codes.insert(code, text);
        return codes;
    };
    // Asked at each call and not kept, so the export follows a change of the current company.
    exports.CompanyFolder = [] { return TModuleEnvironment::Current().CurrentCompanyPath(); };
    TExportServices::Set(exports);
    // Get Deals of the registration list reaches the settings and the dealer-system side through
    // its import services: the driver of the direct and XML imports, the web-suite recovery over the
    // communications library's socket, the spreadsheet dialog and the finishing of each deal.
    auto webSuite = [&startup] { return MakeWebSuiteModule(startup); };
    // Each question makes, opens and closes a module of its own. webSuite is captured by copy, as
    // the local variable is gone when the constructor ends while this function lives on in the
    // settings' environment.
    auto webSuiteEnabled = [webSuite] {
        auto module = webSuite();
        module->Open();
        const bool enabled = module->Enabled();
        module->Close();
        return enabled;
    };
    TRegImportServices list;
    list.ImportExt = [&startup] { return startup.Settings().ImportExt(); };
    list.ImportOrvinType = [&startup] { return startup.Settings().ImportOrvinType(); };
    list.ImportXSLTFile = [&startup] { return startup.Settings().ImportXSLTFile(); };
    list.ImportDir = [&startup] { return startup.Settings().ImportDir(); };
    list.ImportLastTemplateId = [&startup] { return startup.Settings().ImportLastTemplateId(); };
    list.ImportDialogSelection = [&startup] { return startup.Settings().ImportDialogSelection(); };
    list.ImportPath = [&startup] { return startup.App().ImportPath(); };
    list.TablesPath = [&startup] { return startup.App().TblsPath(); };
    list.VersionText = [&startup] { return startup.Settings().QuorVersion(); };
    list.RegProcType = [&startup] { return startup.Settings().RegProcType(); };
    list.KpxWebsuite = [&startup] { return startup.Settings().KpxWebsuite(); };
    list.RoyaltyCalcFlag = [&startup](const QString& ext) { return startup.Settings().GetRoyaltyCalcFlag(ext); };
    // The stamp must be set before Execute. Success means that at least one deal came in: a run
    // that ends with an empty control list returns false. The first parameter is not used.
    list.RunGetDeals = [](bool, const TImportStamp& stamp, QStringList& controls) {
        TfGetDeals driver;
        driver.Stamp = stamp;
        driver.Execute();
        controls = driver.ControlList;
        return !controls.isEmpty();
    };
    // The module belongs to this call and is destroyed when ExecuteKWSRecover has returned, so the
    // dialog may use it only until then.
    list.KwsRecover = [webSuite, &startup, &window] {
        auto module = webSuite();
        TKWSRecover::TFolders folders;
        folders.DataRoot = startup.App().ExePath();
        folders.WSXMLPath = startup.App().WSXMLPath();
        folders.ImportDir = startup.Settings().ImportDir();
        folders.ImportExt = startup.Settings().ImportExt();
        folders.ImportFolder = TPlatformFolders::ProgramFolder() + QStringLiteral("/IMPORT");
        // Carriage returns become blanks before a line goes to the error log, so that one message
        // does not break up there. The line is copied first because it arrives as const.
        TdlgKWSRecover::ExecuteKWSRecover(*module, folders, WebSuiteLink(),
                                          [&startup](const QString& line) { startup.App().LogError(QString(line).replace(QLatin1Char('\r'), QLatin1Char(' '))); },
                                          &window);
    };
    list.ImportXls = [](const QString& companyPath, const QString& columns) {
        // The list names this run's deals only; an earlier run's stay as they are.
        if (TRegDataModule* module = TRegDataModule::Instance())
            module->XLSControlList.clear();
        // The data module is looked up again after the dialog and not kept across it. When the
        // dialog yields no deals, the list stays empty from the clearing above.
        const QStringList controls = TdlgImportXLS::ExecuteImportXLS(companyPath, {}, columns);
        if (TRegDataModule* module = TRegDataModule::Instance(); module && !controls.isEmpty())
            module->XLSControlList = controls;
    };
    // One driver, with its settings read once, for a pass over the imported deals.
    list.NewDealFinisher = [] {
        // Both functions hold the same driver, which lives until the last of them is gone; what it
        // has read serves every deal of the pass.
        auto driver = std::make_shared<TfGetDeals>();
        return TRegImportServices::TDealFinisher{[driver](TDataSet& reg) { driver->SetVINExplosion(reg); },
                                                 [driver](TDataSet& reg) { driver->ImportTransType(reg); }};
    };
    TRegImportServices::Set(list);
    // TGlobal::KpxWebsuite answers from the web-suite module.
    TGlobalEnvironment environment = startup.Settings().Environment();
    // The environment is fetched, changed in this one member and set again, so its other functions
    // stay as they were.
    environment.KpxWebsuite = webSuiteEnabled;
    startup.Settings().SetEnvironment(environment);

    // The action is enabled only here, once the export services are in place. The window is the
    // connection's context, so the connection ends with it; a window without this action is left
    // as it is.
    if (QAction* action = window.Action(MainActions::Export)) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &window, [&window] { TExportFrm::Execute(&window); });
    }
}

// Empty sets replace the installed ones in the reverse order of the constructor, so that no later
// call reaches a startup object or window that may be gone.
TDealWiring::~TDealWiring() {
    TRegImportServices::Set(TRegImportServices());
    TExportServices::Set(TExportServices());
    TDealImportServices::Set(TDealImportServices());
}
