#pragma once
#include <QString>

#include <functional>

// What the data modules, the new-record defaults and the encryption migration need of the
// application object, the current company and the settings. The composition root fills it once
// (and the company functions follow the current company); tests fill it with fixed values.
// Every function may be left empty: the accessors then give the default named beside it.
struct TModuleEnvironment {
    QString DataPath;  // shared data folder ("dbData")
    QString TblsPath;  // reference-table folder ("dbTables", "MarlowTbls")
    QString BasePath;  // base folder (only the migration visits it)

    std::function<QString()> CompanyPath;  // current company's folder; "" when none
    std::function<int()> CompanyId;        // 0 when none
    std::function<QString()> MarlowCode;   // company's host code; ""
    std::function<QString()> DMVLicense;   // company's DMV licence; ""

    std::function<QString()> UserId;       // setting UserId; ""
    std::function<QString()> CommVer;      // communications version; ""
    std::function<int()> RegProcType;      // setting RegProcType; 1 (two-step)
    std::function<int()> NewTransProc;     // CONFIG.INI NewTransProc; 0
    std::function<QString()> ManualOrigin; // import-origin code of a hand-entered deal; "MANM"
    std::function<int()> EncDBUpdtVer;     // setting EncDBUpdtVer; 0
    std::function<void(int)> SetEncDBUpdtVer;

    // Bundle status of a deal at the document-image service: bundle id and the number of saved
    // documents as text. Empty function: no bundle id and no documents.
    std::function<void(const QString& control, QString& bundleId, QString& savedDocuments)> BundleStatus;

    QString CurrentCompanyPath() const { return CompanyPath ? CompanyPath() : QString(); }
    int CurrentCompanyId() const { return CompanyId ? CompanyId() : 0; }
    QString CurrentMarlowCode() const { return MarlowCode ? MarlowCode() : QString(); }
    QString CurrentDMVLicense() const { return DMVLicense ? DMVLicense() : QString(); }
    QString CurrentUserId() const { return UserId ? UserId() : QString(); }
    QString CurrentCommVer() const { return CommVer ? CommVer() : QString(); }
    int CurrentRegProcType() const { return RegProcType ? RegProcType() : 1; }
    int CurrentNewTransProc() const { return NewTransProc ? NewTransProc() : 0; }
    QString CurrentManualOrigin() const { return ManualOrigin ? ManualOrigin() : QStringLiteral("MANM"); }

    // The company folder of a company id below DataPath: "Company " + id.
    QString CompanyFolder(int companyId) const;

    // The environment the modules read; set by the composition root before creating them.
    static const TModuleEnvironment& Current();
    static void Set(const TModuleEnvironment& environment);
};
