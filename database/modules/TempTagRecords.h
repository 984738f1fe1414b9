#pragma once
#include <QString>
#include <QStringList>

class TRegDataModule;
class TTable;

// The whole-deal record operations of the central data module: the temporary-tag row of a
// title-and-registration deal, refreshing waiting temporary tags from their deal, the limit of
// five temporary tags per deal, and the follow-up of a deal recovered from the host (bundle id,
// QA debit fees). Works on the module's tables; each operation that writes more than one row
// writes them in one transaction. Engine errors (EDatabaseError) reach the caller.
class TTempTagRecords {
public:
    explicit TTempTagRecords(TRegDataModule& module) : Dm(module) {}

    static constexpr int TempTagLimit = 5;
    static inline const QString SkipMarker = QStringLiteral("#SKIP_ME_LEAVE_ME#");

    bool CrossingTempTagLimit(const QString& dealControl);
    bool IsTempTagParentControlIdFound(const QString& dealControl);
    void UpdateTempTagRecordFromTnR(QStringList* tempTagList, const QStringList* dealList);
    QString AddTempTAG(TTable& tbl, TTable& tbl2, const QString& cntrNbr, QString& control, const QString& rc);
    void DoAfterRecover(const QString& control);
    void UpdateBundleID(const QString& control, TTable& table);
    void PurgeQADebitFeeDB();

    // The temporary plate type of a vehicle; current is kept for other vehicle types.
    static QString TempPlateType(const QString& vehType, const QString& grossWeight, const QString& lienCheck,
                                 const QString& ownState, const QString& current);
    // The QA debit-fee parts of a Section9 text: each part's pieces (parts of fewer than five
    // pieces included, the caller skips them).
    static QList<QStringList> QADebitFeeParts(const QString& section9);

private:
    bool ControlTaken(TTable& table, const QString& control);
    QString UniqueControl(TTable& tbl, const QString& proposed);
    void UpdateQADebitFees();

    TRegDataModule& Dm;
};
