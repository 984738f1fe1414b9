// The program as main builds it (start-up, the main window and every wiring object, fresh data
// root): every hook and raw pointer member of every services and context struct is filled, or
// named in the one table of optional hooks with what its emptiness does. That includes the
// contexts the program makes each time a command runs (sign-on, log viewer, document store, the
// daily run's upkeep...), taken from the same functions the commands call. The member names come
// from the headers, so a hook added later that is neither filled nor listed fails here; so does
// a services bundle (a type with Current() and Set()) in any header that the walk leaves out,
// and a bundle that more than one place in app/ sets.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QPointer>
#include <QPushButton>
#include <QDialog>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>

#include "CompositionFixture.h"
#include "WiringSources.h"
#include "app/application/Company.h"
#include "app/application/CustomQuorApplication.h"
#include "app/options/OptionsServices.h"
#include "app/window/DailyRunWiring.h"
#include "app/window/DailyTimers.h"
#include "platform/Printers.h"
#include "shell/LogFile.h"
#include "app/window/DealWiring.h"
#include "app/window/LoginForm.h"
#include "common/ModalCloser.h"
#include "app/window/LogoRefresh.h"
#include "app/window/MainActions.h"
#include "app/window/MainServices.h"
#include "app/window/MainReports.h"
#include "app/window/OfflineSync.h"
#include "app/window/OfflineTransmit.h"
#include "app/window/OptionsWiring.h"
#include "app/window/ReportWiring.h"
#include "app/window/StateFormsSetup.h"
#include "app/window/TimerWiring.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/editors/EditorServices.h"
#include "database/engine/Database.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"
#include "database/crypto/EncTable.h"
#include "database/modules/RegRecord.h"
#include "database/modules/RegDataModule.h"
#include "registration/entry/frmRegEntry.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/upkeep/OvernightRun.h"
#include "database/upkeep/OvernightUpkeep.h"
#include "dealersys/accounting/AIServices.h"
#include "dealersys/accounting/dmdAI.h"
#include "dealersys/export/ExportServices.h"
#include "dealersys/export/frmExport.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/KWSRecover.h"
#include "hostlink/HostLink.h"
#include "hostlink/webservices/OstrelMenuCommand.h"
#include "hostlink/webservices/OstrelSignOn.h"
#include "hostlink/inquiry/InquiryServices.h"
#include "hostlink/inquiry/forms/InquiryFormServices.h"
#include "hostlink/sender/HostServices.h"
#include "inventory/InvServices.h"
#include "registration/list/DealImport.h"
#include "registration/documents/DocBundleStore.h"
#include "registration/documents/DocServices.h"
#include "registration/documents/OstrelExport.h"
#include "registration/entry/RegEntryServices.h"
#include "registration/list/RegListServices.h"
#include "registration/recovery/Recovery.h"
#include "registration/documents/frameDocImaging.h"
#include "reports/commands/ReportCommandServices.h"
#include "reports/dispatch/dmReport.h"
#include "reports/forms/ReportServices.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/StateFormsServices.h"
#include "reports/stateforms/fraList.h"
#include "reports/stateforms/fraPrinter.h"
#include "reports/stateforms/frmPrintPDFs.h"
#include "shell/Global.h"
#include "shell/LogViewerForm.h"
#include "shell/forms/DateMaskEdit.h"

