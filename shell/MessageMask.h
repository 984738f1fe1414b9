#pragma once
#include <QString>
#include <QStringView>

// The host's message lines and error texts may quote an owner's customer number, SSN or FEIN
// ("OWNER 123456780 NOT ON FILE"). They are kept and logged with such numbers masked: every
// run of nine or more digits keeps its last four, the others become "*". Shorter numbers
// (message codes, dates, control and plate numbers, counts) stay as the host sent them.
class TMessageMask {
public:
    static constexpr int MinDigits = 9;
    static constexpr int Shown = 4;

    static QString Mask(QStringView text);
    // Whether text holds a number Mask would change.
    static bool NeedsMask(QStringView text);
    // The host-message columns of the records: Msg1 to Msg10 (any case).
    static bool IsMessageColumn(QStringView name);
};
