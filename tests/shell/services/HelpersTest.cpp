/*
 * Checks the shell's free helper functions, each called directly with small inputs. Field
 * splitting runs from two tables that share one case type, while text, date and hardware id
 * helpers have plain tests without a fixture. Only the folder, program INI and previous instance
 * tests use TShellTest, since they need its temporary and program folders.
 */
#include "ShellTest.h"
#include "shell/Helpers.h"
#include "shell/ProfileIniFile.h"

#include <QDate>
#include <QRegularExpression>

namespace {
struct TFieldCase {
    const char* Behaviour;
    const char* Text;
    int N;
    const char* Expected;
};

// Fields count from 1. Zero, a negative number and a number past the end all give empty text, so a
// caller cannot tell a missing field from an empty one, as with field 2 of a,,c.
const TFieldCase FieldCases[] = {
    {"First", "a,b,c", 1, "a"},
    {"Middle", "a,b,c", 2, "b"},
    {"LastRunsToEnd", "a,b,c", 3, "c"},
    {"PastEndEmpty", "a,b,c", 4, ""},
    {"ZeroEmpty", "a,b,c", 0, ""},
    {"NegativeEmpty", "a,b,c", -1, ""},
    {"EmptyFieldEmpty", "a,,c", 2, ""},
    {"NoDelimiterWholeText", "abc", 1, "abc"},
    {"TrailingEmptyField", "a,", 2, ""},
    {"EmptyText", "", 1, ""},
};

class GetFieldTest : public ::testing::TestWithParam<TFieldCase> {};

TEST_P(GetFieldTest, SplitsAtEveryDelimiter) {
    EXPECT_EQ(GetField(GetParam().Text, GetParam().N, ','), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, GetFieldTest, ::testing::ValuesIn(FieldCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// Quotes count only when they open a field: they are removed and protect the delimiter, so field 2
// of 1,"x,y",2 is x,y and field 3 is 2. In ab"c" they come later and stay in the text.
const TFieldCase QuotedCases[] = {
    {"QuotedDelimiterDoesNotSplit", "1,\"x,y\",2", 2, "x,y"},
    {"FieldAfterQuotedOne", "1,\"x,y\",2", 3, "2"},
    {"PlainFieldUnchanged", "1,\"x,y\",2", 1, "1"},
    {"QuotesInsideFieldKept", "ab\"c\",d", 1, "ab\"c\""},
    {"EmptyQuotedField", "\"\",d", 1, ""},
    {"EmptyText", "", 1, ""},
    {"EmptyLastField", "a,", 2, ""},
};

class GetQuotedFieldTest : public ::testing::TestWithParam<TFieldCase> {};

TEST_P(GetQuotedFieldTest, HonoursQuotes) {
    EXPECT_EQ(GetQuotedField(GetParam().Text, GetParam().N, ','), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, GetQuotedFieldTest, ::testing::ValuesIn(QuotedCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// StripChars takes a set of characters, not a substring. TrimTrailingBlanks removes spaces only
// and stops at the tab. CountChar ignores case, so aAbA holds three.
TEST(TextHelpersTest, StripTrimCount) {
    QString s = "$1,234.50";
    StripChars(s, "$,.");
    EXPECT_EQ(s, "123450");
    QString t = " a b \t  ";
    TrimTrailingBlanks(t);
    EXPECT_EQ(t, " a b \t");
    EXPECT_EQ(CountChar("aAbA", 'a'), 3);
    EXPECT_EQ(CountChar("", 'a'), 0);
}

// The minus sign follows the dollar sign, thousands are not separated, and half a cent rounds up
// to $0.01.
TEST(TextHelpersTest, FormatDollars) {
    const std::pair<double, const char*> cases[] = {
        {5, "$5.00"}, {1234.5, "$1234.50"}, {-2, "$-2.00"}, {0.005, "$0.01"}, {1000000, "$1000000.00"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(FormatDollars(amount), text) << amount;
}

// Dates written digit by digit read as Qt writes them, for every year.
TEST(TextHelpersTest, DatesAsDigits) {
    // The years are chosen for their width: 1, 9 and 999 need leading zeros, 10000 has five digits
    // and -5 a sign.
    for (const QDate& date : {QDate(1, 1, 1), QDate(9, 2, 3), QDate(999, 12, 31), QDate(2024, 2, 29),
                              QDate(9999, 12, 31), QDate(10000, 1, 2), QDate(-5, 6, 7)}) {
        EXPECT_EQ(DateYmd(date), date.toString("yyyyMMdd")) << date.toString().toStdString();
        EXPECT_EQ(DateMdy(date), date.toString("MM/dd/yyyy")) << date.toString().toStdString();
    }
    // A fixed text, so the format is pinned without relying on Qt's own output.
    EXPECT_EQ(DateMdy(QDate(2021, 7, 4)), "07/04/2021");
    EXPECT_EQ(DateYmd(QDate()), "");
    EXPECT_EQ(DateMdy(QDate()), "");
}

TEST(TextHelpersTest, AddBackslashAddsOneDelimiter) {
    EXPECT_EQ(AddBackslash("/srv/a"), "/srv/a/");
    EXPECT_EQ(AddBackslash("/srv/a/"), "/srv/a/");
    EXPECT_EQ(AddBackslash(""), "/");
}

TEST(TextHelpersTest, CharTagsRoundTrip) {
    for (const char c : {'A', 'z', '0', ' '})
        EXPECT_EQ(ObjectToChar(CharToObject(QLatin1Char(c))), QLatin1Char(c));
    // Only the low byte counts: 0x141 ends in 0x41, which is A.
    EXPECT_EQ(ObjectToChar(0x141), QChar('A'));
}

// Serial 0x12345678 in memory order 78 56 34 12, chained from the seed.
TEST(HardwareIdTest, ChainsSerialBytesFromSeed) {
    // Each byte is XORed with the result before it, so the last one depends on the whole serial:
    // b4 equals the seed ^ 0x08, as 0x78 ^ 0x56 ^ 0x34 ^ 0x12 is 0x08.
    const quint8 b1 = HardwareIdSeed ^ 0x78;
    const quint8 b2 = b1 ^ 0x56;
    const quint8 b3 = b2 ^ 0x34;
    const quint8 b4 = b3 ^ 0x12;
    const QString expected = QString::asprintf("%02X%02X%02X%02X", b1, b2, b3, b4);
    EXPECT_EQ(HardwareIdFromSerial(0x12345678u), expected);
}

TEST(HardwareIdTest, UnreadableOrAllOnesIsBadCode) {
    EXPECT_EQ(HardwareIdFromSerial(std::nullopt), "BAD CODE");
    EXPECT_EQ(HardwareIdFromSerial(0xFFFFFFFFu), "BAD CODE");
}

TEST(HardwareIdTest, MachineCodeIsEightUpperHexOrBadCode) {
    const QString code = GetHardwareId();
    // BAD CODE is eight characters long as well, so the length holds even on a machine whose
    // serial cannot be read.
    ASSERT_EQ(code.size(), 8);
    if (code != "BAD CODE") {
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(code).hasMatch()) << code.toStdString();
    }
}

using FolderHelpersTest = TShellTest;

TEST_F(FolderHelpersTest, MakeDirCreatesParents) {
    EXPECT_TRUE(MakeDir(TempPath("a/b/c")));
    EXPECT_TRUE(QDir(TempPath("a/b/c")).exists());
    EXPECT_TRUE(MakeDir(TempPath("a/b/c")));
}

TEST_F(FolderHelpersTest, DeleteFolderFilesKeepsSubFolders) {
    MakeDir(TempPath("f/sub"));
    WriteFile(TempPath("f/one.txt"), "1");
    WriteFile(TempPath("f/.hidden"), "1");
    WriteFile(TempPath("f/sub/keep.txt"), "1");
    DeleteFolderFiles(TempPath("f"));
    EXPECT_FALSE(QFile::exists(TempPath("f/one.txt")));
    EXPECT_FALSE(QFile::exists(TempPath("f/.hidden")));
    EXPECT_TRUE(QFile::exists(TempPath("f/sub/keep.txt")));
    // Has no check of its own; it passes if a missing folder raises no exception.
    DeleteFolderFiles(TempPath("missing"));
}

TEST_F(FolderHelpersTest, ProgramIniBesideProgram) {
    EXPECT_EQ(GetProgramIni()->FileName(), ProgramFolder() + "/Platewell.ini");
}

TEST_F(FolderHelpersTest, PrevInstanceHeldByFirstCaller) {
    // The first call takes the lock and the second finds it held, even within one process. The
    // release at the end keeps the lock from reaching a later test.
    EXPECT_FALSE(IsPrevInstance("Platewell Test Window", "PwShellTestSemaphore"));
    EXPECT_TRUE(IsPrevInstance("Platewell Test Window", "PwShellTestSemaphore"));
    ReleasePrevInstanceLocks();
    EXPECT_FALSE(IsPrevInstance("Platewell Test Window", "PwShellTestSemaphore"));
    ReleasePrevInstanceLocks();
}
} // namespace
