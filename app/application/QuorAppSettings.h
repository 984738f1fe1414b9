#pragma once
#include <QDateTime>
#include <QString>

#include "shell/QuorTypes.h"

// The settings half of the application object: properties over CONFIG.INI (section
// "APPLICATION" of ConfigIni()) read and written at the moment they are used, the per-customer
// dealer-system settings and the Orvin.INI file beside CONFIG.INI.
//
// Each property reads its key with the default of the application object (which may differ from
// the settings facade's default for the same key: every feature gets the default of the object it
// reads through). Nothing is cached except UserId, whose last value is also kept.
//
// The virtual operations are declared in the application object's fixed slot order; the ones
// that depend on its folders, texts or "Project" section are implemented by
// TCustomQuorApplication. Reads never fail (the store answers the default); a write that the
// file refuses throws EIniFileException, except in SaveOrvinConfigValues, which answers false.
class TQuorAppSettings {
public:
    TQuorAppSettings() = default;
    virtual ~TQuorAppSettings() = default;
    TQuorAppSettings(const TQuorAppSettings&) = delete;
    TQuorAppSettings& operator=(const TQuorAppSettings&) = delete;

    // --- virtual operations, in slot order ---------------------------------------------
    virtual int MaxLogSize() const;
    virtual void SetMaxLogSize(int value);
    virtual int ActiveCompanyId() const;
    virtual void SetActiveCompanyId(int value);
    virtual QString UserId() const;
    virtual void SetUserId(const QString& value);
    // In memory only: the first two characters, right-aligned in two ("%2.2s").
    virtual QString UserRole() const;
    virtual void SetUserRole(const QString& value);
    virtual QString StationName() const;
    virtual TStationType StationType() const;
    virtual void SetStationType(TStationType value);
    virtual QString StationData() const;
    virtual void SetStationData(const QString& value);
    // Default: tomorrow 01:00 plus 0 to 149 random minutes; a stored time after 03:30:00 keeps
    // its date and takes the default's time of day. A write stores the value plus 2.592 s.
    virtual QDateTime NextDailyProcessingTime() const;
    virtual void SetNextDailyProcessingTime(const QDateTime& value);
    virtual QDateTime LastDateProcessed() const;
    virtual void SetLastDateProcessed(const QDateTime& value);
    virtual TProcType RegProcType() const;
    virtual void SetRegProcType(TProcType value);
    virtual int FilePurgeDays() const;
    virtual void SetFilePurgeDays(int value);
    virtual int InventoryPurgeDays() const;
    virtual void SetInventoryPurgeDays(int value);
    virtual void SetMessageDisplay(bool value);
    virtual bool MessageDisplay() const;
    virtual int RegPurgeDays() const;
    virtual void SetRegPurgeDays(int value);
    virtual int ReportsPurgeDays() const;
    virtual void SetReportsPurgeDays(int value);
    // Absent key: the drive-root import folder when FnIImport is on, else DMSImportPath.
    virtual QString ImportDir() const;
    virtual void SetImportDir(const QString& value);
    virtual QString ImportExtension() const;
    virtual void SetImportExtension(const QString& value);
    virtual bool FnIImport() const;
    virtual void SetFnIImport(bool value);
    virtual bool GhostedSystemSecurity() const;
    virtual void SetGhostedSystemSecurity(bool value);
    virtual QString RTCFilter() const;
    virtual void SetRTCFilter(const QString& value);
    virtual int PullTicketCopies() const;
    virtual int TitleAppCopies() const;
    virtual int StateTaxCopies() const;
    virtual void SetPullTicketCopies(int value);
    virtual void SetTitleAppCopies(int value);
    virtual void SetStateTaxCopies(int value);
    virtual int InquiryPurgeDays() const;
    virtual void SetInquiryPurgeDays(int value);
    virtual TInquiryRpt InqPrint() const;
    virtual void SetInqPrint(TInquiryRpt value);
    virtual TInquiryRpt PreloadPrint() const;
    virtual void SetPreloadPrint(TInquiryRpt value);
    virtual QString SOSName() const = 0;
    virtual QString ProdVer() const = 0;
    virtual QString ProdBuild() const = 0;
    virtual QString CommVer() const = 0;
    virtual QString SecurityCode() const = 0;
    virtual QString TerminalID() const = 0;
    virtual QString ProductLongName() const = 0;
    virtual QString ProductShortName() const = 0;
    // The stored flag, or the import extension being one of the manual-import dealer systems.
    virtual bool ImportFileSelect() const;
    virtual bool ImportRecordSelect() const;
    virtual void SetImportFileSelect(bool value);
    virtual void SetImportRecordSelect(bool value);
    virtual QString ImportType() const;
    virtual void SetImportType(const QString& value);
    virtual bool PullTicketPrint() const;
    virtual bool StateTaxPrint() const;
    virtual bool TitleAppPrint() const;
    virtual bool ReportPrint() const;
    virtual void SetPullTicketPrint(bool value);
    virtual void SetStateTaxPrint(bool value);
    virtual void SetTitleAppPrint(bool value);
    virtual void SetReportPrint(bool value);
    virtual bool KPXWebSuite() const;
    virtual void SetKPXWebSuite(bool value);
    // Key "ACCTInterface" + the current company's id.
    virtual int AcctInterface() const;
    virtual void SetAcctInterface(int value);
    virtual int AcctPurgeDays() const;
    virtual void SetAcctPurgeDays(int value);
    virtual QString ExportDir() const;
    virtual void SetExportDir(const QString& value);
    virtual QString ExportVendor() const;
    virtual void SetExportVendor(const QString& value);
    virtual bool InquiryBatchMode() const = 0;
    virtual bool RegtBatchMode() const = 0;
    virtual int LastRegtType() const;
    virtual QString LastTemplate() const;
    virtual void SetLastRegtType(int value);
    virtual void SetLastTemplate(const QString& value);
    virtual int LogsPurgeDays() const;
    virtual void SetLogsPurgeDays(int value);
    virtual QDateTime LastLogsPurgeDate() const;
    virtual void SetLastLogsPurgeDate(const QDateTime& value);
    virtual QString LastBackupDir() const;
    virtual void SetLastBackupDir(const QString& value);
    virtual bool MinimizeToTray() const;
    virtual void SetMinimizeToTray(bool value);
    virtual bool ImportImmediate() const;
    virtual void SetImportImmediate(bool value);
    virtual bool LoadWithWindows() const;
    virtual void SetLoadWithWindows(bool value);
    virtual void ConfigureFromIni() = 0;
    virtual QString ReadVersion() const = 0;
    // True when the stored text is not empty.
    virtual bool LogScreen() const;
    virtual QString ImportOrvinType() const;
    virtual void SetImportOrvinType(const QString& value);
    virtual QDateTime EffectiveDateToProcess() const;
    virtual void SetEffectiveDateToProcess(const QDateTime& value);

