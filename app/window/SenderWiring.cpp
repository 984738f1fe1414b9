/*
 * Connects the host sender and the entry form to the application's settings, company, reports and
 * inventory through callbacks. The constructor installs the sender's services first, then settles
 * the sends a stop interrupted, company by company, and last hooks the two logon callbacks of the
 * main window. What was settled gathers in FStopped until the first logon, when it is told and
 * cleared. Both the settling and the later sending of temporary tags work on the application's
 * current company, so each switches companies through MakeCurrent and then goes back. The
 * destructor undoes the hooks and the services.
 */
#include "app/window/SenderWiring.h"

#include <QFileInfo>

#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/Startup.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/modules/RegDataModule.h"
#include "hostlink/inquiry/InqHost.h"
#include "database/modules/ModuleDatabases.h"
#include "hostlink/sender/Host.h"
#include "hostlink/sender/HostServices.h"
#include "inventory/InvDM.h"
#include "platform/Messages.h"
#include "registration/entry/RegEntryServices.h"
#include "reports/dispatch/dmReport.h"
#include "reports/stateforms/DmvPrint.h"
#include "shell/Global.h"
#include "shell/MarlowIniFile.h"

namespace {

// Maps the sender's report kinds to the dispatcher's tickets, so that the sender needs no
// knowledge of the report module.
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
    // Reached only by a value outside the listed kinds; it prints as the full report does.
    return ptFullReport;
}

} // namespace

// The callbacks that capture startup hold it by reference, so it must outlive the services filled
// here. They ask for the company on each call and so follow a change of the current company.
void TSenderWiring::FillEntryServices(TRegEntryServices& reg, TStartup& startup) {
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
        // The setting is switched off before the forms are printed and is not put back afterwards.
        startup.Settings().SetPrintUTAForm(false);
        TDmvPrint print;
        print.PrintDmvForms(QStringLiteral("QzCompny.db"), QStringLiteral("QzRegt.db"), control, 1);
    };
}

