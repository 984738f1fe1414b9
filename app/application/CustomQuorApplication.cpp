/*
 * Sets up the running program and serves its folders, settings, logs, links and current company to
 * other code through QuorApp. The constructor works in a fixed order: data root, settings, check
 * for another copy, folders, logs, edition library, company. Later steps rest on earlier ones: the
 * title from the settings feeds the check for another copy, and the company table is looked for
 * under FDataPath. Configure turns the "Project" section into members that methods such as GetURL
 * and GetTransSpec read later. A start that fails leaves the constructor as an exception, with
 * QuorApp put back.
 */
#include "app/application/CustomQuorApplication.h"

#include "shell/ExceptionDialog.h"
#include "shell/Global.h"
#include "shell/Helpers.h"
#include "shell/LocaleFormats.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"
#include "app/application/AppTerminate.h"
#include "app/application/Company.h"
#include "app/application/ConfidAgreement.h"
#include "app/application/QuorMessage.h"
#include "app/application/StateSpecific.h"

#include "database/engine/DataSet.h"
#include "platform/Messages.h"
#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

// The current application object, null when there is none. A constructor puts its object here and
// remembers the one before, which comes back when the new object goes.
TCustomQuorApplication* QuorApp = nullptr;

namespace {
const QString Project = QStringLiteral("Project");

// The link keys of the "Project" section, in the order they enter the link list.
const char* const LinkKeys[] = {"SupportURL",       "ContactURL",          "HelpURL",          "ManualFeeLinkURL",
                                "PlateInquiryLinkURL", "RepeatOffenderURL", "OfacURL",          "CustomURL1",
                                "CustomURL2",       "CustomURL3",          "LienURL",          "ALTSTokenURLTEST",
                                "ALTSTokenURLPROD"};

// Caption and file name of one log; a null File marks a slot that has no file of its own.
struct TLogSlot {
    const char* Caption;
    const char* File;
};
// The position here is the index in FLogs, so the order of the rows must not change on its own.
// CreateLogs runs over all 9 slots.
const TLogSlot LogSlots[9] = {{"Backup Log", "Backup.log"},
                              {"Restore Log", "Restore.log"},
                              {"Daily Log", "Overnight.log"},
                              {"Error Log", "Error.log"},
                              {"Enhanced Error Log", "Verbose_error.log"},
                              {"Others", "Others.log"},
                              {"", nullptr},
                              {"", nullptr},
                              {"", nullptr}};

// "ARG, XYZ" gives "ARG" and "XYZ"; empty items between commas are dropped.
QStringList CommaList(const QString& text) {
    QStringList items;
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        items << item.trimmed();
    return items;
}

// Each character once, in the order first seen.
QString CharSet(const QString& text) {
    QString set;
    for (const QChar c : text)
        if (!set.contains(c))
            set += c;
    return set;
}

// The static lives inside the function, so it exists at the first call, whenever that comes. The
// reference lets SetDataRootSource replace it.
std::function<QString()>& DataRootSource() {
    static std::function<QString()> source;
    return source;
}

// "/opt/quor/bin" gives "/opt/quor/". When there is no folder above, as at a drive root, the
// folder itself is returned.
QString ParentFolder(const QString& folder) {
    QDir dir(folder);
    return dir.cdUp() ? AddBackslash(dir.absolutePath()) : AddBackslash(folder);
}
} // namespace

