#pragma once
#include <QByteArray>
#include <QString>

class TReportDataSet;

// The AAMVA registration record of the registration card's PDF417 symbol, built from one deal
// row as 8-bit (Latin-1) text: the 19-character header (with 0x1C as its third byte, as the
// card readers of the state expect), the "RG" subfile designator (offset 0029 and the subfile
// length without the final carriage return), the subfile elements each ended by a line feed,
// "BBC" + the business name without a line feed for an owner that is not an individual, and
// one closing carriage return.
class TAamvaText {
public:
    // issuerId: the jurisdiction's six-digit issuer identification number.
    static QByteArray Build(const TReportDataSet& row, const QString& issuerId);
};