namespace {
// A hook (std::function member) or a raw pointer member.
struct THook {
    // The member's plain name without its type. Faults() puts the walk's name in front, so that
    // this text, the header's declaration and the key in OptionalHooks() have to agree to the
    // letter.
    QString Name;
    // The state at the moment of the walk, copied out as a bool. A bundle changed afterwards needs
    // a new walk. It starts false, so a THook made from a name alone counts as empty, which the
    // branch without a report dispatcher in WalkProgram() relies on.
    bool Filled = false;
};
// One struct the walk visited: where it is declared and which of its members were found, filled or
// not. Faults() reads the header again from Header and Type and compares the two lists, so the
// hand-written part cannot quietly fall behind the header.
struct TWalk {
    QString Header;  // below the source folder
    // The unqualified name, because it is searched for as text after "struct" or "class". A nested
    // type is given as "TContext", and Header decides which TContext is meant.
    QString Type;
    QList<THook> Hooks;
    QString Owner;  // for a struct held in another: "TOuter::Member"; empty: the type itself
    // The name used in messages and as the prefix of the keys in OptionalHooks(). For example,
    // Type "TOptionsPage" with Owner "TOptionsServices::ScanImage" and hook "Load" gives
    // "TOptionsServices::ScanImage::Load", so each page can have entries of its own.
    QString Name() const { return Owner.isEmpty() ? Type : Owner; }
};

// Hooks and pointers the running program may leave empty, with what their emptiness does.
const QMap<QString, QString>& OptionalHooks() {
    // The keys are looked up exactly as Faults() builds them: walk name, "::", member name. Only
    // the keys take part in the check; the texts are for the reader. An entry whose hook is no
    // longer walked is itself a fault, so renaming a hook means renaming its key here.
    static const QMap<QString, QString> table{
        // Defaults the accessors give.
        {"TModuleEnvironment::ManualOrigin", "the import-origin code \"MANM\" of a hand-entered deal"},
        {"TInquiryServices::Today", "the clock's date"},
        {"TOvernightServices::FreeSpace", "the file system's free bytes"},
        {"TOvernightServices::IsNetworkFolder", "the file system's answer"},
        {"TMainForm::LogoServices", "the loaded communications library's logo calls"},
        {"TOptionsServices::ConfigStore", "ConfigIni()"},
        {"TOptionsServices::Registry", "a registry store of the dialog's own"},
        {"TOptionsServices::Printers", "the desktop's printers"},
        {"TCfgSetupServices::Printers", "the desktop's printers"},
        {"THostLinkContext::Library", "THublinkLibrary::Instance() (the fixture plugs in the library it loads)"},
        // The program's own routine is used; tests answer in its place.
        {"TRecoveryServices::SendReceive", "the program's host link (HostSendReceive)"},
        {"TRecoveryServices::HostOpen", "the program's host link (HostOpen)"},
        {"TRecoveryServices::HostClose", "the program's host link (HostClose)"},
        {"TRecoveryServices::RequestRecoveryList", "the program's host link (RequestRecoveryList)"},
        {"TAIServices::PostRnR", "the web-service library's accounting-post request"},
        {"TDealImportServices::OrvinRequest", "the web-service library's dealer-information request"},
        {"TInquiryFormServices::RequestTitleHistory", "TTitleHistory::Request"},
        {"TReportServices::PrintFileName", "the report group's printer"},
        // The dialog or window is shown; tests answer in its place.
        {"TRegEntryServices::ShowMessageList", "the \"Messages\" list window"},
        {"TRegEntryServices::AskBackout", "the back-out dialog"},
        {"TRegEntryServices::AskTempTag", "the temporary-tag dialog"},
        {"TRegEntryServices::AskCorrection", "the correction dialog"},
        {"TRegEntryServices::AskControlNumber", "the control-number dialog"},
        {"TExportServices::AskFileName", "a save dialog"},
        {"TReportServices::ShowSavedReport", "the saved-report viewer"},
        {"TReportCommandServices::SaveFileName", "a save dialog"},
        // Hooks of the contexts made when a command runs.
        {"TOvernightUpkeepContext::OnDeal", "nothing: tests stop the process between two deals"},
        {"TDocBundleStore::TContext::OnUi", "the step runs on the calling thread; the page load fills it when it works off the user-interface thread"},
        {"TDocBundleStore::TContext::RegTbl", "no deal columns are read or written; the entry form gives its frame the registration table"},
        // The daily run's window fills its progress hooks when it runs.
        {"TOvernightServices::OnTitle", "filled by the daily run's window"},
        {"TOvernightServices::OnCompany", "filled by the daily run's window"},
        {"TOvernightServices::OnTask", "filled by the daily run's window"},
        {"TOvernightServices::OnStep", "filled by the daily run's window"},
        {"TOvernightServices::OnMark", "filled by the daily run's window"},
        {"TOvernightServices::ProcessEvents", "filled by the daily run's window"},
        // Option pages with nothing to load once the dialog is filled.
        {"TOptionsServices::ScanImage::Load", "nothing: the page reads its settings when it is made"},
        {"TOptionsServices::KpxAccounting::Load", "nothing: the page reads its settings when it is made"},
        {"TOptionsServices::RrAccounting::Load", "nothing: the page reads its settings when it is made"},
        {"TOptionsServices::WebSuite::Load", "nothing: the page reads its settings when it is made"},
        {"TOptionsServices::KpxAccounting::Save", "nothing: the page stores its values through its own controls"},
        {"TOptionsServices::RrAccounting::Save", "nothing: the page stores its values through its own controls"},
        {"TOptionsServices::WebSuite::Save", "nothing: the page stores its values through its own controls"},
    };
    return table;
}

// The std::function members a header declares in the type's body (one level deep).
QStringList DeclaredHooks(const QString& header, const QString& type) {
    // This reads text; it is not a C++ parser. It finds the opening brace of the type, follows the
    // brace depth to the matching close and collects names at depth 1 only, whether public or
    // private. When the file or the type is not found, the result is one name in angle brackets.
    // No walk contains such a name, so Faults() reports it instead of taking the type for one
    // without hooks.
    QFile file(QStringLiteral(PLATEWELL_SOURCE_DIR "/") + header);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<%1 cannot be read>").arg(header)};
    QString text = QString::fromUtf8(file.readAll());
    // Line comments go first. A brace in a comment would upset the depth count, and a
    // commented-out hook would be taken for a declared one.
    text.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
    // The part "[^;{]*" lets a base class list stand before the brace but stops at a semicolon. A
    // forward declaration such as "struct TContext;" therefore does not match, and the search goes
    // on to the definition.
    const QRegularExpression start(QStringLiteral("\\b(?:struct|class)\\s+%1\\b[^;{]*\\{").arg(type));
    const QRegularExpressionMatch opened = start.match(text);
    if (!opened.hasMatch())
        return {QStringLiteral("<%1 not found in %2>").arg(type, header)};
    // One or more names separated by commas, then a semicolon, an equals sign or an opening brace.
    // A method that returns a std::function has "(" after its name and so is not taken for a
    // member.
    static const QRegularExpression declarators(
        QStringLiteral("\\s*([A-Za-z_]\\w*(?:\\s*,\\s*[A-Za-z_]\\w*)*)\\s*[;={]"));
    const QString function = QStringLiteral("std::function<");
    QStringList names;
    // The match has already consumed the type's opening brace, so the count starts at 1 and the
    // loop ends when the closing brace brings it to 0. Method bodies and nested types lie at depth
    // 2 or more and are passed over.
    int depth = 1;
    for (qsizetype i = opened.capturedEnd(); i < text.size() && depth > 0; ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            --depth;
        } else if (depth == 1 && QStringView(text).mid(i).startsWith(function)) {
            // Finds the end of the template argument by counting angle brackets. For
            // "std::function<void(const QList<int>&)>" the count goes 1, 2, 1, 0, and j stops one
            // past the last bracket, where the member's name must follow.
            qsizetype j = i + function.size();
            for (int angle = 1; j < text.size() && angle > 0; ++j)
                angle += text[j] == u'<' ? 1 : text[j] == u'>' ? -1 : 0;
            // The match is anchored at j. Without the anchor, a std::function used as a parameter
            // or a return type would pick up the next name further down the header that happens to
            // fit.
            const QRegularExpressionMatch named =
                declarators.match(text, j, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (named.hasMatch())
                for (const QString& name : named.captured(1).split(u','))
                    names << name.trimmed();
            // Continues right behind the argument, since the loop adds one. A std::function nested
            // inside the argument is thereby skipped and not taken for a member, while a brace
            // initialiser after the name is still seen by the depth count.
            i = j - 1;
        }
    }
    return names;
}

// Takes the name and the state from one token, so the two cannot differ. It reads a local called
// s, which is why each block below gives its struct that name. The bool conversion works for a
// std::function and for a raw pointer alike.
#define HOOK(name) THook{QStringLiteral(#name), bool(s.name)}

// Takes a snapshot of what is installed now; the caller must have built the program first. The
// member lists are written by hand because C++ cannot list them here, and Faults() holds them
// against the headers in both directions. A new hook needs a HOOK line in its block, and a new
// bundle needs a block of its own.
QList<TWalk> WalkProgram(TStartup& startup, TComposition& program) {
    QList<TWalk> walks;
    // These two stay alive for the whole function. Blocks further down bind references to them,
    // and the loop over the option pages takes the addresses of members of options.
    const TOvernightServices daily = program.DailyRun().Services();
    const TOptionsServices options = program.Options().Services();
    {
        const auto& s = TModuleEnvironment::Current();
        walks.append({QStringLiteral("database/modules/ModuleEnvironment.h"), QStringLiteral("TModuleEnvironment"), {
            HOOK(CompanyPath),
            HOOK(CompanyId),
            HOOK(MarlowCode),
            HOOK(DMVLicense),
            HOOK(UserId),
            HOOK(CommVer),
            HOOK(RegProcType),
            HOOK(NewTransProc),
            HOOK(ManualOrigin),
            HOOK(EncDBUpdtVer),
            HOOK(SetEncDBUpdtVer),
            HOOK(BundleStatus),
        }});
    }
    {
        const auto& s = TEditorServices::Current();
        walks.append({QStringLiteral("database/editors/EditorServices.h"), QStringLiteral("TEditorServices"), {
            HOOK(ActiveCompanyId),
            HOOK(SetActiveCompanyId),
            HOOK(MakeCompanyCurrent),
            HOOK(DeleteCompany),
            HOOK(CreateCompanyTables),
            HOOK(RefreshCompanyList),
            HOOK(EnableCompanyChoice),
            HOOK(GetOstrelDealerID),
            HOOK(SetOstrelDealerID),
            HOOK(OpenOstrelLink),
            HOOK(CodeTable),
            HOOK(AddTemplateEditor),
            HOOK(RemoveTemplateEditor),
        }});
    }
    {
        const auto& s = TRegEntryServices::Current();
        walks.append({QStringLiteral("registration/entry/RegEntryServices.h"), QStringLiteral("TRegEntryServices"), {
            HOOK(InvUpdate),
            HOOK(NewVinDecoder),
            HOOK(GetNameInquiry),
            HOOK(IsTempRegistration),
            HOOK(InqPrint),
            HOOK(SetInqPrint),
            HOOK(StationType),
            HOOK(CompanyType),
            HOOK(CompanyCoType),
            HOOK(ValJump),
            HOOK(HasDefaultBrowser),
            HOOK(OpenUrl),
            HOOK(LienholderURL),
            HOOK(EnableCompanyChoice),
            HOOK(SetActiveCaption),
            HOOK(FormClosed),
            HOOK(DealsChanged),
            HOOK(IntSetting),
            HOOK(SetIntSetting),
            HOOK(RegProcType),
            HOOK(NextControl),
            HOOK(PutNextControl),
            HOOK(PreloadInquiries),
            HOOK(SendToHost),
            HOOK(HostLinkFailed),
            HOOK(PrintDmvForms),
            HOOK(ShowMessageList),
            HOOK(LoadDocs),
            HOOK(ReplacementTempTag),
            HOOK(BackoutDeal),
            HOOK(DeleteDealDocuments),
            HOOK(IssueTempTag),
            HOOK(RPTDecal),
            HOOK(SetValJump),
            HOOK(GetToken),
            HOOK(ProdVer),
            HOOK(AskBackout),
            HOOK(AskTempTag),
            HOOK(AskCorrection),
            HOOK(AskControlNumber),
        }});
    }
    {
        const auto& s = TRegImportServices::Current();
        walks.append({QStringLiteral("registration/list/DealImport.h"), QStringLiteral("TRegImportServices"), {
            HOOK(ImportExt),
            HOOK(ImportOrvinType),
            HOOK(ImportXSLTFile),
            HOOK(ImportDir),
            HOOK(ImportLastTemplateId),
            HOOK(ImportDialogSelection),
            HOOK(ImportPath),
            HOOK(TablesPath),
            HOOK(VersionText),
            HOOK(RegProcType),
            HOOK(KpxWebsuite),
            HOOK(RoyaltyCalcFlag),
            HOOK(RunGetDeals),
            HOOK(KwsRecover),
            HOOK(ImportXls),
            HOOK(NewDealFinisher),
        }});
    }
    {
        const auto& s = TDocServices::Current();
        walks.append({QStringLiteral("registration/documents/DocServices.h"), QStringLiteral("TDocServices"), {
            HOOK(ImageDataPath),
            HOOK(ImageDataIniFile),
            HOOK(DocImageScanIniFile),
            HOOK(ImgTempPath),
            HOOK(ProgramFolder),
            HOOK(Settings),
            HOOK(SendDocumentToHost),
            HOOK(CompanyCMF),
            HOOK(HostRegion),
            HOOK(OpenUrl),
            HOOK(Log),
        }});
    }
    {
        const auto& s = TRegListServices::Current();
        walks.append({QStringLiteral("registration/list/RegListServices.h"), QStringLiteral("TRegListServices"), {
            HOOK(ShowRegEntryForm),
            HOOK(RegEntryOpen),
            HOOK(EntryNew),
            HOOK(EntryTransmit),
            HOOK(EntryTempTag),
            HOOK(SetReplacementTempTag),
            HOOK(SetActiveCaption),
            HOOK(FormClosed),
            HOOK(ProcessReports),
            HOOK(PrintDmvForms),
            HOOK(ClearPrintUTAForm),
            HOOK(ReserveItem),
            HOOK(LinkUrl),
            HOOK(HublinkToken),
            HOOK(OpenUrl),
            HOOK(FnIImport),
            HOOK(LoadUserPref),
            HOOK(SaveUserPref),
            HOOK(MenuKey),
        }});
    }
    {
        const auto& s = TRecoveryServices::Current();
        walks.append({QStringLiteral("registration/recovery/Recovery.h"), QStringLiteral("TRecoveryServices"), {
            HOOK(SendReceive),
            HOOK(InvUpdate),
            HOOK(FindDetailId),
            HOOK(StationType),
            HOOK(RemoteTC),
            HOOK(DoingOfflineSync),
            HOOK(DoAfterRecover),
            HOOK(PurgeQADebitFeeDB),
            HOOK(HostOpen),
            HOOK(HostClose),
            HOOK(RequestRecoveryList),
            HOOK(RefreshRegistrations),
        }});
    }
    {
        const auto& s = TInvServices::Current();
        walks.append({QStringLiteral("inventory/InvServices.h"), QStringLiteral("TInvServices"), {
            HOOK(StationType),
            HOOK(SetAutoINVU),
            HOOK(DailyRunActive),
            HOOK(ErrorLog),
            HOOK(ShowStringError),
            HOOK(AskReturnReason),
            HOOK(RegistrationOpen),
            HOOK(SetOrderReminder),
            HOOK(CompanyName),
        }});
    }
    {
        const auto& s = TExportServices::Current();
        walks.append({QStringLiteral("dealersys/export/ExportServices.h"), QStringLiteral("TExportServices"), {
            HOOK(ReadExportFlags),
            HOOK(WriteExportFlags),
            HOOK(ServiceCodes),
            HOOK(CompanyFolder),
            HOOK(AskFileName),
        }});
    }
    {
        const auto& s = TAIServices::Current();
        walks.append({QStringLiteral("dealersys/accounting/AIServices.h"), QStringLiteral("TAIServices"), {
            HOOK(MarlowCode),
            HOOK(CompanyName),
            HOOK(DMVCode),
            HOOK(InterfaceType),
            HOOK(DataRoot),
            HOOK(PurgeDays),
            HOOK(DailyLog),
            HOOK(EnableAccountingButton),
            HOOK(CreateMarlowTable),
            HOOK(PostRnR),
        }});
    }
    {
        const auto& s = TDealImportServices::Current();
        walks.append({QStringLiteral("dealersys/import/DealImportServices.h"), QStringLiteral("TDealImportServices"), {
            HOOK(Config),
            HOOK(DecodeVin),
            HOOK(OrvinRequest),
            HOOK(InvGet),
            HOOK(InvUpdate),
            HOOK(InvFind),
            HOOK(InvRelease),
            HOOK(OrvinSettings),
            HOOK(SetDirectImpConsolidated),
            HOOK(SetCurrentTemplateName),
        }});
    }
    {
        const auto& s = THostServices::Current();
        walks.append({QStringLiteral("hostlink/sender/HostServices.h"), QStringLiteral("THostServices"), {
            HOOK(DataModule),
            HOOK(PrintReport),
            HOOK(UseCommRegt),
            HOOK(PrintAfterUpdate2),
            HOOK(ModifyInv),
            HOOK(RPTPullTicket),
            HOOK(RPTFull),
            HOOK(RPTRenewal),
            HOOK(FullPrint),
            HOOK(CompanyIsDealer),
            HOOK(LogError),
        }});
    }
    {
        const auto& s = TInquiryServices::Current();
        walks.append({QStringLiteral("hostlink/inquiry/InquiryServices.h"), QStringLiteral("TInquiryServices"), {
            HOOK(DataModule),
            HOOK(InqPrint),
            HOOK(SetInqPrint),
            HOOK(ReportInquiries),
            HOOK(PickName),
            HOOK(AskNameInquiry),
            HOOK(RefreshRegistrationViews),
            HOOK(BusyCursor),
            HOOK(Today),
        }});
    }
    {
        const auto& s = TInquiryFormServices::Current();
        walks.append({QStringLiteral("hostlink/inquiry/forms/InquiryFormServices.h"), QStringLiteral("TInquiryFormServices"), {
            HOOK(CodeTable),
            HOOK(GetNextCntrl),
            HOOK(PutNextCntrl),
            HOOK(EnableCompanyChoice),
            HOOK(NavigationCaption),
            HOOK(SetActiveFormLabel),
            HOOK(ShowInqEntryForm),
            HOOK(InqEntryForm),
            HOOK(InqListForm),
            HOOK(PassAltKey),
            HOOK(TitleHistoryContext),
            HOOK(RequestTitleHistory),
        }});
    }
    {
        // The host link's context is reached through HostContext() and replaced with
        // HostSetContext(), not through Current() and Set(). The scan for bundles goes by that
        // pair of names, so this block should not be expected to be missed there if it were
        // removed.
        const auto& s = HostContext();
        walks.append({QStringLiteral("hostlink/HostLink.h"), QStringLiteral("THostLinkContext"), {
            HOOK(Library),
            HOOK(ProductCode),
            HOOK(UserId),
            HOOK(ActiveCompanyCode),
            HOOK(CommVer),
            HOOK(ShowIndicators),
            HOOK(OpenListTable),
            HOOK(LogError),
        }});
    }
    {
        const auto& s = TStateFormsServices::Instance();
        walks.append({QStringLiteral("reports/stateforms/StateFormsServices.h"), QStringLiteral("TStateFormsServices"), {
            HOOK(CompanyId),
            HOOK(CompanyCMF),
            HOOK(DataPath),
            HOOK(CompanyPath),
            HOOK(TblsPath),
            HOOK(PrintUTAForm),
            HOOK(ReportQuery),
            HOOK(CountyName),
            HOOK(StateCode),
        }});
    }
    {
        // These services belong to the dispatcher object of this program, not to a static of the
        // type, so they are asked of the composition. The same goes for the report commands, the
        // daily timers and the offline synchronisation below.
        const auto& s = program.Reports().Dispatcher().Services();
        walks.append({QStringLiteral("reports/forms/ReportServices.h"), QStringLiteral("TReportServices"), {
            HOOK(CompanyPath),
            HOOK(StationDataPath),
            HOOK(CurrentCompany),
            HOOK(UserId),
            HOOK(RPTdpcd),
            HOOK(StationType),
            HOOK(LastDateProcessed),
            HOOK(PrintLogo),
            HOOK(LogoId),
            HOOK(AamvaIssuerId),
            HOOK(LetterStatute),
            HOOK(LetterPhone),
            HOOK(LetterAddress),
            HOOK(CodeTable),
            HOOK(Log),
            HOOK(Preview),
            HOOK(ShowSavedReport),
            HOOK(PrintFileName),
            HOOK(FocusMainWindow),
        }});
    }
    {
        // This environment is held by the settings object of the start-up, which is why
        // WalkProgram() needs the start-up as well as the composition.
        const auto& s = startup.Settings().Environment();
        walks.append({QStringLiteral("shell/Global.h"), QStringLiteral("TGlobalEnvironment"), {
            HOOK(CurrentCompanyId),
            HOOK(CurrentMarlowCode),
            HOOK(KpxWebsuite),
        }});
    }
    {
        const auto& s = program.ReportCommands().Services();
        walks.append({QStringLiteral("reports/commands/ReportCommandServices.h"), QStringLiteral("TReportCommandServices"), {
            HOOK(StationType),
            HOOK(DMVLicense),
            HOOK(MarlowCode),
            HOOK(CompanyPath),
            HOOK(HostOpen),
            HOOK(RequestRecoveryList),
            HOOK(HostClose),
            HOOK(TransmitRecoveredDeals),
            HOOK(PurgeQADebitFeeDB),
            HOOK(SaveFileName),
            HOOK(Help),
            HOOK(BundleOrigin),
        }});
    }
    {
        const auto& s = daily;
        walks.append({QStringLiteral("database/upkeep/OvernightRun.h"), QStringLiteral("TOvernightServices"), {
            HOOK(Companies),
            HOOK(MakeCurrent),
            HOOK(CompanyPath),
            HOOK(OvernightDone),
            HOOK(SetOvernightDone),
            HOOK(CloseTables),
            HOOK(ReopenTables),
            HOOK(Backup),
            HOOK(Restore),
            HOOK(FixAll),
            HOOK(DataMaintenance),
            HOOK(FilePurge),
            HOOK(PurgeLog),
            HOOK(DocStatusRecovery),
            HOOK(HostRecovery),
            HOOK(OpenHostLink),
            HOOK(CloseHostLink),
            HOOK(BundleReports),
            HOOK(InvResync),
            HOOK(PostingDue),
            HOOK(AccountingPosting),
            HOOK(UnpostedDays),
            HOOK(UpdateReferenceTables),
            HOOK(UpdatePending),
            HOOK(FreeSpace),
            HOOK(IsNetworkFolder),
            HOOK(OnTitle),
            HOOK(OnCompany),
            HOOK(OnTask),
            HOOK(OnStep),
            HOOK(OnMark),
            HOOK(ProcessEvents),
        }});
    }
    {
        const auto& s = options;
        walks.append({QStringLiteral("app/options/OptionsServices.h"), QStringLiteral("TOptionsServices"), {
            HOOK(Settings),
            HOOK(ConfigStore),
            HOOK(Registry),
            HOOK(Printers),
            HOOK(CfgSetup),
            HOOK(Companies),
            HOOK(ConsolidatedDealers),
            HOOK(CurrentCompanyName),
            HOOK(CompanyDatabase),
            HOOK(Templates),
            HOOK(Logos),
            HOOK(CodeTable),
            HOOK(Makes),
            HOOK(DoLogo),
            HOOK(AccountingChanged),
            HOOK(WebSuiteEnabled),
            HOOK(SetWebSuiteEnabled),
            HOOK(InqPrint),
            HOOK(SetInqPrint),
            HOOK(SupportAccess),
            HOOK(TestPrint),
            HOOK(InitTerminal2),
            HOOK(Version),
            HOOK(MarlowCode),
            HOOK(TerminalId),
        }});
    }
    {
        const auto& s = program.Window().DailyTimers().Services;
        walks.append({QStringLiteral("app/window/DailyTimers.h"), QStringLiteral("TDailyTimerServices"), {
            HOOK(NextRunTime),
            HOOK(ReloadNextRunTime),
            HOOK(ShowDate),
            HOOK(OfflineIdleCheck),
            HOOK(CloseOtherWindows),
            HOOK(CloseOwnedForms),
            HOOK(CloseTables),
            HOOK(SetDoingOvernight),
            HOOK(CurrentCompany),
            HOOK(RunOvernight),
            HOOK(RestoreCompany),
            HOOK(LogInformation),
            HOOK(DisableFunctions),
            HOOK(SetOvernightFailure),
            HOOK(ClearOvernightFailure),
        }});
    }
    {
        const auto& s = program.Window().OfflineSync().Services;
        walks.append({QStringLiteral("app/window/OfflineSync.h"), QStringLiteral("TOfflineSyncServices"), {
            HOOK(CommStatusShown),
            HOOK(DoingOvernight),
            HOOK(DataModuleExists),
            HOOK(OfflineRecordsExists),
            HOOK(AskUser),
            HOOK(CloseActiveEntryForm),
            HOOK(ShowProgress),
            HOOK(SetLastTimeOfflineSyncProcessed),
            HOOK(SetDoingOfflineSync),
            HOOK(TransmitOfflineDeals),
            HOOK(RefreshActiveRegList),
        }});
    }
    {
        // The window is walked like a services struct because it has hooks of its own. Only its
        // std::function members are listed: the pointer reader returns nothing for TMainForm, as
        // ThePointerReaderFindsThePublicPointerMembers checks, so its widgets need no entry.
        const auto& s = program.Window();
        walks.append({QStringLiteral("app/window/MainForm.h"), QStringLiteral("TMainForm"), {
            HOOK(CompanyEditor),
            HOOK(MaintenanceList),
            HOOK(DailyRun),
            HOOK(OnRestore),
            HOOK(CommunicationsLog),
            HOOK(ViewMessages),
            HOOK(LogoServices),
            HOOK(AfterFirstLogon),
            HOOK(AfterLogon),
            HOOK(PrintRecoveredPapers),
        }});
    }
    // The four pages share one type, so each is compared with the same declaration of
    // TOptionsPage, and the member name alone tells them apart in messages and in the optional
    // table. A fifth page added to the options needs a pair here.
    for (const auto& [member, page] : {std::pair{"ScanImage", &options.ScanImage}, std::pair{"KpxAccounting", &options.KpxAccounting},
                                       std::pair{"RrAccounting", &options.RrAccounting}, std::pair{"WebSuite", &options.WebSuite}}) {
        const TOptionsPage& s = *page;
        walks.append({QStringLiteral("app/options/OptionsServices.h"), QStringLiteral("TOptionsPage"), {
            HOOK(Make),
            HOOK(Load),
            HOOK(Save),
        }, QStringLiteral("TOptionsServices::") + QLatin1String(member)});
    }
    // Contexts made when a command runs, from the functions the commands call.
    {
        // From here on the structs are made afresh by the call and held by value. What is tested
        // is the function that fills them, so a command that built its context somewhere else
        // would not be covered by this walk.
        const TOvernightUpkeepContext s = program.DailyRun().UpkeepContext();
        walks.append({QStringLiteral("database/upkeep/OvernightUpkeep.h"), QStringLiteral("TOvernightUpkeepContext"), {
            HOOK(DataPath),
            HOOK(CompanyPath),
            HOOK(CompanyName),
            HOOK(BaseDataPath),
            HOOK(Purge),
            HOOK(FilePurgeDays),
            HOOK(CloseTables),
            HOOK(MakeFirstUseTable),
            HOOK(PurgeAcct),
            HOOK(Progress),
            HOOK(OnDeal),
        }});
    }
    {
        const TOstrelSignOnContext s = TMainServices::OstrelSignOnContext(startup);
        walks.append({QStringLiteral("hostlink/webservices/OstrelSignOn.h"), QStringLiteral("TOstrelSignOnContext"), {
            HOOK(Global),
            HOOK(CompanyCMF),
        }});
    }
    {
        const TLogViewerContext s = program.Window().LogViewerContext();
        walks.append({QStringLiteral("shell/LogViewerForm.h"), QStringLiteral("TLogViewerContext"), {
            HOOK(HublinkViewLog),
            HOOK(Owner),
        }});
    }
    {
        // Three of the walked types are called TContext. The header selects the declaration to
        // compare with, and the owner text keeps their hooks apart; without it,
        // "TContext::OpenUrl" could mean this one or the document export's.
        const TOstrelMenuCommand::TContext s = program.Window().OstrelMenuContext();
        walks.append({QStringLiteral("hostlink/webservices/OstrelMenuCommand.h"), QStringLiteral("TContext"), {
            HOOK(Global),
            HOOK(OpenUrl),
        }, QStringLiteral("TOstrelMenuCommand::TContext")});
    }
    {
        const TOstrelExport::TContext s = TOstrelExport::DocServicesContext();
        walks.append({QStringLiteral("registration/documents/OstrelExport.h"), QStringLiteral("TContext"), {
            HOOK(Global),
            HOOK(OpenUrl),
        }, QStringLiteral("TOstrelExport::TContext")});
    }
    {
        // The context is asked of a frame made just for this, outside any entry form. The walk
        // keeps names and booleans only, so nothing that points into the frame is left when it is
        // destroyed at the end of the block.
        TframeDocImaging frame;
        const TDocBundleStore::TContext s = frame.StoreContext();
        walks.append({QStringLiteral("registration/documents/DocBundleStore.h"), QStringLiteral("TContext"), {
            HOOK(RegTbl),
            HOOK(UpdateDocumentStatus),
            HOOK(Closing),
            HOOK(OnUi),
            HOOK(Log),
        }, QStringLiteral("TDocBundleStore::TContext")});
    }
    {
        const TKWSRecover::TLink s = TDealWiring::WebSuiteLink();
        walks.append({QStringLiteral("dealersys/import/KWSRecover.h"), QStringLiteral("TLink"), {
            HOOK(Open),
            HOOK(Exchange),
            HOOK(Close),
        }, QStringLiteral("TKWSRecover::TLink")});
    }
    {
        const TCfgSetupServices s = TStateFormsSetup::SetupServices(startup);
        walks.append({QStringLiteral("reports/stateforms/CfgSetup.h"), QStringLiteral("TCfgSetupServices"), {
            HOOK(Printers),
            HOOK(ReaderCommand),
            HOOK(Terminate),
        }});
    }
    // The services are made for a given report object, so there is nothing to ask without one. The
    // else branch then adds a hook that is never filled, whose name is the explanation. Faults()
    // reports it, so a missing dispatcher fails the test and does not drop the type from the walk
    // unnoticed.
    if (TdmReport* report = TdmReport::Instance()) {
        const TOfflineReportServices s = TTimerWiring::OfflineReportServices(*report);
        walks.append({QStringLiteral("app/window/OfflineTransmit.h"), QStringLiteral("TOfflineReportServices"), {
            HOOK(SetUseCommRegt),
            HOOK(SetPrintAfterUpdate2),
            HOOK(OpenQuery),
            HOOK(CloseQuery),
            HOOK(ProcessReports),
        }});
    } else {
        walks.append({QStringLiteral("app/window/OfflineTransmit.h"), QStringLiteral("TOfflineReportServices"),
                      {THook{QStringLiteral("<no report dispatcher to plug in>")}}});
    }
    {
        const TLogoServices s = program.Window().LogoRefreshServices();
        walks.append({QStringLiteral("app/window/LogoRefresh.h"), QStringLiteral("TLogoServices"), {
            HOOK(ListLogo),
            HOOK(GetLogo),
        }});
    }
    return walks;
}
#undef HOOK

// What is wrong with the walk: hooks and pointers the header has and the walk misses (or the
// other way round), and those left empty that the table does not name.
QStringList Faults(const QList<TWalk>& walks) {
    // Works through each walk alone and then through the optional table as a whole. All faults are
    // gathered before returning, so one run shows everything that has to be put right.
    QStringList faults;
    QSet<QString> walked;
    for (const TWalk& walk : walks) {
        QStringList names;
        for (const THook& hook : walk.Hooks) {
            // The full name, for example "THostServices::DataModule". It is the key into
            // OptionalHooks() and is remembered in walked for the check of the table at the end.
            const QString name = walk.Name() + QStringLiteral("::") + hook.Name;
            names << hook.Name;
            walked.insert(name);
            // Being listed permits emptiness but does not demand it. A listed hook that the
            // program fills, such as one a test has plugged in, is no fault.
            if (!hook.Filled && !OptionalHooks().contains(name))
                faults << name + QStringLiteral(" is empty and not listed as optional");
        }
        // Hooks and raw pointers come from two readers, and their results are joined because the
        // walk lists both kinds together. The search goes by Type, never by Owner, which is only a
        // label.
        const QStringList declared = DeclaredHooks(walk.Header, walk.Type) +
                                     DeclaredPointers(QStringLiteral(PLATEWELL_SOURCE_DIR), walk.Header, walk.Type);
        // This is how a newly added member is noticed: the header has it, but no HOOK line does.
        // The markers DeclaredHooks() returns for an unreadable header or a type not found also
        // come out here.
        for (const QString& name : declared)
            if (!names.contains(name))
                faults << walk.Name() + QStringLiteral("::") + name + QStringLiteral(" is declared but not walked");
        for (const QString& name : names)
            if (!declared.contains(name))
                faults << walk.Name() + QStringLiteral("::") + name + QStringLiteral(" is walked but not declared");
    }
    // Keeps the table from going stale. An entry left behind after a hook was renamed or removed
    // would otherwise sit there and excuse a later hook of the same name.
    for (const QString& name : OptionalHooks().keys())
        if (!walked.contains(name))
            faults << name + QStringLiteral(" is listed as optional but no walked hook has that name");
    return faults;
}

// The bundles a header declares that no walk of the type itself (from that header) covers.
QStringList UnwalkedBundles(const QList<TWalk>& walks, const QList<TBundle>& bundles) {
    QStringList faults;
    for (const TBundle& bundle : bundles) {
        // Type and header must both agree, since the same type name may occur in two headers. A
        // walk with an owner does not count: it looked at one member of that type inside another
        // struct, not at the instance that Current() returns.
        const bool walked = std::any_of(walks.begin(), walks.end(), [&bundle](const TWalk& walk) {
            return walk.Owner.isEmpty() && walk.Type == bundle.Type && walk.Header == bundle.Header;
        });
        if (!walked)
            faults << QStringLiteral("%1 (%2) declares Current() and Set() but is not walked")
                          .arg(bundle.Type, bundle.Header);
    }
    return faults;
}

const QString SourceRoot = QStringLiteral(PLATEWELL_SOURCE_DIR);

// A source tree of its own: a new part with a bundle in a new header, and the app/ files that
// set bundles.
class TSourceTree {
public:
    // Sample files that hold the readers' edge cases in a few lines, so that the tests of the
    // readers do not depend on which forms the real headers happen to use.
    TSourceTree() {
        // Each member of TNewServices is one case. Global, Settings and Owner are to be found,
        // with and without a brace initialiser and after an inline body. Shared is static, Make is
        // a function and Kept is private, so those are not. TOnlyCurrent lacks Set() and is no
        // bundle, whereas TInner is one although it is nested.
        Write("newpart/NewServices.h", R"(#pragma once
#include <functional>
class TGlobal;
// A bundle with static Current() and Set() in a comment only is none: struct TNoBundle {
struct TNewServices {
    TGlobal* Global = nullptr;
    const TGlobal *Settings{nullptr};
    std::function<void()> Hook;
    bool Flag() const { return Hook != nullptr; }
    TGlobal* Owner = nullptr;  // after a body of its own
    static TGlobal* Shared;
    TGlobal* Make(int kind);

    static const TNewServices& Current();
    static void Set(const TNewServices& services);
private:
    TGlobal* Kept = nullptr;
};
class TOnlyCurrent {
public:
    static TOnlyCurrent* Current();
};
class TOuter {
    TGlobal* Hidden = nullptr;
public:
    struct TInner {
        static const TInner& Current();
        static void Set(const TInner&);
    };
};
)");
        // By its form this is a bundle, and so is the one under build/ below. Both must be left
        // out because of their folder alone, as ABundleInANewHeaderIsFoundAndAWalkWithoutItFails
        // expects.
        Write("tests/TestServices.h",
              "struct TTestServices { static TTestServices& Current(); static void Set(int); };\n");
        Write("build/dev/Generated.h",
              "struct TBuilt { static TBuilt& Current(); static void Set(int); };\n");
    }
    // Makes the folders on the way and replaces a file that is already there. The writing sits in
    // a void method because the ASSERT macros of GoogleTest leave the function with a plain
    // return. A failure therefore ends this call, not the constructor or the test that made it.
    void Write(const QString& path, const QByteArray& text) {
        const QString file = Dir.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file is closed, and its buffer written out, when out goes out of scope. The readers
        // called after Write() thus see the complete text.
        out.write(text);
    }
    QString Root() const { return Dir.path(); }

private:
    // Removes the folder with everything in it when the tree is destroyed, so a path from Root()
    // is good only as long as the TSourceTree lives.
    QTemporaryDir Dir;
};
} // namespace

