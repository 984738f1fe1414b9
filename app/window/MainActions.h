/*
 * Defines the action names as compile-time Latin-1 views over string literals, which last for the
 * whole run, so a view can be kept or copied without care for its lifetime. A constant and its
 * text often differ, and the text is what a lookup by object name compares, letter case included.
 * The closing array repeats each constant by hand: a new name has to be entered there as well, or
 * code that walks the array will pass over it.
 */
#pragma once
#include <QLatin1StringView>

// The object names of the main window's actions (menus and navigation pane), named once: the
// window makes its actions under them and the wiring objects look them up by them
// (TMainForm::Action).
namespace MainActions {
// File
inline constexpr QLatin1StringView LogonAsNewUser{"LogonasNewUser1"};
// The menu texts, apart from the ViewLog group, carry a trailing 1 that the constants leave off,
// so a text typed from the constant's name would not match.
inline constexpr QLatin1StringView CloseActiveWindow{"CloseActiveWindow1"};
inline constexpr QLatin1StringView CloseAll{"CloseAll1"};
inline constexpr QLatin1StringView Exit{"Exit1"};
// Tools
inline constexpr QLatin1StringView TransactionList{"TransactionList1"};
inline constexpr QLatin1StringView Recover{"Recover1"};
inline constexpr QLatin1StringView Export{"Export1"};
inline constexpr QLatin1StringView Synchronize{"Synchronize1"};
inline constexpr QLatin1StringView SyncOffline{"SyncOffline1"};
inline constexpr QLatin1StringView InventoryUpdate{"InventoryUpdate1"};
inline constexpr QLatin1StringView Backup{"Backup1"};
inline constexpr QLatin1StringView Restore{"Restore1"};
inline constexpr QLatin1StringView RebuildAll{"RebuildAll1"};
// The seven ViewLog texts have no trailing 1, unlike the other menu names; here constant and text
// are the same, and adding the digit for uniformity would break the match.
inline constexpr QLatin1StringView ViewLogRestore{"ViewLogRestore"};
inline constexpr QLatin1StringView ViewLogRebuild{"ViewLogRebuild"};
inline constexpr QLatin1StringView ViewLogDaily{"ViewLogDaily"};
inline constexpr QLatin1StringView ViewLogErrors{"ViewLogErrors"};
inline constexpr QLatin1StringView ViewLogComm{"ViewLogComm"};
inline constexpr QLatin1StringView ViewLogBackup{"ViewLogBackup"};
inline constexpr QLatin1StringView ViewLogUpdates{"ViewLogUpdates"};
inline constexpr QLatin1StringView Options{"Options1"};
// Window
inline constexpr QLatin1StringView Cascade{"Cascade1"};
inline constexpr QLatin1StringView Tile{"Tile1"};
inline constexpr QLatin1StringView Arrange{"Arrange1"};
inline constexpr QLatin1StringView MinimizeAll{"MinimizeAll1"};
// The menu bar's own commands
inline constexpr QLatin1StringView Ostrel{"Ostrel1"};
inline constexpr QLatin1StringView Messages{"Messages1"};
inline constexpr QLatin1StringView Updates{"Updates1"};
// Help
inline constexpr QLatin1StringView Contents{"Contents1"};
inline constexpr QLatin1StringView LiveChat{"LiveChat1"};
inline constexpr QLatin1StringView SupportOnWeb{"SupportOnWeb1"};
inline constexpr QLatin1StringView ContactUs{"ContactUs1"};
inline constexpr QLatin1StringView RemoteSupport{"RemoteSupport1"};
inline constexpr QLatin1StringView ReleaseNotes{"ReleaseNotes1"};
inline constexpr QLatin1StringView About{"About1"};
// Navigation pane: Process
inline constexpr QLatin1StringView Accounting{"actAccounting"};
// Pane texts take an act prefix in place of the menu's trailing 1, which keeps actInventory apart
// from names such as InventoryUpdate1.
inline constexpr QLatin1StringView Inventory{"actInventory"};
// The text has an extra Show and a shortened word, as does the registration list below; neither
// can be built from the constant's name.
inline constexpr QLatin1StringView InquiryList{"actShowInqList"};
inline constexpr QLatin1StringView RegistrationList{"actShowRegList"};
inline constexpr QLatin1StringView PurchaseOrder{"actPurchaseOrder"};
// Navigation pane: Reports
inline constexpr QLatin1StringView InventoryReports{"actCIMReports"};
inline constexpr QLatin1StringView InquiryReports{"actInqReports"};
inline constexpr QLatin1StringView BundleReports{"actBundleReports"};
inline constexpr QLatin1StringView RegistrationReports{"actRegReports"};
inline constexpr QLatin1StringView DmvForms{"actDMVForms"};
inline constexpr QLatin1StringView CompleteReports{"actCompleteReports"};
inline constexpr QLatin1StringView SuspenseReports{"actSuspenseReports"};
// The one pane text without the lower-case act prefix: it starts with a capital A, so a
// case-sensitive test for act would miss it.
inline constexpr QLatin1StringView QaFees{"ActionQADebitReport"};
// Navigation pane: Communication
inline constexpr QLatin1StringView CommSetup{"actCommSetup"};
inline constexpr QLatin1StringView PasswordUpdate{"actPasswordUpdate"};
// Navigation pane: Maintenance
inline constexpr QLatin1StringView Insurance{"actInsurance"};
// The text says Lien where the constant says Lienholder; ConsolidatedMaint is likewise shortened,
// to Cons.
inline constexpr QLatin1StringView LienholderMaint{"actLienMaint"};
inline constexpr QLatin1StringView OwnerMaint{"actOwnerMaint"};
inline constexpr QLatin1StringView CompanyMaint{"actCompanyMaint"};
inline constexpr QLatin1StringView ConsolidatedMaint{"actConsMaint"};
inline constexpr QLatin1StringView DefineDefaults{"actDefineDefaults"};
// Shortened to PassPref in the text, while the similar PasswordUpdate keeps the full word, so the
// two follow no common rule.
inline constexpr QLatin1StringView PasswordPreference{"actPassPref"};

// Every name above.
inline constexpr QLatin1StringView All[] = {
    LogonAsNewUser, CloseActiveWindow, CloseAll, Exit,
    TransactionList, Recover, Export, Synchronize, SyncOffline, InventoryUpdate, Backup, Restore, RebuildAll,
    ViewLogRestore, ViewLogRebuild, ViewLogDaily, ViewLogErrors, ViewLogComm, ViewLogBackup, ViewLogUpdates, Options,
    Cascade, Tile, Arrange, MinimizeAll,
    Ostrel, Messages, Updates,
    Contents, LiveChat, SupportOnWeb, ContactUs, RemoteSupport, ReleaseNotes, About,
    Accounting, Inventory, InquiryList, RegistrationList, PurchaseOrder,
    InventoryReports, InquiryReports, BundleReports, RegistrationReports, DmvForms, CompleteReports, SuspenseReports,
    QaFees,
    CommSetup, PasswordUpdate,
    Insurance, LienholderMaint, OwnerMaint, CompanyMaint, ConsolidatedMaint, DefineDefaults, PasswordPreference,
};
} // namespace MainActions
