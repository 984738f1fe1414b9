#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "database/engine/Table.h"
#include "inventory/SerialRules.h"

class TDatabase;
class TModuleDatabases;
class TInvPoComm;

enum TReturnCode { rcSuccess, rcFailure };

// One wanted item of a deal (plate, year sticker, second sticker).
struct TInvInfo {
    bool Issue = false;
    int SelectId = 0;
    QString Serial;
    QString Id;
};

struct TInvRec {
    TInvInfo PlateRec;
    TInvInfo StickerRec;
    TInvInfo UnstickerRec;
};

// An item of a pick list: its text and the id it stands for.
struct TInvListItem {
    QString Text;
    int Id = 0;
    bool operator==(const TInvListItem&) const = default;
};

// The inventory data module: series and items of plates, decals and temporary tags, the
// inventory types, the station's identity, the purchase-order working tables and the list of
// status changes to report to the state. It alone reserves items, changes their status and
// keeps the per-series counters (available A, unassigned U, assigned S, count) in step.
//
// Tables: the series, items, stations, purchase-order and exchange tables live in the current
// company's database ("dbCompany"); the inventory types and masks in the shared data folder
// ("dbData"). Every operation that changes tables is one transaction on the company database:
// it happens whole or not at all. Values are compared as bound parameters.
//
// Boolean results follow the old convention: most operations return true on FAILURE (named
// per operation). InvSetStatus is the one wrapper that answers in plain terms.
//
// Database errors of InvGet, InvUpdate and ModifyInv reach the caller (EDatabaseError); the
// others named below catch theirs and show their message. User-interface thread only.
class TInvDM : public QObject {
    Q_OBJECT
    // First member: the databases outlive every table of the module.
    std::shared_ptr<TModuleDatabases> Databases;

public:
    explicit TInvDM(QObject* parent = nullptr);
    ~TInvDM() override;

    // The one module of the run (set by its creator; nullptr when none exists).
    static TInvDM* Instance();

    // --- tables (public: the lists, dialogs and exchanges work on them) ------------------
    TTable InvMasterTbl;    // QzIvMaster
    TTable InvDetailTbl;    // QzIvDetail
    TTable StationTbl;      // QzStations
    TTable IvSelectTbl;     // QzIvSelect (data folder)
    TTable IvMaskTbl;       // QzIvMask (data folder)
    TTable NivaPosTbl;      // NivaPos
    TTable NivaPosWipTbl;   // NivaPosWip
    TTable NivaInvPosTbl;   // NivaInvPos
    TTable NivaPosTmpTbl;   // NivaPosTmp
    TTable NivaInvxlistTbl; // NivaInvxlist

    TDatabase& CompanyDb();
    TDatabase& DataDb();

    // --- opening and paths --------------------------------------------------------------
    void OpenTables();
    void CloseTables();
    // A table that fails to open is skipped; the others still open.
    void OpenPosTables();
    void ClosePosTables();
    // Re-points the company tables at the current company's folder and reopens both groups.
    void ResetCompanyDBPath();
    // IvTerminalId of the first station row (codes filled first); "" when unreadable.
    QString GetTerminalID();
    // Fills the first station row's empty security code and terminal id with the machine id.
    void FillStationCodes();

    // --- reservation and status (true = failure) -----------------------------------------
    // A reservation names the deal it is for (control) where the caller knows it.
    bool InvGet(int IvDescId, QString& serial, QString& tagCode, QString& itemId, bool Presearch,
                const QString& control = QString());
    bool InvGet(const QString& tagCode, QString& serial, QString& itemId, bool Presearch,
                const QString& control = QString());
    bool InvGet(const QString& tagType, const QString& tagCode, QString& serial, QString& itemId);
    // Gives back every item still reserved (V) for the deal, but the keep serials; the
    // "tag code serial" of each item given back.
    QStringList ReleaseReservedFor(const QString& control, const QStringList& keep = {});
    // The live deal (not void) that an item held out of the free stock is for, or that carries
    // it; "" when none. An item the stock does not know has none.
    QString DealHolding(const QString& serial, const QString& tagCode);
    // True = item not found or return reason refused.
    bool InvUpdate(const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                   const QString& control, const QString& reason);
    bool InvUpdatePreSynced(const QString& status, const QString& serial, const QString& tagCode,
                            const QDateTime& when, const QString& control, const QString& reason);
    // InvUpdate answering rcSuccess when the item changed, rcFailure when not.
    TReturnCode InvSetStatus(const QString& status, const QString& serial, const QString& tagCode,
                             const QDateTime& when, const QString& control, const QString& reason);
    // Applies a deal's status to its plate and sticker; the deal row (positioned) is posted in
    // the same transaction as the items.
    void ModifyInv(const QString& status, const QString& reason, TDataSet& regTable);
    // True = reason known or not needed; false = dialog cancelled.
    bool GetIvReturnedCode(const QString& status, QString& reason, const QString& serial = QString());
    bool GetIvPoliceId(const QString& status, QString& text);
    // True = every wanted item reserved; false = nothing reserved (all or nothing).
    bool IssueInventory(TInvRec& rec);
    bool GetInventory(TInvInfo& info);
    bool UpdateInventoryStatus(const QString& status, TInvRec& rec, const QString& control);