// Each test here calls Build() itself if it needs the running program. Those that only read
// headers or sample trees do without it, unlike the tests on CompositionWiringTest, whose SetUp()
// always builds.
class CompositionTest : public TCompositionTest {};

TEST_F(CompositionTest, EveryHookIsFilledOrListedWithWhatItsEmptinessDoes) {
    Build();
    // Walks the program as it stands right after Build(), before any command has run. Hooks filled
    // only later, such as the progress hooks of the daily run's window, are empty here and so have
    // their place in the optional table.
    const QList<TWalk> walks = WalkProgram(*Startup, *Program);
    const QStringList faults = Faults(walks);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(CompositionTest, AFillTakenAwayIsFound) {
    Build();
    // Tests the check itself: it has to fail when a hook is missing. One hook is emptied per
    // round, so each message is shown to come from its own hook.
    for (const QString& taken : {QStringLiteral("OpenListTable"), QStringLiteral("ShowIndicators")}) {
        // A copy, not a reference, since HostSetContext() is about to replace what HostContext()
        // returns.
        const THostLinkContext kept = HostContext();
        THostLinkContext context = kept;
        if (taken == u"OpenListTable")
            context.OpenListTable = nullptr;
        else
            context.ShowIndicators = nullptr;
        HostSetContext(context);
        const QStringList faults = Faults(WalkProgram(*Startup, *Program));
        // Put back directly after the walk and before the result is looked at. The next round then
        // starts from the full context again, and no later step runs with the emptied one.
        HostSetContext(kept);
        EXPECT_TRUE(faults.contains(QStringLiteral("THostLinkContext::%1 is empty and not listed as optional").arg(taken)))
            << faults.join(u'\n').toStdString();
    }
    // The same for a bundle with Current() and Set(). BundleStatus is suited to this because it is
    // not in the optional table; emptying ManualOrigin, which is listed there, would give no
    // fault.
    TModuleEnvironment environment = TModuleEnvironment::Current();
    const TModuleEnvironment kept = environment;
    environment.BundleStatus = nullptr;
    TModuleEnvironment::Set(environment);
    const QStringList faults = Faults(WalkProgram(*Startup, *Program));
    TModuleEnvironment::Set(kept);
    EXPECT_TRUE(faults.contains(QStringLiteral("TModuleEnvironment::BundleStatus is empty and not listed as optional")))
        << faults.join(u'\n').toStdString();
    // A pointer member as a hook.
    const THostServices keptHost = THostServices::Current();
    // DataModule is a raw pointer, so this goes through the other reader and through the pointer
    // side of HOOK's bool conversion. The original is kept in keptHost and set again before the
    // result is examined.
    THostServices host = keptHost;
    host.DataModule = nullptr;
    THostServices::Set(host);
    const QStringList pointerFaults = Faults(WalkProgram(*Startup, *Program));
    THostServices::Set(keptHost);
    EXPECT_TRUE(pointerFaults.contains(QStringLiteral("THostServices::DataModule is empty and not listed as optional")))
        << pointerFaults.join(u'\n').toStdString();
}

TEST_F(CompositionTest, TheHeaderReaderFindsEveryDeclarator) {
    // Several names in one declaration and a declaration over two lines.
    EXPECT_EQ(DeclaredHooks(QStringLiteral("registration/documents/DocServices.h"), QStringLiteral("TDocServices")).mid(0, 4),
              (QStringList{"ImageDataPath", "ImageDataIniFile", "DocImageScanIniFile", "ImgTempPath"}));
    // Only the presence of this one name matters here: its declaration runs over two lines, which
    // works because the patterns allow any white space, line ends included, between the type and
    // the name.
    EXPECT_TRUE(DeclaredHooks(QStringLiteral("registration/recovery/Recovery.h"), QStringLiteral("TRecoveryServices"))
                    .contains(QStringLiteral("SendReceive")));
    // A struct inside a class, and a hook whose type holds another std::function.
    EXPECT_EQ(DeclaredHooks(QStringLiteral("registration/documents/DocBundleStore.h"), QStringLiteral("TContext")),
              (QStringList{"UpdateDocumentStatus", "Closing", "OnUi", "Log"}));
}

TEST_F(CompositionTest, ThePointerReaderFindsThePublicPointerMembers) {
    // The result follows the order of declaration and is compared as a whole, so a pointer added
    // to TOptionsServices has to be added here as well as to the walk.
    EXPECT_EQ(DeclaredPointers(SourceRoot, QStringLiteral("app/options/OptionsServices.h"),
                               QStringLiteral("TOptionsServices")),
              (QStringList{"Settings", "ConfigStore", "Registry", "Printers", "CfgSetup"}));
    EXPECT_EQ(DeclaredPointers(SourceRoot, QStringLiteral("hostlink/sender/HostServices.h"),
                               QStringLiteral("THostServices")),
              QStringList{"DataModule"});
    // Brace initialised, after an inline body; not a static, a function or a private member.
    TSourceTree tree;
    EXPECT_EQ(DeclaredPointers(tree.Root(), QStringLiteral("newpart/NewServices.h"),
                               QStringLiteral("TNewServices")),
              (QStringList{"Global", "Settings", "Owner"}));
    // Hidden stands before the first "public:" of a class, where members are private. This shows
    // that the reader starts a class as private; TNewServices, a struct, starts as public.
    EXPECT_EQ(
        DeclaredPointers(tree.Root(), QStringLiteral("newpart/NewServices.h"), QStringLiteral("TOuter")),
        QStringList{});
    EXPECT_EQ(
        DeclaredPointers(SourceRoot, QStringLiteral("app/window/MainForm.h"), QStringLiteral("TMainForm")),
        QStringList{})
        << "the window's widgets are its own";
}

TEST_F(CompositionTest, EveryBundleOfTheSourceTreeIsWalked) {
    Build();
    const QList<TBundle> bundles = DeclaredBundles(SourceRoot);
    // Three bundles known to exist must be among those found. If the scan returned nothing, for
    // instance because of a wrong root folder, the comparison below would have nothing to object
    // to and would pass.
    for (const TBundle& known : {TBundle{"registration/entry/RegEntryServices.h", "TRegEntryServices"},
                                 TBundle{"hostlink/sender/HostServices.h", "THostServices"},
                                 TBundle{"database/modules/ModuleEnvironment.h", "TModuleEnvironment"}})
        EXPECT_TRUE(bundles.contains(known)) << known.Type.toStdString();
    const QStringList faults = UnwalkedBundles(WalkProgram(*Startup, *Program), bundles);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(CompositionTest, ABundleInANewHeaderIsFoundAndAWalkWithoutItFails) {
    TSourceTree tree;
    // The expected list is in order of type name, not of the header: TNewServices is declared
    // before TInner in the sample, yet comes second.
    const QList<TBundle> bundles = DeclaredBundles(tree.Root());
    // A nested type counts; one with Current() alone, the tests' and the build's do not.
    EXPECT_EQ(bundles, (QList<TBundle>{{"newpart/NewServices.h", "TInner"},
                                       {"newpart/NewServices.h", "TNewServices"}}));
    // Both types are named, but TInner only as a member of TOuter. UnwalkedBundles() accepts a
    // walk without an owner only, so TNewServices is covered and TInner remains as the one fault.
    // The empty hook lists do not matter, because the hooks are not looked at here.
    const QList<TWalk> walks{{QStringLiteral("newpart/NewServices.h"), QStringLiteral("TNewServices"), {}},
                             {QStringLiteral("newpart/NewServices.h"),
                              QStringLiteral("TInner"),
                              {},
                              QStringLiteral("TOuter::TInner")}};
    EXPECT_EQ(UnwalkedBundles(walks, bundles),
              QStringList{"TInner (newpart/NewServices.h) declares Current() and Set() but is not walked"})
        << "a walk of a member is not a walk of the bundle";
}

TEST_F(CompositionTest, EachBundleIsSetFromOnePlaceInApp) {
    // The real tree first, with the bundles found by the scan. The sample tree below then shows
    // that the same function does report each kind of fault.
    const QStringList faults = BundleWriterFaults(SourceRoot, DeclaredBundles(SourceRoot));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    TSourceTree tree;
    // TUnset is not declared in the sample header. The function takes the list it is given, and
    // TUnset serves as the bundle that nobody in app/ sets.
    const QList<TBundle> bundles{{"newpart/NewServices.h", "TNewServices"},
                                 {"newpart/NewServices.h", "TInner"},
                                 {"newpart/NewServices.h", "TUnset"}};
    // Contains one real setting of each of the two bundles. The call with a fresh TNewServices()
    // empties the bundle and is a reset, not a second setting, and the line in the comment must
    // not count at all.
    tree.Write("app/window/First.cpp", R"(
void Install() {
    TNewServices::Set(services);
    TOuter::TInner::Set(inner);
}
void Remove() {
    TNewServices::Set(TNewServices());
    // TUnset::Set(services); in a comment sets nothing
}
)");
    // Sets TNewServices a second time, now from another file, and resets TInner with "{}" away
    // from the file that sets it. These are the two faults expected for them below.
    tree.Write("app/window/Second.cpp", R"(
void More() { TNewServices s = TNewServices::Current(); TNewServices::Set(s); }
void Remove() { TOuter::TInner::Set({}); }
)");
    // Lies outside app/, so it does not count as setting TUnset, whose number stays at 0.
    tree.Write("registration/Elsewhere.cpp", "void Outside() { TUnset::Set(services); }\n");
    // One fault for each bundle, in the order of the list passed in. The texts hold three Set
    // calls for TNewServices, but the one with an empty value is a reset, so the message says 2.
    // TInner has a single setter and is reported only because its reset is in a different file.
    // Joining the lines makes a mismatch readable in the output.
    EXPECT_EQ(BundleWriterFaults(tree.Root(), bundles).join(u'\n').toStdString(),
              QStringList({"TNewServices is set in app/ by 2 calls (app/window/First.cpp, "
                           "app/window/Second.cpp), not by one",
                           "TInner is set in app/window/First.cpp and reset in app/window/Second.cpp",
                           "TUnset is set in app/ by 0 calls (), not by one"})
                  .join(u'\n')
                  .toStdString());
}

// --- the main window's action names ----------------------------------------------------------

namespace {
// The commands of the window's menus (submenus followed) and of its navigation pane.
QList<QAction*> Commands(TMainForm& window) {
    QList<QAction*> commands;
    // Held in a std::function so that the lambda can call itself. It refers to itself and to
    // commands by reference and must not outlive this function.
    std::function<void(const QList<QAction*>&)> add = [&](const QList<QAction*>& actions) {
        // An action that carries a submenu only opens it, so its entries are taken in its place,
        // to any depth. Separators are actions in Qt too and are left out.
        for (QAction* action : actions)
            if (action->menu())
                add(action->menu()->actions());
            else if (!action->isSeparator())
                commands << action;
    };
    add(window.menuBar()->actions());
    // A button without a default action has no command to name and is passed over. A command that
    // is on the pane and in a menu is listed twice, which does no harm to the membership tests
    // below.
    for (QToolButton* button : window.NavigationPane()->findChildren<QToolButton*>())
        if (button->defaultAction())
            commands << button->defaultAction();
    return commands;
}
} // namespace

TEST_F(CompositionTest, EachActionNameNamesOneActionOfTheMainWindow) {
    Build();
    const QList<QAction*> commands = Commands(Program->Window());
    for (QLatin1StringView name : MainActions::All) {
        // Searches the window's whole tree of children by object name. Two actions with one name
        // would make a look-up by name depend on the order of creation.
        const QList<QAction*> named = Program->Window().findChildren<QAction*>(name);
        // An ASSERT and not an EXPECT, because the next lines call first(), which must not be done
        // on an empty list.
        ASSERT_EQ(named.size(), 1) << name.data();
        EXPECT_EQ(Program->Window().Action(name), named.first()) << name.data();
        EXPECT_TRUE(commands.contains(named.first())) << name.data() << " is in no menu and not on the pane";
    }
}

TEST_F(CompositionTest, EveryCommandOfTheMainWindowHasAnActionName) {
    Build();
    // The opposite direction to the test before: there each name has its action, here each command
    // has its name. Together they catch a command added to a menu without an entry in MainActions
    // as well as an entry without a command.
    QSet<QString> names;
    for (QLatin1StringView name : MainActions::All)
        names.insert(name);
    const QList<QAction*> commands = Commands(Program->Window());
    // A lower bound, so that the loop below cannot pass merely because the menus were empty or not
    // followed into their submenus. It is no exact count and does not have to be raised with each
    // new command.
    EXPECT_GT(commands.size(), 50);
    for (QAction* command : commands)
        EXPECT_TRUE(names.contains(command->objectName()))
            << command->text().toStdString() << " (" << command->objectName().toStdString()
            << ") has no name in MainActions";
    // A name declared and left out of the list is found as well.
    const QString header = SourceText(SourceRoot + QStringLiteral("/app/window/MainActions.h"));
    // Takes every quoted string made of word characters only. The path in an include line contains
    // a dot or a slash and so does not match.
    static const QRegularExpression literal(QStringLiteral("\"(\\w+)\""));
    QSet<QString> declared;
    for (const QRegularExpressionMatch& m : literal.globalMatch(header))
        declared.insert(m.captured(1));
    // Set difference: names in the header's text that the list does not have. The loops over
    // MainActions::All can never show such a name, since they only see what is listed.
    const QSet<QString> unlisted = declared - names;
    EXPECT_TRUE(unlisted.isEmpty()) << QStringList(unlisted.begin(), unlisted.end()).join(u' ').toStdString()
                                    << ": declared but not in MainActions::All";
}

// --- wiring through the composition ---------------------------------------------------------

namespace {
class CompositionWiringTest : public TCompositionTest {
protected:
    // GoogleTest calls only the most derived SetUp(), so the base must be called by hand, and
    // first. The company is made current last because it needs the built program, and the tests
    // below work in that company's folder.
    void SetUp() override {
        TCompositionTest::SetUp();
        Build();
        MakeFirstCompanyCurrent(Startup->App().DataPath());
    }
    void TearDown() override {
        // The services are static and outlive the test. The cleaning is done here and not at the
        // end of the test because a failed ASSERT leaves the test early. An empty AskFileName
        // means the save dialog again.
        TExportServices services = TExportServices::Current();
        services.AskFileName = nullptr;
        TExportServices::Set(services);
        TCompositionTest::TearDown();
    }
    // The R&R interface of company 1, enabled, posting in the daily run (trigger "O") or not.
    void EnableRrInterface(const QString& trigger) {
        // The interface type is set before the module opens the interface, and only then is the
        // table opened here, since that first use is what creates it. The row is appended, not
        // replaced, so a second call in the same test would add a second row.
        Startup->Settings().SetAcctgIntrfcType("RR");
        // The module makes the interface table on first use.
        Startup->AI()->OpenRrAcctgIntrfc();
        TTable t;
        t.SetDatabaseName(Startup->App().Company().CompanyPath());
        t.SetTableName(MarlowTableName(ttRrAcctgIntrfc));
        t.Open();
        t.Append();
        t.FieldByName("Enabled").SetAsBoolean(true);
        t.FieldByName("PostingTrigger").SetAsString(trigger);
        t.Post();
    }
    QAction* Accounting() { return Program->Window().Action(MainActions::Accounting); }
};

TEST_F(CompositionWiringTest, TheAccountingButtonFollowsTheInterfaceAndOpensTheList) {
    QAction* button = Accounting();
    ASSERT_NE(button, nullptr);
    // Asked for directly, so that the disabled state below is the result of a fresh look at the
    // settings and not just the state the action was created with.
    TAIServices::Current().UpdateAccountingButton();
    EXPECT_FALSE(button->isEnabled()) << "no interface configured";
    EnableRrInterface("O");
    // What the options dialog does after the accounting pages changed.
    ASSERT_TRUE(Program->Options().Services().AccountingChanged);
    // EnableRrInterface() writes the table behind the program's back, so the button does not know
    // yet. This call goes through the wired hook and so proves that the options dialog reaches the
    // button.
    Program->Options().Services().AccountingChanged();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isVisible());
    // Triggering a disabled action does nothing in Qt, so the checks of the state just above also
    // tell whether a missing window below is the fault of the button or of opening the list.
    button->trigger();
    EXPECT_TRUE(Program->Window().InfoList().Contains(ilAccountingForm));
    EXPECT_EQ(Program->Window().ActiveFormLbl()->text(), "Accounting");
}

TEST_F(CompositionWiringTest, TheDailyRunPostsTheDayOnlyWhileTheInterfacePostsOvernight) {
    const TOvernightServices daily = Program->DailyRun().Services();
    ASSERT_TRUE(daily.PostingDue);
    ASSERT_TRUE(daily.AccountingPosting);
    EXPECT_FALSE(daily.PostingDue()) << "no interface configured";
    EnableRrInterface("P");
    EXPECT_FALSE(daily.PostingDue()) << "the interface posts at the clerk's request";
    // Changes the existing row to 'O' in place. Calling EnableRrInterface("O") would leave the row
    // with 'P' in the table next to the new one.
    TQuery clear;
    clear.SetDatabase(&TDatabase::ForFolder(Startup->App().Company().CompanyPath()));
    clear.SetSQL("UPDATE " + MarlowTableName(ttRrAcctgIntrfc) + " SET PostingTrigger = 'O'");
    clear.ExecSQL();
    EXPECT_TRUE(daily.PostingDue());
    // Unattended: whatever the outcome, the day's status row records it and no box shows.
    const QString failure = daily.AccountingPosting("12/17/2026");
    // The daily run has nobody to answer a box. This must hold whether the posting succeeded or
    // not, which is why the returned text is not tested first.
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("; ").toStdString();
    TQuery status;
    status.SetDatabase(&TDatabase::ForFolder(Startup->App().Company().CompanyPath()));
    status.SetSQL("SELECT COUNT(*) FROM " + MarlowTableName(ttAIPostStatus));
    status.Open();
    // Exactly one row for the one day, with no word about its content: in a test the posting may
    // well fail, and the row has to be there in either case.
    EXPECT_EQ(status.Fields(0).AsInteger(), 1);
    // A day the run could not post is told, and listed at the next runs until it is posted.
    ASSERT_TRUE(daily.UnpostedDays);
    // Compares two truth values, so it covers both outcomes: after a failure the day must head the
    // list, and after a success it must not. The failure text is printed to show which case
    // applied.
    EXPECT_EQ(daily.UnpostedDays(QString()).join(",").startsWith("12/17/2026"), !failure.isEmpty())
        << failure.toStdString();
    // Asked with the day itself as the argument, the list is empty whatever the outcome was, so
    // the run does not report the day it is just dealing with as left over.
    EXPECT_TRUE(daily.UnpostedDays("12/17/2026").isEmpty());
}

// Support reads afterwards, in the error log, which prints the clerk was told did not come out.
TEST_F(CompositionWiringTest, APrintFailureTheClerkIsToldOfGoesToTheErrorLog) {
    const QString told = "The printer CARDS is stopped: nothing was printed.";
    // The text comes back unchanged, so a caller can pass it on to the clerk in the same statement
    // that records it.
    EXPECT_EQ(TPrinters::Failed("Registration Card", told), told);
    TLogFile& log = Startup->App().LogFile(ltError);
    // Flushed before the file is opened, because this test reads the log from disk through a QFile
    // of its own and not through the log object.
    log.FlushTempRecords();
    QFile file(log.FullLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    EXPECT_TRUE(QString::fromLatin1(file.readAll()).contains("Not printed: Registration Card: " + told));
}

TEST_F(CompositionWiringTest, ToolsExportWritesTheCompanysDealsOfTheRange) {
    // The date 20261210 lies inside the range the form is given below, 1 to 31 December 2026. The
    // plate EXP123 is the mark looked for in the exported file.
    TDatabase::ForFolder(Startup->App().Company().CompanyPath())
        .ExecSQL("INSERT INTO QzRegt (Control, DMVDate, TransactionStatus, Plate) VALUES ('E0000001', '20261210', 'T', 'EXP123')");
    const QString file = TempPath("export.csv");
    TExportServices services = TExportServices::Current();
    // Answers in place of the save dialog. The path is captured by value: the hook stays installed
    // until TearDown(), when this function's variables are already gone.
    services.AskFileName = [file](QWidget*, const QString&, const QString&) { return file; };
    TExportServices::Set(services);
    QAction* command = Program->Window().Action(MainActions::Export);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    QString status;
    // Queued before the command is triggered, because the trigger does not return until the modal
    // form is closed. The timer fires inside the form's own event loop and works the form from
    // there.
    QTimer::singleShot(0, [&status] {
        auto* form = qobject_cast<TExportFrm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        // Every box is ticked, so no deal is left out by a filter. It also makes the stored flags
        // differ from the all-zero text, which the last check relies on.
        for (QCheckBox* box : form->findChildren<QCheckBox*>())
            box->setChecked(true);
        form->StartDate()->SetAsDateTime(QDate(2026, 12, 1));
        form->EndDate()->SetAsDateTime(QDate(2026, 12, 31));
        form->CsvAction()->trigger();
        // Fetched before the form is closed. It is printed when the file is missing or lacks the
        // deal, where the form's own words tell more than the failed comparison.
        status = form->StatusText();
        form->ExitAction()->trigger();
    });
    command->trigger();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << status.toStdString();
    EXPECT_TRUE(written.readAll().contains("EXP123")) << status.toStdString();
    EXPECT_NE(ConfigIni().GetValue("ExportFlags", itString, "APPLICATION").toString(), "00000000")
        << "the boxes' states are kept";
}
} // namespace

namespace {
TEST_F(CompositionWiringTest, ClosingTheHostLinkRefreshesTheStripAndUpdates) {
    TMainForm& window = Program->Window();
    QAction* updates = window.Action(MainActions::Updates);
    ASSERT_NE(updates, nullptr);
    ASSERT_TRUE(HostContext().ShowIndicators);
    // All four combinations, with both values flipped between the first and the second. A hook
    // that mixed up the two arguments, or set an indicator but never cleared it, would fail.
    const struct {
        bool Messages, Update;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        HostContext().ShowIndicators(c.Messages, c.Update);
        // The main window is not shown in this test, so isVisible() would be false in every case.
        // isVisibleTo() tells whether the panel would be visible if the window were.
        EXPECT_EQ(window.MessagePanel()->isVisibleTo(&window), c.Messages);
        EXPECT_EQ(updates->isEnabled(), c.Update);
    }
}

TEST_F(CompositionWiringTest, TheStatusBarsContextMenuOpensOneMemoryMeterWhileMessageDisplayIsOn) {
    TMainForm& window = Program->Window();
    // Sends the event straight to the status bar, without a mouse. sendEvent() returns after the
    // event has been handled, so the checks can follow at once.
    auto request = [&window] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
        QApplication::sendEvent(window.statusBar(), &event);
    };
    Startup->Settings().SetMessageDisplay(false);
    request();
    EXPECT_EQ(window.MemoryMeter(), nullptr);
    Startup->Settings().SetMessageDisplay(true);
    request();
    // Kept to compare with after the next request. Hiding the meter and asking again must bring
    // back the same widget, not create a second one.
    QWidget* meter = window.MemoryMeter();
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(meter->windowTitle().startsWith("Memory")) << meter->windowTitle().toStdString();
    EXPECT_TRUE(meter->isVisible());
    meter->hide();
    request();
    EXPECT_EQ(window.MemoryMeter(), meter) << "the open meter comes up again";
    EXPECT_TRUE(meter->isVisible());
}

TEST_F(CompositionWiringTest, TheHintPanelFollowsTheFocusInTheActiveWindow) {
    TMainForm& window = Program->Window();
    // Shown without a logon: the logon form is cancelled, any box its first showing raises closed.
    auto logon = TModalCloser::Answer<TLoginForm>([](TLoginForm& form) { form.CancelBtn->click(); });
    // Looks every 20 ms for whatever modal window is on top and closes it. As a timer it also runs
    // inside the event loops of such boxes, where the code after show() would have to wait. It is
    // stopped before the test proper, so it cannot close anything the test opens.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();
    window.show();
    QApplication::processEvents();
    closer.stop();
    // As after a logon.
    window.EnableFunctions(true);
    // Qt gives a widget the keyboard focus only while its window is the active one. Without this,
    // setFocus() would merely be remembered and focusWidget() would not return the field.
    QApplication::setActiveWindow(&window);
    auto* child = new QWidget;
    auto* first = new QLineEdit(child);
    // The tool tip has two parts separated by a bar. The expectations below show that the status
    // panel gets the part after the bar, so for this field "The vehicle identification number".
    first->setToolTip("VIN|The vehicle identification number");
    auto* second = new QLineEdit(child);
    second->move(0, 40);
    second->setToolTip("Plate|The plate number");
    window.MdiArea()->addSubWindow(child)->show();
    window.MdiArea()->setActiveSubWindow(window.MdiArea()->subWindowList().first());
    first->setFocus();
    QApplication::processEvents();
    // These three conditions belong to the desktop the test runs on. They are asserted first, so
    // that a failure to get the focus is not mistaken for a wrong hint.
    ASSERT_TRUE(window.isVisible());
    ASSERT_NE(window.MdiArea()->currentSubWindow(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(window.StatusPanel(2)->text(), "The vehicle identification number");
    second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window.StatusPanel(2)->text(), "The plate number");

    // A hint the mouse left there (a button of the child) goes with the window that closes.
    window.SetStatusText(2, "Click to display the inquiry report");
    window.MdiArea()->subWindowList().first()->close();
    // Two rounds of events: what the first round puts in the queue while the closing is being
    // handled gets its turn in the second.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(window.StatusPanel(2)->text(), "");
}
} // namespace

namespace {
// The desktop ending the session (SIGTERM) closes the program the way its close box does: the
// deal keyed in the entry form is saved first.
namespace {
// Counts the events of one type a watched object receives.
class TEventProbe : public QObject {
public:
    TEventProbe(QEvent::Type type, std::function<void()> seen) : Type(type), Seen(std::move(seen)) {}
    // Sees the event before the watched object does and returns false, so the object still handles
    // it as usual. It therefore counts requests to close, even one the window would refuse.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == Type)
            Seen();
        return false;
    }

private:
    QEvent::Type Type;
    std::function<void()> Seen;
};
} // namespace

TEST_F(CompositionWiringTest, TheSessionsEndSavesTheOpenDealAndClosesTheProgram) {
    TMainForm& window = Program->Window();
    TRegDataModule* dm = Startup->RegDataModule();
    ASSERT_NE(dm, nullptr);
    // Both tables are opened before the new record is set up in them. The control number A0000001
    // then goes into the selection list, ahead of showing the entry form.
    dm->RegTbl.Open();
    dm->RegtTbl2.Open();
    TRegRecord::InitRegRecord(dm->RegTbl, dm->RegtTbl2, "A0000001", 1, 0, 0);
    dm->RegSelList = QStringList{"A0000001"};
    window.ShowRegEntryForm(false);
    auto* form = qobject_cast<TfrmRegEntry*>(window.ChildWindows().Window(ilRegEntryForm));
    ASSERT_NE(form, nullptr);
    auto* first = qobject_cast<QLineEdit*>(form->Control("edOwn1FirstName"));
    first->setEnabled(true);
    // The name is put into the field only; no save command is given. If it is found in the table
    // later, the closing of the program must have stored it.
    first->setText("ANN");
    ASSERT_EQ(::raise(SIGTERM), 0);
    // The signal does not finish the work within raise(); the closing needs the event loop. Up to
    // 20 rounds of at most 50 ms each keep the wait to about a second, and the loop ends as soon
    // as the entry form is gone.
    for (int i = 0; i < 20 && window.InfoList().Contains(ilRegEntryForm); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(window.InfoList().Contains(ilRegEntryForm)) << "the entry form closed with the program";
    // A table object of its own, opened after the closing, so the value comes from the stored
    // record and not from the form or the data module that was used to enter it.
    TEncTable deal;
    deal.SetDatabase(&TDatabase::ForFolder(Startup->App().Company().CompanyPath()));
    deal.SetTableName("QzRegt");
    deal.Open();
    ASSERT_TRUE(deal.Locate("Control", "A0000001"));
    EXPECT_EQ(deal.FieldByName("Own1FirstName").AsString(), "ANN") << "the deal was saved";
}

// The session ends while a dialog is up (the company set-up, a box): the dialog is cancelled and
// then the main window is closed; the program never stays on behind a dialog without a window.
TEST_F(CompositionWiringTest, TheSessionsEndWhileADialogIsOpenCancelsItAndClosesTheProgram) {
    TMainForm& window = Program->Window();
    // Declared before the probe, whose callback writes to it by reference. The filter is removed
    // at the end of the test, so a later closing of the window does not reach it.
    int closes = 0;
    TEventProbe probe(QEvent::Close, [&closes] { ++closes; });
    window.installEventFilter(&probe);
    QDialog dialog(&window);
    dialog.setWindowTitle("Company Maintenance");
    // Set up before exec(), which blocks. The timer fires once the dialog's loop is running, so
    // the signal really arrives while the dialog is open.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Ends the dialog's loop should the session's end not do it, so that the test cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    // The result 99 is neither Rejected nor Accepted. A dialog ended by the guard after five
    // seconds therefore fails the comparison below and cannot pass for one that was cancelled.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] { dialog.done(99); });
    guard.start(5000);
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected)) << "the session's end cancelled the dialog";
    // The closing of the main window may come only after the dialog's loop has ended, so events
    // are processed until the first close request, for 20 rounds at most. The test then asks for
    // exactly one request, not for at least one.
    for (int i = 0; i < 20 && closes == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(closes, 1) << "the main window was closed after the dialog";
    window.removeEventFilter(&probe);
}

TEST_F(CompositionWiringTest, ApplyToAllFromTheListAsksOnceForThePressAndOnceAgainForTheNext) {
    const QStringList deals{"N0000001", "N0000002", "N0000003"};
    // Three deals that differ only in their control number, so nothing but the clerk's answer
    // decides whether the dialog comes up once or three times.
    for (const QString& control : deals)
        TDatabase::ForFolder(Startup->App().Company().CompanyPath())
            .ExecSQL("INSERT INTO QzRegt (Control, PlateTagCode, TransactionStatus) VALUES ('" + control + "', 'N', 'I')");
    ASSERT_NE(TCfgSetup::Instance(), nullptr);
    TCfgSetup::Instance()->SetShowConfig(true);
    // The clerk ticks "Apply to All the Selected Deals" in the dialog and prints (no forms
    // chosen, so nothing needs a printer).
    int dialogs = 0;
    // One entry for each dialog, in the order shown, so the list tells both how many came up and
    // which of them offered the box.
    QList<bool> applyAllShown;
    // The timer ticks every 10 ms and may find the same dialog again, which must not be counted
    // twice. A QPointer becomes null when the dialog is destroyed, so a later dialog that happens
    // to get the same address still counts as new.
    QPointer<QWidget> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TfrmPrintPDFs*>(QApplication::activeModalWidget());
        if (!dialog || dialog == seen)
            return;
        seen = dialog;
        ++dialogs;
        applyAllShown << dialog->chkApplyAll->isVisible();
        // Every report is unticked before the print button is clicked. The click comes last, since
        // it completes the dialog and the other settings must be in place by then.
        for (int i = 0; i < dialog->fraReports1->fraList1->RowCount(); ++i)
            dialog->fraReports1->fraList1->GetFrame(i)->chkReport->setChecked(false);
        dialog->chkApplyAll->setChecked(true);
        dialog->cmdPrint->click();
    });
    timer.start();
    ASSERT_TRUE(TRegListServices::Current().PrintDmvForms);
    // The timer answers the dialog while this call is running. With three deals, one dialog means
    // that the tick was applied to the other two.
    TRegListServices::Current().PrintDmvForms(QStringLiteral("QzRegt.db"), deals);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(applyAllShown, QList<bool>{true});
    // A second press with the first deal only. The total goes from 1 to 2, so the earlier "apply
    // to all" did not outlive its press, and the second entry in the list is false because a
    // single deal has no others to apply the answer to.
    TRegListServices::Current().PrintDmvForms(QStringLiteral("QzRegt.db"), deals.mid(0, 1));
    EXPECT_EQ(dialogs, 2) << "the next press asks again";
    EXPECT_EQ(applyAllShown, (QList<bool>{true, false})) << "one deal: no Apply to All";
}
} // namespace
