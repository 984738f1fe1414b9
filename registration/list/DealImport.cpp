#include "registration/list/DealImport.h"

#include <QApplication>

#include <optional>

#include "database/engine/Transaction.h"
#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModuleEnvironment.h"
#include "database/modules/RegDataModule.h"
#include "database/modules/TemplateDefaults.h"
#include "dealersys/import/ImportRun.h"
#include "platform/Messages.h"

namespace {
TRegImportServices& Stored() {
    static TRegImportServices services;
    return services;
}

QString Get(const std::function<QString()>& f) { return f ? f() : QString(); }

void Error(const QString& text) { TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok); }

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
    if (orvinType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return Direct;
    if (importExt.isEmpty())
        return None;
    if (!xsltFile.isEmpty())
        return Xml;
    return Plugin;
}

bool TDealImport::LoadImportPlugin(const QString& extension, QStringList& controls) {
    const TRegImportServices& s = TRegImportServices::Current();
    const TModuleEnvironment& env = TModuleEnvironment::Current();
    TImportPlugin::TArgs args;
    args.TablesPath = Get(s.TablesPath);
    args.CompanyPath = env.CurrentCompanyPath();
    args.CompanyCode = env.CurrentMarlowCode();
    args.ImportDir = Get(s.ImportDir);
    args.VersionText = Get(s.VersionText);
    args.ProcType = s.RegProcType ? s.RegProcType() : 0;
    QString path;
    switch (Library.Import(Get(s.ImportPath), extension, args, controls, path)) {
    case TImportPlugin::Imported: return true;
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
    if (mode == None) {
        TMessages::Instance().MessageDlg(NoImportSetUp, TMsgKind::Information, TMsgButtons::Ok);
        return {};
    }
    // What the run says of single deals goes to the import log; one summary at the end.
    TImportRun run(Get(s.ImportDir), TModuleEnvironment::Current().CurrentCompanyPath());
    QStringList controls;
    bool spreadsheet = false;
    {
        TWaitCursor wait;
        if (mode == Direct || mode == Xml) {
            if (s.RunGetDeals)
                s.RunGetDeals(mode == Xml, controls);
            else
                Error(NotAvailable.arg(mode == Direct ? QStringLiteral("The direct deal import")
                                                      : QStringLiteral("The XML deal import")));
        } else {
            if (ext == u"KPX" && s.KpxWebsuite && s.KpxWebsuite()) {
                if (s.KwsRecover)
                    s.KwsRecover();
                else
                    Error(NotAvailable.arg(QStringLiteral("The web-suite deal recovery")));
            }
            // A missing plug-in only gives its message; the spreadsheet import still runs.
            LoadImportPlugin(ext, controls);
            if (ext == u"XLS") {
                spreadsheet = true;
                // Only what this import brings is stamped and opened, never an earlier run's deals.
                Dm.XLSControlList.clear();
                if (s.ImportXls)
                    s.ImportXls(TModuleEnvironment::Current().CurrentCompanyPath(), Get(s.ImportDialogSelection));
                else
                    Error(NotAvailable.arg(QStringLiteral("The spreadsheet import")));
                controls = Dm.XLSControlList;
            }
        }
    }
    (void)spreadsheet;
    if (controls.isEmpty()) {
        // Refusals are told also when nothing came in.
        run.Finish(0);
        return {};
    }
    Dm.RegSelList = controls;
    Dm.RegSelListFresh = true;
    Dm.RegSelStatus.clear();
    StampImportedDeals(controls);
    DecodeImportedVins(controls);
    // The status letters as the deals now stand, for the entry form's list.
    Dm.RegSelStatus.clear();
    for (const QString& control : controls) {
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
    const TRegImportServices& s = TRegImportServices::Current();
    const QString ext = Get(s.ImportExt).trimmed().toUpper();
    const bool direct = Get(s.ImportOrvinType).trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    int templateId = 1;
    if (direct) {
        bool ok = false;
        templateId = Get(s.ImportLastTemplateId).trimmed().toInt(&ok);
        if (!ok)
            templateId = 0;
    }
    const QString origin = s.RoyaltyCalcFlag ? s.RoyaltyCalcFlag(ext) : QString();
    const QString licence = TModuleEnvironment::Current().DMVLicense ? TModuleEnvironment::Current().DMVLicense() : QString();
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
        if (n % 100 == 0) {
            chunk->Commit();
            chunk.reset();
            chunk.emplace(*Dm.RegTbl.Database());
        }
        if (!Dm.RegTbl.Locate(QStringLiteral("Control"), control))
            continue;
        TTransaction transaction(*Dm.RegTbl.Database());
        Dm.RegTbl.Edit();
        Dm.RegTbl.FieldByName(u"MsgInd").SetAsString(origin);
        Dm.RegTbl.FieldByName(u"RequestCode").SetAsString(licence);
        if (templateId != 0) {
            const bool companion = Dm.RegtTbl2.Locate(QStringLiteral("Control"), control);
            if (companion)
                Dm.RegtTbl2.Edit();
            GetTemplateDefaults(TModuleDatabases::CompanyName, Dm.RegTbl, companion ? &Dm.RegtTbl2 : nullptr, false,
                                templateId);
            if (companion)
                Dm.RegtTbl2.Post();
        }
        Dm.RegTbl.Post();
        transaction.Commit();
    }
    if (chunk)
        chunk->Commit();
}

void TDealImport::DecodeImportedVins(const QStringList& controls) {
    const TRegImportServices& s = TRegImportServices::Current();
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
        if (finish.SetVINExplosion && Dm.RegTbl.FieldByName(u"VehVIN").AsString().size() == 17) {
            Dm.RegTbl.Edit();
            finish.SetVINExplosion(Dm.RegTbl);
            Dm.RegTbl.Post();
        }
        if (finish.ImportTransType)
            finish.ImportTransType(Dm.RegTbl);
    }
    if (chunk)
        chunk->Commit();
}
