#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

#include "shell/QuorTypes.h"
#include "shell/StringResources.h"

class TMarlowIniFile;
class TProfileIniFile;

// One entry of the document-type file: "Enabled,Pages,Code".
class TDOCValues {
public:
    QString Enabled;
    QString Pages;
    QString Code;
};

// A deal's transaction type as the registration entry form keeps it.
enum TTransType { ttPEND = 0, ttREGT, ttRENC, ttPNDR };

// Columns of the title suspense report export, in order.
extern const QStringList SuspenseReportColumns;

// What the facade needs of the application object and the data modules; the composition root
// fills it (see TGlobal::SetEnvironment). Every field has a workable default.
struct TGlobalEnvironment {
    // The import folder beside the program (default: program folder + "IMPORT/").
    QString ImportPath;
    // The shared table folder (default: data root + "/Platewell/TBLS/").
    QString TblsPath;
    // The current company's id and host code (default: ActiveCompanyId, empty code).
    std::function<int()> CurrentCompanyId;
    std::function<QString()> CurrentMarlowCode;
    // The web-suite data module's Enabled flag (default: false).
    std::function<bool()> KpxWebsuite;
    // The edition's string-resource library (PlatewellSr); 0 = not loaded.
    TModuleHandle StringLibrary = 0;
};

// The settings facade: one property per station setting. Each keyed property reads or writes
// its key of CONFIG.INI (ConfigIni(), section "APPLICATION" unless noted) at the moment it is
// used; nothing is cached, so every reader sees what any writer stored. Reads never fail (an
// absent or unreadable key gives the default of the key table); a write that the file refuses
// throws EIniFileException. Getters carry the setting's name, setters "Set" + the name;
// settings the program only reads have no setter.
//
// Everything runs on the main thread, except DocTypeINI(), which the document-imaging worker
// may call once the main thread has created it.
class TGlobal {
public:
    // store: the configuration store to use (default: ConfigIni() at every call).
    explicit TGlobal(TMarlowIniFile* store = nullptr);
    ~TGlobal();

    void SetEnvironment(const TGlobalEnvironment& environment) { Env = environment; }
    const TGlobalEnvironment& Environment() const { return Env; }

    // Station and user.
    int ActiveCompanyId() const;
    void SetActiveCompanyId(int value);
    QString UserId() const;
    void SetUserId(const QString& value);
    int StationType() const;
    void SetStationType(int value);
    QString RemoteTC() const;
    void SetRemoteTC(const QString& value);
    bool GhostedSystemSecurity() const;
    QString StationData() const;
    void SetStationData(const QString& value);
    int EncDBUpdtVer() const;
    void SetEncDBUpdtVer(int value);
    // Key text for machines whose serial cannot be read (the cipher is keyed with it).
    QString EncKeyFailureText() const;
    bool MigrateRegt2Data() const;
    void SetMigrateRegt2Data(bool value);
    QString DidWelcome() const;
    void SetDidWelcome(const QString& value);
    bool EnhancedExceptionHandling() const;
    bool HoverHelp() const;
    void SetHoverHelp(bool value);
    bool ValJump() const;
    void SetValJump(bool value);
    bool MessageDisplay() const;
    void SetMessageDisplay(bool value);

