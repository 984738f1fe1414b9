/*
 * Runs the table data updater end to end against a file service played by a folder on disk, and
 * checks what it leaves in the table, the station's ini file and the daily log. SetUp writes the
 * served description and data file, and leads the Hublink library to them through an ini file
 * named in an environment variable. A test then alters the served files, the station's ini or the
 * table, calls Run and reads the results back. The updater is built afresh in each Run, so one run
 * learns of an earlier one through the ini file and the table.
 */
#include "UpkeepFixture.h"

#include <QFile>

#include "database/upkeep/MarlowDataUpdater.h"
#include "hostlink/HublinkLibrary.h"
#include "shell/LogFile.h"
#include "shell/ProfileIniFile.h"

namespace {
// Replaces the whole content, since WriteOnly truncates, and the text is on disk on return because
// f closes as it leaves scope. A failed ASSERT here leaves only this helper; the calling test goes
// on.
void WriteText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
// A file that cannot be opened reads as empty text, so a check for a line in a log that was never
// written fails.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The published description: one type "Codes" into the table component "dtCodes".
const QByteArray Description = "[URL]\r\nTEST=files/\r\n"
                               "[MarlowFileTypes]\r\nFileTypeCount=1\r\nFileType1=Codes\r\n"
                               "[Codes]\r\nVersion=1\r\nSourceFileName=Codes.txt\r\nTargetFileName=Codes.txt\r\n"
                               "DataModuleTableName=dtCodes\r\nDeleteExcludedRows=1\r\n"
                               "[Codes_Fields]\r\nFieldCount=3\r\nField1=Codes_Code\r\nField2=Codes_Name\r\n"
                               "Field3=Codes_RecordDeletionIndicator\r\n"
                               "[Codes_Code]\r\nStartsAt=1\r\nLength=3\r\nIsKeyValue=1\r\n"
                               "[Codes_Name]\r\nStartsAt=4\r\nLength=10\r\nDefaultValue=NONE\r\n"
                               "[Codes_RecordDeletionIndicator]\r\nStartsAt=14\r\nLength=1\r\n";
} // namespace

class TMarlowDataUpdaterTest : public TUpkeepTest {
protected:
    void SetUp() override {
        TUpkeepTest::SetUp();
        // Set before the library is loaded and unset in TearDown, so that it does not carry over
        // into later tests of the same process.
        qputenv("HUBLINK32_INI", QFile::encodeName(TempPath("hublink/Hublink32.ini")));
        WriteText(TempPath("hublink/Hublink32.ini"), "[Files]\nServedFolder=" + QFile::encodeName(Served()) + "\n");
        ASSERT_TRUE(Hublink.Load(BinFolder() + "/libHublink32.so")) << Hublink.ErrorText().toStdString();
        WriteText(ProgramFolder() + "/MarlowFiles.ini", "[URL]\r\nTEST=files/\r\n");
        WriteText(Served() + "/files/QZ_MarlowFiles.ini", Description);
        // Columns count from 1, as in the description: code in 1-3, name in 4-13, deletion mark in
        // 14. So the second line is code BBB with name Beta, CCC has a blank name, and only DDD
        // reaches column 14, with a Y.
        WriteText(Served() + "/files/Codes.txt", "AAAAlpha     \r\nBBBBeta      \r\nCCC          \r\nDDDDelta     Y\r\n");
        Log.SetLogFileName(TempPath("Daily.log"));
    }
    void TearDown() override {
        Table.Close();
        Hublink.Unload();
        qunsetenv("HUBLINK32_INI");
        TUpkeepTest::TearDown();
    }
    QString Served() const { return TempPath("served"); }
    // Not part of SetUp, because one test needs its first run to find no table. Favorite has no
    // field in the description, so the served file gives no value for it.
    void CreateCodes() {
        TTableDef d;
        d.Name = "QzCodes";
        d.Fields = {Field("Code", TFieldType::Alpha, 3), Field("Name", TFieldType::Alpha, 10),
                    Field("Favorite", TFieldType::Logical)};
        TDatabase::ForFolder(DataFolder()).CreateTable(d);
        Table.SetDatabaseName(DataFolder());
        Table.SetTableName("QzCodes");
    }
    // overrideTimes: every file is fetched, whatever its time (as the daily run asks).
    void Run(bool withTable, bool overrideTimes = false) {
        TMarlowDataUpdater u(ProgramFolder());
        u.OverrideFileDateTimeComparison = overrideTimes;
        u.StateIdentifier = "QZ";
        u.Hublink = &Hublink;
        u.LogFile = &Log;
        u.TargetFolders = {DataFolder()};
        // With withTable false every name gives null, which is how a test makes the install fail.
        u.DataModule = [&](const QString& name) { return withTable && name == "dtCodes" ? &Table : nullptr; };
        u.ExecuteUpdate();
        // The tests read the log from disk right after Run, so its records must be written out by
        // then.
        Log.FlushTempRecords();
    }
    // Reads through a table object of its own, which leaves the cursor of Table alone. Rows come
    // in the order the table yields them; an empty table gives an empty string.
    QString Rows() {
        QStringList rows;
        TTable t;
        t.SetDatabaseName(DataFolder());
        t.SetTableName("QzCodes");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("Code").AsString() + "=" + t.FieldByName("Name").AsString();
        return rows.join(",");
    }
    THublinkLibrary Hublink;
    TLogFile Log;
    TTable Table;
};

