#pragma once
#include <QString>

// What the VIN decoder front end answered for one VIN (TActiveVinExplosion::Decode), as the
// entry form and the deal import take it.
struct TVinAnswer {
    bool CompletelyValid = false;
    // Why the web decoder could not decode the VIN, when it says (quiet decoding only).
    QString Reason;
    QString Year, Body, Make, Model, Fuel, VehType;
    int Weight = 0;

    // The weight as a text field shows it: empty when the decoder gave none.
    QString WeightText() const { return Weight ? QString::number(Weight) : QString(); }
};
