/*
 * Checks the reading of population text files, whose first line names the fields and whose other
 * lines are rows. SplitLine is tested alone with a table of lines; Parse and ParsePrivate are then
 * tested on whole texts and Read on a real file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/TempRoot.h"
#include "database/catalogue/PopulationFile.h"

namespace {

struct TSplitCase {
    // Doubles as the gtest name, so it must be unique and free of spaces and punctuation.
    const char* Behaviour;
    const char* Line;
    char Separator;
    QStringList Expected;
};

// One closing separator is dropped before the split, so "A,B,," is read as "A,B," and gives A, B
// and an empty value. Values after the 21st are discarded, not joined to the last one.
const TSplitCase SplitCases[] = {
    {"PlainValues", "A,B,C", ',', {"A", "B", "C"}},
    {"TrailingSeparatorAddsNoEmptyValue", "A,B,", ',', {"A", "B"}},
    {"OnlyOneTrailingSeparatorIsDropped", "A,B,,", ',', {"A", "B", ""}},
    {"EmptyValueInsideIsKept", "A,,C", ',', {"A", "", "C"}},
    {"SpacesStayInTheValue", "HARROW BAY, QZ", ',', {"HARROW BAY", " QZ"}},
    {"NoQuoting", "\"A,B\",C", ',', {"\"A", "B\"", "C"}},
    {"ColonSeparatorOfTheMakeTable", "CHEV:CHEVROLET::", ':', {"CHEV", "CHEVROLET", ""}},
    {"CommaIsPlainTextWithColonSeparator", "A,B:C", ':', {"A,B", "C"}},
    {"AtMost21Values",
     "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23",
     ',',
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
      "20", "21"}},
};

class SplitLine : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitLine, SplitsAsThePopulationRulesSay) {
    const TSplitCase& c = GetParam();
    EXPECT_EQ(TPopulationFile::SplitLine(QString::fromLatin1(c.Line), QLatin1Char(c.Separator)), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitLine, ::testing::ValuesIn(SplitCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// The line of three spaces counts as blank, and no carriage return stays on Name or ONE.
TEST(PopulationFile, SkipsBlankLinesAndAcceptsCrLf) {
    const TPopulationFile f = TPopulationFile::Parse("Code,Name\r\nA1,ONE\r\n   \r\n\r\nB2,TWO\r\n", ',');
    EXPECT_EQ(f.FieldNames, (QStringList{"Code", "Name"}));
    ASSERT_EQ(f.Rows.size(), 2);
    EXPECT_EQ(f.Rows[0], (QStringList{"A1", "ONE"}));
    EXPECT_EQ(f.Rows[1], (QStringList{"B2", "TWO"}));
}

TEST(PopulationFile, EmptyTextHasNoRows) {
    const TPopulationFile f = TPopulationFile::Parse(QString(), ',');
    EXPECT_TRUE(f.Rows.isEmpty());
}

// The empty name cuts only the header. Rows keep all their values, so the first row has four
// values for two names, and code pairing them must go by the number of names.
TEST(PrivateRowFile, NamesEndAtTheFirstEmptyName) {
    const TPopulationFile f = TPopulationFile::ParsePrivate("Code@Name@@Ignored\nA1@ONE@@X\n\nB2@TWO\n");
    EXPECT_EQ(f.FieldNames, (QStringList{"Code", "Name"}));
    ASSERT_EQ(f.Rows.size(), 2);
    EXPECT_EQ(f.Rows[0], (QStringList{"A1", "ONE", "", "X"}));
    EXPECT_EQ(f.Rows[1], (QStringList{"B2", "TWO"}));
}

TEST(PrivateRowFile, CommasAreText) {
    const TPopulationFile f = TPopulationFile::ParsePrivate("LastName@City\nSMITH, JONES & CO@HARROW BAY\n");
    ASSERT_EQ(f.Rows.size(), 1);
    EXPECT_EQ(f.Rows[0][0], "SMITH, JONES & CO");
}

class PopulationFileRead : public TTempRootTest {};

TEST_F(PopulationFileRead, ReadsLatin1AndReportsAMissingFile) {
    const QString path = TempPath("QzInsCo.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Byte C9 is É in Latin-1 but would not be valid UTF-8 before a space, so the test fails if
    // the file is decoded as UTF-8.
    f.write("Code,Name\nA1,CAF\xc9 MUTUAL\n");
    // Closing writes out the buffered text before Read opens the same path.
    f.close();
    TPopulationFile file;
    QString error;
    ASSERT_TRUE(TPopulationFile::Read(path, ',', file, error));
    ASSERT_EQ(file.Rows.size(), 1);
    EXPECT_EQ(file.Rows[0][1], QString::fromUtf8("CAF\xc3\x89 MUTUAL"));

    // A missing file gives false and an error text that contains the file's name.
    EXPECT_FALSE(TPopulationFile::Read(TempPath("missing.txt"), ',', file, error));
    EXPECT_TRUE(error.contains("missing.txt"));
}

} // namespace
