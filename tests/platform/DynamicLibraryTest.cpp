/*
 * Loads a real shared library by its full path, looks up exports and unloads it, then tries a
 * missing file and one that is no library.
 */
#include "common/TempRoot.h"
#include "platform/DynamicLibrary.h"

#include <QFile>

class DynamicLibraryTest : public TTempRootTest {};

TEST_F(DynamicLibraryTest, LoadsByPathAndFindsExports) {
    TDynamicLibrary lib;
    ASSERT_TRUE(lib.Load(BinFolder() + "/libHublink32.so")) << qPrintable(lib.ErrorText());
    EXPECT_TRUE(lib.IsLoaded());
    EXPECT_EQ(lib.Path(), BinFolder() + "/libHublink32.so");
    EXPECT_NE(lib.Symbol("HublinkMarlowHostOpen"), nullptr);
    EXPECT_EQ(lib.Symbol("NoSuchExport"), nullptr);
    lib.Unload();
    EXPECT_FALSE(lib.IsLoaded());
    // After Unload a lookup must give null, since an address kept from before would point into
    // unmapped code.
    EXPECT_EQ(lib.Symbol("HublinkMarlowHostOpen"), nullptr);
}

TEST_F(DynamicLibraryTest, MissingOrBrokenFileIsReportedWithItsPath) {
    TDynamicLibrary lib;
    EXPECT_FALSE(lib.Load(TempPath("libMissing.so")));
    EXPECT_TRUE(lib.ErrorText().startsWith("Unable to load " + TempPath("libMissing.so"))) << qPrintable(lib.ErrorText());
    QFile junk(TempPath("libJunk.so"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    // Closing writes the text out, so the loader meets a file with wrong content and not an empty
    // one.
    junk.close();
    EXPECT_FALSE(lib.Load(TempPath("libJunk.so")));
    EXPECT_FALSE(lib.IsLoaded());
}