    // --- further settings ------------------------------------------------------------------
    QString ImportTypeFileOrDirect() const;
    void SetImportTypeFileOrDirect(const QString& value);
    QString ImportXMLFile() const;
    void SetImportXMLFile(const QString& value);
    QString ImportXSLTFile() const;
    void SetImportXSLTFile(const QString& value);
    bool ImportXMLLogging() const;
    void SetImportXMLLogging(bool value);
    bool ImportCommitScreen() const;
    void SetImportCommitScreen(bool value);
    bool ImportDialogSetting() const;
    void SetImportDialogSetting(bool value);
    // True when ImportDialogSetting holds any text at all.
    bool ImportDialogSettingDone() const;
    QString ImportDialogSelection() const;
    void SetImportDialogSelection(const QString& value);
    bool ImportFlushAfter() const;
    void SetImportFlushAfter(bool value);
    QString ImportDefTransType() const;
    void SetImportDefTransType(const QString& value);
    // Empty reads back as "SN"; writing an empty value stores "SN".
    QString DirectImpDefaultImportBy() const;
    void SetDirectImpDefaultImportBy(const QString& value);
    QString DirectImpDefaultImportTransType() const;
    void SetDirectImpDefaultImportTransType(const QString& value);
    int BundleCopies() const;
    void SetBundleCopies(int value);
    int DupCertCopies() const;
    void SetDupCertCopies(int value);
    bool ReportPrinterBundle() const;
    void SetReportPrinterBundle(bool value);
    bool ReportPrinterPrintPullTicket() const;
    void SetReportPrinterPrintPullTicket(bool value);
    bool ReportPrinterDupCert() const;
    void SetReportPrinterDupCert(bool value);
    int RegCertificateAdjLeft() const;
    void SetRegCertificateAdjLeft(int value);
    int RegCertificateAdjTop() const;
    void SetRegCertificateAdjTop(int value);
    bool ShowFeeChange() const;
    void SetShowFeeChange(bool value);
    bool CustomerCheck() const;
    void SetCustomerCheck(bool value);
    bool EnhancedExceptionHandling() const;
    void SetEnhancedExceptionHandling(bool value);
    bool HoverHelp() const;
    void SetHoverHelp(bool value);
    bool DecButton() const;
    void SetDecButton(bool value);
    bool PrintDealData() const;
    void SetPrintDealData(bool value);
    bool MiscInsSave() const;
    void SetMiscInsSave(bool value);
    bool MiscOwnSave() const;
    void SetMiscOwnSave(bool value);
    bool MiscLienSave() const;
    void SetMiscLienSave(bool value);
    bool DisplayReport() const;
    void SetDisplayReport(bool value);
    int HublinkTokenTimeOut() const;
    QString LoginValue() const;
    void SetLoginValue(const QString& value);
    QString DealListSortedValue() const;
    void SetDealListSortedValue(const QString& value);
    QString WelcomeVersion() const;
    void SetWelcomeVersion(const QString& value);
    QString UAcontractVerified() const;
    void SetUAcontractVerified(const QString& value);
    // True when the stored text is not empty.
    bool RandDMode() const;
    // True when the stored text is "Successful" (the default).
    bool EncUpgrade() const;
    bool ShowServiceConnect() const;
    bool DocScanOpt() const;
    void SetDocScanOpt(bool value);
    QString OstrelDEALSDELATONP() const;
    // Stores nothing.
    void SetOstrelDEALSDELATONP(const QString& value);
    bool AllowInTransit() const { return true; }

