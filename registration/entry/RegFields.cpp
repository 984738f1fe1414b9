/*
 * Copies the deal's key columns from a row into members and back again. Tables of column names
 * drive the name and address blocks, and the same tables serve loading, writing and finding the
 * member a shown value belongs to. Load comes first, TakeShownAt then replaces single name or
 * address members with what the controls show, and Write puts the result into the row. Blocks and
 * their members are matched by position, so the orders in the tables, Member, ShownSlot and
 * TakeShownAt must change together.
 */
#include "registration/entry/RegFields.h"

#include "registration/entry/RegRow.h"

#include <utility>

namespace {

// The columns of a name block, in the order CustID, DL, FirstName, MiddleName, LastName,
// Suffix, Relation, RelationDate; an empty name is not carried.
struct TNameColumns {
    // Position i here is position i in Member.
    const char* Cols[8];
};

// Column names do not tell what they carry: Own1Character holds the suffix, OwnA1MiddleName the
// relation and OwnA1Suffix the relation date.
constexpr TNameColumns Own1Cols{{"Own1ID", "OwnSupp1", "Own1FirstName", "Own1MiddleName", "Own1LastName",
                                 "Own1Character", "OwnA1MiddleName", "OwnA1Suffix"}};
constexpr TNameColumns Own2Cols{{"Own2ID", "OwnSupp2", "Own2FirstName", "Own2MiddleName", "Own2LastName",
                                 "Own2Character", "OwnA2MiddleName", "OwnA2Suffix"}};
// The sixth entry makes LienA1MiddleName the suffix. Lienholders have no column for relation or
// relation date, so those two members are neither loaded nor written.
constexpr TNameColumns Lien1Cols{
    {"Lien1ID", "Lien1Supp", "Lien1FirstName", "Lien1MiddleName", "Lien1LastName", "LienA1MiddleName", "", ""}};
constexpr TNameColumns Lien2Cols{
    {"Lien2ID", "Lien2Supp", "Lien2FirstName", "Lien2MiddleName", "Lien2LastName", "LienA2MiddleName", "", ""}};
// InsAgent holds lessee 1's DL and InsAgentNo the relation date.
constexpr TNameColumns Lease1Cols{{"Lease1ID", "InsAgent", "LeaseFirstName", "LeaseMiddleName", "LeaseName",
                                   "Lease1Character", "LeaseSupp1", "InsAgentNo"}};
// Lease1MiddleName belongs to lessee 2 despite its name: it holds that person's DL.
constexpr TNameColumns Lease2Cols{{"Lease2ID", "Lease1MiddleName", "Lease2FirstName", "Lease2MiddleName",
                                   "Lease2Name", "Lease2Character", "LeaseSupp2", "Lease2DOB"}};

// i must be 0 to 7. CustType is not among the members, so no column loads or writes it.
QString* Member(TRegName& name, int i) {
    QString* members[8] = {&name.CustID,     &name.DL,     &name.FirstName, &name.MiddleName,
                           &name.LastName,   &name.Suffix, &name.Relation,  &name.RelationDate};
    return members[i];
}

// A member without a column keeps the value it had before.
void LoadName(const TRegRow& row, const TNameColumns& cols, TRegName& name) {
    for (int i = 0; i < 8; ++i)
        if (*cols.Cols[i])
            *Member(name, i) = row.Text(QLatin1StringView(cols.Cols[i]));
}

// The const_cast is there only because Member returns writable pointers; the name is just read.
void WriteName(TRegRow& row, const TNameColumns& cols, const TRegName& name) {
    for (int i = 0; i < 8; ++i)
        if (*cols.Cols[i])
            row.Set(QLatin1StringView(cols.Cols[i]), *Member(const_cast<TRegName&>(name), i));
}

// Address, city, state and ZIP of lien 1 and lien 2.
constexpr const char* AddressCols[2][4] = {{"Lien1Address", "Lien1City", "Lien1State", "Lien1ZIP"},
                                           {"Lien2Address", "Lien2City", "Lien2State", "Lien2ZIP"}};
constexpr const char* MsgCols[10] = {"Msg1", "Msg2", "Msg3", "Msg4", "Msg5",
                                     "Msg6", "Msg7", "Msg8", "Msg9", "Msg10"};

// lien is 1 or 2, not zero-based.
void LoadAddress(const TRegRow& row, int lien, TRegAddress& address) {
    const auto& cols = AddressCols[lien - 1];
    address.Address1 = row.Text(QLatin1StringView(cols[0]));
    address.City = row.Text(QLatin1StringView(cols[1]));
    address.State = row.Text(QLatin1StringView(cols[2]));
    address.Zip = row.Text(QLatin1StringView(cols[3]));
}

void WriteAddress(TRegRow& row, int lien, const TRegAddress& address) {
    const auto& cols = AddressCols[lien - 1];
    row.Set(QLatin1StringView(cols[0]), address.Address1);
    row.Set(QLatin1StringView(cols[1]), address.City);
    row.Set(QLatin1StringView(cols[2]), address.State);
    row.Set(QLatin1StringView(cols[3]), address.Zip);
}

// Shorter text comes back whole, without padding.
QString Cut(const QString& text, int width) { return text.left(width); }

} // namespace

