/*
 * Joins parts of the program that do not call each other directly: company editors, inventory,
 * registration entry, deal documents, registration list, host recovery, printing and lienholder
 * search. The constructor fills one table of callbacks for each area and installs it through a
 * static setter; a form then calls through its table, and the lambda works on the startup object
 * or the main window at that moment. Forms also pass state to each other this way, by flags and
 * the info list kept on the window. The destructor replaces what was installed with empty tables
 * and callbacks.
 */
#include "app/window/MainServices.h"

#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>

#include "database/editors/CompMaintRules.h"
#include "database/editors/EditorServices.h"
#include "database/modules/RegDataModule.h"
#include "platform/Printers.h"
#include "platform/ShellOpen.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/documents/DocServices.h"
#include "hostlink/sender/Host.h"
#include "hostlink/HostLink.h"
#include "platform/PlatformFolders.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/webservices/LienHolderSoap.h"
#include "registration/lienholder/frmAddLienHolder.h"
#include "registration/recovery/Recovery.h"
#include "registration/list/RegListServices.h"
#include "registration/entry/frmRegEntry.h"
#include "registration/entry/RegDocuments.h"
#include "registration/list/frmRegList.h"
#include "hostlink/HublinkLibrary.h"
#include "reports/stateforms/DmvPrint.h"
#include "shell/forms/DmDevExpress.h"
#include "shell/forms/LinkURLs.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include "hostlink/inquiry/NameInq.h"
#include "inventory/InvDM.h"
#include "reports/dispatch/dmReport.h"
#include "hostlink/HublinkLibrary.h"
#include "hostlink/webservices/OstrelSignOn.h"
#include "hostlink/webservices/frmOstrelCustReg.h"
#include "inventory/InvServices.h"
#include "inventory/forms/frmInvReturned.h"
#include "shell/Global.h"
#include "shell/CodeTables.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/window/MainForm.h"
#include "app/window/QuorCatalogueServices.h"
#include "app/window/SenderWiring.h"
#include "app/window/Startup.h"
#include "app/window/VinDecoders.h"

// The context borrows the settings by pointer and the startup object by reference, so it must not
// outlive either. The company code is fetched on each call and follows a change of company.
TOstrelSignOnContext TMainServices::OstrelSignOnContext(TStartup& startup) {
    TOstrelSignOnContext context;
    context.Global = &startup.Settings();
    context.CompanyCMF = [&startup] { return startup.App().Company().MarlowCode(); };
    return context;
}