TCustomQuorApplication::TCustomQuorApplication(bool loadCompany) {
    // The previous object is kept so that both the catch block below and the destructor can hand
    // QuorApp back.
    Previous = QuorApp;
    QuorApp = this;
    try {
        FUseOneControlNo = false;

        const QString programFolder = TPlatformFolders::ProgramFolder();
        FAppPath = AddBackslash(programFolder);
        FDMSImportPath = ParentFolder(programFolder) + QStringLiteral("MarlowImport/");
        FDMSExportPath = ParentFolder(programFolder) + QStringLiteral("MarlowExport/");

        // Without the common data folder every data folder would become a name relative to
        // wherever the program was started: say so and stop before anything is created.
        FDataRoot = DataRootSource() ? DataRootSource()() : TPlatformFolders::DataRoot();
        if (FDataRoot.isEmpty()) {
            const QString text = QStringLiteral("Unable to find the common application-data folder.\r"
                                                "The program cannot start.");
            TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
            throw EAppTerminate(text, false);
        }
        const QString root = AddBackslash(FDataRoot);
        // The exchange folders lie beside the program's own folder under the data root, not inside
        // it, which is why MakeStationDir gives them the ordinary mode.
        FDMSImportPath = root + QStringLiteral("MarlowImport/");
        FDMSExportPath = root + QStringLiteral("MarlowExport/");
        // Despite its name this is the program's data folder under the data root. The folder of
        // the executable is FAppPath.
        FExePath = root + QuorFolders::ProgramBaseName + QLatin1Char('/');

        // Must exist before the settings are read, because Configure passes AlwaysShowUpdateBar on
        // only when there is a message object.
        FQuorMessage = std::make_unique<TQuorMessage>();
        ConfigureFromIni();

        // The title is composed by Configure, so the settings have to be read first. The check
        // must also come before the clean-up below, which would otherwise take work files from the
        // copy that is running.
        if (IsPrevInstance(FTitle, FTitle))
            throw EAppTerminate(QStringLiteral("Another copy of the program is running."), true);
        // Only the running instance gets here, so what lies in the work folder was left by runs
        // that died (backup snapshots, half-written files): it goes. The program's folder holds
        // personal data and is kept from other users.
        TPrivateFiles::MakeFolder(FExePath);
        TPrivateFiles::RemoveWorkLeftovers();

        const QFileInfo library(EditionLibraryFile());
        FCopyright = library.exists()
                         ? QStringLiteral("Copyright (c) %1 Marlow Dealer Systems").arg(library.lastModified().date().year())
                         : QStringLiteral("Copyright (c) Marlow Dealer Systems");

        // FAppPath and FExePath must be set by now, and the folders must be composed before the
        // log folder is passed on and the logs are created.
        ComposeFolders();
        CreateFolders();
        SetIniStoreFolders(FExePath, FAppPath);
        TExceptionDialog::SetLogFolder(FLogPath);
        CreateLogs();

        FStateSpecific = std::make_unique<TStateSpecific>();
        LoadEditionLibrary();
        // Needs the string library loaded just above; the text is kept because Log() puts it into
        // its entries.
        FVersion = ReadVersion();
        FCommonPath.clear();
        FCommonTblsPath = FCommonPath + QStringLiteral("Tbls/");
        FCompany = std::make_unique<TCompany>(*this, loadCompany);

        // Of these only FImportPath was not already created by CreateFolders.
        for (const QString& folder : {FBasePath, FDataPath, FImportPath, FLogPath, FTempPath, FUpdatePath})
            MakeStationDir(folder);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so QuorApp would be
        // left pointing at a dead object without this.
        QuorApp = Previous;
        throw;
    }
}

// Has to be called before the application object is created, since the constructor asks for the
// data root only once. With no source set, TPlatformFolders::DataRoot() is used.
void TCustomQuorApplication::SetDataRootSource(std::function<QString()> source) {
    DataRootSource() = std::move(source);
}

TCustomQuorApplication::~TCustomQuorApplication() {
    // The company holds a reference to this object, so it goes first, while the application is
    // still whole and QuorApp still points to it.
    FCompany.reset();
    FConfidAgree.reset();
    FQuorMessage.reset();
    for (auto& log : FLogs)
        log.reset();
    // QuorApp is handed back only when it still points here, so a newer application object is not
    // displaced.
    if (QuorApp == this)
        QuorApp = Previous;
}

