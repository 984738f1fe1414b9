/*
 * Provides the files, PDFs, field definitions and database rows that the state forms tests work
 * on. The first fixture writes and reads raw files, draws small PDFs in memory and builds field
 * definitions that can be saved to disk. The second builds on it with a small station: SetUp
 * installs a database key, creates the tables in three folders and fills them with one deal and
 * the rows its codes refer to. Tests then vary that deal by editing it, widening its table or
 * inserting another one. TearDown puts the former key back and releases the three databases.
 */
#include "StateFormsFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

// Missing parent folders are created first, so callers can name any path below the temporary root.
// A failed open ends only this function; the calling test carries on with the failure recorded.
void TStateFormsTest::WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a caller cannot tell it from an existing empty
// file.
QByteArray TStateFormsTest::ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TStateFormsTest::PlainPdf(int pages) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter and then the writer are destroyed at the end of this block, which completes
        // the PDF in data before it is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one drawing unit is one point, and without margins (40, 40) is
        // measured from the corner of the sheet.
        writer.setResolution(72);
        QPainter painter(&writer);
        // The writer starts with a page already open, so three pages need only two newPage calls.
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                writer.newPage();
            painter.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
            painter.drawText(QPointF(40, 40), QStringLiteral("Page %1").arg(p));
        }
    }
    return data;
}

void TStateFormsTest::SaveDefs(const QString& path, const TFldDefs& defs) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    defs.SaveToStream(buffer);
    WriteFile(path, buffer.data());
}

// Hands back the reference it got from AddFldDef, so a caller can go on with the same definition,
// for example to give it kids through AddKid.
TFldDef& TStateFormsTest::AddDef(TFldDefs& defs, int typ, int pag, const QString& nam, double left, double top,
                                 double width, double height, double siz) {
    TFldDef& def = defs.AddFldDef();
    def.SetTyp(typ);
    def.SetPag(pag);
    def.SetNam(nam);
    def.SetSiz(siz);
    def.SetBounds(TFldBnds{left, top, width, height});
    return def;
}

void TStateFormsTest::AddKid(TFldDef& def, int pag, const QString& cap, double left, double top, double size) {
    TKidFld kid;
    kid.SetTyp(4);
    kid.SetPag(pag);
    kid.SetCap(cap);
    // One size serves as width and height, so a kid is always square.
    kid.SetBounds(TFldBnds{left, top, size, size});
    def.AddKidFld(kid);
}

#include "common/LayoutTables.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/crypto/EncTable.h"
#include "database/engine/Database.h"
#include "database/engine/Field.h"
#include "database/engine/Query.h"
#include "database/engine/Table.h"

namespace {
void Create(const QString& folder, std::initializer_list<int> kinds) { CreateLayoutTables(folder, kinds); }

// Appends one row through a table object of its own. Values go in as strings, and columns missing
// from the map are left as Append made them.
void Insert(const QString& folder, const QString& table, const QVariantMap& values) {
    TEncTable t;
    t.SetDatabase(&TDatabase::ForFolder(folder));
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (auto it = values.begin(); it != values.end(); ++it)
        t.FieldByName(it.key()).SetAsString(it.value().toString());
    t.Post();
    t.Close();
}
}  // namespace

