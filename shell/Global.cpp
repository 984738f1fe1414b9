/*
 * Turns typed property calls into reads and writes of the station's configuration file, supplying
 * a default when a key is absent. Nearly every getter and setter goes through Store(), which picks
 * the injected store or the shared one, so a setter's value is what the next getter reads. Around
 * that core sit values built from several sources: per-company and per-customer keys, a second ini
 * file for dealer systems, a document-type list opened once, and texts from a string library.
 * These depend on the environment record, so SetEnvironment belongs before them; without it they
 * use fallbacks. Some keys contain the active company id, so that id must be set before the values
 * that hang on it.
 */
#include "shell/Global.h"
#include "shell/Helpers.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"

#include "platform/Clock.h"
#include "platform/PlatformFolders.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

const QStringList SuspenseReportColumns = {
    QStringLiteral("SuspenseCode"), QStringLiteral("SuspenseDesc"), QStringLiteral("DealerNo"),
    QStringLiteral("DealerName"),   QStringLiteral("EffectiveDate"), QStringLiteral("VIN"),
    QStringLiteral("TitleNumber"),  QStringLiteral("TitleStatus"),  QStringLiteral("ServiceDate"),
    QStringLiteral("VehicleNo"),    QStringLiteral("PurchaseDate"), QStringLiteral("TitleComment")};

namespace {
// Section shared by the station-wide settings; the per-customer settings use the customer number
// as section name instead.
const QString App = QStringLiteral("APPLICATION");

// Takes the day from TClock rather than from the system directly, so the defaults built on it
// follow the same clock as the rest of the class.
QDateTime TodayMidnight() { return QDateTime(TClock::Instance().Today(), QTime(0, 0)); }
} // namespace

// The pointer is kept but not owned: nothing here deletes it, so a store passed in must outlive
// this object. Null selects the shared configuration.
TGlobal::TGlobal(TMarlowIniFile* store) : FixedStore(store) {}

// Defined here and not in the header because destroying the unique_ptr to TProfileIniFile needs
// the complete type, which the header only forward-declares.
TGlobal::~TGlobal() = default;

// Returns a modifiable store even from const methods. That is why the setters of other objects and
// const getters alike see one file, and why the const GetOrvinDMS can write.
TMarlowIniFile& TGlobal::Store() const { return FixedStore ? *FixedStore : ConfigIni(); }

// Prefers the company reported by the application and falls back to the stored id when no callback
// is set. Only the ImportLastTemplateId pair uses it; the logo and accounting keys use
// ActiveCompanyId directly, so the two groups can refer to different companies.
int TGlobal::CurrentCompanyId() const {
    return Env.CurrentCompanyId ? Env.CurrentCompanyId() : ActiveCompanyId();
}

// The result has no trailing delimiter, so callers either join with QDir or add their own slash.
QString TGlobal::ConfigFolderPath() const { return QFileInfo(Store().IniFileName()).absolutePath(); }

// Small typed accessors over the store, kept local so each property stays one line.
#define PW_INT(key, def) Store().GetValue(QStringLiteral(key), itInteger, App, (def)).toInt()
// These macros need a string literal as key, because QStringLiteral is applied to it. Properties
// whose key is put together at run time therefore call Store() directly.
#define PW_BOOL(key, def) Store().GetValue(QStringLiteral(key), itBoolean, App, (def)).toBool()
// The default is wrapped in QString so that both a literal and a QString variable can be passed.
#define PW_STR(key, def) Store().GetValue(QStringLiteral(key), itString, App, QString(def)).toString()
// Takes the key, the value and then the type, while SetValue expects the section between value and
// type. The type should match the one the getter reads with.
#define PW_SET(key, value, type) Store().SetValue(QStringLiteral(key), (value), App, (type))

