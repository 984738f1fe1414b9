#pragma once
#include <QString>

class TDatabase;
class TDataSet;

// The one gate the station's stock passes before a deal goes to the state: each plate and decal
// the deal takes from stock is held for it and carried by no other live deal. Items the stock
// does not know (a renewal's plate the state issued long ago) are no concern of it.
class TStockGate {
public:
    // Why the deal (the row the data set is on) may not go, or "" when its stock is its own.
    static QString Refusal(TDataSet& deal);

    static inline const QString NotHeldText = QStringLiteral(
        "%1 %2 (type %3) is not held for deal %4 in inventory (%5).\r\nChoose the item again and re-transmit the "
        "deal.");
    static inline const QString CarriedText = QStringLiteral(
        "%1 %2 (type %3) is already on deal %4.\r\nChoose another item and re-transmit the deal.");
};
