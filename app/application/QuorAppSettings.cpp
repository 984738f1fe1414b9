/*
 * Gives typed access to the station's settings. Getters fetch their value from ConfigIni() through
 * small typed readers, passing a default, and setters write it back through Write(), so nearly
 * nothing is held in the object. Station-wide entries share one section, while per-customer
 * entries use the customer number as the section name. A few getters derive their answer from
 * another setting, the current company or folder defaults that the application class supplies
 * through virtual methods. The Orvin save, load and delete methods build on the per-customer
 * accessors and, in part, on a second ini whose name is derived from the first.
 */
#include "app/application/QuorAppSettings.h"

#include "shell/Errors.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"

#include "platform/Clock.h"

#include <QRandomGenerator>

namespace {
// The section used when a call names none; the per-customer accessors pass the customer number in
// its place.
const QString App = QStringLiteral("APPLICATION");
// Stands in for an empty value in the direct-import settings further down.
const QString SN = QStringLiteral("SN");

// Day 0 and day -1 of the old date system, the defaults of a few date settings.
QDateTime DayZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }
QDateTime DayMinusOne() { return QDateTime(QDate(1899, 12, 29), QTime(0, 0)); }

// The default travels into GetValue as a QVariant. If the returned variant cannot be converted to
// a number, toInt() gives 0 and not def.
int ReadInt(const QString& key, int def, const QString& section = App) {
    return ConfigIni().GetValue(key, itInteger, section, def).toInt();
}
bool ReadBool(const QString& key, bool def, const QString& section = App) {
    return ConfigIni().GetValue(key, itBoolean, section, def).toBool();
}
// With no default given, an entry without text reads as an empty string, which several getters
// below use to test whether anything is stored.
QString ReadStr(const QString& key, const QString& def = QString(), const QString& section = App) {
    return ConfigIni().GetValue(key, itString, section, def).toString();
}
// Has no section parameter, so date settings can only be station-wide.
QDateTime ReadDateTime(const QString& key, const QDateTime& def) {
    return ConfigIni().GetValue(key, itDateTime, App, def).toDateTime();
}
// Takes the type before the section, the reverse of SetValue, so that the section can be left out.
// Nothing is caught here: an exception from the store reaches the setter's caller, which the
// SaveOrvinConfigValues overloads rely on.
void Write(const QString& key, const QVariant& value, TIniValueType type, const QString& section = App) {
    ConfigIni().SetValue(key, value, section, type);
}
} // namespace

// One line per plain property: the key and its default are all that differ.
#define PW_INT_PROP(Name, Key, Def)                                                                 \
    int TQuorAppSettings::Name() const { return ReadInt(QStringLiteral(Key), Def); }                \
    void TQuorAppSettings::Set##Name(int value) { Write(QStringLiteral(Key), value, itInteger); }
// Name forms the method names and Key the stored entry. Both methods use the same Key, so a value
// written by the setter is found again by the getter.
#define PW_BOOL_PROP(Name, Key, Def)                                                                \
    bool TQuorAppSettings::Name() const { return ReadBool(QStringLiteral(Key), Def); }              \
    void TQuorAppSettings::Set##Name(bool value) { Write(QStringLiteral(Key), value, itBoolean); }
// Def is wrapped in QStringLiteral, so it must be a plain string literal, whereas the other
// property macros take an expression.
#define PW_STR_PROP(Name, Key, Def)                                                                 \
    QString TQuorAppSettings::Name() const { return ReadStr(QStringLiteral(Key), QStringLiteral(Def)); } \
    void TQuorAppSettings::Set##Name(const QString& value) { Write(QStringLiteral(Key), value, itString); }
// Def is pasted into the getter as an expression, so a default such as DayZero() is evaluated anew
// at each read.
#define PW_DT_PROP(Name, Key, Def)                                                                  \
    QDateTime TQuorAppSettings::Name() const { return ReadDateTime(QStringLiteral(Key), Def); }     \
    void TQuorAppSettings::Set##Name(const QDateTime& value) { Write(QStringLiteral(Key), value, itDateTime); }

PW_INT_PROP(MaxLogSize, "MaxLogSize", 5)
PW_INT_PROP(ActiveCompanyId, "ActiveCompanyId", 0)

