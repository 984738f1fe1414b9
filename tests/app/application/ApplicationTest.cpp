/*
 * Starts the application object against a prepared data root and program folder and checks what
 * start-up leaves behind: folders, settings, product texts, log slots and the global QuorApp
 * pointer. Start-up reads its input while the object is built, so a test plants or removes files
 * before its first App() call. App() then hands back the running object, and Messages records what
 * would have been shown to the user. Tests of a failing start build TCustomQuorApplication
 * themselves and catch EAppTerminate, whose Silent() tells a quiet end from a reported one.
 */
#include "QuorAppTest.h"

#include <sys/stat.h>

#include "shell/Global.h"
#include "app/application/AppTerminate.h"
#include "app/application/Company.h"
#include "app/application/QuorMessage.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// --- folders ---------------------------------------------------------------------------------

class FoldersTest : public TQuorAppTest {};

TEST_F(FoldersTest, FreshDataRootGetsEveryStartUpFolderWithItsSpelling) {
    // Called for its effect alone: starting the application is what creates the folders.
    App();
    const QStringList created = {
        ExeRoot() + "DATA",        ExeRoot() + "DATA/BASE", ExeRoot() + "DATA/NET", ExeRoot() + "DATA/PRIV",
        ExeRoot() + "DATA/IMAGE",  ExeRoot() + "TBLS",      ExeRoot() + "LOGS",     ExeRoot() + "TEMP",
        ExeRoot() + "UPDATES",     DataRoot() + "/MarlowImport", ProgramFolder() + "/IMPORT",
        ProgramFolder() + "/CRF"};
    for (const QString& folder : created)
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // The path accessors still name these places, as the next test shows, so having a path from
    // the application does not mean that its folder exists. HUBLINK32 under the data root and
    // Hublink32 beside the program are two different folders.
    const QStringList notCreated = {ExeRoot() + "DATA/PDF",  ExeRoot() + "POLK",         ExeRoot() + "HUBLINK32",
                                    ExeRoot() + "ImageData", ExeRoot() + "IMGTEMP",      DataRoot() + "/MarlowExport",
                                    ProgramFolder() + "/EXPORT", ProgramFolder() + "/Cert", ProgramFolder() + "/Hublink32",
                                    ExeRoot() + "DATA/BASE/COMPANY"};
    for (const QString& folder : notCreated)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// Compares whole strings, so the closing slash is part of the contract. BasePath ends in one and a
// file name can be appended directly, while BaseCompanyPath, BaseDataPath, NetPath, PrivPath and
// CompanyFolder come without it. CommonTblsPath is the one relative path in the table.
TEST_F(FoldersTest, DataFoldersLieUnderTheDataRootAndProgramFoldersBesideTheProgram) {
    TCustomQuorApplication& app = App();
    const struct {
        const char* Name;
        QString Value;
        QString Expected;
    } cases[] = {
        {"AppPath", app.AppPath(), ProgramFolder() + "/"},
        {"ExePath", app.ExePath(), ExeRoot()},
        {"DataPath", app.DataPath(), ExeRoot() + "DATA/"},
        {"BasePath", app.BasePath(), ExeRoot() + "DATA/BASE/"},
        {"BaseCompanyPath", app.BaseCompanyPath(), ExeRoot() + "DATA/BASE/COMPANY"},
        {"BaseDataPath", app.BaseDataPath(), ExeRoot() + "DATA/BASE/DATA"},
        {"TblsPath", app.TblsPath(), ExeRoot() + "TBLS/"},
        {"NetPath", app.NetPath(), ExeRoot() + "DATA/NET"},
        {"PrivPath", app.PrivPath(), ExeRoot() + "DATA/PRIV"},
        {"ImportPath", app.ImportPath(), ProgramFolder() + "/IMPORT/"},
        {"ExportPath", app.ExportPath(), ProgramFolder() + "/EXPORT/"},
        {"HublinkPath", app.HublinkPath(), ProgramFolder() + "/Hublink32/"},
        {"LogPath", app.LogPath(), ExeRoot() + "LOGS/"},
        {"ImagePath", app.ImagePath(), ExeRoot() + "DATA/IMAGE/"},
        {"RptsPath", app.RptsPath(), ProgramFolder() + "/CRF/"},
        {"PDFPath", app.PDFPath(), ExeRoot() + "DATA/PDF/"},
        {"PolkPath", app.PolkPath(), ExeRoot() + "POLK/"},
        {"CertFilePath", app.CertFilePath(), ProgramFolder() + "/Cert/"},
        {"WSXMLPath", app.WSXMLPath(), ExeRoot() + "HUBLINK32/"},
        {"TempPath", app.TempPath(), ExeRoot() + "TEMP/"},
        {"UpdatePath", app.UpdatePath(), ExeRoot() + "UPDATES/"},
        {"DMSImportPath", app.DMSImportPath(), DataRoot() + "/MarlowImport/"},
        {"DMSExportPath", app.DMSExportPath(), DataRoot() + "/MarlowExport/"},
        {"ImageDataPath", app.ImageDataPath(), ExeRoot() + "ImageData/"},
        {"ImageDataIniFile", app.ImageDataIniFile(), ExeRoot() + "ImageData.Ini"},
        {"DocImageScanIniFile", app.DocImageScanIniFile(), ExeRoot() + "DOCIMAGESCAN.INI"},
        {"ImgTempPath", app.ImgTempPath(), ExeRoot() + "IMGTEMP/"},
        {"CompanyFolder", app.CompanyFolder(7), ExeRoot() + "DATA/Company 7"},
        {"CommonTblsPath", app.CommonTblsPath(), "Tbls/"},
    };
    // The accessor name goes into the failure text, because the loop reports the same source line
    // for each case.
    for (const auto& c : cases)
        EXPECT_EQ(c.Value, c.Expected) << c.Name;
}

// The file is read while the application is still running, so the setter has to write the value
// through and not hold it back until shutdown.
TEST_F(FoldersTest, SettingsStoresPointAtTheDataRoot) {
    App().SetMaxLogSize(9);
    EXPECT_EQ(ConfigIni().IniFileName(), ExeRoot() + "PLCONFIG.INI");
    EXPECT_TRUE(ReadFile(ExeRoot() + "PLCONFIG.INI").contains("MaxLogSize=9"));
}

TEST_F(FoldersTest, WithoutADataRootTheProgramSaysSoAndCreatesNothing) {
    // Has to be replaced before construction, since the constructor is what asks for the data
    // root.
    TCustomQuorApplication::SetDataRootSource([] { return QString(); });
    const QString cwdBefore = QDir::currentPath();
    // With an empty root, a path such as "DATA" would turn relative and land in the current
    // directory. Comparing the listing before and after catches folders created there by mistake.
    const QStringList before = QDir(cwdBefore).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    try {
        TCustomQuorApplication app;
        FAIL() << "construction went on without a data root";
    } catch (const EAppTerminate& e) {
        EXPECT_FALSE(e.Silent());
    }
    // The constructor threw, so no destructor of the application runs; the global pointer must be
    // null all the same.
    EXPECT_EQ(QuorApp, nullptr);
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Error);
    EXPECT_EQ(QDir(cwdBefore).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder() + "/IMPORT"));
}

