/*
 * Sets up the DMV forms part at start: it derives the folders, opens two ini files, finds the
 * document reader and the default printer, and loads the deal types, forms and configurations. The
 * constructor runs these steps in a fixed order because the later ones use what the earlier ones
 * found. Afterwards the object answers from what it loaded, while the flags and counters are read
 * from and written to the ini files on every call. It also moves configurations off printers that
 * are no longer installed.
 */
#include "reports/stateforms/CfgSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "shell/Errors.h"
#include "shell/Helpers.h"
#include "shell/ProfileIniFile.h"
#include "shell/forms/PrinterSource.h"

namespace {
// Not owned: the caller registers its object through SetInstance, and the destructor takes it out
// again.
TCfgSetup* GSetup = nullptr;
const QString Cfg = QStringLiteral("Configuration");
const QString Options = QStringLiteral("Options");
const QString DefaultDate = QStringLiteral("01/01/2000 12:34:56");

// The reader command as a full path: an absolute path that exists, else the program of that
// name on the search path; empty when neither.
QString ResolveReader(const QString& command) {
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (QFileInfo(trimmed).isAbsolute())
        return QFileInfo(trimmed).isFile() ? trimmed : QString();
    return QStandardPaths::findExecutable(trimmed);
}
}  // namespace

TCfgSetup* TCfgSetup::Instance() { return GSetup; }
void TCfgSetup::SetInstance(TCfgSetup* setup) { GSetup = setup; }

// The first argument is ignored. Settings shared by the program come from the program folder,
// while logs, data, filled forms and DMVFormsCfg.Ini lie under dataPath.
TCfgSetup::TCfgSetup(const QString&, const QString& dataPath, TCfgSetupServices services)
    : FServices(std::move(services)) {
    FSource = FServices.Printers ? FServices.Printers : &TPrinterSource::System();
    // The default ends the process, but a supplied Terminate may come back, which is why a return
    // follows each call below.
    if (!FServices.Terminate)
        FServices.Terminate = [](int code) { std::exit(code); };
    const QString program =
        AddBackslash(FServices.ProgramFolder.isEmpty() ? TPlatformFolders::ProgramFolder() : FServices.ProgramFolder);
    // Paths are built by plain joining, so both folders must end in a separator: "/srv/data/"
    // gives "/srv/data/DMV/Reports/".
    const QString root = AddBackslash(dataPath);
    FLogPath = root + QStringLiteral("LOGS/");
    FDataPath = root + QStringLiteral("DATA/");
    FRptPath = root + QStringLiteral("DMV/Reports/");
    FCfgPath = program + QStringLiteral("DMVForms/Configs/");
    FSrcPath = program + QStringLiteral("DMVForms/Sources/");
    FIniName = program + QStringLiteral("DMVForms.ini");
    FCfgIniName = root + QStringLiteral("DMVFormsCfg.Ini");

    if (!QFileInfo(FIniName).isFile()) {
        TMessages::Instance().MessageDlg(QStringLiteral("Missing file: ") + FIniName, TMsgKind::Error, TMsgButtons::Ok);
        FServices.Terminate(1);
        return;
    }
    // Opened before the reader check, because AcroFlag and SetAcroFlag work on FIni.
    FIni = std::make_unique<TProfileIniFile>(FIniName);
    FCfgIni = std::make_unique<TProfileIniFile>(FCfgIniName);

    const QString reader = ResolveReader(FServices.ReaderCommand ? FServices.ReaderCommand() : QStringLiteral("xdg-open"));
    // The message appears only when the setting asks for the external reader and none is found.
    // Switching the setting off keeps the message from returning at the next start, provided the
    // ini can be written.
    if (reader.isEmpty() && AcroFlag()) {
        TMessages::Instance().MessageDlg(
            QStringLiteral("Adobe Acrobat Reader not installed.\rSwitching to internal viewer."), TMsgKind::Error,
            TMsgButtons::Ok);
        SetAcroFlag(false);
    } else {
        FAcroPath = reader;
    }

    // An existing folder counts as success; only one that cannot be made ends the start, with code
    // 3.
    if (!QDir().mkpath(FCfgPath)) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to create report config directory"), TMsgKind::Error,
                                         TMsgButtons::Ok);
        FServices.Terminate(3);
        return;
    }
    ClearOutput();
    FDealTypesFile = FCfgPath + QStringLiteral("DealTypes.csv");
    FReportFormsFile = FCfgPath + QStringLiteral("Forms.csv");
    FDealConfigsFile = FCfgPath + QStringLiteral("Configs.csv");
    // Must come before LoadSpecs, which hands the default printer and bin found here to the
    // configurations.
    FindPrinters();
    LoadSpecs();
}