// Station and user.
int TGlobal::ActiveCompanyId() const { return PW_INT("ActiveCompanyId", 0); }
void TGlobal::SetActiveCompanyId(int value) { PW_SET("ActiveCompanyId", value, itInteger); }
QString TGlobal::UserId() const { return PW_STR("UserID", ""); }
void TGlobal::SetUserId(const QString& value) { PW_SET("UserID", value, itString); }
int TGlobal::StationType() const { return PW_INT("StationType", 0); }
void TGlobal::SetStationType(int value) { PW_SET("StationType", value, itInteger); }
QString TGlobal::RemoteTC() const { return PW_STR("RemoteTC", ""); }
void TGlobal::SetRemoteTC(const QString& value) { PW_SET("RemoteTC", value, itString); }
bool TGlobal::GhostedSystemSecurity() const { return PW_BOOL("GhostedSystemSecurity", false); }
QString TGlobal::StationData() const { return PW_STR("StationData", ""); }
void TGlobal::SetStationData(const QString& value) { PW_SET("StationData", value, itString); }
int TGlobal::EncDBUpdtVer() const { return PW_INT("EncDBUpdtVer", 0); }
void TGlobal::SetEncDBUpdtVer(int value) { PW_SET("EncDBUpdtVer", value, itInteger); }
QString TGlobal::EncKeyFailureText() const { return PW_STR("EncKeyFailureText", "MRLWNOSR"); }
bool TGlobal::MigrateRegt2Data() const { return PW_BOOL("MigrateRegt2", true); }
void TGlobal::SetMigrateRegt2Data(bool value) { PW_SET("MigrateRegt2", value, itBoolean); }
// Stored under the key "DoWelcome" but holds text, not a flag: DoWelcome() compares it with the
// product version. The default "True" differs from a version text, so a station without the key is
// welcomed.
QString TGlobal::DidWelcome() const { return PW_STR("DoWelcome", "True"); }
void TGlobal::SetDidWelcome(const QString& value) { PW_SET("DoWelcome", value, itString); }
bool TGlobal::EnhancedExceptionHandling() const { return PW_BOOL("EnhancedExceptionHandling", false); }
bool TGlobal::HoverHelp() const { return PW_BOOL("HoverHelp", true); }
void TGlobal::SetHoverHelp(bool value) { PW_SET("HoverHelp", value, itBoolean); }
bool TGlobal::ValJump() const { return PW_BOOL("ValJump", true); }
void TGlobal::SetValJump(bool value) { PW_SET("ValJump", value, itBoolean); }
bool TGlobal::MessageDisplay() const { return PW_BOOL("MessageDisplay", false); }
void TGlobal::SetMessageDisplay(bool value) { PW_SET("MessageDisplay", value, itBoolean); }