    // --- look-ups --------------------------------------------------------------------------
    static QString GetInvStatStr(const QString& status);
    // The calculated fields of NivaInvxlist.
    static QString InventoryStatusText(const QString& status);
    static QString ConditionText(const QString& ivReturn);
    // Year decal tag code: "Y" + the year's last two digits.
    static QString DecalTagCode(const QString& year);
    bool InvGetDesc(const QString& tagCode, QString& item, QString& desc);
    void InvGetDescList(QList<TInvListItem>& list, const QString& tagType1, const QString& tagType2,
                        const QString& tagType3, const QString& plateTagCode);
    void InvGetSeriesList(QList<TInvListItem>& list, const QString& tagType);
    int InvCount(const QString& description);
    // The decal type (tag code) of the available decal item with the serial, oldest series
    // first; "" when stock holds none available.
    QString AvailableDecalType(const QString& serial);
    // The plate type (tag code) of a plate item with the serial, an available one first; "" when
    // stock holds no such plate.
    QString StockPlateType(const QString& serial);
    // The plate (plate) or decal item with the serial, of tagCode when given, else of the first
    // type found (an available one first): its tag code and status letter; false when stock has
    // no such item.
    bool FindItem(const QString& serial, bool plate, QString& tagCode, QString& status);
    int FindDetailId(const QString& serial, int masterId);
    int FindDetailId(const QString& serial, const QString& tagCode);
    int FindDetailId(const QString& serial, const QString& tagCode, QChar& status);
    int FindMasterId(int itemId);
    int FindDecalSelectId(const QString& year);
    int FindMonthDecalSelectId(const QString& month);
    int FindMultiUseSelectId();
    bool LocateMasterRecord(int masterId);
    bool TransferItemsExist();

    // --- ordering support -------------------------------------------------------------------
    int GetQtyOnHand(const QString& tagCode);
    int GetQtyOnOrder(const QString& tagCode);
    int GetSuggestedOrderQty(const QString& tagCode);
    bool NivaInvBelowWaterMark();
    bool NivaPosReceiptItemsExist();

    // --- receiving, clean-up ---------------------------------------------------------------
    // Receives a range (count 0 to 65535, checked before anything is written).
    void UpdateInvTables(const QString& SerialLow, const QString& SerialHigh, const QString& Status,
                         const QString& TagCode, int ReceiptCount);
    bool CreateNewIvMaster(const QString& serial, const QString& tagCode);
    // Appends count items of a series from serial on, stepping under the template.
    void AppendItems(int masterId, QString serial, const QString& stepTemplate, const QString& status, int count);
    // The count serials from first on by the template; raises ESerialRange naming the first
    // serial that the type's items already hold or that the range holds twice, before anything
    // is written.
    QStringList NewSerials(const QString& tagCode, const QString& first, const QString& stepTemplate, int count);
    // "tag code serial" of every serial that two items of one type hold (a station that took a
    // range in twice); such items are never reserved.
    QStringList DuplicateSerials();
    bool InvPurge(const QDate& purgeDate);
    // True when it FAILED (the reason was shown); false after a good recount.
    bool InvResync();
    // Recounts the counters of one series from its items, as InvResync does (no message).
    void RecountSeries(int masterId);

    // --- serial templates --------------------------------------------------------------------
    // The template the first type with the tag code steps its serials by (StepTemplate of its
    // begin and end templates; "" when none); IvSelectTbl stands on it.
    QString SerialFormat(const QString& tagCode);
    // The serial against the type IvSelectTbl stands on (true = valid).
    bool ValidateSeries(const QString& serial);

    // --- shared with the purchase-order window ------------------------------------------------
    // True when beg..end overlaps a row of table with the tag code of the current type;
    // skipRecNo (1-based, 0 none) is left out.
    bool ValidateDuplicateInv(TDataSet& table, const QString& begSerial, const QString& endSerial, int skipRecNo);
    // As ValidateDuplicateInv, naming the series and the serials that clash ("" when none does).
    QString DuplicateInvText(TDataSet& table, const QString& begSerial, const QString& endSerial, int skipRecNo);
    // Books the reported receipt of the current NivaPos line.
    void UpdatePosTables();

    // The exchange object of the run, made on first use and freed with the module.
    TInvPoComm& PoComm();

    // While on, an insert into NivaPosTmp is cancelled at once (its grid cannot add rows).
    void SetNivaPosTmpInsertGuard(bool on);

    // Reads every open table again (after changes made by SQL) and tells the lists.
    void TablesChanged();
    // While one lives, TablesChanged is held back and runs once when the last one ends: a run
    // that changes items deal by deal reads the tables again once, not once per item.
    class TBatch {
    public:
        explicit TBatch(TInvDM* module);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TInvDM* Module;
    };

    bool PreSynced = false;

signals:
    // The inventory list, when open, reloads.
    void InventoryChanged();
    // NivaPos changed: whether it has rows ("&View PO" of the purchase-order window).
    void PosTableChanged(bool hasRows);

private:
    int Batches = 0;
    bool ChangedInBatch = false;
    struct TItem;
    bool ReadItem(int itemId, TItem& item);
    bool Reserve(const QString& masterSql, const QVariantMap& params, QString& serial, QString& tagCode,
                 QString& itemId, bool Presearch, const QString& control = QString());
    bool UpdateItem(const QString& status, const QString& serial, const QString& tagCode, const QDateTime& when,
                    const QString& control, const QString& reason);
    void ApplyCounterChange(int masterId, const QString& oldStatus, const QString& newStatus);
    QString UserId() const;
    QString TodayText() const;
    int SelectId(const QString& tagType, const QString& tagCode);

    std::unique_ptr<TInvPoComm> Comm;
};
