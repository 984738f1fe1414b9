#pragma once
#include <QString>

#include "database/engine/DataSet.h"

class TInvDM;

// The rules of the "Inventory Status Update" list: the items waiting to be reported (status N)
// gathered into ranges of consecutive serials in NivaInvxlist, withdrawing a range (its items
// go back to their earlier status) and the clean-up when the list closes. Each operation is
// one transaction; database errors reach the caller.
class TInvStatusUpdate {
public:
    explicit TInvStatusUpdate(TInvDM& dm) : Dm(dm) {}

    // Empties NivaInvxlist and fills it with the pending ranges; returns the range count.
    int BuildList();
    // Withdraws the range of the NivaInvxlist row at bookmark and deletes the row.
    void Withdraw(const TBookmark& range);
    // Recounts the series and raises or clears the company's status-report flag.
    void Finish();

    // Status letter to index: U 1, A 2, S 3, M 4, D 5, R 6, V 7, P 8, T 9, N 10, else 0.
    static int StatusIndex(const QString& status);

private:
    TInvDM& Dm;
};
