/*
 * Checks how the state-forms setup reads and writes its lists, configurations and ini options, and
 * how it settles on a default printer and a reader program. The list and configuration classes are
 * mostly driven alone on files in the temp folder; TCfgSetup then brings them together and loads
 * its files from the program folder while it is constructed. Printers, the reader command and
 * program termination are handed in as services, so a test can alter the fake printers or record
 * an exit code. The ini has to be written before the setup is made, because a missing one ends the
 * program.
 */
#include <QFile>
#include <QSaveFile>

#include "shell/Errors.h"
#include "shell/ProfileIniFile.h"

#include "StateFormsFixture.h"
#include "reports/stateforms/CfgSetup.h"
#include "reports/stateforms/ConfigSet.h"
#include "reports/stateforms/DealTypeList.h"
#include "reports/stateforms/PrinterSet.h"
#include "reports/stateforms/StateFormsText.h"

namespace {
class ConfigTest : public TStateFormsTest {
protected:
    void SetUp() override {
        TStateFormsTest::SetUp();
        Printers.Names = {"Front Desk", "Back Office"};
        // Written in lower case on purpose: the default printer has to be matched to Back Office
        // regardless of letter case.
        Printers.Current = "back office";
        Printers.Bins["Back Office"] = {{"Tray 1", 257}, {"Manual", 4}};
        Printers.Bins["Front Desk"] = {{"Upper", 1}};
    }
    void WriteIni(const QByteArray& text = "[Configuration]\r\nUseAcrobat=0\r\n") {
        WriteFile(ProgramFolder() + "/DMVForms.ini", text);
    }
    // The services point at the fixture's own fake printers, so changes to them reach a setup that
    // already exists. Terminate merely records the code, so construction carries on where the real
    // program would end.
    std::unique_ptr<TCfgSetup> MakeSetup(QString reader = "sh") {
        TCfgSetupServices services;
        services.Printers = &Printers;
        services.ProgramFolder = ProgramFolder();
        services.ReaderCommand = [reader] { return reader; };
        services.Terminate = [this](int code) { ExitCodes << code; };
        return std::make_unique<TCfgSetup>("Platewell", DataRoot(), services);
    }
    QString Cfg(const QString& name) const { return ProgramFolder() + "/DMVForms/Configs/" + name; }

    TFakePrinters Printers;
    QList<int> ExitCodes;
};

// The first line becomes the headers. Of the commented, blank and comma-only lines just one yields
// an entry, and that entry is empty. NEW is cut to two characters, and the text loses its quotes
// before it is cut to thirty, ending in "tha"; the third field is dropped.
TEST_F(ConfigTest, PairListLineRules) {
    WriteFile(TempPath("DealTypes.csv"), "Key,Text\r\n"
                                         "N,New Vehicle\r\n"
                                         ",,\r\n"
                                         "//S,commented out\r\n"
                                         "\r\n"
                                         ",,,\r\n"
                                         "NEW,\"Quoted\" text that is longer than thirty characters,extra\r\n"
                                         "L\r\n");
    TDealTypeList list;
    list.ReadFile(TempPath("DealTypes.csv"));
    EXPECT_EQ(list.Headers(), (QStringList{"Key", "Text"}));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetDeal(0).Key(), "N");
    EXPECT_EQ(list.GetDeal(1).Key(), "");
    EXPECT_EQ(list.GetDeal(1).Text(), "");
    EXPECT_EQ(list.GetDeal(2).Key(), "NE");
    EXPECT_EQ(list.GetDeal(2).Text(), "Quoted text that is longer tha");
    // A line of one field keeps an empty second field.
    EXPECT_EQ(list.GetDeal(3).Key(), "L");
    EXPECT_EQ(list.GetDeal(3).Text(), "");
    // Four entries have the indexes 0 to 3, so the count itself is already out of range and must
    // throw.
    EXPECT_THROW(list.GetDeal(4), std::out_of_range);
}