QString TQuorAppSettings::UserId() const {
    // Goes back to the ini on each call and refreshes CachedUserId on the way, so the cached copy
    // matches the latest read or write made through this object.
    CachedUserId = ReadStr(QStringLiteral("UserID"));
    return CachedUserId;
}
void TQuorAppSettings::SetUserId(const QString& value) {
    // Written before the cache is changed: if the write throws, CachedUserId keeps its former
    // value.
    Write(QStringLiteral("UserID"), value, itString);
    CachedUserId = value;
}

// The role lives in memory only and is not written to the ini, so it has to be set again in each
// run.
QString TQuorAppSettings::UserRole() const { return Role; }
// Forces exactly two characters: longer text is cut and shorter text is padded with spaces on the
// left. "ADM" becomes "AD", "A" becomes " A", and an empty value becomes two spaces.
void TQuorAppSettings::SetUserRole(const QString& value) { Role = QStringLiteral("%1").arg(value.left(2), 2); }

QString TQuorAppSettings::StationName() const {
    static const char* const Names[] = {"Single Station",  "F & I Station", "Title Clerk",    "Remote Title Clerk",
                                        "Service Station", "DLDV Station",  "Support Station"};
    // The station type's number is the index into Names, so the order of the texts must follow the
    // values of TStationType. Type 1 gives "F & I Station".
    const int type = int(StationType());
    // StationType() casts whatever number the ini holds, so the range is tested here; 7 or -1
    // gives an empty name instead of a read outside the table.
    return type >= 0 && type < int(std::size(Names)) ? QString::fromLatin1(Names[type]) : QString();
}
TStationType TQuorAppSettings::StationType() const {
    return TStationType(ReadInt(QStringLiteral("StationType"), stSingle));
}
void TQuorAppSettings::SetStationType(TStationType value) {
    Write(QStringLiteral("StationType"), int(value), itInteger);
}
PW_STR_PROP(StationData, "StationData", "")

QDateTime TQuorAppSettings::NextDailyProcessingTime() const {
    // bounded(150) yields 0 to 149 minutes, so the proposed time lies between 01:00 and 03:29. A
    // draw of 95 gives 02:35.
    const int minutes = int(QRandomGenerator::global()->bounded(150));
    // Serves as the default, so with nothing stored the answer is tomorrow at a random time. The
    // draw is not saved, and the next call may answer differently until a caller stores a time.
    const QDateTime proposal(TClock::Instance().Today().addDays(1), QTime(1, 0).addSecs(60 * minutes));
    const QDateTime stored = ReadDateTime(QStringLiteral("NextDailyProcessingTime"), proposal);
    // Only the upper limit is tested, so 00:10 and exactly 03:30 are returned as stored.
    if (stored.time() <= QTime(3, 30, 0))
        return stored;
    // A later time keeps its date but gets the drawn time: the 5th at 14:00 becomes, say, the 5th
    // at 02:35. The ini is left alone, so each call draws again.
    return QDateTime(stored.date(), proposal.time());
}
// The latest time the getter can draw, 03:29:00, becomes 03:29:02.592 and so stays below the
// getter's 03:30 limit.
void TQuorAppSettings::SetNextDailyProcessingTime(const QDateTime& value) {
    // 0.00003 days, so the stored time lies just past the moment the caller computed.
    Write(QStringLiteral("NextDailyProcessingTime"), value.addMSecs(2592), itDateTime);
}
PW_DT_PROP(LastDateProcessed, "LastDateProcessed", DayZero())

TProcType TQuorAppSettings::RegProcType() const { return TProcType(ReadInt(QStringLiteral("RegProcType"), ptTwoStep)); }
// Enum settings are stored as their number, so renumbering the enum would change the meaning of
// values already in an ini.
void TQuorAppSettings::SetRegProcType(TProcType value) { Write(QStringLiteral("RegProcType"), int(value), itInteger); }

PW_INT_PROP(FilePurgeDays, "FilePurgeDays", 60)
PW_INT_PROP(InventoryPurgeDays, "InventoryPurgeDays", 5)
PW_BOOL_PROP(MessageDisplay, "MessageDisplay", false)
PW_INT_PROP(RegPurgeDays, "RegPurgeDays", 30)
PW_INT_PROP(ReportsPurgeDays, "ReportsPurgeDays", 60)

