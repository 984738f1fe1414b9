#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "shell/LogFile.h"
#include "shell/QuorTypes.h"
#include "shell/StringResources.h"
#include "app/application/QuorAppSettings.h"

class TCompany;
class TConfidAgreement;
class TDataSet;
class TGlobal;
class TProfileIniFile;
class TQuorMessage;
class TStateSpecific;
struct TGlobalEnvironment;

// Fills a list with the name/value lines for a key (the SOS-name look-up).
using TLoadNameValuePairs = std::function<void(const QString& key, QStringList& list)>;

// Folder-name texts shared by every subsystem. Paths use "/" and folder values end in "/"
// unless noted.
namespace QuorFolders {
inline const QString ProgramBaseName = QStringLiteral("Platewell");
// Company folder = DataPath + CompanyPrefix + id (no separator at the end).
inline const QString CompanyPrefix = QStringLiteral("Company ");
// Appended to a company folder.
inline const QString PrinterSubFolder = QStringLiteral("/Printer/");
inline const QString BackupSubFolder = QStringLiteral("/Backup/");
inline const QString LogoSubFolder = QStringLiteral("/Logo/");
// The log sub-folder name of a company folder.
inline const QString LogsSubFolder = QStringLiteral("Logs/");
// The edition's string-resource library (the main window loads the same file).
inline const QString EditionLibrary = QStringLiteral("PlatewellSr.DLL");
} // namespace QuorFolders

// The application object: one instance for the whole run, created first by the main window
// and freed when it closes; reached everywhere through QuorApp. It decides where every folder
// of the station lies and creates them, reads the "Project" section of the program-side ini
// (Platewell.ini beside the program), fixes the process-wide short date format and the
// application title, refuses to run beside a running copy, points the shell's settings stores
// at its folders, owns the nine log slots, the edition's product texts and the current company.
//
// Folders: AppPath is the program folder; ExePath is the station's data root (the platform's
// common data folder + "Platewell/"), under which every data folder lies. The document images
// ("ImageData", "ImageData.Ini", "DOCIMAGESCAN.INI", "IMGTEMP") lie under ExePath too.
//
// Construction ends with EAppTerminate when the data root cannot be obtained (after saying so;
// nothing is created, in particular nothing relative to the current folder) and when another
// copy is running (silently, after asking that copy to show itself). QuorApp is then left as it
// was. Folders that cannot be created are passed over. Construction runs this class's own
// ConfigureFromIni (a derived class's override is not reached from a constructor); a derived
// edition calls its override again after construction when it has one. User-interface thread only.
class TCustomQuorApplication : public TQuorAppSettings {
public:
    // loadCompany false: the data folder's database is not read until Company().LoadActive(),
    // so the start can check it first.
    explicit TCustomQuorApplication(bool loadCompany = true);
    ~TCustomQuorApplication() override;

    // Where the data root comes from: TPlatformFolders::DataRoot unless tests set another
    // source (an empty function restores it).
    static void SetDataRootSource(std::function<QString()> source);

    // --- folders ----------------------------------------------------------------------------
    const QString& AppPath() const { return FAppPath; }
    const QString& ExePath() const { return FExePath; }
    const QString& DataPath() const { return FDataPath; }
    const QString& BasePath() const { return FBasePath; }
    const QString& BaseCompanyPath() const { return FBaseCompanyPath; }  // no separator
    const QString& BaseDataPath() const { return FBaseDataPath; }        // no separator
    const QString& TblsPath() const { return FTblsPath; }
    const QString& NetPath() const { return FNetPath; }                  // no separator
    const QString& PrivPath() const { return FPrivPath; }                // no separator
    const QString& ImportPath() const { return FImportPath; }
    const QString& ExportPath() const { return FExportPath; }
    const QString& HublinkPath() const { return FHublinkPath; }
    const QString& LogPath() const { return FLogPath; }
    const QString& ImagePath() const { return FImagePath; }
    const QString& RptsPath() const { return FRptsPath; }
    const QString& PDFPath() const { return FPDFPath; }
    const QString& PolkPath() const { return FPolkPath; }
    const QString& CertFilePath() const { return FCertFilePath; }
    const QString& WSXMLPath() const { return FWSXMLPath; }
    const QString& TempPath() const { return FTempPath; }
    const QString& UpdatePath() const { return FUpdatePath; }
    const QString& DMSImportPath() const { return FDMSImportPath; }
    const QString& DMSExportPath() const { return FDMSExportPath; }
    const QString& CommonPath() const { return FCommonPath; }
    const QString& CommonTblsPath() const { return FCommonTblsPath; }
    QString DBPath() const { return QString(); }
    bool isVista() const { return true; }
    // Document imaging: the image folder, its index, the scanner settings, the conversion folder.
    QString ImageDataPath() const { return FExePath + QStringLiteral("ImageData/"); }
    QString ImageDataIniFile() const { return FExePath + QStringLiteral("ImageData.Ini"); }
    QString DocImageScanIniFile() const { return FExePath + QStringLiteral("DOCIMAGESCAN.INI"); }
    QString ImgTempPath() const { return FExePath + QStringLiteral("IMGTEMP/"); }
    // Copies of title-history reports; the daily run empties it.
    QString NMVTISPath() const { return FDataPath + QStringLiteral("NMVTIS/"); }
    // DataPath + "Company " + id.
    QString CompanyFolder(int companyId) const;
    // The current company's folder by the same rule.
    QString getDefaultCompanyPath() const;