// One shared constant map, so callers that want changes work on a copy. The codes AC1, HOND and 4D
// must match the insurance, make and body rows inserted by SetUp.
const QVariantMap& TDealStationTest::DealValues() {
    static const QVariantMap values{
        {"Control", "000123"},         {"TransType", "REGT"},          {"OwnNames", "2"},
        {"Own1FirstName", "JANE ANN"}, {"Own1MiddleName", "Q"},        {"Own1LastName", "PUBLIC"},
        {"Own1Type", "I"},             {"Own1ID", "19800215"},         {"Own2FirstName", "JOHN PAUL"},
        {"Own2LastName", "DOE"},       {"OwnAddress1", "12 MAIN ST"},  {"OwnCity", "SPRINGFIELD"},
        {"OwnState", "IL"},            {"OwnZIP", "627011234"},        {"OwnCounty", "19"},
        {"OwnSupp1", "C#D1234567"},    {"OwnSupp2", "ABCDEFGH"},       {"OwnChg1", "L"},
        {"LienNames", "1"},            {"Lien1FirstName", " ID77 "},   {"Lien1LastName", "FIRST BANK"},
        {"Lien1Address", "1 BANK RD"}, {"Lien1City", "CHICAGO"},       {"Lien1State", "IL"},
        {"Lien1ZIP", "60601"},         {"LeaseName", "ACME LEASING"},  {"LeaseNameType", "C"},
        {"LeaseAddress", "9 LEASE WAY"}, {"LeaseCity", "PEORIA"},      {"LeaseState", "IL"},
        {"LeaseZIP", "61602"},         {"VehVIN", "1HGCM82633A004352"}, {"VehYear", "2024"},
        {"VehMake", "HOND"},           {"VehBody", "4D"},              {"VehFuel", "G"},
        {"VehOdom", "1234"},           {"VehOdomStatus", "A"},         {"VehCond", "N"},
        {"Cost", "1234567"},           {"NotaryDate", "20261201"},     {"PlateExpDate", "20271231"},
        {"PlateTagCode", "N"},         {"Plate", "ABC123"},            {"TradeOdom", "5000"},
        {"InsCo", "AC1"},              {"OwnCheck", "Y"}};
    return values;
}

void TDealStationTest::SetUp() {
    TStateFormsTest::SetUp();
    // The key goes in before any table is created or filled, and the one it replaces is kept for
    // TearDown.
    Previous = TInitEnc::Install(&Init);
    Create(DataPath(), {ttCompany, ttInsco});
    Create(CompanyPath(), {ttReg});
    Create(TblsPath(), {ttMake, ttBody});
    Insert(DataPath(), "QzCompny",
           {{"CompanyId", "1"}, {"MarlowCode", "DLR00001"}, {"Name1", "SUNRISE MOTORS"}, {"Address1", "500 AUTO ROW"},
            {"City", "SPRINGFIELD"}, {"State", "IL"}, {"ZIP", "62704"}, {"DMVLicense", "D98765"}, {"Contact", "PAT"},
            {"CompType", "D"}});
    Insert(CompanyPath(), "QzRegt", DealValues());
    Insert(DataPath(), "QzInsCo", {{"Code", "AC1"}, {"Name", "ACME MUTUAL"}});
    Insert(TblsPath(), "QzBody", {{"MarlowName", "4D"}, {"FullName", "Sedan 4 door"}});
    Insert(TblsPath(), "QzMake", {{"MarlowName", "HOND"}, {"FullName", "Honda"}});
}

void TDealStationTest::TearDown() {
    TInitEnc::Install(Previous);
    for (const QString& folder : {DataPath(), CompanyPath(), TblsPath()})
        TDatabase::Release(folder);
    TStateFormsTest::TearDown();
}

void TDealStationTest::SetDeal(const QVariantMap& values) {
    TEncTable t;
    t.SetDatabase(&TDatabase::ForFolder(CompanyPath()));
    t.SetTableName("QzRegt");
    t.Open();
    // Edits whichever row comes first and does not look for a control number, which matters once
    // InsertDeal has added a second deal.
    t.First();
    t.Edit();
    for (auto it = values.begin(); it != values.end(); ++it)
        t.FieldByName(it.key()).SetAsString(it.value().toString());
    t.Post();
    t.Close();
}

void TDealStationTest::AddDealColumn(const QString& name, const QString& value) {
    TQuery q;
    q.SetDatabase(&TDatabase::ForFolder(CompanyPath()));
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the value
    // below is bound.
    q.SetSQL(QStringLiteral("ALTER TABLE QzRegt ADD COLUMN %1 TEXT").arg(name));
    q.ExecSQL();
    // Without a WHERE clause every deal present gets the value, but a deal inserted later does
    // not.
    q.SetSQL(QStringLiteral("UPDATE QzRegt SET %1 = :v").arg(name));
    q.SetParam("v", value);
    q.ExecSQL();
}

void TDealStationTest::InsertDeal(const QVariantMap& changes) {
    // Works on a copy, so the shared values stay as they are. Control remains "000123" unless the
    // changes replace it.
    QVariantMap values = DealValues();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        values[it.key()] = it.value();
    Insert(CompanyPath(), "QzRegt", values);
}