QString TQuorAppSettings::ImportDir() const {
    // Used as the default to find out whether a folder was stored; if it comes back, the folder
    // has to be chosen here.
    static const QString Marker = QStringLiteral("-&");
    const QString value = ReadStr(QStringLiteral("ImportDir"), Marker);
    if (value != Marker)
        return value;
    // The choice is made at each call and not saved, so until a folder is stored, switching
    // FnIImport also switches the import folder.
    if (FnIImport())
        return DriveRootImportPath();
    // Repeats the read with a real default in place of the marker.
    return ReadStr(QStringLiteral("ImportDir"), DefaultDMSImportPath());
}
void TQuorAppSettings::SetImportDir(const QString& value) { Write(QStringLiteral("ImportDir"), value, itString); }

PW_STR_PROP(ImportExtension, "ImportExtension", "")
PW_BOOL_PROP(FnIImport, "FnIImport", false)
PW_BOOL_PROP(GhostedSystemSecurity, "GhostedSystemSecurity", false)
PW_STR_PROP(RTCFilter, "RTCFilter", "")
PW_INT_PROP(PullTicketCopies, "PullTicketCopies", 1)
PW_INT_PROP(TitleAppCopies, "TitleAppCopies", 2)
PW_INT_PROP(StateTaxCopies, "StateTaxCopies", 2)
PW_INT_PROP(InquiryPurgeDays, "InquiryPurgeDays", 30)

TInquiryRpt TQuorAppSettings::InqPrint() const { return TInquiryRpt(ReadInt(QStringLiteral("InquiryPrint"), irShow)); }
void TQuorAppSettings::SetInqPrint(TInquiryRpt value) { Write(QStringLiteral("InquiryPrint"), int(value), itInteger); }
TInquiryRpt TQuorAppSettings::PreloadPrint() const { return TInquiryRpt(ReadInt(QStringLiteral("PreloadPrint"), irShow)); }
void TQuorAppSettings::SetPreloadPrint(TInquiryRpt value) { Write(QStringLiteral("PreloadPrint"), int(value), itInteger); }

// True when the flag is stored or when IsManualImportDMS() accepts the current ImportExtension.
// For such an extension, SetImportFileSelect(false) is stored but this still returns true.
bool TQuorAppSettings::ImportFileSelect() const {
    return ReadBool(QStringLiteral("ImportFileSelect"), false) || IsManualImportDMS(ImportExtension());
}
void TQuorAppSettings::SetImportFileSelect(bool value) { Write(QStringLiteral("ImportFileSelect"), value, itBoolean); }
PW_BOOL_PROP(ImportRecordSelect, "ImportRecordSelect", false)
PW_STR_PROP(ImportType, "DefaultImportedTransactionType", "0")
PW_BOOL_PROP(PullTicketPrint, "PullTicketPrint", false)
PW_BOOL_PROP(StateTaxPrint, "StateTaxPrint", true)
PW_BOOL_PROP(TitleAppPrint, "TitleAppPrint", true)
PW_BOOL_PROP(ReportPrint, "ReportPrint", true)
PW_BOOL_PROP(KPXWebSuite, "KPXWebSuite", false)

int TQuorAppSettings::AcctInterface() const {
    // The company id is joined to the key, so each company has its own entry: company 3 uses
    // "ACCTInterface3". The same call answers for another company once the current one changes.
    return ReadInt(QStringLiteral("ACCTInterface") + QString::number(CurrentCompanyId()), 0);
}
void TQuorAppSettings::SetAcctInterface(int value) {
    // Writes for the company current at this moment, so a switch of company has to come before the
    // call.
    Write(QStringLiteral("ACCTInterface") + QString::number(CurrentCompanyId()), value, itInteger);
}
PW_INT_PROP(AcctPurgeDays, "AcctPurgeDays", 30)

QString TQuorAppSettings::ExportDir() const { return ReadStr(QStringLiteral("ExportDir"), DriveRootExportPath()); }
void TQuorAppSettings::SetExportDir(const QString& value) { Write(QStringLiteral("ExportDir"), value, itString); }
// Some keys in these lists differ from their property name, for example LastLogsPurgeDate, stored
// as "LastLogPurgeDate". Changing a key cuts the property off from values already stored.
PW_STR_PROP(ExportVendor, "ExportVendor", "")
PW_INT_PROP(LastRegtType, "LastRegtType", 0)
PW_STR_PROP(LastTemplate, "LastTemplate", "<none>")
PW_INT_PROP(LogsPurgeDays, "LogsPurgeDays", -1)
PW_DT_PROP(LastLogsPurgeDate, "LastLogPurgeDate", DayMinusOne())
PW_STR_PROP(LastBackupDir, "LastBackupDir", "")
PW_BOOL_PROP(MinimizeToTray, "MinimizeToTray", false)
PW_BOOL_PROP(ImportImmediate, "ImportImmediate", false)
PW_BOOL_PROP(LoadWithWindows, "LoadWithWindows", false)

