/*
 * Checks how string libraries are registered, loaded from text files and read as numbered strings
 * or code tables. Most tests build a library in memory and pass its handle to a loader, then
 * compare the filled list with the expected one and look in Messages for what was reported. The
 * parser cases run through one parameterized test, while the file tests write .res text into the
 * program folder first.
 */
#include "ShellTest.h"
#include "shell/CodeTables.h"
#include "shell/StringResources.h"

namespace {
class StringResourcesTest : public TShellTest {
protected:
    // A library holding one code table under type "STRINGLIST".
    TModuleHandle Library(const QByteArray& table, const char* name = "TBL") {
        auto library = std::make_unique<TStringLibrary>();
        library->AddResource("STRINGLIST", name, table);
        // The text is 38 characters long, a length the string tests count on.
        library->AddString(40002, "No sticker is available for this deal.");
        // Register takes over the library, and from here on only the handle refers to it; TearDown
        // unloads it.
        return TStringLibrary::Register(std::move(library));
    }
};

// One parser case. Loader picks the function to call; FlagPos is passed only to the flagged loader
// and Pair only to the tabbed one. Behaviour becomes part of the test name, so it must be unique
// and hold only letters and digits.
struct TTableCase {
    const char* Behaviour;
    QByteArray Table;
    enum { Plain, Flagged, Tabbed } Loader;
    // Counted from 1 within the flags before the dash: "YN-1" is taken at position 1 (Y) and
    // skipped at position 2 (N).
    int FlagPos;
    // True gives text and code, as in "NEW,N"; false gives the code alone.
    bool MapList;
    bool Pair;
    QStringList Expected;
};

// A line counts only when its end is reached, so "A,One\r\nB,Two" yields just A, and a lone CR or
// LF ends a line too. The Ctrl-Z literal is split before "B" because the compiler would otherwise
// read B as a further hex digit of the escape.
std::vector<TTableCase> TableCases() {
    return {
        {"PlainMapped", "N,NEW\r\nU,USED\r\n", TTableCase::Plain, 0, true, false, {"NEW,N", "USED,U"}},
        {"PlainCodesOnly", "N,NEW\r\nU,USED\r\n", TTableCase::Plain, 0, false, false, {"N", "U"}},
        {"FlaggedTakenAtPositionOne", "YN-1,Single\r\n", TTableCase::Flagged, 1, true, false, {"Single,1"}},
        {"FlaggedSkippedAtPositionTwo", "YN-1,Single\r\n", TTableCase::Flagged, 2, true, false, {}},
        {"FlaggedWithoutFlagsSkipped", "-1,Single\r\n1,Other\r\nNY-2,Joint\r\n", TTableCase::Flagged, 2, false, false, {"2"}},
        {"LastLineWithoutEndLost", "A,One\r\nB,Two", TTableCase::Plain, 0, false, false, {"A"}},
        {"CtrlZEndsTable", "A,One\r\n\x1A" "B,Two\r\n", TTableCase::Plain, 0, false, false, {"A"}},
        {"CrLfGivesNoEmptyItems", "A,One\r\n\r\nB,Two\n\nC,Three\r", TTableCase::Plain, 0, false, false, {"A", "B", "C"}},
        {"NoSeparatorIsAllText", "JUSTTEXT\r\n", TTableCase::Plain, 0, true, false, {"JUSTTEXT,"}},
        {"TextAfterFirstSeparator", "A,B,C\r\n", TTableCase::Plain, 0, true, false, {"B,C,A"}},
        {"TabbedMapped", "QZ,Eastmoor\r\n", TTableCase::Tabbed, 0, true, false, {"Eastmoor\tQZ"}},
        {"TabbedPair", "QZ,Eastmoor\r\n", TTableCase::Tabbed, 0, false, true, {"QZ\tEastmoor"}},
        {"TabbedCodeOnly", "QZ,Eastmoor\r\n", TTableCase::Tabbed, 0, false, false, {"QZ"}},
        {"EightBitTextKept", "E,\xC9tat\r\n", TTableCase::Plain, 0, true, false, {QString::fromLatin1("\xC9tat,E")}},
    };
}

class CodeTableTest : public StringResourcesTest, public ::testing::WithParamInterface<TTableCase> {};

TEST_P(CodeTableTest, LoadsItems) {
    const TTableCase& c = GetParam();
    const TModuleHandle handle = Library(c.Table);
    // The old item must be gone afterwards, which shows that a loader replaces the list and does
    // not append to it.
    QStringList items{"stale"};
    // The lower-case "tbl" and "stringlist" still find the table, so names and types are matched
    // without regard to case.
    switch (c.Loader) {
    case TTableCase::Plain: LoadStringListRes(handle, "tbl", "STRINGLIST", c.MapList, ',', items); break;
    case TTableCase::Flagged: LoadStringListResFlagged(handle, "TBL", "STRINGLIST", c.FlagPos, c.MapList, ',', items); break;
    case TTableCase::Tabbed: LoadStringListResTabbed(handle, "TBL", "stringlist", c.Pair, c.MapList, ',', items); break;
    }
    EXPECT_EQ(items, c.Expected);
    // Skipped rows are no error, even when the list ends up empty.
    EXPECT_TRUE(Messages.Texts().isEmpty());
}

// The name generator makes a failing case show up under its Behaviour text instead of an index.
INSTANTIATE_TEST_SUITE_P(Parser, CodeTableTest, ::testing::ValuesIn(TableCases()),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// 0 and 32 are both refused as handles; a loaded library gets one above 32. The list stays
// untouched here, unlike with a missing table, which clears it.
TEST_F(StringResourcesTest, UnloadedHandleLeavesListAndSays) {
    QStringList items{"kept"};
    LoadStringListRes(0, "TBL", "STRINGLIST", true, ',', items);
    LoadStringListRes(32, "TBL", "STRINGLIST", true, ',', items);
    EXPECT_EQ(items, QStringList{"kept"});
    EXPECT_EQ(Messages.Texts(), (QStringList{"String resource table not initialized.", "String resource table not initialized."}));
}

TEST_F(StringResourcesTest, MissingAndEmptyTablesClearListAndSay) {
    const TModuleHandle handle = Library("", "EMPTY");
    QStringList items{"old"};
    LoadStringListRes(handle, "NOPE", "STRINGLIST", true, ',', items);
    EXPECT_TRUE(items.isEmpty());
    // Filled again so that the second call has something to clear.
    items << "old";
    LoadStringListResFlagged(handle, "EMPTY", "STRINGLIST", 1, true, ',', items);
    EXPECT_TRUE(items.isEmpty());
    // A table that is absent and one of size 0 are told apart by their messages.
    EXPECT_EQ(Messages.Texts(), (QStringList{"Could not find the string resource.", "No strings to load - size = 0."}));
}

TEST_F(StringResourcesTest, StringsByNumberWithinBuffer) {
    const TModuleHandle handle = Library("A,B\r\n");
    QString buffer = "unchanged";
    EXPECT_EQ(LoadResString(handle, 40002, buffer, 256), 38);
    EXPECT_EQ(buffer, "No sticker is available for this deal.");
    // A buffer of 6 holds 5 characters and the terminator, so the text is cut to "No st" and 5 is
    // returned.
    EXPECT_EQ(LoadResString(handle, 40002, buffer, 6), 5);
    EXPECT_EQ(buffer, "No st");
    buffer = "unchanged";
    // Failure returns 0 and leaves the buffer alone, so the earlier text has to survive both
    // calls.
    EXPECT_EQ(LoadResString(handle, 41000, buffer, 256), 0);
    EXPECT_EQ(LoadResString(0, 40002, buffer, 256), 0);
    EXPECT_EQ(buffer, "unchanged");
    EXPECT_EQ(Messages.Texts(), (QStringList{"String resource 41000 not found.", "String resource table not initialized."}));
}

TEST_F(StringResourcesTest, LibraryFileLoadsOnceByDllName) {
    // The caller asks for a .DLL, but the .res file of the same base name is read. The doubled
    // backslash puts a backslash and an n into the file, which the loader turns into a line break.
    WriteFile(ProgramFolder() + "/PlatewellSr.res",
              "; edition texts\n"
              "STRING 19000 Quor\n"
              "STRING 40012 Line one\\nLine two\n"
              "RESOURCE STRINGLIST QZVEHTYPETBL\n"
              "P,PASSENGER\n"
              "T,TRUCK\n"
              "END RESOURCE\n");
    const TModuleHandle handle = LoadStringLibrary(ProgramFolder() + "/", "PlatewellSr.DLL");
    ASSERT_GT(handle, 32);
    // The folder is given without its trailing slash this time, and the same handle must still
    // come back.
    EXPECT_EQ(LoadStringLibrary(ProgramFolder(), "PlatewellSr.DLL"), handle);
    EXPECT_EQ(ResString(handle, 19000), "Quor");
    EXPECT_EQ(ResString(handle, 40012), "Line one\nLine two");
    QStringList items;
    LoadStringListRes(handle, "QZVEHTYPETBL", "STRINGLIST", true, ',', items);
    EXPECT_EQ(items, (QStringList{"PASSENGER,P", "TRUCK,T"}));
}

TEST_F(StringResourcesTest, MissingLibraryFileSaysUnableToLoad) {
    // The message names the .res path that was tried, not the DLL name passed in.
    EXPECT_EQ(LoadStringLibrary(ProgramFolder() + "/", "MarlowCOMST.DLL"), 0);
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text, "Unable to load " + ProgramFolder() + "/MarlowCOMST.res");
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Error);
}

