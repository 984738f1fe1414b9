/*
 * Fetches deals from the dealer system and readies them for the registration list. GetDeals picks
 * a mode from the settings, runs the form or the plug-in to collect control numbers, then stamps
 * the deals that were stored without a stamp, decodes them and reads their status letters. These
 * steps work on the current row of the data module's RegTbl, which they move with Locate, so the
 * table has to be open and its position is not kept. The settings come from one shared
 * TRegImportServices, which must be set beforehand.
 */
#include "registration/list/DealImport.h"

#include <QApplication>

#include <optional>

#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ImportStamp.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "dealersys/import/ImportRun.h"
#include "platform/Messages.h"

namespace {
// The single set of services, made empty on first use; Set replaces it as a whole, so a function
// left out of the new set is gone.
TRegImportServices& Stored() {
    static TRegImportServices services;
    return services;
}

// An unset function counts as an empty setting. With ImportExt unset, for instance, ModeOf answers
// None unless the direct import is chosen.
QString Get(const std::function<QString()>& f) { return f ? f() : QString(); }

void Error(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }

// Override cursors stack, so each one set needs its restore. Tying the pair to a scope keeps them
// matched on an early return or an exception too.
struct TWaitCursor {
    TWaitCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~TWaitCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};
} // namespace

const TRegImportServices& TRegImportServices::Current() { return Stored(); }
void TRegImportServices::Set(const TRegImportServices& services) { Stored() = services; }

// --- Get Deals --------------------------------------------------------------------------------