TSenderWiring::TSenderWiring(TStartup& startup, TMainForm& window) : Startup(startup), Window(window) {
    THostServices s;
    // This pointer is taken once, here, whereas the callbacks below look up the report and
    // inventory instances on each call and do nothing when there is none.
    s.DataModule = startup.RegDataModule();
    s.PrintReport = [](THostReport kind, const THostReportSelection& rows, bool preview) {
        TdmReport* report = TdmReport::Instance();
        if (!report)
            return;
        // One query serves every print, so it is closed before its SQL changes, and the parameters
        // of the previous selection are cleared before the new ones are set.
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
        // A failure while printing goes on to the sender, but the query is closed first so that
        // the shared report module does not keep this selection open. A selection that cannot
        // open, by contrast, ends quietly above.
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
    // Worked out on each call, because MakeCurrent changes the company while stopped sends are
    // settled and the answer must fit the company being worked on.
    s.CompanyIsDealer = [&startup] {
        return TCompany::GetCompanyType(startup.App().Company().GetCurrentCompanyType()) == ctDealer;
    };
    s.LogError = [&startup](const QString& line) { startup.App().LogError(line, QStringLiteral("THost")); };
    // The services must be in place before SettleStoppedSends runs below, since applying stored
    // replies also prints papers and uses these callbacks.
    THostServices::Set(s);

    // Replies a stopped send left are applied before the clerk can send anything again.
    SettleStoppedSends();
    // The callback already on the window is kept and called after this object's own work, so
    // whatever was hooked before still runs. The destructor puts it back.
    FAfterFirstLogon = window.AfterFirstLogon;
    window.AfterFirstLogon = [this] {
        TellStoppedSends();
        if (FAfterFirstLogon)
            FAfterFirstLogon();
    };
    // Every later logon names them as well, for the company it went into.
    FAfterLogon = window.AfterLogon;
    // This hook looks the deals up afresh on each call, so a deal that a recovery has answered
    // since the last logon is no longer named.
    window.AfterLogon = [this] {
        TellAwaitingRecovery(AwaitingRecovery());
        if (FAfterLogon)
            FAfterLogon();
    };
}

TSenderWiring::~TSenderWiring() {
    // The hooks capture this object, so they must be off the window before it goes. Window must
    // therefore still exist here, and anything hooked over them later is replaced as well.
    Window.AfterFirstLogon = FAfterFirstLogon;
    Window.AfterLogon = FAfterLogon;
    // Default services take the place of the ones that hold references to Startup.
    THostServices::Set(THostServices());
}

void TSenderWiring::MakeCurrent(int companyId) {
    // The id is set before the modules are reset: ResetCompanyDBPath is given no company and has
    // to find the new one through the application.
    Startup.App().Company().SetId(companyId);
    if (TRegDataModule* dm = Startup.RegDataModule())
        dm->ResetCompanyDBPath();
    if (TInvDM* inventory = Startup.InvDM())
        inventory->ResetCompanyDBPath();
}

namespace {
// A company folder whose deals a stopped send left with the host (read without making the
// company current).
bool HasStoppedSends(const QString& folder) {
    // A company without a folder or a database file has nothing to settle, and the test comes
    // before the database is asked for.
    if (folder.isEmpty() || !QFileInfo::exists(TDatabase::FilePathFor(folder)))
        return false;
    TDatabase& db = TDatabase::ForFolder(folder);
    if (!db.TableExists(QStringLiteral("QzRegt")))
        return false;
    TQuery q;
    q.SetDatabase(&db);
    // The column name is put into the text because SQL cannot bind a name as a parameter; the mark
    // itself is bound. COUNT(*) gives one row even for an empty table, so the field can be read
    // without testing for a row.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM QzRegt WHERE %1 = :mark").arg(THost::MarkColumn));
    q.SetParam(QStringLiteral("mark"), THost::SendingMark);
    q.Open();
    return q.Fields(0).AsInteger() > 0;
}

QString Joined(const QStringList& controls) { return controls.join(QStringLiteral(", ")); }
} // namespace

// Every company's stopped sends, the current company's first; the current company is current
// again at the end, with the tables the pass opened closed.
void TSenderWiring::SettleStoppedSends() {
    TCompany& company = Startup.App().Company();
    // Remembered before any switch, both to skip this company in the loop and to return to it at
    // the end.
    const int current = company.Id();
    // Works on whichever company is current, so MakeCurrent must come first; id and name only
    // label the result. An exception is logged here and not passed on, so that trouble in one
    // company does not keep the others from being settled or the program from starting.
    auto settle = [&](int id, const QString& name) {
        try {
            const THost::TStoppedSends settled = THost::SettleStoppedSends();
            if (!settled.IsEmpty())
                FStopped.append({id, name, settled});
        } catch (const std::exception& e) {
            Startup.App().LogError(
                QStringLiteral("Stored host replies of %1 not applied: %2").arg(name, QString::fromUtf8(e.what())),
                QStringLiteral("THost"));
        }
    };
    if (current > 0 && !TModuleEnvironment::Current().CurrentCompanyPath().isEmpty()) {
        // The data modules work on the company the application has current.
        MakeCurrent(current);
        settle(current, company.Name());
    }
    QStringList names;
    QList<int> ids;
    company.GetCompanyNames(names, ids);
    TRegDataModule* dm = Startup.RegDataModule();
    bool moved = false;
    // The names and ids are parallel lists, read only as far as both reach. Without a registration
    // data module the loop does not run at all.
    for (int i = 0; i < ids.size() && i < names.size() && dm; ++i) {
        if (ids[i] == current)
            continue;
        try {
            // Looking into the folder first spares a company without marked deals the switch and
            // the reopening of its tables.
            if (!HasStoppedSends(Startup.App().CompanyFolder(ids[i])))
                continue;
            MakeCurrent(ids[i]);
        } catch (const std::exception& e) {
            Startup.App().LogError(QStringLiteral("Stored host replies of %1 not looked at: %2")
                                       .arg(names[i], QString::fromUtf8(e.what())),
                                   QStringLiteral("THost"));
            continue;
        }
        moved = true;
        settle(ids[i], names[i]);
    }
    if (!moved)
        return;
    // The loop runs only with a data module, so dm cannot be null once moved is true and its
    // tables can be reached without another test.
    if (current <= 0) {
        // No company was current: nothing the pass opened may stay open on a company.
        for (TDataSet* ds : std::initializer_list<TDataSet*>{&dm->RegTbl, &dm->RegtTbl2, &dm->RegCommTbl,
                                                             &dm->RegCommTbl2, &dm->RegTempTagTbl, &dm->RegTempTagTbl2})
            ds->Close();
        if (TInvDM* inventory = Startup.InvDM())
            inventory->CloseTables();
    }
    try {
        MakeCurrent(current);
    } catch (const std::exception& e) {
        Startup.App().LogError(QStringLiteral("Company not made current again: ") + QString::fromUtf8(e.what()),
                               QStringLiteral("THost"));
    }
}

// After the first logon: what the start settled, and the temporary tags made for it sent if the
// clerk wants them sent now (each from its own company).
QStringList TSenderWiring::AwaitingRecovery() const {
    // The list stays empty without a data module, without a current company or when the lookup
    // throws. The failure is logged only, so that a logon is not stopped by it.
    QStringList awaiting;
    if (TRegDataModule* dm = Startup.RegDataModule(); dm && Startup.App().Company().Id() > 0) {
        try {
            awaiting = THost::AwaitingRecovery(dm->Databases().Company());
        } catch (const std::exception& e) {
            Startup.App().LogError(QStringLiteral("Deals waiting for recovery not looked up: ") +
                                       QString::fromUtf8(e.what()),
                                   QStringLiteral("THost"));
        }
    }
    return awaiting;
}

// An empty list shows no box. Controls 101 and 102 are told in one box as "Deals 101, 102: ...".
void TSenderWiring::TellAwaitingRecovery(const QStringList& controls) {
    if (!controls.isEmpty())
        TMessages::Instance().MessageDlg(AwaitingRecoveryText.arg(Joined(controls)), TMsgKind::Warning, TMsgButtons::Ok);
}

void TSenderWiring::TellStoppedSends() {
    // Deals an earlier send left without a known answer are named too: they are not sent
    // until a recovery has answered for them. Those the start settled are told with the stops.
    QStringList earlier = AwaitingRecovery();
    for (const TCompanyStops& c : FStopped)
        if (c.CompanyId == Startup.App().Company().Id())
            for (const QString& control : c.Settled.Recover)
                earlier.removeAll(control);
    TellAwaitingRecovery(earlier);
    if (FStopped.isEmpty())
        return;
    QStringList lines{QStringLiteral("The station stopped while it was sending deals to the host.")};
    bool tags = false;
    // Capitalises whatever comes first: with no prefix "deals 101" becomes "Deals 101", and with
    // one the company's name leads and "deals" stays small. The texts passed in are not empty, so
    // there is a first letter to change.
    auto line = [](const QString& in, const QString& text) {
        QString l = in + text;
        l[0] = l[0].toUpper();
        return l;
    };
    for (const TCompanyStops& c : FStopped) {
        // The company is named when several have something to tell, or when the only one is not
        // the company logged into. A single entry for the current company needs no name.
        const QString in = FStopped.size() > 1 || c.CompanyId != Startup.App().Company().Id()
                               ? c.CompanyName + QStringLiteral(", ")
                               : QString();
        if (!c.Settled.Applied.isEmpty())
            lines << line(in, (c.Settled.PapersFailed
                                   ? QStringLiteral("deals %1: the host's answers were applied at this start; their "
                                                    "papers could not be printed and must be reprinted.")
                                   : QStringLiteral("deals %1: the host's answers were applied at this start and "
                                                    "their papers printed."))
                                  .arg(Joined(c.Settled.Applied)));
        if (!c.Settled.Recover.isEmpty())
            lines << line(in, QStringLiteral("deals %1: sent without an answer; recover them from the host "
                                             "(Tools > Recover...) before sending them again.")
                                  .arg(Joined(c.Settled.Recover)));
        if (!c.Settled.TempTags.isEmpty()) {
            lines << line(in, QStringLiteral("temporary tags %1: made for those deals and not sent to the host yet.")
                                  .arg(Joined(c.Settled.TempTags)));
            // One company with temporary tags is enough to turn the plain warning into a question.
            tags = true;
        }
    }
    TMessages& messages = TMessages::Instance();
    if (!tags) {
        messages.MessageDlg(lines.join(QStringLiteral("\n\n")), TMsgKind::Warning, TMsgButtons::Ok);
        // Emptied once told, so that another call does not repeat the settled sends.
        FStopped.clear();
        return;
    }
    lines << QStringLiteral("Send the temporary tags to the host now?");
    // Any answer other than Yes counts as No, and the tags then stay unsent.
    const bool send = messages.MessageDlg(lines.join(QStringLiteral("\n\n")), TMsgKind::Confirmation,
                                          TMsgButtons::YesNo, mrYes) == mrYes;
    QStringList unsent;
    if (send) {
        TCompany& company = Startup.App().Company();
        const int current = company.Id();
        for (const TCompanyStops& c : FStopped) {
            if (c.Settled.TempTags.isEmpty())
                continue;
            try {
                // The send works on the current company, so each group of tags goes out from the
                // company it was made in. The switch is spared when that company is current
                // already.
                if (company.Id() != c.CompanyId)
                    MakeCurrent(c.CompanyId);
                // SendToHost takes a list it may change, so it gets a copy; the settled list is
                // still needed below to check each tag.
                QStringList list = c.Settled.TempTags;
                THost::SendToHost(list);
            } catch (const std::exception& e) {
                Startup.App().LogError(QStringLiteral("Temporary tags not sent: ") + QString::fromUtf8(e.what()),
                                       QStringLiteral("THost"));
            }
            // A tag the host did not take keeps its note and waits in the list.
            if (TRegDataModule* dm = Startup.RegDataModule())
                for (const QString& tag : c.Settled.TempTags)
                    if (dm->RegTbl.Active() && dm->RegTbl.Locate(QStringLiteral("Control"), tag) &&
                        dm->RegTbl.FieldByName(u"TransactionStatus").AsString() != u"T")
                        unsent << tag;
        }
        // The clerk gets back the company logged into, whichever one was sent from last.
        if (company.Id() != current)
            MakeCurrent(current);
    } else {
        // The clerk declined, so the tags of every company are named as waiting, without looking
        // at their records.
        for (const TCompanyStops& c : FStopped)
            unsent << c.Settled.TempTags;
    }
    if (!unsent.isEmpty())
        messages.MessageDlg(QStringLiteral("The temporary tags %1 wait in the registration list to be sent.")
                                .arg(Joined(unsent)),
                            TMsgKind::Information, TMsgButtons::Ok);
    FStopped.clear();
}
