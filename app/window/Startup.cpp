#include "app/window/Startup.h"

#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dmdAI.h"
#include "inventory/InvDM.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "database/catalogue/GenTable.h"
#include "database/crypto/InitEnc.h"
#include "database/crypto/MarlowSecurity.h"
#include "database/editors/TemDataModule.h"
#include "database/engine/Database.h"
#include "database/engine/StoredForm.h"
#include "database/modules/EncDBMigrate.h"
#include "database/modules/frmEncDBMigrate.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/upkeep/TableRepair.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/DOCIMAGINGParams.h"
#include "hostlink/HostLink.h"
#include "hostlink/HostListTable.h"
#include "hostlink/HublinkLibrary.h"
#include "platform/Messages.h"
#include "shell/AppErrorHandler.h"
#include "shell/ExceptionDialog.h"
#include "shell/ExceptionHandling.h"
#include "shell/Global.h"
#include "shell/LocaleFormats.h"
#include "shell/MarlowIniFile.h"
#include "shell/SettingsFileCheck.h"
#include "app/application/AppTerminate.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "shell/forms/ControlError.h"
#include "shell/forms/HoverHelp.h"
#include "app/window/DamagedDatabases.h"
#include "app/window/HublinkLogonLink.h"
#include "app/window/LogonLoop.h"
#include "app/window/QuorCatalogueServices.h"
#include "app/window/StationCheck.h"

TStartup::TStartup(TLogonLink* link) : FLink(link) {}

TStartup::~TStartup() { Shutdown(); }

void TStartup::Shutdown() {
    FAI.reset();
    FRegDataModule.reset();
    FTemDataModule.reset();
    if (TInitEnc::Instance() == FInitEnc.get())
        TInitEnc::Install(nullptr);
    FInitEnc.reset();
    FGlobal.reset();
    FApp.reset();
}

bool TStartup::Run(const std::function<void()>& splash) {
    if (!CreateApplication())
        return false;
    LoadLibraries();
    InstallExceptionHandler();
    if (splash)
        splash();
    CreateEncryption();
    SetModuleEnvironment();
    if (!MendDamagedDatabases())
        return false;
    FApp->Company().LoadActive();
    if (!VerifyStation())
        return false;
    CreateAccounting();
    PrepareTables();
    CreateDataModules();
    InitTerminal();
    return true;
}

bool TStartup::CreateApplication() {
    try {
        // The data folder's database is read only once the damage check has passed it.
        FApp = std::make_unique<TCustomQuorApplication>(false);
    } catch (const EAppTerminate&) {
        return false;
    }
    FSteps << QStringLiteral("Application");
    CheckSettingsFile();
    FGlobal = std::make_unique<TGlobal>();
    FApp->InstallServices(*FGlobal);
    // Dates read and written as text by the tables follow the program's short date format.
    TStoredForm::SetDateTextFormat(TLocaleFormats::ShortDateFormat());
    FSteps << QStringLiteral("Settings");
    return true;
}

// Before the first setting is relied on: on a station that holds data, a lost or garbled
// settings file is told, and an unreadable one kept aside, so the defaults are not taken in silence.
void TStartup::CheckSettingsFile() {
    const QString file = ConfigIni().IniFileName();
    const TSettingsFileCheck::TResult result = TSettingsFileCheck::Judge(file);
    if (result.State == TSettingsFileCheck::TState::Sound)
        return;
    // A station's first start has no settings yet.
    if (!QFileInfo::exists(TDatabase::FilePathFor(FApp->DataPath())))
        return;
    QString keptAs;
    // The store reads the file afresh each time: from now on it finds none and gives defaults.
    if (result.State == TSettingsFileCheck::TState::Unreadable)
        keptAs = TSettingsFileCheck::KeepAside(file);
    const QString text = TSettingsFileCheck::Message(file, result, keptAs);
    FApp->LogError(text, QStringLiteral("Settings"));
    TMessages::Instance().MessageDlg(text, TMsgKind::Warning, TMsgButtons::Ok);
    FSteps << QStringLiteral("SettingsReset");
}

void TStartup::LoadLibraries() {
    const QString folder = FApp->AppPath();
    FCommonLibrary = LoadStringLibrary(folder, QStringLiteral("MarlowCOMST.DLL"));
    FEditionLibrary = LoadStringLibrary(folder, QStringLiteral("PlatewellSr.DLL"));
    if (FEditionLibrary > 32 && FGlobal->Environment().StringLibrary <= 32) {
        TGlobalEnvironment env = FGlobal->Environment();
        env.StringLibrary = FEditionLibrary;
        FGlobal->SetEnvironment(env);
    }
    FSteps << QStringLiteral("StringLibraries");
}

