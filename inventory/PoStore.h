#pragma once
#include <QList>
#include <QString>
#include <utility>
#include <QString>

class TInvDM;

// The purchase-order window's own edits of the current rows of the inventory module's order
// tables, as its boxes type into them: the order quantity of a work line (NivaPosWip), the
// received range, count and forced close of an order line (NivaPos) and the levels of a
// stocking-level row (NivaInvPos). A Set... puts the row in edit (when it is not) and leaves it
// there; Post... writes a pending edit (nothing when none), Cancel... drops it, Delete...
// drops it and removes the current row (nothing when the table is empty). The caller
// positions the rows; a write the database refuses raises EDatabaseError.
class TPoStore {
public:
    explicit TPoStore(TInvDM& dm) : Dm(dm) {}

    // --- work lines of the order being built -----------------------------------------------------
    void SetOrderQty(int count);
    void PostOrderLine();
    void CancelOrderLine();
    void DeleteOrderLine();

    // --- lines of the order being received -------------------------------------------------------
    void SetSerialLow(const QString& serial);
    void SetSerialHigh(const QString& serial);
    void SetReceiptCount(int count);
    void SetForceClose(bool on);
    void PostReceiptLine();
    // Gives the line back as it stood before the clerk began to change it, also where the edit
    // was posted on the way (a look over the lines posts it).
    void CancelReceiptLine();
    // The line was left as it stands: a later Cancel keeps it.
    void KeepReceiptLine() { ReceiptBefore = {}; }

    // --- stocking levels -------------------------------------------------------------------------
    // field: IvMinLevel, IvMaxLevel or IvStandardPack.
    void SetLevel(const QString& field, int value);
    void PostLevel();
    void CancelLevel();
    void DeleteLevel();

private:
    // Notes the current receipt line's values before its first change.
    void NoteReceiptLine();

    TInvDM& Dm;
    struct TLineValues {
        int RecNo = -1;
        QList<std::pair<QString, QString>> Values;  // column, text ("\x01" for null)
    } ReceiptBefore;
};
