/*
 * Checks how a registration deal moves between table columns and the members the program works
 * with, and how writes by column name find their column. The field tests use an in-memory row:
 * Load cuts and interprets the columns, Write turns members back into columns, and TakeShown
 * accepts one value by column name ahead of a Write. The cache tests use a real table in a
 * temporary folder, where the row objects of a test share one TRegColumnCache. Between writes they
 * change the table layout or the name strings, then read the results back through the table as
 * well as the row.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "registration/entry/RegColumnCache.h"
#include "registration/entry/RegFields.h"
#include "registration/entry/RegRow.h"

namespace {

// One plate tag code and the flags Load must derive from it. Behaviour becomes the test's name, so
// it has to be unique and made of letters, digits and underscores.
struct TKindCase {
    const char* Behaviour;
    const char* TagCode;  // nullptr: NULL column
    const char* Expected;
    bool Renewal, TitleOnly, Salvage;
};
class DealKind : public ::testing::TestWithParam<TKindCase> {};

TEST_P(DealKind, FollowsThePlateTagCode) {
    TMapRegRow row;
    // A column never set is NULL, which Load turns into N, while an empty string is set and stays
    // empty. That is why the pointer is tested and not the text.
    if (GetParam().TagCode)
        row.Set("PlateTagCode", GetParam().TagCode);
    TRegFields f;
    f.Load(row);
    EXPECT_EQ(f.PlateTagCode, QString::fromLatin1(GetParam().Expected));
    EXPECT_EQ(f.Renewal, GetParam().Renewal);
    EXPECT_EQ(f.TitleONLY, GetParam().TitleOnly);
    EXPECT_EQ(f.SalvageTitleOnly, GetParam().Salvage);
}

INSTANTIATE_TEST_SUITE_P(Cases, DealKind,
                         ::testing::Values(TKindCase{"null_code_is_new_registration", nullptr, "N", false, false, false},
                                           TKindCase{"renewal", "SR", "SR", true, false, false},
                                           TKindCase{"title_only", "L", "L", false, true, false},
                                           TKindCase{"salvage_title_only_is_both", "LS", "LS", false, true, true},
                                           TKindCase{"empty_code_stays_empty", "", "", false, false, false}),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST(RegFields, LoadCutsToWidthAndReadsNamesAddressesMessagesAndDocuments) {
    TMapRegRow row;
    // Of these 24 characters 20 are kept, and the message of 90 below is cut to 80 in the same
    // way.
    row.Set("VehVIN", "1HGCM82633A0043521234567");
    row.Set("Own1LastName", "SMITH");
    // Column names do not always tell the member: OwnSupp1 feeds the first owner's DL, and
    // Lease1MiddleName the second lessee's DL.
    row.Set("OwnSupp1", "123456789");
    row.Set("Lease2Name", "JONES");
    row.Set("Lease1MiddleName", "987654321");
    row.Set("Lien2ZIP", "00101");
    row.Set("Msg3", QString(90, u'M'));
    row.Set("TradePlateType", "TA");
    row.Set("VehRecallInd", "3");
    TRegFields f;
    f.Load(row);
    EXPECT_EQ(f.VehVIN.size(), 20);
    EXPECT_EQ(f.Own1.LastName, "SMITH");
    EXPECT_EQ(f.Own1.DL, "123456789");
    EXPECT_EQ(f.Lease2.LastName, "JONES");
    EXPECT_EQ(f.Lease2.DL, "987654321");
    EXPECT_EQ(f.Lien2Address.Zip, "00101");
    EXPECT_EQ(f.Msgs[2].size(), 80);
    EXPECT_TRUE(f.AnnualPlates);
    EXPECT_EQ(f.DocStatus, 3);
}

TEST(RegFields, WriteStoresTheReasonInVehGVWAndAnnualPlatesAsTA) {
    TMapRegRow row;
    TRegFields f;
    // The two weights differ so that the check can tell them apart: the VehGVW column receives L
    // and not 27000.
    f.GVW = "27000";
    f.VehGVW = "L";
    f.PlateType = "TR";
    // The flag wins over the plate type: TR is set as well, yet TA reaches the column.
    f.AnnualPlates = true;
    f.Own2.LastName = "DOE";
    f.Write(row);
    EXPECT_EQ(row.Text("VehGVW"), "L");
    EXPECT_EQ(row.Text("TradePlateType"), "TA");
    EXPECT_EQ(row.Text("Own2LastName"), "DOE");
    EXPECT_TRUE(row.IsNull("VehRecallInd"));  // document status 0 is not written

    // A fresh row keeps values of the first write from satisfying these checks. With the flag off
    // the plate type goes out unchanged.
    TMapRegRow other;
    f.AnnualPlates = false;
    f.PlateType = "PC12A";
    f.DocStatus = 2;
    f.Write(other);
    EXPECT_EQ(other.Text("TradePlateType"), "PC12A");
    EXPECT_EQ(other.Text("VehWeightOverride"), "A");
    EXPECT_EQ(other.Text("VehRecallInd"), "2");
}

// An empty answer means nothing to replace. H becomes B, and B gives an empty answer, so a second
// conversion does not change the code again.
TEST(RegFields, OldFuelCodesAreReplacedOnce) {
    EXPECT_EQ(TRegFields::NewFuelCode("H"), "B");
    EXPECT_EQ(TRegFields::NewFuelCode("O"), "U");
    EXPECT_EQ(TRegFields::NewFuelCode("B"), "");
    EXPECT_EQ(TRegFields::NewFuelCode("G"), "");
}

} // namespace

namespace {
// A shown value lands in the member that writes its column, whatever the column's case.
TEST(RegFields, TakeShownWritesTheValueBackToItsColumn) {
    const char* const columns[] = {"Own1ID",       "own1lastname",  "OwnA2Suffix", "Lien1Supp",  "LienA2MiddleName",
                                   "LeaseName",    "InsAgentNo",    "Lease2ID",    "Lien1Address", "lien1zip",
                                   "Lien2City",    "Lien2State"};
    for (const char* column : columns) {
        SCOPED_TRACE(column);
        TRegFields fields;
        const QString name = QString::fromLatin1(column);
        // The value carries its column's name, so one that lands in a neighbouring member cannot
        // pass.
        const QString value = QStringLiteral("V-") + name;
        ASSERT_TRUE(fields.TakeShown(name, value));
        TMapRegRow row;
        fields.Write(row);
        EXPECT_EQ(row.Text(name), value);
        EXPECT_GE(TRegFields::ShownSlot(name), 0);
    }
    TRegFields fields;
    EXPECT_FALSE(fields.TakeShown(u"VehVIN", QStringLiteral("X")));
    EXPECT_EQ(TRegFields::ShownSlot(u""), -1);
}

// Creates def's table in db and opens it in rows, holding one deal of the control number given.
void CreateWithOneDeal(TDatabase& db, const TTableDef& def, TTable& rows, const char* control) {
    db.CreateTable(def);
    rows.SetDatabase(&db);
    rows.SetTableName(def.Name);
    rows.Open();
    // The row is posted and the table left open on it, so callers can go straight to Edit.
    rows.Append();
    rows.FieldByName("Control").SetAsString(QString::fromLatin1(control));
    rows.Post();
}
} // namespace

// The save's writes find their columns once per layout: after a restructure has moved a column,
// a write by its name still reaches it and not the column that took its old place, and a name
// whose characters changed in place finds its own column.
TEST(RegColumnCache, WritesReachTheNamedColumnAcrossARestructure) {
    QTemporaryDir dir;
    TDatabase db(QString(), dir.path());
    TTableDef def;
    def.Name = QStringLiteral("QzRows");
    def.Fields = {{"Control", TFieldType::Alpha, 10}, {"Own1LastName", TFieldType::Alpha, 20},
                  {"VehVIN", TFieldType::Alpha, 20}};
    TTable rows;
    CreateWithOneDeal(db, def, rows, "B1");
    TRegColumnCache columns;
    rows.Edit();
    // This write goes through the shared cache while Own1LastName is at index 1.
    TDataSetRegRow(rows, &columns).Set("Own1LastName", "SMITH");
    rows.Post();
    rows.Close();

    TTableDef moved = def;
    // Dealer takes index 1 and pushes Own1LastName to 2 and VehVIN to 3, so a position kept from
    // before would put JONES into Dealer.
    moved.Fields.insert(1, {"Dealer", TFieldType::Alpha, 10});
    db.Restructure(QStringLiteral("QzRows"), moved);
    rows.Open();
    rows.Edit();
    TDataSetRegRow row(rows, &columns);
    row.Set("Own1LastName", "JONES");
    QString name = QStringLiteral("VehVIN");
    // A literal's characters are static data, so detach gives the string a buffer of its own that
    // can be overwritten.
    name.detach();
    row.Set(name, "VIN1");
    const QChar* before = name.constData();
    // Both names are six characters long, so address and length stay the same while the content
    // changes. A cache comparing those alone would send D1 to VehVIN.
    std::copy_n(u"Dealer", 6, reinterpret_cast<char16_t*>(name.data()));
    ASSERT_EQ(name.constData(), before);  // the same characters' place, another name
    row.Set(name, "D1");
    rows.Post();

    EXPECT_EQ(rows.FieldByName("Own1LastName").AsString(), "JONES");
    EXPECT_EQ(rows.FieldByName("Dealer").AsString(), "D1");
    EXPECT_EQ(rows.FieldByName("VehVIN").AsString(), "VIN1");
    EXPECT_EQ(row.Text("Own1LastName"), "JONES");
}

// Names built afresh on every pass, more of them than the cache keeps: each write and read by
// name reaches its own column, whether its name was kept or is looked up again.
TEST(RegColumnCache, ManyNamesBuiltAfreshEachReachTheirOwnColumn) {
    QTemporaryDir dir;
    TDatabase db(QString(), dir.path());
    TTableDef def;
    def.Name = QStringLiteral("QzWide");
    def.Fields = {{"Control", TFieldType::Alpha, 10}};
    constexpr int Columns = 300;
    for (int i = 0; i < Columns; ++i)
        def.Fields.push_back({QStringLiteral("Col%1").arg(i), TFieldType::Alpha, 12});
    TTable rows;
    CreateWithOneDeal(db, def, rows, "W1");
    TRegColumnCache columns;
    // The second pass writes B0 to B299 over A0 to A299, so a write that misses its column leaves
    // an old value to be noticed.
    for (const QString& round : {QStringLiteral("A"), QStringLiteral("B")}) {
        rows.Edit();
        TDataSetRegRow row(rows, &columns);
        // Each name is a temporary freed after its call, so a later name may sit at the same
        // address with other characters.
        for (int i = 0; i < Columns; ++i)
            row.Set(QStringLiteral("Col%1").arg(i), round + QString::number(i));
        rows.Post();
        for (int i = 0; i < Columns; ++i) {
            ASSERT_EQ(rows.FieldByName(QStringLiteral("Col%1").arg(i)).AsString(), round + QString::number(i)) << i;
            ASSERT_EQ(row.Text(QStringLiteral("Col%1").arg(i)), round + QString::number(i)) << i;
        }
        // The columns run from Col0 to Col299, so Col300 must be reported absent.
        EXPECT_FALSE(row.Has(QStringLiteral("Col%1").arg(Columns)));
    }
}
