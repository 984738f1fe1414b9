#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "dealersys/import/DealImportServices.h"

// The registration list's Get Deals action: chooses the route of the configured deal import,
// runs it and finishes the imported deals (VIN decoding and the default transaction type).
class TGetDealsRoute {
public:
    enum TKind { rkNone, rkDriver, rkPlugin };
    struct TChoice {
        TKind Kind = rkNone;
        bool WebSuiteFirst = false;   // KPX with the web-suite connection enabled
        bool SpreadsheetAfter = false; // XLS: the spreadsheet dialog after the plug-in
    };
    // Nothing without an extension unless the import is direct; the driver for a direct import
    // or an XSLT mapping; else the plug-in of the extension.
    static TChoice Choose(const TDealImportConfig& config, bool webSuiteEnabled);

    // What the route needs beyond the driver.
    struct TSteps {
        std::function<bool()> WebSuiteEnabled;   // opens the web-suite module and reads Enabled
        std::function<void()> RunWebSuite;      // the web-suite recovery dialog
        std::function<QStringList()> RunPlugin;  // the plug-in's ImportFiles
        std::function<QStringList(const QString& selectionColumns)> RunSpreadsheet;
    };
    // Runs the chosen route and hands back the imported control numbers.
    static QStringList Run(const TSteps& steps);
    // The same with the steps the composition root installed.
    static QStringList Run() { return Run(Installed()); }
    static void Install(const TSteps& steps) { Installed() = steps; }
    static const TSteps& InstalledSteps() { return Installed(); }

private:
    static TSteps& Installed() {
        static TSteps steps;
        return steps;
    }
};
