#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TCustomQuorApplication;
class TDataSet;
class TTable;

// Company types, stored as one letter of " DSFREC" in the same order.
enum TCompanyType { ctUnknown = 0, ctDealer, ctSalvage, ctFleet, ctRental, ctMessenger, ctConsDlr };

// The current company (a dealer or agent site), read from the company table "QzCompny" of the
// shared data folder. Setting Id loads the whole row, makes it the active company
// (ActiveCompanyId) and fixes its folder (data folder + "Company " + id). The object also
// answers look-ups on any company row, hands out and advances the automatic control number,
// keeps the per-company daily-run mark and deletes a company with its folder.
//
// The table is opened for each operation and closed at its end; no cursor stays open between
// calls. A company table that is missing or cannot be opened raises EDatabaseError to the
// caller (the start-up look-up excepted: with no table there is nothing to load). Writers that
// do not find the current row show "Company not found!" and change nothing.
// User-interface thread only.
class TCompany {
public:
    // Loads the active company (ActiveCompanyId) when there is one; an active id that is no
    // longer in the table resets ActiveCompanyId to 0 and removes NextDailyProcessingTime.
    // load: the active company is read from the company list at once (else by LoadActive).
    explicit TCompany(TCustomQuorApplication& app, bool load = true);
    // Reads the active company's row; an active id the list does not hold becomes 0.
    void LoadActive();
    ~TCompany();
    TCompany(const TCompany&) = delete;
    TCompany& operator=(const TCompany&) = delete;

    // --- the loaded row -----------------------------------------------------------------
    int Id() const { return FId; }
    // Loads the company; an id that is not in the table leaves an empty company (Id 0, no
    // folder) and changes no setting.
    void SetId(int value);
    TCompanyType CompanyType() const { return FCompanyType; }
    QString MarlowCode() const { return FMarlowCode; }
    QString DMVLicense() const { return FDMVLicense; }
    QString DMVCode() const { return FDMVCode; }
    QString Name() const { return FName; }
    QString Name2() const { return FName2; }
    QString Address1() const { return FAddress1; }
    QString Address2() const { return FAddress2; }
    QString City() const { return FCity; }
    QString County() const { return FCounty; }
    QString State() const { return FState; }
    QString Zip() const { return FZip; }
    QString ModemPhone() const { return FModemPhone; }
    QString Contact() const { return FContact; }
    QString Phone() const { return FPhone; }
    QString PhoneFax() const { return FPhoneFax; }
    bool UseAutoControl() const { return FUseAutoControl; }
    QString CheckNumber() const { return FCheckNumber; }
    QString SalesRegistrationNumber() const { return FCheckNumber; }
    QString ControlNumber() const { return FNextCntrl; }
    QString MaxPrice() const { return FMaxPrice; }
    QString CompS8() const { return FCompS8; }
    QString InqControlNumber() const { return FInqControlNumber; }
    // "CompS1=..", .., one line per spare column the table has.
    const QStringList& CustomValues() const { return FCustomValues; }
    // Data folder + "Company " + Id, no trailing separator; empty while no company is loaded.
    QString CompanyPath() const { return FCompanyPath; }

    // --- control numbers ----------------------------------------------------------------
    // The next automatic control number when the company numbers deals automatically, else "".
    QString GetNextCntrl() const;
    // Called with the number just used: advances and stores the counter when it is the one
    // proposed; warns and keeps the counter when the user changed it. False when the counter
    // could not be stored (row missing, table error).
    bool PutNextCntrl(const QString& cntrlNo);
    // The counter after text: from the last character leftwards "9" -> "0" and "Z" -> "A" carry
    // on, any other character goes up by one and stops; a carry past the first character puts
    // "1" (from "9") or "A" (from "Z") in front while the text is shorter than 8 characters.
    static QString NextControlNumber(const QString& current);
    bool SetControlNumber(const QString& value);
    bool IncControlNumber();
    // Column CompM2, or CompM1 while the application numbers deals and inquiries alike.
    bool SetInqControlNumber(const QString& value);
    bool IncInqControlNumber();
    QString OtherNumber() const { return FOtherNumber; }
    // Column CompM3 when the table has it; kept in memory in any case.
    bool SetOtherNumber(const QString& value);

