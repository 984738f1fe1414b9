/*
 * Checks the translation of delimited export text into XML, first by calling the classes directly
 * and then through the functions of the loaded library. A definition text is parsed first; a
 * translator built on it takes an export and yields either XML or an error that names the line at
 * fault. Through the library the same path is a definition file, an input text, a run and a fetch
 * of the result. The library remembers the definition and input between calls, so the order of
 * calls in those tests is part of what they check.
 */
#include <QFile>
#include <QXmlStreamReader>

#include <cstdlib>
#include <dlfcn.h>

#include "common/TempRoot.h"
#include "external/Tessel/TesselApi.h"
#include "external/Tessel/TesselDefinition.h"
#include "external/Tessel/TesselTranslator.h"

namespace {

// The second Field is empty: that column still takes its place in a line but gets no element. A
// line may thus hold four values, of which three reach the XML.
const QString Sample = QStringLiteral("Delimiter=,\nHeaderLines=1\nRoot=Deals\nRecord=Deal\n"
                                      "Field=DealNumber\nField=\nField=LastName\nField=FirstName\n");

// The records of a translation: for each record element, its children as name=value texts.
QList<QStringList> Records(const QString& xml, const QString& record = QStringLiteral("Deal")) {
    QList<QStringList> records;
    QXmlStreamReader reader(xml);
    QString name;
    while (!reader.atEnd()) {
        reader.readNext();
        // The root element arrives while the list is still empty and its name differs from the
        // record's, so it matches neither branch and adds nothing.
        if (reader.isStartElement() && reader.name() == record)
            records << QStringList{};
        else if (reader.isStartElement() && !records.isEmpty())
            records.last() << reader.name().toString() + "=" + reader.readElementText();
    }
    // Malformed XML also ends the loop, with the records read so far. Without this check a broken
    // document could pass for a short one.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return records;
}

TEST(TesselDefinition, RefusesWhatItCannotTake) {
    struct TCase {
        const char* Name;
        QString Text;
        QString Error;  // empty: accepted
    };
    // Line numbers in the errors count from 1. In the last case 513 equal Field lines show two
    // things: a repeated Field is no duplicate, unlike Root, and the first one too many is named
    // by its own line.
    const QList<TCase> cases = {
        {"sample", Sample, ""},
        {"tabAndDefaults", "# comment\n\ndelimiter=TAB\nFIELD=Control\n", ""},
        {"unknownKey", "Field=A\nColumns=3\n", "Line 2 of the definition: unknown key Columns"},
        {"notKeyValue", "Field=A\nDeals\n", "Line 2 of the definition: not a Key=Value line"},
        {"badName", "Field=1st\n", "Line 1 of the definition: \"1st\" is not an XML name"},
        {"markupInName", "Root=a<b\nField=A\n", "Line 1 of the definition: \"a<b\" is not an XML name"},
        {"reservedName", "Record=xmlDeal\nField=A\n", "Line 1 of the definition: \"xmlDeal\" is not an XML name"},
        {"twice", "Root=A\nRoot=B\nField=C\n", "Line 2 of the definition: Root is given twice"},
        {"longDelimiter", "Delimiter=;;\nField=A\n",
         "Line 1 of the definition: the delimiter must be one character (not a quote) or TAB"},
        {"quoteDelimiter", "Delimiter=\"\nField=A\n",
         "Line 1 of the definition: the delimiter must be one character (not a quote) or TAB"},
        {"headerLines", "HeaderLines=101\nField=A\n", "Line 1 of the definition: HeaderLines must be a number from 0 to 100"},
        {"noNamedField", "Field=\nField=\n", "The definition names no field"},
        {"tooManyFields", QString("Field=A\n").repeated(513), "Line 513 of the definition: more than 512 fields"},
    };
    for (const TCase& c : cases) {
        TTesselDefinition definition;
        QString error;
        EXPECT_EQ(definition.Parse(c.Text, error), c.Error.isEmpty()) << c.Name;
        // Accepted cases are compared too, so a successful Parse must leave the error empty.
        EXPECT_EQ(error, c.Error) << c.Name;
    }
    // Keys match in any letter case, TAB stands for the tab character, and a definition without a
    // Root line gets "Deals".
    TTesselDefinition tab;
    QString error;
    ASSERT_TRUE(tab.Parse("delimiter=TAB\nFIELD=Control\n", error));
    EXPECT_EQ(tab.Delimiter, QChar('\t'));
    EXPECT_EQ(tab.Root, "Deals");
    EXPECT_EQ(tab.Fields, QStringList{"Control"});
}

TEST(TesselTranslator, EachDealLineBecomesARecordOfItsNamedColumns) {
    TTesselDefinition definition;
    QString error;
    ASSERT_TRUE(definition.Parse(Sample, error));
    // Mixes CRLF and LF line ends and includes a blank line, a quoted value with a doubled quote
    // and a comma, markup characters, and a last line with two of its four values.
    const QString input = "DEAL,STOCK,LAST,FIRST\r\n"
                          "D1,S1,SMITH,ANN\r\n"
                          "\r\n"
                          "D2,S2,\"O\"\"NEIL, & SONS\",<B>\r\n"
                          "D3,S3\n";
    QString xml;
    ASSERT_TRUE(TTesselTranslator(definition).Translate(input, xml, error)) << error.toStdString();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Deals>"));
    EXPECT_TRUE(xml.contains("<Deal Line=\"4\">")) << "records name their line";
    // The stock values S1 to S3 are gone because their column has no name. D3 still gets its two
    // missing names as empty elements, so records keep the same shape.
    EXPECT_EQ(Records(xml), (QList<QStringList>{{"DealNumber=D1", "LastName=SMITH", "FirstName=ANN"},
                                                {"DealNumber=D2", "LastName=O\"NEIL, & SONS", "FirstName=<B>"},
                                                {"DealNumber=D3", "LastName=", "FirstName="}}));
}

TEST(TesselTranslator, RefusesTheWholeExportForALineItCannotTake) {
    TTesselDefinition definition;
    QString error;
    ASSERT_TRUE(definition.Parse(Sample, error));
    struct TCase {
        const char* Name;
        QString Input, Error;
    } cases[] = {
        {"moreFieldsThanNamed", "H\nD1,S1,A,B\nD2,S2,A,B,EXTRA\n", "Line 3 of the export: 5 fields, the definition names 4"},
        {"openQuote", "H\nD1,\"S1,A\n", "Line 2 of the export: a quote is not closed"},
        {"controlCharacter", QString("H\nD1,S1,A") + QChar(0x1b) + "B\n", "Line 2 of the export: a control character (code 27)"},
    };
    for (const TCase& c : cases) {
        // Starts with old text, so the emptiness check below proves that a refusal clears the
        // output.
        QString xml = "stale";
        EXPECT_FALSE(TTesselTranslator(definition).Translate(c.Input, xml, error)) << c.Name;
        EXPECT_EQ(error, c.Error) << c.Name;
        EXPECT_TRUE(xml.isEmpty()) << c.Name;
    }
}

// Long element names over many empty columns make the XML many times the export: a small export
// (about 300 KB) whose XML would pass the bound is refused, not built.
TEST(TesselTranslator, AnExportWhoseXmlWouldPassTheBoundIsRefused) {
    TTesselDefinition definition;
    QString text;
    // The index keeps the names distinct; with "F" and 58 fill characters each is 60 to 62
    // characters long.
    for (int i = 0; i < TTesselDefinition::MaxFields; ++i)
        text += QStringLiteral("Field=F%1%2\n").arg(i).arg(QString(58, 'x'));
    QString error;
    ASSERT_TRUE(definition.Parse(text, error)) << error.toStdString();
    // One comma fewer than there are fields makes a line of empty values, one for each field.
    const QString line = QString(TTesselDefinition::MaxFields - 1, ',') + "\n";
    // With 512 fields, 600 lines give 307,200 elements. Their names alone, at 60 characters or
    // more, pass 18 million characters, over the bound of 16 M.
    const QString input = line.repeated(600);
    QString xml;
    EXPECT_FALSE(TTesselTranslator(definition).Translate(input, xml, error));
    EXPECT_TRUE(error.endsWith("the XML would be larger than 16 M characters")) << error.toStdString();
    EXPECT_TRUE(xml.isEmpty());
    // The same definition passes with 100 lines: 51,200 elements of about 130 characters in
    // opening and closing tags come to under 7 million. What counts is the size of the XML, not
    // the definition.
    EXPECT_TRUE(TTesselTranslator(definition).Translate(line.repeated(100), xml, error)) << error.toStdString();
}

// The library as the program loads it, through its four calls.
class TesselLibrary : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // RTLD_NOW makes an unresolved function fail here instead of at some later call, and
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so the tests reach it by
        // dlsym.
        Handle = dlopen((BinFolder() + "/libTessel.so").toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Handle, nullptr) << dlerror();
        SetDefinition = reinterpret_cast<TTesselSetDefinitionProc>(dlsym(Handle, TESSEL_SET_DEFINITION_EXPORT));
        SetInput = reinterpret_cast<TTesselSetInputProc>(dlsym(Handle, TESSEL_SET_INPUT_EXPORT));
        Run = reinterpret_cast<TTesselRunProc>(dlsym(Handle, TESSEL_RUN_EXPORT));
        GetResult = reinterpret_cast<TTesselGetResultProc>(dlsym(Handle, TESSEL_GET_RESULT_EXPORT));
        ASSERT_TRUE(SetDefinition && SetInput && Run && GetResult);
    }
    // Runs even when an assertion in SetUp has failed, so the handle may still be null.
    void TearDown() override {
        if (Handle)
            dlclose(Handle);
        TTempRootTest::TearDown();
    }
    // The pointer lives only as long as the string's buffer. A temporary lasts until the end of
    // the calling expression, so pass the result straight to a call and don't store it.
    static const char16_t* Wide(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }
    // The fetched text, freed as the program frees it; nothing when the fetch fails.
    std::optional<QString> Fetch() {
        char16_t* out = nullptr;
        // A failed fetch must leave the pointer null, as there is then nothing for the caller to
        // free.
        if (GetResult(&out) != 0) {
            EXPECT_EQ(out, nullptr);
            return std::nullopt;
        }
        // Copies up to the terminating zero, so it has to come before the buffer is freed.
        const QString text = QString::fromUtf16(out);
        std::free(out);
        return text;
    }
    // The file is closed, and its bytes flushed, when f goes out of scope on return, so the
    // library can read it at once.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(TempPath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    void* Handle = nullptr;
    TTesselSetDefinitionProc SetDefinition = nullptr;
    TTesselSetInputProc SetInput = nullptr;
    TTesselRunProc Run = nullptr;
    TTesselGetResultProc GetResult = nullptr;
};