QString TRegFields::NewFuelCode(const QString& stored) {
    if (stored == u"H")
        return QStringLiteral("B");
    if (stored == u"O")
        return QStringLiteral("U");
    return QString();
}

void TRegFields::Load(const TRegRow& row) {
    Control = row.Text(QStringLiteral("Control"));
    TransactionStatus = Cut(row.Text("TransactionStatus"), 1);
    TransType = Cut(row.Text("TransType"), 4);
    VehVIN = Cut(row.Text("VehVIN"), 20);
    VehBody = Cut(row.Text("VehBody"), 12);
    VehType = Cut(row.Text("VehType"), 2);
    VehMake = Cut(row.Text("VehMake"), 19);
    EmptyWeight = row.Text("VehEmptyWeight");
    // GVW and VehGVW read the same column, GVW in full and VehGVW cut to 6 characters.
    GVW = row.Text("VehGVW");
    PlateIssueDate = Cut(row.Text("PlateIssueDate"), 8);
    LoadName(row, Own1Cols, Own1);
    LoadName(row, Own2Cols, Own2);
    LoadName(row, Lien1Cols, Lien1);
    LoadName(row, Lien2Cols, Lien2);
    LoadName(row, Lease1Cols, Lease1);
    LoadName(row, Lease2Cols, Lease2);
    LoadAddress(row, 1, Lien1Address);
    LoadAddress(row, 2, Lien2Address);
    // Must be set before the plate is chosen and the flags are worked out, as both test it. Only
    // NULL becomes "N"; an empty text stays empty.
    PlateTagCode = row.IsNull("PlateTagCode") ? QStringLiteral("N") : row.Text("PlateTagCode");
    // The plate from stock: a replacement plate's is in RepPlate, Plate keeps the current one.
    Plate = Cut(row.Text(PlateTagCode == u"SR" ? "RepPlate" : "Plate"), 8);
    PlateType = Cut(row.Text("PlateType"), 6);
    Sticker = Cut(row.Text("Sticker"), 10);
    UnSticker = Cut(row.Text("UnSticker"), 10);
    TradeAmount = Cut(row.Text("TradeAmount"), 8);
    AnnualPlates = row.Text("TradePlateType") == u"TA";
    InventoryReserved = Cut(row.Text("TradeOdom"), 1);
    VehTransmissionType = Cut(row.Text("VehTransmissionType"), 1);
    Warranty = Cut(row.Text("Warranty"), 8);
    VehGVW = Cut(row.Text("VehGVW"), 6);
    for (int i = 0; i < 10; ++i)
        Msgs[i] = Cut(row.Text(QLatin1StringView(MsgCols[i])), 80);
    Version = Cut(row.Text("Version"), 5);
    Dealer = Cut(row.Text("Dealer"), 10);
    OwnCounty = Cut(row.Text("OwnCounty"), 22);
    Marlow2 = Cut(row.Text("Marlow2"), 8);
    const QString doc = row.Text("VehRecallInd").trimmed();
    // Text that is no number counts as 0, and only the low eight bits are kept: "300" gives 44.
    DocStatus = doc.isEmpty() ? 0 : (doc.toInt() & 0xFF);
    // The flags can overlap: "LS" sets both TitleONLY and SalvageTitleOnly, while "SR" sets only
    // Renewal.
    Renewal = PlateTagCode.startsWith(u'S');
    TitleONLY = PlateTagCode.startsWith(u'L');
    SalvageTitleOnly = PlateTagCode == u"LS";
}