// Data the program writes goes under FExePath; what belongs beside the executable goes under
// FAppPath. FBaseCompanyPath, FBaseDataPath, FNetPath and FPrivPath carry no trailing slash, the
// others do, so code that appends a file name must look at which one it has.
void TCustomQuorApplication::ComposeFolders() {
    const QString& root = FExePath;
    FDataPath = root + QStringLiteral("DATA/");
    FBasePath = root + QStringLiteral("DATA/BASE/");
    FBaseCompanyPath = FBasePath + QStringLiteral("COMPANY");
    FBaseDataPath = FBasePath + QStringLiteral("DATA");
    FTblsPath = root + QStringLiteral("TBLS/");
    FNetPath = root + QStringLiteral("DATA/NET");
    FPrivPath = root + QStringLiteral("DATA/PRIV");
    FImportPath = FAppPath + QStringLiteral("IMPORT/");
    FExportPath = FAppPath + QStringLiteral("EXPORT/");
    FHublinkPath = FAppPath + QStringLiteral("Hublink32/");
    FLogPath = root + QStringLiteral("LOGS/");
    FImagePath = FDataPath + QStringLiteral("IMAGE/");
    FRptsPath = FAppPath + QStringLiteral("CRF/");
    FPDFPath = FDataPath + QStringLiteral("PDF/");
    FPolkPath = root + QStringLiteral("POLK/");
    FCertFilePath = FAppPath + QStringLiteral("Cert/");
    FWSXMLPath = root + QStringLiteral("HUBLINK32/");
    FTempPath = root + QStringLiteral("TEMP/");
    FUpdatePath = root + QStringLiteral("UPDATES/");
}

void TCustomQuorApplication::CreateFolders() {
    for (const QString& folder : {FPrivPath, FNetPath, FTblsPath, FDataPath, FBasePath, FDMSImportPath, FImagePath,
                                  FTempPath, FRptsPath, FLogPath, FUpdatePath})
        MakeStationDir(folder);
}

// An empty FExePath is a prefix of any folder, so it is tested first. FLogPath, composed under
// FExePath, takes the owner-only branch.
bool TCustomQuorApplication::MakeStationDir(const QString& folder) const {
    // The program's own data folders are owner-only; the folders beside the program and the
    // dealer-system exchange folders keep the ordinary mode (other programs use them).
    if (!FExePath.isEmpty() && folder.startsWith(FExePath))
        return TPrivateFiles::MakeFolder(folder);
    return MakeDir(folder);
}

void TCustomQuorApplication::CreateLogs() {
    for (int i = 0; i < 9; ++i) {
        auto log = std::make_unique<TLogFile>();
        log->SetLogFileCaption(QString::fromLatin1(LogSlots[i].Caption));
        // A slot without a file gets the log folder itself as its name, so nothing may be written
        // through it; Log() stops short of those slots.
        log->SetLogFileName(LogSlots[i].File ? FLogPath + QString::fromLatin1(LogSlots[i].File) : FLogPath);
        log->SetLogFileRoot(FLogPath);
        FLogs[size_t(i)] = std::move(log);
    }
}

QString TCustomQuorApplication::EditionLibraryFile() const {
    // "PlatewellSr.DLL" stands for the resource file "PlatewellSr.res" beside the program.
    const QString& name = QuorFolders::EditionLibrary;
    // Cuts the three letters of the extension and keeps the dot, so the library name must end in a
    // three-letter extension.
    return FAppPath + name.left(name.size() - 3) + QStringLiteral("res");
}

// Without the file FStrResHandle keeps its initial value and no library is loaded.
void TCustomQuorApplication::LoadEditionLibrary() {
    if (QFileInfo::exists(EditionLibraryFile()))
        FStrResHandle = LoadStringLibrary(FAppPath, QuorFolders::EditionLibrary);
}

// An empty string when LoadResString finds no text for the id.
QString TCustomQuorApplication::ResourceText(int id) const {
    QString buffer;
    return LoadResString(FStrResHandle, id, buffer, 100) > 0 ? buffer : QString();
}

// Called once during construction to fill FVersion. The texts below are looked up again at each
// call.
QString TCustomQuorApplication::ReadVersion() const { return ResourceText(19002); }
QString TCustomQuorApplication::ProdVer() const { return ResourceText(19003); }
QString TCustomQuorApplication::ProdVerLast5Chars() const { return ProdVer().right(5); }
QString TCustomQuorApplication::CommVer() const { return ResourceText(19005); }
QString TCustomQuorApplication::ProdBuild() const { return ResourceText(19007); }
QString TCustomQuorApplication::SecurityCode() const { return GetHardwareId(); }

