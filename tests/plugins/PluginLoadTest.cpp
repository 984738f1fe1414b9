/*
 * Loads the built import libraries through TImportPlugin, as the program does, and runs them
 * against the fixture's station. Load takes a path made by LibraryPath, and ImportFiles then
 * returns the control numbers of the imported deals. The tests compare that list with the company
 * table, the import folder and the error log. They also cover failures, where a library that does
 * not load or cannot import must give an empty list. A TModalCloser has to exist before an import
 * that may show a dialog, because nobody is there to close it.
 */
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "common/ModalCloser.h"
#include "database/catalogue/ImportBounds.h"
#include "plugins/engine/ImportPlugin.h"

namespace {

class PluginLibraries : public TImportFixture {
protected:
    // The libraries and their definition files share this folder.
    static QString ImportFolder() { return BinFolder() + QStringLiteral("/IMPORT"); }
};

struct TLibraryCase {
    const char* Ext;
    const char* Fixture;
    // Number of deals in the sample file, all of which must be imported.
    int Deals;
};

class EachPluginLibrary : public PluginLibraries, public ::testing::WithParamInterface<TLibraryCase> {};

TEST_P(EachPluginLibrary, LoadedByPathImportsTheSampleAndHandsTheListBack) {
    const TLibraryCase& c = GetParam();
    // The sample must be in place before ImportFiles runs; the import folder starts out empty.
    CopyFixture(c.Ext, c.Fixture);
    TImportPlugin plugin;
    // The extension is passed in lower case, which LibraryPath turns into the upper case of the
    // file name.
    ASSERT_TRUE(plugin.Load(TImportPlugin::LibraryPath(ImportFolder(), QString::fromLatin1(c.Ext).toLower())))
        << plugin.ErrorText().toStdString();
    TModalCloser closer;  // boxes a plug-in shows through its own message service are real dialogs here
    // The values are the code-table folder, the company folder, the company code, the import
    // folder, the program version and the processing type.
    const QStringList controls = plugin.ImportFiles({Tables, Company, "DLR00042", ImportDir, "2.4.1", 0});
    // This has to stop the test on a mismatch, since first() further down may not be called on an
    // empty map.
    ASSERT_EQ(controls.size(), c.Deals) << c.Ext;
    // ControlsIn is sorted and free of duplicates, so the returned list must be in ascending order
    // as well.
    EXPECT_EQ(ControlsIn("QzRegt"), controls);
    EXPECT_TRUE(ImportFolderFiles().isEmpty());
    const auto rows = Rows("QzRegt", {"Version", "TransactionStatus"});
    EXPECT_EQ(rows.first()["Version"], "2.4.1");
    // Processing type 0 gives status J.
    EXPECT_EQ(rows.first()["TransactionStatus"], "J");
    // A box that was closed automatically would otherwise go unnoticed, so a clean sample must
    // show none.
    EXPECT_EQ(closer.Closed, 0);
}

TEST_F(PluginLibraries, EveryLibraryBesideTheProgramHasTheDefinitionFileOptionsListsItBy) {
    // Options offers an import extension only for a QZ_<EXT>.CSV in the import folder.
    const QDir folder(ImportFolder());
    const QStringList libraries = folder.entryList({QStringLiteral("libQZ_*.so")}, QDir::Files);
    // Without this check an empty folder would let the loop below pass without testing anything.
    ASSERT_FALSE(libraries.isEmpty());
    for (const QString& library : libraries) {
        // Six characters of "libQZ_" and three of ".so" are cut away: "libQZ_GEN.so" has 12
        // characters, which leaves 3 from position 6, GEN.
        const QString ext = library.mid(6, library.size() - 9);
        EXPECT_TRUE(folder.exists(QStringLiteral("QZ_%1.CSV").arg(ext))) << library.toStdString();
    }
}

TEST_F(PluginLibraries, VinsAreDecodedByTheLocalDecoderThroughTheCodeTables) {
    CopyFixture("GEN", "DEALS01.GEN");
    TImportPlugin plugin;
    ASSERT_TRUE(plugin.Load(TImportPlugin::LibraryPath(ImportFolder(), "GEN")));
    EXPECT_EQ(plugin.ImportFiles({Tables, Company, "DLR00042", ImportDir, "2.4.1", 1}).size(), 3);
    auto rows = Rows("QzRegt", {"VehYear", "VehMake", "VehBody"});
    // The whole path is covered here: the decoder's 13, FORD and PK are stored as 2013, FRD and
    // PU.
    EXPECT_EQ(rows["GN100001"]["VehYear"], "2013");
    EXPECT_EQ(rows["GN100001"]["VehMake"], "FRD");
    EXPECT_EQ(rows["GN100001"]["VehBody"], "PU");
    // A VIN the decoder does not know keeps what the file said.
    EXPECT_EQ(rows["GN100002"]["VehMake"], "HOND");
}

// The extension becomes part of the test name, so it must be unique in this list and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Libraries, EachPluginLibrary,
                         ::testing::Values(TLibraryCase{"GEN", "DEALS01.GEN", 3}, TLibraryCase{"LSD", "LSD1201.LSD", 3},
                                           TLibraryCase{"KPX", "kx200002.kpx", 1}, TLibraryCase{"AUM", "DEALS.AUM", 3},
                                           TLibraryCase{"REY", "DEALS.REY", 3}, TLibraryCase{"ALL", "DEALS.ALL", 3},
                                           TLibraryCase{"UCS", "EXPORT01.UCS", 2}, TLibraryCase{"ARK", "DEALS.ARK", 3}),
                         [](const auto& info) { return std::string(info.param.Ext); });

