/*
 * These tests check the registration export from the choice of columns to the finished CSV file or
 * workbook. The text and flag helpers are tested alone; the rest runs on a temporary company whose
 * live and purged tables hold a few chosen rows. Select turns those rows into a table of texts,
 * which CsvText or WriteWorkbook then writes out. The form is driven through its actions, with the
 * company folder, the stored flags and the save dialog supplied by TExportServices from the
 * fixture's members.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <zip.h>

#include "common/TempRoot.h"
#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Database.h"
#include "database/engine/Table.h"
#include "dealersys/export/ExportServices.h"
#include "dealersys/export/RegExport.h"
#include "dealersys/export/frmExport.h"
#include "shell/forms/DateMaskEdit.h"

namespace {

// The service codes used throughout. A code missing from this map, such as 77, is shown as itself.
const QMap<QString, QString> Codes = {{"01", "Title"}, {"02", "Plates"}};

// Section9 holds parts separated by ";", each a code and an amount separated by "|". For
// "01|15;02|1500" the code becomes its text and the amount gets a dollar sign, thousands commas
// and two decimals: "Title:$15.00; Plates:$1,500.00;".
TEST(FeeText, BuildsTheFeeDescription) {
    struct TCase {
        const char* Name;
        QString Section9, Text;
    };
    // The unfriendly inputs are here too: text from "@" on is cut off, an unreadable amount counts
    // as zero, empty parts vanish without leaving a blank, and an eleventh part is dropped.
    const QList<TCase> cases = {
        {"codeShownByItsText", "01|15", "Title:$15.00;"},
        {"secondPartHasLeadingBlank", "01|15;02|1500", "Title:$15.00; Plates:$1,500.00;"},
        {"textAfterAtSignIgnored", "01|15@TEMP LINE@", "Title:$15.00;"},
        {"unknownCodeShownAsItself", "77|2.5", "77:$2.50;"},
        {"unreadableAmountIsZero", "01|abc", "Title:$0.00;"},
        {"emptyPartsSkipped", ";01|1;", "Title:$1.00;"},
        {"onlyTenParts", "01|1;01|1;01|1;01|1;01|1;01|1;01|1;01|1;01|1;01|1;02|9",
         "Title:$1.00; Title:$1.00; Title:$1.00; Title:$1.00; Title:$1.00; Title:$1.00; Title:$1.00; Title:$1.00; "
         "Title:$1.00; Title:$1.00;"},
        {"nothing", "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TRegExport::FeeText(c.Section9, Codes), c.Text) << c.Name;
}

// Columns count from 1 and there is no zero digit, so 26 is "Z", 27 is "AA" and 53 is "BA".
// CellName takes the row first: row 4, column 26 is "Z4".
TEST(CellNames, ColumnsGoFromAToZThenTwoLetters) {
    const QList<std::pair<int, QString>> cases = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}};
    for (const auto& [column, letters] : cases)
        EXPECT_EQ(TRegExport::ColumnLetters(column), letters) << column;
    EXPECT_EQ(TRegExport::CellName(4, 26), "Z4");
}

// Each position of the flag text belongs to one box, and a text that is too short leaves the
// remaining boxes unchecked.
TEST(ExportFlags, OneCharacterPerBox) {
    const auto groups = TRegExport::GroupsFromFlags("10100000");
    EXPECT_TRUE(groups[TRegExport::egOwner]);
    EXPECT_FALSE(groups[TRegExport::egLessee]);
    EXPECT_TRUE(groups[TRegExport::egLienHolder]);
    // The second argument is the flag text stored before. Its last two characters belong to no
    // group and are carried over, so saving the boxes does not wipe them: 101000 and 11 give
    // "10100011".
    EXPECT_EQ(TRegExport::FlagsFromGroups(groups, "00000011"), "10100011");
    EXPECT_FALSE(TRegExport::AnyChecked(TRegExport::GroupsFromFlags("")));
    // Owner, Lien holder and Vehicle make 26 columns, "A" to "Z".
    EXPECT_EQ(TRegExport::Columns(TRegExport::GroupsFromFlags("101010")).size(), 26);
}

// One company with five rows, each there for a reason: R1 is exported, R2 is still open, R3 is a
// year too old, P1 is purged although its status is "I", and P2 repeats R1 under another control
// number and date.
class RegExportRun : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Company = TempPath("Company 1");
        QDir().mkpath(Company);
        TDatabase& db = TDatabase::ForFolder(Company);
        db.CreateTable(TMarlowLayouts::Layout(ttReg, "Ver5000"));
        db.CreateTable(TMarlowLayouts::Layout(ttRegPurge, "Ver5000"));
        Add("QzRegt", "R1", "J", "20261201", "SMITH \"BIG\" JR", "01|15;02|1500");
        Add("QzRegt", "R2", "I", "20261202", "OPEN", "");
        Add("QzRegt", "R3", "T", "20251130", "OLD", "");
        Add("QzRegtPg", "P1", "I", "20261203", "PURGED", "");
        Add("QzRegtPg", "P2", "T", "20261210", "SMITH \"BIG\" JR", "01|15;02|1500");
        // The services work on the fixture's members, so a test sets Answer or Flags before an
        // action and reads Flags or Filters after it.
        TExportServices services;
        services.CompanyFolder = [this] { return Company; };
        services.ServiceCodes = [] { return Codes; };
        services.ReadExportFlags = [this] { return Flags; };
        // Saved flags return to the member they are read from, which lets a second form find what
        // the first one stored.
        services.WriteExportFlags = [this](const QString& f) { Flags = f; };
        // An empty Answer stands for a dialog the user declined.
        services.AskFileName = [this](QWidget*, const QString& filter, const QString&) {
            Filters << filter;
            return Answer;
        };
        TExportServices::Set(services);
    }
    void TearDown() override {
        // The installed services hold lambdas that capture this fixture, so they must be replaced
        // before it is destroyed.
        TExportServices::Set(TExportServices());
        // The database is released before the base class tears down the temporary root it lives
        // in.
        TDatabase::Release(Company);
        TTempRootTest::TearDown();
    }
    void Add(const QString& table, const QString& control, const QString& status, const QString& date,
             const QString& last, const QString& fees) {
        TTable t;
        t.SetDatabase(&TDatabase::ForFolder(Company));
        t.SetTableName(table);
        t.Open();
        t.Append();
        t.FieldByName("Control").SetAsString(control);
        t.FieldByName("TransactionStatus").SetAsString(status);
        t.FieldByName("DMVDate").SetAsString(date);
        t.FieldByName("Own1LastName").SetAsString(last);
        t.FieldByName("Section9").SetAsString(fees);
        // The amount is the same in each row, so it never is what makes two rows differ when
        // duplicates are dropped.
        t.FieldByName("EFTAmount").SetAsString("00151500");
        t.Post();
    }
    // Reads one member of a zip archive, which is what an xlsx file is. A missing archive or
    // member gives an empty array, so a search for expected text fails in the test instead of
    // crashing it.
    static QByteArray ZipEntry(const QString& path, const char* name) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!z)
            return {};
        QByteArray out;
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            char buf[4096];
            zip_int64_t n;
            // zip_fread answers 0 at the end and -1 on an error, and both end the loop.
            while ((n = zip_fread(f, buf, sizeof buf)) > 0)
                out.append(buf, qsizetype(n));
            zip_fclose(f);
        }
        zip_close(z);
        return out;
    }
    // A file that cannot be opened reads as empty, the same as one without content.
    static QByteArray ReadAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString Company;
    QString Flags = "00000000";
    QString Answer;
    QStringList Filters;
};

// An open deal is left out of the live table, but the purged table is taken whatever the status.
// Duplicates are judged by the exported columns: with Owner alone, R1 and P2 look the same
// although their control numbers and dates differ.
TEST_F(RegExportRun, SelectsTheRangeLeavesOutOpenDealsAndTakesEveryPurgedRow) {
    const auto table = TRegExport::Select(Company, TRegExport::GroupsFromFlags("1"), QDate(2026, 12, 1),
                                          QDate(2026, 12, 17), Codes);
    QStringList names;
    // With the Owner group the third column is Own1LastName.
    for (const QStringList& row : table.Rows)
        names << row[2];
    // Sorted because the order of the rows is not what this test checks.
    names.sort();
    // The purged copy equal to R1 in every exported column is one line.
    EXPECT_EQ(names, (QStringList{"PURGED", "SMITH \"BIG\" JR"}));
}

// The range runs from one day to the same day, so both ends must be included for R1 to appear.
// Values are quoted, the heading line is not, and EFTAmount keeps its leading zeros.
TEST_F(RegExportRun, CsvQuotesEveryValueAndDoublesInnerQuotes) {
    const auto table = TRegExport::Select(Company, TRegExport::GroupsFromFlags("00010"), QDate(2026, 12, 1),
                                          QDate(2026, 12, 1), Codes);
    EXPECT_EQ(TRegExport::CsvText(table).toStdString(), std::string(
              "Fees Detail Description,EFTAmount\r\n\"Title:$15.00; Plates:$1,500.00;\",\"00151500\"\r\n"));
    // This is the nested table of headings and text rows, not the database engine's TTable that
    // Add uses.
    TRegExport::TTable quoted{{"Own1LastName"}, {{"SMITH \"BIG\" JR"}}};
    EXPECT_EQ(TRegExport::CsvText(quoted), QByteArray("Own1LastName\r\n\"SMITH \"\"BIG\"\" JR\"\r\n"));
}

TEST_F(RegExportRun, WorkbookHoldsTextCellsOnTheNamedSheet) {
    const TRegExport::TTable table{{"Plate", "VehYear"}, {{"ABC123", "2026"}, {"X\"Y", "0017"}}};
    const QString path = TempPath("out.xls");
    ASSERT_TRUE(TRegExport::WriteWorkbook(path, table));
    // The path asked for ends in ".xls", but the content is the newer format, so the file is
    // written under ".xlsx" and nothing may appear under the old name.
    EXPECT_FALSE(QFile::exists(path));
    const QString book = TempPath("out.xlsx");
    EXPECT_TRUE(ZipEntry(book, "xl/workbook.xml").contains("name=\"Marlow EXPORT\""));
    const QByteArray strings = ZipEntry(book, "xl/sharedStrings.xml");
    // XML allows a quote inside text either as itself or as an entity, so both spellings are
    // accepted.
    for (const char* s : {"Plate", "ABC123", "0017", "X&quot;Y"})
        EXPECT_TRUE(strings.contains(s) || strings.contains(QByteArray(s).replace("&quot;", "\""))) << s;
    // Cells have to stay text: as a number, "0017" would lose its zeros.
    EXPECT_FALSE(ZipEntry(book, "xl/worksheets/sheet1.xml").contains("<v>2026</v>")) << "no number cells";
    // The workbook is built in a temporary file beside the target, and none may be left over. The
    // files start with a dot, so the listing has to ask for hidden ones.
    EXPECT_TRUE(QDir(TempPath("")).entryList({".export-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Without a checked box there would be no columns to write, so both export actions stay disabled
// until one is checked. Leaving through Exit stores the boxes, and a new form starts from what is
// stored.
TEST_F(RegExportRun, FormEnablesItsActionsFromTheBoxes) {
    TExportFrm form;
    EXPECT_FALSE(form.CsvAction()->isEnabled());
    EXPECT_FALSE(form.ExcelAction()->isEnabled());
    form.Box(TRegExport::egOwner)->setChecked(true);
    EXPECT_TRUE(form.CsvAction()->isEnabled());
    EXPECT_TRUE(form.ExcelAction()->isEnabled());
    form.ExitAction()->trigger();
    EXPECT_EQ(Flags, "10000000");

    Flags = "00100100";
    TExportFrm again;
    EXPECT_TRUE(again.Box(TRegExport::egLienHolder)->isChecked());
    EXPECT_TRUE(again.Box(TRegExport::egPlate)->isChecked());
    EXPECT_FALSE(again.Box(TRegExport::egOwner)->isChecked());
    EXPECT_TRUE(again.CsvAction()->isEnabled());
}

// One form goes through four exports in a row, so each step also shows that the status and the
// label of the step before do not linger.
TEST_F(RegExportRun, FormWritesCsvAndWorkbook) {
    Flags = "10000000";
    TExportFrm form;
    form.StartDate()->SetAsDateTime(QDate(2026, 12, 1));
    form.EndDate()->SetAsDateTime(QDate(2026, 12, 17));
    Answer = TempPath("regs.csv");
    form.CsvAction()->trigger();
    EXPECT_TRUE(form.CompleteLabel()->isEnabled());
    EXPECT_TRUE(ReadAll(Answer).startsWith("Own1FirstName,Own1MiddleName,Own1LastName,"));
    // Three line ends: the heading and two rows, R1 and P1, since P2 merges with R1.
    EXPECT_EQ(ReadAll(Answer).count("\r\n"), 3);
    // The export says where the file went and how many rows it holds.
    const QString csvDone = "Exported 2 registration(s) to " + QFileInfo(Answer).absoluteFilePath();
    EXPECT_EQ(form.StatusText(), csvDone);
    EXPECT_EQ(Messages.Texts(), QStringList{csvDone + "."});
    // The name is given without an extension, and the workbook gets ".xlsx" added.
    Answer = TempPath("regs");
    form.ExcelAction()->trigger();
    EXPECT_TRUE(form.CompleteLabel()->isEnabled());
    EXPECT_TRUE(QFile::exists(TempPath("regs.xlsx")));
    EXPECT_EQ(form.StatusText(), "Exported 2 registration(s) to " + QFileInfo(TempPath("regs.xlsx")).absoluteFilePath());
    EXPECT_EQ(Messages.Texts().size(), 2);
    // A declined save dialog leaves no stale "Getting File Name.." behind, and no box.
    Answer.clear();
    form.CsvAction()->trigger();
    EXPECT_EQ(form.StatusText(), "Export cancelled: no file chosen");
    EXPECT_EQ(Messages.Texts().size(), 2);
    EXPECT_EQ(Filters, (QStringList{"CSV Files (*.csv);;All Files (*)", "Excel Files (*.xlsx);;All Files (*)",
                                    "CSV Files (*.csv);;All Files (*)"}));

    // No row lies in these two days. Answer is still empty, so the status also shows that missing
    // rows are reported ahead of a missing file name.
    form.StartDate()->SetAsDateTime(QDate(2020, 1, 1));
    form.EndDate()->SetAsDateTime(QDate(2020, 1, 2));
    form.CsvAction()->trigger();
    EXPECT_EQ(form.StatusText(), "No Records Found");
    // The label was enabled by the earlier exports and has to be switched off again.
    EXPECT_FALSE(form.CompleteLabel()->isEnabled());
}

} // namespace