TEST_F(TesselLibrary, TranslatesTheShippedSampleExportByItsDefinition) {
    ASSERT_EQ(SetDefinition(Wide(BinFolder() + "/Tessel/SampleExport.tdf")), 0);
    QFile deals(BinFolder() + "/Tessel/sample-deals.gen");
    ASSERT_TRUE(deals.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so no byte of the export can fail to decode.
    ASSERT_EQ(SetInput(Wide(QString::fromLatin1(deals.readAll()))), 0);
    ASSERT_EQ(Run(1), 0);
    const auto xml = Fetch();
    ASSERT_TRUE(xml.has_value());
    const auto records = Records(*xml);
    ASSERT_EQ(records.size(), 3);
    EXPECT_TRUE(records[0].contains("DealNumber=TS20031"));
    EXPECT_TRUE(records[0].contains("VIN=1FTFW1ET5RKD20031"));
    EXPECT_TRUE(records[1].contains("BuyerFirstName=BENEDICT, JR"));
    EXPECT_TRUE(records[2].contains("BuyerType=C"));
}

// One sequence on one loaded library: each step relies on the definition and input left by the
// steps before it.
TEST_F(TesselLibrary, EachCallFailsWhereItCannotDoItsPart) {
    const QString good = Write("good.tdf", Sample.toLatin1());
    const QString bad = Write("bad.tdf", "Field=A\nColumns=3\n");
    EXPECT_EQ(SetDefinition(Wide(TempPath("missing.tdf"))), TESSEL_E_DEFINITION);
    EXPECT_EQ(SetDefinition(nullptr), TESSEL_E_DEFINITION);
    // The input is good, so the failure of the next run can only come from the definition.
    EXPECT_EQ(SetInput(Wide("H\nD1,S1,A,B\n")), 0);
    EXPECT_EQ(Run(1), TESSEL_E_RUN) << "no definition";
    EXPECT_FALSE(Fetch().has_value());
    EXPECT_EQ(SetDefinition(Wide(bad)), TESSEL_E_DEFINITION);
    EXPECT_EQ(Run(1), TESSEL_E_RUN) << "a refused definition is no definition";

    ASSERT_EQ(SetDefinition(Wide(good)), 0);
    EXPECT_EQ(Run(2), TESSEL_E_RUN) << "only mode 1";
    EXPECT_FALSE(Fetch().has_value());
    EXPECT_EQ(SetInput(nullptr), TESSEL_E_INPUT);
    // One character over the limit, the smallest input that is too long.
    EXPECT_EQ(SetInput(Wide(QString(TTesselTranslator::MaxInputChars + 1, 'A'))), TESSEL_E_INPUT);
    // The sample definition skips "H" as its header line; the next line has five values for four
    // fields.
    EXPECT_EQ(SetInput(Wide("H\nD1,S1,A,B,C\n")), 0);
    EXPECT_EQ(Run(1), TESSEL_E_RUN) << "a line the definition cannot take";
    EXPECT_FALSE(Fetch().has_value()) << "a failed run leaves nothing to fetch";

    // Setting an input produces no result by itself; a fetch succeeds only after a run that
    // returned 0.
    EXPECT_EQ(SetInput(Wide("H\nD1,S1,A,B\n")), 0);
    EXPECT_FALSE(Fetch().has_value()) << "nothing before the run";
    ASSERT_EQ(Run(1), 0);
    const auto xml = Fetch();
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(Records(*xml), (QList<QStringList>{{"DealNumber=D1", "LastName=A", "FirstName=B"}}));
    // A result exists at this point, so the error is due to the null pointer alone.
    EXPECT_EQ(GetResult(nullptr), TESSEL_E_RESULT);
}

} // namespace
