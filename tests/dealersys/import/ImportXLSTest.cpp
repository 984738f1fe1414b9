/*
 * Exercises the path a dealer's spreadsheet takes into registrations: a date rule, the XLSX reader
 * on small XML strings, the workbook importer that fills QzRegImport, and the copy step that turns
 * those rows into QzRegt registrations. The ImportXLSRun fixture builds a company database with
 * inventory and installs service callbacks, so the copy step reserves and releases plates and
 * decals in that same inventory. Answers to message boxes are queued before the call that shows
 * them, in the order in which they appear. Refusal tests check the reason as well as what was left
 * untouched: import rows, old registrations, stock and the workbook in its folder.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <xlsxwriter.h>
#include <zip.h>

#include <fstream>

#include "../../inventory/InventoryFixture.h"
#include "common/ModalCloser.h"
#include "database/catalogue/ImportBounds.h"
#include "database/crypto/EncTable.h"
#include "dealersys/import/DealImportServices.h"
#include "dealersys/import/ImportXLS.h"
#include "dealersys/import/dlgImportXLS.h"
#include "plugins/QZ_XLS/XlsImporter.h"
#include "plugins/QZ_XLS/XlsxSheetReader.h"

namespace {

// Fee2 is the last day of the issue month one year on, and PlateExpDate the same month end two
// years on. The sticker code follows the Fee2 year except for December, which moves one year
// further: an issue in 202612 gives Fee2 20271231 but sticker Y28, while 202601 gives Y27.
TEST(ExpirationDates, FollowThePlateIssueMonth) {
    struct TCase {
        const char* Name;
        QString Issue;
        bool Valid;
        QString Fee2, PlateExp, Sticker;
    };
    const QList<TCase> cases = {
        {"juneGivesEndOfJune", "20260615", true, "20270630", "20280630", "Y27"},
        {"decemberGivesEndOfDecemberAndNextSticker", "20261203", true, "20271231", "20281231", "Y28"},
        {"januaryGivesEndOfJanuary", "20260105", true, "20270131", "20280131", "Y27"},
        {"emptyGivesNothing", "", false, "", "", ""},
        {"noMonthGivesNothing", "2026", false, "", "", ""},
        {"badMonthGivesNothing", "20261305", false, "", "", ""},
    };
    // The strings are compared for invalid dates as well, so a date without a usable month must
    // leave all three outputs empty, not just clear Valid.
    for (const TCase& c : cases) {
        const auto d = TImportXLS::ExpirationDates(c.Issue);
        EXPECT_EQ(d.Valid, c.Valid) << c.Name;
        EXPECT_EQ(d.Fee2, c.Fee2) << c.Name;
        EXPECT_EQ(d.PlateExpDate, c.PlateExp) << c.Name;
        EXPECT_EQ(d.StickerCode, c.Sticker) << c.Name;
    }
}

// Columns are zero-based and the letters count in base 26 with A as 1: AZ is 1*26 + 26 - 1 = 51. A
// reference without letters gives -1.
TEST(XlsxSheetReader, ColumnsFromReferences) {
    const QList<std::pair<QString, int>> cases = {{"A1", 0}, {"Z9", 25}, {"AA2", 26}, {"AZ3", 51}, {"7", -1}};
    for (const auto& [ref, col] : cases)
        EXPECT_EQ(TXlsxSheetReader::ColumnOf(ref), col) << ref.toStdString();
}

TEST(XlsxSheetReader, SheetCellsPlacedByReference) {
    const QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c>"
                             "<c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"
                             "<row r=\"2\"><c r=\"B2\"><v>20260615</v></c><c r=\"C2\"><v>1.5</v></c></row>"
                             "</sheetData></worksheet>";
    // Cell A1 has type "s", so its value 1 is an index into the list passed here and yields "one".
    // B1 is absent from the sheet, so row one goes from column 0 straight to column 2 with no
    // filler entry.
    const auto rows = TXlsxSheetReader::ParseSheet(sheet, {"zero", "one"});
    ASSERT_TRUE(rows);
    using TRow = TXlsxSheetReader::TRow;
    EXPECT_EQ(*rows, (QList<TRow>{{{0, "one"}, {2, "inline"}}, {{1, "20260615"}, {2, "1.5"}}}));
    // XML that ends before its elements are closed gives no result at all, not the rows read so
    // far.
    EXPECT_FALSE(TXlsxSheetReader::ParseSheet("<worksheet><row>", {}));
}

// A row keeps only its cells: a far cell costs one entry, not the columns before it.
TEST(XlsxSheetReader, RowsKeepOnlyTheirCells) {
    // AMJ is 1*676 + 13*26 + 10 - 1 = 1023, the last column accepted. The third cell has no
    // reference and takes the column after B1, which is 2. B1 has an empty value and so leaves no
    // entry, yet it still moves the position on.
    const QByteArray sheet = "<worksheet><sheetData><row><c r=\"AMJ1\" t=\"inlineStr\"><is><t>far</t></is></c>"
                             "<c r=\"B1\"><v></v></c><c><v>7</v></c></row><row/></sheetData></worksheet>";
    const auto rows = TXlsxSheetReader::ParseSheet(sheet, {});
    ASSERT_TRUE(rows);
    // The empty row element still yields an empty row, so row positions are kept.
    EXPECT_EQ(*rows, (QList<TXlsxSheetReader::TRow>{{{1023, "far"}, {2, "7"}}, {}}));
}

TEST(XlsxSheetReader, SheetsBeyondADealSheetAreRefusedWithTheReason) {
    struct TCase {
        const char* Name;
        QByteArray Sheet;
        QString Error;
    };
    QByteArray manyRows = "<worksheet><sheetData>";
    // The loop runs to MaxRows inclusive, which makes one row more than allowed.
    for (int i = 0; i <= TXlsxSheetReader::MaxRows; ++i)
        manyRows += "<row/>";
    manyRows += "</sheetData></worksheet>";
    // AMK is index 1024, the first column past the limit, and its cell holds no value: the
    // position alone is enough to refuse the sheet. The message quotes the reference as the sheet
    // wrote it.
    const QList<TCase> cases = {
        {"lastSheetColumn", "<worksheet><sheetData><row><c r=\"XFD1\"><v>1</v></c></row></sheetData></worksheet>",
         "cell XFD1 lies beyond the 1024 columns of a deal sheet"},
        {"firstColumnBeyond", "<worksheet><sheetData><row><c r=\"AMK7\"/></row></sheetData></worksheet>",
         "cell AMK7 lies beyond the 1024 columns of a deal sheet"},
        {"tooManyRows", manyRows, "the sheet has more than 10000 rows"},
    };
    for (const TCase& c : cases) {
        QString error;
        EXPECT_FALSE(TXlsxSheetReader::ParseSheet(c.Sheet, {}, &error)) << c.Name;
        EXPECT_EQ(error, c.Error) << c.Name;
    }
    // Shared strings have a count limit of their own. Again one element more than the maximum is
    // built, and empty elements count too.
    QByteArray manyStrings = "<sst>";
    for (int i = 0; i <= TXlsxSheetReader::MaxSharedStrings; ++i)
        manyStrings += "<si/>";
    manyStrings += "</sst>";
    QString error;
    EXPECT_FALSE(TXlsxSheetReader::ParseSharedStrings(manyStrings, &error));
    EXPECT_EQ(error, "the workbook has more than 500000 shared strings");
}

// Outsized numbers are kept as their text, never converted (no undefined conversion).
TEST(XlsxSheetReader, OnlyIntegralNumbersBelowTenToTheFifteenBecomeDigits) {
    // The bound sits between 999999999999999, which is accepted, and 1E15, which is not. Below it
    // a double still holds whole numbers exactly, so 2.0260615E7 can be written back as 20260615
    // without losing a digit. Fractions, infinities, NaN and plain text give no digits.
    const QList<std::pair<QString, std::optional<QString>>> cases = {
        {"20260615", QString("20260615")}, {"2.0260615E7", QString("20260615")}, {"-42", QString("-42")},
        {"999999999999999", QString("999999999999999")}, {"1E15", std::nullopt}, {"1E19", std::nullopt},
        {"-9.3E18", std::nullopt}, {"1E300", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1.5", std::nullopt}, {"ABC", std::nullopt}};
    for (const auto& [text, digits] : cases)
        EXPECT_EQ(TXlsxSheetReader::IntegralText(text), digits) << text.toStdString();
    // The same rule seen through the parser: a date stored in exponent form comes out as its
    // digits, while 1E19 falls back to the text in the cell. Neither cell has a reference, so they
    // take columns 0 and 1.
    const auto rows = TXlsxSheetReader::ParseSheet(
        "<worksheet><sheetData><row><c><v>1E19</v></c><c><v>2.0260615E7</v></c></row></sheetData></worksheet>", {});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->value(0), (TXlsxSheetReader::TRow{{0, "1E19"}, {1, "20260615"}}));
}

// The memory high-water mark of the process, reset before the step measured (Linux: clear_refs).
struct TPeakMemory {
    // Writing 5 sets the peak back to the memory in use at that moment. The temporary stream is
    // flushed and closed at the end of the statement, so the reset has happened before the next
    // reading.
    static void Reset() {
        std::ofstream("/proc/self/clear_refs") << "5";
    }
    // Reads the peak resident size from the VmHWM line, which is given in kB: "VmHWM: 204800 kB"
    // becomes 200. Returns -1 when the file or the line is absent, and two such readings differ by
    // 0.
    static qint64 MB() {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
        return -1;
    }
};

// A workbook of one sheet written part by part (for parts no spreadsheet writer makes).
void WriteWorkbook(const QString& path, const QByteArray& sheet, const std::optional<QByteArray>& sharedStrings) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_TRUE(z);
    QList<std::pair<const char*, QByteArray>> parts = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Deals\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet}};
    // Without shared strings the part is left out of the archive altogether, which is not the same
    // as an empty part.
    if (sharedStrings)
        parts.append({"xl/sharedStrings.xml", *sharedStrings});
    for (const auto& [name, data] : parts) {
        // The last argument 0 leaves ownership of the bytes with the caller. libzip keeps only the
        // pointer and reads it on close, so the parts list has to outlive zip_close.
        zip_source_t* source = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(z, name, source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);  // reads the buffers, which live until here
}

// A company with inventory (plates RP3, year decals Y27) and the spreadsheet rows of the
// import table.
class ImportXLSRun : public TInventoryTest {
protected:
    // The base fixture is set up first because CompanyDb() and Dm, used below, come from it.
    void SetUp() override {
        TInventoryTest::SetUp();
        for (int kind : {ttRegImport, ttDefaultTemplates, ttDefaults})
            CompanyDb().CreateTable(TMarlowLayouts::Layout(kind, "Ver5000"));
        // Template 2 supplies a plate type as well as a colour, so a row with an empty PlateType
        // can still find a plate once that template is chosen. The colour default has a bar in it;
        // the dialog test expects only the part before the bar, "RED", in the registration.
        CompanyDb().ExecSQL("INSERT INTO QzDfTmpl (Id, Description) VALUES (1, 'Standard'), (2, 'Fleet')");
        CompanyDb().ExecSQL("INSERT INTO QzDefault (TemplateId, FieldName, DefaultValue) VALUES "
                            "(2, 'VehColor', 'RED|Red colour'), (2, 'PlateType', 'RP3')");
        // The callbacks capture this and forward to the fixture's Dm, so whatever the import
        // reserves or releases can be read back from the inventory tables.
        TDealImportServices services;
        services.InvGet = [this](const QString& code, QString& serial, QString& id, bool pre) {
            return Dm->InvGet(code, serial, id, pre);
        };
        services.InvUpdate = [this](const QString& st, const QString& serial, const QString& code, const QDateTime& at,
                                    const QString& control, const QString& reason) {
            return Dm->InvUpdate(st, serial, code, at, control, reason);
        };
        // The lookup comes first because the holder is searched with the code it leaves behind. An
        // unknown serial returns false and leaves the holder untouched.
        services.InvFind = [this](const QString& serial, bool plate, QString& code, QString& status, QString& holder) {
            if (!Dm->FindItem(serial, plate, code, status))
                return false;
            holder = Dm->DealHolding(serial, code);
            return true;
        };
        services.InvRelease = [this](const QString& control) { Dm->ReleaseReservedFor(control); };
        // Ignores the VIN and gives one fixed answer, so the T, FORD and TRANSIT expected in
        // registrations come from here and no outside decoder is involved.
        services.DecodeVin = [](const QString&, TVinAnswer& a) {
            a.CompletelyValid = true;
            a.VehType = "T";
            a.Year = "2026";
            a.Make = "FORD";
            a.Model = "TRANSIT";
            return true;
        };
        TDealImportServices::Set(services);
    }
    void TearDown() override {
        // The installed callbacks refer to this fixture and its Dm, so they are replaced with
        // empty ones before the base fixture is torn down.
        TDealImportServices::Set(TDealImportServices());
        TInventoryTest::TearDown();
    }
    // The owner name is built from the control number, so a registration copied from this row can
    // be told from an older one ("OWNER J1" against "OLD"). The default MsgInd is the mark that
    // the workbook importer also gives its rows.
    void AddImport(const QString& control, const QString& issue, const QString& plateType = "RP3",
                   const QString& body = "", const QString& msgInd = "XLSC") {
        Insert(CompanyDb(), "QzRegImport",
               {{"Control", control}, {"MsgInd", msgInd}, {"PlateIssueDate", issue}, {"PlateType", plateType},
                {"VehBody", body}, {"Own1LastName", "OWNER " + control}, {"VehVIN", "1FTBW3XM5GKA00001"}});
    }
    // Returns an empty map when no registration has that control number. Callers use isEmpty() to
    // tell "nothing stored" from a stored row with blank fields.
    QMap<QString, QString> Reg(const QString& control, const QStringList& fields) {
        QMap<QString, QString> row;
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName("QzRegt");
        t.Open();
        if (t.Locate("Control", control))
            for (const QString& f : fields)
                row[f] = t.FieldByName(f).AsString();
        return row;
    }
    void AddRegistrationToReplace() {
        Insert(CompanyDb(), "QzRegt", {{"Control", "X1"}, {"TransactionStatus", "I"}, {"Own1LastName", "KEPT"}});
    }
    int Imports() { return CompanyDb().SelectValue("SELECT COUNT(*) FROM QzRegImport").toInt(); }
    // A deal of that letter carrying plate ABC0002 and decal 0000101, both items at itemStatus for it.
    void AddDealHolding(const QString& control, const QString& letter, const QString& itemStatus) {
        Insert(CompanyDb(), "QzRegt", {{"Control", control}, {"TransactionStatus", letter}, {"Plate", "ABC0002"},
                                       {"PlateType", "RP3"}, {"Sticker", "0000101"}, {"TradeAmount", "Y27"}});
        const QDateTime at(QDate(2026, 5, 1), QTime(9, 0));
        // InvUpdate returning false counts as success here. A failed ASSERT leaves only this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE. The registration and
        // both items must name the same control number, or the deal would not hold its stock.
        ASSERT_FALSE(Dm->InvUpdate(itemStatus, "ABC0002", "RP3", at, control, ""));
        ASSERT_FALSE(Dm->InvUpdate(itemStatus, "0000101", "Y27", at, control, ""));
    }
};

// The June issue date leads to sticker code Y27, which is the code of the one decal in stock, so
// that decal is taken along with the first RP3 plate. Both items move to status V under X1, and
// the import row is removed once the registration is stored. The decoded model ends up in
// TradeToName.
TEST_F(ImportXLSRun, CopyReservesPlateAndStickerAndSetsTheDates) {
    AddSeries(1, "P", "RP3", "ABC0001", 2);
    AddSeries(3, "Y", "Y27", "0000100", 1);
    AddImport("X1", "20260615");
    TImportXLS rules(CompanyPath);
    ASSERT_TRUE(rules.CopyControl("X1"));
    const auto row = Reg("X1", {"Fee2", "PlateExpDate", "Plate", "Sticker", "VehType", "VehMake", "TradeToName", "MsgInd"});
    EXPECT_EQ(row["Fee2"], "20270630");
    EXPECT_EQ(row["PlateExpDate"], "20280630");
    EXPECT_EQ(row["Plate"], "ABC0001");
    EXPECT_EQ(row["Sticker"], "0000100");
    EXPECT_EQ(row["VehType"], "T");
    EXPECT_EQ(row["VehMake"], "FORD");
    EXPECT_EQ(row["TradeToName"], "TRANSIT");
    EXPECT_EQ(ItemField("ABC0001", "IvStat"), "V");
    EXPECT_EQ(ItemField("ABC0001", "IvControlID"), "X1");
    EXPECT_EQ(ItemField("0000100", "IvStat"), "V");
    EXPECT_EQ(Imports(), 0);
}

TEST_F(ImportXLSRun, AMissingItemLeavesEverythingAsItWas) {
    AddSeries(1, "P", "RP3", "ABC0001", 2);
    AddSeries(3, "Y", "Y27", "0000100", 1);
    AddImport("X1", "20260615", "NOPLATE");   // sticker available, plate not
    AddRegistrationToReplace();
    // The first answer accepts the override and the second closes the refusal. Saying yes to the
    // override must not cost the old registration when the items then cannot be found.
    Messages.QueueAnswer(mrYes);
    Messages.QueueAnswer(mrOk);
    TImportXLS rules(CompanyPath);
    EXPECT_FALSE(rules.CopyControl("X1"));
    EXPECT_EQ(Messages.Texts(), (QStringList{"(X1) Registration exists!, Ok to override it?",
                                             "Deal X1: Plate/Sticker for (X1) is not available. Kindly check Inventory; "
                                             "the row stays in the import table"}));
    // The decal was available, so a reservation made before the plate failed would show up here as
    // a status other than A.
    EXPECT_EQ(ItemField("0000100", "IvStat"), "A") << "no item is left reserved";
    EXPECT_EQ(Reg("X1", {"Own1LastName"})["Own1LastName"], "KEPT") << "the old registration stays";
    EXPECT_EQ(Imports(), 1);
}

// The plate and sticker a sheet names: one stock holds free is reserved for the deal stored;
// one another deal holds, stock does not have or holds out of the free stock refuses the row,
// named with the reason, and nothing is reserved or stored.
TEST_F(ImportXLSRun, APlateOrStickerTheSheetNamesIsTakenFromStockOnlyWhenFree) {
    struct TCase {
        const char* Plate;
        const char* PlateType;
        const char* Sticker;
        const char* Stored;  // "Plate/PlateType Sticker/TradeAmount", or "" refused
        const char* Told;    // the refusal, or "" none
    };
    // With a plate but no type, the type is taken from stock (ABC0003 gives RP3), and an empty
    // sticker gets the first free decal, 0000100. QZT2002 appears twice: without a type it is
    // stored as it stands and touches no plate item, but with type RP3 it claims to be stock and
    // is refused because stock does not have it.
    const TCase cases[] = {
        {"ABC0003", "RP3", "0000102", "ABC0003/RP3 0000102/Y27", ""},
        {"ABC0003", "", "", "ABC0003/RP3 0000100/Y27", ""},
        {"QZT2002", "", "0000102", "QZT2002/ 0000102/Y27", ""},  // an owner's plate, no stock item
        {"", "RP3", "0000101", "", "Sticker 0000101 is held by deal D1"},
        {"ABC0002", "RP3", "", "", "Plate ABC0002 is held by deal D1"},
        {"", "RP3", "2000100", "", "Sticker 2000100 is not in stock"},
        {"QZT2002", "RP3", "0000102", "", "Plate QZT2002 is not in stock"},
        {"ABC0004", "RP3", "0000102", "", "Plate ABC0004 is not available in stock (status Update)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Plate) + " " + c.Sticker);
        // Each case starts from a fresh company. The calls stay paired with the SetUp and TearDown
        // that the test framework makes around the whole test.
        TearDown();
        SetUp();
        AddSeries(1, "P", "RP3", "ABC0001", 4);
        AddSeries(3, "Y", "Y27", "0000100", 3);
        // D1 now holds ABC0002 and 0000101, and the next line takes ABC0004 out of the free stock.
        // That leaves ABC0001, ABC0003, 0000100 and 0000102 free, the four serials checked at the
        // end of the loop.
        ASSERT_NO_FATAL_FAILURE(AddDealHolding("D1", "T", "S"));
        ASSERT_FALSE(Dm->InvUpdate("D", "ABC0004", "RP3", QDateTime(QDate(2026, 5, 1), QTime(9, 0)), "", "1"));
        AddImport("X1", "20260615", c.PlateType);
        // No WHERE clause is needed: X1 is the only row in the import table.
        CompanyDb().ExecSQL(QStringLiteral("UPDATE QzRegImport SET Plate = '%1', Sticker = '%2'").arg(c.Plate, c.Sticker));
        // Cleared so that the texts compared below are only those CopyControl shows for this case.
        Messages.Clear();
        TImportXLS rules(CompanyPath);
        EXPECT_EQ(rules.CopyControl("X1"), *c.Stored != 0);
        const auto row = Reg("X1", {"Plate", "PlateType", "Sticker", "TradeAmount"});
        // An empty row gives an empty string, matching a refused case. A stored plate without a
        // type shows as "QZT2002/ 0000102/Y27", with nothing between the slash and the space.
        EXPECT_EQ(row.isEmpty() ? QString() : row["Plate"] + "/" + row["PlateType"] + " " + row["Sticker"] + "/" +
                                                   row["TradeAmount"],
                  QString(c.Stored));
        EXPECT_EQ(Messages.Texts().join(" | ").toStdString(),
                  *c.Told ? QStringLiteral("Deal X1: %1; the row stays in the import table").arg(c.Told).toStdString()
                          : std::string());
        EXPECT_EQ(Imports(), *c.Stored ? 0 : 1);
        for (const char* serial : {"ABC0001", "ABC0003", "0000100", "0000102"}) {
            // For a refused row this stays empty, so all four serials must then still be at status
            // A with no control number. For a stored row just the serials it carries may be
            // reserved.
            const QString held = row.isEmpty() ? QString() : row["Plate"] + " " + row["Sticker"];
            const bool taken = held.split(' ').contains(serial);
            EXPECT_EQ(ItemField(serial, "IvStat"), taken ? "V" : "A") << serial;
            EXPECT_EQ(ItemField(serial, "IvControlID"), taken ? "X1" : "") << serial;
        }
        // The other deal keeps its items whether the row was stored or refused.
        EXPECT_EQ(ItemField("0000101", "IvControlID"), "D1");
        EXPECT_EQ(ItemField("ABC0002", "IvControlID"), "D1");
    }
}

TEST_F(ImportXLSRun, ExistingRegistrationsFollowTheirStatus) {
    AddSeries(1, "P", "RP3", "ABC0001", 3);
    AddSeries(3, "Y", "Y27", "0000100", 3);
    Insert(CompanyDb(), "QzRegt", {{"Control", "T1"}, {"TransactionStatus", "T"}});
    Insert(CompanyDb(), "QzRegt", {{"Control", "J1"}, {"TransactionStatus", "J"}, {"Own1LastName", "OLD"}});
    Insert(CompanyDb(), "QzRegt", {{"Control", "J2"}, {"TransactionStatus", "J"}, {"Own1LastName", "OLD"}});
    // Only J1 gets a body value. With SU its vehicle type becomes P, although the decoder answers
    // T.
    for (const QString c : {"T1", "J1", "J2"})
        AddImport(c, "20260615", "RP3", c == "J1" ? "SU" : "");
    // One answer per message in call order: OK closes the notice for T1, which has status T and
    // cannot be replaced, then yes replaces J1 and no keeps J2.
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrYes);
    Messages.QueueAnswer(mrNo);
    TImportXLS rules(CompanyPath);
    EXPECT_FALSE(rules.CopyControl("T1"));
    EXPECT_TRUE(rules.CopyControl("J1"));
    EXPECT_FALSE(rules.CopyControl("J2"));
    EXPECT_EQ(Messages.Texts().first(), "(T1) Registration exists and cannot be replaced.");
    EXPECT_EQ(Reg("J1", {"Own1LastName", "VehType"}), (QMap<QString, QString>{{"Own1LastName", "OWNER J1"}, {"VehType", "P"}}));
    EXPECT_EQ(Reg("J2", {"Own1LastName"})["Own1LastName"], "OLD");
}

// A deal the sheet replaces gives back the stock it held: every item reserved for its control
// number afterwards is one its row carries. A replacement refused keeps the old deal and its stock.
TEST_F(ImportXLSRun, AReplacedDealGivesBackItsStockAndARefusedReplacementKeepsIt) {
    // The same starting point is run twice: RP3 can be supplied and the replacement succeeds,
    // while NOPLATE cannot and the replacement fails after the user has agreed to it.
    for (const char* plateType : {"RP3", "NOPLATE"}) {
        SCOPED_TRACE(plateType);
        TearDown();
        SetUp();
        AddSeries(1, "P", "RP3", "ABC0001", 3);
        AddSeries(3, "Y", "Y27", "0000100", 3);
        ASSERT_NO_FATAL_FAILURE(AddDealHolding("J1", "J", "V"));
        AddImport("J1", "20260615", plateType);
        Messages.QueueAnswer(mrYes);
        TImportXLS rules(CompanyPath);
        const bool copied = rules.CopyControl("J1");
        EXPECT_EQ(copied, QString(plateType) == "RP3");
        const auto row = Reg("J1", {"Plate", "Sticker"});
        // After a refusal the old row must still name its own plate and decal. After a success the
        // test does not fix which serials are chosen, only that row and stock agree.
        if (!copied) {
            EXPECT_EQ(row, (QMap<QString, QString>{{"Plate", "ABC0002"}, {"Sticker", "0000101"}}));
        }
        const QStringList carried{row["Plate"], row["Sticker"]};
        for (const char* serial : {"ABC0001", "ABC0002", "ABC0003", "0000100", "0000101", "0000102"}) {
            // Compared in both directions over all six items: one still reserved for J1 but no
            // longer on its row fails, and so does one on the row that is not reserved. Skipping
            // the release of the old stock would leave ABC0002 or 0000101 reserved without being
            // carried.
            const bool held = ItemField(serial, "IvStat") == "V" && ItemField(serial, "IvControlID") == "J1";
            EXPECT_EQ(held, carried.contains(serial)) << serial;
        }
    }
}

TEST_F(ImportXLSRun, DialogAppliesTheTemplateAndReportsEachRow) {
    AddSeries(1, "P", "RP3", "ABC0001", 3);
    // Three plates but only one decal, so X1 succeeds and X2 fails for want of a sticker. The
    // queued OK closes that refusal.
    AddSeries(3, "Y", "Y27", "0000100", 1);
    AddImport("X1", "20260615", "");
    AddImport("X2", "20260615", "");
    AddImport("O1", "20260615", "", "", "KPXC");  // not a spreadsheet row
    Messages.QueueAnswer(mrOk);
    QStringList statuses;
    // The handler is registered before ExecuteImportXLS, because that call does not return until
    // the dialog is closed. An ASSERT failing in it ends only the lambda.
    auto answer = TModalCloser::AnswerNext<TdlgImportXLS>([&statuses](TdlgImportXLS& dialog) {
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
        // The rows have no plate type of their own. Without this template's RP3, X1 would have no
        // type to look up in stock.
        dialog.Templates()->setCurrentText("FLEET");
        dialog.List()->selectAll();
        dialog.ImportSelected();
        // The outcome of each row is read from column 3, before the dialog goes away with its
        // list.
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            statuses << dialog.List()->topLevelItem(i)->text(3);
    });
    const QStringList copied =
        TdlgImportXLS::ExecuteImportXLS(CompanyPath, {}, "Control,Own1Type,Own1LastName,Own1FirstName,TEMP,Own2LastName,VehVIN");
    EXPECT_EQ(copied, QStringList{"X1"});
    EXPECT_EQ(statuses, (QStringList{"Successful", "Failed"}));
    EXPECT_EQ(Reg("X1", {"VehColor"})["VehColor"], "RED");
}

// ---- the stand-in spreadsheet plug-in ---------------------------------------------------

TEST_F(ImportXLSRun, WorkbooksBecomeSpreadsheetRows) {
    const QString dir = TempPath("xls");
    QDir().mkpath(dir);
    // The upper-case extension is deliberate input: the importer has to pick the file up all the
    // same.
    lxw_workbook* book = workbook_new(QFile::encodeName(dir + "/deals.XLSX").constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Deals");
    // NotAField matches no column of the import table; the deals are imported in spite of it.
    const char* header[] = {"Control", "Own1LastName", "PlateIssueDate", "NotAField"};
    for (int c = 0; c < 4; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    worksheet_write_string(sheet, 1, 0, "S1", nullptr);
    worksheet_write_string(sheet, 1, 1, "LANE", nullptr);
    // Written as a number, so the file holds a numeric cell that must come back as the plain text
    // 20260615.
    worksheet_write_number(sheet, 1, 2, 20260615, nullptr);
    // A row without a control number is skipped, and the row after it is still read, so the result
    // is S1 and S2.
    worksheet_write_string(sheet, 2, 1, "NO CONTROL", nullptr);
    worksheet_write_string(sheet, 3, 0, "S2", nullptr);
    workbook_add_worksheet(book, "Other");
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    QFile bad(dir + "/broken.xlsx");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();

    // The broken file does not stop the good one. The folder listing below shows the difference:
    // the imported workbook is gone, while the refused one stays beside the log.
    EXPECT_EQ(TXlsImporter::ImportWorkbooks(CompanyPath, dir, 0), (QStringList{"S1", "S2"}));
    TTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName("QzRegImport");
    t.Open();
    ASSERT_TRUE(t.Locate("Control", "S1"));
    EXPECT_EQ(t.FieldByName("MsgInd").AsString(), "XLSC");
    EXPECT_EQ(t.FieldByName("PlateIssueDate").AsString(), "20260615");
    EXPECT_EQ(t.FieldByName("Own1LastName").AsString(), "LANE");
    EXPECT_EQ(QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), (QStringList{"broken.xlsx", "ImpError.log"}));
}

// A sheet names only what the dealer keys: each deal still gets the status and type of the
// station's processing and the number of owners it names; what the sheet gives is kept.
TEST_F(ImportXLSRun, WorkbookDealsGetTheirStatusTypeAndOwnerCount) {
    const char* header[] = {"Control", "Own1Type", "Own1LastName", "Own1FirstName", "Own2LastName",
                            "OwnNames", "TransactionStatus", "TransType"};
    struct TCase {
        const char* Row[8];
        const char *Status, *Type, *Owners;
    };
    const struct {
        int ProcType;
        QList<TCase> Cases;
    } runs[] = {
        {0,
         {{{"J1", "I", "NORTH", "NINA", "", "", "", ""}, "J", "REGT", "1"},
          {{"J2", "C", "NORTH", "", "SOUTH", "", "", ""}, "J", "REGT", "2"},
          {{"J3", "", "", "", "", "", "", ""}, "J", "REGT", ""},
          {{"J4", "I", "NORTH", "NINA", "SOUTH", "3", "C", "RENC"}, "C", "RENC", "3"}}},
        {1, {{{"P1", "I", "NORTH", "NINA", "", "", "", ""}, "I", "PEND", "1"}}},
    };
    for (const auto& run : runs) {
        // Each run has a folder of its own. Both runs write to the same import table, so their
        // control numbers differ.
        const QString dir = TempPath(QStringLiteral("xls%1").arg(run.ProcType));
        QDir().mkpath(dir);
        lxw_workbook* book = workbook_new(QFile::encodeName(dir + "/deals.xlsx").constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Deals");
        for (int c = 0; c < 8; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
        QStringList controls;
        for (int r = 0; r < run.Cases.size(); ++r) {
            // Blank values are not written at all, so the importer meets missing cells and not
            // empty strings.
            for (int c = 0; c < 8; ++c)
                if (*run.Cases[r].Row[c])
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), run.Cases[r].Row[c], nullptr);
            controls << run.Cases[r].Row[0];
        }
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        ASSERT_EQ(TXlsImporter::ImportWorkbooks(CompanyPath, dir, run.ProcType), controls);
        TEncTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName("QzRegImport");
        t.Open();
        for (const TCase& c : run.Cases) {
            ASSERT_TRUE(t.Locate("Control", c.Row[0])) << c.Row[0];
            EXPECT_EQ(t.FieldByName("TransactionStatus").AsString(), QString(c.Status)) << c.Row[0];
            EXPECT_EQ(t.FieldByName("TransType").AsString(), QString(c.Type)) << c.Row[0];
            EXPECT_EQ(t.FieldByName("OwnNames").AsString(), QString(c.Owners)) << c.Row[0];
            EXPECT_EQ(t.FieldByName("Own1LastName").AsString(), c.Row[2]) << c.Row[0];
        }
    }
}

// A small workbook whose every row reaches the sheet's last column is refused with its reason,
// its deals kept in the folder; nothing is imported.
TEST_F(ImportXLSRun, APaddedWorkbookIsRefusedAndKept) {
    const QString dir = TempPath("xls");
    QDir().mkpath(dir);
    lxw_workbook* book = workbook_new(QFile::encodeName(dir + "/padded.xlsx").constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Deals");
    worksheet_write_string(sheet, 0, 0, "Control", nullptr);
    // Index 16383 is column XFD. The header is row 1, so the first cell beyond the limit is XFD2,
    // the one the log names. With 1000 rows the sheet stays under the row limit, so the column
    // limit is what refuses it.
    for (lxw_row_t r = 1; r < 1000; ++r)
        worksheet_write_number(sheet, r, 16383, 1, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    EXPECT_LT(QFileInfo(dir + "/padded.xlsx").size(), 64 * 1024);

    EXPECT_EQ(TXlsImporter::ImportWorkbooks(CompanyPath, dir, 0), QStringList());
    EXPECT_EQ(Imports(), 0);
    EXPECT_TRUE(QFile::exists(dir + "/padded.xlsx"));
    QFile log(dir + "/ImpError.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("cell XFD2 lies beyond the 1024 columns of a deal sheet"));
}

// The probe's workbook: 11 KB holding one 1 MB shared string in 12 memo columns of 200 deals
// (which made a 3.4 GB import table). It is refused at its first deal with the reason, kept,
// and nothing of it is stored; the import table stays small and so does the memory.
TEST_F(ImportXLSRun, AWorkbookBeyondTheMemoBoundIsRefusedAndKept) {
    const QString dir = TempPath("xls");
    QDir().mkpath(dir);
    const QString book = dir + "/memo-bound.xlsx";
    ASSERT_TRUE(QFile::copy(Fixture("fuzz/dealsys_workbook/memo-bound.xlsx"), book));
    // QFile::copy carries over the permissions of the source, so the copy is made readable and
    // writable explicitly.
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    // The bytes are kept to show later that the refused workbook was left unchanged, not merely
    // that a file of that name exists.
    const QByteArray delivered = [&] {
        QFile f(book);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_LT(delivered.size(), 16 * 1024);

    // After the reset the peak starts from current use, so the later difference is what the import
    // itself added.
    TPeakMemory::Reset();
    const qint64 before = TPeakMemory::MB();
    EXPECT_EQ(TXlsImporter::ImportWorkbooks(CompanyPath, dir, 0), QStringList());
    const qint64 peak = TPeakMemory::MB();
    std::printf("memo-bound workbook: peak memory %lld MB (%lld MB before)\n", peak, before);
    // Twelve columns in 200 deals make 2400 cells. A separate megabyte for each would pass 2 GB,
    // far over this bound.
    EXPECT_LT(peak - before, 256) << "the 1 MB string is shared, never copied per cell";

    EXPECT_EQ(Imports(), 0);
    QFile kept(book);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), delivered);
    QFile log(dir + "/ImpError.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Deal R1: Own1ID holds 1048576 characters, more than the 1024 an imported memo "
                                       "value may hold; the workbook is refused and kept"));
    // Moves pages waiting in the write-ahead log into the database file and empties the log before
    // the size is taken.
    CompanyDb().ExecSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    const qint64 disk = CompanyDb().SelectValue("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()").toLongLong();
    EXPECT_LT(disk, 8 * 1024 * 1024) << "the company database stays small";
}

// A part the reader cannot take whole refuses the workbook with the part's reason: never its
// strings read as empty, never "missing" for a part that is only too large.
TEST_F(ImportXLSRun, APartThatCannotBeReadWholeRefusesTheWorkbook) {
    const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Control</t></is></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>Own1LastName</t></is></c></row>";
    // 1,000 deals naming their owners by shared string: 340,000 strings, under the count limit
    // and over the size of a part.
    QByteArray deals = "<worksheet><sheetData>" + header;
    // Deal Ri sits in row i+1, below the header, and points to string i-1: R1 is in row 2 and uses
    // string 0.
    for (int i = 1; i <= 1000; ++i)
        deals += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>R%1</t></is></c>"
                                "<c r=\"B%1\" t=\"s\"><v>%2</v></c></row>")
                     .arg(i + 1)
                     .arg(i - 1)
                     .toLatin1();
    deals += "</sheetData></worksheet>";
    QByteArray manyStrings = "<sst>";
    manyStrings.reserve(340000 * 64);
    // Each element is 71 bytes long, so 340000 of them come to about 24 million bytes, past the 16
    // MB (16777216 bytes) allowed for a part.
    for (int i = 0; i < 340000; ++i)
        manyStrings += "<si><t>OWNER NAME OF DEAL NUMBER " + QByteArray::number(i).rightJustified(7, '0') +
                       " OF THE LARGE WORKBOOK</t></si>";
    manyStrings += "</sst>";
    // These two checks hold the test data to its purpose: too large in bytes, yet under the count
    // limit, so the refusal has to come from the size.
    ASSERT_GT(manyStrings.size(), 16 * 1024 * 1024);
    ASSERT_LT(340000, TXlsxSheetReader::MaxSharedStrings);
    // A single owner of 17 MB in one inline cell takes the sheet itself over the limit, with no
    // shared strings involved.
    QByteArray largeSheet = "<worksheet><sheetData>" + header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>R1";
    largeSheet += QByteArray(17 * 1024 * 1024, 'X') + "</t></is></c></row></sheetData></worksheet>";
    const QByteArray oneString = "<sst><si><t>NORTH</t></si></sst>";
    struct TCase {
        const char* Name;
        QByteArray Sheet;
        std::optional<QByteArray> Strings;
        QByteArray Reason;
    };
    // The reasons tell the failures apart. Index 5 in a table of one string is reported with its
    // cell, and a table lacking its closing tag is reported as unreadable, not as a missing
    // string, although the deals in that sheet refer to it.
    const QList<TCase> cases = {
        {"sharedStringsTooLarge", deals, manyStrings,
         "the shared strings part is larger than the 16 MB a deal workbook may hold"},
        {"sheetTooLarge", largeSheet, std::nullopt, "the first sheet is larger than the 16 MB a deal workbook may hold"},
        {"sharedStringMissing", "<worksheet><sheetData>" + header +
                                    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>R1</t></is></c>"
                                    "<c r=\"B2\" t=\"s\"><v>5</v></c></row></sheetData></worksheet>",
         oneString, "cell B2 refers to shared string 5 of the 1 the workbook holds"},
        {"sharedStringsNotXml", deals, QByteArray("<sst><si><t>NORTH</t></si>"), "the shared strings are not readable"},
    };
    for (const TCase& c : cases) {
        // A folder per case keeps each log apart, so a reason found in it belongs to this case.
        const QString dir = TempPath(QStringLiteral("xls-%1").arg(c.Name));
        QDir().mkpath(dir);
        WriteWorkbook(dir + "/deals.xlsx", c.Sheet, c.Strings);
        TPeakMemory::Reset();
        const qint64 before = TPeakMemory::MB();
        EXPECT_EQ(TXlsImporter::ImportWorkbooks(CompanyPath, dir, 0), QStringList()) << c.Name;
        std::printf("%s: peak memory %lld MB (%lld MB before)\n", c.Name, TPeakMemory::MB(), before);
        // The table is not cleared between cases, so a row stored by one case would fail the later
        // ones too.
        EXPECT_EQ(Imports(), 0) << c.Name;
        EXPECT_TRUE(QFile::exists(dir + "/deals.xlsx")) << c.Name;
        QFile log(dir + "/ImpError.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << c.Name;
        EXPECT_TRUE(log.readAll().contains(c.Reason)) << c.Name;
    }
    // The seed of the workbook reader's fuzz target refuses the same way.
    QString error;
    EXPECT_FALSE(TXlsxSheetReader::ReadFirstSheet(Fixture("fuzz/dealsys_workbook/missing-string.xlsx"), &error));
    EXPECT_EQ(error, "cell B3 refers to shared string 5 of the 1 the workbook holds");
}

} // namespace