QString TCustomQuorApplication::ProductLongName() const {
    return QStringLiteral("%1 %2").arg(FStateName, FProductName);
}
QString TCustomQuorApplication::ProductShortName() const {
    return QStringLiteral("%1 %2").arg(FStateCode, FProductName);
}

// The name is asked for until one is found and then kept in FSOSName. With no manager set or an
// empty answer the result is empty and the next call tries again. Tabs are taken out of the first
// line, the only one used.
QString TCustomQuorApplication::SOSName() const {
    if (FSOSName.isEmpty() && NamedValuePairsManager) {
        QStringList list;
        NamedValuePairsManager(QStringLiteral("SOSNAMESTR"), list);
        if (!list.isEmpty())
            FSOSName = QString(list.first()).remove(QLatin1Char('\t'));
    }
    return FSOSName;
}

// Asks the manager for a test answer and joins its lines, each ended with CR LF, so an empty
// answer shows as "Answer: " alone.
QString TCustomQuorApplication::TestRoundTrip() const {
    if (!NamedValuePairsManager)
        return QStringLiteral("Not working!");
    QStringList list;
    NamedValuePairsManager(QStringLiteral("ROUNDTRIPTEST"), list);
    QString text;
    for (const QString& line : list)
        text += line + QStringLiteral("\r\n");
    return QStringLiteral("Answer: ") + text;
}

// --- "Project" section --------------------------------------------------------------------------

void TCustomQuorApplication::ConfigureFromIni() {
    const std::unique_ptr<TProfileIniFile> ini = GetProgramIni();
    Configure(*ini);
}

// Fills the members from the "Project" section, with a default for each missing key. It must run
// before anything that uses the title, the date format or the copy maps.
void TCustomQuorApplication::Configure(TProfileIniFile& ini) {
    const auto str = [&ini](const char* key, const QString& def) {
        return ini.ReadString(Project, QString::fromLatin1(key), def);
    };
    const auto flag = [&ini](const char* key, bool def) { return ini.ReadBool(Project, QString::fromLatin1(key), def); };
    const auto num = [&ini](const char* key, int def) { return ini.ReadInteger(Project, QString::fromLatin1(key), def); };

    FProductName = str("ProductName", QStringLiteral("Quor"));
    FProductTitle = str("ProductTitle", QStringLiteral("Quor"));
    FStateCode = str("StateCode", QString());
    FStateName = str("StateName", QString());
    FNameKeys = str("NameKeys", QStringLiteral("Quor"));
    FDirKeys = str("DirKeys", QStringLiteral("\\"));
    FInsKeys = str("InsKeys", QStringLiteral("-"));
    // Each key enters the list, with an empty URL when the section lacks it. SetURL therefore
    // refuses these names afterwards.
    for (const char* key : LinkKeys)
        SetURL(QString::fromLatin1(key), str(key, QString()));
    // The present value serves as the default, so a missing key leaves the member as it was.
    FCustomURL1 = str("CustomURL1", FCustomURL1);
    FCustomURL2 = str("CustomURL2", FCustomURL2);
    FCustomURL3 = str("CustomURL3", FCustomURL3);
    FLienURL = str("LienURL", FLienURL);
    FALTSTokenURLTEST = str("ALTSTokenURLTEST", QString());
    FALTSTokenURLPROD = str("ALTSTokenURLPROD", QString());
    FInquiryBatchMode = flag("InquiryBatchMode", false);
    FRegtBatchMode = flag("RegtBatchMode", false);
    FRegtSteps = num("RegtSteps", 1);
    FUseSystemTray = flag("UseSystemTray", false);
    FRetainLogs = num("RetainLogs", 1000);
    FStateTaxRate = num("StateTaxRate", 0);
    FShowImportedRecords = flag("ShowImportedRecords", true);
    FManualImportDMS = CommaList(str("ManualImportDMS", QStringLiteral("ARG")));
    FTransactionSpec = CommaList(str("TransactionSpec", QString()));
    if (FQuorMessage)
        FQuorMessage->SetShowAlways(flag("AlwaysShowUpdateBar", FQuorMessage->ShowAlways()));
    FRecoverInquiry = flag("RecoverInquiry", false);
    FAlwaysUseAutoControl = flag("AlwaysUseAutoControl", false);
    // The member keeps the spelling of the settings file, while the formatter gets the Qt form:
    // "mm/dd/yyyy" is passed on as "MM/dd/yyyy".
    FShortDateFormat = str("ShortDateFormat", QStringLiteral("mm/dd/yyyy"));
    TLocaleFormats::SetShortDateFormat(QtDateFormat(FShortDateFormat));
    FEmptyImportBuffer = flag("EmptyImportBuffer", false);
    FConfidContractName = str("ConfidContractName", QString());
    FConfidContractVersion = str("ConfidContractVersion", QString());
    FConditionalTaboo = CharSet(str("ConditionalTabooChars", QString()));
    FUnconditionalTaboo = CharSet(str("UnconditionalTabooChars", QString()));

    // Cleared first, so that configuring again does not add each section a second time. A section
    // missing from the file still gets an entry.
    FCopyMaps.clear();
    for (const QString& section : CopyMapSections())
        FCopyMaps.append({section, ini.ReadSectionValues(section)});

    // Only the presence of a section counts, not its content: either "Registration" or "Deals"
    // turns registration on.
    FRunRegistration = ini.SectionExists(QStringLiteral("Registration")) || ini.SectionExists(QStringLiteral("Deals"));
    FRunInquiry = ini.SectionExists(QStringLiteral("Inquiry"));

    // With state name "Ohio" and the default product name this gives "Marlow Ohio Quor". The
    // constructor uses the title to recognise another running copy.
    FTitle = QStringLiteral("Marlow %1 %2").arg(FStateName, FProductName);
    // The display name belongs to QGuiApplication, so a program without a user interface skips it.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setApplicationDisplayName(FTitle);
}

