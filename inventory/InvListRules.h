#pragma once
#include <QList>
#include <QString>

class TInvDM;

// The rules of the "Inventory List" window, apart from its controls: changing the status of
// selected items (standard mode records a pending change N with the wanted letter in
// IvPoliceID; root mode writes the letter), deleting or returning a whole series, the status
// summary of a series and the station of an item. Each change is one transaction.
class TInvListRules {
public:
    explicit TInvListRules(TInvDM& dm) : Dm(dm) {}

    // The special user id that opens root mode through the support-access dialog.
    static inline const QString RootUserId = QStringLiteral("ROOT");

    // Letter for each choice of the "Inventory Change" dialog, in list order.
    static const QList<std::pair<QString, QString>>& StatusChoices();

    // Applies letter (with reason, and station > 0 or -1 for none) to the items of a series;
    // returns how many items changed.
    int ChangeStatus(int masterId, const QList<int>& itemIds, const QString& letter, const QString& reason,
                     int station, bool root);
    // Why the items may not change status: the deals that hold them, named ("" when none does).
    // An item a deal holds leaves it only through the deal, so it never goes out twice.
    QString HeldItemsText(const QList<int>& itemIds);
    static inline const QString HeldItemText = QStringLiteral("%1 %2 is held by deal %3.");
    static inline const QString HeldItemsRefusal = QStringLiteral(
        "The status of an item a deal holds is not changed here: change the plate or decal on the deal, or "
        "delete the deal, to give it back.");
    // A series holding only available and unassigned items may be deleted.
    bool CanDeleteBatch(int masterId);
    void DeleteBatch(int masterId);
    // Every A, S and U item goes back to the state (pending R with reason "5").
    void ReturnBatch(int masterId, bool root);
    // The information text of a series' counts per status.
    QString StatusSummary(int masterId, bool titleClerk);
    // "This inventory is assigned to <name>." or "This inventory is not assigned to any station."
    QString ItemStationText(int itemId);

private:
    TInvDM& Dm;
};