// Start-up must have made its modules before this runs: the list and recovery tables look up InvDM
// and RegDataModule once, here, and leave out the entries that need an absent one.
// MakeCompanyCurrent, by contrast, asks for both modules on each call.
TMainServices::TMainServices(TStartup& startup, TMainForm& window) : Startup(startup) {
    TEditorServices services;
    services.ActiveCompanyId = [&startup] { return startup.Settings().ActiveCompanyId(); };
    services.SetActiveCompanyId = [&startup](int id) { startup.Settings().SetActiveCompanyId(id); };
    // The company changes first and the modules reset their database paths after it, so neither
    // resets while the old company is still set. Either module may be absent and is then passed
    // over.
    services.MakeCompanyCurrent = [&startup](int id) {
        startup.App().Company().SetId(id);
        if (startup.RegDataModule())
            startup.RegDataModule()->ResetCompanyDBPath();
        if (startup.InvDM())
            startup.InvDM()->ResetCompanyDBPath();
    };
    services.DeleteCompany = [&startup](TDataSet& companyTbl) { return startup.App().Company().DeleteCompany(companyTbl); };
    services.CreateCompanyTables = [&startup](const QString& folder) {
        // The catalogue lives for this one call, so the table creation must be finished with it on
        // return.
        TQuorCatalogueServices catalogue(startup.App(), startup.Settings());
        TCompMaintRules::CreateCompanyTables(catalogue, folder);
    };
    services.RefreshCompanyList = [&window] { window.PopulateCompanyComboList(); };
    services.EnableCompanyChoice = [&window](bool enabled) { window.CompanyCombo()->setEnabled(enabled); };
    services.GetOstrelDealerID = [&startup](const QString& cmf) { return startup.Settings().GetOstrelDealerID(cmf); };
    services.SetOstrelDealerID = [&startup](const QString& cmf, const QString& value) {
        startup.Settings().SetOstrelDealerID(cmf, value);
    };
    // Modal: the call returns once the dialog is closed. The dialog's result is not handed back,
    // so a caller that shows the dealer ID has to read it again afterwards.
    services.OpenOstrelLink = [&startup](QWidget* parent) {
        TfrmOstrelCustReg dialog(OstrelSignOnContext(startup), parent);
        dialog.exec();
    };
    services.CodeTable = [&startup](const QString& table, int flagColumn, bool mapList) {
        return ReadCodeTable(startup.EditionLibrary(), startup.CommonLibrary(), table, flagColumn, mapList);
    };
    // Adding and removing use the same list key; an editor that is added must also be removed, or
    // the window goes on listing it as open.
    services.AddTemplateEditor = [&window] { return window.AddToInfoList(ilDefTemplateEntryForm); };
    services.RemoveTemplateEditor = [&window] { window.RemoveFromInfoList(ilDefTemplateEntryForm); };
    TEditorServices::Set(services);

    // The accounting interface keeps what start-up gave it and learns the main window's button.
    startup.SetAccountingButton([&window] { window.EnableAccountingButton(); });

    // Closing the host link tells the main window about pending messages and updates.
    startup.SetHostIndicators([&window](bool messagesPending, bool updatePending) {
        window.ShowHostIndicators(messagesPending, updatePending);
    });

    TInvServices inventory;
    inventory.StationType = [&startup] { return startup.Settings().StationType(); };
    inventory.SetAutoINVU = [&startup](bool due) { startup.App().Company().SetAutoINVU(due); };
    inventory.DailyRunActive = [&window] { return window.bDoingOvernight; };
    inventory.ErrorLog = [&startup](const QString& line) { startup.App().LogError(line, QStringLiteral("TInvDM")); };
    inventory.ShowStringError = [&window](int stringId) { window.PostStringMessage(1, stringId); };
    inventory.AskReturnReason = [&window](const QString& serial, QString& reason) {
        return TfrmInvReturned::Ask(serial, reason, &window);
    };
    // Tests the same info list entry that the entry form's FormClosed removes, so the answer turns
    // false once that callback has run.
    inventory.RegistrationOpen = [&window] { return window.InfoList().Contains(ilRegEntryForm); };
    inventory.SetOrderReminder = [&window](bool below) { window.SetNivaAlert(below); };
    inventory.CompanyName = [&startup] { return startup.App().Company().Name(); };
    TInvServices::Set(inventory);
    // The registration entry form over the inventory, the name inquiries, the VIN decoders and
    // the report dispatcher.
    TRegEntryServices reg;
    // Looks the inventory up on each call and widens the one-character status to the string
    // InvUpdate takes. With no inventory module there is nothing to post and the answer is true,
    // so the caller goes on as after a successful update.
    reg.InvUpdate = [](QChar status, const QString& serial, const QString& invType, const QDateTime& at,
                       const QString& control, const QString& reason) {
        TInvDM* inventory = TInvDM::Instance();
        return inventory ? inventory->InvUpdate(QString(status), serial, invType, at, control, reason) : true;
    };
    reg.GetNameInquiry = [](TInqRec& rec) { return TNameInq::GetNameInquiry(rec); };
    // A static test on the deal's data set; no dispatcher object has to exist for it.
    reg.IsTempRegistration = [](TDataSet& deal, QChar kind) { return TdmReport::IsTempRegistration(deal, kind); };
    // Each entry form its own decoders (apart from the deal import's), made on first use: a
    // web service that was not in effect is tried again by the next form.
    reg.NewVinDecoder = [] {
        // Held by shared pointer because the returned function may be copied: the copies then work
        // on one decoder set, which is freed with the last of them.
        auto decoders = std::make_shared<TVinDecoders>();
        return TRegEntryServices::TVinDecoder(
            [decoders](const QString& vin, TVinAnswer& answer, bool quiet) { return decoders->Decode(vin, answer, quiet); });
    };
    reg.InqPrint = [&startup] { return int(startup.App().InqPrint()); };
    // The choice crosses this table as a plain int. The cast does not check it, so callers must
    // pass a value that TInquiryRpt defines.
    reg.SetInqPrint = [&startup](int value) { startup.App().SetInqPrint(TInquiryRpt(value)); };
    reg.StationType = [] { return TGlobal().StationType(); };
    // An empty type is reported as "D", so the entry form is not given a blank here.
    reg.CompanyType = [&startup] {
        const QString type = startup.App().Company().GetCurrentCompanyType();
        return type.isEmpty() ? QStringLiteral("D") : type;
    };
    // Goes from the type's text to the company type and from there to the co-type. The text is
    // passed as it stands, without the "D" that CompanyType puts in for an empty one.
    reg.CompanyCoType = [&startup] {
        return TCompany::GetCompanyCoType(TCompany::GetCompanyType(startup.App().Company().GetCurrentCompanyType()));
    };
    reg.ValJump = [] { return TGlobal().ValJump(); };
    // True if BROWSER is set to something or xdg-open is found on the path; one of the two is
    // enough. Nothing is started to find out.
    reg.HasDefaultBrowser = [] {
        return !qEnvironmentVariable("BROWSER").isEmpty() || !QStandardPaths::findExecutable("xdg-open").isEmpty();
    };
    reg.OpenUrl = [](const QString& url) { TShellOpen::OpenWebAddress(url); };
    reg.LienholderURL = [&startup] { return startup.Settings().LienholderURL(); };
    reg.EnableCompanyChoice = [&window](bool enabled) { window.CompanyCombo()->setEnabled(enabled); };
    reg.SetActiveCaption = [&window](const QString& caption) { window.ActiveFormLbl()->setText(caption); };
    reg.FormClosed = [&window] {
        // The register entry and the flag are cleared before the list reloads, so code run by the
        // reload already finds the entry form gone.
        window.RemoveFromInfoList(ilRegEntryForm);
        window.IsRegEntryScreenOpened = false;
        // The list under the form shows the deals as the form left them (new ones included).
        if (auto* list = window.findChild<TfrmRegList*>())
            list->Reload();
    };
    // The list beside the open form shows its deals as they are now (the one being keyed too).
    reg.DealsChanged = [&window] {
        // findChild gives null when no registration list is open, and then there is nothing to
        // reload.
        if (auto* list = window.findChild<TfrmRegList*>())
            list->Reload();
    };
    // A backed-out deal's documents go from the service and the station, by way of the open
    // form's documents store.
    reg.DeleteDealDocuments = [&window](const QString& control) {
        // The cast gives null when no entry form is registered. Without a form, or with a form
        // that has no documents store, the call does nothing.
        auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
        if (form && form->Documents)
            form->Documents->DeleteDealDocuments(control);
    };
    reg.LoadDocs = [&window] { return window.bLoadDocs; };
    // The other end of the list's SetReplacementTempTag: the list sets the flag on the window and
    // the entry form reads it here, so neither form needs to know the other.
    reg.ReplacementTempTag = [&window] { return window.bReplacementTemptag; };
    reg.IssueTempTag = [] { return TGlobal().IssueTempTag(); };
    reg.RPTDecal = [] { return TGlobal().RPTDecal(); };
    reg.SetValJump = [](bool on) { TGlobal().SetValJump(on); };
    reg.ProdVer = [] { return TGlobal().ProdVer(); };
    reg.GetToken = [](const QString& cmf, const QString& version, const QString& userId) {
        return THublinkLibrary::Instance().GetToken(cmf, version, userId);
    };
    // The new-deal dialog, transmission and state forms reach the sender through its wiring.
    TSenderWiring::FillEntryServices(reg, startup);
    // Installed only after FillEntryServices has added its share, so the form does not meet a
    // table that lacks the sender's entries.
    TRegEntryServices::Set(reg);
    // The deal documents and the online deal export.
    TDocServices docs;
    docs.ImageDataPath = [&startup] { return startup.App().ImageDataPath(); };
    docs.ImageDataIniFile = [&startup] { return startup.App().ImageDataIniFile(); };
    docs.DocImageScanIniFile = [&startup] { return startup.App().DocImageScanIniFile(); };
    docs.ImgTempPath = [&startup] { return startup.App().ImgTempPath(); };
    docs.ProgramFolder = [] { return TPlatformFolders::ProgramFolder(); };
    // Hands out a pointer to the startup object's own settings; the receiver must not delete it.
    docs.Settings = [&startup] { return &startup.Settings(); };
    docs.CompanyCMF = [&startup] { return startup.App().Company().MarlowCode(); };
    docs.HostRegion = [] { return TCacheValues::Library().GetRegion(); };
    docs.OpenUrl = [](const QString& url) { return TShellOpen::OpenWebAddress(url); };
    docs.Log = [&startup](const QString& line) { startup.App().LogError(line, QStringLiteral("TframeDocImaging")); };
    docs.SendDocumentToHost = [](const QString& control, const QString& key, QStringList& reasons) {
        // The reasons of this answer only: the list is the request's own.
        THost::RejectionReasons().clear();
        const QString answer = THost::SendDocumentToHost(control, key);
        // Taken straight after the send, because the next send empties the list again. The
        // assignment replaces whatever the caller had in reasons.
        reasons = THost::RejectionReasons();
        return answer;
    };
    TDocServices::Set(docs);

    // The registration list: the entry form, the report dispatcher, the state forms, links.
    TRegListServices list;
    list.ShowRegEntryForm = [&window](bool loadDocs) { window.ShowRegEntryForm(loadDocs); };
    list.RegEntryOpen = [&window] { return window.InfoList().Contains(ilRegEntryForm); };
    // Makes a callback that presses one of the entry form's actions by name. The inner lambda
    // keeps only the pointer to the name, so pass string literals, which last for the whole run.
    // It refers to the window itself, not to this helper, and so stays valid after the constructor
    // returns.
    auto entryAction = [&window](const char* name) {
        return [&window, name] {
            auto* entry = window.findChild<TfrmRegEntry*>();
            if (!entry)
                return;
            // An unknown name yields a null action and is ignored. A disabled action is ignored
            // too, so the list cannot start something the entry form currently forbids.
            if (QAction* action = entry->Actions.value(QLatin1String(name)); action && action->isEnabled())
                action->trigger();
        };
    };
    list.EntryNew = entryAction("actNew");
    list.EntryTransmit = entryAction("actTransmit");
    list.EntryTempTag = entryAction("actTempTag");
    list.SetReplacementTempTag = [&window](bool on) { window.bReplacementTemptag = on; };
    list.SetActiveCaption = [&window](const QString& caption) { window.ActiveFormLbl()->setText(caption); };
    list.FormClosed = [&window] { window.RemoveFromInfoList(ilRegForm); };
    // Runs the caller's SQL in the dispatcher's own query and reports on its rows. The query and
    // flags belong to the one shared dispatcher, so they are set before the run, and the query is
    // closed again after it.
    list.ProcessReports = [](int kind, int destination, const QString& sql, const QVariantMap& params) {
        TdmReport* report = TdmReport::Instance();
        // No dispatcher is answered with the failure code, not with an exception.
        if (!report)
            return int(rsFailure);
        report->FUseCommRegt = false;
        // The order matters: close what an earlier run left open, set the new text, give its
        // parameters, then open.
        report->Query.Close();
        report->Query.SetSQL(sql);
        report->Query.SetParams(params);
        report->Query.Open();
        // Switched off only once the query has opened; if Open throws, the flag has not been
        // touched and needs no restoring.
        report->bUseRecordCopies = false;
        report->IsPrintAfterUpdate2 = false;
        int status = int(rsFailure);
        try {
            status = int(report->ProcessReports(TTicket(kind), TDestination(destination)));
        } catch (...) {
            // The same clean-up as on the normal way out, then the error goes on to the caller.
            // Without it the next report from this dispatcher would start with record copies off
            // and the old query open. The flag ends as true whatever it was before.
            report->bUseRecordCopies = true;
            report->Query.Close();
            throw;
        }
        report->bUseRecordCopies = true;
        report->Query.Close();
        return status;
    };
    // One print run per press: "Apply to All the Selected Deals" holds for the rest of it.
    list.PrintDmvForms = [](const QString& table, const QStringList& controls) {
        TDmvPrint print;
        int remaining = int(controls.size());
        // Each call is told how many deals are left, itself included: for three selected deals it
        // gets 3, then 2, then 1. The post-decrement passes the count before lowering it.
        for (const QString& control : controls)
            print.PrintDmvForms(QStringLiteral("QzCompny.db"), table, control, remaining--);
    };
    list.ClearPrintUTAForm = [&startup] { startup.Settings().SetPrintUTAForm(false); };
    // Set only when there is an inventory module; otherwise the entry stays as the table was made,
    // and callers must allow for that. The pointer is kept, so the module has to last as long as
    // the table.
    if (TInvDM* inv = startup.InvDM())
        list.ReserveItem = [inv](const QString& serial, const QString& type, const QString& control) {
            // Posts status V with the present time and an empty reason. The result of the update
            // is not passed on.
            inv->InvUpdate(QStringLiteral("V"), serial, type, QDateTime::currentDateTime(), control, QString());
        };
    // Names are compared exactly, case included, and one that matches nothing gets the DMV form
    // link. "State" gives the state link, for example, while "state" falls through to the DMV form
    // one.
    list.LinkUrl = [](const QString& name) {
        const TLinkURLs& links = TLinkURLs::Instance();
        if (name == u"State")
            return links.GetStateLinkURL();
        if (name == u"NMVTIS")
            return links.GetNMVTISLinkURL();
        if (name == u"QZIns")
            return links.GetQZInsLinkURL();
        if (name == u"QZDMVAddr")
            return links.GetQZDMVAddrLinkURL();
        return links.GetDMVFormLinkURL();
    };
    // Asks for the token on each call, with the company code, product version and user of that
    // moment, so a change of company is followed.
    list.HublinkToken = [&startup] {
        return THublinkLibrary::Instance().GetToken(startup.App().Company().MarlowCode(), startup.Settings().ProdVer(),
                                                    startup.Settings().UserId());
    };
    list.OpenUrl = [](const QString& url) { TShellOpen::OpenWebAddress(url); };
    list.FnIImport = [&startup] { return startup.Settings().FnIImport(); };
    // Without a DevExpress module the answer is false and nothing is loaded; saving below follows
    // the same rule.
    list.LoadUserPref = [&window](QTableView* tv, const QString& view, const QString& file) {
        return window.DevExpress() && window.DevExpress()->LoadUserPref(tv, view, file);
    };
    list.SaveUserPref = [&window](QTableView* tv, const QString& view, const QString& file) {
        return window.DevExpress() && window.DevExpress()->SaveUserPref(tv, view, file);
    };
    // Plays Alt plus the letter to the main window as if typed. Qt's key codes for letters equal
    // the capitals, so pass 'F', not 'f': 'F' is 0x46, the same as Qt::Key_F. sendEvent delivers
    // before it returns, which is why the event can live on the stack.
    list.MenuKey = [&window](QChar letter) {
        QKeyEvent press(QEvent::KeyPress, letter.unicode(), Qt::AltModifier, QString(letter));
        QApplication::sendEvent(&window, &press);
    };
    TRegListServices::Set(list);

    // Recovery from the host: the inventory, the settings and the main window's offline sync.
    TRecoveryServices recovery;
    // Both inventory entries are set together or not at all, depending on whether the module
    // exists now; one created later is not picked up.
    if (TInvDM* inv = startup.InvDM()) {
        recovery.InvUpdate = [inv](const QString& status, const QString& serial, const QString& type,
                                   const QDateTime& at, const QString& control, const QString& reason) {
            return inv->InvUpdate(status, serial, type, at, control, reason);
        };
        recovery.FindDetailId = [inv](const QString& serial, const QString& tagCode) {
            return inv->FindDetailId(serial, tagCode);
        };
    }
    recovery.StationType = [&startup] { return startup.Settings().StationType(); };
    recovery.RemoteTC = [&startup] { return startup.Settings().RemoteTC(); };
    recovery.DoingOfflineSync = [&window] { return window.bDoingOfflineSync; };
    // As with the inventory, these three entries exist only if the data module does, and they keep
    // its pointer.
    if (TRegDataModule* dm = startup.RegDataModule()) {
        recovery.DoAfterRecover = [dm](const QString& control) { dm->DoAfterRecover(control); };
        recovery.PurgeQADebitFeeDB = [dm] { dm->PurgeQADebitFeeDB(); };
        recovery.RefreshRegistrations = [dm] {
            // Only an open table is refreshed; a closed one has no rows on show and is left
            // closed.
            if (dm->RegTbl.Active())
                dm->RegTbl.Refresh();
        };
    }
    TRecoveryServices::Set(recovery);

    // A print the clerk is told did not come out goes to the error log with what it was.
    TPrinters::SetFailureLog([&startup](const QString& line) { startup.App().LogError(line, QStringLiteral("Printing")); });

    // The lienholder service: its address, the region and the token for the search.
    SetLienHolderServiceAddress([&startup] { return startup.Settings().LienHolderServiceURL(); });
    TfrmAddLienHolder::SetCredentials([] { return THublinkLibrary::Instance().GetRegion(); },
                                      [&startup] {
                                          return THublinkLibrary::Instance().GetToken(
                                              startup.App().Company().MarlowCode(), startup.Settings().ProdVer(),
                                              startup.Settings().UserId());
                                      });
}

// Each setter called in the constructor has its counterpart here, so a newly installed service
// needs a line here as well. The callbacks hold plain references to the startup object and the
// window, and one left in place would dangle once they are gone. Startup itself is used up to the
// last line and must still exist.
TMainServices::~TMainServices() {
    Startup.SetHostIndicators({});
    TDocServices::Set(TDocServices());
    SetLienHolderServiceAddress({});
    TPrinters::SetFailureLog({});
    TfrmAddLienHolder::SetCredentials({}, {});
    TRecoveryServices::Set(TRecoveryServices());
    TRegListServices::Set(TRegListServices());
    TRegEntryServices::Set(TRegEntryServices());
    TEditorServices::Set(TEditorServices());
    TInvServices::Set(TInvServices());
    Startup.SetAccountingButton({});
}