    // --- edition and product texts ------------------------------------------------------------
    const QString& Title() const { return FTitle; }
    const QString& StateCode() const { return FStateCode; }
    const QString& StateName() const { return FStateName; }
    const QString& ProductName() const { return FProductName; }
    const QString& ProductTitle() const { return FProductTitle; }
    QString ProductLongName() const override;
    QString ProductShortName() const override;
    const QString& Version() const { return FVersion; }
    QString ProdVer() const override;
    QString ProdVerLast5Chars() const;
    QString CommVer() const override;
    QString ProdBuild() const override;
    TModuleHandle UserStrResHandle() const { return FStrResHandle; }
    QString SecurityCode() const override;
    QString TerminalID() const override { return QString(); }
    const QString& Copyright() const { return FCopyright; }
    QString SOSName() const override;
    QString ReadVersion() const override;

    // --- "Project" section ----------------------------------------------------------------------
    void ConfigureFromIni() override;
    void Configure(TProfileIniFile& iniFile);
    const QString& NameKeys() const { return FNameKeys; }
    const QString& DirKeys() const { return FDirKeys; }
    const QString& InsKeys() const { return FInsKeys; }
    const QString& CustomURL1() const { return FCustomURL1; }
    const QString& CustomURL2() const { return FCustomURL2; }
    const QString& CustomURL3() const { return FCustomURL3; }
    const QString& LienURL() const { return FLienURL; }
    const QString& ALTSTokenURLTEST() const { return FALTSTokenURLTEST; }
    const QString& ALTSTokenURLPROD() const { return FALTSTokenURLPROD; }
    bool InquiryBatchMode() const override { return FInquiryBatchMode; }
    bool RegtBatchMode() const override { return FRegtBatchMode; }
    int RegtSteps() const { return FRegtSteps; }
    bool UseSystemTray() const { return FUseSystemTray; }
    int RetainLogs() const { return FRetainLogs; }
    int StateTaxRate() const { return FStateTaxRate; }
    bool ShowImportedRecords() const { return FShowImportedRecords; }
    const QStringList& ManualImportDMS() const { return FManualImportDMS; }
    const QStringList& TransactionSpec() const { return FTransactionSpec; }
    bool RecoverInquiry() const { return FRecoverInquiry; }
    bool AlwaysUseAutoControl() const { return FAlwaysUseAutoControl; }
    // As the ini holds it ("mm/dd/yyyy" by default).
    const QString& ShortDateFormat() const { return FShortDateFormat; }
    bool EmptyImportBuffer() const { return FEmptyImportBuffer; }
    const QString& ConfidContractName() const { return FConfidContractName; }
    const QString& ConfidContractVersion() const { return FConfidContractVersion; }
    bool RunRegistration() const { return FRunRegistration; }
    bool RunInquiry() const { return FRunInquiry; }
    const QString& ConditionalTabooChars() const { return FConditionalTaboo; }
    const QString& UnconditionalTabooChars() const { return FUnconditionalTaboo; }
    // The nine field-copy map sections, in this order.
    static const QStringList& CopyMapSections();
    // Name/value pairs of a copy-map section (section name without regard to case); empty for
    // a name that is not one of the nine.
    QList<QPair<QString, QString>> CopyMap(const QString& section) const;
    // The Delphi-style date format of the ini ("mm/dd/yyyy") in Qt letters ("MM/dd/yyyy").
    static QString QtDateFormat(const QString& format);

    bool UseOneControlNo() const { return FUseOneControlNo; }
    void SetUseOneControlNo(bool value) { FUseOneControlNo = value; }
    bool RegistrationPreload() const { return FRegistrationPreload; }
    void SetRegistrationPreload(bool value) { FRegistrationPreload = value; }
    // Published but never set in this system.
    QString ReportPath() const { return QString(); }
    QString HelpURL() const { return QString(); }
    QString ContactURL() const { return QString(); }
    QString StateURL() const { return QString(); }
    QString FeeCalcURL() const { return QString(); }
    QString UAContractName() const { return QString(); }
    QString UAContractVersion() const { return QString(); }

    // --- links and transaction specs ------------------------------------------------------------
    QString GetURL(const QString& name) const;
    // False (and no change) when the name is already there.
    bool SetURL(const QString& name, const QString& url);
    const QList<QPair<QString, QString>>& URLs() const { return FLinks; }
    // True when every bit of spec is set in the number stored under tag (0 when absent).
    bool GetTransSpec(const QString& tag, TTransSpec spec) const;
    bool GetTransSpec(const QString& tag, int spec) const;