TEST_F(TMarlowDataUpdaterTest, DescriptionIsMergedAndTheFileInstalledIntoItsTable) {
    CreateCodes();
    {  // a kept favourite and a row the file no longer carries
        TTable t;
        t.SetDatabaseName(DataFolder());
        t.SetTableName("QzCodes");
        t.Open();
        for (auto [code, name, fav] : {std::tuple{"BBB", "Mine", true}, std::tuple{"ZZZ", "Gone", false}}) {
            t.Append();
            t.FieldByName("Code").SetAsString(code);
            t.FieldByName("Name").SetAsString(name);
            t.FieldByName("Favorite").SetAsBoolean(fav);
            t.Post();
        }
    }
    Run(true);
    // BBB is a favourite and keeps Mine although the file says Beta; it stays first because it was
    // there before the others were added. ZZZ is neither in the file nor a favourite, so it goes.
    // The blank name of CCC becomes the default NONE, and DDD is installed with its Y.
    EXPECT_EQ(Rows(), "BBB=Mine,AAA=Alpha,CCC=NONE,DDD=Delta");
    // SetUp gave this ini only the address, so the value can come only from the merged
    // description.
    TProfileIniFile ini(ProgramFolder() + "/MarlowFiles.ini");
    EXPECT_EQ(ini.ReadString("Codes", "DataModuleTableName"), "dtCodes");
    EXPECT_FALSE(ini.ReadString("Codes", "SourceFileDateTime").isEmpty());
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "/Codes.txt"));
    EXPECT_TRUE(QFile::exists(ProgramFolder() + "/Codes.old"));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "/Source_QZ_MarlowFiles.ini"));
    EXPECT_TRUE(ReadText(Log.FullLogPath()).contains("Installed new Codes table containing 4 rows."));

    // The same file again: nothing to do.
    Run(true);
    EXPECT_TRUE(ReadText(Log.FullLogPath()).contains("No update necessary for the Codes table."));
}

// A time recorded after the failed install would let the second run pass over the unchanged file
// and leave the table empty.
TEST_F(TMarlowDataUpdaterTest, AFailedInstallIsNotRecordedAndIsTriedAgainNextTime) {
    Run(false);
    EXPECT_TRUE(ReadText(Log.FullLogPath())
                    .contains("An error occurred while attempting to install the new Codes table containing 4 rows."));
    TProfileIniFile ini(ProgramFolder() + "/MarlowFiles.ini");
    EXPECT_TRUE(ini.ReadString("Codes", "SourceFileDateTime").isEmpty());
    EXPECT_TRUE(ini.ReadString("Codes", "LastUpdate").isEmpty());

    CreateCodes();
    Run(true);
    EXPECT_EQ(Rows(), "AAA=Alpha,BBB=Beta,CCC=NONE,DDD=Delta");
    // ini was built before the second run, so this check counts on ReadString seeing what has been
    // written to the file since.
    EXPECT_FALSE(ini.ReadString("Codes", "SourceFileDateTime").isEmpty());
}

TEST_F(TMarlowDataUpdaterTest, TargetsOutsideTheProgramAndTableFoldersAreRefused) {
    QByteArray crafted = Description;
    // The added path lies in the temporary folder but outside both the program folder and the
    // table folder.
    crafted.replace("TargetFileName=Codes.txt", "TargetFilePath=" + QFile::encodeName(TempPath("elsewhere")) +
                                                    "\r\nTargetFileName=Codes.txt");
    WriteText(Served() + "/files/QZ_MarlowFiles.ini", crafted);
    CreateCodes();
    Run(true);
    EXPECT_FALSE(QFile::exists(TempPath("elsewhere/Codes.txt")));
    // The table exists and is offered to the updater, so its being empty shows that the refusal
    // stops the install as well as the copy.
    EXPECT_EQ(Rows(), "");
    EXPECT_TRUE(ReadText(Log.FullLogPath()).contains("refused"));
}

// Whatever the run finds, the daily log says that the update ran and what came of it.
TEST_F(TMarlowDataUpdaterTest, EveryRunLeavesItsLineInTheLog) {
    const struct {
        const char* Behaviour;
        const char* LocalIni;   // MarlowFiles.ini of the station
        bool ServeFile;         // the file service holds Codes.txt
        bool ServeDescription;  // the file service holds the description
        // Part of a line is enough: nothing_described leaves out what follows "described in".
        const char* Line;
    } cases[] = {
        {"no_address_set", "[URL]\r\n", true, true, "Table data updates: no TEST address of the file service is set; nothing to fetch."},
        {"nothing_described", "[URL]\r\nTEST=files/\r\n", true, false, "Table data updates: no table is described in "},
        {"file_not_fetched", "[URL]\r\nTEST=files/\r\n", false, true, "Nothing was fetched for the Codes table."},
        {"installed", "[URL]\r\nTEST=files/\r\n", true, true, "Table data updates: checking files/ (TEST)."},
    };
    CreateCodes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        // The log goes first, so that a line left by an earlier case cannot satisfy this one. The
        // ini is rewritten too, which drops any description merged before; the table alone carries
        // over.
        QFile::remove(Log.FullLogPath());
        QFile::remove(ProgramFolder() + "/MarlowFiles.ini");
        WriteText(ProgramFolder() + "/MarlowFiles.ini", c.LocalIni);
        QFile::remove(Served() + "/files/QZ_MarlowFiles.ini");
        QFile::remove(Served() + "/files/Codes.txt");
        if (c.ServeDescription)
            WriteText(Served() + "/files/QZ_MarlowFiles.ini", Description);
        if (c.ServeFile)
            WriteText(Served() + "/files/Codes.txt", "AAAAlpha     \r\n");
        Run(true, true);
        EXPECT_TRUE(ReadText(Log.FullLogPath()).contains(c.Line)) << ReadText(Log.FullLogPath()).toStdString();
    }
}
