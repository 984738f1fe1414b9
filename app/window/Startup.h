#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "shell/StringResources.h"

class TCustomQuorApplication;
class TGlobal;
class TInitEnc;
class TLogonLink;
class TRegDataModule;
class TTemDataModule;
class TInvDM;
class TdmdAI;
class THublinkLibrary;

// The start-up of the station before its main window shows, step by step in a fixed order:
// the application object (folders, settings stores, previous-instance guard) and the settings
// facade; the two string-resource libraries; the exception handler chosen by
// EnhancedExceptionHandling; the encrypted-table set-up (keyed after EncKeyFailureText is
// known); the data modules' environment; the check of the station's databases (a damaged one
// is told and mended, see TDamagedDatabases); the station-data check and the encryption
// verification; the table catalogue (shared, then per company, then the one-time companion
// migration); the central and template data modules; the communications library's terminal initialisation
// and the host link's context.
//
// Run() answers false when the program must end: another copy runs, the data root cannot be
// found, a damaged database stays damaged (after saying so), the station data was made on
// another machine (after the "StationData" box, however it is closed) or the encryption
// verification failed. Services made before that are freed
// with the object. User-interface thread only.
class TStartup {
public:
    // link: the communications library's logon calls (default: the loaded library).
    explicit TStartup(TLogonLink* link = nullptr);
    ~TStartup();
    TStartup(const TStartup&) = delete;
    TStartup& operator=(const TStartup&) = delete;

    // splash: called once the string libraries are loaded (the About box as splash screen).
    bool Run(const std::function<void()>& splash = {});

    TCustomQuorApplication& App() { return *FApp; }
    TGlobal& Settings() { return *FGlobal; }
    TLogonLink& Link() { return *FLink; }
    TInitEnc* InitEnc() { return FInitEnc.get(); }
    TRegDataModule* RegDataModule() { return FRegDataModule.get(); }
    TTemDataModule* TemDataModule() { return FTemDataModule.get(); }
    TInvDM* InvDM() { return FInvDM.get(); }
    TdmdAI* AI() { return FAI.get(); }
    TModuleHandle CommonLibrary() const { return FCommonLibrary; }
    TModuleHandle EditionLibrary() const { return FEditionLibrary; }

    // Steps run so far, by name, in order (for the log and for tests).
    const QStringList& Steps() const { return FSteps; }

    // The station's version text for the communications library (string 19003, 15 characters).
    QString Version() const;

    // Frees the services in the order the main window's close does.
    void Shutdown();

    // The main window's accounting button, which the accounting interface enables; empty: none.
    void SetAccountingButton(std::function<void()> enable);
    // The main window's message and update indicators, which closing the host link sets; empty: none.
    void SetHostIndicators(std::function<void(bool messagesPending, bool updatePending)> show);

private:
    bool CreateApplication();
    void CheckSettingsFile();
    void LoadLibraries();
    void InstallExceptionHandler();
    void CreateEncryption();
    void SetModuleEnvironment();
    bool MendDamagedDatabases();
    bool VerifyStation();
    void CreateAccounting();
    void InstallAccounting();
    void PrepareTables();
    void CreateDataModules();
    void InitTerminal();
    void InstallHostContext();

    std::unique_ptr<TCustomQuorApplication> FApp;
    std::unique_ptr<TGlobal> FGlobal;
    std::unique_ptr<TInitEnc> FInitEnc;
    std::unique_ptr<TRegDataModule> FRegDataModule;
    std::unique_ptr<TTemDataModule> FTemDataModule;
    std::unique_ptr<TInvDM> FInvDM;
    std::unique_ptr<TdmdAI> FAI;
    std::unique_ptr<TLogonLink> FOwnLink;
    TLogonLink* FLink = nullptr;
    TModuleHandle FCommonLibrary = 0;
    TModuleHandle FEditionLibrary = 0;
    QStringList FSteps;
    std::function<void()> FAccountingButton;
    std::function<void(bool, bool)> FHostIndicators;
};
