// Printer settings per report group in the printer-settings ini: defaults, round trips per
// group, the shared object, printer lookup and what a report receives.
#include <QDir>
#include <QFile>

#include <QPrinterInfo>

#include "common/TempRoot.h"
#include "platform/Printers.h"
#include "reports/engine/Report.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "platform/RegistryStore.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"

namespace {

// Points the ini stores at a station folder below the temp root, so the tests work on a file of
// their own. The shared settings object is freed before and after a test, so none starts with an
// object left by another.
class PrinterSettingTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        Station = DataRoot() + "/Platewell/";
        QDir().mkpath(Station);
        SetIniStoreFolders(Station, ProgramFolder());
        FreePrinterSetting();
    }
    // Undoes SetUp from the inside out: the shared object goes first, then the ini stores, and the
    // temp root comes last.
    void TearDown() override {
        FreePrinterSetting();
        FreeIniStores();
        TTempRootTest::TearDown();
    }
    QString IniFile() const { return Station + "PLPrinter.INI"; }
    QString Station;
};

TEST_F(PrinterSettingTest, FileLiesInTheStationFolder) {
    EXPECT_EQ(TQuorPrinterSetting::DefaultFileName(), IniFile());
    EXPECT_EQ(TQuorPrinterSetting(3).Section(), "PrinterSetting3");
}

// Reading must have no side effects. Copies is asked twice to show that the first read does not
// alter the second, and after all the getters have run the ini must still not exist.
TEST_F(PrinterSettingTest, FreshStationReadsDefaultsAndCreatesNoFile) {
    for (int group = 1; group <= 4; ++group) {
        const TQuorPrinterSetting setting(group);
        EXPECT_EQ(setting.Copies(), 1) << group;
        EXPECT_EQ(setting.Copies(), 1) << group;
        EXPECT_EQ(setting.LeftMargin(), 0);
        EXPECT_EQ(setting.TopMargin(), 0);
        EXPECT_EQ(setting.PaperBinName(), "Automatically Select");
        EXPECT_EQ(setting.PaperIndex(), 0);
        EXPECT_EQ(setting.PaperLength(), 0);
        EXPECT_FALSE(setting.CustomerCopy());
        EXPECT_EQ(setting.PrinterName(), QPrinterInfo::defaultPrinterName());
    }
    EXPECT_FALSE(QFile::exists(IniFile()));
}

// All four groups are written before the first is read back, so a value landing in the wrong
// section would overwrite another group's and show up. The values derive from the group number:
// group 2 has 3 copies, margins 20 and -10, paper index 258, length 200 and the customer copy on.
// New objects do the reading, so the values have to come from the ini.
TEST_F(PrinterSettingTest, EachGroupKeepsItsOwnValues) {
    for (int group = 1; group <= 4; ++group) {
        TQuorPrinterSetting setting(group);
        setting.SetPrinterName(QString("Printer %1").arg(group));
        setting.SetCopies(group + 1);
        setting.SetLeftMargin(group * 10);
        // Negative on purpose, since a top margin below zero has to survive the text form of the
        // ini.
        setting.SetTopMargin(-group * 5);
        setting.SetPaperBinName(QString("Tray %1").arg(group));
        setting.SetPaperIndex(256 + group);
        setting.SetPaperLength(group * 100);
        setting.SetCustomerCopy(group % 2 == 0);
    }
    for (int group = 1; group <= 4; ++group) {
        const TQuorPrinterSetting setting(group);
        EXPECT_EQ(setting.PrinterName(), QString("Printer %1").arg(group));
        EXPECT_EQ(setting.Copies(), group + 1);
        EXPECT_EQ(setting.LeftMargin(), group * 10);
        EXPECT_EQ(setting.TopMargin(), -group * 5);
        EXPECT_EQ(setting.PaperBinName(), QString("Tray %1").arg(group));
        EXPECT_EQ(setting.PaperIndex(), 256 + group);
        EXPECT_EQ(setting.PaperLength(), group * 100);
        EXPECT_EQ(setting.CustomerCopy(), group % 2 == 0);
    }
    const TProfileIniFile file(IniFile());
    EXPECT_EQ(file.ReadSections(),
              (QStringList{"PrinterSetting1", "PrinterSetting2", "PrinterSetting3", "PrinterSetting4"}));
    // Reads the raw text to pin the stored format: group 2 wrote 2 + 1 copies, and a true flag is
    // kept as 1.
    EXPECT_EQ(file.ReadString("PrinterSetting2", "Copies"), "3");
    EXPECT_EQ(file.ReadString("PrinterSetting4", "CustomerCopy"), "1");
}

TEST_F(PrinterSettingTest, WriteCreatesOnlyThatGroupsSection) {
    TQuorPrinterSetting(2).SetTopMargin(50);
    ASSERT_TRUE(QFile::exists(IniFile()));
    const TProfileIniFile file(IniFile());
    EXPECT_EQ(file.ReadSections(), QStringList{"PrinterSetting2"});
    // The default of -1 differs from the written 50 and from the usual 0, so a missing key could
    // not pass for a stored value.
    EXPECT_EQ(file.ReadInteger("PrinterSetting2", "TopMargin", -1), 50);
    EXPECT_EQ(TQuorPrinterSetting(3).TopMargin(), 0);
}

