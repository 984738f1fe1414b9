#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

#include "database/engine/Table.h"

class TDatabase;
class TEncBase;
class TModuleDatabases;

// The accounting-interface data module: the six accounting tables of the current company
// ("dbCompany": the KPX and R&R interface records, the posting-template definitions, header and
// detail, and the posting status), their new-record defaults and consistency rules, the version
// stamps that decide which tables go to the maker's host again, the "enabled" rules of the two
// interface records, the purge of old posting rows and a reader of XML tag values kept in memos.
//
// The tables always have the catalogue's layouts: a table still missing when it is opened is
// made by the catalogue (TAIServices::CreateMarlowTable). The interface passwords are stored
// enciphered with the station's field cipher and read in clear through the tables.
//
// One instance lives for the whole run (made by the main window before the catalogue runs).
// Failures: OpenTables swallows errors; the other operations raise EDatabaseError unless named.
// User-interface thread only.
class TdmdAI {
    std::shared_ptr<TModuleDatabases> Databases;  // first: outlives the tables

public:
    TdmdAI();
    ~TdmdAI();
    TdmdAI(const TdmdAI&) = delete;
    TdmdAI& operator=(const TdmdAI&) = delete;

    // The one module of the run (nullptr when none exists).
    static TdmdAI* Instance();

    TTable tblKpxAcctgIntrfc;
    TTable tblRrAcctgIntrfc;
    TTable tblAIPostTmpltDef;
    TTable tblAIPostTmpltHdr;
    TTable tblAIPostTmpltDtl;
    TTable tblAIPostStatus;

    TDatabase& CompanyDb();

    // Opens KPX, R&R, definitions, detail, header and status; any failure is swallowed.
    void OpenTables();
    void CloseTables();
    void OpenKpxAcctgIntrfc();
    void OpenRrAcctgIntrfc();
    void OpenAIPostTmpltDef();
    void OpenAIPostTmplt();  // header, then detail
    void OpenAIPostStatus();
    void CloseKpxAcctgIntrfc();
    void CloseRrAcctgIntrfc();
    void CloseAIPostTmpltDef();
    void CloseAIPostTmplt();

    // The interface record of the active type is enabled (false without a type or table).
    bool Enabled();
    // Its PostingTrigger is "O" or empty.
    bool OvernightPosting();
    bool AIPostTmpltDefEnabled();
    bool AIPostTmpltEnabled();
    // The exchange folder: data root + "AcctgIntrfc/", created when missing.
    QString WSXMLPath();

    // Recomputes Enabled of each open interface record.
    void SetEnabled();
    // Stamps the definition table after the catalogue created and filled it.
    void PrimeAIPostTmpltDef();
    // The same for the definition table of a company folder (the catalogue walks them all).
    void PrimeAIPostTmpltDef(const QString& folder);
    // Deletes the status rows of a company folder older than AcctPurgeDays (logged).
    void PurgeAcct(const QString& companyFolder);
    // Gives a table a new version stamp in its first row (definitions: SeqNo 1).
    void UpdateVersion(TTable& table);
    // Stamps one of the five stamped tables whose FileVersion is still empty.
    void SetFileVersion(TTable& table);
    int NextDefSeqNo();
    bool isDefinitionInUse(int SeqNo);
    bool IsCashDisbJrnlEntry();
    void RemoveDMSSpecificHdrFields();
    void RemoveDMSSpecificDtlFields();
    // Every value between the two tags in the field's text of the current row.
    QStringList GetXMLTagValue(TDataSet& dataSet, const QString& fieldName, const QString& OpenXML_Tag,
                               const QString& CloseXML_Tag);

    // --- shown values (the calculated fields of the old tables) ---------------------------
    // DisplayDescription of the definition with this SeqNo ("" when none).
    QString DefinitionDescription(int seqNo);
    // TargetCoCalc, AccountNoCalc, AccrualCalc, Sign1Calc, Amount1Calc, ControlNoCalc,
    // ControlNo2Calc, PostDescCalc of the detail table's current row.
    QString DetailCalc(const QString& calcName);
    // First 500 characters of the status row's ErrorMessage.
    QString StatusErrorMessageText();

    // --- rules as plain functions ---------------------------------------------------------
    static qint64 NewVersion(qint64 oldVersion, const QDate& today);
    static QString ElementTypeCaption(const QString& elementType);
    static QStringList XMLTagValues(const QString& text, const QString& openTag, const QString& closeTag);
    // The product server of a new KPX record (CONFIG.INI KpxProductServerName and
    // KpxProductServerPassword; a password found there in clear is stored enciphered).
    static QString ProductServerName();
    static QString ProductServerPassword();
    // The port of a new KPX record: CONFIG.INI KpxPortNumber when the installation set one (a
    // demo station points it at its own dealer-system simulator), else DefaultPort.
    static QString NewRecordPort();
    static inline const QString DefaultPort = QStringLiteral("10224");
    // The station's field cipher (the installed encrypted-table set-up's, else one keyed with
    // this machine's key).
    static const TEncBase& Cipher();

    static inline const QString FileVersionText = QStringLiteral("QZ01");
    static inline const QString Suffix = QStringLiteral("*Marlow");

private:
    void OpenTable(TTable& table, int kind);
    bool TableExists(int kind);
    void PrimeFileVersion(TTable& table);
    bool IsStamped(const TTable& table) const;
    int DefinitionSeqOfType(const QString& elementType);
    void ClearFields(TTable& table, const QStringList& fields, bool headerTable);
    bool EnabledOf(TTable& table, int kind, bool trigger);
    // EnabledOf for the station's interface type; false for none or on a database error.
    bool CurrentEnabledOf(bool trigger);
    void OpenIfExists(TTable& table, int kind);
};