    // Daily run, retention and logs.
    QDateTime NextDailyProcessingTime() const;
    void SetNextDailyProcessingTime(const QDateTime& value);
    QDateTime LastDateProcessed() const;
    void SetLastDateProcessed(const QDateTime& value);
    QString OstrelDEALSDELATONP() const;
    // The title-history service's access value (26 capitals) sent with every request; never
    // logged or shown.
    QString NMVTISAccessValue() const;
    int FilePurgeDays() const;
    void SetFilePurgeDays(int value);
    int RegPurgeDays() const;
    void SetRegPurgeDays(int value);
    int InventoryPurgeDays() const;
    void SetInventoryPurgeDays(int value);
    int InquiryPurgeDays() const;
    void SetInquiryPurgeDays(int value);
    int ReportsPurgeDays() const;
    void SetReportsPurgeDays(int value);
    int ImportPurgeDays() const;
    void SetImportPurgeDays(int value);
    int AccountingPurgeDays() const;
    void SetAccountingPurgeDays(int value);
    int LogPurgeDays() const;
    void SetLogPurgeDays(int value);
    int LogSizeLimit() const;
    void SetLogSizeLimit(int value);
    QString BackupDir() const;
    // A non-empty value gets a trailing path delimiter.
    void SetBackupDir(const QString& value);
    QDateTime LastTimeOfflineSyncProcessed() const;
    void SetLastTimeOfflineSyncProcessed(const QDateTime& value);
    int OfflineSyncIntervalInSeconds() const;
    void SetOfflineSyncIntervalInSeconds(int value);
    int OfflineSyncIdleTimeAfterInvokeInSeconds() const;
    void SetOfflineSyncIdleTimeAfterInvokeInSeconds(int value);
    bool ShowOfflineSyncMenu() const;

    // Registration processing and printing.
    // Always two-step processing, whatever the file holds.
    int RegProcType() const { return ptTwoStep; }
    int TemplateOption() const;
    void SetTemplateOption(int value);
    int LAstTemplateUSed() const;
    void SetLAstTemplateUSed(int value);
    bool IssueTempTag() const;
    void SetIssueTempTag(bool value);
    bool ImpliedDecimal() const;
    void SetImpliedDecimal(bool value);
    bool PrintOldRegCard() const;
    void SetPrintOldRegCard(bool value);
    int FullPrint() const;
    void SetFullPrint(int value);
    bool RPTPullTicket() const;
    void SetRPTPullTicket(bool value);
    bool RPTRenewal() const;
    void SetRPTRenewal(bool value);
    bool RPTFull() const;
    void SetRPTFull(bool value);
    bool RPTdpcd() const;
    void SetRPTdpcd(bool value);
    bool RPTDecal() const;
    int PrintLogo() const;
    void SetPrintLogo(int value);
    // Key "LogoID" + ActiveCompanyId.
    QString LogoId() const;
    void SetLogoId(const QString& value);
    // In memory only, false at start.
    bool PrintUTAForm() const { return PrintUTA; }
    void SetPrintUTAForm(bool value) { PrintUTA = value; }

    // Deal import and dealer systems.
    // Always ends in a path delimiter.
    QString DealImportDir() const;
    void SetDealImportDir(const QString& value);
    QString ImportDir() const { return DealImportDir(); }
    void SetImportDir(const QString& value) { SetDealImportDir(value); }
    QString DealImportExt() const;
    void SetDealImportExt(const QString& value);
    QString ImportExt() const { return DealImportExt(); }
    void SetImportExt(const QString& value) { SetDealImportExt(value); }
    QString ImportOrvinType() const;
    void SetImportOrvinType(const QString& value);
    QString DirectImpConsolidated() const;
    void SetDirectImpConsolidated(const QString& value);
    QString DirectImpDefaultImportTransType() const;
    void SetDirectImpDefaultImportTransType(const QString& value);
    QString FileImpDefaultImportTransType() const;
    void SetFileImpDefaultImportTransType(const QString& value);
    QString DirectImpDefaultImportBy() const;
    void SetDirectImpDefaultImportBy(const QString& value);
    // Key "ImportLastTemplateId" + the current company's id.
    QString ImportLastTemplateId() const;
    void SetImportLastTemplateId(const QString& value);
    bool FnIImport() const;
    void SetFnIImport(bool value);
    QString ImportXMLFile() const;
    void SetImportXMLFile(const QString& value);
    QString ImportXSLTFile() const;
    void SetImportXSLTFile(const QString& value);
    bool ImportXMLLogging() const;
    void SetImportXMLLogging(bool value);
    bool ImportDialogSetting() const;
    void SetImportDialogSetting(bool value);
    bool ImportRetainDeals() const;
    void SetImportRetainDeals(bool value);
    QString ImportDialogSelection() const;
    void SetImportDialogSelection(const QString& value);
    QString StateCodeforOrvin() const;
    // The program that shows filled state forms (key "PdfReader"; default "xdg-open").
    QString PdfReader() const;
    // Key "AcctIntrfcType" + ActiveCompanyId.
    QString AcctgIntrfcType() const;
    void SetAcctgIntrfcType(const QString& value);
    bool KpxWebsuite() const;

