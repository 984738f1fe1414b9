#pragma once
#include <QString>
#include <QStringView>

class TRegRow;

// A person of the deal as the entry form keeps it: owners, lessees and lienholders.
struct TRegName {
    QString CustID, DL, CustType, FirstName, MiddleName, LastName, Suffix, Relation, RelationDate;
    bool operator==(const TRegName&) const = default;
};

// A lienholder's address (the form carries Address1, City, State and Zip only).
struct TRegAddress {
    QString Address1, City, State, Zip;
    bool operator==(const TRegAddress&) const = default;
};

// The entry form's snapshot of the open deal's key fields, filled from the deal's main row
// before the controls load and written back before the controls are saved. Text members are
// cut to their width when loaded. Other parts of the form read and change it while the deal is
// open (status letter, plate and decal, messages, document status).
struct TRegFields {
    QString TransactionStatus;  // 1
    QString TransType;          // 4
    QString VehVIN;             // 20
    QString VehBody;            // 12
    QString VehType;            // 2: the vehicle-use code; the loader writes its column
    QString VehMake;            // 19
    QString EmptyWeight;
    QString GVW;  // weight the plate rules use; its column is overwritten by VehGVW on save
    QString PlateIssueDate;  // 8
    QString Control;
    TRegName Own1, Own2, Lien1, Lien2, Lease1, Lease2;
    TRegAddress Lien1Address, Lien2Address;
    QString Plate;      // 8: the stock plate (RepPlate's for code SR); the loader writes the columns
    QString PlateType;  // 6
    QString Sticker;    // 10
    QString UnSticker;  // 10
    QString PlateTagCode;
    QString TradeAmount;  // 8: decal inventory type
    bool AnnualPlates = false;
    QString InventoryReserved;    // 1: TradeOdom
    QString VehTransmissionType;  // 1: "Y" issue a temporary tag with the deal
    QString Warranty;             // 8: temporary-tag certificate
    QString VehGVW;               // 6: temporary-tag replacement reason
    QString Msgs[10];             // 80 each
    QString Version;              // 5
    QString Dealer;               // 10
    QString OwnCounty;            // 22: owner 1's county, as the owner look-up gave it
    QString Marlow2;              // 8: read only
    int DocStatus = 0;            // 0..255

    // Deal-kind flags set by Load.
    bool Renewal = false, TitleONLY = false, SalvageTitleOnly = false;

    bool operator==(const TRegFields&) const = default;

    // Fills every member from the row (PlateTagCode "N" when NULL) and the deal-kind flags.
    void Load(const TRegRow& row);
    // Writes the members back into the row (it must be in edit mode), in the order the form's
    // before-save step writes them: names, addresses, vehicle, plate, annual plates, the rest.
    void Write(TRegRow& row) const;
    // Takes the value a control bound to column shows into the name or address block that
    // writes that column; false when no block writes it.
    bool TakeShown(QStringView column, const QString& value);
    // The same in two steps, for a caller that takes many values: which member a column's
    // value goes to (-1: none), found once, then the value put there.
    static int ShownSlot(QStringView column);
    void TakeShownAt(int slot, const QString& value);

    // The fuel code an older deal stored that the form now writes in its place ("H" hybrid
    // became "B", "O" other became "U"); empty when the code is current.
    static QString NewFuelCode(const QString& stored);
};