bool TQuorAppSettings::LogScreen() const { return !ReadStr(QStringLiteral("LogScreen")).isEmpty(); }
PW_STR_PROP(ImportOrvinType, "OrvinImportType", "F")
PW_DT_PROP(EffectiveDateToProcess, "EffectiveDateToProcess", DayZero())

// --- further settings ------------------------------------------------------------------------
PW_STR_PROP(ImportTypeFileOrDirect, "ImportTypeFileOrDirect", "")
PW_STR_PROP(ImportXMLFile, "ImportXMLFile", "")
PW_STR_PROP(ImportXSLTFile, "ImportXSLTFile", "")
PW_BOOL_PROP(ImportXMLLogging, "ImportXMLLogging", false)
PW_BOOL_PROP(ImportCommitScreen, "ImportCommitScreen", false)
PW_BOOL_PROP(ImportDialogSetting, "ImportDialogSetting", false)
bool TQuorAppSettings::ImportDialogSettingDone() const {
    // Reads the key of ImportDialogSetting as text. The boolean getter returns false both for a
    // stored false and for a missing entry; this tells whether the entry holds anything.
    return !ReadStr(QStringLiteral("ImportDialogSetting")).isEmpty();
}
PW_STR_PROP(ImportDialogSelection, "ImportDialogSelection", "")
PW_BOOL_PROP(ImportFlushAfter, "ImportFlushAfter", false)
PW_STR_PROP(ImportDefTransType, "ImportDefTransType", "N")

QString TQuorAppSettings::DirectImpDefaultImportBy() const {
    // The fallback is applied on reading, and the setter stores the value as given, even when
    // empty. The transaction type below works the other way round.
    const QString value = ReadStr(QStringLiteral("DirImpDefaultImportBy"));
    return value.isEmpty() ? SN : value;
}
void TQuorAppSettings::SetDirectImpDefaultImportBy(const QString& value) {
    Write(QStringLiteral("DirImpDefaultImportBy"), value, itString);
}
QString TQuorAppSettings::DirectImpDefaultImportTransType() const {
    return ReadStr(QStringLiteral("DirImpDefaultImportTransType"));
}
void TQuorAppSettings::SetDirectImpDefaultImportTransType(const QString& value) {
    // The fallback is applied on writing, so an empty value is stored as SN, while an entry that
    // was never saved still reads as empty.
    Write(QStringLiteral("DirImpDefaultImportTransType"), value.isEmpty() ? SN : value, itString);
}