// Daily run, retention and logs.
QDateTime TGlobal::NextDailyProcessingTime() const {
    // A fresh proposal between 23:16:48 today and 01:40:48 tomorrow at every read; a stored time
    // shortly after midnight is kept.
    const int r = QRandomGenerator::global()->bounded(145);
    // 0.97 of a day is 83,808,000 ms, which is 23:16:48; r adds 0 to 144 whole minutes. With r =
    // 60 the proposal is 00:16:48 tomorrow. Spreading the start at random keeps stations from all
    // beginning in the same minute.
    const QDateTime proposal = TodayMidnight().addMSecs(qint64(0.97 * 86400000.0)).addSecs(60 * r);
    // The proposal doubles as the default, so with no stored key both branches below return the
    // same value.
    const QDateTime stored =
        Store().GetValue(QStringLiteral("NextDailyProcessingTime"), itDateTime, App, proposal).toDateTime();
    // Only the time of day is tested, not the date. The limit lies beyond the latest proposal,
    // 01:40:48, so a proposal after midnight that was stored is recognised and kept, while a
    // stored 23:30 is replaced by a fresh proposal. Moving the proposal window means moving this
    // limit too.
    if (stored.time() <= QTime(1, 50, 0))
        return stored;
    // The proposal is not written back, so two reads can give different times. A caller that needs
    // a fixed time must read once and store the result.
    return proposal;
}
void TGlobal::SetNextDailyProcessingTime(const QDateTime& value) {
    // The store receives a time 2.592 seconds later than the argument, so a caller should not
    // expect to read back exactly what it set.
    PW_SET("NextDailyProcessingTime", value.addMSecs(2592), itDateTime);
}
QDateTime TGlobal::LastDateProcessed() const {
    // With no stored value, the station counts as processed at 00:00 of the current day.
    return Store().GetValue(QStringLiteral("LastDateProcessed"), itDateTime, App, TodayMidnight()).toDateTime();
}
void TGlobal::SetLastDateProcessed(const QDateTime& value) { PW_SET("LastDateProcessed", value, itDateTime); }
QString TGlobal::OstrelDEALSDELATONP() const { return PW_STR("OstrelDEALSDELATONP", ""); }
QString TGlobal::NMVTISAccessValue() const { return PW_STR("NMVTISAccessValue", "PERMITTRACELOOKUPBYHOSTRUN"); }
int TGlobal::FilePurgeDays() const { return PW_INT("FilePurgeDays", 60); }
void TGlobal::SetFilePurgeDays(int value) { PW_SET("FilePurgeDays", value, itInteger); }
int TGlobal::RegPurgeDays() const { return PW_INT("RegPurgeDays", 60); }
void TGlobal::SetRegPurgeDays(int value) { PW_SET("RegPurgeDays", value, itInteger); }
int TGlobal::InventoryPurgeDays() const { return PW_INT("InventoryPurgeDays", 5); }
void TGlobal::SetInventoryPurgeDays(int value) { PW_SET("InventoryPurgeDays", value, itInteger); }
int TGlobal::InquiryPurgeDays() const { return PW_INT("InquiryPurgeDays", 0); }
void TGlobal::SetInquiryPurgeDays(int value) { PW_SET("InquiryPurgeDays", value, itInteger); }
int TGlobal::ReportsPurgeDays() const { return PW_INT("ReportsPurgeDays", 60); }
void TGlobal::SetReportsPurgeDays(int value) { PW_SET("ReportsPurgeDays", value, itInteger); }
int TGlobal::ImportPurgeDays() const { return PW_INT("ImportPurgeDays", 7); }
void TGlobal::SetImportPurgeDays(int value) { PW_SET("ImportPurgeDays", value, itInteger); }
// The key is shorter than the method name. Existing files hold the key as spelled in the string,
// so renaming a method must leave its key alone.
int TGlobal::AccountingPurgeDays() const { return PW_INT("AcctPurgeDays", 30); }
void TGlobal::SetAccountingPurgeDays(int value) { PW_SET("AcctPurgeDays", value, itInteger); }
int TGlobal::LogPurgeDays() const { return PW_INT("LogPurgeDays", 30); }
void TGlobal::SetLogPurgeDays(int value) { PW_SET("LogPurgeDays", value, itInteger); }
int TGlobal::LogSizeLimit() const { return PW_INT("LogSizeLimit", 50); }
void TGlobal::SetLogSizeLimit(int value) { PW_SET("LogSizeLimit", value, itInteger); }
QString TGlobal::BackupDir() const { return PW_STR("BackupDir", ""); }
void TGlobal::SetBackupDir(const QString& value) {
    // An empty folder is stored as empty, so that "no backup folder" stays distinguishable from a
    // real path.
    PW_SET("BackupDir", value.isEmpty() ? value : AddBackslash(value), itString);
}
QDateTime TGlobal::LastTimeOfflineSyncProcessed() const {
    // The default is the current moment, evaluated at each read and not saved. Until a time is
    // stored, the interval since the last run therefore measures as about zero.
    return Store()
        .GetValue(QStringLiteral("LastTimeOfflineSyncProcessed"), itDateTime, App, TClock::Instance().Now())
        .toDateTime();
}
void TGlobal::SetLastTimeOfflineSyncProcessed(const QDateTime& value) {
    PW_SET("LastTimeOfflineSyncProcessed", value, itDateTime);
}
int TGlobal::OfflineSyncIntervalInSeconds() const { return PW_INT("OfflineSyncIntervalInSeconds", 3600); }
void TGlobal::SetOfflineSyncIntervalInSeconds(int value) { PW_SET("OfflineSyncIntervalInSeconds", value, itInteger); }
int TGlobal::OfflineSyncIdleTimeAfterInvokeInSeconds() const {
    return PW_INT("OfflineSyncIdleTimeAfterInvokeInSeconds", 30);
}
void TGlobal::SetOfflineSyncIdleTimeAfterInvokeInSeconds(int value) {
    PW_SET("OfflineSyncIdleTimeAfterInvokeInSeconds", value, itInteger);
}
bool TGlobal::ShowOfflineSyncMenu() const { return PW_BOOL("ShowOfflineSync", false); }