const QStringList& TCustomQuorApplication::CopyMapSections() {
    static const QStringList sections = {
        QStringLiteral("OWNER TO OWNER"), QStringLiteral("OWNER TO OWNER2"), QStringLiteral("OWNER TO LESSEE"),
        QStringLiteral("OWNER TO LESSEE2"), QStringLiteral("OWNER TO Lessor"), QStringLiteral("LIEN TO LIEN1"),
        QStringLiteral("LIEN TO LIEN2"), QStringLiteral("INS TO INS"), QStringLiteral("LEASE TO OWNER")};
    return sections;
}

// Section names are compared without regard to case, as the list itself mixes "LESSEE" and
// "Lessor". An unknown section gives an empty list.
QList<QPair<QString, QString>> TCustomQuorApplication::CopyMap(const QString& section) const {
    for (const auto& map : FCopyMaps)
        if (map.first.compare(section, Qt::CaseInsensitive) == 0)
            return map.second;
    return {};
}

// In Qt formats a small "m" means minutes, so months have to become "M". Days and years become
// small letters, and other characters such as "/" pass unchanged.
QString TCustomQuorApplication::QtDateFormat(const QString& format) {
    QString out;
    for (const QChar c : format) {
        switch (c.toLower().unicode()) {
        case 'm': out += QLatin1Char('M'); break;
        case 'd': out += QLatin1Char('d'); break;
        case 'y': out += QLatin1Char('y'); break;
        default: out += c;
        }
    }
    return out;
}

// --- links, transaction specs ---------------------------------------------------------------------

QString TCustomQuorApplication::GetURL(const QString& name) const {
    for (const auto& link : FLinks)
        if (link.first.compare(name, Qt::CaseInsensitive) == 0)
            return link.second;
    return QString();
}