TEST_F(StringResourcesTest, MalformedLibraryFileIsNotLoaded) {
    // The RESOURCE block has no END RESOURCE, and that rejects the whole file although its STRING
    // line is well formed.
    WriteFile(ProgramFolder() + "/Bad.res", "STRING 1 ok\nRESOURCE STRINGLIST T\nA,B\n");
    EXPECT_EQ(LoadStringLibrary(ProgramFolder(), "Bad.DLL"), 0);
    QString error;
    // Lines are counted from 1 in the error text, and a null result means nothing was built.
    EXPECT_EQ(TStringLibrary::FromText("STRING x\n", &error), nullptr);
    EXPECT_EQ(error, "line 1 is not a string or resource");
}
// The code-list controls' items: the states from the shared library, the rest from the
// edition's; a mapped item joins text and code with "|" at the last comma, as a text may hold
// commas and a code does not.
TEST_F(StringResourcesTest, CodeListItemsComeFromTheirLibraryWithTextAndCodeJoined) {
    struct TCase {
        const char* Behaviour;
        const char* Table;
        // 0 takes the rows without looking at flags; a higher value is the flag position to test.
        int FlagColumn;
        bool MapList;
        QStringList Expected;
    };
    auto library = std::make_unique<TStringLibrary>();
    library->AddResource("STRINGLIST", "QZVEHTYPETBL", "N,NEW, USED OR DEMO\r\nU,USED\r\n");
    library->AddResource("STRINGLIST", "QZOWNERTYPETBL", "YN-1,Single\r\nNY-2,Joint\r\n");
    const TModuleHandle edition = TStringLibrary::Register(std::move(library));
    const TModuleHandle common = Library("QZ,Eastmoor\r\n", "STATESTBL");
    // "N,NEW, USED OR DEMO" is split at its first comma and mapped to "NEW, USED OR DEMO,N";
    // replacing the last comma there gives "NEW, USED OR DEMO|N". In the flagged table, position 2
    // is N for Single and Y for Joint, so only Joint remains.
    const QList<TCase> cases = {
        {"textWithCommas", "QZVEHTYPETBL", 0, true, {"NEW, USED OR DEMO|N", "USED|U"}},
        {"codesOnly", "QZVEHTYPETBL", 0, false, {"N", "U"}},
        {"flaggedRows", "QZOWNERTYPETBL", 2, true, {"Joint|2"}},
        {"statesFromTheSharedLibrary", "statestbl", 0, false, {"QZ"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReadCodeTable(edition, common, c.Table, c.FlagColumn, c.MapList), c.Expected) << c.Behaviour;
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
}

TEST_F(StringResourcesTest, CodePairsSplitAtTheLastComma) {
    const TModuleHandle edition = Library("F1,TITLE FEE, DUPLICATE\r\nF2,PLATE\r\n", "QZSERVICECODETBL");
    // Each pair holds the code first and the text second, with the commas inside the text kept.
    const QList<QPair<QString, QString>> expected{{"F1", "TITLE FEE, DUPLICATE"}, {"F2", "PLATE"}};
    EXPECT_EQ(ReadCodePairs(edition, "QZSERVICECODETBL"), expected);
    QString text = "kept", code = "kept";
    EXPECT_FALSE(SplitTextCode("NO SEPARATOR", text, code));
    // Joining both outputs checks in one go that neither was changed by the failed split.
    EXPECT_EQ(text + code, "keptkept");
}
} // namespace
