/*
 * Loads the real resource libraries from the program folder and checks that the texts and code
 * tables in them can be found and have the expected shape. Each test first gets a handle from
 * LoadStringLibrary and passes it to the lookups, by number for texts and by name for lists. Two
 * of the tests also require Messages to be empty at the end, so a problem that was reported but
 * not thrown still fails them.
 */
#include "ShellTest.h"
#include "shell/StringResources.h"

// The resource files shipped beside the program hold every text and table the program asks for.
namespace {
using ResourceFilesTest = TShellTest;

TEST_F(ResourceFilesTest, EditionLibraryHasProductTextsAndMessages) {
    const TModuleHandle handle = LoadStringLibrary(BinFolder(), "PlatewellSr.DLL");
    // Handles up to 32 count as failure, as they did in old Windows. The test stops here because
    // the lookups below need a usable handle.
    ASSERT_GT(handle, 32) << Messages.Texts().join('|').toStdString();
    for (const int id : {19000, 19001, 19002, 19003, 19004, 19005, 19006, 19007, 23001, 30000, 40002, 40003, 40004,
                         40008, 40009, 40012})
        EXPECT_FALSE(ResString(handle, id).isEmpty()) << id;
    EXPECT_LE(ResString(handle, 19001).size(), 15);
    EXPECT_LE(ResString(handle, 19003).size(), 15);
    EXPECT_LE(ResString(handle, 23001).size(), 50);
    // mid(1, 4) takes the characters at index 1 to 4, so the text must be at least five characters
    // long.
    EXPECT_EQ(ResString(handle, 19005).mid(1, 4).size(), 4);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
}

TEST_F(ResourceFilesTest, EveryNamedCodeTableLoads) {
    const TModuleHandle handle = LoadStringLibrary(BinFolder(), "PlatewellSr.DLL");
    const char* plain[] = {"QZJURISDICTION", "QZVEHTYPETBL",     "QZODOMSTATUS",     "QZVEHUSETBL",   "QZVEHCOMMTBL",
                           "QZVEHFUELTYPTBL", "QZOWNCONNECT",    "QZOWNSUFFIX",      "QZTITLEBRANDS", "QZTITLEBRANDS2",
                           "QZSALVAGEBRANDS", "QZLIENHLDRTBL",   "QZREPPLTREASON",   "QZTEMPREASONTBL",
                           "QZSERVICECODETBL", "QZTAXEXEMPTTBL", "QZSUSPENSECODES",  "QZTITLESTATUSTBL",
                           "QZCOMPTYPETBL",   "QZCOUNTYTBL"};
    for (const char* name : plain) {
        // A new list per table, so entries left from the previous one cannot hide an empty table.
        QStringList items;
        LoadStringListRes(handle, name, "STRINGLIST", true, ',', items);
        EXPECT_FALSE(items.isEmpty()) << name;
        // Entries have the form "text,code"; a comma at the end would mean that the code is
        // missing.
        for (const QString& item : items)
            EXPECT_FALSE(item.endsWith(',')) << name << ": " << item.toStdString();
    }
    // The number says how many flag positions the table has. They count from 1, so a 3 loads the
    // table at positions 1, 2 and 3, and each must select at least one entry.
    const std::pair<const char*, int> flagged[] = {{"QZOWNERTYPETBL", 2}, {"QZLIENTYPETBL", 2}, {"QZINQTYPES", 2},
                                                   {"QZINQXFERTYPETBL", 2}, {"QZTRANSTYPETBL", 3}};
    for (const auto& [name, positions] : flagged)
        for (int pos = 1; pos <= positions; ++pos) {
            QStringList items;
            LoadStringListResFlagged(handle, name, "STRINGLIST", pos, true, ',', items);
            EXPECT_FALSE(items.isEmpty()) << name << " position " << pos;
        }
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
}

TEST_F(ResourceFilesTest, ListsTheCallersRelyOn) {
    const TModuleHandle handle = LoadStringLibrary(BinFolder(), "PlatewellSr.DLL");
    QStringList items;
    // The false before the separator asks for the bare code, such as "C"; the true further down
    // gives text and code together, such as "NONE,N".
    LoadStringListResFlagged(handle, "QZINQTYPES", "STRINGLIST", 2, false, ',', items);
    // Stops the test before items[3] could be read past the end of a shorter list.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], "C");
    EXPECT_EQ(items[3], "D");
    LoadStringListResFlagged(handle, "QZINQXFERTYPETBL", "STRINGLIST", 1, true, ',', items);
    // After sorting, the check on the first item means that no entry sorts ahead of "NONE,N".
    items.sort();
    EXPECT_EQ(items.front(), "NONE,N");
    EXPECT_TRUE(items.contains("OWNER TRANSFER,O") && items.contains("VEHICLE TRANSFER,V")) << "vehicle inquiries copy owner or vehicle";
    LoadStringListResFlagged(handle, "QZTRANSTYPETBL", "STRINGLIST", 2, false, ',', items);
    // The same list is reused without clearing, so this exact match also requires the loader to
    // replace the old content and not append to it.
    EXPECT_EQ(items, QStringList{"X"});
    LoadStringListResFlagged(handle, "QZTRANSTYPETBL", "STRINGLIST", 3, false, ',', items);
    EXPECT_EQ(items, QStringList{"LS"});
}

TEST_F(ResourceFilesTest, SharedLibraryHasStates) {
    const TModuleHandle handle = LoadStringLibrary(BinFolder(), "MarlowCOMST.DLL");
    QStringList items;
    LoadStringListResTabbed(handle, "STATESTBL", "STRINGLIST", false, true, ',', items);
    // The tabbed loader puts a tab between name and code, where the other lists have the
    // separator.
    EXPECT_TRUE(items.contains("Eastmoor\tQZ"));
    EXPECT_GE(items.size(), 51);
}
} // namespace