// Slots 0 to 47 are the six name blocks of eight, and 48 to 55 the two addresses of four.
// Own2LastName is block 1, entry 4, so slot 12; Lien2State is 48 + 4 + 2 = 54. Case is ignored.
int TRegFields::ShownSlot(QStringView column) {
    const TNameColumns* blocks[] = {&Own1Cols, &Own2Cols, &Lien1Cols, &Lien2Cols, &Lease1Cols, &Lease2Cols};
    for (int b = 0; b < 6; ++b)
        for (int i = 0; i < 8; ++i)
            if (*blocks[b]->Cols[i] && column.compare(QLatin1StringView(blocks[b]->Cols[i]), Qt::CaseInsensitive) == 0)
                return b * 8 + i;
    for (int lien = 0; lien < 2; ++lien)
        for (int i = 0; i < 4; ++i)
            if (column.compare(QLatin1StringView(AddressCols[lien][i]), Qt::CaseInsensitive) == 0)
                return 48 + lien * 4 + i;
    return -1;
}

// Undoes ShownSlot's arithmetic, and ignores a negative slot. The value is stored as given,
// without cutting.
void TRegFields::TakeShownAt(int slot, const QString& value) {
    if (slot < 0)
        return;
    if (slot < 48) {
        // Same order as the blocks in ShownSlot: slot 12 gives 12 / 8 = 1, Own2, and 12 % 8 = 4,
        // LastName.
        TRegName* names[] = {&Own1, &Own2, &Lien1, &Lien2, &Lease1, &Lease2};
        *Member(*names[slot / 8], slot % 8) = value;
        return;
    }
    // Slot 54 is past 51, so lien 2, and (54 - 48) % 4 = 2 picks State.
    TRegAddress& address = slot < 52 ? Lien1Address : Lien2Address;
    QString* members[4] = {&address.Address1, &address.City, &address.State, &address.Zip};
    *members[(slot - 48) % 4] = value;
}

bool TRegFields::TakeShown(QStringView column, const QString& value) {
    const int slot = ShownSlot(column);
    TakeShownAt(slot, value);
    return slot >= 0;
}

// Control, VehType, Plate and Marlow2 are loaded but not written here, so changing them does not
// reach the row through this method.
void TRegFields::Write(TRegRow& row) const {
    WriteName(row, Own1Cols, Own1);
    WriteName(row, Own2Cols, Own2);
    WriteName(row, Lien1Cols, Lien1);
    WriteName(row, Lien2Cols, Lien2);
    WriteName(row, Lease1Cols, Lease1);
    WriteName(row, Lease2Cols, Lease2);
    WriteAddress(row, 1, Lien1Address);
    WriteAddress(row, 2, Lien2Address);
    row.Set("VehVIN", VehVIN);
    row.Set("VehMake", VehMake);
    row.Set("VehBody", VehBody);
    row.Set("VehEmptyWeight", EmptyWeight);
    row.Set("VehGVW", GVW);
    row.Set("PlateTagCode", PlateTagCode);
    row.Set("PlateIssueDate", PlateIssueDate);
    row.Set("TransType", TransType);
    row.Set("TransactionStatus", TransactionStatus);
    row.Set("PlateType", PlateType);
    // Annual plates show only in TradePlateType, as "TA", from which Load sets the flag again;
    // PlateType itself stays "TR". An empty PlateType leaves TradePlateType as the row had it.
    if (PlateType == u"TR" && AnnualPlates) {
        row.Set("TradePlateType", QStringLiteral("TA"));
    } else if (!PlateType.isEmpty()) {
        row.Set("TradePlateType", PlateType);
        // Reads the plate type back from the row. Only a text of exactly five characters passes
        // its last one on as the weight override; otherwise that column is left alone.
        const QString stored = row.Text("PlateType");
        if (stored.size() == 5)
            row.Set("VehWeightOverride", stored.mid(4, 1));
    }
    row.Set("Sticker", Sticker);
    row.Set("UnSticker", UnSticker);
    row.Set("Version", Version);
    row.Set("Dealer", Dealer);
    row.Set("OwnCounty", OwnCounty);
    row.Set("TradeAmount", TradeAmount);
    row.Set("TradeOdom", InventoryReserved);
    row.Set("Warranty", Warranty);
    // The gross weight written with the names is replaced here: the column holds the
    // temporary-tag replacement reason.
    row.Set("VehGVW", VehGVW);
    row.Set("VehTransmissionType", VehTransmissionType);
    // A zero status is not written, so the column keeps what it held.
    if (DocStatus != 0)
        row.Set("VehRecallInd", QString::number(DocStatus));
    // Empty messages are written too, so that they replace older texts in the row.
    for (int i = 0; i < 10; ++i)
        row.Set(QLatin1StringView(MsgCols[i]), Msgs[i]);
}