// Registration processing and printing.
int TGlobal::TemplateOption() const { return PW_INT("TemplateOption", 0); }
void TGlobal::SetTemplateOption(int value) { PW_SET("TemplateOption", value, itInteger); }
int TGlobal::LAstTemplateUSed() const { return PW_INT("LastTemplateUsed", 1); }
void TGlobal::SetLAstTemplateUSed(int value) { PW_SET("LastTemplateUsed", value, itInteger); }
bool TGlobal::IssueTempTag() const { return PW_BOOL("IssueTempTag", true); }
void TGlobal::SetIssueTempTag(bool value) { PW_SET("IssueTempTag", value, itBoolean); }
bool TGlobal::ImpliedDecimal() const { return PW_BOOL("ImpliedDecimal", true); }
void TGlobal::SetImpliedDecimal(bool value) { PW_SET("ImpliedDecimal", value, itBoolean); }
bool TGlobal::PrintOldRegCard() const {
    // The default depends on the clock: true before the cutoff day, false from that day on. A
    // stored value overrides it either way.
    return PW_BOOL("PrintOldRegCard", TClock::Instance().Today() < QDate(2005, 4, 4));
}
void TGlobal::SetPrintOldRegCard(bool value) { PW_SET("PrintOldRegCard", value, itBoolean); }
int TGlobal::FullPrint() const { return PW_INT("FullPrint", int(irShow)); }
void TGlobal::SetFullPrint(int value) { PW_SET("FullPrint", value, itInteger); }
bool TGlobal::RPTPullTicket() const { return PW_BOOL("RPTPullTicket", true); }
void TGlobal::SetRPTPullTicket(bool value) { PW_SET("RPTPullTicket", value, itBoolean); }
bool TGlobal::RPTRenewal() const { return PW_BOOL("RPTRenewal", true); }
void TGlobal::SetRPTRenewal(bool value) { PW_SET("RPTRenewal", value, itBoolean); }
bool TGlobal::RPTFull() const { return PW_BOOL("RPTFull", false); }
void TGlobal::SetRPTFull(bool value) { PW_SET("RPTFull", value, itBoolean); }
bool TGlobal::RPTdpcd() const { return PW_BOOL("RPTdpcd", false); }
void TGlobal::SetRPTdpcd(bool value) { PW_SET("RPTdpcd", value, itBoolean); }
bool TGlobal::RPTDecal() const { return PW_BOOL("RPTDecal", false); }
int TGlobal::PrintLogo() const { return PW_INT("PrintLogo", 0); }
void TGlobal::SetPrintLogo(int value) { PW_SET("PrintLogo", value, itInteger); }
QString TGlobal::LogoId() const {
    // Each company has its own entry: company 7 uses "LogoID7", and a station without an active
    // company uses "LogoID0". Changing the active company switches the logo at the next read.
    return Store().GetValue(QStringLiteral("LogoID%1").arg(ActiveCompanyId()), itString, App, QString()).toString();
}
void TGlobal::SetLogoId(const QString& value) {
    Store().SetValue(QStringLiteral("LogoID%1").arg(ActiveCompanyId()), value, App, itString);
}

