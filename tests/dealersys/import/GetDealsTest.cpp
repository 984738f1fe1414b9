/*
 * These tests take deal files through the whole import. The driver picks a route (XML translator,
 * conversion library or delimited reader), fills the import table, copies its rows to the
 * registrations and reports the control numbers it stored. Files that came in are deleted, while a
 * file that failed or lost a value stays and is named in ImpError.log. Warnings are gathered by
 * TImportRun into one summary. The clerk's answers are queued before the run, in the order in
 * which the boxes will appear.
 */
#include <QFile>

#include <QDir>
#include <QScopeGuard>
#include <QUrl>

#include "database/catalogue/ImportBounds.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/ImportRun.h"
#include "common/ModalCloser.h"
#include "platform/DiskSpace.h"
#include "platform/ShellOpen.h"
#include "shell/LogViewerForm.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include "database/crypto/EncTable.h"
#include "DealImportFixture.h"

namespace {

// ---- route choice ----------------------------------------------------------------------

struct TRouteCase {
    // Becomes the last part of the test's name.
    const char* Name;
    bool Xslt;          // ImportXSLTFile set
    bool XmlDef;        // ImportXMLFile set
    bool FilesExist;    // both files exist
    bool Translator;    // libTessel.so beside the program
    bool Expected;
};

// Uses WithParamInterface because TDealImportTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class CanImportXML : public TDealImportTest, public ::testing::WithParamInterface<TRouteCase> {};

// The route needs the translator library and a stylesheet setting. The files on disk matter when a
// definition is set as well: with the stylesheet alone the answer is yes even though neither file
// exists.
TEST_P(CanImportXML, DecidesTheXmlRoute) {
    const TRouteCase& c = GetParam();
    // The test library is installed under the name the program looks for.
    if (c.Translator)
        InstallLibrary("libpw_TestTranslator.so", "libTessel.so");
    if (c.FilesExist) {
        WriteFile(TempPath("map.xslt"), "x");
        WriteFile(TempPath("deal.def"), "x");
    }
    // The paths are set whether or not the files were written, which is how the case with missing
    // definition files comes about.
    Config.ImportXSLTFile = c.Xslt ? TempPath("map.xslt") : QString();
    Config.ImportXMLFile = c.XmlDef ? TempPath("deal.def") : QString();
    EXPECT_EQ(TfGetDeals::CanImportXML(Config), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CanImportXML,
    ::testing::Values(TRouteCase{"noXslt", false, false, true, true, false},
                      TRouteCase{"xsltWithoutDefinitionNeedsNoFiles", true, false, false, true, true},
                      TRouteCase{"translatorMissing", true, false, true, false, false},
                      TRouteCase{"definitionFilesMissing", true, true, false, true, false},
                      TRouteCase{"definitionFilesPresent", true, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- year and vehicle type -------------------------------------------------------------

TEST(ExpandYear, TwoDigitYearsPivotAt29) {
    // Two digits up to 29 belong to this century, and 30 to 99 to the last one. Four digits pass
    // through unchanged, and text that is no number, or no text at all, becomes 2000.
    const QList<std::pair<QString, QString>> cases = {
        {"05", "2005"}, {"29", "2029"}, {"30", "1930"}, {"2017", "2017"}, {"ab", "2000"}, {"", "2000"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TfGetDeals::ExpandYear(in), out) << in.toStdString();
}

// A year letter stands for two years thirty apart: the dealer's year picks one of the two, and
// a year of another letter gives way to the decoded one.
TEST(ExpandYear, TheRowsOwnYearStandsForTheSameYearLetter) {
    // Decoded "94" expands to 1994. A row saying 2024 is exactly thirty years off and wins; 2023
    // is twenty-nine off and loses. The row's year has to be four digits, so "24", "20X4" and an
    // empty value leave the decoded year standing.
    struct TCase {
        const char* Decoded;
        const char* Row;
        const char* Want;
    } cases[] = {
        {"94", "2024", "2024"}, {"1994", "2024", "2024"}, {"24", "1994", "1994"}, {"94", "", "1994"},
        {"94", "2023", "1994"}, {"94", "1994", "1994"},   {"24", "2024", "2024"}, {"94", "20X4", "1994"},
        {"94", "24", "1994"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TfGetDeals::DecodedYear(c.Decoded, c.Row), c.Want) << c.Decoded << " " << c.Row;
}

// ---- the delimited route end to end ----------------------------------------------------

class GetDealsRun : public TDealImportTest {
protected:
    // Writes the definition that selects the delimited route. Its first line describes the file
    // format, and each later line names one column in file order, with the table field in third
    // place. A deal line may be shorter than the definition: several tests give three values for
    // these six columns.
    void SetUp() override {
        TDealImportTest::SetUp();
        WriteFile(ProgramFolder() + "/IMPORT/QZ_TST.CSV",
                  "Test dealer export,CLEAR,DOUBLE,\",\",#10,0,0,\n"
                  "Deal number,S,Control,,,,,\n"
                  "Owner type,S,Own1Type,,,,,\n"
                  "Last name,S,Own1LastName,,,,,\n"
                  "Co-owner last,S,Own2LastName,,,,,\n"
                  "VIN,S,VehVIN,,,,,\n"
                  "Insurer,S,InsCo,,,,,\n");
    }
    // Each run uses a new driver, so nothing learned in one run can help the next. The result
    // lists the deals that were stored, and is empty when none was.
    QStringList Run() {
        TfGetDeals driver;
        driver.Execute();
        return driver.ControlList;
    }
    // The deal files still waiting. Since imported files are deleted, this shows which ones were
    // kept.
    QStringList DealFiles() { return QDir(ImportDir).entryList({"*.tst", "*.TST"}, QDir::Files, QDir::Name); }
};

// The decoder reads the VIN's year letter as 1994; the dealer's file says 2024, the same letter.
TEST_F(GetDealsRun, TheDealersYearStandsWhereTheDecodedYearIsTheSameLetterThirtyYearsOff) {
    // Replaces the fixture's definition, because the usual one has no year column.
    WriteFile(ProgramFolder() + "/IMPORT/QZ_TST.CSV",
              "Test dealer export,CLEAR,DOUBLE,\",\",#10,0,0,\n"
              "Deal number,S,Control,,,,,\n"
              "VIN,S,VehVIN,,,,,\n"
              "Year,S,VehYear,,,,,\n");
    Vin.CompletelyValid = true;
    Vin.Year = "94";
    Vin.Make = "HOND";
    Reinstall();
    // The scripted decoder answers 1994 for all three VINs, so the differences come from the third
    // column alone.
    WriteFile(ImportDir + "/a.tst", "\"Y1\",\"1HGCM8269RA020032\",\"2024\"\n"
                                    "\"Y2\",\"1HGCM8269RA020033\",\"2023\"\n"
                                    "\"Y3\",\"1HGCM8269RA020034\",\"\"\n");
    EXPECT_EQ(Run(), (QStringList{"Y1", "Y2", "Y3"}));
    const auto rows = Rows("QzRegt", {"VehYear"});
    EXPECT_EQ(rows["Y1"]["VehYear"], "2024");
    EXPECT_EQ(rows["Y2"]["VehYear"], "1994") << "another letter's year gives way to the VIN";
    EXPECT_EQ(rows["Y3"]["VehYear"], "1994");
}

// The copy commits deals a hundred at a time: a file of a few hundred deals comes in whole, in
// its order, the last part after the last full hundred too, and nothing stays in the import table.
TEST_F(GetDealsRun, AFileOfSeveralHundredDealsIsCopiedWholeInItsOrder) {
    QByteArray file;
    QStringList expected;
    // 250 makes two full hundreds and a rest of fifty, so a copy that commits at full hundreds and
    // forgets the remainder would lose the last deals. The padded numbers keep text order equal to
    // file order.
    for (int i = 1; i <= 250; ++i) {
        const QString control = QStringLiteral("H%1").arg(i, 4, 10, QChar('0'));
        file += QStringLiteral("\"%1\",\"I\",\"SMITH\",\"\",\"\",\"\"\n").arg(control).toLatin1();
        expected << control;
    }
    WriteFile(ImportDir + "/many.tst", file);
    EXPECT_EQ(Run(), expected);
    EXPECT_EQ(Rows("QzRegt", {"Own1LastName"}).size(), 250);
    EXPECT_EQ(Count("QzRegImport"), 0);
}

// The delimited reader on a full disk: nothing of its file is stored, the file is kept, and the
// clerk reads the folder whose disk is full and what is free, in a box and in the import log.
TEST_F(GetDealsRun, AFullDiskStoresNothingKeepsTheFileAndTellsTheFolderAndWhatIsFree) {
    QByteArray file;
    for (int i = 1; i <= 250; ++i)
        file += QStringLiteral("\"F%1\",\"I\",\"SMITH\",\"\",\"1FTFW1ET9DFC10312\",\"\"\n").arg(i, 4, 10, QChar('0')).toLatin1();
    WriteFile(ImportDir + "/full.tst", file);
    // The probe replaces the real measurement, so the message can be checked for exactly "12 KB
    // free". The guard removes it even when an ASSERT leaves the test early.
    TDiskSpace::SetProbe([](const QString&) { return qint64(12 * 1024); });
    const auto restore = qScopeGuard([] { TDiskSpace::SetProbe({}); });
    TDatabase& db = TDatabase::ForFolder(Company);
    // Imitates a full disk: SQLite may not grow the file beyond its present pages and reports it
    // as full as soon as it needs another. The limit belongs to the connection, so it is set on
    // the shared database object of the company folder.
    db.ExecSQL(QStringLiteral("PRAGMA max_page_count = %1").arg(db.SelectValue("PRAGMA page_count").toLongLong()));
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrNo);
    EXPECT_TRUE(Run().isEmpty());
    // Lifts the limit again, for the second run below.
    db.ExecSQL("PRAGMA max_page_count = 1073741823");
    EXPECT_EQ(Count("QzRegt"), 0);
    EXPECT_EQ(DealFiles(), QStringList{"full.tst"});
    // An ASSERT, because the next line takes the first message.
    ASSERT_FALSE(Messages.Texts().isEmpty());
    EXPECT_TRUE(Messages.Texts()[0].contains("The disk of the folder\n" + Company + "\nwhere the deals are stored is full: "
                                             "12 KB free"))
        << Messages.Texts()[0].toStdString();
    const QString log = QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"));
    EXPECT_TRUE(log.startsWith("full.tst ") && log.contains(Company + " where the deals are stored is full: 12 KB free"))
        << log.toStdString();
    // With room again the kept file comes in whole.
    Messages.Clear();
    // The second run starts from nothing but the kept file, which proves that the failed run had
    // neither shortened it nor left rows in the way.
    EXPECT_EQ(Run().size(), 250);
    EXPECT_TRUE(DealFiles().isEmpty());
}

// Follows three deals from two files into the registrations. A1 has a full VIN and a known
// insurer, A2 has a VIN one character short, a co-owner and an unknown insurer, and B1 is a lessee
// without a VIN.
TEST_F(GetDealsRun, DelimitedFilesReachTheRegistrationsWithTheirDefaults) {
    Vin.CompletelyValid = true;
    Vin.Year = "05";
    Vin.Make = "FORD";
    Vin.Model = "F150";
    Vin.VehType = "T";
    Reinstall();
    WriteFile(ImportDir + "/a.tst",
              "\"A1\",\"I\",\"SMITH\",\"\",\"1FTEX1EP5FKD00001\",\"FIRST MUTUAL\"\n"
              "\"A2\",\"I\",\"ROE\",\"DOE\",\"1FTEX1EP5FKD0000\",\"NONE SUCH\"\n");
    // The upper-case name checks two things: the extension matches in either case, and B.TST comes
    // after a.tst, so the order of files does not follow capitals first.
    WriteFile(ImportDir + "/B.TST", "\"B1\",\"L\",\"LESSEE\",\"\",\"\",\"\"\n");
    const QStringList controls = Run();
    EXPECT_EQ(controls, (QStringList{"A1", "A2", "B1"}));
    const auto rows = Rows("QzRegt", {"Version", "StateCode", "MarlowLevel", "TransType", "TransactionStatus", "Dealer",
                                      "CompanyCode", "SafetyInspCode", "MsgInd", "VehType", "VehYear", "VehMake",
                                      "TradeToName", "OwnNames", "Own2Type", "LeaseNames", "InsCode", "InsCo"});
    ASSERT_EQ(rows.size(), 3);
    const QMap<QString, QString> a1 = rows["A1"];
    EXPECT_EQ(a1["Version"], "V5000");
    EXPECT_EQ(a1["StateCode"], "QZ01");
    EXPECT_EQ(a1["MarlowLevel"], "3");
    EXPECT_EQ(a1["TransType"], "PEND");
    EXPECT_EQ(a1["TransactionStatus"], "I");
    EXPECT_EQ(a1["Dealer"], "D12345");
    EXPECT_EQ(a1["CompanyCode"], "MC000001");
    EXPECT_EQ(a1["SafetyInspCode"], "0");
    EXPECT_EQ(a1["MsgInd"], "TSTC");
    EXPECT_EQ(a1["VehType"], "C") << "decoded T is stored as C";
    // The decoder said "05", which is expanded before it is stored.
    EXPECT_EQ(a1["VehYear"], "2005");
    EXPECT_EQ(a1["VehMake"], "FORD");
    EXPECT_EQ(a1["OwnNames"], "1");
    EXPECT_EQ(a1["Own2Type"], "C");
    // The insurer's name was found in the insurance table, so its code is stored and the name
    // field is emptied.
    EXPECT_EQ(a1["InsCode"], "IC01");
    EXPECT_EQ(a1["InsCo"], "");
    EXPECT_EQ(rows["A2"]["VehType"], "P") << "a 16-character VIN is not decoded";
    // The count of names follows the filled fields: ROE and DOE make 2, SMITH alone makes 1.
    EXPECT_EQ(rows["A2"]["OwnNames"], "2");
    EXPECT_EQ(rows["A2"]["InsCode"], "");
    EXPECT_EQ(rows["B1"]["OwnNames"], "1");
    EXPECT_EQ(rows["B1"]["LeaseNames"], "1");
    // Just one VIN was asked for: the 16-character one and the empty one never reach the decoder.
    EXPECT_EQ(DecodedVins, QStringList{"1FTEX1EP5FKD00001"});
    EXPECT_TRUE(DealFiles().isEmpty());
    // The import table is a passage and has to be empty once the deals are copied.
    EXPECT_EQ(Count("QzRegImport"), 0);
    EXPECT_EQ(Count("QzRegtCm"), 0);
}

// VINs the decoder could not decode are not a box per deal: each deal's reason goes to the import
// log (ImpError.log in the import folder), the deals are still imported, undecoded, and the run
// ends with one summary that offers to open the log.
TEST_F(GetDealsRun, UndecodedVinsGoToTheImportLogAndOneSummary) {
    Vin.CompletelyValid = false;
    Vin.Reason = "VIN pattern not found";
    Reinstall();
    QByteArray deals;
    // The VIN ends in 10 + i, from 11 to 40, which keeps each at 17 characters; a shorter one
    // would not be sent to the decoder at all.
    for (int i = 1; i <= 30; ++i)
        deals += "\"A" + QByteArray::number(i) + "\",\"I\",\"SMITH\",\"\",\"1HGCM82603A0043" +
                 QByteArray::number(10 + i) + "\",\"\"\n";
    WriteFile(ImportDir + "/a.tst", deals);
    // No desktop opener is asked: the program's own log viewer shows the log.
    QStringList opened;
    // This opener would record a request to the desktop and refuse it. The one it replaces is kept
    // and put back after the run.
    const TShellOpen::TOpener previous = TShellOpen::InstallOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return false;
    });
    QStringList viewed;
    // Has to be set up before Run, because the viewer is modal and blocks the run until it is
    // closed. The lambda notes the file name and the text shown, then leaves through Exit.
    auto viewer = TModalCloser::AnswerNext<TLogViewerForm>([&viewed](TLogViewerForm& form) {
        viewed << form.FileName() << form.LogViewMemo->toPlainText();
        form.ExitBtn->click();
    });
    // The answer to the summary's offer to open the log.
    Messages.QueueAnswer(mrYes);
    EXPECT_EQ(Run().size(), 30);
    TShellOpen::InstallOpener(previous);
    const QString log = QDir(ImportDir).filePath("ImpError.log");
    // One box for thirty deals. It is an ASSERT because the checks below read that box.
    ASSERT_EQ(Messages.Shown().size(), 1) << Messages.Texts().join(" | ").toStdString();
    EXPECT_TRUE(Messages.Shown()[0].Text.startsWith(
        "30 deals imported, 30 with a VIN the decoder does not know: see the import log"))
        << Messages.Shown()[0].Text.toStdString();
    EXPECT_EQ(Messages.Shown()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(viewed.size(), 2) << "Yes shows the log in the viewer";
    EXPECT_EQ(viewed[0], log);
    EXPECT_TRUE(viewed[1].contains("Deal A30, VIN 1HGCM82603A004340: VIN pattern not found"));
    EXPECT_TRUE(QFile::exists(log)) << "Exit keeps the log";
    EXPECT_FALSE(Messages.Texts().join("|").contains("could not be opened"));
    // The log uses CR LF line ends and holds one line for each deal.
    const QStringList lines = QString::fromLatin1(ReadAll(log)).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 30);
    EXPECT_TRUE(lines[0].endsWith("Deal A1, VIN 1HGCM82603A004311: VIN pattern not found")) << lines[0].toStdString();
    EXPECT_EQ(Rows("QzRegt", {"VehMake"})["A1"]["VehMake"], "");
}

// Inside an outer run (the registration list's Get Deals) the driver's run joins it: the
// outer one sums up, once, also what the list's own finishing adds for the same deals.
// What the spreadsheet dialog refused stays its own: another route's Get Deals neither stores it
// unchecked nor empties it away; a deal of the route itself with a value its column cannot hold
// is refused by name, by the same check.
TEST_F(GetDealsRun, RowsARouteCannotStoreAsTheyStandAreRefusedAndTheSpreadsheetsKept) {
    // A definition with a price column, since Cost is a field that cannot hold any text whatever.
    WriteFile(ProgramFolder() + "/IMPORT/QZ_TST.CSV",
              "Test dealer export,CLEAR,DOUBLE,\",\",#10,0,0,\n"
              "Deal number,S,Control,,,,,\n"
              "Last name,S,Own1LastName,,,,,\n"
              "Price,S,Cost,,,,,\n");
    // These two rows carry another origin, XLSC, while this route marks its rows TSTC. S1 has
    // letters in its price and S2 carries a refusal text, and the run must leave both where they
    // are.
    AddRow("QzRegImport", {{"Control", "S1"}, {"MsgInd", "XLSC"}, {"Cost", "12A50.0O"}});
    AddRow("QzRegImport", {{"Control", "S2"}, {"MsgInd", "XLSC"}, {"Msg10", "REFUSED: Own1LastName holds 200 characters"}});
    // A1 has a price that can be stored; A2 has the same unusable text as S1, but belongs to this
    // route and is therefore refused and reported.
    WriteFile(ImportDir + "/a.tst", "\"A1\",\"SMITH\",\"1250000\"\n"
                                    "\"A2\",\"ROE\",\"12A50.0O\"\n");
    Messages.QueueAnswer(mrNo);
    EXPECT_EQ(Run(), QStringList{"A1"});
    const auto deals = Rows("QzRegt", {"Cost"});
    EXPECT_EQ(deals.keys(), QStringList{"A1"});
    EXPECT_EQ(deals["A1"]["Cost"], "1250000");
    // What remains in the import table are the two foreign rows. A1 was copied and A2 was removed
    // after its refusal.
    const auto kept = Rows("QzRegImport", {"Cost", "MsgInd"});
    EXPECT_EQ(kept.keys(), (QStringList{"S1", "S2"}));
    EXPECT_EQ(kept["S1"]["Cost"], "12A50.0O");
    const QString told = Messages.Texts().join(" | ");
    EXPECT_TRUE(told.contains("Deal A2")) << told.toStdString();
}

TEST_F(GetDealsRun, ARunInsideAnotherLeavesTheSummaryToTheOuterOne) {
    Vin.CompletelyValid = false;
    Vin.Reason = "VIN pattern not found";
    Reinstall();
    WriteFile(ImportDir + "/a.tst", "\"A1\",\"I\",\"SMITH\",\"\",\"1HGCM82603A004352\",\"\"\n");
    // The outer run has to exist before the driver starts, so that the driver's own run finds it
    // and joins it.
    TImportRun outer(ImportDir);
    EXPECT_EQ(Run(), QStringList{"A1"});
    // The joined run ends without a box, although it met an undecoded VIN.
    EXPECT_TRUE(Messages.Shown().isEmpty());
    // The same deal reported twice is counted once and logged once, as the count here and the log
    // check at the end show.
    TImportRun::VinNotDecoded("A1", "1HGCM82603A004352", "VIN pattern not found");  // the list decodes again
    EXPECT_EQ(outer.UndecodedVins(), 1);
    Messages.QueueAnswer(mrNo);
    // The summary appears at this point. Its wording follows the number: "1 deal", not "1 deals".
    outer.Finish(1);
    EXPECT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("1 deal imported, 1 with a VIN the decoder does not know"));
    EXPECT_EQ(QString::fromLatin1(ReadAll(QDir(ImportDir).filePath("ImpError.log"))).count("Deal A1"), 1);
}

// Without a run (nothing imports) a deal's warning is still shown.
TEST(ImportRunTest, AWarningOutsideARunIsShownAndTheSummaryCountsInEnglish) {
    // There is no fixture here, so the test installs its own message recorder and has to take it
    // out again before the local object goes out of scope.
    TScriptedMessages messages;
    TMessages::Install(&messages);
    TImportRun::VinNotDecoded("A1", "1HGCM82603A004352", "VIN pattern not found");
    TMessages::Install(nullptr);
    EXPECT_EQ(messages.Texts(), QStringList{"Deal A1, VIN 1HGCM82603A004352: VIN pattern not found"});
    // Large counts are written with a thousands comma.
    EXPECT_EQ(TImportRun::SummaryText(2000, 2000),
              "2,000 deals imported, 2,000 with a VIN the decoder does not know: see the import log");
}

TEST_F(GetDealsRun, OneStepProcessingGivesRegtAndJ) {
    RegProcType = 0;
    // The environment is installed again after the change, before the run asks for it.
    TModuleEnvironment::Set(Env);
    WriteFile(ImportDir + "/a.tst", "\"A1\",\"I\",\"SMITH\"\n");
    Run();
    const auto rows = Rows("QzRegt", {"TransType", "TransactionStatus"});
    EXPECT_EQ(rows["A1"]["TransType"], "REGT");
    EXPECT_EQ(rows["A1"]["TransactionStatus"], "J");
}

// Three deals meet three existing registrations. I1 and I2 have status "I" and may be replaced
// after a question, answered Yes and No. T1 has status "T" and gets a plain notice with no choice.
TEST_F(GetDealsRun, ExistingRegistrationsAreReplacedOnlyWhenAllowedAndConfirmed) {
    AddRow("QzRegt", {{"Control", "I1"}, {"TransactionStatus", "I"}, {"Own1LastName", "OLD"}});
    AddRow("QzRegt", {{"Control", "I2"}, {"TransactionStatus", "I"}, {"Own1LastName", "OLD"}});
    AddRow("QzRegt", {{"Control", "T1"}, {"TransactionStatus", "T"}, {"Own1LastName", "OLD"}, {"PlateTagCode", "Q"}});
    WriteFile(ImportDir + "/a.tst", "\"I1\",\"I\",\"NEW\"\n\"I2\",\"I\",\"NEW\"\n\"T1\",\"I\",\"NEW\"\n");
    Messages.QueueAnswer(mrYes);
    Messages.QueueAnswer(mrNo);
    Messages.QueueAnswer(mrOk);
    const QStringList controls = Run();
    EXPECT_EQ(controls, QStringList{"I1"});
    EXPECT_EQ(Messages.Texts(), (QStringList{"(I1) Registration exists!, Replace it?", "(I2) Registration exists!, Replace it?",
                                             "Registration exists and cannot be replaced"}));
    // I1 has the new name. The other two must be untouched, down to T1's plate code, so a refused
    // deal may not write part of itself first.
    const auto rows = Rows("QzRegt", {"Own1LastName", "TransactionStatus", "PlateTagCode"});
    EXPECT_EQ(rows["I1"]["Own1LastName"], "NEW");
    EXPECT_EQ(rows["I2"]["Own1LastName"], "OLD");
    EXPECT_EQ(rows["T1"]["Own1LastName"], "OLD");
    EXPECT_EQ(rows["T1"]["TransactionStatus"], "T");
    EXPECT_EQ(rows["T1"]["PlateTagCode"], "Q");
    // Deals that were declined are cleared from the import table too, and so are not offered again
    // by a later run.
    EXPECT_EQ(Count("QzRegImport"), 0);
}

TEST_F(GetDealsRun, AFailedFileIsKeptAndTheOthersDeleted) {
    // One good line followed by 9,000 characters without a quote or a line end, which the reader
    // cannot take as a deal line.
    WriteFile(ImportDir + "/bad.tst", "\"X1\",\"I\",\"A\"\n" + QByteArray(9000, 'x'));
    WriteFile(ImportDir + "/good.tst", "\"G1\",\"I\",\"B\"\n");
    Run();
    EXPECT_EQ(DealFiles(), QStringList{"bad.tst"});
    EXPECT_TRUE(QFile::exists(ImportDir + "/ImpError.log"));
}

// Rows are committed in batches while a file is read: a file longer than a batch arrives whole,
// and a file failing after more than a batch keeps what was posted before, as row by row.
TEST_F(GetDealsRun, FilesLongerThanABatchArriveWholeAndAFailureKeepsWhatWasPosted) {
    // Two full batches and five rows more, so both the batch commits and the final partial one are
    // needed to reach the count.
    const int rows = TMarlowImport::BatchRows * 2 + 5;
    QByteArray good, bad;
    for (int i = 0; i < rows; ++i) {
        good += QStringLiteral("\"G%1\",\"I\",\"B\"\n").arg(i).toLatin1();
        // Writes BatchRows + 1 rows, one more than a full batch, so the failure strikes while a
        // new batch is open.
        if (i <= TMarlowImport::BatchRows)
            bad += QStringLiteral("\"X%1\",\"I\",\"A\"\n").arg(i).toLatin1();
    }
    WriteFile(ImportDir + "/good.tst", good);
    WriteFile(ImportDir + "/bad.tst", bad + QByteArray(9000, 'x'));
    TfGetDeals driver;
    TEncTable import;
    import.SetDatabaseName(Company);
    import.SetTableName("QzRegImport");
    // The reader is run by itself, without the driver's copy step, so the rows stay in the import
    // table and can be counted there.
    TMarlowImport& importer = driver.DelimitedImporter();
    importer.DataDefFilename = ProgramFolder() + "/IMPORT/QZ_TST.CSV";
    importer.Table = &import;
    importer.ImportFileName = ImportDir + "/good.tst";
    EXPECT_TRUE(importer.Execute());
    EXPECT_EQ(Count("QzRegImport"), rows);
    importer.ImportFileName = ImportDir + "/bad.tst";
    EXPECT_FALSE(importer.Execute());
    // The rows of the first file are still there. To them come the full batch of the failed file
    // and the single row posted after it.
    EXPECT_EQ(Count("QzRegImport"), rows + TMarlowImport::BatchRows + 1);
}

// The copy step learns the registrations once a run: a number repeated in the files, or
// imported again in a later run, is still found and offered for replacing.
TEST_F(GetDealsRun, ARepeatedDealIsOfferedForReplacingInTheSameAndTheNextRun) {
    // A1 stands twice in one file. The second one meets a registration that this same run has just
    // stored, so the list learned at the start has to grow during the copy.
    WriteFile(ImportDir + "/a.tst", "\"A1\",\"I\",\"FIRST\"\n\"A2\",\"I\",\"OTHER\"\n\"A1\",\"I\",\"SECOND\"\n");
    Messages.QueueAnswer(mrYes);
    // The replaced deal is listed a second time, once for each time it was stored.
    EXPECT_EQ(Run(), (QStringList{"A1", "A2", "A1"}));
    EXPECT_EQ(Messages.Texts(), QStringList{"(A1) Registration exists!, Replace it?"});
    EXPECT_EQ(Rows("QzRegt", {"Own1LastName"})["A1"]["Own1LastName"], "SECOND");
    EXPECT_EQ(Count("QzRegt"), 2);
    // The new run must find A2 although another driver stored it. The answer No leaves the earlier
    // name in place.
    WriteFile(ImportDir + "/b.tst", "\"A2\",\"I\",\"THIRD\"\n");
    Messages.Clear();
    Messages.QueueAnswer(mrNo);
    EXPECT_TRUE(Run().isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList{"(A2) Registration exists!, Replace it?"});
    EXPECT_EQ(Rows("QzRegt", {"Own1LastName"})["A2"]["Own1LastName"], "OTHER");
}

// The default transaction type becomes the plate code. With import type "F" the file default is
// used and not the direct one, so the first case gives "S" and not "D".
TEST_F(GetDealsRun, DefaultImportTransactionType) {
    struct TCase {
        const char* Name;
        QString OrvinType, FileDefault, DirectDefault;
        QString PlateTagCode, TransType, Status, LienNames, Fee4;
    };
    // The lower-case "x" does more than fill the plate code: it makes the deal REGT with status
    // "J" and fills LienNames and Fee4. A type other than those expected, or a blank default,
    // leaves the deal with its usual values.
    const QList<TCase> cases = {
        {"fileTypeTakesFileDefault", "F", "S", "D", "S", "PEND", "I", "", ""},
        {"lowerCaseXRegistersAtOnce", "F", "x", "", "x", "REGT", "J", "N", "00000000"},
        {"otherTypeKeepsPlateTagCode", "Z", "S", "", "", "PEND", "I", "", ""},
        {"emptyDefaultDoesNothing", "F", " ", "", "", "PEND", "I", "", ""},
    };
    int n = 0;
    for (const TCase& c : cases) {
        Config.ImportOrvinType = c.OrvinType;
        Config.FileImpDefaultImportTransType = c.FileDefault;
        Config.DirectImpDefaultImportTransType = c.DirectDefault;
        // A new control number for each case keeps the question about replacing a registration
        // from coming up.
        const QString control = QStringLiteral("D%1").arg(++n);
        WriteFile(ImportDir + "/a.tst", "\"" + control.toLatin1() + "\",\"I\",\"A\"\n");
        Run();
        const auto row = Rows("QzRegt", {"PlateTagCode", "TransType", "TransactionStatus", "LienNames", "Fee4"})[control];
        EXPECT_EQ(row["PlateTagCode"], c.PlateTagCode) << c.Name;
        EXPECT_EQ(row["TransType"], c.TransType) << c.Name;
        EXPECT_EQ(row["TransactionStatus"], c.Status) << c.Name;
        EXPECT_EQ(row["LienNames"], c.LienNames) << c.Name;
        EXPECT_EQ(row["Fee4"], c.Fee4) << c.Name;
    }
}

// The extension goes into file names, so one with path characters is rejected before any file is
// read: the run ends with a message and the deal file stays as it was.
TEST_F(GetDealsRun, AnExtensionThatIsNotLettersAndDigitsNamesNoFile) {
    Config.ImportExt = "../TST";
    WriteFile(ImportDir + "/a.tst", "\"A1\",\"I\",\"A\"\n");
    EXPECT_TRUE(Run().isEmpty());
    EXPECT_EQ(Messages.Texts(), QStringList{"Import extension \"../TST\" is not valid."});
    EXPECT_EQ(DealFiles(), QStringList{"a.tst"});
}

// ---- conversion libraries --------------------------------------------------------------

TEST_F(GetDealsRun, AConversionLibraryFillsTheImportTable) {
    // A library named after the extension takes precedence over the definition file, which SetUp
    // has written as well. The deal lines here are in the library's own format, not in the quoted
    // one of the definition.
    InstallLibrary("libpw_TestConvertLibrary.so", "IMPORT/libQZ_TST.so");
    WriteFile(ImportDir + "/a.tst", "C1,ONE,\nC2,TWO,\n");
    WriteFile(ImportDir + "/b.tst", "C3,THREE,\n");
    EXPECT_EQ(Run(), (QStringList{"C1", "C2", "C3"}));
    EXPECT_EQ(Rows("QzRegt", {"Own1LastName"})["C3"]["Own1LastName"], "THREE");
    EXPECT_TRUE(DealFiles().isEmpty());
}

// A conversion that fails stops the run by an exception, unlike a bad delimited file, which is
// kept while the others go on. The first file was already converted, yet nothing may reach the
// registrations and neither file may be deleted.
TEST_F(GetDealsRun, AFailingConversionEndsTheRunAndKeepsEveryFile) {
    InstallLibrary("libpw_TestConvertLibrary.so", "IMPORT/libQZ_TST.so");
    WriteFile(ImportDir + "/a.tst", "C1,ONE,\n");
    WriteFile(ImportDir + "/b.tst", "FAIL\n");
    try {
        Run();
        // Reached when Run returns normally, which would mean that the failure went unnoticed.
        FAIL() << "no error";
    } catch (const EDealImportError& e) {
        EXPECT_EQ(e.Message(), "Import File Convert Error: " + ImportDir + "/b.tst");
    }
    EXPECT_EQ(DealFiles(), (QStringList{"a.tst", "b.tst"}));
    EXPECT_EQ(Count("QzRegt"), 0);
}

// This library is found under the right name but lacks the function ProcessFile. The error has to
// name that function, as it is what the person installing the library needs to know.
TEST_F(GetDealsRun, ALibraryWithoutProcessFileEndsTheRunNamingTheExport) {
    InstallLibrary("libpw_TestNoProcessFile.so", "IMPORT/libQZ_TST.so");
    WriteFile(ImportDir + "/a.tst", "C1,ONE,\n");
    try {
        Run();
        FAIL() << "no error";
    } catch (const EDealImportError& e) {
        EXPECT_TRUE(e.Message().contains("ProcessFile")) << e.Message().toStdString();
    }
    EXPECT_EQ(DealFiles(), QStringList{"a.tst"});
}

// The library writes the import table itself; a file whose rows break the bound has them
// removed again, is kept and named in the log; the other files go on.
TEST_F(GetDealsRun, AConvertedFileBeyondTheMemoBoundIsRefusedWhole) {
    InstallLibrary("libpw_TestConvertLibrary.so", "IMPORT/libQZ_TST.so");
    // C1 is fine and C2 is one character over the bound, 1025 against 1024. Both must go, since a
    // file is taken whole or not at all.
    const QByteArray refused = "C1,ONE,,FEES\nC2,TWO,," + QByteArray(TImportBounds::MemoChars + 1, 'F') + "\n";
    WriteFile(ImportDir + "/a.tst", refused);
    WriteFile(ImportDir + "/b.tst", "C3,THREE,,FEES\n");
    Messages.QueueAnswer(mrOk);
    EXPECT_EQ(Run(), QStringList{"C3"});
    EXPECT_EQ(DealFiles(), QStringList{"a.tst"});
    // The kept file has to be the same byte for byte, so that it can be corrected and imported
    // later.
    EXPECT_EQ(ReadAll(ImportDir + "/a.tst"), refused);
    EXPECT_EQ(Count("QzRegt"), 1);
    EXPECT_EQ(Count("QzRegImport"), 0);
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains("Deal C2: Section9 holds 1025 characters, more than the 1024 an imported memo value may "
                              "hold; the file is refused and kept, nothing of it was imported"));
}

// ---- bounds and kept files of the delimited route ---------------------------------------

class GetDealsBounded : public GetDealsRun {
protected:
    // Rewrites the definition with four columns, the last of which goes to the field named by the
    // caller. This lets one test aim at a memo field and another at a field that does not exist.
    void Definition(const char* lastField) {
        WriteFile(ProgramFolder() + "/IMPORT/QZ_TST.CSV",
                  QByteArray("Test dealer export,CLEAR,DOUBLE,\",\",#10,0,0,\n"
                             "Deal number,S,Control,,,,,\n"
                             "Owner type,S,Own1Type,,,,,\n"
                             "Last name,S,Own1LastName,,,,,\n"
                             "Customer number,S,") +
                      lastField + ",,,,,\n");
    }
};

// The value that is too long sits in the middle deal, so the test shows that both the deal read
// before it and the one after it are left out.
TEST_F(GetDealsBounded, AMemoValueBeyondItsBoundRefusesTheWholeFileAndKeepsIt) {
    Definition("Own1ID");
    const QByteArray refused = "\"A1\",\"I\",\"FIRST\",\"C1\"\n\"A2\",\"I\",\"SECOND\",\"" +
                               QByteArray(TImportBounds::MemoChars + 1, '7') + "\"\n\"A3\",\"I\",\"THIRD\",\"C3\"\n";
    WriteFile(ImportDir + "/a.tst", refused);
    // The stored fuzzer input is this very text behind two leading characters. Changing the deal
    // lines or the bound means that this fixture file has to be written anew.
    EXPECT_EQ(",\x01" + refused, ReadAll(Fixture("fuzz/dealsys_records/memo-bound"))) << "the record fuzzer's seed";
    // The bound itself is allowed: exactly 1,024 characters come in uncut.
    const QByteArray atTheBound = "\"B1\",\"I\",\"FOURTH\",\"" + QByteArray(TImportBounds::MemoChars, '7') + "\"\n";
    WriteFile(ImportDir + "/b.tst", atTheBound);
    EXPECT_EQ(Run(), QStringList{"B1"});
    EXPECT_EQ(Rows("QzRegt", {"Own1ID"})["B1"]["Own1ID"].size(), TImportBounds::MemoChars);
    EXPECT_EQ(Count("QzRegt"), 1) << "nothing of the refused file is imported";
    EXPECT_EQ(Count("QzRegImport"), 0);
    EXPECT_EQ(DealFiles(), QStringList{"a.tst"});
    EXPECT_EQ(ReadAll(ImportDir + "/a.tst"), refused);
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains("a.tst") );
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains("Deal A2: Own1ID holds 1025 characters, more than the 1024 an imported memo value may "
                              "hold; the file is refused and kept, nothing of it was imported"));
}