    // --- owned state ------------------------------------------------------------------------------
    TCompany& Company();
    TCompany& GetCompany() { return Company(); }
    TQuorMessage& QuorMessage() { return *FQuorMessage; }
    TStateSpecific& StateSpecific() { return *FStateSpecific; }
    // Created on first read, for the company current then.
    TConfidAgreement& ConfidAgree();

    TLoadNameValuePairs NamedValuePairsManager;
    QString TestRoundTrip() const;

    // --- logs ---------------------------------------------------------------------------------------
    TLogFile& LogFile(TLogType logType) { return *FLogs[size_t(logType)]; }
    void RetainLog(TLogType logType);
    void Log(TLogType logType, TMsgDlgType msgType, const QString& msg, const QString& loc = QString(),
             bool stamp = true);
    void LogError(const QString& err, const QString& loc = QString());

    // --- wiring ---------------------------------------------------------------------------------------
    // What the settings facade needs of the application object (folders, company, library).
    TGlobalEnvironment GlobalEnvironment();
    // Points the facade at this object (TGlobal::SetEnvironment with GlobalEnvironment()).
    void InstallServices(TGlobal& global);

    // --- small helpers kept on the class ---------------------------------------------------------------
    static quintptr CharToTObject(QChar c);
    static QChar TObjectToChar(quintptr value);
    // str followed by len copies of fillChr, cut to len characters.
    static QString FillLeadStr(const QString& str, QChar fillChr, int len);
    static QString GetTrailStr(const QString& text, int maxChar);
    static QString Year2Digit(const QString& year);
    static int Year2Digit(int year);
    static QString GetRoyaltyCalcFlag(const QString& ext);
    static QString GetLocalIP();
    // VehicleClass + "A" for a weight of 9001-10000, "B" for 10001-11000; the weight is the
    // larger of VehGrossWeight and VehGrossCombWeight (either when they are equal).
    static QString GetWeightClass(TDataSet& dataset);

protected:
    QString DefaultDMSImportPath() const override { return FDMSImportPath; }
    QString DriveRootImportPath() const override;
    QString DriveRootExportPath() const override;
    bool IsManualImportDMS(const QString& extension) const override;
    int CurrentCompanyId() const override;

private:
    void ComposeFolders();
    void CreateFolders();
    bool MakeStationDir(const QString& folder) const;
    void CreateLogs();
    void LoadEditionLibrary();
    QString EditionLibraryFile() const;
    QString ResourceText(int id) const;

    TCustomQuorApplication* Previous = nullptr;

    QString FAppPath, FExePath, FDataRoot, FDataPath, FBasePath, FBaseCompanyPath, FBaseDataPath, FTblsPath;
    QString FNetPath, FPrivPath, FImportPath, FExportPath, FHublinkPath, FLogPath, FImagePath, FRptsPath;
    QString FPDFPath, FPolkPath, FCertFilePath, FWSXMLPath, FTempPath, FUpdatePath, FDMSImportPath;
    QString FDMSExportPath, FCommonPath, FCommonTblsPath;

    QString FTitle, FStateCode, FStateName, FProductName, FProductTitle, FVersion, FCopyright;
    mutable QString FSOSName;
    TModuleHandle FStrResHandle = 0;

    QString FNameKeys, FDirKeys, FInsKeys, FCustomURL1, FCustomURL2, FCustomURL3, FLienURL;
    QString FALTSTokenURLTEST, FALTSTokenURLPROD, FShortDateFormat, FConfidContractName, FConfidContractVersion;
    QString FConditionalTaboo, FUnconditionalTaboo;
    bool FInquiryBatchMode = false, FRegtBatchMode = false, FUseSystemTray = false, FShowImportedRecords = true;
    bool FRecoverInquiry = false, FAlwaysUseAutoControl = false, FEmptyImportBuffer = false;
    bool FRunRegistration = false, FRunInquiry = false, FUseOneControlNo = false, FRegistrationPreload = false;
    int FRegtSteps = 1, FRetainLogs = 1000, FStateTaxRate = 0;
    QStringList FManualImportDMS, FTransactionSpec;
    QList<QPair<QString, QList<QPair<QString, QString>>>> FCopyMaps;
    QList<QPair<QString, QString>> FLinks;

    std::unique_ptr<TQuorMessage> FQuorMessage;
    std::unique_ptr<TStateSpecific> FStateSpecific;
    std::unique_ptr<TConfidAgreement> FConfidAgree;
    std::array<std::unique_ptr<TLogFile>, 9> FLogs;
    std::unique_ptr<TCompany> FCompany;
};

// The one application object of the run; nullptr outside its lifetime. Tests create and free
// their own object per temporary data root.
extern TCustomQuorApplication* QuorApp;
