#pragma once

class TInvDM;

// The rules of "Transferred Inventory Received": each range the INVT exchange placed in
// NivaInvxlist enters the stock as a new series, or is marked with why it did not (IvReturn
// "1" unknown type or a range that could not be stored, "2" a range overlapping a series of
// its tag code). Each range is received and marked in one transaction.
class TInvTransferReceipt {
public:
    explicit TInvTransferReceipt(TInvDM& dm) : Dm(dm) {}

    // Receives every range of the list once; a second call does nothing. Returns the number
    // of ranges received.
    int ReceiveAll();

private:
    TInvDM& Dm;
    bool Done = false;
};