PW_INT_PROP(BundleCopies, "BundleCopies", 1)
PW_INT_PROP(DupCertCopies, "DupCertCopies", 1)
PW_BOOL_PROP(ReportPrinterBundle, "ReportPrinterBundle", true)
PW_BOOL_PROP(ReportPrinterPrintPullTicket, "ReportPrinterPrintPullTicket", true)
PW_BOOL_PROP(ReportPrinterDupCert, "ReportPrinterDupCert", false)
PW_INT_PROP(RegCertificateAdjLeft, "ReportRegCertLeft", -1)
PW_INT_PROP(RegCertificateAdjTop, "ReportRegCertTop", -1)
PW_BOOL_PROP(ShowFeeChange, "ShowFeeChange", false)
PW_BOOL_PROP(CustomerCheck, "CustomerCheck", false)
PW_BOOL_PROP(EnhancedExceptionHandling, "EnhancedExceptionHandling", true)
PW_BOOL_PROP(HoverHelp, "HoverHelp", true)
PW_BOOL_PROP(DecButton, "DecBtnStatus", false)
PW_BOOL_PROP(PrintDealData, "PrintDealData", false)
PW_BOOL_PROP(MiscInsSave, "MiscInsSave", false)
PW_BOOL_PROP(MiscOwnSave, "MiscOwnSave", false)
PW_BOOL_PROP(MiscLienSave, "MiscLienSave", false)
PW_BOOL_PROP(DisplayReport, "DisplayReport", false)
int TQuorAppSettings::HublinkTokenTimeOut() const { return ReadInt(QStringLiteral("HublinkTokenTimeout"), 1800); }
PW_STR_PROP(LoginValue, "LoginValue", "")
PW_STR_PROP(DealListSortedValue, "DealListSorted", "")
PW_STR_PROP(WelcomeVersion, "WelcomeVersion", "")
PW_STR_PROP(UAcontractVerified, "UAV", "")
bool TQuorAppSettings::RandDMode() const { return !ReadStr(QStringLiteral("ProductMode")).isEmpty(); }
// A missing entry counts as successful because the default is the very text compared with. The
// comparison is case-sensitive, so any other stored text, even "successful", gives false.
bool TQuorAppSettings::EncUpgrade() const {
    return ReadStr(QStringLiteral("EncUpgrade"), QStringLiteral("Successful")) == QLatin1String("Successful");
}
bool TQuorAppSettings::ShowServiceConnect() const { return ReadBool(QStringLiteral("ServiceConnect"), false); }
PW_BOOL_PROP(DocScanOpt, "DocScanOption", true)
QString TQuorAppSettings::OstrelDEALSDELATONP() const { return ReadStr(QStringLiteral("OstrelDEALSDELATONP")); }
void TQuorAppSettings::SetOstrelDEALSDELATONP(const QString&) {}

// --- per customer number ---------------------------------------------------------------------
QString TQuorAppSettings::GetOrvinDMS(const QString& cmf) const { return ReadStr(QStringLiteral("OrvinIMPDMS"), {}, cmf); }
void TQuorAppSettings::SetOrvinDMS(const QString& cmf, const QString& value) {
    Write(QStringLiteral("OrvinIMPDMS"), value, itString, cmf);
}
QString TQuorAppSettings::GetEnterpriseID(const QString& cmf) const { return ReadStr(QStringLiteral("EnterpriseID"), {}, cmf); }
void TQuorAppSettings::SetEnterpriseID(const QString& cmf, const QString& value) {
    Write(QStringLiteral("EnterpriseID"), value, itString, cmf);
}
QString TQuorAppSettings::GetStoreID(const QString& cmf) const { return ReadStr(QStringLiteral("StoreID"), {}, cmf); }
void TQuorAppSettings::SetStoreID(const QString& cmf, const QString& value) {
    Write(QStringLiteral("StoreID"), value, itString, cmf);
}
QString TQuorAppSettings::GetOrvinDMSExtn(const QString& cmf) const { return ReadStr(QStringLiteral("DMSExtn"), {}, cmf); }
void TQuorAppSettings::SetOrvinDMSExtn(const QString& cmf, const QString& value) {
    Write(QStringLiteral("DMSExtn"), value, itString, cmf);
}
bool TQuorAppSettings::GetMultiStoreSetup(const QString& cmf) const {
    // On for a customer with no entry, whereas LoadOrvinConfigData falls back to false when it
    // reads the same key from the Orvin file.
    return ReadBool(QStringLiteral("MultiStoreDirectImport"), true, cmf);
}
void TQuorAppSettings::SetMultiStoreSetup(const QString& cmf, bool value) {
    Write(QStringLiteral("MultiStoreDirectImport"), value, itBoolean, cmf);
}
QString TQuorAppSettings::GetDirectImpDefaultImportBy(const QString& cmf) const {
    // Looks only in the customer's section: when that is empty the answer is SN, not the
    // station-wide value stored under the same key.
    const QString value = ReadStr(QStringLiteral("DirImpDefaultImportBy"), {}, cmf);
    return value.isEmpty() ? SN : value;
}
QString TQuorAppSettings::GetDirectImpDefaultImportTransType(const QString& cmf) const {
    return ReadStr(QStringLiteral("DirImpDefaultImportTransType"), {}, cmf);
}
void TQuorAppSettings::SetDirectImpDefaultImportTransType(const QString& cmf, const QString& value) {
    Write(QStringLiteral("DirImpDefaultImportTransType"), value.isEmpty() ? SN : value, itString, cmf);
}