TCfgSetup::~TCfgSetup() {
    // The check keeps the destruction of another instance from unregistering the current one.
    if (GSetup == this)
        GSetup = nullptr;
}

// The filled forms of earlier runs hold deciphered personal data: they go at start, and the
// folder stays the owner's alone.
void TCfgSetup::ClearOutput() {
    QDir dir(FRptPath);
    if (!dir.exists())
        return;
    QFile::setPermissions(FRptPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Only PDF files directly in the folder are removed; other files and subfolders stay.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files))
        QFile::remove(info.absoluteFilePath());
}

// The constructor does not create this folder, so it is made on demand here. The owner-only
// permissions are set on each call because a newly made folder starts with the system's usual
// ones.
bool TCfgSetup::EnsureRptPath() const {
    if (!QDir().mkpath(FRptPath))
        return false;
    QFile::setPermissions(FRptPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

// Picks the system's default printer if it is in the list, otherwise the first one, and loads the
// bins of that printer alone. With no printers both default names stay empty, which the fallback
// methods below test for.
void TCfgSetup::FindPrinters() {
    FPrinters = TStateFormPrinters::LoadPrinters(*FSource);
    FPaperBins.Clear();
    FDefPrinter.clear();
    FDefPaperBin.clear();
    if (FPrinters->Count() == 0)
        return;
    const QString system = TStateFormPrinters::GetDefaultPrinterDef(*FSource)->Name;
    const TPrinterDef* chosen = FPrinters->GetPrinter(0);
    for (int i = 0; i < FPrinters->Count(); ++i)
        if (FPrinters->GetPrinter(i)->Name.compare(system, Qt::CaseInsensitive) == 0) {
            chosen = FPrinters->GetPrinter(i);
            break;
        }
    try {
        TStateFormPrinters::LoadBins(*FSource, *chosen, FPaperBins);
    } catch (const EPrinterBins&) {
        // Drops bins that may have been added before the failure; the printer itself is still
        // used.
        FPaperBins.Clear();
    }
    FDefPrinter = chosen->Name;
    FDefPaperBin = FPaperBins.GetDefaultBinName();
}

// Reads the installed printers afresh on each call, into the same set object. A reference to the
// set stays valid, but its contents change, so entries taken from it should not be kept across
// calls. The default printer is not chosen again here.
const TPrinterSet& TCfgSetup::Printers() const {
    *FPrinters = std::move(*TStateFormPrinters::LoadPrinters(*FSource));
    return *FPrinters;
}

// Replaces all three lists with new objects, so pointers into the old ones are invalid after a
// reload.
void TCfgSetup::LoadSpecs() {
    FDealTypes = std::make_unique<TDealTypeList>();
    FDealTypes->ReadFile(FDealTypesFile);
    FReports = std::make_unique<TReportList>();
    FReports->ReadFile(FReportFormsFile, FSrcPath, FRptPath);
    FConfigs = std::make_unique<TConfigSet>();
    // A missing configuration file is normal and leaves an empty set without a message; only a
    // file that fails to load reports an error.
    if (QFileInfo::exists(FDealConfigsFile)) {
        QString error;
        if (!FConfigs->LoadFromFile(FDealConfigsFile, FDefPrinter, FDefPaperBin, &error))
            TMessages::Instance().MessageDlg(error, TMsgKind::Error, TMsgButtons::Ok);
    }
}

// The default printer and bin remain those found at construction.
void TCfgSetup::ReloadSpecs() { LoadSpecs(); }

// Changes the choices in place and returns the names that were not installed, each once whatever
// its letter case. With default "Office" and "Front" not installed, the choices "Front", "front"
// and an empty one all become "Office", and the result is just "Front".
QStringList TCfgSetup::FallBackToDefaultPrinter(TConfig& config) const {
    QStringList missing;
    for (int i = 0; i < config.Choices.Count(); ++i) {
        TChoiceItem& choice = config.Choices.GetChoice(i);
        if (choice.Printer.trimmed().isEmpty()) {
            // No printer chosen: the default, as a load gives it.
            if (!FDefPrinter.isEmpty()) {
                choice.Printer = FDefPrinter;
                choice.PaperBin = FDefPaperBin;
            }
            continue;
        }
        bool installed = false;
        // The fresh list means that a printer installed while the program runs is recognised.
        const TPrinterSet& printers = Printers();
        for (int p = 0; p < printers.Count() && !installed; ++p)
            installed = printers.GetPrinter(p)->Name.compare(choice.Printer, Qt::CaseInsensitive) == 0;
        if (installed)
            continue;
        if (!missing.contains(choice.Printer, Qt::CaseInsensitive))
            missing << choice.Printer;
        // With no default to move to, the choice keeps its printer name, though the name is still
        // reported.
        if (FDefPrinter.isEmpty())
            continue;
        choice.Printer = FDefPrinter;
        choice.PaperBin = FDefPaperBin;
    }
    return missing;
}

// Expects at least one name: the wording is singular for exactly one and plural otherwise.
QString TCfgSetup::FallbackText(const QStringList& missing) const {
    QStringList quoted;
    for (const QString& name : missing)
        quoted << QStringLiteral("\"%1\"").arg(name);
    const QString names = quoted.join(QStringLiteral(", "));
    const QString what = missing.size() == 1 ? QStringLiteral("The printer %1 of the DMV forms configuration is not installed")
                                             : QStringLiteral("The printers %1 of the DMV forms configuration are not installed");
    if (FDefPrinter.isEmpty())
        return what.arg(names) + QStringLiteral(", and this station has no printer.");
    // The last arg fills only the closing text, before the two parts are joined, so a "%1" inside
    // a missing printer's name is not mistaken for a placeholder.
    return what.arg(names) + QStringLiteral(": the forms go to the station's default printer \"%1\" instead.").arg(FDefPrinter);
}

bool TCfgSetup::DbgFlag() const { return FIni->ReadBool(Cfg, QStringLiteral("DMVDebug"), false); }
// A switch-off that could not be saved overrules the file; a missing key counts as on.
bool TCfgSetup::AcroFlag() const {
    return !FAcroForcedOff && FIni->ReadBool(Cfg, QStringLiteral("UseAcrobat"), true);
}
void TCfgSetup::SetAcroFlag(bool value) {
    try {
        FIni->WriteBool(Cfg, QStringLiteral("UseAcrobat"), value);
        // Reached only when the write succeeded; from then on the file alone decides.
        FAcroForcedOff = false;
    } catch (const std::exception&) {
        // The switch-off still holds for this run.
        FAcroForcedOff = !value;
    }
}
QString TCfgSetup::DealKey() const {
    return FIni->ReadString(Cfg, QStringLiteral("DealKey"), QStringLiteral("PlateTagCode"));
}

// The counters, dates and options from here on go to DMVFormsCfg.Ini under the data path, not to
// the program's DMVForms.ini. Each getter supplies a default, so that file need not exist at
// start.
int TCfgSetup::NumForms() const { return FCfgIni->ReadInteger(Cfg, QStringLiteral("NumberOfForms"), 0); }
void TCfgSetup::SetNumForms(int value) { FCfgIni->WriteInteger(Cfg, QStringLiteral("NumberOfForms"), value); }
// Without a stored date this gives the fixed text "01/01/2000 12:34:56", not an empty string;
// DealsDate does the same.
QString TCfgSetup::FormsDate() const { return FCfgIni->ReadString(Cfg, QStringLiteral("FormsDate"), DefaultDate); }
void TCfgSetup::SetFormsDate(const QString& value) { FCfgIni->WriteString(Cfg, QStringLiteral("FormsDate"), value); }
int TCfgSetup::NumDeals() const { return FCfgIni->ReadInteger(Cfg, QStringLiteral("NumberOfDeals"), 0); }
void TCfgSetup::SetNumDeals(int value) { FCfgIni->WriteInteger(Cfg, QStringLiteral("NumberOfDeals"), value); }
QString TCfgSetup::DealsDate() const { return FCfgIni->ReadString(Cfg, QStringLiteral("DealsDate"), DefaultDate); }
void TCfgSetup::SetDealsDate(const QString& value) { FCfgIni->WriteString(Cfg, QStringLiteral("DealsDate"), value); }
bool TCfgSetup::PrintDone() const { return FCfgIni->ReadBool(Options, QStringLiteral("PrintOnCompletion"), false); }
void TCfgSetup::SetPrintDone(bool value) { FCfgIni->WriteBool(Options, QStringLiteral("PrintOnCompletion"), value); }
// The only one of the four options that is on when its key is missing.
bool TCfgSetup::SkipOnPend() const { return FCfgIni->ReadBool(Options, QStringLiteral("SkipPrintOnPending"), true); }
void TCfgSetup::SetSkipOnPend(bool value) { FCfgIni->WriteBool(Options, QStringLiteral("SkipPrintOnPending"), value); }
bool TCfgSetup::ShowConfig() const { return FCfgIni->ReadBool(Options, QStringLiteral("ShowConfigOnPrint"), false); }
void TCfgSetup::SetShowConfig(bool value) { FCfgIni->WriteBool(Options, QStringLiteral("ShowConfigOnPrint"), value); }
bool TCfgSetup::AutoSize() const { return FCfgIni->ReadBool(Options, QStringLiteral("AutoSizeFonts"), false); }
void TCfgSetup::SetAutoSize(bool value) { FCfgIni->WriteBool(Options, QStringLiteral("AutoSizeFonts"), value); }
