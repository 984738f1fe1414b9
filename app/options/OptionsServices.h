#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "app/options/ImportSettings.h"

class QWidget;
class TCfgSetup;
class TDatabase;
class TGlobal;
class TMarlowIniFile;
class TPrinterSource;
class TRegistryStore;

// A page of the options dialog that another subsystem owns (its option frame). Make builds the
// frame on the page; Load is called once the dialog is filled; Save gets the frame Make built
// when the dialog closes with OK. A page without a provider is not shown.
struct TOptionsPage {
    std::function<QWidget*(QWidget* parent)> Make;
    std::function<void()> Load;
    std::function<void(QWidget* frame)> Save;
    explicit operator bool() const { return bool(Make); }
};

// What the options dialog needs of the running program; app/ fills it, tests fill their own.
// Every function may be empty: the dialog then leaves that part out (an empty list, nothing
// done), it never pretends that an absent service succeeded.
struct TOptionsServices {
    TGlobal* Settings = nullptr;          // required
    TMarlowIniFile* ConfigStore = nullptr;  // default ConfigIni()
    TRegistryStore* Registry = nullptr;     // default: the station's registry store
    QString PrinterIni;                     // default: the printer-settings file
    TPrinterSource* Printers = nullptr;     // default: the desktop's printers

    // Companies with their ids and customer numbers; consolidated dealers (ids plus 10000).
    std::function<QList<TImportCompany>()> Companies;
    std::function<QList<TImportCompany>()> ConsolidatedDealers;
    std::function<QString()> CurrentCompanyName;
    // The company database (station table, inventory items, accounting-interface records).
    std::function<TDatabase*()> CompanyDatabase;
    // Default templates as items "description|id"; logos as (LogoId, picture path).
    std::function<QStringList()> Templates;
    std::function<QList<QPair<QString, QString>>()> Logos;
    // Code tables as map-list items "text|code" (flagged loader when flagColumn > 0); makes.
    std::function<QStringList(const QString& table, int flagColumn)> CodeTable;
    std::function<QStringList()> Makes;

    // The main window's logo fetch and accounting button.
    std::function<void()> DoLogo;
    std::function<void()> AccountingChanged;
    // The web-suite data module's Enabled flag.
    std::function<bool()> WebSuiteEnabled;
    std::function<void(bool)> SetWebSuiteEnabled;
    // The application object's inquiry report destination (1 display, 2 print).
    std::function<int()> InqPrint;
    std::function<void(int)> SetInqPrint;
    // The "Enter Daily Password" prompt: true when today's support code was entered.
    std::function<bool(QWidget* parent)> SupportAccess;
    // Prints the temporary-tag test card on the temporary tag printer group.
    std::function<void()> TestPrint;

    // The communications library's terminal initialisation and its arguments' sources.
    std::function<int(const QString& companyCode, const QString& version, const QString& appRootKey,
                      const QString& terminalId)>
        InitTerminal2;
    std::function<QString()> Version;
    std::function<QString()> MarlowCode;
    std::function<QString()> TerminalId;

    // The state-forms set-up object (DMV Forms page; hidden without it).
    TCfgSetup* CfgSetup = nullptr;
    // Frames of other subsystems.
    TOptionsPage ScanImage, KpxAccounting, RrAccounting, WebSuite;
};
