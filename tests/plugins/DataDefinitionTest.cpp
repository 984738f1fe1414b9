/*
 * Checks how an import definition is read: the header line, the comma-separated lines below it,
 * and the name the definition file is found under. Header and splitting rules are tables of cases
 * run through parameterized tests, while line, whole-text and lookup tests call the parser
 * directly. The tests share no state, and the lookup test works in a temporary folder that goes
 * away with its object.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "plugins/engine/DataDefinition.h"

using namespace CUImport;

namespace {

// When Valid is false, the test returns before it compares the parsed values, so the columns after
// Valid are mere fillers in those rows.
struct THeaderCase {
    const char* Name;
    const char* Line;
    bool Valid;
    bool FixedLen;
    // A 0 here or in Quote means that the header yields no such character, as for fixed-length
    // records.
    char FieldDelimiter;
    char Quote;
    char RecordDelimiter;
    int HeaderNo;
    bool Encrypted;
    bool OneStep;
    const char* Extension;
};

class DefinitionHeader : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(DefinitionHeader, ReadsAsTheGrammarSays) {
    const THeaderCase& c = GetParam();
    QString error;
    const auto h = TDataDefinition::ParseHeader(QByteArray(c.Line), &error);
    // Has to be an ASSERT: h is dereferenced below, which is undefined when the optional is empty.
    ASSERT_EQ(h.has_value(), c.Valid) << error.toStdString();
    if (!c.Valid) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(h->FixedLen, c.FixedLen);
    EXPECT_EQ(h->FieldDelimiter, c.FieldDelimiter);
    EXPECT_EQ(h->QuoteChar, c.Quote);
    EXPECT_EQ(h->RecordDelimiter, c.RecordDelimiter);
    EXPECT_EQ(h->HeaderNo, c.HeaderNo);
    EXPECT_EQ(h->Encrypted, c.Encrypted);
    EXPECT_EQ(h->OneStep, c.OneStep);
    EXPECT_EQ(h->Extension, QString::fromLatin1(c.Extension));
}

// Fields counted from 1: "x,,NONE,;,#10,2,1,kpx" gives delimiter ';', record delimiter 10 ('\n'),
// two header records, one-step on and extension "kpx". The number after '#' is cut to two digits,
// so "#130" reads as 13, '\r'. An empty fourth field means fixed length and switches quoting off,
// even when the third says DOUBLE.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionHeader,
    ::testing::Values(
        THeaderCase{"CommaDoubleLf", "x,CLEAR,DOUBLE,\",\",#10,1,0,", true, false, ',', '"', '\n', 1, false, false, ""},
        THeaderCase{"EmptyField4IsFixedEvenWithDouble", "x,,DOUBLE,,#10,0,0,", true, true, 0, 0, '\n', 0, false, false, ""},
        THeaderCase{"FixedKeywordAnyCase", "x,,NONE,fixed,#10", true, true, 0, 0, '\n', 0, false, false, ""},
        THeaderCase{"Hash13IsCr", "x,,NONE,|,#13", true, false, '|', 0, '\r', 0, false, false, ""},
        THeaderCase{"Hash9IsTab", "x,,SINGLE,;,#9", true, false, ';', '\'', '\t', 0, false, false, ""},
        THeaderCase{"OnlyCharacters2And3Count", "x,,,;,#130", true, false, ';', 0, '\r', 0, false, false, ""},
        THeaderCase{"UnknownQuotingIsOff", "x,,QUOTED,;,#10", true, false, ';', 0, '\n', 0, false, false, ""},
        THeaderCase{"EncryptedAnyCase", "x,encrypted,NONE,;,#10", true, false, ';', 0, '\n', 0, true, false, ""},
        THeaderCase{"OneStepAndExtension", "x,,NONE,;,#10,2,1,kpx", true, false, ';', 0, '\n', 2, false, true, "kpx"},
        THeaderCase{"MissingRecordDelimiter", "x,,NONE,;,,0", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"RecordDelimiterWithoutHash", "x,,NONE,;,13", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"RecordDelimiterNotANumber", "x,,NONE,;,#LF", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"HashAlone", "x,,NONE,;,#", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"HeaderCountNotANumber", "x,,NONE,;,#10,one", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"HeaderCountNegative", "x,,NONE,;,#10,-1", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"ExtensionWithPathCharacters", "x,,NONE,;,#10,0,0,../x", false, false, 0, 0, 0, 0, false, false, ""},
        THeaderCase{"ExtensionWithWildcard", "x,,NONE,;,#10,0,0,K*", false, false, 0, 0, 0, 0, false, false, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TSplitCase {
    const char* Name;
    const char* Line;
    QStringList Fields;
};
class DefinitionLineSplit : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(DefinitionLineSplit, CommasOutsideQuotesSeparate) {
    EXPECT_EQ(TDataDefinition::SplitLine(QByteArray(GetParam().Line)), GetParam().Fields);
}

// A trailing comma opens one more empty field, so "a,,c," gives four. Positions in a definition
// line carry meaning, so empty fields must not be dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionLineSplit,
    ::testing::Values(TSplitCase{"Plain", "a,b,c", {"a", "b", "c"}},
                      TSplitCase{"QuotedCommaKept", "a,\",\",c", {"a", ",", "c"}},
                      TSplitCase{"QuotedLosesFirstAndLast", "\"Deal, number\",S", {"Deal, number", "S"}},
                      TSplitCase{"EmptyFieldsCount", "a,,c,", {"a", "", "c", ""}},
                      TSplitCase{"CrLfRemoved", "a,b\r\n", {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The type letter is the first character of the second field, so "Sxx" gives S. The target name is
// the third field, and column and length are the seventh and eighth: 107 and 17.
TEST(DefinitionLines, TypeLetterTargetFieldAndColumns) {
    const TDefinitionLine d = TDataDefinition::ParseLine("VIN,Sxx,VehVIN,Vin,,,107,17");
    EXPECT_EQ(d.TypeLetter, QChar('S'));
    EXPECT_EQ(d.FieldName, QString("VehVIN"));
    EXPECT_EQ(d.Column, 107);
    EXPECT_EQ(d.Length, 17);
    // A line with too few fields still parses; what it lacks comes back as a null letter and an
    // empty name.
    const TDefinitionLine none = TDataDefinition::ParseLine("Filler");
    EXPECT_TRUE(none.TypeLetter.isNull());
    EXPECT_TRUE(none.FieldName.isEmpty());
}

TEST(DefinitionFile, HeaderThenOneLinePerField) {
    const auto def = TDataDefinition::Parse("h,,DOUBLE,\",\",#10,0,0,\r\nA,S,Control\r\nB,D,NotaryDate\r\n");
    ASSERT_TRUE(def.has_value());
    // The line break that ends the text adds no third, empty line.
    ASSERT_EQ(def->Lines.size(), 2);
    EXPECT_EQ(def->Lines[1].FieldName, QString("NotaryDate"));
    EXPECT_FALSE(TDataDefinition::Parse("").has_value());
}

TEST(DefinitionFile, FoundWithoutRegardToCase) {
    QTemporaryDir dir;
    QFile f(dir.filePath("qz_kpx.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(TDataDefinition::FileFor(dir.path(), "KPX"), dir.filePath("qz_kpx.csv"));
    // With no matching file a path still comes back, built from the upper-cased extension, so a
    // non-empty result does not prove that the file exists.
    EXPECT_EQ(TDataDefinition::FileFor(dir.path(), "gen"), dir.filePath("QZ_GEN.CSV"));
}

} // namespace