// These flags default to true, so a customer for whom nothing was saved has them all on.
#define PW_CMF_BOOL(Name, Key)                                                                       \
    bool TQuorAppSettings::Get##Name(const QString& cmf) const { return ReadBool(QStringLiteral(Key), true, cmf); } \
    void TQuorAppSettings::Set##Name(const QString& cmf, bool value) {                              \
        Write(QStringLiteral(Key), value, itBoolean, cmf);                                          \
    }
PW_CMF_BOOL(Odometer, "OdometerStatus")
PW_CMF_BOOL(CashPrice, "CashPrice")
PW_CMF_BOOL(TotalTrades, "TotalTrades")
PW_CMF_BOOL(Tax1Base, "Tax1Base")
PW_CMF_BOOL(TotalTaxableFees, "TotalTaxableFees")

QString TQuorAppSettings::OrvinIniFileName() const {
    const QString config = ConfigIni().IniFileName();
    // Drops the last four characters, the length of ".ini", so the configuration name must end in
    // a three-letter extension. "Station.ini" gives "StationOrvin.INI" in the same folder.
    return config.left(config.size() - 4) + QStringLiteral("Orvin.INI");
}

bool TQuorAppSettings::SaveOrvinConfigValues(const QString& cmf, const QString& dms, const QString& entId,
                                             const QString& storeId) {
    // The writes are separate and not rolled back. If SetStoreID throws, the first two values are
    // already written, so false can mean partly saved. The other overloads behave alike.
    try {
        SetOrvinDMS(cmf, dms);
        SetEnterpriseID(cmf, entId);
        SetStoreID(cmf, storeId);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TQuorAppSettings::SaveOrvinConfigValues(const QString& cmf, const QString& dms, const QString& entId,
                                             const QString& storeId, const QString& dmsExtn) {
    try {
        SetOrvinDMS(cmf, dms);
        SetEnterpriseID(cmf, entId);
        SetStoreID(cmf, storeId);
        SetOrvinDMSExtn(cmf, dmsExtn);
        // With a blank dms only the customer's entries in the main ini change; an existing section
        // in the Orvin file keeps its old values.
        if (!dms.trimmed().isEmpty()) {
            TProfileIniFile orvin(OrvinIniFileName());
            // The section name is customer number and extension with nothing between them: "1001"
            // and "ABC" give "1001ABC". Loading and deleting have to build the same name.
            orvin.WriteString(cmf + dmsExtn, QStringLiteral("Ent"), entId);
            orvin.WriteString(cmf + dmsExtn, QStringLiteral("Store"), storeId);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TQuorAppSettings::SaveOrvinConfigValues(const QString& cmf, const QString& dms, const QString& entId,
                                             const QString& storeId, bool multiStore, bool odometer, bool cashPrice,
                                             bool totalTrades, bool tax1Base, bool totalTaxableFees) {
    try {
        SetOrvinDMS(cmf, dms);
        SetEnterpriseID(cmf, entId);
        SetStoreID(cmf, storeId);
        SetMultiStoreSetup(cmf, multiStore);
        // Only this exact, case-sensitive dms stores the five price and odometer flags. For any
        // other the arguments are ignored and earlier stored flags stay as they were.
        if (dms == QLatin1String("ZNT")) {
            SetOdometer(cmf, odometer);
            SetCashPrice(cmf, cashPrice);
            SetTotalTrades(cmf, totalTrades);
            SetTax1Base(cmf, tax1Base);
            SetTotalTaxableFees(cmf, totalTaxableFees);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TQuorAppSettings::LoadOrvinConfigData(const QString& cmf, const QString& dms, QString& entId, QString& storeId,
                                           bool& multiStoreSetup) const {
    const TProfileIniFile orvin(OrvinIniFileName());
    // Here dms is the second half of the section name, so it must equal the dmsExtn used when
    // saving for the stored ids to be found.
    entId = orvin.ReadString(cmf + dms, QStringLiteral("Ent"));
    storeId = orvin.ReadString(cmf + dms, QStringLiteral("Store"));
    multiStoreSetup = orvin.ReadBool(cmf + dms, QStringLiteral("MultiStoreDirectImport"), false);
}

void TQuorAppSettings::DeleteOrvinConfigData(const QString& cmf, const QString& dmsExtn) {
    // Removes the section from the Orvin file only. The customer's entries in the main ini remain,
    // so GetEnterpriseID and GetStoreID still return their values.
    TProfileIniFile(OrvinIniFileName()).EraseSection(cmf + dmsExtn);
}