    // --- per-company marks ----------------------------------------------------------------
    // Column OvernightDone of the current row (false / nothing written when it is missing).
    bool OvernightDone() const;
    void SetOvernightDone(bool value);
    // False until written in this run; the write also stores the flag in CompS2.
    bool AutoINVU() const { return FAutoINVU; }
    void SetAutoINVU(bool value);
    QDate LastInvReconcile() const { return FLastInvReconcile; }
    // Stored as yyyymmdd text in CompL1.
    void SetLastInvReconcile(const QDate& value);
    int CentralInvCompanyId() const;
    void SetCentralInvCompanyId(int value);
    bool PrintDealData() const;
    void SetPrintDealData(bool value);
    QString GetCustomValues(int index) const;
    void SetCustomValues(int index, const QString& value);

    // --- any company row --------------------------------------------------------------------
    // Name1 of every row in table order, with its CompanyId at the same position of ids.
    void GetCompanyNames(QStringList& names, QList<int>& ids) const;
    int GetCompanyCount() const;
    int GetRecordCount() const { return GetCompanyCount(); }
    static TCompanyType GetCompanyType(const QString& cType);
    static QString GetCompanyCoType(TCompanyType cType);
    QString GetCompanyCMF(int id) const;
    QString GetCMF(int companyId) const;
    QString GetCMF(const QString& companyName) const;
    QString GetNameFromID(int companyId) const;
    QString GetCompanyName(int id) const;
    QString GetCompanyName(const QString& cmf) const;
    int GetCompanyId(const QString& identifier) const;
    int GetCompanyIdFromName(const QString& identifier) const;
    // The CompType letter of a company ("" when none).
    QString GetCompanyType(int id) const;
    QString GetTempTagCompType(const QString& cmf) const;
    void SetTempTagCompType(const QString& cmf, const QString& value);
    // Any column of the company with that id; an invalid QVariant when there is no such row
    // or column.
    QVariant GetCompanyValue(int id, const QString& fieldName) const;
    bool CompCodeExists(const QString& code) const;
    // The lowest positive id no row uses.
    int GetNextFreeCompanyId() const;
    // Whether the customer number is one of the special store codes (setting
    // "SpecialStoreCodes", comma-separated).
    bool SpecialStore(const QString& cmf) const;
    QString GetCurrentCompanyTypeForHost() const;
    QString GetCurrentCompanyType() const;
    QString GetCompanyInvPath() const { return QString(); }
    QString GetConsolidatedValue() const { return QString(); }
    void ResetCompanyValues(int companyId);

    // Deletes the company at the current row of companyTbl (a dataset on the company table):
    // refuses the active company, asks "Delete company?", removes the company folder with
    // everything in it (links are removed, never followed) and deletes the row. True when the
    // row was deleted. Table errors reach the caller (after the row delete was tried).
    bool DeleteCompany(TDataSet& companyTbl);

    // Plain fields no loader fills in this edition.
    QString AccessToken, RefreshToken, ClientID, ClientSecret;
    QDateTime TokenGenerationTime;
    int TokenValidity = 0;
    QString CorpCode;
    bool FeeCalcOnly = false;
    QString RentalLicenseNumber;
    bool UseAutoInq = false;
    QString CompS3, CompS4;
    QString ControlInq;
    bool UseInqAutoControl = false;

private:
    std::unique_ptr<TTable> OpenTable() const;
    bool TableExists() const;
    void Clear();
    void LoadRow(TTable& table);
    // Stores value in column of the current company's row. False (with "Company not found!"
    // when tell is set) when the row is missing; false when the table lacks the column.
    bool StoreColumn(const QString& column, const QVariant& value, bool tell);
    // Column wanted of the first row whose column holds value; invalid when there is none.
    QVariant LookUp(const QString& column, const QVariant& value, const QString& wanted) const;

    TCustomQuorApplication& App;
    int FId = 0;
    TCompanyType FCompanyType = ctUnknown;
    QString FMarlowCode, FDMVLicense, FDMVCode, FName, FName2, FAddress1, FAddress2, FCity, FCounty, FState, FZip;
    QString FModemPhone, FContact, FPhone, FPhoneFax;
    bool FUseAutoControl = false;
    QString FCheckNumber, FNextCntrl, FMaxPrice, FCompS8, FInqControlNumber, FOtherNumber;
    QStringList FCustomValues;
    QString FCompanyPath;
    bool FAutoINVU = false;
    QDate FLastInvReconcile;
};
