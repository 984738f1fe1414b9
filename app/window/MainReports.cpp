/*
 * Gives the report dispatcher its way into the rest of the program: a table of callbacks for
 * company data, settings, edition texts, code tables, the error log and the main window. The
 * constructor fills the table first and creates the TdmReport from it last. Values are read when a
 * report asks for them, so a company or setting changed during the run counts from the next call
 * on.
 */
#include "app/window/MainReports.h"

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "reports/dispatch/dmReport.h"
#include "reports/engine/Report.h"
#include "shell/Global.h"
#include "shell/Helpers.h"
#include "shell/LogFile.h"
#include "shell/ProfileIniFile.h"
#include "shell/CodeTables.h"

namespace {

// def covers a missing program ini as well as, through ReadString, a missing key.
QString EditionValue(const QString& key, const QString& def = QString()) {
    const auto ini = GetProgramIni();
    return ini ? ini->ReadString(QStringLiteral("Reports"), key, def) : def;
}

} // namespace

TMainReports::TMainReports(TStartup& startup, TMainForm& window) {
    TReportServices services;
    services.CompanyPath = [&startup] { return startup.App().Company().CompanyPath(); };
    services.StationDataPath = [&startup] { return startup.App().ExePath(); };
    services.CurrentCompany = [&startup] {
        const TCompany& c = startup.App().Company();
        TCompanyRec rec;
        rec.Name = c.Name();
        rec.DMVLicense = c.DMVLicense();
        rec.DMVCode = c.DMVCode();
        rec.Address = c.Address1();
        rec.Phone = c.Phone();
        rec.City = c.City();
        rec.State = c.State();
        rec.Zip = c.Zip();
        rec.MarlowCode = c.MarlowCode();
        // Both flags come from the one company type, so at most one is true; any other type leaves
        // both false.
        rec.IsDealer = c.CompanyType() == ctDealer;
        rec.IsConsolidatedDealer = c.CompanyType() == ctConsDlr;
        return rec;
    };
    services.UserId = [&startup] { return startup.Settings().UserId(); };
    services.RPTdpcd = [&startup] { return startup.Settings().RPTdpcd(); };
    services.StationType = [&startup] { return startup.Settings().StationType(); };
    services.LastDateProcessed = [&startup] { return startup.Settings().LastDateProcessed().date(); };
    services.PrintLogo = [&startup] { return startup.Settings().PrintLogo(); };
    services.LogoId = [&startup] { return startup.Settings().LogoId(); };
    services.AamvaIssuerId = [] { return EditionValue(QStringLiteral("AamvaIssuerId"), QStringLiteral("000000")); };
    services.LetterStatute = [] { return EditionValue(QStringLiteral("NonRebuildableStatute")); };
    services.LetterPhone = [] { return EditionValue(QStringLiteral("CustomerServicePhone")); };
    services.LetterAddress = [] {
        QStringList lines;
        // Asks for DepartmentAddress1 to DepartmentAddress3; an absent key still adds its empty
        // line, so the list has three entries whatever the ini holds.
        for (int i = 1; i <= 3; ++i)
            lines << EditionValue(QStringLiteral("DepartmentAddress%1").arg(i));
        return lines;
    };
    services.CodeTable = [&startup](const QString& table) { return ReadCodePairs(startup.EditionLibrary(), table); };
    services.Log = [&startup](const QString& line) { startup.App().LogFile(ltError).Write(line, ltError); };
    services.Preview = [&window](TReport& report) { report.Preview(&window); };
    services.FocusMainWindow = [&window] {
        window.raise();
        window.activateWindow();
    };
    FReport = std::make_unique<TdmReport>(services);
}

// Defaulted here because deleting through the unique_ptr needs the full TdmReport type, which the
// header only forward-declares.
TMainReports::~TMainReports() = default;