// The first URL given for a name stays: a second call with the same name, in whatever case,
// changes nothing and returns false.
bool TCustomQuorApplication::SetURL(const QString& name, const QString& url) {
    for (const auto& link : FLinks)
        if (link.first.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    FLinks.append({name, url});
    return true;
}

bool TCustomQuorApplication::GetTransSpec(const QString& tag, TTransSpec spec) const {
    return GetTransSpec(tag, int(spec));
}

// With "REG=5" in the list, spec 4 is true, as 5 & 4 is 4, but spec 6 is false, as 5 & 6 is also
// 4: all bits asked for must be set. An unknown tag or a value that is no number counts as 0, and
// spec 0 is then still true. The first entry for the tag decides.
bool TCustomQuorApplication::GetTransSpec(const QString& tag, int spec) const {
    int stored = 0;
    for (const QString& item : FTransactionSpec) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq >= 0 && item.left(eq).trimmed().compare(tag, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int value = item.mid(eq + 1).trimmed().toInt(&ok);
            stored = ok ? value : 0;
            break;
        }
    }
    return (stored & spec) == spec;
}

// --- owned state -------------------------------------------------------------------------------------

TCompany& TCustomQuorApplication::Company() {
    // The constructor normally creates the company. If it is asked for earlier, it is made here
    // and loads the active company, which needs FDataPath.
    if (!FCompany)
        FCompany = std::make_unique<TCompany>(*this);
    return *FCompany;
}

TConfidAgreement& TCustomQuorApplication::ConfidAgree() {
    // The first call fixes the company folder that is read, so the right company must be loaded
    // before it.
    if (!FConfidAgree)
        FConfidAgree = std::make_unique<TConfidAgreement>(Company().CompanyPath());
    return *FConfidAgree;
}

// Id 7 gives the "Company 7" folder below FDataPath, without a trailing separator. Only the name
// is built; the folder is not created here.
QString TCustomQuorApplication::CompanyFolder(int companyId) const {
    return FDataPath + QuorFolders::CompanyPrefix + QString::number(companyId);
}

// Gives the folder for id 0 while no company is loaded. Unlike Company(), this does not create the
// company object.
QString TCustomQuorApplication::getDefaultCompanyPath() const {
    return CompanyFolder(FCompany ? FCompany->Id() : 0);
}

int TCustomQuorApplication::CurrentCompanyId() const { return FCompany ? FCompany->Id() : 0; }

QString TCustomQuorApplication::DriveRootImportPath() const {
    // The drive-root folders of the original ("C:\MarlowImport\") live in the common data folder.
    return FDMSImportPath;
}

QString TCustomQuorApplication::DriveRootExportPath() const { return FDMSExportPath; }

// The extension is compared with whole list entries, without regard to case, so "arg" matches the
// default "ARG".
bool TCustomQuorApplication::IsManualImportDMS(const QString& extension) const {
    return FManualImportDMS.contains(extension, Qt::CaseInsensitive);
}

// --- logs -------------------------------------------------------------------------------------------

void TCustomQuorApplication::RetainLog(TLogType logType) { LogFile(logType).RetainLog(MaxLogSize()); }

// Writes one entry as "[version] text", with the place added as "\"text\" in place" when loc is
// given. Line breaks made of "\r" become blanks so that the entry stays on one line. Backup,
// restore and daily entries go to the log folder of the loaded company, the others to FLogPath.
// With LogScreen() on, the text is also shown, even for a type that has no file.
void TCustomQuorApplication::Log(TLogType logType, TMsgDlgType msgType, const QString& msg, const QString& loc,
                                 bool stamp) {
    QString text = loc.isEmpty() ? msg : QStringLiteral("\"%1\" in %2").arg(msg, loc);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    QString root = FLogPath;
    const QString company = Company().CompanyPath();
    if (!company.isEmpty() && (logType == ltBackup || logType == ltRestore || logType == ltDaily)) {
        root = AddBackslash(company) + QuorFolders::LogsSubFolder;
        MakeDir(root);
    }
    // The last three slots have no file of their own: nothing to write to.
    if (logType < ltAlert) {
        TLogFile& log = LogFile(logType);
        // Set before each write, because an earlier call may have pointed the same log at another
        // company's folder.
        log.SetLogFileRoot(root);
        log.Write(QStringLiteral("[%1] %2").arg(FVersion, text), msgType, stamp);
    }
    if (LogScreen())
        TMessages::Instance().MessageDlg(text, TMsgKind::Error, TMsgButtons::Ok);
}