// The library's own copy of the county table comes from the edition library beside the
// program, not from this test program's copy (left empty here).
struct TCountyCase {
    const char* Ext;
    const char* Fixture;
    const char* Control;
    const char* Column;  // a lease's owner county becomes the lessee's
    const char* County;  // as stored
};

class PluginCounties : public PluginLibraries, public ::testing::WithParamInterface<TCountyCase> {};

TEST_P(PluginCounties, ACountyNameIsStoredAsTheEditionTablesNumber) {
    const TCountyCase& c = GetParam();
    TImportBounds::SetCounties({});
    CopyFixture(c.Ext, c.Fixture);
    TImportPlugin plugin;
    ASSERT_TRUE(plugin.Load(TImportPlugin::LibraryPath(ImportFolder(), QString::fromLatin1(c.Ext))));
    TModalCloser closer;
    plugin.ImportFiles({Tables, Company, "DLR00042", ImportDir, "2.4.1", 0});
    // value() gives an empty text for a missing row or column, so a deal that was not imported
    // fails the comparison instead of adding an entry.
    EXPECT_EQ(Rows("QzRegt", {c.Column}).value(c.Control).value(c.Column), c.County);
}

// UCS occurs twice, so these tests are named by control number instead of extension.
INSTANTIATE_TEST_SUITE_P(Libraries, PluginCounties,
                         ::testing::Values(TCountyCase{"KPX", "kx200002.kpx", "KX200002", "LeaseCounty", "08"},
                                           TCountyCase{"UCS", "EXPORT01.UCS", "UC300001", "OwnCounty", "13"},
                                           TCountyCase{"UCS", "EXPORT01.UCS", "UC300002", "OwnCounty", "10"}),
                         [](const auto& info) { return std::string(info.param.Control); });

TEST_F(PluginLibraries, ACountyTheEditionTableDoesNotKnowIsRefusedByName) {
    TImportBounds::SetCounties({});
    // The file holds one deal whose owner county, LARCH, is not in the table. The deal must be
    // refused, and the log must name the control number, the field and the value.
    WriteImportFile("EXPORT02.UCS",
                    "HEADER:,\"D1047\",\"Harbor Motors\",20261201\r\n"
                    "DEAL DATA:\"UC300009\",\"I\",\"1\",\"\",\"\",\"HALVERSEN, PETER\",\"19 QUARRY ST\",\"BRAMWELL\","
                    "\"QZ\",\"04117\",\"LARCH\",\"\",\"\",\"\",\"\",\"\",\"\",\"3VWFE21C04M000001\",\"04\",\"VOLK\",\"\","
                    "\"QZ5510\",\"120125\"\r\nTRAILER:,1\r\n");
    TImportPlugin plugin;
    ASSERT_TRUE(plugin.Load(TImportPlugin::LibraryPath(ImportFolder(), "UCS")));
    EXPECT_TRUE(plugin.ImportFiles({Tables, Company, "DLR00042", ImportDir, "2.4.1", 0}).isEmpty());
    EXPECT_TRUE(ControlsIn("QzRegt").isEmpty());
    const QString log = QString::fromLatin1(ReadAll(ImportDir + "/ImpError.log"));
    EXPECT_TRUE(log.contains("UC300009") && log.contains("OwnCounty holds \"LARCH\", which is no county of the county table"))
        << log.toStdString();
}