    // Per customer number (section named by the customer number).
    QString GetEnterpriseID(const QString& cmf) const;
    void SetEnterpriseID(const QString& cmf, const QString& value);
    QString GetStoreID(const QString& cmf) const;
    void SetStoreID(const QString& cmf, const QString& value);
    // Old codes "ReyBatch" and "Copart" are rewritten to "ReynoldsDirect" and "GenericPush".
    QString GetOrvinDMS(const QString& cmf) const;
    void SetOrvinDMS(const QString& cmf, const QString& value);
    QString GetOrvinDMSExtn(const QString& cmf) const;
    void SetOrvinDMSExtn(const QString& cmf, const QString& value);
    // Key "Ostrel_D" + customer number in section "APPLICATION".
    QString GetOstrelDealerID(const QString& cmf) const;
    void SetOstrelDealerID(const QString& cmf, const QString& value);

    // The Orvin file: CONFIG.INI's name with "Orvin.INI" in place of ".INI".
    QString OrvinIniFileName() const;
    void LoadOrvinConfigData(const QString& cmf, const QString& extension, QString& enterpriseId,
                             QString& storeId) const;
    bool SaveOrvinConfigValues(const QString& cmf, const QString& dealerSystem, const QString& enterpriseId,
                               const QString& storeId, const QString& extension);
    void DeleteOrvinConfigData(const QString& cmf, const QString& extension);

    // Online deal service of the installation: output queue ids (production and test region) and
    // the enterprise id of a company without a configured dealer system.
    QString OstrelOutputQueueProd() const;
    QString OstrelOutputQueueTest() const;
    QString OstrelDefaultEnterpriseId() const;

    // Document imaging (read only).
    bool SaveToFile() const;
    QString DOCIMAGETYPE() const;
    int MaxDocSize() const;
    int MaxDocDimension() const;
    // "DocT.ini" beside CONFIG.INI; created on the first call, kept for the facade's life. A
    // missing file starts as a copy of the one shipped beside the program, when there is one.
    TProfileIniFile& DocTypeINI();
    // Splits a document-type value "Enabled,Pages,Code".
    static TDOCValues DocValues(const QString& value);

    // Product texts from the edition's string library.
    QString QuorVersion() const;
    QString ProdVer() const;
    QString CommVer() const;
    QString LienholderURL() const;
    // The lienholder web service's address: the key "LienHolderServiceURL", else string 23001.
    QString LienHolderServiceURL() const;
    void SetLienHolderServiceURL(const QString& value);
    // Base addresses of the maker's file-transfer service for the reference-table updater.
    QString MarlowFilesProdURL() const;
    QString MarlowFilesTestURL() const;
    QString TblVer() const;

    bool DoWelcome() const;
    QString GetRoyaltyCalcFlag(const QString& extension) const;
    static void ParseDelimited(const QString& text, QChar delimiter, QStringList& list);
    static QString GetLocalIP();
    // Leaves text unchanged for an unknown status.
    static void DocStatusToStr(int status, QString& text);

private:
    TMarlowIniFile& Store() const;
    int CurrentCompanyId() const;
    QString ConfigFolderPath() const;

    TMarlowIniFile* FixedStore;
    TGlobalEnvironment Env;
    bool PrintUTA = false;
    std::once_flag DocTypeOnce;
    std::unique_ptr<TProfileIniFile> DocType;
};