// The failed second construction must not touch QuorApp on its way out. If it set or cleared the
// pointer, the running first copy would lose its global access.
TEST_F(FoldersTest, ASecondCopyEndsSilentlyAndLeavesTheFirstInPlace) {
    TCustomQuorApplication& first = App();
    try {
        TCustomQuorApplication second;
        FAIL() << "a second copy was built";
    } catch (const EAppTerminate& e) {
        EXPECT_TRUE(e.Silent());
    }
    EXPECT_EQ(QuorApp, &first);
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

// What a killed run left in the work folder goes at the next start, never while a live copy runs.
TEST_F(FoldersTest, StartRemovesLeftoversOfDeadRunsButNotThoseOfTheLiveOne) {
    // This work folder is "tmp", a different one from the "TEMP" folder that TempPath returns.
    const QString work = ExeRoot() + "tmp";
    // Plants four files that make three top-level entries: one backup folder with two snapshots
    // inside, one partial archive and one partial settings file. The size check further down
    // counts these entries, not the files.
    const auto plant = [&] {
        WriteFile(work + "/backup-a1B2c3/Company 1/Tables.sqlite", "snapshot of the company");
        WriteFile(work + "/backup-a1B2c3/data/Tables.sqlite", "snapshot of the data");
        WriteFile(work + "/20261217pre.zip.Q7xY2z", "half an archive");
        WriteFile(work + "/PLCONFIG.INI.k3J9aa", "[APPLICATION]");
    };
    // Hidden entries are included, so a leftover whose name starts with a dot would also be
    // noticed. QDir sorts by name by default, which lets two listings be compared as they are.
    const auto leftovers = [&] { return QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    plant();
    TCustomQuorApplication& first = App();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

    plant(); // the live copy's own work files
    const QStringList live = leftovers();
    ASSERT_EQ(live.size(), 3);
    // The second start has to give up before it cleans the work folder; cleaning first would
    // delete files that the live copy is using.
    EXPECT_THROW(TCustomQuorApplication second, EAppTerminate);
    EXPECT_EQ(leftovers(), live);
    EXPECT_EQ(QuorApp, &first);
}

TEST_F(FoldersTest, TheProgramsDataFoldersAreOwnerOnly) {
    QDir().mkpath(ExeRoot());
    // Qt keeps permissions in hexadecimal digits for owner, user, group and other, so 0x7755 gives
    // the folder mode 0755 on disk. Start-up must therefore tighten a folder that already exists,
    // not just create new ones with the right mode.
    QFile::setPermissions(ExeRoot(), QFileDevice::Permissions(0x7755));
    TCustomQuorApplication& app = App();
    for (const QString& folder : {ExeRoot(), app.DataPath(), ExeRoot() + "LOGS/", ExeRoot() + "TBLS/", ExeRoot() + "DATA/BASE/",
                                  ExeRoot() + "tmp"}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0) << folder.toStdString();
        // The mask drops the file type bits of st_mode and leaves the nine permission bits; 0700
        // means that group and others have no access at all.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder.toStdString();
    }
}

// Uses a local object in its own block, not App(), so that the destructor runs inside the test and
// its effect on QuorApp can be checked.
TEST_F(FoldersTest, QuorAppFollowsTheObjectsLifetime) {
    EXPECT_EQ(QuorApp, nullptr);
    {
        TCustomQuorApplication app;
        EXPECT_EQ(QuorApp, &app);
        EXPECT_EQ(&app.Company(), &QuorApp->Company());
    }
    EXPECT_EQ(QuorApp, nullptr);
}

// --- "Project" section -------------------------------------------------------------------------

class ProjectTest : public TQuorAppTest {};

// The two blanks in the title are expected. The state name sits between two separators, so an
// empty one leaves both standing, and for the same reason the long name starts with a blank. With
// "Eastmoor" filled in, the next test gets single blanks.
TEST_F(ProjectTest, MissingProgramIniGivesEveryDefault) {
    TCustomQuorApplication& app = App();
    EXPECT_EQ(app.Title(), "Marlow  Quor");
    EXPECT_EQ(app.ProductLongName(), " Quor");
    EXPECT_EQ(app.NameKeys(), "Quor");
    EXPECT_EQ(app.DirKeys(), "\\");
    EXPECT_EQ(app.InsKeys(), "-");
    EXPECT_EQ(app.RegtSteps(), 1);
    EXPECT_EQ(app.RetainLogs(), 1000);
    EXPECT_TRUE(app.ShowImportedRecords());
    EXPECT_EQ(app.ManualImportDMS(), QStringList{"ARG"});
    EXPECT_FALSE(app.RunRegistration());
    EXPECT_FALSE(app.RunInquiry());
    EXPECT_FALSE(app.UseOneControlNo());
    EXPECT_EQ(TLocaleFormats::ShortDateFormat(), "MM/dd/yyyy");
    EXPECT_EQ(TLocaleFormats::DateToStr(QDate(2026, 3, 4)), "03/04/2026");
}

// The sections [deals] and [Inquiry] hold no keys, so the run flags checked below cannot come from
// a value inside them. The blank after the comma in "ARG, KPX" must not end up in the list entry.
// In the date format mm means the month, which is why 4 March 2026 prints as 04.03.2026.
TEST_F(ProjectTest, ProjectSectionSetsTitleNamesFormatsAndRunFlags) {
    WriteProgramIni("[Project]\r\nProductName=Quor\r\nStateCode=QZ\r\nStateName=Eastmoor\r\n"
                    "ShortDateFormat=dd.mm.yyyy\r\nRegtSteps=2\r\nInquiryBatchMode=1\r\nAlwaysShowUpdateBar=1\r\n"
                    "ManualImportDMS=ARG, KPX\r\n[deals]\r\n[Inquiry]\r\n");
    TCustomQuorApplication& app = App();
    EXPECT_EQ(app.Title(), "Marlow Eastmoor Quor");
    EXPECT_EQ(app.ProductLongName(), "Eastmoor Quor");
    EXPECT_EQ(app.ProductShortName(), "QZ Quor");
    EXPECT_EQ(app.RegtSteps(), 2);
    EXPECT_TRUE(app.InquiryBatchMode());
    EXPECT_TRUE(app.QuorMessage().ShowAlways());
    EXPECT_EQ(app.ManualImportDMS(), (QStringList{"ARG", "KPX"}));
    EXPECT_TRUE(app.RunRegistration());
    EXPECT_TRUE(app.RunInquiry());
    EXPECT_EQ(TLocaleFormats::DateToStr(QDate(2026, 3, 4)), "04.03.2026");
}

TEST_F(ProjectTest, ShippedProgramIniNamesTheEdition) {
    // QFile::copy does not overwrite, so this also fails if the program folder already holds a
    // Platewell.ini. The copy has to be in place before App() reads it.
    ASSERT_TRUE(QFile::copy(BinFolder() + "/Platewell.ini", ProgramFolder() + "/Platewell.ini"));
    TCustomQuorApplication& app = App();
    EXPECT_EQ(app.Title(), "Marlow Eastmoor Quor");
    EXPECT_EQ(app.StateCode(), "QZ");
    EXPECT_EQ(app.ProductShortName(), "QZ Quor");
    EXPECT_TRUE(app.RunRegistration());
    EXPECT_TRUE(app.RunInquiry());
    EXPECT_EQ(TLocaleFormats::ShortDateFormat(), "MM/dd/yyyy");
}

// The keys of the Project section are in the link table before SetURL is called. SetURL adds
// unknown names only: for a name already present it returns false and keeps the old link, so
// callers have to look at the result.
TEST_F(ProjectTest, FirstLinkOfANameStays) {
    WriteProgramIni("[Project]\r\nSupportURL=https://support.example\r\nLienURL=https://lien.example\r\n");
    TCustomQuorApplication& app = App();
    EXPECT_EQ(app.GetURL("SupportURL"), "https://support.example");
    EXPECT_EQ(app.LienURL(), "https://lien.example");
    EXPECT_FALSE(app.SetURL("SupportURL", "https://other.example"));
    EXPECT_EQ(app.GetURL("SupportURL"), "https://support.example");
    EXPECT_TRUE(app.SetURL("Extra", "x"));
    EXPECT_EQ(app.GetURL("Extra"), "x");
    EXPECT_EQ(app.GetURL("Missing"), "");
}

// Section names match without regard to case, as [owner to lessor] is found through "OWNER TO
// Lessor". The pairs keep their order from the file. A section without entries and an unknown name
// both give an empty map, so a caller cannot tell them apart. The list of nine sections is static
// and does not depend on what the file contains.
TEST_F(ProjectTest, FieldCopyMapsAreReadFromTheirSections) {
    WriteProgramIni("[Project]\r\nProductName=Quor\r\n"
                    "[OWNER TO LESSEE]\r\nOwnName=LesName\r\nOwnAddr=LesAddr\r\n"
                    "[owner to lessor]\r\nOwnName=LsrName\r\n"
                    "[INS TO INS]\r\n");
    TCustomQuorApplication& app = App();
    EXPECT_EQ(TCustomQuorApplication::CopyMapSections().size(), 9);
    const auto lessee = app.CopyMap("OWNER TO LESSEE");
    ASSERT_EQ(lessee.size(), 2);
    EXPECT_EQ(lessee[0], qMakePair(QString("OwnName"), QString("LesName")));
    EXPECT_EQ(lessee[1], qMakePair(QString("OwnAddr"), QString("LesAddr")));
    EXPECT_EQ(app.CopyMap("OWNER TO Lessor").size(), 1);
    EXPECT_TRUE(app.CopyMap("INS TO INS").isEmpty());
    EXPECT_TRUE(app.CopyMap("NOT A MAP").isEmpty());
}

// All bits of the asked spec must be set, not just one of them. SEVEN is 7, and 7 & 3 = 3, so it
// passes; FIVE is 5, and 5 & 3 = 1, so it fails although one bit matches. A value that is no
// number and a missing tag both count as no bits set.
TEST_F(ProjectTest, TransactionSpecTestsEveryBitOfTheSpec) {
    WriteProgramIni("[Project]\r\nTransactionSpec=SEVEN=7,FIVE=5,TEXT=abc,ONE=1\r\n");
    TCustomQuorApplication& app = App();
    const struct {
        const char* Tag;
        int Spec;
        bool Expected;
    } cases[] = {{"SEVEN", 3, true}, {"FIVE", 3, false}, {"TEXT", 3, false}, {"ABSENT", 3, false}, {"ONE", 1, true}};
    for (const auto& c : cases)
        EXPECT_EQ(app.GetTransSpec(c.Tag, c.Spec), c.Expected) << c.Tag;
    EXPECT_TRUE(app.GetTransSpec("ONE", tsInvAlloc));
    EXPECT_FALSE(app.GetTransSpec("ONE", tsBackout));
}

// Delphi writes the month as mm, which Qt would read as minutes, so the month letters change case.
// Day and year letters and the separators pass through: d-m-yy becomes d-M-yy.
TEST_F(ProjectTest, DelphiDateFormatsBecomeQtFormats) {
    EXPECT_EQ(TCustomQuorApplication::QtDateFormat("mm/dd/yyyy"), "MM/dd/yyyy");
    EXPECT_EQ(TCustomQuorApplication::QtDateFormat("d-m-yy"), "d-M-yy");
}

// --- product texts --------------------------------------------------------------------------

class ProductTextTest : public TQuorAppTest {};

TEST_F(ProductTextTest, TextsComeFromTheEditionLibraryBesideTheProgram) {
    TCustomQuorApplication& app = App();
    EXPECT_GT(app.UserStrResHandle(), 32);
    EXPECT_EQ(app.Version(), "7.2.1");
    EXPECT_EQ(app.ProdVer(), "QZQUOR0702");
    // The last five of the ten characters in QZQUOR0702, so one letter of the product name stays
    // in front of the digits.
    EXPECT_EQ(app.ProdVerLast5Chars(), "R0702");
    EXPECT_EQ(app.CommVer(), "V0702A");
    EXPECT_EQ(app.ProdBuild(), "1024");
    EXPECT_EQ(app.SecurityCode().size(), 8);
    EXPECT_TRUE(app.TerminalID().isEmpty());
    // The expected year is taken from the modification time of the resource file, so the test
    // holds whenever that file was built.
    const int year = QFileInfo(ProgramFolder() + "/PlatewellSr.res").lastModified().date().year();
    EXPECT_TRUE(app.Copyright().contains(QString::number(year)));
    // The main window loads the same file and gets the same library.
    EXPECT_EQ(LoadStringLibrary(app.AppPath(), "PlatewellSr.DLL"), app.UserStrResHandle());
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(ProductTextTest, MissingLibraryLeavesTextsEmptyAndSaysSo) {
    QFile::remove(ProgramFolder() + "/PlatewellSr.res");
    TCustomQuorApplication& app = App();
    EXPECT_EQ(app.UserStrResHandle(), 0);
    EXPECT_TRUE(app.Version().isEmpty());
    EXPECT_TRUE(Messages.Texts().contains("String resource table not initialized."));
    EXPECT_FALSE(app.Copyright().contains(QRegularExpression("\\d{4}")));
}

TEST_F(ProductTextTest, SOSNameComesFromTheCallbackWithoutTabs) {
    TCustomQuorApplication& app = App();
    // Asked before the callback is set. This empty answer must not be remembered, or the name
    // would stay empty after the callback arrives.
    EXPECT_TRUE(app.SOSName().isEmpty());
    EXPECT_EQ(app.TestRoundTrip(), "Not working!");
    int calls = 0;
    app.NamedValuePairsManager = [&calls](const QString& key, QStringList& list) {
        ++calls;
        list << (key == "SOSNAMESTR" ? QString("JANE\tDOE") : QString("pong"));
    };
    EXPECT_EQ(app.SOSName(), "JANEDOE");
    EXPECT_EQ(app.SOSName(), "JANEDOE");
    // Two reads made one call, so a found name is kept. The count has to be checked before
    // TestRoundTrip, which goes through the same callback and would raise it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(app.TestRoundTrip(), "Answer: pong\r\n");
}

// --- logs ---------------------------------------------------------------------------------------

class AppLogTest : public TQuorAppTest {};

// The last three types have neither caption nor file name of their own, so LogFileName returns
// just the log folder for them. Code that opens a log by that name has to expect a path that is no
// file.
TEST_F(AppLogTest, SlotsCarryTheirCaptionsAndFiles) {
    TCustomQuorApplication& app = App();
    const struct {
        TLogType Type;
        const char* Caption;
        QString File;
    } cases[] = {{ltBackup, "Backup Log", app.LogPath() + "Backup.log"},
                 {ltRestore, "Restore Log", app.LogPath() + "Restore.log"},
                 {ltDaily, "Daily Log", app.LogPath() + "Overnight.log"},
                 {ltError, "Error Log", app.LogPath() + "Error.log"},
                 {ltEnhanceError, "Enhanced Error Log", app.LogPath() + "Verbose_error.log"},
                 {ltOthers, "Others", app.LogPath() + "Others.log"},
                 {ltAlert, "", app.LogPath()},
                 {ltInformation, "", app.LogPath()},
                 {ltNone, "", app.LogPath()}};
    for (const auto& c : cases) {
        EXPECT_EQ(app.LogFile(c.Type).LogFileCaption(), c.Caption) << int(c.Type);
        EXPECT_EQ(app.LogFile(c.Type).LogFileName(), c.File) << int(c.Type);
    }
}

// With a location the message is put in quotes and followed by "in" and the place; without one it
// stands bare after the version. The carriage return in "Disk\rfull" becomes a blank, so that one
// entry stays on one line.
TEST_F(AppLogTest, LogLineQuotesTheMessageBeforeItsLocation) {
    TCustomQuorApplication& app = App();
    app.LogError("Disk\rfull", "TfrmBackup");
    app.Log(ltOthers, mtInformation, "plain", QString(), false);
    // Records are buffered, so both logs are flushed before their files are read.
    app.LogFile(ltError).FlushTempRecords();
    app.LogFile(ltOthers).FlushTempRecords();
    const QByteArray error = ReadFile(app.LogPath() + "Error.log");
    EXPECT_TRUE(error.contains("[7.2.1] \"Disk full\" in TfrmBackup")) << error.constData();
    EXPECT_TRUE(ReadFile(app.LogPath() + "Others.log").contains("[7.2.1] plain"));
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(AppLogTest, LogScreenAlsoShowsTheText) {
    TCustomQuorApplication& app = App();
    // Set after the application has started and still effective, so the option is looked up when a
    // line is logged, not remembered from start-up.
    ConfigIni().SetValue("LogScreen", QString("1"));
    app.Log(ltAlert, mtWarning, "watch out");
    EXPECT_EQ(Messages.Texts(), QStringList{"watch out"});
    // The alert slot has no file name. Adding an extension to its bare folder path would create a
    // file called ".LOG", and that must not happen.
    EXPECT_FALSE(QFileInfo::exists(app.LogPath() + ".LOG"));
}

// --- wiring ---------------------------------------------------------------------------------------

TEST_F(FoldersTest, FacadeEnvironmentFollowsTheApplicationObject) {
    TCustomQuorApplication& app = App();
    TGlobal global;
    app.InstallServices(global);
    EXPECT_EQ(global.Environment().ImportPath, app.ImportPath());
    EXPECT_EQ(global.Environment().TblsPath, app.TblsPath());
    EXPECT_EQ(global.Environment().StringLibrary, app.UserStrResHandle());
    EXPECT_EQ(global.Environment().CurrentCompanyId(), 0);
    EXPECT_EQ(global.QuorVersion(), "7.2.1");
}

// --- small helpers ------------------------------------------------------------------------------

TEST(QuorAppHelpers, TextHelpers) {
    EXPECT_EQ(TCustomQuorApplication::FillLeadStr("AB", '0', 5), "AB000");
    EXPECT_EQ(TCustomQuorApplication::FillLeadStr("ABCDEF", '0', 3), "ABC");
    EXPECT_EQ(TCustomQuorApplication::GetTrailStr("ABCDEF", 2), "EF");
    EXPECT_EQ(TCustomQuorApplication::Year2Digit(QString("2026")), "26");
    EXPECT_EQ(TCustomQuorApplication::Year2Digit(QString("26")), "26");
    EXPECT_EQ(TCustomQuorApplication::Year2Digit(QString()), "");
    EXPECT_EQ(TCustomQuorApplication::Year2Digit(2007), 7);
    EXPECT_EQ(TCustomQuorApplication::GetRoyaltyCalcFlag("KPX"), "KPXC");
    EXPECT_EQ(TCustomQuorApplication::GetRoyaltyCalcFlag("M"), "MANM");
    EXPECT_EQ(TCustomQuorApplication::GetRoyaltyCalcFlag(""), "MANM");
    EXPECT_EQ(TCustomQuorApplication::TObjectToChar(TCustomQuorApplication::CharToTObject('J')), QChar('J'));
}

} // namespace
