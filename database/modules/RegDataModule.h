#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

#include "database/crypto/EncQuery.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"

class QComboBox;
class TModuleDatabases;

// The central data module: names the local databases (TModuleDatabases) and holds the shared
// tables and queries every subsystem works through, with the record-level helpers of the
// registration, template, lienholder and temporary-tag rows.
//
// Expects TModuleEnvironment::Current() to be filled and the tables to exist (the catalogue
// pass ran). No table is open after construction; tables open on demand. The registration
// tables keep their companion rows (QzRegt2 family, joined on Control) in step: a companion row
// is created when a deal without one becomes current, and companion rows without a deal are
// removed when the deal table closes. Those handlers show an error box and swallow the error;
// every other helper lets EDatabaseError reach the caller. User-interface thread only.
class TRegDataModule {
public:
    TRegDataModule();
    ~TRegDataModule();
    TRegDataModule(const TRegDataModule&) = delete;
    TRegDataModule& operator=(const TRegDataModule&) = delete;

    // The one instance of the run (nullptr before the main window created it).
    static TRegDataModule* Instance();

    TModuleDatabases& Databases() { return *Dbs; }

    // --- registration family (company database, enciphered) ---
    TEncTable RegTbl, RegCommTbl, RegPurgeTbl, RegImportTbl, RegTempTagTbl, RegXfrTbl, dtReg, RegFindTbl;
    TEncTable RegtTbl2, RegTempTagTbl2, RegXfrTbl2, RegCommTbl2, RegPurgeTbl2, RegImportTbl2;
    // --- inquiries ---
    TEncTable InqTbl, dtInq, dtInqXfer, InqListTbl, InqFindTbl, InqArchTbl, InqRepTbl, InqPreTbl, InqRegTbl;
    TEncTable QADebitFeeTbl;
    // --- templates, consolidated dealers, logos (company database) ---
    TTable DefTemplateTbl, FindKeyTbl, dtDefTemplateList, DefaultsTbl, DefaultTempTbl;
    TQuery qryGetDefaultTempId;
    TTable dtConsDealer, dtConsDlrList, LogoTbl, LogoBckTbl;
    // --- shared data folder ---
    TEncTable dtOwner, dtOwnerList;
    TTable dtLien, dtLienList, dtCompany, dtDealer, dtDealerList, dtInsCo, QzIvSelectTbl, dtSuspense;
    TQuery sqLienName, sqLienCode1, sqLienCode2, sqLienCustNo;
    // --- reference tables ---
    TTable MakeTbl, RegMakeTbl, BodyTbl, BodyMapTbl, MakeMapTbl, StateCdTbl;
    TQuery sqZip;

    // --- hand-over lists and flags ---
    QStringList RegSelList, InqSelList, XLSControlList, LienHoldersNameList, LienHoldersCustNo;
    QList<int> RegSelStatus;  // the status letter's character code of each RegSelList entry
    bool RegSelListWritten = true;
    // RegSelList was replaced (by Get Deals, or by Open in the list while the entry form is
    // shown): an entry form already shown saves its deal and takes the new list over.
    bool RegSelListFresh = false;
    bool InqSelListWritten = true;
    bool IsReplacementTempTag = false;
    bool IsLocalLocate = false;

    // Index name of RegTbl; writing it reopens RegTbl ordered by that index.
    const QString& SortFieldName() const { return FSortFieldName; }
    void SetSortFieldName(const QString& indexName) { OpenRegTbl(indexName); }
    bool OpenRegTbl(const QString& indexName);

    void OpenVehTbls();
    void CloseVehTbls();
    void ClearCommTbl(TTable& table);

    QString GetVehUse(const QString& bodyCode);
    QString GetMakeCodeFromDesc(const QString& makeCode);

    void LoadLienHoldersToList();
    void LoadLienHolders(QComboBox& combo) const;
    void LoadLienCustNo(QComboBox& combo) const;
    // LienholderId of the first lienholder with that customer number; -1 for none or empty input.
    int LienCodeExists(const QString& custNo);
    // Rewrites LienPriv.txt in the data folder with the favourite lienholders.
    void SaveLienFavorites();

    bool OfflineRecordsExists();
    void GetOfflineRecords(QStringList& list);
    bool ErrorOfflineRecordsExists();

    // Lowest id from 1 upward that no row holds.
    int GetNewLienID();
    int GetNewOwnerId();
    int GetNewDealerId();
    int GetNewConsDealerId();

    static QString GetTransactionStatusString(const QString& status);
    static QString GetTagCodeString(const QString& tagCode);

    // Descriptions of the templates, each with its Id.
    void GetDefaultsList(QList<std::pair<QString, int>>& list);
    int CurrentDefaultTemplate();
    void SetCurrentDefaultTemplate(int id);
    QString CurrentDefaultTemplateName();
    void SetCurrentDefaultTemplateName(const QString& description);

    // Re-points the company database at the current company's folder; open tables stay open.
    void ResetCompanyDBPath();
    void RegTblReadOnly(bool) {}
    // Each post is written through at once; kept for the callers that ask for it.
    void DBIPostChanges(TDataSet& dataSet);

    // Temporary tags and recovered deals.
    bool CrossingTempTagLimit(const QString& dealControl);
    bool IsTempTagParentControlIdFound(const QString& dealControl);
    void UpdateTempTagRecordFromTnR(QStringList* tempTagList, const QStringList* dealList);
    QString AddTempTAG(TTable& tbl, TTable& tbl2, const QString& cntrNbr, QString& control, const QString& rc);
    void DoAfterRecover(const QString& control);
    void UpdateBundleID(const QString& control, TTable& table);
    void PurgeQADebitFeeDB();

    // Removes a deal: its main row and its companion row, in one transaction (no inventory is
    // touched). False when no main row has that control number.
    bool DeleteDeal(const QString& control);
    // Gives a deal a new control number: main and companion rows in one transaction, so the
    // companion is not dropped as an orphan. A deal that holds a document bundle id keeps its
    // number (the bundle is filed under it); an empty or unchanged number counts as in use.
    enum class TRenameResult { Renamed, NotFound, InUse, HasBundle };
    TRenameResult RenameDeal(const QString& oldControl, const QString& newControl);

    // The text shown by the standard template's guard.
    static inline const QString StandardTemplateWarning = QStringLiteral("The standard default template cannot be renamed.");

private:
    void Wire();
    TTable* CompanionOf(TDataSet& main);
    void METOpen(TDataSet& ds);
    void METClose(TDataSet& ds);
    void METEdit(TDataSet& ds);
    void METPost(TDataSet& ds);
    void METScroll(TDataSet& ds);
    void DefTemplateTblBeforeEdit(TDataSet& ds);
    void DefTemplateTblNewRecord(TDataSet& ds);
    int LowestFreeId(TTable& table, const QString& field);

    std::shared_ptr<TModuleDatabases> Dbs;
    QString FSortFieldName;
};
