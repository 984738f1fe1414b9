#include "app/window/SenderWiring.h"

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/InqHost.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"
#include "inventory/InvDM.h"
#include "registration/entry/RegEntryServices.h"
#include "reports/dispatch/dmReport.h"
#include "reports/stateforms/DmvPrint.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"

namespace {

TTicket TicketOf(THostReport kind) {
    switch (kind) {
    case hrPullTicket: return ptPullTicket;
    case hrRegDecal: return ptRegDecal;
    case hrRegNoDecal: return ptRegNoDecal;
    case hrTempTag: return ptTempTag;
    case hrCoverSheet: return ptCoverSheet;
    case hrFullReport: return ptFullReport;
    case hrRenLog: return ptRenLog;
    }
    return ptFullReport;
}

} // namespace

TSenderWiring::TSenderWiring(TStartup& startup, TMainForm& window) {
    THostServices s;
    s.DataModule = startup.RegDataModule();
    s.PrintReport = [](THostReport kind, const THostReportSelection& rows, bool preview) {
        TdmReport* report = TdmReport::Instance();
        if (!report)
            return;
        report->Query.Close();
        report->Query.SetSQL(rows.Sql);
        report->Query.ClearParams();
        report->Query.SetParams(rows.Params);
        try {
            report->Query.Open();
        } catch (const std::exception&) {
            // A selection that cannot open counts as empty.
            report->Query.Close();
            return;
        }
        try {
            report->ProcessReports(TicketOf(kind), preview ? toWindow : toPrinter);
        } catch (...) {
            report->Query.Close();
            throw;
        }
        report->Query.Close();
    };
    s.UseCommRegt = [](bool on) {
        if (TdmReport* report = TdmReport::Instance())
            report->FUseCommRegt = on;
    };
    s.PrintAfterUpdate2 = [](bool on) {
        if (TdmReport* report = TdmReport::Instance())
            report->IsPrintAfterUpdate2 = on;
    };
    s.ModifyInv = [](const QString& status, TDataSet& deal) {
        if (TInvDM* inventory = TInvDM::Instance())
            inventory->ModifyInv(status, QString(), deal);
    };
    s.RPTPullTicket = [] { return TGlobal().RPTPullTicket(); };
    s.RPTFull = [] { return TGlobal().RPTFull(); };
    s.RPTRenewal = [] { return TGlobal().RPTRenewal(); };
    s.FullPrint = [] { return TGlobal().FullPrint(); };
    s.CompanyIsDealer = [&startup] {
        return TCompany::GetCompanyType(startup.App().Company().GetCurrentCompanyType()) == ctDealer;
    };
    s.LogError = [&startup](const QString& line) { startup.App().LogError(line, QStringLiteral("THost")); };
    THostServices::Set(s);

    TRegEntryServices reg = TRegEntryServices::Current();
    reg.IntSetting = [](const QString& key, int def) {
        return ConfigIni().GetValue(key, itInteger, QString(), def).toInt();
    };
    reg.SetIntSetting = [](const QString& key, int value) { ConfigIni().SetValue(key, value, QString(), itInteger); };
    reg.RegProcType = [] { return TModuleEnvironment::Current().CurrentRegProcType(); };
    reg.NextControl = [&startup] { return startup.App().Company().GetNextCntrl(); };
    reg.PutNextControl = [&startup](const QString& control) { startup.App().Company().PutNextCntrl(control); };
    reg.PreloadInquiries = [](TTable& table, QStringList& references) {
        return TInqHost::SendToHost(table, references, true);
    };
    reg.SendToHost = [](QStringList& controls) { return THost::SendToHost(controls); };
    reg.BackoutDeal = [](QStringList& controls) { THost::BackoutDeal(controls); };
    reg.HostLinkFailed = [] { return THost::LastOpenFailed(); };
    reg.PrintDmvForms = [&startup](const QString& control) {
        startup.Settings().SetPrintUTAForm(false);
        TDmvPrint print;
        print.PrintDmvForms(QStringLiteral("QzCompny.db"), QStringLiteral("QzRegt.db"), control, 1);
    };
    Q_UNUSED(window);
    TRegEntryServices::Set(reg);
    // Replies a stopped send left are applied before the clerk can send anything again.
    try {
        if (!TModuleEnvironment::Current().CurrentCompanyPath().isEmpty())
            THost::ApplyStoredReplies();
    } catch (const std::exception& e) {
        startup.App().LogError(QStringLiteral("Stored host replies not applied: ") + QString::fromUtf8(e.what()),
                               QStringLiteral("THost"));
    }
}

TSenderWiring::~TSenderWiring() { THostServices::Set(THostServices()); }