// Deal import and dealer systems.
QString TGlobal::DealImportDir() const {
    // This folder is only the default offered to the store; a configured "ImportDir" wins over it.
    const QString def = Env.ImportPath.isEmpty() ? AddBackslash(TPlatformFolders::ProgramFolder()) + QStringLiteral("IMPORT/")
                                                 : Env.ImportPath;
    // The delimiter is ensured on reading as well as on writing, because the value may come from a
    // hand-edited file or from the environment. Callers append file names straight to the result.
    return AddBackslash(PW_STR("ImportDir", def));
}
void TGlobal::SetDealImportDir(const QString& value) { PW_SET("ImportDir", AddBackslash(value), itString); }
QString TGlobal::DealImportExt() const { return PW_STR("ImportExt", ""); }
void TGlobal::SetDealImportExt(const QString& value) { PW_SET("ImportExt", value, itString); }
// The value "D", in either case, also selects the direct route in GetRoyaltyCalcFlag.
QString TGlobal::ImportOrvinType() const { return PW_STR("OrvinImportType", "F"); }
void TGlobal::SetImportOrvinType(const QString& value) { PW_SET("OrvinImportType", value, itString); }
QString TGlobal::DirectImpConsolidated() const { return PW_STR("OrvinImpConsolidated", ""); }
void TGlobal::SetDirectImpConsolidated(const QString& value) { PW_SET("OrvinImpConsolidated", value, itString); }
QString TGlobal::DirectImpDefaultImportTransType() const { return PW_STR("DirImpDefaultImportTransType", "N"); }
void TGlobal::SetDirectImpDefaultImportTransType(const QString& value) {
    // Emptiness is handled on writing: clearing the choice stores "N". The getter has no check of
    // its own for empty text.
    PW_SET("DirImpDefaultImportTransType", value.isEmpty() ? QStringLiteral("N") : value, itString);
}
QString TGlobal::FileImpDefaultImportTransType() const { return PW_STR("FilImpDefaultImportTransType", "N"); }
void TGlobal::SetFileImpDefaultImportTransType(const QString& value) {
    PW_SET("FilImpDefaultImportTransType", value.isEmpty() ? QStringLiteral("N") : value, itString);
}
QString TGlobal::DirectImpDefaultImportBy() const {
    const QString value = PW_STR("DirImpDefaultImportBy", "");
    // Here emptiness is handled on reading, so a key that is absent and one stored as empty both
    // give "SN". The setter may store an empty text.
    return value.isEmpty() ? QStringLiteral("SN") : value;
}
void TGlobal::SetDirectImpDefaultImportBy(const QString& value) { PW_SET("DirImpDefaultImportBy", value, itString); }
QString TGlobal::ImportLastTemplateId() const {
    // The key carries the current company's id, so company 3 reads "ImportLastTemplateId3" and
    // gets "0" until a template has been remembered for it.
    return Store()
        .GetValue(QStringLiteral("ImportLastTemplateId%1").arg(CurrentCompanyId()), itString, App, QStringLiteral("0"))
        .toString();
}
void TGlobal::SetImportLastTemplateId(const QString& value) {
    Store().SetValue(QStringLiteral("ImportLastTemplateId%1").arg(CurrentCompanyId()), value, App, itString);
}
bool TGlobal::FnIImport() const { return PW_BOOL("FnIImport", true); }
void TGlobal::SetFnIImport(bool value) { PW_SET("FnIImport", value, itBoolean); }
QString TGlobal::ImportXMLFile() const { return PW_STR("ImportXMLFile", ""); }
void TGlobal::SetImportXMLFile(const QString& value) { PW_SET("ImportXMLFile", value, itString); }
// Besides naming the stylesheet, a non-empty value changes the suffix in GetRoyaltyCalcFlag from
// "C" to "X" when the import is not direct.
QString TGlobal::ImportXSLTFile() const { return PW_STR("ImportXSLTFile", ""); }
void TGlobal::SetImportXSLTFile(const QString& value) { PW_SET("ImportXSLTFile", value, itString); }
bool TGlobal::ImportXMLLogging() const { return PW_BOOL("ImportXMLLogging", false); }
void TGlobal::SetImportXMLLogging(bool value) { PW_SET("ImportXMLLogging", value, itBoolean); }
bool TGlobal::ImportDialogSetting() const { return PW_BOOL("ImportDialogSetting", false); }
void TGlobal::SetImportDialogSetting(bool value) { PW_SET("ImportDialogSetting", value, itBoolean); }
bool TGlobal::ImportRetainDeals() const { return PW_BOOL("ImportRetainDeals", false); }
void TGlobal::SetImportRetainDeals(bool value) { PW_SET("ImportRetainDeals", value, itBoolean); }
QString TGlobal::ImportDialogSelection() const { return PW_STR("ImportDialogSelection", ""); }
void TGlobal::SetImportDialogSelection(const QString& value) { PW_SET("ImportDialogSelection", value, itString); }
QString TGlobal::StateCodeforOrvin() const {
    const QString value = PW_STR("StateCodeforOrvin", "");
    return value.isEmpty() ? QStringLiteral("40") : value;
}
QString TGlobal::PdfReader() const {
    const QString value = PW_STR("PdfReader", "");
    // A value of spaces alone counts as not configured. Any other value is returned exactly as
    // stored, including spaces around it.
    return value.trimmed().isEmpty() ? QStringLiteral("xdg-open") : value;
}
QString TGlobal::AcctgIntrfcType() const {
    return Store().GetValue(QStringLiteral("AcctIntrfcType%1").arg(ActiveCompanyId()), itString, App, QString()).toString();
}
void TGlobal::SetAcctgIntrfcType(const QString& value) {
    Store().SetValue(QStringLiteral("AcctIntrfcType%1").arg(ActiveCompanyId()), value, App, itString);
}
// The callback is tested first because calling an empty std::function throws.
bool TGlobal::KpxWebsuite() const { return Env.KpxWebsuite ? Env.KpxWebsuite() : false; }