void TStartup::InstallExceptionHandler() {
    TExceptionDialog::SetLogFolder(FApp->LogPath());
    if (FGlobal->EnhancedExceptionHandling()) {
        TExceptionHandling::SetHandler(&TExceptionDialog::ExceptionHandler);
    } else {
        // Through QuorApp, so a late exception after shutdown finds no freed objects.
        TExceptionHandling::SetHandler([](const TExceptionInfo& info) {
            if (!QuorApp)
                return;
            TGlobal settings;
            TAppErrorHandler(QuorApp->LogFile(ltError), settings).OnAppException(info);
        });
    }
    const bool enhanced = FGlobal->EnhancedExceptionHandling();
    TControlError::SetHandler([enhanced](QObject*, const QString& className, const QString& message) {
        TExceptionInfo info;
        info.ClassName = QStringLiteral("EControlError");
        info.SenderClass = className;
        info.Message = message;
        TExceptionHandling::Handle(info);
        // A date typed that is no date, an amount too large for its box, is the clerk's to
        // know, not only the error log's: the box comes whether or not the error handling
        // shows one of its own.
        if ((className == u"EDateMaskEditError" || className == u"ECurrencyEditError") && !enhanced &&
            !TGlobal().MessageDisplay())
            TMessages::Instance().MessageDlg(message, TMsgKind::Error, TMsgButtons::Ok);
    });
    THoverHelp::Instance().SetEnabledSource([] { return TGlobal().HoverHelp(); });
    FSteps << QStringLiteral("ExceptionHandler");
}

void TStartup::CreateEncryption() {
    // The key text used on machines without a readable serial must be known before the key is
    // derived.
    TMarlowSecurity::SetFailureKeyText(FGlobal->EncKeyFailureText());
    FInitEnc = std::make_unique<TInitEnc>();
    TInitEnc::Install(FInitEnc.get());
    FSteps << QStringLiteral("Encryption");
}

void TStartup::SetModuleEnvironment() {
    TModuleEnvironment env;
    env.DataPath = FApp->DataPath();
    env.TblsPath = FApp->TblsPath();
    env.BasePath = FApp->BasePath();
    env.CompanyPath = [] { return QuorApp ? QuorApp->Company().CompanyPath() : QString(); };
    env.CompanyId = [] { return QuorApp ? QuorApp->Company().Id() : 0; };
    env.MarlowCode = [] { return QuorApp ? QuorApp->Company().MarlowCode() : QString(); };
    env.DMVLicense = [] { return QuorApp ? QuorApp->Company().DMVLicense() : QString(); };
    env.UserId = [] { return TGlobal().UserId(); };
    env.CommVer = [] { return QuorApp ? QuorApp->CommVer() : QString(); };
    env.RegProcType = [] { return TGlobal().RegProcType(); };
    env.NewTransProc = [] {
        return ConfigIni().GetValue(QStringLiteral("NewTransProc"), itInteger, QString(), 0).toInt();
    };
    env.EncDBUpdtVer = [] { return TGlobal().EncDBUpdtVer(); };
    env.SetEncDBUpdtVer = [](int value) { TGlobal().SetEncDBUpdtVer(value); };
    // A recovered deal keeps the bundle id and document status the document-image service holds.
    env.BundleStatus = [](const QString& control, QString& bundleId, QString& savedDocuments) {
        TDOCIMAGINGParams status(CacheValues());
        status.ControlNo = control;
        status.GetBundleStatus();
        bundleId = status.BundleId.trimmed();
        savedDocuments = status.NumberOfSavedDocuments;
    };
    TModuleEnvironment::Set(env);
    // The web-service records write their result files into the current folder.
    QDir().mkpath(FApp->DataPath());
    QDir::setCurrent(FApp->DataPath());
    FSteps << QStringLiteral("ModuleEnvironment");
}

// Before anything reads the tables: a damaged database is told and mended, or the program ends
// saying so.
bool TStartup::MendDamagedDatabases() {
    // This machine's marker in the settings: the station held data, whatever is left of it.
    QString marker;
    const QString stored = FGlobal->StationData();
    const bool marked = !stored.isEmpty() && FInitEnc->EncBase().TryDecrypt(stored, marker) && marker == TStationCheck::Marker;
    TDamagedDatabases databases(*FApp, *FGlobal, marked);
    if (!databases.Mend()) {
        FSteps << QStringLiteral("DamagedDatabase");
        return false;
    }
    FSteps << QStringLiteral("DatabasesSound");
    return true;
}

bool TStartup::VerifyStation() {
    if (TStationCheck::CheckStationData(*FGlobal, FInitEnc->EncBase())) {
        // Data made on another machine cannot be read with this machine's key: whatever way the
        // box is closed, the program ends.
        TMessages::Instance().MessageDlg(TStationCheck::MismatchText, TMsgKind::Confirmation, TMsgButtons::Ok);
        FSteps << QStringLiteral("StationDataRefused");
        return false;
    }
    FSteps << QStringLiteral("StationData");
    // The "Securing data" window shows while the tables are checked and converted.
    TfrmEncDBMigrate securing(FInitEnc->EncBase());
    TEncDBMigrate& migrate = securing.Migration();
    migrate.SetLogFolder(FApp->LogPath() + QStringLiteral("ENC"));
    securing.SetVerifyMigration(true);
    migrate.ForceFixTable = [basePath = FApp->BasePath()](const QString& folder, const QString& table, QString& error) {
        return TTableRepair::ForceFixFolderTable(basePath, folder, table, error);
    };
    securing.MigrateTableForEncryption();
    if (!securing.IsItValidDB()) {
        FSteps << QStringLiteral("EncryptionRefused");
        return false;
    }
    FSteps << QStringLiteral("EncryptionVerified");
    return true;
}

