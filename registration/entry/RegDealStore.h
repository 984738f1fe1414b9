#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "registration/entry/RegSendRules.h"

class TRegDataModule;

// The deal's rows below the entry form: finding a deal's main and companion rows, the writes of
// the form's commands to the main row the registration table stands on (letter changes, backout,
// released stock, messages, the documents' status, the new-deal dialog's deal type and VIN), the
// owner table, and the look-ups and clean-ups around a deal (whether a temporary-tag certificate
// is already used, removing a deal's document folder).
// A write posts at once; the caller positions the row first (Locate).
class TRegDealStore {
public:
    explicit TRegDealStore(TRegDataModule& dm) : Dm(dm) {}

    // Stands the main row on the deal and the companion row beside it, adding a companion row
    // when the deal has none; false when no deal has that control number.
    bool Locate(const QString& control);
    // The save's search: the tables stay where they are when both still stand on the deal's
    // rows (as they do while the deal is shown), else Locate. Moving them would read both rows
    // again and keep the companion in step for nothing.
    bool StandOn(const QString& control);
    // True when the companion table stands on a row of that control number.
    bool CompanionOn(const QString& control) const;
    // The deal's letter as the table holds it now, read past any row the tables keep.
    QString StoredLetter(const QString& control) const;
    // The host answered for the deal while the form held it (a recovery, say): the stored row
    // carries a letter only the host's answer gives, other than the letter the form loaded. The
    // letter the form holds now is no guide: the form turns P into R itself.
    static bool SettledElsewhere(const QString& loadedLetter, const QString& storedLetter);

    // The writes below change the main row the registration table stands on.
    void SetLetter(const QString& letter, const QString& transType);
    // A backout on its way to the host: letter X, its transaction type, no status or messages.
    void MarkBackoutSent(const QString& transType);
    // Back at the desk after a backout; the host's fee answer goes with it.
    void ReturnToDesk(const QString& letter, const QString& transType);
    // The plate and sticker the deal held have gone back to stock.
    void ClearStock();
    // The fees the host charged for a registration it has backed out are owed no more.
    void ClearFees();
    // The plate given back by the inventory leaves the row with its id (the plate type stays),
    // the sticker with its id and type; a deal that had been ready (N, O) is no longer.
    void ClearReleasedStock(bool plate, bool sticker, const QString& letter);
    // A ready deal (N, O) goes back to its not-ready letter (I, J).
    void ReturnToNotReady(bool renewal);
    void ClearMark();
    void ClearMessages();
    // The messages become these lines (at most ten, each cut to its column).
    void ReplaceMessages(const QStringList& lines);
    // A fuel code of the old list replaced by the new one.
    void SetFuel(const QString& fuel);
    // Posts the row unchanged, so the table's post handling runs for it.
    void Repost();
    // Drops an edit a failed write left open on the row (nothing when none is open).
    void CancelEdit();

    // The documents' writes, each in a transaction of its own (when the table has a database).
    // The documents' status column (VehRecallInd: "2" submitted, "3" approved).
    void SetDocStatus(const QString& status);
    // Rejected ("4"), the host's reasons as the first messages (RejectionLines of them); the
    // messages past the reasons are kept.
    void RejectDocuments(const QStringList& reasons);
    // The first ten reasons, each cut to its 80-character message column.
    static QStringList RejectionLines(const QStringList& reasons);
    // The ten messages emptied; false when that failed (the edit dropped, nothing written).
    bool ClearMessagesCommitted();

    // A row the new-deal dialog's preload made takes the deal type's values; keepPlateTagCode
    // keeps a plate tag code the row already holds (the preload brought it).
    void TakeDealType(const TRegSendRules::TDealTypeValues& values, bool keepPlateTagCode);
    void SetVin(const QString& vin);

    // The owner table gets lastName with custNo unless it already holds that last name and as
    // long as confirm agrees; true when added.
    bool AddOwnerIfNew(const QString& lastName, const QString& custNo, const std::function<bool()>& confirm);

    // The certificate is in the Warranty column of the purged deals or of the deals (bound
    // query; the tables' cursors are not moved).
    static bool CertificateOnFile(TRegDataModule& dm, const QString& certificate);

    // Deletes the folder folderName inside storeRoot with everything in it. Only a plain folder
    // name is accepted ("..", "/" and the like are refused: false, nothing deleted); symbolic
    // links inside are removed, never followed. Entries that cannot be deleted are left.
    static bool DeleteFolderTree(const QString& storeRoot, const QString& folderName);

private:
    void ClearColumns(std::initializer_list<const char16_t*> columns);
    TRegDataModule& Dm;
};