// Per customer number.
QString TGlobal::GetEnterpriseID(const QString& cmf) const {
    // The customer number is the section and the key is fixed, so each customer has its own block
    // of settings in the file.
    return Store().GetValue(QStringLiteral("EnterpriseID"), itString, cmf, QString()).toString();
}
void TGlobal::SetEnterpriseID(const QString& cmf, const QString& value) {
    Store().SetValue(QStringLiteral("EnterpriseID"), value, cmf, itString);
}
QString TGlobal::GetStoreID(const QString& cmf) const {
    return Store().GetValue(QStringLiteral("StoreID"), itString, cmf, QString()).toString();
}
void TGlobal::SetStoreID(const QString& cmf, const QString& value) {
    Store().SetValue(QStringLiteral("StoreID"), value, cmf, itString);
}
QString TGlobal::GetOrvinDMS(const QString& cmf) const {
    // Reading also upgrades old codes: a value matching one exactly, including case, is replaced
    // in the file and the new code is returned. Callers only need to know the new codes.
    QString value = Store().GetValue(QStringLiteral("OrvinIMPDMS"), itString, cmf, QString()).toString();
    QString renamed;
    if (value == QLatin1String("ReyBatch"))
        renamed = QStringLiteral("ReynoldsDirect");
    else if (value == QLatin1String("Copart"))
        renamed = QStringLiteral("GenericPush");
    if (!renamed.isEmpty()) {
        // This write happens inside a getter, so on the first read of an old code a file that
        // refuses it makes the getter throw. Later reads find the new code and write nothing.
        Store().SetValue(QStringLiteral("OrvinIMPDMS"), renamed, cmf, itString);
        value = renamed;
    }
    return value;
}
void TGlobal::SetOrvinDMS(const QString& cmf, const QString& value) {
    Store().SetValue(QStringLiteral("OrvinIMPDMS"), value, cmf, itString);
}
QString TGlobal::GetOrvinDMSExtn(const QString& cmf) const {
    return Store().GetValue(QStringLiteral("DMSExtn"), itString, cmf, QString()).toString();
}
void TGlobal::SetOrvinDMSExtn(const QString& cmf, const QString& value) {
    Store().SetValue(QStringLiteral("DMSExtn"), value, cmf, itString);
}
QString TGlobal::GetOstrelDealerID(const QString& cmf) const {
    // Unlike its neighbours, this puts the customer number in the key and not in the section:
    // customer 1234 is "Ostrel_D1234" among the station settings.
    return Store().GetValue(QStringLiteral("Ostrel_D") + cmf, itString, App, QString()).toString();
}
void TGlobal::SetOstrelDealerID(const QString& cmf, const QString& value) {
    Store().SetValue(QStringLiteral("Ostrel_D") + cmf, value, App, itString);
}

QString TGlobal::OrvinIniFileName() const {
    const QString name = Store().IniFileName();
    // Drops the last four characters, so the configuration file needs a three-letter extension:
    // "CONFIG.INI" becomes "CONFIGOrvin.INI" in the same folder. An empty name stays empty.
    return name.isEmpty() ? QString() : name.left(name.size() - 4) + QStringLiteral("Orvin.INI");
}

void TGlobal::LoadOrvinConfigData(const QString& cmf, const QString& extension, QString& enterpriseId,
                                  QString& storeId) const {
    const TProfileIniFile orvin(OrvinIniFileName());
    // The section is the customer number followed directly by the extension, for example "1234AB",
    // so one customer can hold a separate pair of ids for each extension. Both output arguments
    // are overwritten, whatever they held.
    enterpriseId = orvin.ReadString(cmf + extension, QStringLiteral("Ent"));
    storeId = orvin.ReadString(cmf + extension, QStringLiteral("Store"));
}

