#pragma once
#include <QString>

class TEncBase;
class TGlobal;

// The check that the station's data was made on this machine: a fixed marker enciphered with
// the machine-bound key is kept in the setting StationData. The first start stores it; later
// starts must decipher it back to the marker. Data copied from another machine fails.
class TStationCheck {
public:
    static inline const QString Marker = QStringLiteral("QZS");
    static inline const QString MismatchText = QStringLiteral("StationData");

    // True when the stored marker does not match (nothing stored yet: stores it, false).
    static bool CheckStationData(TGlobal& settings, const TEncBase& cipher);
};
