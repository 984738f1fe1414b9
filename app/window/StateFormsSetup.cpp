/*
 * Fills the shared state forms services with lambdas that read the company, paths and settings at
 * each call, so a change of company is seen without a new setup. The start-up object is held by
 * pointer and must outlive those services.
 */
#include "app/window/StateFormsSetup.h"

#include <QCoreApplication>
#include <cstdlib>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/Startup.h"
#include "reports/dispatch/dmReport.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/StateFormsServices.h"
#include "shell/Global.h"
#include "shell/StringResources.h"

namespace {
// County names of the edition's code table ("01,Alder").
QString CountyName(TModuleHandle library, int number) {
    QStringList items;
    // A library handle of 32 or less, or a number below 1, skips the load, and CountyText then
    // works from an empty list.
    if (library > 32 && number > 0)
        LoadStringListRes(library, QStringLiteral("QZCOUNTYTBL"), QStringLiteral("STRINGLIST"), false, ',', items);
    return TStateFormsServices::CountyText(number, items);
}

QString WithSlash(const QString& path) { return path.endsWith('/') ? path : path + '/'; }
}  // namespace

TCfgSetupServices TStateFormsSetup::SetupServices(TStartup& startup) {
    TStartup* s = &startup;
    TCfgSetupServices setup;
    setup.ReaderCommand = [s] { return s->Settings().PdfReader(); };
    setup.ProgramFolder = s->App().AppPath();
    setup.Terminate = [](int code) {
        // This only asks a running event loop to leave; std::exit then ends the process without
        // returning to the caller.
        QCoreApplication::exit(code);
        std::exit(code);
    };
    return setup;
}

std::unique_ptr<TCfgSetup> TStateFormsSetup::Create(TStartup& startup) {
    TStartup* s = &startup;
    TStateFormsServices& services = TStateFormsServices::Instance();
    services.CompanyId = [s] { return QString::number(s->App().Company().Id()); };
    services.CompanyCMF = [s] { return s->App().Company().MarlowCode(); };
    services.DataPath = [s] { return WithSlash(s->App().DataPath()); };
    services.CompanyPath = [s] { return WithSlash(s->App().Company().CompanyPath()); };
    services.TblsPath = [s] { return WithSlash(s->App().TblsPath()); };
    services.PrintUTAForm = [s] { return s->Settings().PrintUTAForm(); };
    services.StateCode = [s] { return s->App().StateCode(); };
    services.CountyName = [s](int n) { return CountyName(s->EditionLibrary(), n); };
    services.ReportQuery = []() -> TEncQuery& {
        static TEncQuery own;
        // The choice is made at each call, and the static fallback keeps the returned reference
        // valid while no report module exists.
        return TdmReport::Instance() ? TdmReport::Instance()->Query : own;
    };

    auto cfg = std::make_unique<TCfgSetup>(QStringLiteral("Platewell"), s->App().ExePath(), SetupServices(startup));
    // Only a raw pointer is registered, so the caller must keep the returned object for as long as
    // the instance is used.
    TCfgSetup::SetInstance(cfg.get());
    return cfg;
}