TDealImport::TMode TDealImport::ModeOf(const QString& importExt, const QString& orvinType, const QString& xsltFile) {
    // The order of the tests decides. "d" gives Direct even with no extension; an empty extension
    // with an XSLT file gives None; "KPX" gives Xml with an XSLT file and Plugin without one.
    if (orvinType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return Direct;
    if (importExt.isEmpty())
        return None;
    if (!xsltFile.isEmpty())
        return Xml;
    return Plugin;
}

TImportStamp TDealImport::RunStamp() {
    const TRegImportServices& s = TRegImportServices::Current();
    // Trimmed and upper-cased as in GetDeals, so the royalty flag is looked up under the same
    // extension the import runs with.
    const QString ext = Get(s.ImportExt).trimmed().toUpper();
    const bool direct = Get(s.ImportOrvinType).trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    return TImportStamp::Of(s.RoyaltyCalcFlag ? s.RoyaltyCalcFlag(ext) : QString(),
                            env.DMVLicense ? env.DMVLicense() : QString(), direct, Get(s.ImportLastTemplateId));
}

// The library fills controls and path. stamped is written on success alone, so after a refusal the
// caller's value stands.
bool TDealImport::LoadImportPlugin(const QString& extension, QStringList& controls, bool* stamped) {
    const TRegImportServices& s = TRegImportServices::Current();
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    TImportPlugin::TArgs args;
    args.TablesPath = Get(s.TablesPath);
    args.CompanyPath = env.CurrentCompanyPath();
    args.CompanyCode = env.CurrentMarlowCode();
    args.ImportDir = Get(s.ImportDir);
    args.VersionText = Get(s.VersionText);
    args.ProcType = s.RegProcType ? s.RegProcType() : 0;
    // A plug-in that takes the stamp stores each deal with it; an older one leaves it to us.
    args.Stamp = RunStamp();
    QString path;
    // Each refusal is shown to the clerk here; the caller needs no message of its own.
    switch (Library.Import(Get(s.ImportPath), extension, args, controls, path)) {
    case TImportPlugin::Imported:
        if (stamped)
            *stamped = Library.Stamped();
        return true;
    case TImportPlugin::BadExtension:
        Error(QStringLiteral("The deal import extension \"%1\" is not valid: only letters and digits are allowed.")
                  .arg(extension));
        return false;
    case TImportPlugin::NotFound: Error(path + QStringLiteral(" not found.")); return false;
    case TImportPlugin::NoExport:
        Error(path + QStringLiteral(" has no export ImportFiles (or ReleaseControls) and was not called."));
        return false;
    }
    return false;
}

QStringList TDealImport::GetDeals(const std::function<void(const QStringList&)>& openDeals) {
    const TRegImportServices& s = TRegImportServices::Current();
    const QString ext = Get(s.ImportExt).trimmed().toUpper();
    const TMode mode = ModeOf(ext, Get(s.ImportOrvinType).trimmed(), Get(s.ImportXSLTFile).trimmed());
    // Answered before the run object is made, so a station without an import starts no run.
    if (mode == None) {
        TMessages::Instance().MessageDlg(NoImportSetUp, TMsgKind::Information, TMsgButtons::Ok);
        return {};
    }
    // What the run says of single deals goes to the import log; one summary at the end.
    TImportRun run(Get(s.ImportDir), TModuleEnvironment::Current().CurrentCompanyPath());
    QStringList controls;
    // The direct and XML routes stamp each deal in its copy, before its file is taken.
    bool stamped = mode == Direct || mode == Xml;
    {
        // The wait cursor covers the fetching alone; the block ends before the deals are stamped,
        // opened and summed up.
        TWaitCursor wait;
        if (mode == Direct || mode == Xml) {
            if (s.RunGetDeals)
                s.RunGetDeals(mode == Xml, RunStamp(), controls);
            else
                Error(NotAvailable.arg(mode == Direct ? QStringLiteral("The direct deal import")
                                                      : QStringLiteral("The XML deal import")));
        } else {
            // The web-suite recovery comes before the plug-in call, and the plug-in is called
            // whether or not the recovery is available.
            if (ext == u"KPX" && s.KpxWebsuite && s.KpxWebsuite()) {
                if (s.KwsRecover)
                    s.KwsRecover();
                else
                    Error(NotAvailable.arg(QStringLiteral("The web-suite deal recovery")));
            }
            // A missing plug-in only gives its message; the spreadsheet import still runs.
            LoadImportPlugin(ext, controls, &stamped);
            if (ext == u"XLS") {
                // The spreadsheet import stores its deals without a stamp, whatever the plug-in
                // call has just reported.
                stamped = false;
                // Only what this import brings is stamped and opened, never an earlier run's deals.
                Dm.XLSControlList.clear();
                if (s.ImportXls)
                    s.ImportXls(TModuleEnvironment::Current().CurrentCompanyPath(), Get(s.ImportDialogSelection));
                else
                    Error(NotAvailable.arg(QStringLiteral("The spreadsheet import")));
                // Replaces the numbers from the plug-in call. When the import is not available the
                // list was just cleared, so the run ends as one without deals.
                controls = Dm.XLSControlList;
            }
        }
    }
    if (controls.isEmpty()) {
        // Refusals are told also when nothing came in.
        run.Finish(0);
        return {};
    }
    // Reached with at least one deal; an empty run returned above and leaves the earlier selection
    // as it was.
    Dm.RegSelList = controls;
    Dm.RegSelListFresh = true;
    Dm.RegSelStatus.clear();
    if (!Dm.RegTbl.Active())
        Dm.RegTbl.Open();
    // Stamping and decoding both find deals by Locate in RegTbl, hence the opening just above.
    if (!stamped)
        StampImportedDeals(controls);
    DecodeImportedVins(controls);
    // The status letters as the deals now stand, for the entry form's list.
    Dm.RegSelStatus.clear();
    for (const QString& control : controls) {
        // One entry per control, in the same order as RegSelList: the code of the first status
        // letter, as 80 for "P", or 0 when the deal is not found or has no status. Skipping an
        // entry would shift the ones after it.
        const QString letter = Dm.RegTbl.Locate(QStringLiteral("Control"), control)
                                   ? Dm.RegTbl.FieldByName(u"TransactionStatus").AsString()
                                   : QString();
        Dm.RegSelStatus << (letter.isEmpty() ? 0 : int(letter.at(0).unicode()));
    }
    // The deals are on screen before the one summary: nothing opens after the clerk answers it.
    if (openDeals)
        openDeals(controls);
    run.Finish(int(controls.size()));
    return controls;
}

void TDealImport::StampImportedDeals(const QStringList& controls) {
    // Worked out once, so that all deals of the pass carry the same stamp.
    const TImportStamp stamp = RunStamp();
    if (!Dm.RegTbl.Active())
        Dm.RegTbl.Open();
    if (!Dm.RegtTbl2.Active())
        Dm.RegtTbl2.Open();
    TImportProgress progress(QStringLiteral("Get Deals"), int(controls.size()));
    std::optional<TTransaction> chunk;
    int n = 0;
    for (const QString& control : controls) {
        progress.Step(QStringLiteral("Stamping"), ++n);
        if (!chunk)
            chunk.emplace(*Dm.RegTbl.Database());
        // The commit comes before the deal with the round number is stamped: of 250 deals, 1 to 99
        // go in the first commit, 100 to 199 in the second and 200 to 250 in the one after the
        // loop.
        if (n % 100 == 0) {
            chunk->Commit();
            chunk.reset();
            chunk.emplace(*Dm.RegTbl.Database());
        }
        // A control without a row still counts in n, so progress reaches the full number.
        if (!Dm.RegTbl.Locate(QStringLiteral("Control"), control))
            continue;
        TTransaction transaction(*Dm.RegTbl.Database());
        Dm.RegTbl.Edit();
        stamp.Apply(TModuleDatabases::CompanyName, Dm.RegTbl, &Dm.RegtTbl2);
        Dm.RegTbl.Post();
        transaction.Commit();
    }
    if (chunk)
        chunk->Commit();
}

void TDealImport::DecodeImportedVins(const QStringList& controls) {
    const TRegImportServices& s = TRegImportServices::Current();
    // Without a finisher both functions are empty, and the loop finds the deals but leaves them
    // unchanged.
    const TRegImportServices::TDealFinisher finish = s.NewDealFinisher ? s.NewDealFinisher() : TRegImportServices::TDealFinisher{};
    TImportProgress progress(QStringLiteral("Get Deals"), int(controls.size()));
    std::optional<TTransaction> chunk;
    int n = 0;
    for (const QString& control : controls) {
        progress.Step(QStringLiteral("Decoding the VIN of"), ++n);
        // A hundred deals a commit: each post stays whole, the disk is not waited for per deal.
        if (!chunk && Dm.RegTbl.Database())
            chunk.emplace(*Dm.RegTbl.Database());
        if (n % 100 == 0 && chunk) {
            chunk->Commit();
            chunk.reset();
        }
        if (!Dm.RegTbl.Locate(QStringLiteral("Control"), control))
            continue;
        // 17 is the full length of a modern VIN; shorter or longer entries are left undecoded. The
        // decoder writes into the row, hence the Edit before it and the Post after it.
        if (finish.SetVINExplosion && Dm.RegTbl.FieldByName(u"VehVIN").AsString().size() == 17) {
            Dm.RegTbl.Edit();
            finish.SetVINExplosion(Dm.RegTbl);
            Dm.RegTbl.Post();
        }
        // Runs after the post, and also for deals whose VIN was not decoded.
        if (finish.ImportTransType)
            finish.ImportTransType(Dm.RegTbl);
    }
    // Commits the last, partly filled group.
    if (chunk)
        chunk->Commit();
}