TEST_F(ConfigTest, MissingListSaysSoAndStaysEmpty) {
    TReportList list;
    list.ReadFile(TempPath("Forms.csv"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Messages.Texts(), QStringList{"No such file: " + TempPath("Forms.csv")});
}

// The same row is stored in three encodings and must give the same title. Without a mark the bytes
// are taken as Latin-1, EF BB BF selects UTF-8 and FF FE selects little-endian UTF-16. The last
// case states its length of 24 because the text contains zero bytes, which would otherwise end it
// early.
TEST_F(ConfigTest, ByteOrderMarkSelectsUnicode) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"latin-1", QByteArray("H\r\nA,Caf\xE9\r\n")},
                 {"utf-8", QByteArray("\xEF\xBB\xBFH\r\nA,Caf\xC3\xA9\r\n")},
                 {"utf-16", QByteArray("\xFF\xFEH\0\r\0\n\0A\0,\0C\0a\0f\0\xE9\0\r\0\n\0", 24)}};
    for (const TCase& c : cases) {
        WriteFile(TempPath("t.csv"), c.Bytes);
        TReportList list;
        list.ReadFile(TempPath("t.csv"));
        ASSERT_EQ(list.Count(), 1) << c.Name;
        EXPECT_EQ(list.GetReport(0).Title, QString::fromUtf8("Caf\xC3\xA9")) << c.Name;
    }
}

// A printer or bin field that is present but blank takes the default, while a field missing from
// the line stays empty, or 0 for the copies. Thus "5,1,C" gets no printer at all. The two switches
// are on only for exactly 1, so Y and true both read as off.
TEST_F(ConfigTest, ChoiceLineFieldsByPosition) {
    struct TCase {
        const char* Name;
        const char* Line;
        TChoiceItem Want;
    } cases[] = {
        {"all eight", "3,1,Caption,FILE,Prn,Bin,2,1", {3, true, "Caption", "FILE", "Prn", "Bin", 2, true}},
        {"blank printer and bin take the defaults", "0,1,C,F, ,,1,0", {0, true, "C", "F", "DefPrn", "DefBin", 1, false}},
        {"seven fields keep direct off", "1,0,C,F,P,B,3", {1, false, "C", "F", "P", "B", 3, false}},
        {"only exactly 1 is true", "1,Y,C,F,P,B,3,true", {1, false, "C", "F", "P", "B", 3, false}},
        {"missing fields get no defaults", "5,1,C", {5, true, "C", "", "", "", 0, false}},
        {"extra fields ignored", "1,1,C,F,P,B,1,1,x,y", {1, true, "C", "F", "P", "B", 1, true}},
    };
    for (const TCase& c : cases) {
        TChoiceItem item;
        item.ParseLine(c.Line, "DefPrn", "DefBin");
        EXPECT_EQ(item.Id, c.Want.Id) << c.Name;
        EXPECT_EQ(item.Selected, c.Want.Selected) << c.Name;
        EXPECT_EQ(item.Caption, c.Want.Caption) << c.Name;
        EXPECT_EQ(item.FileName, c.Want.FileName) << c.Name;
        EXPECT_EQ(item.Printer, c.Want.Printer) << c.Name;
        EXPECT_EQ(item.PaperBin, c.Want.PaperBin) << c.Name;
        EXPECT_EQ(item.Copies, c.Want.Copies) << c.Name;
        EXPECT_EQ(item.Direct, c.Want.Direct) << c.Name;
    }
}

// The file holds the number of configurations, then for each a deal line, the number of its
// choices and the choice lines. Deal lines come back unchanged: N gains no comma, and "Lease,
// used" keeps its own because the line is split at the first one. The blank printer and bin are
// filled in while loading, so saving writes Back Office and Tray 1 into the file.
TEST_F(ConfigTest, ConfigsRoundTripWritesDefaultsBackAndKeepsDealLines) {
    WriteFile(TempPath("Configs.csv"), "2\r\n"
                                       "N\r\n"
                                       "1\r\n"
                                       "0,1,Title App,UTA,,,1,0\r\n"
                                       "LS,Lease, used\r\n"
                                       "0\r\n");
    TConfigSet set;
    ASSERT_TRUE(set.LoadFromFile(TempPath("Configs.csv"), "Back Office", "Tray 1"));
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set.GetConfig(0).DealType.Text(), "");
    EXPECT_EQ(set.GetConfig(1).DealType.Text(), "Lease, used");
    ASSERT_TRUE(set.SaveToFile(TempPath("Saved.csv")));
    EXPECT_EQ(ReadFile(TempPath("Saved.csv")), QByteArray("2\r\n"
                                                          "N\r\n"
                                                          "1\r\n"
                                                          "0,1,Title App,UTA,Back Office,Tray 1,1,0\r\n"
                                                          "LS,Lease, used\r\n"
                                                          "0\r\n"));
}

