#include <QFile>
#include <QRegularExpression>
#include <QTreeWidget>

#include "database/crypto/DealFileScrambler.h"
#include "common/ModalCloser.h"
#include "database/catalogue/ImportBounds.h"
#include "dealersys/import/GetDeals.h"
#include "dealersys/import/ImportSelection.h"
#include "dealersys/import/XMLImport.h"
#include "dealersys/import/dlgImportXML.h"
#include "DealImportFixture.h"

namespace {

// The growth of the peak resident memory over a piece of work, in megabytes: the peak is reset
// to the current size first (Linux: "5" into /proc/self/clear_refs).
class TPeakMemory {
public:
    TPeakMemory() {
        QFile reset("/proc/self/clear_refs");
        Reset = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        Start = Kilobytes("VmRSS");
    }
    bool CanMeasure() const { return Reset && Start > 0; }
    double GrowthMB() const { return (Kilobytes("VmHWM") - Start) / 1024.0; }

private:
    static qint64 Kilobytes(const char* key) {
        QFile status("/proc/self/status");
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
    }
    bool Reset = false;
    qint64 Start = 0;
};

TEST(BlankQuotedDelimiters, BlanksDelimitersInsideQuotedFieldsOnly) {
    QByteArray line = "\"SMITH, JOHN\",\"A,B\",C,D";
    TXMLImport::BlankQuotedDelimiters(line, ',', '\n', true);
    line.replace("\"", "");
    EXPECT_EQ(line, QByteArray("SMITH  JOHN,A B,C,D"));
}

TEST(DateToText, SplitsMonthDayYear) {
    const QList<std::pair<QString, QString>> cases = {
        {"12172026", "12/17/2026"}, {"1172026", "1/17/2026"}, {"121726", "12/17/26"}, {"", "//"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TXMLImport::DateToText(in), out) << in.toStdString();
}

TEST(BlankQuotedDelimiters, EachLineBeginsOutsideQuotes) {
    QByteArray text = "\"OPEN, A\nB,C\n\"D, E\",F";
    TXMLImport::BlankQuotedDelimiters(text, ',', '\n', true);
    EXPECT_EQ(text, QByteArray("\"OPEN  A\nB,C\n\"D  E\",F"));
}

// Copies whose owner identifiers are not known: every word of three or more characters that
// holds a digit is masked; names, delimiters and (in XML) the tags stay.
TEST(LoggingMask, MasksEveryWordThatCouldBeAnIdentifier) {
    struct TCase {
        const char* Name;
        QByteArray In;
        bool Markup;
        QByteArray Out;
    } cases[] = {
        {"delimited", "K1,SMITH,D1234567,987654321,1FTEX1EP5FKD00001\n", false,
         "K1,SMITH,********,*********,*****************\n"},
        {"shortAndLetters", "A1,ROE,AB,12\r\n", false, "A1,ROE,AB,12\r\n"},
        {"xmlKeepsTags",
         "<?xml version=\"1.0\"?>\n<Deal Line=\"2\"><Own1ID>D1234567</Own1ID><F2>SMITH</F2></Deal>", true,
         "<?xml version=\"1.0\"?>\n<Deal Line=\"2\"><Own1ID>********</Own1ID><F2>SMITH</F2></Deal>"},
        {"xmlWithoutMarkupMode", "<Own1ID>X123</Own1ID>", false, "<******>****</******>"},
        {"attributeValues", "<Deal Own1ID=\"987654321\" DL='D1234567' Line=\"2\"/>", true,
         "<Deal Own1ID=\"*********\" DL='********' Line=\"2\"/>"},
        {"comment", "<Deal><!-- owner 987654321, licence D1234567 --></Deal>", true,
         "<Deal><!-- owner *********, licence ******** --></Deal>"},
        {"processingInstruction", "<?owner id=987654321?><Deal/>", true, "<?owner id=*********?><Deal/>"},
        {"cdata", "<F3><![CDATA[987654321 <x> D1234567]]></F3>", true,
         "<F3><![CDATA[********* <x> ********]]></F3>"},
        {"brokenTagKeepsNamesLosesDigits", "<Own1ID 987654321 F12>x</Own1ID>", true,
         "<Own1ID ********* F12>x</Own1ID>"},
        {"unclosedComment", "<Deal><!-- 987654321", true, "<Deal><!-- *********"},
        {"dashedNumberWhole", "SSN 123-45-6787, O'Neil-Smith -12 UTF-8", false,
         "SSN ***********, O'Neil-Smith -12 UTF-8"},
        {"declarationKept", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><F9>123456789</F9><?owner 987654321?>",
         true, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><F9>*********</F9><?owner *********?>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TXMLImport::MaskPossibleIdentifiers(c.In, c.Markup), c.Out) << c.Name;
}

TEST(PunctuationSets, LongSetAlsoDropsAmpersandApostropheCommaAndFullStop) {
    EXPECT_EQ(TXMLImport::RemoveShortSet("O'Neil-Smith & Co."), "O'NeilSmith & Co.");
    EXPECT_EQ(TXMLImport::RemoveLongSet("O'Neil-Smith & Co."), "ONeilSmith  Co");
}

class XMLScan : public TDealImportTest {
protected:
    void SetUp() override {
        TDealImportTest::SetUp();
        Table.SetDatabaseName(Company);
        Table.SetTableName("QzRegImport");
        Table.Open();
        Import = std::make_unique<TXMLImport>(Config, 1);
        Import->ImportFileName = ImportDir + "/d.kpx";
        Import->Table = &Table;
    }
    void TearDown() override {
        Import.reset();
        Table.Close();
        TDealImportTest::TearDown();
    }
    TEncTable Table;
    std::unique_ptr<TXMLImport> Import;
};

TEST_F(XMLScan, EachRegtBecomesARowNamedByItsElements) {
    const QByteArray xml = "<Result>\n <REGT>\n  <Control>X1</Control>\n  <Own1LastName>O'Neil-Smith</Own1LastName>\n"
                           "  <NoSuchField>v</NoSuchField>\n </REGT>\n"
                           " <REGT><Own1LastName>NOCONTROL</Own1LastName></REGT>\n"
                           " <REGT><Control>X2</Control><VehVIN>ABC</VehVIN><VehVIN/></REGT>\n</Result>";
    ASSERT_TRUE(Import->ScanXML(xml));
    Table.Refresh();
    const auto rows = Rows("QzRegImport", {"Own1LastName", "VehVIN"});
    ASSERT_EQ(rows.keys(), (QStringList{"X1", "X2"}));
    EXPECT_EQ(rows["X1"]["Own1LastName"], "ONeilSmith");
    EXPECT_EQ(rows["X2"]["VehVIN"], "ABC");
    // The deal without a control number is named by its place in the file.
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].endsWith(", deal 2: the control number is empty; it is not imported"))
        << Messages.Texts()[0].toStdString();
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log")).contains("Control: X1 Field 'NoSuchField' not found"));
}

TEST_F(XMLScan, MalformedResultPostsNothing) {
    EXPECT_FALSE(Import->ScanXML("<Result><REGT><Control>X1</Control></REGT><REGT>"));
    EXPECT_EQ(Count("QzRegImport"), 0);
}

TEST_F(XMLScan, ExternalEntitiesAreNotLoaded) {
    WriteFile(TempPath("secret.txt"), "SECRET");
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Result [<!ENTITY e SYSTEM \"file://" + TempPath("secret.txt").toUtf8() +
                           "\">]>\n<Result><REGT><Control>X1</Control><Own1LastName>&e;</Own1LastName></REGT></Result>";
    Import->ScanXML(xml);
    const auto rows = Rows("QzRegImport", {"Own1LastName"});
    for (const auto& row : rows)
        EXPECT_FALSE(row["Own1LastName"].contains("SECRET"));
}

TEST_F(XMLScan, AReimportedDealReplacesItsRowWhenTheDialogIsOn) {
    Config.ImportDialogSetting = true;
    Import = std::make_unique<TXMLImport>(Config, 1);
    Import->Table = &Table;
    Import->ImportFileName = ImportDir + "/d.kpx";
    ASSERT_TRUE(Import->ScanXML("<R><REGT><Control>X1</Control><Own1LastName>FIRST</Own1LastName></REGT></R>"));
    ASSERT_TRUE(Import->ScanXML("<R><REGT><Control>X1</Control><Own1LastName>SECOND</Own1LastName></REGT></R>"));
    EXPECT_EQ(Count("QzRegImport"), 1);
    EXPECT_EQ(Rows("QzRegImport", {"Own1LastName"})["X1"]["Own1LastName"], "SECOND");
}

TEST_F(XMLScan, TheStylesheetMayNotWriteFiles) {
    QString error;
    const auto result = TXMLImport::TransformXSLT("<Deals/>", Fixture("dealimport/writes-file.xslt"), &error);
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(QFile::exists("written.txt"));
    EXPECT_FALSE(QFile::exists(TestsFolder() + "/written.txt"));
}

// A deal file of about 110 KB whose entities would expand to about 1 GB (one 10 KB entity
// referenced 100,000 times), refused before anything expands: fast, with what was refused.
TEST_F(XMLScan, EntityReferencesThatWouldExpandHugelyAreRefused) {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE Deals [<!ENTITY a \"" + QByteArray(10000, 'A') +
                     "\">]>\n<Deals><Deal><F1>X1</F1><F2>";
    for (int i = 0; i < 100000; ++i)
        xml += "&a;";
    xml += "</F2></Deal></Deals>";
    QString error;
    const auto result = TXMLImport::TransformXSLT(xml, Fixture("dealimport/deal-map.xslt"), &error);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(error, "The deal file was refused: its entity references expand to more than 16 MB");

    // Nested entities (each ten of the one before): libxml2 itself stops at the parse.
    QByteArray laughs = "<!DOCTYPE Deals [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        laughs += QString("<!ENTITY l%1 \"%2\">").arg(i).arg(QString("&l%1;").arg(i - 1).repeated(10)).toLatin1();
    laughs += "]><Deals><Deal><F1>&l9;</F1></Deal></Deals>";
    EXPECT_FALSE(TXMLImport::TransformXSLT(laughs, Fixture("dealimport/deal-map.xslt"), &error).has_value());
    EXPECT_TRUE(error.startsWith("The translated deal is not XML: ")) << error.toStdString();

    // A few small entities still translate.
    const auto fine = TXMLImport::TransformXSLT(
        "<!DOCTYPE Deals [<!ENTITY n \"RIVERA\">]><Deals><Deal><F1>X1</F1><F2>&n; &n;</F2></Deal></Deals>",
        Fixture("dealimport/deal-map.xslt"), &error);
    ASSERT_TRUE(fine.has_value()) << error.toStdString();
    EXPECT_TRUE(fine->contains("RIVERA RIVERA"));
}

// A deal nested deeper than the import takes is refused for its depth (it was refused as if its
// entities expanded past 16 MB, though it has none); one level less still translates. The
// 65-level file is kept as a fuzz seed.
TEST_F(XMLScan, DealXmlNestedTooDeeplyIsRefusedForItsDepth) {
    const QByteArray deep = ReadAll(Fixture("fuzz/dealsys_xml/nested-65.xml"));
    ASSERT_FALSE(deep.isEmpty());
    ASSERT_FALSE(deep.contains('&')) << "no entities";
    QString error;
    EXPECT_FALSE(TXMLImport::TransformXSLT(deep, Fixture("dealimport/deal-map.xslt"), &error).has_value());
    EXPECT_EQ(error, "The deal file was refused: it is nested more than 64 levels deep");

    QByteArray open, close;
    for (int level = 4; level <= TXMLImport::MaxNesting; ++level) {
        open += "<L" + QByteArray::number(level) + ">";
        close.prepend("</L" + QByteArray::number(level) + ">");
    }
    const auto fine = TXMLImport::TransformXSLT("<Deals><Deal><F1>X1</F1><F2>" + open + "DEEP" + close + "</F2></Deal></Deals>",
                                                Fixture("dealimport/deal-map.xslt"), &error);
    ASSERT_TRUE(fine.has_value()) << error.toStdString();
    EXPECT_TRUE(fine->contains("DEEP"));
}

TEST_F(XMLScan, DealXmlPastTheBoundIsRefusedBeforeItIsParsed) {
    const QByteArray deal = "<Deal><F1>X1</F1><F2>SMITH</F2></Deal>\n";
    const QByteArray xml = "<Deals>" + deal.repeated(TXMLImport::MaxDealFileBytes / deal.size() + 1) + "</Deals>";
    QString error;
    TPeakMemory peak;
    EXPECT_FALSE(TXMLImport::TransformXSLT(xml, Fixture("dealimport/deal-map.xslt"), &error).has_value());
    EXPECT_EQ(error, "The deal XML was refused: it is larger than 16 MB");
    if (peak.CanMeasure())
        EXPECT_LT(peak.GrowthMB(), 8.0) << "nothing is parsed";
}

// A stylesheet that makes the result many times the deal file is stopped while the result is
// built, with the size reason: the refusal costs little memory, not the whole result tree.
TEST_F(XMLScan, ATransformationPastTheBoundIsStoppedWhileItIsBuilt) {
    const QByteArray deal = "<Deal><F1>X1</F1><F2>SMITH</F2></Deal>\n";
    const QByteArray xml = "<Deals>" + deal.repeated(12000) + "</Deals>";
    const QString sheet = WriteFile(TempPath("multiply.xslt"),
                                    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                    "<xsl:template match=\"/\"><R>" +
                                        QByteArray("<xsl:copy-of select=\"/\"/>").repeated(150) +
                                        "</R></xsl:template></xsl:stylesheet>");
    QString error;
    TPeakMemory peak;
    EXPECT_FALSE(TXMLImport::TransformXSLT(xml, sheet, &error).has_value());
    EXPECT_EQ(error, "The transformed deal was refused: it is larger than 16 MB");
    if (peak.CanMeasure()) {
        std::printf("multiplying stylesheet: peak memory grew %.0f MB\n", peak.GrowthMB());
        EXPECT_LT(peak.GrowthMB(), 400.0) << "stopped near its budget, not built whole";
    }
    // A result within the bound is built and handed back whole.
    const auto fine = TXMLImport::TransformXSLT(xml, Fixture("dealimport/deal-map.xslt"), &error);
    ASSERT_TRUE(fine.has_value()) << error.toStdString();
    EXPECT_EQ(fine->count("SMITH"), 12000);
}

// Entity references read as if written out: nested, inside an element an entity brings, beside
// text, thousands of them in one value (which libxml2 rebuilt with a copy per reference).
TEST_F(XMLScan, EntityReferencesTranslateAsTheTextTheyStandFor) {
    const QByteArray many = QByteArray("&w;").repeated(4000);
    struct Case {
        const char* Name;
        QByteArray Dtd, Deal, Written;
    } cases[] = {
        {"nested", "<!ENTITY f \"ANN\"><!ENTITY n \"&f; LEE\">", "<F1>X1</F1><F2>&n; JR</F2>",
         "<F1>X1</F1><F2>ANN LEE JR</F2>"},
        {"an element", "<!ENTITY v \"<F3>1HGCM82633A004352</F3>\">", "<F1>X2</F1><F2>RIVERA</F2>&v;",
         "<F1>X2</F1><F2>RIVERA</F2><F3>1HGCM82633A004352</F3>"},
        {"many", "<!ENTITY w \"" + QByteArray(500, 'W') + "\">", "<F1>X3</F1><F2>A" + many + "Z</F2>",
         "<F1>X3</F1><F2>A" + QByteArray(500 * 4000, 'W') + "Z</F2>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString error;
        const auto translated = TXMLImport::TransformXSLT(
            "<!DOCTYPE Deals [" + c.Dtd + "]><Deals><Deal>" + c.Deal + "</Deal></Deals>",
            Fixture("dealimport/deal-map.xslt"), &error);
        ASSERT_TRUE(translated.has_value()) << error.toStdString();
        const auto written = TXMLImport::TransformXSLT("<Deals><Deal>" + c.Written + "</Deal></Deals>",
                                                       Fixture("dealimport/deal-map.xslt"), &error);
        ASSERT_TRUE(written.has_value()) << error.toStdString();
        EXPECT_EQ(*translated, *written);
    }
}

TEST_F(XMLScan, TheStylesheetReadsOnlyInsideTheImportFolder) {
    WriteFile(ImportDir + "/codes.xml", "<Codes>INSIDE</Codes>");
    WriteFile(TempPath("secret.xml"), "<Secret>OUTSIDE</Secret>");
    struct Case {
        QString Target;
        bool Read;
    } cases[] = {{ImportDir + "/codes.xml", true},
                 {"codes.xml", true},
                 {TempPath("secret.xml"), false},
                 {ImportDir + "/../secret.xml", false},
                 {"file://" + TempPath("secret.xml"), false}};
    for (const Case& c : cases) {
        const QString sheet = WriteFile(
            ImportDir + "/reads.xslt",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:template match=\"/\"><Result><xsl:value-of select=\"document('" +
                c.Target.toUtf8() + "')\"/></Result></xsl:template></xsl:stylesheet>");
        QString error;
        const auto result = TXMLImport::TransformXSLT("<Deals/>", sheet, &error, Config.ImportDir);
        const QByteArray text = result.value_or(QByteArray());
        EXPECT_EQ(text.contains("INSIDE"), c.Read) << c.Target.toStdString() << " " << error.toStdString();
        EXPECT_FALSE(text.contains("OUTSIDE")) << c.Target.toStdString();
    }
}

// The deal's tree is let go before the result is written out: whatever the stylesheet takes from
// the deal (values, copied elements with their attributes and comments, a copied text, names
// made from it) or from a document it reads stands whole in the result.
TEST_F(XMLScan, TheResultKeepsWhatItTookFromTheDeal) {
    WriteFile(ImportDir + "/codes.xml", "<Codes><Code Kind=\"T\">TITLE</Code></Codes>");
    const QByteArray deal = "<!DOCTYPE Deals [<!ENTITY co \"EASTMOOR MUTUAL\">]>"
                            "<Deals><Deal Line=\"7\"><F1>X1</F1><F2>SMITH</F2><!-- keep --><F3>&co;</F3></Deal></Deals>";
    const struct {
        const char* Name;
        QByteArray Template;
        QByteArray Result;
    } cases[] = {
        {"values", "<R><xsl:value-of select=\"Deals/Deal/F2\"/>,<xsl:value-of select=\"Deals/Deal/@Line\"/></R>",
         "<R>SMITH,7</R>"},
        {"copiedElement", "<R><xsl:copy-of select=\"Deals/Deal\"/></R>",
         "<R><Deal Line=\"7\"><F1>X1</F1><F2>SMITH</F2><!-- keep --><F3>EASTMOOR MUTUAL</F3></Deal></R>"},
        {"copiedText", "<R><xsl:copy-of select=\"Deals/Deal/F3/text()\"/></R>", "<R>EASTMOOR MUTUAL</R>"},
        {"namesFromTheDeal",
         "<R><xsl:for-each select=\"Deals/Deal/*\"><xsl:element name=\"{name()}\"><xsl:attribute name=\"v\">"
         "<xsl:value-of select=\".\"/></xsl:attribute></xsl:element></xsl:for-each></R>",
         "<R><F1 v=\"X1\"/><F2 v=\"SMITH\"/><F3 v=\"EASTMOOR MUTUAL\"/></R>"},
        {"readDocument", "<R><xsl:copy-of select=\"document('codes.xml')/Codes/Code\"/></R>",
         "<R><Code Kind=\"T\">TITLE</Code></R>"},
    };
    for (const auto& c : cases) {
        const QString sheet = WriteFile(ImportDir + "/case.xslt",
                                        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                        "<xsl:template match=\"/\">" + c.Template + "</xsl:template></xsl:stylesheet>");
        QString error;
        const auto result = TXMLImport::TransformXSLT(deal, sheet, &error, Config.ImportDir);
        ASSERT_TRUE(result.has_value()) << c.Name << ": " << error.toStdString();
        EXPECT_EQ(result->trimmed(), "<?xml version=\"1.0\"?>\n" + c.Result) << c.Name;
    }
}

// ---- the XML route through the driver --------------------------------------------------

class XMLRoute : public TDealImportTest {
protected:
    void SetUp() override {
        TDealImportTest::SetUp();
        InstallLibrary("libpw_TestTranslator.so", "libTessel.so");
        Config.ImportExt = "KPX";
        Config.ImportOrigin = "KPXX";
        Config.ImportXSLTFile = Fixture("dealimport/deal-map.xslt");
        Config.ImportXMLFile = WriteFile(TempPath("kpx.def"), "definition");
        Config.ImportDialogSelection = "Control,Own1Type,Own1LastName,Own1FirstName,TEMP,Own2LastName,VehVIN";
        Reinstall();
    }
    void TearDown() override {
        TDealImportTest::TearDown();
    }
    // The translator shipped beside the program.
    void InstallTessel() {
        QFile::remove(ProgramFolder() + "/libTessel.so");
        ASSERT_TRUE(QFile::copy(BinFolder() + "/libTessel.so", ProgramFolder() + "/libTessel.so"));
    }
    QString WriteScrambled(const QString& name, QByteArray data) {
        TDealFileScrambler().Scramble(data, name);
        return WriteFile(ImportDir + "/" + name, data);
    }
    QStringList Run() {
        TfGetDeals driver;
        driver.Execute();
        return driver.ControlList;
    }
};

TEST_F(XMLRoute, ScrambledDealFilesAreTranslatedTransformedAndCopied) {
    WriteScrambled("d1.kpx", "\"K1\",\"SMITH, JOHN\",\"VIN1\"\n\"K2\",\"ROE\",\"VIN2\"\n");
    EXPECT_EQ(Run(), (QStringList{"K1", "K2"}));
    const auto rows = Rows("QzRegt", {"Own1LastName", "MsgInd"});
    EXPECT_EQ(rows["K1"]["Own1LastName"], "SMITH  JOHN");
    EXPECT_EQ(rows["K1"]["MsgInd"], "KPXX");
    EXPECT_FALSE(QFile::exists(ImportDir + "/d1.kpx")) << "deleted once its rows are stored";
    EXPECT_EQ(QDir(ImportDir).entryList(QDir::Files), QStringList{}) << "no working files are left";
}

// The bound of the import table holds on this route too: a file with a memo value beyond it is
// refused whole and kept; a file with a deal the table would not store is kept with the deals
// it stored.
TEST_F(XMLRoute, AFileBeyondTheMemoBoundOrWithALostDealIsKept) {
    Config.ImportXSLTFile = WriteFile(TempPath("id-map.xslt"), R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/Deals">
    <Result>
      <xsl:for-each select="Deal">
        <REGT><Control><xsl:value-of select="F1"/></Control><Own1LastName><xsl:value-of select="F2"/></Own1LastName>
          <Own1ID><xsl:value-of select="F3"/></Own1ID><VehMake>FORD</VehMake></REGT>
      </xsl:for-each>
    </Result>
  </xsl:template>
</xsl:stylesheet>)");
    Reinstall();
    const QString refused = WriteScrambled(
        "a.kpx", "\"K1\",\"ONE\",\"7\"\n\"K2\",\"TWO\",\"" + QByteArray(TImportBounds::MemoChars + 1, '7') + "\"\n");
    const QByteArray refusedBytes = ReadAll(refused);
    const QString lost = WriteScrambled("b.kpx", "\"K3\",\"THREE\",\"7\"\n\"K4\",\"FOUR\",\"7\"\n");
    WriteScrambled("c.kpx", "\"K5\",\"FIVE\",\"" + QByteArray(TImportBounds::MemoChars, '7') + "\"\n");
    TDatabase::ForFolder(Company).ExecSQL("CREATE TRIGGER RefuseK4 BEFORE INSERT ON QzRegImport WHEN NEW.Control = 'K4' "
                        "BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    Messages.QueueAnswer(mrOk);
    EXPECT_EQ(Run(), (QStringList{"K3", "K5"}));
    EXPECT_EQ(QDir(ImportDir).entryList({"*.kpx"}, QDir::Files, QDir::Name), (QStringList{"a.kpx", "b.kpx"}));
    EXPECT_EQ(ReadAll(refused), refusedBytes);
    EXPECT_TRUE(QFile::exists(lost));
    const QString log = QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"));
    EXPECT_TRUE(log.contains("Deal K2: Own1ID holds 1025 characters, more than the 1024 an imported memo value may hold; "
                             "the file is refused and kept, nothing of it was imported"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("1 deal(s) could not be stored; the file is kept")) << log.toStdString();
    EXPECT_TRUE(Messages.Texts().contains("Import File Convert Error: " + ImportDir + "/a.kpx"));
}

TEST_F(XMLRoute, AFailedFetchFailsTheFileAndKeepsItUnchanged) {
    const QString path = WriteScrambled("bad.kpx", "\"K9\",\"BADFETCH\",\"V\"\n");
    const QByteArray before = ReadAll(path);
    EXPECT_TRUE(Run().isEmpty());
    // The run's one summary follows, naming the file with its reason.
    ASSERT_EQ(Messages.Texts().size(), 3) << Messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(Messages.Texts().mid(0, 2), (QStringList{"Error translating", "Import File Convert Error: " + ImportDir + "/bad.kpx"}));
    EXPECT_TRUE(Messages.Texts()[2].startsWith("0 deals imported; not imported:\rbad.kpx: Error translating"))
        << Messages.Texts()[2].toStdString();
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Count("QzRegt"), 0);
}

TEST_F(XMLRoute, WithoutTranslatorDefinitionTheFileIsTakenAsXml) {
    Config.ImportXMLFile.clear();
    Config.ImportExt = "XML";
    Reinstall();
    WriteFile(ImportDir + "/d.xml", "<Deals><Deal><F1>X7</F1><F2>PLAIN</F2><F3>1FTFW1ET9DFC10312</F3></Deal></Deals>");
    EXPECT_EQ(Run(), QStringList{"X7"});
    EXPECT_FALSE(QFile::exists(ImportDir + "/d.xml"));
}

// A file of many deals, translated or taken as XML, stores every deal as it stands, and its
// logging copies are the whole texts (the import lets each text go as soon as the next exists).
TEST_F(XMLRoute, AFileOfManyDealsIsStoredWholeWithWholeLoggingCopies) {
    constexpr int Deals = 200;
    QByteArray delimited, xml = "<Deals>\n";
    QStringList controls;
    for (int i = 0; i < Deals; ++i) {
        const QByteArray control = "K" + QByteArray::number(i);
        controls << QString::fromLatin1(control);
        delimited += "\"" + control + "\",\"NAME" + QByteArray::number(i) + "\",\"V\"\n";
        xml += "<Deal><F1>" + control + "</F1><F2>NAME" + QByteArray::number(i) + "</F2><F3>V</F3></Deal>\n";
    }
    xml += "</Deals>\n";
    for (const bool translated : {true, false}) {
        SCOPED_TRACE(translated ? "translated" : "taken as XML");
        TDatabase::ForFolder(Company).ExecSQL("DELETE FROM QzRegt");
        Config.ImportXMLLogging = true;
        if (!translated) {
            Config.ImportXMLFile.clear();
            Config.ImportExt = "XML";
        }
        Reinstall();
        const QString name = translated ? "many.kpx" : "many.xml";
        translated ? WriteScrambled(name, delimited) : WriteFile(ImportDir + "/" + name, xml);
        QStringList stored = Run();
        stored.sort();
        QStringList expected = controls;
        expected.sort();
        EXPECT_EQ(stored, expected);
        const auto rows = Rows("QzRegt", {"Own1LastName"});
        ASSERT_EQ(rows.size(), Deals);
        EXPECT_EQ(rows["K199"]["Own1LastName"], "NAME199");
        // Masking keeps a copy's length: the copy of the input is as long as the text read.
        const QString logging = ImportDir + "/Logging/";
        EXPECT_EQ(ReadAll(logging + name).size(), (translated ? QByteArray(delimited).replace("\"", "") : xml).size());
        EXPECT_EQ(ReadAll(logging + "manyXSLT.xml").count("<REGT>"), Deals);
        if (translated)
            EXPECT_EQ(ReadAll(logging + "many.xml").count("<Deal>"), Deals);
    }
}

TEST_F(XMLRoute, LoggingKeepsTheIntermediateTextsAsUtf8) {
    Config.ImportXMLLogging = true;
    Reinstall();
    WriteScrambled("d1.kpx", "\"K1\",\"SMITH\",\"VIN1\"\n");
    Run();
    const QString logging = ImportDir + "/Logging/";
    EXPECT_EQ(ReadAll(logging + "d1.kpx"), QByteArray("K1,SMITH,****\n")) << "VIN1 could be an identifier";
    EXPECT_TRUE(ReadAll(logging + "d1.xml").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(ReadAll(logging + "d1XSLT.xml").contains("<REGT>"));
}

// The owner identifiers the deals carry never reach the logging copies in clear.
TEST_F(XMLRoute, LoggingCopiesMaskTheOwnerIdentifiers) {
    Config.ImportXMLLogging = true;
    Config.ImportXSLTFile = WriteFile(
        TempPath("ids.xslt"),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/Deals\"><Result><xsl:for-each select=\"Deal\"><REGT>"
        "<Control><xsl:value-of select=\"F1\"/></Control><Own1LastName><xsl:value-of select=\"F2\"/></Own1LastName>"
        "<Own1ID><xsl:value-of select=\"F3\"/></Own1ID><Lease2Id><xsl:value-of select=\"F4\"/></Lease2Id>"
        "<VehMake>FORD</VehMake></REGT></xsl:for-each></Result></xsl:template></xsl:stylesheet>");
    Reinstall();
    WriteScrambled("d1.kpx", "\"K1\",\"SMITH\",\"D1234567\",\"987654321\"\n\"K2\",\"ROE\",\"D7654321\",\"\"\n");
    EXPECT_EQ(Run(), (QStringList{"K1", "K2"}));
    EXPECT_EQ(Rows("QzRegt", {"Own1ID"})["K1"]["Own1ID"], "D1234567");
    const QString logging = ImportDir + "/Logging/";
    for (const char* name : {"d1.kpx", "d1.xml", "d1XSLT.xml"}) {
        const QByteArray copy = ReadAll(logging + name);
        EXPECT_TRUE(copy.contains("SMITH")) << name;
        for (const char* id : {"D1234567", "987654321", "D7654321"})
            EXPECT_FALSE(copy.contains(id)) << name << " shows " << id;
    }
    EXPECT_EQ(ReadAll(logging + "d1.kpx"), QByteArray("K1,SMITH,********,*********\nK2,ROE,********,\n"));
}

// Every column the deal tables keep enciphered is masked in the copies of an imported file, not
// only the customer numbers: licences, the insurance date, the second owner's number.
TEST_F(XMLRoute, LoggingCopiesMaskEveryEncipheredColumn) {
    Config.ImportXMLLogging = true;
    Config.ImportXSLTFile = WriteFile(
        TempPath("enc.xslt"),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/Deals\"><Result><xsl:for-each select=\"Deal\"><REGT>"
        "<Control><xsl:value-of select=\"F1\"/></Control><Own1LastName><xsl:value-of "
        "select=\"F2\"/></Own1LastName>"
        "<OwnSupp1><xsl:value-of select=\"F3\"/></OwnSupp1><OwnSupp2><xsl:value-of select=\"F4\"/></OwnSupp2>"
        "<InsEffDate><xsl:value-of select=\"F5\"/></InsEffDate><Own2Id><xsl:value-of select=\"F6\"/></Own2Id>"
        "<VehMake>FORD</VehMake></REGT></xsl:for-each></Result></xsl:template></xsl:stylesheet>");
    Reinstall();
    WriteScrambled("d1.kpx", "\"K1\",\"SMITH\",\"L1234567\",\"P7654321\",\"12252026\",\"123456789\"\n");
    EXPECT_EQ(Run(), QStringList{"K1"});
    const auto stored = Rows("QzRegt", {"OwnSupp1", "OwnSupp2", "InsEffDate", "Own2ID"})["K1"];
    EXPECT_EQ(stored["OwnSupp1"], "L1234567");
    EXPECT_EQ(stored["OwnSupp2"], "P7654321");
    EXPECT_EQ(stored["InsEffDate"], "12252026");
    EXPECT_EQ(stored["Own2ID"], "123456789");
    const QString logging = ImportDir + "/Logging/";
    for (const char* name : {"d1.kpx", "d1.xml", "d1XSLT.xml"}) {
        const QByteArray copy = ReadAll(logging + name);
        EXPECT_TRUE(copy.contains("SMITH")) << name;
        for (const char* value : {"L1234567", "P7654321", "12252026", "123456789"})
            EXPECT_FALSE(copy.contains(value)) << name << " shows " << value;
    }
}

// An accepted file's copies lose the owner numbers the stylesheet does not map as well, wherever
// they stand: an attribute, a field it leaves out, a comment.
TEST_F(XMLRoute, AcceptedFileCopiesMaskOwnerNumbersTheStylesheetDoesNotMap) {
    Config.ImportXMLFile.clear();
    Config.ImportExt = "XML";
    Config.ImportXMLLogging = true;
    Config.ImportXSLTFile = WriteFile(
        TempPath("two.xslt"),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:template match=\"/Deals\"><Result><xsl:for-each select=\"Deal\"><REGT>"
        "<Control><xsl:value-of select=\"F1\"/></Control><Own1LastName><xsl:value-of select=\"F2\"/></Own1LastName>"
        "<VehMake>FORD</VehMake></REGT></xsl:for-each></Result></xsl:template></xsl:stylesheet>");
    Reinstall();
    WriteFile(ImportDir + "/d.xml",
              "<Deals><!-- buyer 555443332 --><Deal Own1ID=\"876543215\"><!-- co-buyer 555443333 --><F1>X7</F1>"
              "<F2>SMITH</F2><F9>SSN 123-45-6787</F9><F10>DL D7654321</F10></Deal></Deals>");
    EXPECT_EQ(Run(), QStringList{"X7"});
    const QDir logging(ImportDir + "/Logging");
    const QStringList copies = logging.entryList(QDir::Files);
    EXPECT_EQ(copies, (QStringList{"d.xml", "dXSLT.xml"}));
    for (const QString& name : copies) {
        const QByteArray copy = ReadAll(logging.filePath(name));
        EXPECT_TRUE(copy.contains("SMITH")) << name.toStdString();
        for (const char* number : {"876543215", "6787", "D7654321", "555443332", "555443333"})
            EXPECT_FALSE(copy.contains(number)) << name.toStdString() << " shows " << number << ":\n" << copy.toStdString();
    }
}

// A deal file past the bound (about 45 MB, 1,000,000 deals) is refused before it is read, with
// the reason in the import log, and stays where it was; so does a small header file whose
// repeated prefix would make its normalised copy larger than the bound. Peak memory is measured.
TEST_F(XMLRoute, DealFilesPastTheBoundAreRefusedUnreadAndKept) {
    Config.ImportXMLFile.clear();
    Config.ImportExt = "XML";
    Reinstall();
    const QByteArray deal = "<Deal><F1>X1000000</F1><F2>SMITH</F2></Deal>\n";
    const QString big = WriteFile(ImportDir + "/big.xml", "<Deals>\n" + deal.repeated(1000000) + "</Deals>\n");
    ASSERT_GT(QFileInfo(big).size(), 40 * 1024 * 1024);
    TPeakMemory peak;
    EXPECT_TRUE(Run().isEmpty());
    const double grewMB = peak.GrowthMB();
    std::printf("[ measured ] peak memory grew %.1f MB refusing a %.1f MB deal file\n", grewMB,
                QFileInfo(big).size() / 1048576.0);
    if (peak.CanMeasure())
        EXPECT_LT(grewMB, 32.0);
    ASSERT_EQ(Messages.Texts().size(), 2) << Messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(Messages.Texts()[0], "Import File Convert Error: " + ImportDir + "/big.xml");
    EXPECT_TRUE(Messages.Texts()[1].contains("big.xml: ")) << Messages.Texts()[1].toStdString();
    EXPECT_EQ(QFileInfo(big).size(), 8 + 1000000 * deal.size() + 9) << "the file stays as it was";
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains("big.xml")) << "the log names the file";
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains("The deal file was refused: it is larger than 16 MB"));
    EXPECT_EQ(Count("QzRegImport"), 0);
    QFile::remove(big);

    // The header file's prefix (16 KB) repeats on each of its 1,100 deal lines: 17 MB normalised.
    Messages.Clear();
    const QByteArray header = ReadAll(Fixture("fuzz/dealsys_header/long-prefix.txt"));
    ASSERT_LT(header.size(), 40 * 1024);
    const QString small = WriteFile(ImportDir + "/header.xml", header);
    TPeakMemory headerPeak;
    EXPECT_TRUE(Run().isEmpty());
    std::printf("[ measured ] peak memory grew %.1f MB refusing a %.1f KB header file\n", headerPeak.GrowthMB(),
                header.size() / 1024.0);
    if (headerPeak.CanMeasure())
        EXPECT_LT(headerPeak.GrowthMB(), 8.0) << "its size is counted before anything is built";
    EXPECT_EQ(ReadAll(small), header);
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains(QRegularExpression("header.xml .*The deal file was refused: its deal lines with their "
                                                 "header's prefix come to more than 16 MB")));
    ASSERT_EQ(Messages.Texts().size(), 2) << Messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(Messages.Texts()[0], "Import File Convert Error: " + ImportDir + "/header.xml");
    EXPECT_TRUE(Messages.Texts()[1].contains("header.xml: ")) << Messages.Texts()[1].toStdString();
}

// A file nested deeper than the import takes is refused for its depth, and kept.
TEST_F(XMLRoute, ADealFileNestedTooDeeplyIsRefusedForItsDepth) {
    Config.ImportXMLFile.clear();
    Config.ImportExt = "XML";
    Reinstall();
    const QByteArray deep = ReadAll(Fixture("fuzz/dealsys_xml/nested-65.xml"));
    const QString path = WriteFile(ImportDir + "/deep.xml", deep);
    EXPECT_TRUE(Run().isEmpty());
    EXPECT_EQ(ReadAll(path), deep);
    EXPECT_TRUE(QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"))
                    .contains("XSLT: The deal file was refused: it is nested more than 64 levels deep"));
}

// A file that fails before or in its transformation leaves no owner identifier in clear in the
// logging copies (they were written as read), and the logging folder and its copies are
// owner-only, also where an earlier run left them readable to others.
TEST_F(XMLRoute, LoggingCopiesOfAFailedFileMaskWhatCouldBeAnIdentifier) {
    Config.ImportXMLLogging = true;
    const QString failing = WriteFile(TempPath("fails.xslt"),
                                      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                      "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">no</xsl:message>"
                                      "</xsl:template></xsl:stylesheet>");
    struct TCase {
        const char* Name;
        QByteArray Deal;
        QString Stylesheet;
        bool Tessel;  // the shipped translator with a definition it refuses
        QStringList Copies;
    };
    const QList<TCase> cases = {
        {"fetchFails", "\"K1\",\"BADFETCH\",\"D1234567\",\"987654321\"\n", Config.ImportXSLTFile, false, {"d1.kpx"}},
        {"transformationFails", "\"K1\",\"SMITH\",\"D1234567\",\"987654321\"\n", failing, false, {"d1.kpx", "d1.xml"}},
        {"translatorRefuses", "\"K1\",\"SMITH\",\"D1234567\",\"987654321\"\n", Config.ImportXSLTFile, true, {"d1.kpx"}},
    };
    const QString logging = ImportDir + "/Logging";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(logging).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(logging));
        QFile::setPermissions(logging, QFileDevice::Permissions(0x7755));
        WriteFile(logging + "/d1.kpx", "earlier");
        QFile::setPermissions(logging + "/d1.kpx", QFileDevice::Permissions(0x6644));
        if (c.Tessel) {
            InstallTessel();
            Config.ImportXMLFile = WriteFile(TempPath("refused.tdf"), "Columns=3\n");
        } else {
            InstallLibrary("libpw_TestTranslator.so", "libTessel.so");
            Config.ImportXMLFile = WriteFile(TempPath("kpx.def"), "definition");
        }
        Config.ImportXSLTFile = c.Stylesheet;
        Reinstall();
        Messages.Clear();
        WriteScrambled("d1.kpx", c.Deal);
        EXPECT_TRUE(Run().isEmpty());
        EXPECT_TRUE(QFile::exists(ImportDir + "/d1.kpx")) << "the failed file stays";
        EXPECT_EQ(QFileInfo(logging).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        for (const QString& name : c.Copies) {
            const QByteArray copy = ReadAll(logging + "/" + name);
            EXPECT_FALSE(copy.isEmpty()) << name.toStdString();
            EXPECT_TRUE(copy.contains("K1")) << name.toStdString();
            for (const char* id : {"D1234567", "987654321"})
                EXPECT_FALSE(copy.contains(id)) << name.toStdString() << " shows " << id;
            EXPECT_EQ(QFileInfo(logging + "/" + name).permissions() & 0x0777, QFileDevice::Permissions(0x0600))
                << name.toStdString();
        }
        QFile::remove(ImportDir + "/d1.kpx");
    }
}

// A translator that hands back more than a translation may hold: the file is refused with that
// reason in the import log and the run's one summary, and it stays for the clerk.
TEST_F(XMLRoute, ATranslationPastTheBoundIsRefusedWithItsReason) {
    WriteScrambled("d1.kpx", "\"K1\",\"HUGE\"\n");
    Messages.QueueAnswer(mrOk);
    Messages.QueueAnswer(mrNo);
    EXPECT_TRUE(Run().isEmpty());
    EXPECT_TRUE(QFile::exists(ImportDir + "/d1.kpx"));
    const QByteArray log = ReadAll(ImportDir + "/ImpError.log");
    EXPECT_TRUE(log.contains("d1.kpx")) << log.toStdString();
    EXPECT_TRUE(log.contains("The translated deal file was refused: it is larger than 16 MB")) << log.toStdString();
    EXPECT_TRUE(Messages.Texts().join("|").contains("d1.kpx: The translated deal file was refused: it is larger than 16 MB"))
        << Messages.Texts().join(" | ").toStdString();
    EXPECT_EQ(Count("QzRegt"), 0);
}

TEST_F(XMLRoute, LoggingCopiesOfAnImportedFileAreOwnerOnly) {
    Config.ImportXMLLogging = true;
    Reinstall();
    WriteScrambled("d1.kpx", "\"K1\",\"SMITH\",\"VIN1\"\n");
    EXPECT_EQ(Run(), QStringList{"K1"});
    const QString logging = ImportDir + "/Logging";
    EXPECT_EQ(QFileInfo(logging).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
    const QStringList copies = QDir(logging).entryList(QDir::Files);
    EXPECT_EQ(copies, (QStringList{"d1.kpx", "d1.xml", "d1XSLT.xml"}));
    for (const QString& name : copies)
        EXPECT_EQ(QFileInfo(logging + "/" + name).permissions() & 0x0777, QFileDevice::Permissions(0x0600))
            << name.toStdString();
}

// The translator shipped beside the program, with its sample definition, stylesheet and deal
// export, takes the XML route end to end.
TEST_F(XMLRoute, TheShippedTranslatorImportsTheSampleExport) {
    InstallTessel();
    Config.ImportExt = "GEN";
    Config.ImportOrigin = "GENX";
    Config.ImportXMLFile = BinFolder() + "/Tessel/SampleExport.tdf";
    Config.ImportXSLTFile = BinFolder() + "/Tessel/SampleExport.xslt";
    Reinstall();
    ASSERT_TRUE(TfGetDeals::CanImportXML(Config));
    ASSERT_TRUE(QFile::copy(BinFolder() + "/Tessel/sample-deals.gen", ImportDir + "/sample-deals.gen"));
    EXPECT_EQ(Run(), (QStringList{"TS20031", "TS20032", "TS20033"}));
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join("|").toStdString();
    const auto rows = Rows("QzRegt", {"Own1Type", "Own1LastName", "Own1FirstName", "Own2LastName", "OwnNames", "OwnAddress1",
                                      "OwnZIP", "VehVIN", "NotaryDate", "LienNames", "Lien1LastName", "MsgInd"});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows["TS20031"]["Own2LastName"], "MARLOWE");
    EXPECT_EQ(rows["TS20031"]["OwnNames"], "2");
    EXPECT_EQ(rows["TS20031"]["OwnZIP"], "001102231");
    EXPECT_EQ(rows["TS20031"]["NotaryDate"], "20261208");
    EXPECT_EQ(rows["TS20031"]["Lien1LastName"], "EASTMOOR CREDIT UNION");
    EXPECT_EQ(rows["TS20031"]["MsgInd"], "GENX");
    EXPECT_EQ(rows["TS20032"]["Own1FirstName"], "BENEDICT  JR") << "a quoted comma reaches the translator as a blank";
    EXPECT_EQ(rows["TS20032"]["OwnAddress1"], "12 QUARRY RD  APT 3");
    EXPECT_EQ(rows["TS20032"]["LienNames"], "N");
    EXPECT_EQ(rows["TS20033"]["Own1Type"], "C");
    EXPECT_EQ(rows["TS20033"]["Own1LastName"], "LANTERN HILL FARMS");
    EXPECT_EQ(rows["TS20033"]["VehVIN"], "2T1BURHEXRC200033");
    EXPECT_FALSE(QFile::exists(ImportDir + "/sample-deals.gen")) << "deleted once its rows are stored";
}

TEST_F(XMLRoute, TheSelectionListChoosesTheDealsAndRetainsTheRest) {
    Config.ImportDialogSetting = true;
    Config.ImportRetainDeals = true;
    Reinstall();
    WriteScrambled("d1.kpx", "\"K1\",\"SMITH\",\"VIN1\"\n\"K2\",\"ROE\",\"VIN2\"\n");
    QStringList shown;
    // Each showing of the list is read, its last deal imported, and the list closed.
    auto answer = TModalCloser::Answer<TdlgImportXML>([&shown](TdlgImportXML& dialog) {
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i)
            shown << dialog.List()->topLevelItem(i)->text(0) + "|" + dialog.List()->topLevelItem(i)->text(1) + "|" +
                         dialog.List()->topLevelItem(i)->text(3);
        QTreeWidgetItem* last = dialog.List()->topLevelItem(dialog.List()->topLevelItemCount() - 1);
        last->setSelected(true);
        dialog.ImportSelected();
        EXPECT_EQ(last->text(3), "Successful");
        dialog.reject();
    });
    EXPECT_EQ(Run(), QStringList{"K2"});
    EXPECT_EQ(shown, (QStringList{"K1|SMITH|Available", "K2|ROE|Available"}));
    EXPECT_EQ(Rows("QzRegt", {}).keys(), QStringList{"K2"});
    EXPECT_EQ(Rows("QzRegImport", {}).keys(), QStringList{"K1"});

    // A later run without new files offers the retained deal again.
    shown.clear();
    Messages.QueueAnswer(mrOk);
    EXPECT_EQ(Run(), QStringList{"K1"});
    EXPECT_EQ(Messages.Texts(), QStringList{"No additional file was imported.\rRetrieving records previously imported."});
}

TEST(ImportSelection, LeaseNamesCutAtLse) {
    const QString row = "\"Control=L1\",\"Own1Type=L\",\"Own1LastName=ACME LSE TRUST\",\"Own1FirstName=\",\"TEMP=\","
                        "\"Own2LastName=X\",\"VehVIN=V1\",\"imp_Buyer1FirstName=ANN\",\r";
    const auto item = TImportSelection::ItemOf(row);
    EXPECT_EQ(item.Control, "L1");
    EXPECT_EQ(item.Name, "ACME");
    EXPECT_EQ(item.VIN, "V1");
    const auto purchase = TImportSelection::ItemOf("\"Control=P1\",\"Own1Type=I\",\"Own1LastName=\",\"Own1FirstName=BOB\",\r");
    EXPECT_EQ(purchase.Name, "BOB");
}

} // namespace