bool TGlobal::SaveOrvinConfigValues(const QString& cmf, const QString& dealerSystem, const QString& enterpriseId,
                                    const QString& storeId, const QString& extension) {
    // Five or six settings are not written as one unit. An exception stops the sequence and gives
    // false, but the values written before it stay, so false does not mean that nothing changed.
    try {
        SetOrvinDMS(cmf, dealerSystem);
        SetEnterpriseID(cmf, enterpriseId);
        SetStoreID(cmf, storeId);
        SetOrvinDMSExtn(cmf, extension);
        // A blank dealer system is still stored for the customer, but the second file is left
        // untouched, so its ids for this extension survive. DeleteOrvinConfigData is the way to
        // remove them.
        if (!dealerSystem.trimmed().isEmpty()) {
            TProfileIniFile orvin(OrvinIniFileName());
            orvin.WriteString(cmf + extension, QStringLiteral("Ent"), enterpriseId);
            orvin.WriteString(cmf + extension, QStringLiteral("Store"), storeId);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void TGlobal::DeleteOrvinConfigData(const QString& cmf, const QString& extension) {
    TProfileIniFile orvin(OrvinIniFileName());
    // Removes the section of this one extension only. The customer's values in the main
    // configuration file remain, and the extension must be spelled as it was when saving.
    orvin.EraseSection(cmf + extension);
}

// Document imaging.
QString TGlobal::OstrelOutputQueueProd() const { return PW_STR("OstrelOutputQueueProd", "5D8E2F61-3B7A-4C19-9E04-6A1F2C7B8D30"); }
QString TGlobal::OstrelOutputQueueTest() const { return PW_STR("OstrelOutputQueueTest", "A27C4E90-1D6B-4F38-8B55-0C9E3D2A7F14"); }
QString TGlobal::OstrelDefaultEnterpriseId() const { return PW_STR("OstrelEnterpriseId", "QZMARLOW01"); }
bool TGlobal::SaveToFile() const { return PW_BOOL("IMGSAVETOFILE", false); }
QString TGlobal::DOCIMAGETYPE() const { return PW_STR("DOCIMAGETYPE", "JPEG"); }
int TGlobal::MaxDocSize() const { return PW_INT("maxdocsize", 1024); }
int TGlobal::MaxDocDimension() const { return PW_INT("maxdocdimension", 2000); }

TProfileIniFile& TGlobal::DocTypeINI() {
    // The first caller opens the list and concurrent callers wait for it; later calls go straight
    // to the return. If the block throws, the flag stays unset and the next call tries again. The
    // path is fixed by the store in use at that first call.
    std::call_once(DocTypeOnce, [this] {
        const QString path = QDir(ConfigFolderPath()).filePath(QStringLiteral("DocT.ini"));
        // A station without its own list starts with the document types shipped beside the
        // program (without any, no document can be saved).
        QFile shipped(QDir(TPlatformFolders::ProgramFolder()).filePath(QStringLiteral("DocT.ini")));
        // An existing list is never replaced, which keeps the station's own changes. The existence
        // test comes first, so the shipped file is opened only when it is needed; if it cannot be
        // opened, nothing is copied.
        if (!QFile::exists(path) && shipped.open(QIODevice::ReadOnly))
            TPrivateFiles::Write(path, shipped.readAll());
        // Created after the copy, so that the object never meets the path before the starting
        // content is there.
        DocType = std::make_unique<TProfileIniFile>(path);
    });
    return *DocType;
}

TDOCValues TGlobal::DocValues(const QString& value) {
    // Fields are counted from 1: "Y,2,REG" gives Enabled "Y", Pages "2" and Code "REG". They stay
    // text; converting the page count is left to the caller.
    TDOCValues values;
    values.Enabled = GetField(value, 1, QLatin1Char(','));
    values.Pages = GetField(value, 2, QLatin1Char(','));
    values.Code = GetField(value, 3, QLatin1Char(','));
    return values;
}

// Product texts.
QString TGlobal::QuorVersion() const { return ResString(Env.StringLibrary, 19002, 50).trimmed(); }
QString TGlobal::ProdVer() const { return ResString(Env.StringLibrary, 19003, 50); }
QString TGlobal::CommVer() const { return ResString(Env.StringLibrary, 19005, 50); }
QString TGlobal::LienholderURL() const { return ResString(Env.StringLibrary, 23001, 50).trimmed(); }
QString TGlobal::LienHolderServiceURL() const {
    // Trimmed before the test, so an address of spaces alone also falls back to the string
    // library.
    const QString configured = PW_STR("LienHolderServiceURL", "").trimmed();
    return configured.isEmpty() ? LienholderURL() : configured;
}
void TGlobal::SetLienHolderServiceURL(const QString& value) { PW_SET("LienHolderServiceURL", value, itString); }
QString TGlobal::MarlowFilesProdURL() const { return PW_STR("MarlowFilesProdURL", "marlowfiles/prod/").trimmed(); }
QString TGlobal::MarlowFilesTestURL() const { return PW_STR("MarlowFilesTestURL", "marlowfiles/test/").trimmed(); }
// Skips the first character and takes up to four more: "V7.21b" gives "Ver7.21". CommVer is not
// trimmed, so a leading space would count as the skipped character; a text of one character or
// none leaves just "Ver".
QString TGlobal::TblVer() const { return QStringLiteral("Ver") + CommVer().mid(1, 4); }

// Stays true until SetDidWelcome is given the current version, and becomes true again when the
// version text changes.
bool TGlobal::DoWelcome() const { return DidWelcome() != QuorVersion(); }

// Builds the flag from an extension and a letter for the import route. A direct import may swap
// the extension for the one listed for the customer's dealer system; other routes use the argument
// as given, or the fixed "MANM" when it is empty or "M".
QString TGlobal::GetRoyaltyCalcFlag(const QString& extension) const {
    const bool direct = ImportOrvinType().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    // Direct import takes precedence: a configured stylesheet matters only when the type is not
    // "D".
    const QString suffix = direct ? QStringLiteral("D") : !ImportXSLTFile().isEmpty() ? QStringLiteral("X") : QStringLiteral("C");
    QString ext = extension;
    // "M" skips the lookup, so a direct import with extension "M" gives "MD" and not "MANM".
    if (direct && ext != QLatin1String("M")) {
        // Without a configured table folder, the TBLS folder beside the configuration file is
        // used.
        const QString tbls = Env.TblsPath.isEmpty() ? ConfigFolderPath() + QStringLiteral("/TBLS/") : AddBackslash(Env.TblsPath);
        QFile list(tbls + QStringLiteral("OrvinDirectImportExtn.txt"));
        // If the list cannot be opened, the caller's extension is kept and only the suffix is
        // added.
        if (list.open(QIODevice::ReadOnly)) {
            // GetOrvinDMS returns upgraded codes, so the list must carry the new names to match.
            // Without a callback the lookup uses an empty customer number.
            const QString dms = GetOrvinDMS(Env.CurrentMarlowCode ? Env.CurrentMarlowCode() : QString());
            // Splitting on runs of line breaks handles both line-ending styles and swallows blank
            // lines between entries.
            const QStringList lines = QString::fromLatin1(list.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]+")));
            for (const QString& line : lines) {
                QString type, extn;
                for (const QString& pair : line.split(QLatin1Char(','))) {
                    const int eq = pair.indexOf(QLatin1Char('='));
                    // Text without "=" is ignored, so headings or stray words in the list do no
                    // harm. Only the first "=" separates, so a value may contain further ones.
                    if (eq < 0)
                        continue;
                    const QString name = pair.left(eq).trimmed();
                    if (name.compare(QLatin1String("OrvinDealImportType"), Qt::CaseInsensitive) == 0)
                        type = pair.mid(eq + 1).trimmed();
                    else if (name.compare(QLatin1String("Extn"), Qt::CaseInsensitive) == 0)
                        extn = pair.mid(eq + 1).trimmed();
                }
                // Field names ignore case, but the dealer system must match exactly. The emptiness
                // test keeps a line without a type from matching a customer without a dealer
                // system. For system "ABC", the line "OrvinDealImportType=ABC, Extn=GP" yields
                // "GPD".
                if (!type.isEmpty() && type == dms) {
                    ext = extn;
                    // The first matching line wins, even when its extension is empty; the result
                    // is then just "D".
                    break;
                }
            }
        }
        return ext + suffix;
    }
    // Example: extension "AB" gives "ABX" with a stylesheet configured and "ABC" without one.
    if (!ext.isEmpty() && ext != QLatin1String("M"))
        return ext + suffix;
    return QStringLiteral("MANM");
}

void TGlobal::ParseDelimited(const QString& text, QChar delimiter, QStringList& list) {
    // Splitting an empty text would add one empty entry, so it is left out and the list stays as
    // it was.
    if (text.isEmpty())
        return;
    // Appends to what the caller's list already holds. Empty fields are kept, so "a,,b" adds three
    // entries and positions remain meaningful.
    list << text.split(delimiter);
}

QString TGlobal::GetLocalIP() {
    const QString host = QHostInfo::localHostName().left(64);
    if (host.isEmpty())
        return QString();
    // This lookup blocks the calling thread until the name is resolved or fails. On failure there
    // are no addresses and the result is an empty string.
    const QHostInfo info = QHostInfo::fromName(host);
    QString last;
    // Keeps overwriting, so with several IPv4 addresses the last one listed is returned, which may
    // be a loopback address. IPv6 entries are skipped.
    for (const QHostAddress& address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            last = address.toString();
    return last;
}

void TGlobal::DocStatusToStr(int status, QString& text) {
    // The numbers have a gap: 5 has no text and is treated like an unknown status. A caller that
    // reuses one variable for several documents must reset it before each call, or the previous
    // text remains.
    switch (status) {
    case 0: text = QStringLiteral("PENDING"); break;
    case 1: text = QStringLiteral("SAVED"); break;
    case 2: text = QStringLiteral("REVIEW"); break;
    case 3: text = QStringLiteral("APPROVED"); break;
    case 4: text = QStringLiteral("REJECTED"); break;
    case 6: text = QStringLiteral("SENT TO DMV"); break;
    default: break;
    }
}