void TStartup::CreateAccounting() {
    InstallAccounting();
    // Made before the catalogue: a company's new definition table is primed through it.
    FAI = std::make_unique<TdmdAI>();
    FSteps << QStringLiteral("Accounting");
}

void TStartup::SetAccountingButton(std::function<void()> enable) {
    FAccountingButton = std::move(enable);
    InstallAccounting();
}

// The accounting interface's services are set here alone.
void TStartup::InstallAccounting() {
    TAIServices services;
    services.MarlowCode = [] { return QuorApp ? QuorApp->Company().MarlowCode() : QString(); };
    services.CompanyName = [] { return QuorApp ? QuorApp->Company().Name() : QString(); };
    services.DMVCode = [] { return QuorApp ? QuorApp->Company().DMVCode() : QString(); };
    services.InterfaceType = [] { return TGlobal().AcctgIntrfcType(); };
    services.DataRoot = [] { return QuorApp ? QuorApp->ExePath() : QString(); };
    services.PurgeDays = [] { return TGlobal().AccountingPurgeDays(); };
    services.DailyLog = [](const QString& text, bool error) {
        if (error && QuorApp)
            QuorApp->LogError(text, QStringLiteral("TdmdAI"));
    };
    services.CreateMarlowTable = [this](const QString& folder, int kind) {
        TQuorCatalogueServices catalogueServices(*FApp, *FGlobal);
        TGenTable(catalogueServices).CreateMarlowTable(folder, kind, false);
    };
    services.EnableAccountingButton = FAccountingButton;
    TAIServices::Set(services);
}

void TStartup::PrepareTables() {
    TQuorCatalogueServices services(*FApp, *FGlobal);
    TGenTable catalogue(services);
    catalogue.PrepareSharedTables();
    catalogue.PrepareCompanyTables();
    catalogue.MigrateCompanionRowsOnce();
    FSteps << QStringLiteral("Tables");
}

void TStartup::CreateDataModules() {
    FRegDataModule = std::make_unique<TRegDataModule>();
    FTemDataModule = std::make_unique<TTemDataModule>();
    FInvDM = std::make_unique<TInvDM>();
    FSteps << QStringLiteral("DataModules");
}

QString TStartup::Version() const { return FGlobal ? FGlobal->ProdVer().left(15) : QString(); }

void TStartup::InitTerminal() {
    if (!FLink) {
        FOwnLink = std::make_unique<THublinkLogonLink>(THublinkLibrary::Instance());
        FLink = FOwnLink.get();
    }
    // The inventory's terminal id, falling back to the machine identifier.
    QString terminalId;
    if (FGlobal->GhostedSystemSecurity()) {
        terminalId = FInvDM ? FInvDM->GetTerminalID() : QString();
        if (terminalId.isEmpty())
            terminalId = TMarlowSecurity::PCID();
    }
    FLink->InitTerminal2(FApp->Company().MarlowCode(), Version(), TLogonLoop::AppRootKey, terminalId);

    InstallHostContext();
    FSteps << QStringLiteral("Terminal");
}

void TStartup::SetHostIndicators(std::function<void(bool, bool)> show) {
    FHostIndicators = std::move(show);
    // Before the terminal is up, or after the shutdown, the context is not this start's to set.
    if (FSteps.contains(u"Terminal") && FGlobal)
        InstallHostContext();
}

// The host link's context is set here alone.
void TStartup::InstallHostContext() {
    THostLinkContext context;
    context.Library = &THublinkLibrary::Instance();
    // The versions are texts of the edition's string library, which only a facade given the
    // station's environment can read; a bare facade would find no library.
    const TGlobalEnvironment environment = FGlobal->Environment();
    context.ProductCode = [environment] {
        TGlobal settings;
        settings.SetEnvironment(environment);
        return settings.ProdVer();
    };
    context.UserId = [] { return TGlobal().UserId(); };
    context.ActiveCompanyCode = [] { return QuorApp ? QuorApp->Company().MarlowCode() : QString(); };
    context.CommVer = [environment] {
        TGlobal settings;
        settings.SetEnvironment(environment);
        return settings.CommVer();
    };
    context.LogError = [](const QString& line) {
        if (QuorApp)
            QuorApp->LogError(line, QStringLiteral("HostLink"));
    };
    // The transaction-list request's own table of the data folder, opened for each request.
    context.OpenListTable = [folder = FApp->DataPath()]() -> std::unique_ptr<THostDataset> {
        try {
            return std::make_unique<THostListTable>(folder);
        } catch (const std::exception& e) {
            if (QuorApp)
                QuorApp->LogError(QStringLiteral("The transaction list table cannot be opened: ") +
                                      QString::fromUtf8(e.what()),
                                  QStringLiteral("RequestRecoveryList"));
            return nullptr;
        }
    };
    context.ShowIndicators = FHostIndicators;
    HostSetContext(context);
}
