#pragma once
#include <QString>
#include <QStringList>

class TInvDM;

// The rules of the purchase-order window's Create and Maintain Levels pages over the inventory
// module's order tables: the work lines of an order being built (NivaPosWip, at most one line
// per tag code), the stocking levels (NivaInvPos) and the checks of typed quantities and levels.
// Every change that touches several rows is one transaction.
class TPoCreateRules {
public:
    explicit TPoCreateRules(TInvDM& dm) : Dm(dm) {}

    // --- order lines ---------------------------------------------------------------------------
    // Removes the work lines whose quantity is 0.
    void DeleteZeroLines();
    // On hand, on order and levels of the current work line from the module; the quantity only
    // while it is 0 (a typed quantity stands). The line is posted.
    void RefreshLine();
    void RefreshAllLines();
    // New: a line for every inventory type whose tag code needs stock. View All: a line for
    // every tag code in stock. Never a second line for a tag code. Answers the lines added.
    int FillNew();
    int FillViewAll();
    // Appends the line of a chosen type (description as the type list shows it); false when the
    // type is unknown.
    bool AppendLine(const QString& description);
    // Every work line gone (one transaction).
    void DeleteOrder();

    // Send: some saved line has a positive quantity. Delete: the order has lines.
    bool SendEnabled();
    bool DeleteEnabled();
    // Descriptions of the types that have no work line yet (the selection dialog's list).
    QStringList TypesNotOnOrder();
    bool AddItemEnabled() { return !TypesNotOnOrder().isEmpty(); }

    // Leaving the order quantity.
    enum TQtyCheck { qcOk, qcPackError, qcMaxWarning };
    // count: the quantity typed; toDelete / toOk: where the focus goes. The text of the box is
    // left in message (the pack error keeps the focus, the warning only informs).
    TQtyCheck CheckOrderQty(const QString& tagCode, int count, bool toDelete, bool toOk, QString& message);

    // --- stocking levels -----------------------------------------------------------------------
    // Removes the level rows with nothing to keep (both levels 0 or less) or a maximum below the
    // minimum (one transaction); answers the rows removed.
    int PurgeLevels();
    // Types that have a begin template and no level row yet.
    QStringList TypesForLevels();
    // Appends a level row (0, 0, pack 1) for a chosen type; false when the type is unknown.
    bool AppendLevel(const QString& description);

    enum TLevelCheck { lcOk, lcFocusMax, lcMinAboveMax, lcMaxBelowMin };
    // Leaving the minimum (texts as typed; empty counts as "0").
    static TLevelCheck LeaveMin(const QString& minText, const QString& maxText, bool toDelete);
    // Leaving the maximum or the pack.
    static TLevelCheck LeaveMax(const QString& minText, const QString& maxText, bool toDelete);
    static QString LevelMessage(TLevelCheck check);

private:
    int Fill(bool fromTypes);
    bool HasLine(const QString& tagCode);
    void AppendAndRefresh(const QString& tagCode, const QString& description);

    TInvDM& Dm;
    bool ViewAll = false;
};