// The first text announces two configurations but holds one, and the others have a word where a
// count belongs. Loading is all or nothing: the complete configuration in the first text must not
// remain in the set either.
TEST_F(ConfigTest, DamagedConfigsLoadNothing) {
    for (const char* text : {"2\r\nN\r\n1\r\n0,1,C,F,P,B,1,0\r\n", "x\r\n", "1\r\nN\r\nmany\r\n"}) {
        WriteFile(TempPath("Configs.csv"), text);
        TConfigSet set;
        QString error;
        EXPECT_FALSE(set.LoadFromFile(TempPath("Configs.csv"), "", "", &error)) << text;
        EXPECT_EQ(set.Count(), 0) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(ConfigTest, DefaultPrinterIsTheSystemDefaultWithItsFirstBin) {
    WriteIni();
    const auto setup = MakeSetup();
    EXPECT_EQ(setup->Printers().Count(), 2);
    EXPECT_EQ(setup->DefPrinter(), "Back Office");
    EXPECT_EQ(setup->DefPaperBin(), "Tray 1");
    EXPECT_EQ(setup->DefCopies(), 1);
    // A system default that is not in the list gives way to the first printer, Front Desk, and
    // with its bins cleared the default bin is empty.
    Printers.Current = "Nowhere";
    Printers.Bins["Front Desk"].clear();
    const auto other = MakeSetup();
    EXPECT_EQ(other->DefPrinter(), "Front Desk");
    EXPECT_EQ(other->DefPaperBin(), "");
    // With no printers at all the names are empty, yet the number of copies stays 1.
    Printers.Names.clear();
    const auto none = MakeSetup();
    EXPECT_EQ(none->DefPrinter(), "");
    EXPECT_EQ(none->DefPaperBin(), "");
    EXPECT_EQ(none->DefCopies(), 1);
}

// A printer installed while the program runs is offered, and a configuration naming it keeps it.
TEST_F(ConfigTest, APrinterAddedWhileRunningIsOfferedAndKept) {
    WriteIni();
    const auto setup = MakeSetup();
    // Kept as a reference, not a copy, because the later call to Printers has to refresh this very
    // object.
    const TPrinterSet& printers = setup->Printers();
    ASSERT_EQ(printers.Count(), 2);
    Printers.Names << "Added Later";
    ASSERT_EQ(setup->Printers().Count(), 3);
    EXPECT_EQ(printers.GetPrinter(2)->Name, "Added Later") << "a reference taken before sees it too";
    TConfig config;
    TChoiceItem& choice = config.Choices.AddChoice();
    choice.Printer = "Added Later";
    choice.PaperBin = "Tray 1";
    // An empty result goes with a configuration that was left alone. The fake knows no bins for
    // the new printer, so the printer's name is enough to keep the choice.
    EXPECT_TRUE(setup->FallBackToDefaultPrinter(config).isEmpty());
    EXPECT_EQ(config.Choices.GetChoice(0).Printer, "Added Later");
}

// A bin that cannot be resolved gives 65535, the largest value a quint16 holds. Unlike the default
// printer's name, the bin name has to match in letter case.
TEST_F(ConfigTest, TrayIndexOfABinAndOfAnUnknownOne) {
    struct TCase {
        const char* Name;
        const char* Bin;
        quint16 Tray;
    } cases[] = {{"known bin", "Manual", 4}, {"case matters", "manual", 65535}, {"unknown bin", "Tray 9", 65535}};
    for (const TCase& c : cases) {
        TPrtInfo info;
        info.BinName = c.Bin;
        TStateFormPrinters::SetTrayIdx(Printers, TPrinterDef{"Back Office"}, info);
        EXPECT_EQ(info.TrayIdx, c.Tray) << c.Name;
    }
    TPrtInfo info;
    info.BinName = "Upper";
    // Upper is a bin of Front Desk with code 1, so 65535 here can come only from the printer being
    // unreadable.
    Printers.Unreadable << "Front Desk";
    TStateFormPrinters::SetTrayIdx(Printers, TPrinterDef{"Front Desk"}, info);
    EXPECT_EQ(info.TrayIdx, 65535);
}

// The recorded list must hold exactly one code: construction goes on after Terminate returns here,
// and it must not ask for the end a second time.
TEST_F(ConfigTest, MissingIniEndsTheProgramWithExitCodeOne) {
    MakeSetup();
    EXPECT_EQ(ExitCodes, QList<int>{1});
    EXPECT_EQ(Messages.Texts(), QStringList{"Missing file: " + ProgramFolder() + "/DMVForms.ini"});
}

TEST_F(ConfigTest, StartLoadsTheListsAndClearsLastRunsFilledForms) {
    WriteIni();
    WriteFile(Cfg("DealTypes.csv"), "Key,Text\r\nN,New\r\n");
    WriteFile(Cfg("Forms.csv"), "File,Title\r\nUTA,Title App\r\n");
    // Printer and bin are left blank so that loading has to fill in the setup's own default, Back
    // Office.
    WriteFile(Cfg("Configs.csv"), "1\r\nN,New\r\n1\r\n0,1,Title App,UTA,,,1,0\r\n");
    // A filled form from an earlier run has to go, while the unrelated text file in the same
    // folder has to stay.
    WriteFile(DataRoot() + "/DMV/Reports/CMF_1_UTA.pdf", "%PDF-old");
    WriteFile(DataRoot() + "/DMV/Reports/keep.txt", "x");
    const auto setup = MakeSetup();
    EXPECT_TRUE(ExitCodes.isEmpty());
    EXPECT_EQ(setup->DealTypes().Count(), 1);
    EXPECT_EQ(setup->Reports().Count(), 1);
    ASSERT_EQ(setup->Configs().Count(), 1);
    EXPECT_EQ(setup->Configs().GetConfig(0).Choices.GetChoice(0).Printer, "Back Office");
    EXPECT_FALSE(QFile::exists(DataRoot() + "/DMV/Reports/CMF_1_UTA.pdf"));
    EXPECT_TRUE(QFile::exists(DataRoot() + "/DMV/Reports/keep.txt"));
    // The mask covers the read, write and execute bits of group and others, so the folder must be
    // open to its owner alone.
    EXPECT_EQ(QFile::permissions(setup->RptPath()) & 0x0077, 0);
    EXPECT_EQ(setup->LogPath(), DataRoot() + "/LOGS/");
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
}

// Besides turning the flag off and telling the user, the setup writes UseAcrobat=0 back, so the
// next start finds the option already off.
TEST_F(ConfigTest, NoReaderSwitchesUseAcrobatOffForGood) {
    WriteIni("[Configuration]\r\nUseAcrobat=1\r\n");
    const auto setup = MakeSetup("no-such-reader-program");
    EXPECT_FALSE(setup->AcroFlag());
    EXPECT_TRUE(setup->AcroPath().isEmpty());
    EXPECT_TRUE(Messages.Texts().contains("Adobe Acrobat Reader not installed.\rSwitching to internal viewer."));
    EXPECT_TRUE(ReadFile(ProgramFolder() + "/DMVForms.ini").contains("UseAcrobat=0"));
}

TEST_F(ConfigTest, UseAcrobatThatCannotBeWrittenStaysOffForTheRun) {
    WriteIni("[Configuration]\r\nUseAcrobat=1\r\n");
    // The ini refuses every write.
    TProfileIniFile::SetWriteHook([](QFileDevice& file) { QFile::remove(file.fileName()); });
    const auto setup = MakeSetup("no-such-reader-program");
    // The hook is static and would break the ini writes of later tests if it stayed set.
    TProfileIniFile::SetWriteHook(nullptr);
    EXPECT_TRUE(ReadFile(ProgramFolder() + "/DMVForms.ini").contains("UseAcrobat=1"));
    EXPECT_FALSE(setup->AcroFlag());
}

// The reader is given as a bare command name, and the setup has to turn it into an absolute path
// before keeping it.
TEST_F(ConfigTest, ReaderResolvesToAFullPath) {
    WriteIni("[Configuration]\r\nUseAcrobat=1\r\n");
    const auto setup = MakeSetup("sh");
    EXPECT_TRUE(setup->AcroFlag());
    EXPECT_TRUE(QFileInfo(setup->AcroPath()).isAbsolute()) << setup->AcroPath().toStdString();
}

// The ini written here contains none of these options, so the first four checks see the built-in
// defaults. Setting an option reaches the file at once, and it goes to DMVFormsCfg.Ini in the data
// folder, not to the ini in the program folder.
TEST_F(ConfigTest, IniBackedOptionsReadTheirDefaultsAndWriteThrough) {
    WriteIni();
    const auto setup = MakeSetup();
    EXPECT_FALSE(setup->ShowConfig());
    EXPECT_TRUE(setup->SkipOnPend());
    EXPECT_EQ(setup->FormsDate(), "01/01/2000 12:34:56");
    EXPECT_EQ(setup->DealKey(), "PlateTagCode");
    setup->SetShowConfig(true);
    setup->SetAutoSize(true);
    EXPECT_TRUE(ReadFile(DataRoot() + "/DMVFormsCfg.Ini").contains("ShowConfigOnPrint=1"));
    EXPECT_TRUE(setup->AutoSize());
}
}  // namespace