TEST_F(PluginLibraries, ArgAsksForTheFileAndCancellingImportsNothing) {
    CopyFixture("ARG", "DEAL0412.ARG");
    TImportPlugin plugin;
    ASSERT_TRUE(plugin.Load(TImportPlugin::LibraryPath(ImportFolder(), "ARG")));
    TModalCloser closer;  // boxes a plug-in shows through its own message service are real dialogs here
    EXPECT_TRUE(plugin.ImportFiles({Tables, Company, "DLR00042", ImportDir, "2.4.1", 1}).isEmpty());
    // The closer dismisses the file dialog, which counts as cancelling, and the deal file must
    // stay where it is.
    EXPECT_GE(closer.Closed, 1);
    EXPECT_EQ(ImportFolderFiles(), QStringList{"DEAL0412.ARG"});
}

TEST_F(PluginLibraries, AFailureInsideTheLibraryStillGivesAList) {
    // No company tables in this folder: initialisation fails, the box is closed, an empty list.
    TImportPlugin plugin;
    ASSERT_TRUE(plugin.Load(TImportPlugin::LibraryPath(ImportFolder(), "GEN")));
    CopyFixture("GEN", "DEALS01.GEN");
    TModalCloser closer;  // boxes a plug-in shows through its own message service are real dialogs here
    // The library loads and its file is present, so the missing tables are what makes the import
    // fail. One box is expected, and the file is kept.
    EXPECT_TRUE(plugin.ImportFiles({Tables, TempPath("empty company"), "DLR00042", ImportDir, "2.4.1", 1}).isEmpty());
    EXPECT_EQ(closer.Closed, 1);
    EXPECT_EQ(ImportFolderFiles(), QStringList{"DEALS01.GEN"});
}

TEST_F(PluginLibraries, ALibraryWithoutImportFilesIsNotCalled) {
    const QString imposter = TempPath("libQZ_XLS.so");
    // A real shared library under a fitting name: it can be opened, but it does not offer
    // ImportFiles.
    ASSERT_TRUE(QFile::copy(BinFolder() + "/libViewhub.so", imposter));
    TImportPlugin plugin;
    EXPECT_FALSE(plugin.Load(imposter));
    EXPECT_TRUE(plugin.ErrorText().contains("ImportFiles")) << plugin.ErrorText().toStdString();
    EXPECT_FALSE(plugin.IsLoaded());
    // Calling an unloaded plug-in must give an empty list and not reach for a function that was
    // never found.
    EXPECT_TRUE(plugin.ImportFiles({Tables, Company, "X", ImportDir, "1", 0}).isEmpty());
}

TEST(PluginLibraryNames, ExtensionMustBeLettersAndDigits) {
    EXPECT_EQ(TImportPlugin::LibraryPath("/opt/pw/IMPORT", "all"), QString("/opt/pw/IMPORT/libQZ_ALL.so"));
    EXPECT_EQ(TImportPlugin::LibraryPath("/opt/pw/IMPORT", "K9x"), QString("/opt/pw/IMPORT/libQZ_K9X.so"));
    // The extension becomes part of a path, so text such as "../x" could lead out of the import
    // folder. Unsuitable text gives an empty path, and letters outside ASCII are refused too.
    for (const char* bad : {"", "../x", "A B", "GEN;", "G*", "\u00c9X"})
        EXPECT_TRUE(TImportPlugin::LibraryPath("/opt/pw/IMPORT", QString::fromUtf8(bad)).isEmpty()) << bad;
    TImportPlugin plugin;
    // A path relative to the current folder does not load, whatever folder the tests are started
    // from.
    EXPECT_FALSE(plugin.Load("IMPORT/libQZ_GEN.so"));
}

} // namespace