void TCustomQuorApplication::LogError(const QString& err, const QString& loc) { Log(ltError, mtError, err, loc, true); }

// --- wiring -----------------------------------------------------------------------------------------

TGlobalEnvironment TCustomQuorApplication::GlobalEnvironment() {
    TGlobalEnvironment env;
    env.ImportPath = FImportPath;
    env.TblsPath = FTblsPath;
    // Through QuorApp, so a facade that outlives this object does not reach a freed one.
    env.CurrentCompanyId = [] { return QuorApp ? QuorApp->Company().Id() : 0; };
    env.CurrentMarlowCode = [] { return QuorApp ? QuorApp->Company().MarlowCode() : QString(); };
    env.StringLibrary = FStrResHandle;
    return env;
}

// GlobalEnvironment builds a new environment that knows nothing of KpxWebsuite, so the present one
// is carried over before the whole is replaced.
void TCustomQuorApplication::InstallServices(TGlobal& global) {
    TGlobalEnvironment env = GlobalEnvironment();
    env.KpxWebsuite = global.Environment().KpxWebsuite;
    global.SetEnvironment(env);
}

// --- small helpers ----------------------------------------------------------------------------------

quintptr TCustomQuorApplication::CharToTObject(QChar c) { return CharToObject(c); }
QChar TCustomQuorApplication::TObjectToChar(quintptr value) { return ObjectToChar(value); }

// The fill goes behind the text: "ab" with "0" and length 5 gives "ab000". A longer text is cut,
// so "abcdef" with length 3 gives "abc".
QString TCustomQuorApplication::FillLeadStr(const QString& str, QChar fillChr, int len) {
    if (len <= 0)
        return QString();
    return (str + QString(len, fillChr)).left(len);
}

// The test is needed for negative counts, for which right() would return the whole text.
QString TCustomQuorApplication::GetTrailStr(const QString& text, int maxChar) {
    return maxChar <= 0 ? QString() : text.right(maxChar);
}

// "2024" gives "24"; a single character is returned as it is.
QString TCustomQuorApplication::Year2Digit(const QString& year) {
    if (year.isEmpty() || year.size() == 2)
        return year;
    return year.right(2);
}

// The number loses a leading zero: 2005 gives "05" and then 5.
int TCustomQuorApplication::Year2Digit(int year) { return Year2Digit(QString::number(year)).toInt(); }

// An empty extension and "M" both stand for "MANM"; any other gets a "C" behind it, so "ARG" gives
// "ARGC".
QString TCustomQuorApplication::GetRoyaltyCalcFlag(const QString& ext) {
    if (ext.isEmpty() || ext == QLatin1String("M"))
        return QStringLiteral("MANM");
    return ext + QLatin1Char('C');
}

QString TCustomQuorApplication::GetLocalIP() { return TGlobal::GetLocalIP(); }

QString TCustomQuorApplication::GetWeightClass(TDataSet& dataset) {
    const QString vehicleClass = dataset.FieldByName("VehicleClass").AsString();
    const qint64 gross = dataset.FieldByName("VehGrossWeight").AsInteger();
    const qint64 combined = dataset.FieldByName("VehGrossCombWeight").AsInteger();
    // The heavier of the two weights decides. With 8000 gross and 10500 combined the weight is
    // 10500, and the class gets a "B". Both ranges include their limits, and a weight outside them
    // leaves the class without a letter.
    const qint64 weight = std::max(gross, combined);
    if (weight >= 9001 && weight <= 10000)
        return vehicleClass + QLatin1Char('A');
    if (weight >= 10001 && weight <= 11000)
        return vehicleClass + QLatin1Char('B');
    return vehicleClass;
}
