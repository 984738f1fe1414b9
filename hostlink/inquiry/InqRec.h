#pragma once
#include <QString>

// The key and the chosen owner of one name inquiry, passed between the owner lookup of the
// registration entry form and TNameInq::GetNameInquiry. InqType holds one letter: "C" customer
// number, "D" driver's licence, "F" FEIN, "P" plate, "S" SSN. An empty record has every field
// empty; Limit() cuts each value to the length of its field.
struct TInqRec {
    QString DL;       // 9
    QString FID;      // 9
    QString CustNo;
    QString Plate;    // 8
    QString SSN;      // 9
    QString InqType;  // 4
    QString NameType, FirstName, MiddleName, LastName, Suffix;
    QString DOB;      // 10
    QString City, Addr1, Addr2, State, Zip, County;
    QString MCity;    // 20
    QString MAddr1;   // 30
    QString MAddr2;   // 30
    QString MState;   // 2
    QString MZip;     // 9
    QString MCounty;  // 22

    void Limit() {
        DL.truncate(9);
        FID.truncate(9);
        Plate.truncate(8);
        SSN.truncate(9);
        InqType.truncate(4);
        DOB.truncate(10);
        MCity.truncate(20);
        MAddr1.truncate(30);
        MAddr2.truncate(30);
        MState.truncate(2);
        MZip.truncate(9);
        MCounty.truncate(22);
    }
    bool operator==(const TInqRec&) const = default;
};
