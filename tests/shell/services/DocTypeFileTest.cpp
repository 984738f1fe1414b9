/*
 * Checks how one ini value is split at its commas into an enabled flag, a page field and a code,
 * and how entries survive writing and reading. The table cases write raw bytes, so reading is
 * tested without relying on the writer; the last case goes through both and looks at the order of
 * entries.
 */
#include "ShellTest.h"
#include "shell/DocTypeFile.h"
#include "shell/ProfileIniFile.h"

namespace {
struct TDocTypeCase {
    const char* Behaviour;
    const char* Value;
    const char* Enabled;
    const char* Pages;
    const char* Code;
    int PageCount; // -1 = not a number
};

const TDocTypeCase DocTypeCases[] = {
    {"AllThreeFields", "1,2,POA", "1", "2", "POA", 2},
    {"MissingCodeReadsEmpty", "0,1", "0", "1", "", 1},
    {"OnlyEnabledGivesNoPageCount", "1", "1", "", "", -1},
    {"EmptyValueReadsEmpty", "", "", "", "", -1},
    {"WordForPagesIsNoCount", "1,two,LR", "1", "two", "LR", -1},
    {"BlanksAroundPagesAllowed", "1, 3 ,TT", "1", " 3 ", "TT", 3},
    {"FieldsAfterTheThirdIgnored", "1,2,BOS,extra", "1", "2", "BOS", 2},
};

// The fixture serves parametrised and plain tests alike; a plain one has no parameter and must not
// call GetParam.
class DocTypeFileTest : public TShellTest, public ::testing::WithParamInterface<TDocTypeCase> {};

TEST_P(DocTypeFileTest, SplitsTheValueIntoItsFields) {
    const TDocTypeCase& c = GetParam();
    const QString path = TempPath("DocT.ini");
    WriteFile(path, QByteArray("[ALL_DOC_TYPES]\r\nTITLE=") + c.Value + "\r\n");
    const QList<TDocTypeFile::TEntry> entries = TDocTypeFile::Read(TProfileIniFile(path));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Name, "TITLE");
    EXPECT_EQ(entries[0].Values.Enabled, c.Enabled);
    EXPECT_EQ(entries[0].Values.Pages, c.Pages);
    EXPECT_EQ(entries[0].Values.Code, c.Code);
    // The page field is kept as written and turned into a number only here: " 3 " keeps its blanks
    // in Pages yet counts as 3, and "two" gives no value, which reads as -1.
    EXPECT_EQ(TDocTypeFile::PageCount(entries[0].Values).value_or(-1), c.PageCount);
}

INSTANTIATE_TEST_SUITE_P(Values, DocTypeFileTest, ::testing::ValuesIn(DocTypeCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// Entries come in file order whatever their names, and a written entry reads back whole.
TEST_F(DocTypeFileTest, WrittenEntriesReadBackInFileOrder) {
    TProfileIniFile ini(TempPath("DocT.ini"));
    // TITLE is written before BILL OF SALE, so a reader that sorted by name would return them the
    // other way round.
    TDocTypeFile::Write(ini, {"TITLE", {"1", "2", "TT"}});
    TDocTypeFile::Write(ini, {"BILL OF SALE", {"0", "1", ""}});
    // An empty code still gets its comma, so a written value has all three fields.
    EXPECT_EQ(ini.ReadString(TDocTypeFile::Section, "BILL OF SALE"), "0,1,");
    const QList<TDocTypeFile::TEntry> entries = TDocTypeFile::Read(ini);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Name, "TITLE");
    EXPECT_EQ(entries[0].Values.Code, "TT");
    EXPECT_TRUE(TDocTypeFile::IsEnabled(entries[0].Values));
    EXPECT_EQ(entries[1].Name, "BILL OF SALE");
    EXPECT_FALSE(TDocTypeFile::IsEnabled(entries[1].Values));
}
} // namespace