// The second write goes through a separate ini object while the reference is held, so the getter
// can return 4 only by going back to the stored value.
TEST_F(PrinterSettingTest, ValuesWrittenElsewhereAreSeenAtOnce) {
    TQuorPrinterSetting& shared = GetPrinterSetting(1);
    EXPECT_EQ(shared.Copies(), 1);
    TProfileIniFile(IniFile()).WriteString("PrinterSetting1", "Copies", "4");
    EXPECT_EQ(shared.Copies(), 4) << "nothing is cached";
}

// There is one shared object, and asking for a group switches it. The reference obtained for group
// 1 therefore speaks for group 4 after the second call, so code must not keep a reference while
// another group is asked for.
TEST_F(PrinterSettingTest, SharedObjectIsRepointedAtTheAskedGroup) {
    TQuorPrinterSetting(4).SetCopies(7);
    TQuorPrinterSetting& first = GetPrinterSetting(1);
    EXPECT_EQ(first.Copies(), 1);
    TQuorPrinterSetting& second = GetPrinterSetting(4);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Section(), "PrinterSetting4");
    EXPECT_EQ(second.PrinterIndex(), 4);
    EXPECT_EQ(second.Copies(), 7);
}

// Index is the expected place in the installed list, or -1 for none; Message is the expected state
// of the flag that tells the caller to announce the default printer.
struct TLookupCase {
    const char* Name;
    const char* Printer;
    int Index;
    bool Message;
};

class PrinterLookupTest : public ::testing::TestWithParam<TLookupCase> {};

TEST_P(PrinterLookupTest, FindsTheGroupsPrinter) {
    const QStringList installed{"Office Laser", "Card Printer", "Tag Printer"};
    // Starts as true so that a false result proves the lookup clears the flag itself.
    bool undefined = true;
    EXPECT_EQ(TQuorPrinterSetting::IndexOfPrinterIn(GetParam().Printer, installed, "Card Printer", &undefined),
              GetParam().Index);
    EXPECT_EQ(undefined, GetParam().Message);
}

// An empty name takes the default, Card Printer at index 1, and raises the flag. A name that is
// set but not installed gives -1 and does not fall back to the default. The names become part of
// the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Printers, PrinterLookupTest,
                         ::testing::Values(TLookupCase{"ExactName", "Tag Printer", 2, false},
                                           TLookupCase{"LetterCaseIgnored", "tag PRINTER", 2, false},
                                           TLookupCase{"NotInstalled", "Old Dot Matrix", -1, false},
                                           TLookupCase{"EmptyTakesDefault", "", 1, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Without printers there is no default to select, so announcing one would be wrong: the flag has
// to be cleared although the name is empty.
TEST(PrinterLookup, NoPrinterInstalledGivesNoIndexAndNoMessage) {
    bool undefined = true;
    EXPECT_EQ(TQuorPrinterSetting::IndexOfPrinterIn("", {}, "", &undefined), -1);
    EXPECT_FALSE(undefined);
}

TEST_F(PrinterSettingTest, EmptyPrinterNameSaysSoWhenPrintersExist) {
    TQuorPrinterSetting setting(1);
    setting.SetPrinterName("");
    const int index = setting.IndexOfPrinter();
    // The lookup uses the printers of the machine running the test, so both situations have to be
    // accepted. The lower bound of -1 allows for a machine that has printers but no default among
    // them.
    if (!TPrinters::PrinterNames().isEmpty()) {
        EXPECT_EQ(Messages.Texts(), QStringList{"Printer was not defined.  Selecting default printer."});
        EXPECT_GE(index, -1);
    } else {
        EXPECT_EQ(index, -1);
        EXPECT_TRUE(Messages.Shown().isEmpty());
    }
}

TEST_F(PrinterSettingTest, ReportReceivesTheGroupsPrinterBinAndCopies) {
    TQuorPrinterSetting setting(3);
    setting.SetPrinterName("Not Installed Here");
    setting.SetPaperIndex(259);
    setting.SetCopies(2);
    TReport report;
    // The values were written through another object for group 3, and the shared object picks them
    // up from the same section. The unknown printer arrives as index -1, and paper index 259 is
    // passed on as a custom bin code with its switch turned on.
    GetPrinterSetting(3).SetPrinter(report);
    EXPECT_EQ(report.PrinterSettings.PrinterIndex, -1);
    EXPECT_TRUE(report.PrinterSettings.UseCustomBinCode);
    EXPECT_EQ(report.PrinterSettings.CustomBinCode, 259);
    EXPECT_EQ(report.PrinterSettings.Copies, 2);

    // The second route replaces the preset 9 copies and sets the printer index, but leaves the
    // custom bin switch off even though the group has a paper index.
    TReportPrinterSettings kitPrinter;
    kitPrinter.Copies = 9;
    GetPrinterSetting(3).SetQRPrinter(kitPrinter);
    EXPECT_EQ(kitPrinter.Copies, 2);
    EXPECT_EQ(kitPrinter.PrinterIndex, -1);
    EXPECT_FALSE(kitPrinter.UseCustomBinCode);
}

} // namespace