// A value the table refuses is logged and its deal still imported; the file stays for it.
TEST_F(GetDealsBounded, AFileThatLostAValueIsKept) {
    // The registration table has no such field, so the value cannot be stored. Unlike a memo that
    // is too long, this costs the value and not the deal.
    Definition("NoSuchField");
    WriteFile(ImportDir + "/a.tst", "\"A1\",\"I\",\"FIRST\",\"C1\"\n");
    EXPECT_EQ(Run(), QStringList{"A1"});
    EXPECT_EQ(DealFiles(), QStringList{"a.tst"});
    EXPECT_TRUE(ReadAll(ImportDir + "/ImpError.log").contains("Values that could not be stored were left out; the file is kept"));
}

// ---- header files ----------------------------------------------------------------------

TEST_F(GetDealsRun, HeaderFilesBecomePrefixedDealLines) {
    // The fourth value of the header line, without its quotes, becomes the first value of each
    // deal line: "DEAL DATA:A,B" turns into "STORE 7,A,B". Lines that are neither header nor deal
    // data, such as JUNK, disappear.
    const QString path = WriteFile(ImportDir + "/h.txt",
                                   "HEADER:,x,y,\"STORE 7\",z\r\nDEAL DATA:A,B\r\nJUNK\r\nDEAL DATA:C\r\n");
    TfGetDeals::NormalizeHeaderFile(path);
    EXPECT_EQ(ReadAll(path), QByteArray("STORE 7,A,B\n\rSTORE 7,C\n\r"));
    // A file without a header line is an ordinary deal file and has to keep its bytes.
    const QString plain = WriteFile(ImportDir + "/p.txt", "A,B\n");
    TfGetDeals::NormalizeHeaderFile(plain);
    EXPECT_EQ(ReadAll(plain), QByteArray("A,B\n"));

    // A 32 KB file whose 16 KB prefix repeats on 1,100 deal lines would come to 17 MB: refused
    // as too large, the file left as it was.
    const QByteArray longPrefix = ReadAll(Fixture("fuzz/dealsys_header/long-prefix.txt"));
    const QString hostile = WriteFile(ImportDir + "/long.txt", longPrefix);
    bool tooLarge = false;
    // An empty result alone does not tell why there is nothing to write; the flag marks this case
    // as too large.
    EXPECT_FALSE(TfGetDeals::NormalizeHeaderContent(hostile, &tooLarge).has_value());
    EXPECT_TRUE(tooLarge);
    // NormalizeHeaderFile has no result to give, so its refusal shows in the unchanged file.
    TfGetDeals::NormalizeHeaderFile(hostile);
    EXPECT_EQ(ReadAll(hostile), longPrefix);
}

} // namespace