    // --- per customer number (section named after the customer number) ---------------------
    QString GetOrvinDMS(const QString& cmf) const;
    void SetOrvinDMS(const QString& cmf, const QString& value);
    QString GetEnterpriseID(const QString& cmf) const;
    void SetEnterpriseID(const QString& cmf, const QString& value);
    QString GetStoreID(const QString& cmf) const;
    void SetStoreID(const QString& cmf, const QString& value);
    QString GetOrvinDMSExtn(const QString& cmf) const;
    void SetOrvinDMSExtn(const QString& cmf, const QString& value);
    bool GetMultiStoreSetup(const QString& cmf) const;
    void SetMultiStoreSetup(const QString& cmf, bool value);
    QString GetDirectImpDefaultImportBy(const QString& cmf) const;
    QString GetDirectImpDefaultImportTransType(const QString& cmf) const;
    void SetDirectImpDefaultImportTransType(const QString& cmf, const QString& value);
    bool GetOdometer(const QString& cmf) const;
    void SetOdometer(const QString& cmf, bool value);
    bool GetCashPrice(const QString& cmf) const;
    void SetCashPrice(const QString& cmf, bool value);
    bool GetTotalTrades(const QString& cmf) const;
    void SetTotalTrades(const QString& cmf, bool value);
    bool GetTax1Base(const QString& cmf) const;
    void SetTax1Base(const QString& cmf, bool value);
    bool GetTotalTaxableFees(const QString& cmf) const;
    void SetTotalTaxableFees(const QString& cmf, bool value);

    // Orvin.INI: the CONFIG.INI path without its last four characters, then "Orvin.INI".
    QString OrvinIniFileName() const;
    // Each answers false when a write failed (what was written before the failure stays).
    bool SaveOrvinConfigValues(const QString& cmf, const QString& dms, const QString& entId, const QString& storeId);
    // Also DMSExtn, and "Ent"/"Store" in Orvin.INI section cmf + extension when dms is not blank.
    bool SaveOrvinConfigValues(const QString& cmf, const QString& dms, const QString& entId, const QString& storeId,
                               const QString& dmsExtn);
    // Also MultiStoreDirectImport; the five Boolean keys only for the dealer system "ZNT".
    bool SaveOrvinConfigValues(const QString& cmf, const QString& dms, const QString& entId, const QString& storeId,
                               bool multiStore, bool odometer, bool cashPrice, bool totalTrades, bool tax1Base,
                               bool totalTaxableFees);
    // Reads "Ent", "Store" and MultiStoreDirectImport (default false) of section cmf + dms.
    void LoadOrvinConfigData(const QString& cmf, const QString& dms, QString& entId, QString& storeId,
                             bool& multiStoreSetup) const;
    // Erases Orvin.INI section cmf + extension.
    void DeleteOrvinConfigData(const QString& cmf, const QString& dmsExtn);

protected:
    // What the settings need of the rest of the application object.
    virtual QString DefaultDMSImportPath() const = 0;
    virtual QString DriveRootImportPath() const = 0;
    virtual QString DriveRootExportPath() const = 0;
    virtual bool IsManualImportDMS(const QString& extension) const = 0;
    virtual int CurrentCompanyId() const = 0;

private:
    mutable QString CachedUserId;
    QString Role;
};
