#pragma once
#include <QString>

class THostRow;

// What the prepared row takes from the station: the communications version, the active
// company's host code and type, and the user.
struct TPrepareContext {
    QString CommVer;
    QString CompanyCode;
    QString UserId;
    bool CompanyIsDealer = true;
};

// Normalises a registration row before it is sent: the fields the host must see are set,
// the results of the last exchange cleared, and the owner, lessee and lien blocks the deal
// does not use emptied, so the record built from the row carries only what applies. Works on
// any host row (the deal's row in edit, a row in memory); the caller posts it.
class TPrepareRow {
public:
    static void Apply(THostRow& row, const TPrepareContext& context);

    // The renewal replacement's plate move and its undo (the replacement plate travels in Plate,
    // the old one in TradeMake).
    static void SwapPlatesForSend(THostRow& row);
    static void RestorePlates(THostRow& row);
};
