/*
 * Turns the configured import settings into a list of imported control numbers. Choose decides the
 * route from its arguments alone, and Run acts on that choice with either the driver or the
 * callbacks handed to it. Whichever route delivered the numbers, a non-empty list then goes
 * through one finishing pass.
 */
#include "dealersys/import/GetDealsRoute.h"

#include "dealersys/import/GetDeals.h"

TGetDealsRoute::TChoice TGetDealsRoute::Choose(const TDealImportConfig& config, bool webSuiteEnabled) {
    // A direct import wins over everything else: type "d" with an empty extension still gives
    // rkDriver, and an XLS extension with an XSLT file set never reaches the spreadsheet flag.
    TChoice choice;
    const bool direct = config.ImportOrvinType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    if (config.ImportExt.isEmpty() && !direct)
        return choice;
    if (direct || !config.ImportXSLTFile.isEmpty()) {
        choice.Kind = rkDriver;
        return choice;
    }
    choice.Kind = rkPlugin;
    const QString ext = config.ImportExt.toUpper();
    choice.WebSuiteFirst = ext == QLatin1String("KPX") && webSuiteEnabled;
    choice.SpreadsheetAfter = ext == QLatin1String("XLS");
    return choice;
}

QStringList TGetDealsRoute::Run(const TSteps& steps) {
    const TDealImportConfig config = TDealImportServices::Current().CurrentConfig();
    const bool kpx = config.ImportExt.compare(QLatin1String("KPX"), Qt::CaseInsensitive) == 0;
    // Enabled is asked for KPX only, because asking opens the web-suite module.
    const bool webSuite = kpx && steps.WebSuiteEnabled && steps.WebSuiteEnabled();
    const TChoice choice = Choose(config, webSuite);
    QStringList controls;
    switch (choice.Kind) {
    case rkNone:
        return controls;
    case rkDriver: {
        TfGetDeals driver;
        driver.Execute();
        controls = driver.ControlList;
        break;
    }
    case rkPlugin:
        if (choice.WebSuiteFirst && steps.RunWebSuite)
            steps.RunWebSuite();
        if (steps.RunPlugin)
            controls = steps.RunPlugin();
        if (choice.SpreadsheetAfter && steps.RunSpreadsheet)
            controls = steps.RunSpreadsheet(config.ImportDialogSelection);
        break;
    }
    if (!controls.isEmpty()) {
        TfGetDeals finisher;
        finisher.ApplyToImportedDeals(controls);
    }
    return controls;
}
