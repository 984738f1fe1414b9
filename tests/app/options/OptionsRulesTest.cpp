/*
 * Checks the rules behind the options pages without opening the dialog: retention lists, key
 * filter, import settings, direct import, printer page, remote filter, document types and terminal
 * set-up. Rules that merely compute are tested with tables of cases, whose names are printed when
 * a check fails. Rules that store something run on the fixture's stores and are checked by reading
 * back through the settings or through a fresh object on the same file. Several tests follow a
 * value through load, change and save to show that nothing is lost or brought back on the way.
 */
#include "OptionsFixture.h"

#include <QDir>

#include "app/options/DirectImportConfig.h"
#include "app/options/DocTypeEditList.h"
#include "app/options/ImportSettings.h"
#include "app/options/OptionsKeyFilter.h"
#include "app/options/OptionsTerminal.h"
#include "app/options/PrinterPageRules.h"
#include "app/options/RemoteTCFilter.h"
#include "app/options/RetentionList.h"
#include "reports/printing/QuorPrinterSetting.h"
#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"

namespace {

// --- retention lists ------------------------------------------------------------------------------

struct TRetentionCase {
    const char* Behaviour;
    TRetentionList::TKind Kind;
    int Stored;
    QString Shown;      // the selected entry
    int Count;          // entries offered
    int StoredOnOk;     // after OK with the shown entry
};

TEST(RetentionListTest, ShowsTheStoredValueAndKeepsItOnOk) {
    // Count shows whether the stored value had to be added. Backups offer five entries, so 90
    // leaves five while 45 makes six; in the same way 7 is the eighth inquiry entry and 90 the
    // seventh log entry.
    const TRetentionCase cases[] = {
        {"BackupsInListSelected", TRetentionList::rlBackup, 90, "90", 5, 90},
        {"BackupsNotInListShownAsExtraEntry", TRetentionList::rlBackup, 45, "45", 6, 45},
        {"InquirySevenKeptNotPurgedSooner", TRetentionList::rlInquiry, 7, "7", 8, 7},
        {"InventoryZeroIsAnEntry", TRetentionList::rlInventory, 0, "0", 5, 0},
        {"CompletedYearEntry", TRetentionList::rlCompleted, 365, "365", 6, 365},
        {"LogsExtraEntryAtTheEnd", TRetentionList::rlLog, 90, "90", 7, 90},
    };
    for (const auto& c : cases) {
        const QStringList items = TRetentionList::Items(c.Kind, c.Stored);
        // The index counts within the list that includes the extra entry, so both calls must be
        // given the same stored value.
        const int at = TRetentionList::ShownIndex(c.Kind, c.Stored);
        // An index of -1 would mean that nothing is selected, and OK would then store the fallback
        // instead of the user's value.
        ASSERT_GE(at, 0) << c.Behaviour;
        EXPECT_EQ(items.value(at), c.Shown) << c.Behaviour;
        EXPECT_EQ(items.size(), c.Count) << c.Behaviour;
        // The way back: pressing OK without touching the list must store the number that was there
        // before.
        EXPECT_EQ(TRetentionList::StoredValue(c.Kind, items.value(at)), c.StoredOnOk) << c.Behaviour;
        // The entries stay in numeric order with the extra one among them.
        for (int i = 1; i < items.size(); ++i)
            EXPECT_LT(items[i - 1].toInt(), items[i].toInt()) << c.Behaviour;
    }
}

TEST(RetentionListTest, NothingSelectedStoresTheListsFallback) {
    // An empty text stands for a box without a selection. What is stored then depends on the list,
    // for example 60 for backups and 30 for logs.
    const std::pair<TRetentionList::TKind, int> cases[] = {
        {TRetentionList::rlBackup, 60},    {TRetentionList::rlCompleted, 60}, {TRetentionList::rlInventory, 5},
        {TRetentionList::rlInquiry, 5},    {TRetentionList::rlReports, 5},    {TRetentionList::rlImport, 5},
        {TRetentionList::rlAccounting, 30}, {TRetentionList::rlLog, 30}};
    for (const auto& [kind, fallback] : cases)
        EXPECT_EQ(TRetentionList::StoredValue(kind, QString()), fallback) << TRetentionList::Spec(kind).Name;
}

// --- key filter -------------------------------------------------------------------------------------

TEST(OptionsKeyFilterTest, FiltersByZone) {
    struct TCase {
        const char* Behaviour;
        QString Typed;
        TOptionsKeyFilter::TZone Zone;
        // No value means the key is swallowed, which is not the same as delivering an empty text.
        std::optional<QString> Delivered;
    };
    // The same minus is dropped in the filtered zone and kept in the folder zone, because a path
    // may contain it. Backspace has to pass the filter as well, or typing errors could not be
    // corrected there.
    const TCase cases[] = {
        {"LetterUpperCased", "a", TOptionsKeyFilter::kzFiltered, QString("A")},
        {"DigitPasses", "7", TOptionsKeyFilter::kzFiltered, QString("7")},
        {"BlankHashAmpersandPass", " ", TOptionsKeyFilter::kzFiltered, QString(" ")},
        {"HashPasses", "#", TOptionsKeyFilter::kzFiltered, QString("#")},
        {"AmpersandPasses", "&", TOptionsKeyFilter::kzFiltered, QString("&")},
        {"MinusDropped", "-", TOptionsKeyFilter::kzFiltered, std::nullopt},
        {"BackslashDropped", "\\", TOptionsKeyFilter::kzFiltered, std::nullopt},
        {"AtSignDropped", "@", TOptionsKeyFilter::kzFiltered, std::nullopt},
        {"BackquoteDropped", "`", TOptionsKeyFilter::kzFiltered, std::nullopt},
        {"ColonDropped", ":", TOptionsKeyFilter::kzFiltered, std::nullopt},
        {"BackspacePasses", "\b", TOptionsKeyFilter::kzFiltered, QString("\b")},
        {"FolderKeepsCase", "c", TOptionsKeyFilter::kzFolder, QString("c")},
        {"FolderKeepsSlash", "/", TOptionsKeyFilter::kzFolder, QString("/")},
        {"FolderKeepsMinus", "-", TOptionsKeyFilter::kzFolder, QString("-")},
        {"FrameKeepsLowerCase", "x", TOptionsKeyFilter::kzPassThrough, QString("x")},
        {"FrameKeepsDot", ".", TOptionsKeyFilter::kzPassThrough, QString(".")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOptionsKeyFilter::Filter(c.Typed, c.Zone), c.Delivered) << c.Behaviour;
}

TEST(OptionsKeyFilterTest, TypingAMinusBGivesAB) {
    QString field;
    // Feeds the characters one by one, as key presses arrive: a gives A, the minus gives nothing,
    // b gives B.
    for (QChar c : QStringLiteral("a-b"))
        if (const auto out = TOptionsKeyFilter::Filter(QString(c), TOptionsKeyFilter::kzFiltered))
            field += *out;
    EXPECT_EQ(field, "AB");
}

// --- import box -------------------------------------------------------------------------------------

class ImportSettingsTest : public TOptionsTest {};

TEST_F(ImportSettingsTest, ExtensionsComeFromTheDefinitionFilesInAnyCase) {
    // QZ_REY.txt has the wrong ending and OTHER.CSV the wrong beginning, so neither adds an entry.
    // The lower-case name counts and is listed in capitals, and the result is sorted.
    for (const char* name : {"QZ_REY.CSV", "QZ_KPX.CSV", "qz_abc.csv", "QZ_REY.txt", "OTHER.CSV"})
        WriteFile(ImportDir() + name, "x");
    EXPECT_EQ(TImportSettings::ExtensionList(ImportDir()), QStringList({"ABC", "KPX", "REY"}));
    // A folder that does not exist gives an empty list and no error.
    EXPECT_TRUE(TImportSettings::ExtensionList(TempPath("missing")).isEmpty());
}

TEST(ImportEnablingTest, Rules) {
    struct TCase {
        const char* Behaviour;
        QString Extension;
        // Tells an entry picked from the list from text that merely stands in the box. The last
        // case has KPX typed without being an entry and enables nothing.
        bool Selected;
        QString Xslt;
        bool ShowChecked;
        bool Folder, Logging, Show, Retain, WebSuite;
    };
    // The folder and mapping fields follow the selection alone. Logging also needs an XSLT file;
    // the list needs either that file or XLS; keeping deals needs the list option both enabled and
    // checked. That is why the second case has ShowChecked set and still no Retain.
    const TCase cases[] = {
        {"NoExtensionDisablesEverything", "", false, "", false, false, false, false, false, false},
        {"ExtensionWithoutXsltEnablesFolderOnly", "REY", true, "", true, true, false, false, false, false},
        {"XsltEnablesLoggingAndList", "REY", true, "map.xslt", false, true, true, true, false, false},
        {"RetainNeedsTheListChecked", "REY", true, "map.xslt", true, true, true, true, true, false},
        {"XlsEnablesListAndRetainWithoutXslt", "XLS", true, "", false, true, false, true, true, false},
        {"KpxEnablesWebSuite", "KPX", true, "", false, true, false, false, false, true},
        {"KpxTypedButNotAnEntry", "KPX", false, "", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const auto e = TImportSettings::Enabling(c.Extension, c.Selected, c.Xslt, c.ShowChecked);
        EXPECT_EQ(e.FolderAndMapping, c.Folder) << c.Behaviour;
        EXPECT_EQ(e.XmlLogging, c.Logging) << c.Behaviour;
        EXPECT_EQ(e.ShowList, c.Show) << c.Behaviour;
        EXPECT_EQ(e.RetainDeals, c.Retain) << c.Behaviour;
        EXPECT_EQ(e.WebSuiteBox, c.WebSuite) << c.Behaviour;
    }
}

TEST_F(ImportSettingsTest, OkTable) {
    struct TCase {
        const char* Behaviour;
        TImportSettings::TBox Box;
        bool FnIImport;
        bool DialogSetting;
        bool Logging;
        QString OrvinType;
    };
    // Starts each case from the same plain box and applies its change, so that a case names just
    // the values it is about.
    auto box = [](auto change) {
        TImportSettings::TBox b;
        b.FileTransType = "N";
        b.DirectTransType = "N";
        b.ImportBy = "DN";
        // The blanks are deliberate: the check at the end expects the stored id to be "0" without
        // them.
        b.TemplateId = " 0 ";
        change(b);
        return b;
    };
    const TCase cases[] = {
        {"ExtensionSelectedImportsFiles", box([](auto& b) {
             b.Extension = "REY";
             b.ExtensionSelected = true;
             b.FileImport = true;
             b.XsltFile = "a.xslt";
             b.ShowList = true;
             b.XmlLogging = true;
         }),
         true, true, true, "F"},
        {"FlagsFalseWithoutXslt", box([](auto& b) {
             // Both options are ticked as in the case before, but no XSLT file is set, so OK
             // stores them as false.
             b.Extension = "REY";
             b.ExtensionSelected = true;
             b.FileImport = true;
             b.ShowList = true;
             b.XmlLogging = true;
         }),
         true, false, false, "F"},
        {"DirectWithDealerSystem", box([](auto& b) {
             // A direct import counts as an import only with a dealer system chosen. The next case
             // leaves the system out: the type is still stored as D, but the import flag is false.
             b.DirectImport = true;
             b.DealerSystemSelected = true;
         }),
         true, false, false, "D"},
        {"DirectWithoutDealerSystem", box([](auto& b) { b.DirectImport = true; }), false, false, false, "D"},
        {"NothingChosenLeavesTheMode", box([](auto&) {}), false, false, false, "Q"},
    };
    for (const auto& c : cases) {
        // Q is none of the types OK writes here, so finding it afterwards proves that the type was
        // left alone. It is set again for each case because all cases share one settings object.
        Settings->SetImportOrvinType("Q");
        TImportSettings::StoreOnOk(*Settings, c.Box);
        EXPECT_EQ(Settings->FnIImport(), c.FnIImport) << c.Behaviour;
        EXPECT_EQ(Settings->ImportDialogSetting(), c.DialogSetting) << c.Behaviour;
        EXPECT_EQ(Settings->ImportXMLLogging(), c.Logging) << c.Behaviour;
        EXPECT_EQ(Settings->ImportOrvinType(), c.OrvinType) << c.Behaviour;
        EXPECT_EQ(Settings->ImportDialogSelection(), TImportSettings::DialogSelection) << c.Behaviour;
        EXPECT_EQ(Settings->ImportLastTemplateId(), "0") << c.Behaviour;
    }
}

TEST_F(ImportSettingsTest, XlsKeepsItsBoxesOnEveryClose) {
    TImportSettings::TBox box;
    box.Extension = "XLS";
    box.ShowList = true;
    box.RetainDeals = true;
    TImportSettings::StoreOnClose(*Settings, box);
    EXPECT_TRUE(Settings->ImportDialogSetting());
    EXPECT_TRUE(Settings->ImportRetainDeals());
    // Switches to another extension and to the opposite value. Had closing written it, the setting
    // would now be false; the true stored for XLS is still there.
    box.Extension = "REY";
    box.ShowList = false;
    TImportSettings::StoreOnClose(*Settings, box);
    EXPECT_TRUE(Settings->ImportDialogSetting()) << "only XLS writes on close";
}

TEST_F(ImportSettingsTest, CopartOnlyForSalvageCompanies) {
    // The lines are not in the order in which the systems are expected back, and the Copart line
    // has its extension in lower case.
    WriteFile(TblsDir() + "OrvinDirectImportExtn.txt",
              "Extn=REY,OrvinDealImportDesc=Reynolds,OrvinDealImportType=ReynoldsDirect\r\n"
              "Extn=cpt,OrvinDealImportDesc=Copart,OrvinDealImportType=GenericPush\r\n"
              "Extn=KPX,OrvinDealImportDesc=Kpx Suite,OrvinDealImportType=Kpx\r\n");
    // The last argument tells whether the company is a salvage company. With false the Copart line
    // is left out, so two of the three systems remain.
    const auto dealer = TImportSettings::ReadDealerSystems(TblsDir() + "OrvinDirectImportExtn.txt", false);
    const auto salvage = TImportSettings::ReadDealerSystems(TblsDir() + "OrvinDirectImportExtn.txt", true);
    ASSERT_EQ(dealer.size(), 2);
    EXPECT_EQ(dealer[0].Code, "Kpx");
    EXPECT_EQ(dealer[1].Code, "ReynoldsDirect");
    ASSERT_EQ(salvage.size(), 3);
    EXPECT_EQ(salvage[0].Code, "GenericPush");
    // A missing file gives an empty list, for a salvage company too.
    EXPECT_TRUE(TImportSettings::ReadDealerSystems(TblsDir() + "missing.txt", true).isEmpty());
}

class DirectImportTest : public TOptionsTest {
protected:
    // The tests refer to these by position: 0 is Copart and 1 is Reynolds.
    QList<TDealerSystem> Systems{{"GenericPush", "Copart", "CPT"}, {"ReynoldsDirect", "Reynolds", "REY"}};
};

TEST_F(DirectImportTest, DealerSystemWithoutExtensionGetsItFilledOnSelection) {
    // Direct import values are kept per company, in a section named after the company's code. The
    // extension is left out on purpose.
    Put("OrvinIMPDMS", "ReynoldsDirect", "DLR00001");
    Put("EnterpriseID", "ENT9", "DLR00001");
    Put("StoreID", "ST9", "DLR00001");
    TDirectImportConfig config(*Settings, Systems);
    // Show does more than read: finding a dealer system without an extension, it stores the
    // extension that belongs to that system, here REY.
    const auto shown = config.Show("DLR00001");
    EXPECT_EQ(shown.SystemIndex, 1);
    EXPECT_EQ(Settings->GetOrvinDMSExtn("DLR00001"), "REY");
    EXPECT_EQ(shown.EnterpriseId, "ENT9");
    EXPECT_EQ(shown.StoreId, "ST9");
}

TEST_F(DirectImportTest, SaveRefusedWithAnEmptyStoreId) {
    TDirectImportConfig config(*Settings, Systems);
    // Blanks count as an empty store id. The refusal comes before anything is written, so the
    // dealer system stays unset as well.
    EXPECT_FALSE(config.Save("DLR00001", 1, "ENT1", "  "));
    EXPECT_EQ(Messages.Texts(), QStringList{TDirectImportConfig::MissingText});
    EXPECT_TRUE(Settings->GetOrvinDMS("DLR00001").isEmpty());
    EXPECT_TRUE(config.Save("DLR00001", 1, "ENT1", "ST1"));
    EXPECT_EQ(Messages.Texts().last(), TDirectImportConfig::SavedText);
    EXPECT_EQ(config.Show("DLR00001").StoreId, "ST1");
}

TEST_F(DirectImportTest, ChangingToCopartSelectsSalvageAndStoresAtOnce) {
    TDirectImportConfig config(*Settings, Systems);
    // Filled in by the call below, which reports here that the chosen system makes the company a
    // salvage company.
    bool salvage = false;
    const auto shown = config.ChangeDealerSystem("DLR00001", 0, "E", "S", salvage);
    EXPECT_TRUE(salvage);
    EXPECT_EQ(shown.SystemIndex, 0);
    // No Save was called: the change of system stores its code and its extension by itself.
    EXPECT_EQ(Settings->GetOrvinDMS("DLR00001"), "GenericPush");
    EXPECT_EQ(Settings->GetOrvinDMSExtn("DLR00001"), "CPT");
}

TEST_F(DirectImportTest, DeletedOnlyOnYes) {
    TDirectImportConfig config(*Settings, Systems);
    ASSERT_TRUE(config.Save("DLR00001", 1, "ENT1", "ST1"));
    // Cancel must work like No; testing for anything but No would delete on Cancel.
    for (int answer : {int(mrNo), int(mrCancel)}) {
        Messages.QueueAnswer(answer);
        EXPECT_FALSE(config.Delete("DLR00001", 1));
        EXPECT_EQ(Settings->GetOrvinDMS("DLR00001"), "ReynoldsDirect") << answer;
    }
    Messages.QueueAnswer(mrYes);
    EXPECT_TRUE(config.Delete("DLR00001", 1));
    EXPECT_TRUE(Settings->GetOrvinDMS("DLR00001").isEmpty());
    EXPECT_EQ(Messages.Texts().last(), TDirectImportConfig::DeletedText);
    // Deleting takes the enterprise and store ids along with the dealer system, so a later Show
    // finds neither.
    const auto shown = config.Show("DLR00001");
    EXPECT_TRUE(shown.EnterpriseId.isEmpty());
    EXPECT_TRUE(shown.StoreId.isEmpty());
}

// --- printer page -------------------------------------------------------------------------------------

class PrinterPageTest : public TOptionsTest {
protected:
    // Builds a new rules object on the same stores each time, which is how a test plays the next
    // opening of the page.
    TPrinterPageRules Rules() { return TPrinterPageRules(*Registry, ConfigIni(), PrinterIni()); }
    // Returns a reference into the list it was given, so that list must live as long as the result
    // is used. A temporary list is fine within a single expression.
    const TPrinterPageRules::TValues& Group(const QList<TPrinterPageRules::TValues>& values, int group) {
        for (const auto& v : values)
            if (v.Group == group)
                return v;
        // Static, so that the reference stays valid after the return. A group that is not found
        // reads as an empty entry, and the caller's comparison then fails without a crash.
        static TPrinterPageRules::TValues none;
        return none;
    }
};

TEST_F(PrinterPageTest, OlderConfigSectionWinsThenIsErasedOnOk) {
    // The current printer file names one printer and the older section another, so the result of
    // Load shows which of them wins.
    TQuorPrinterSetting(3, PrinterIni()).SetPrinterName("Front Desk");
    Put("Name", "Tag Printer", "Marlow Temp Tag Printer");
    Put("T_Margin", "12", "Marlow Temp Tag Printer");
    // Text that is not a number is read as margin 0.
    Put("L_Margin", "junk", "Marlow Temp Tag Printer");
    auto rules = Rules();
    const auto values = rules.Load();
    EXPECT_EQ(Group(values, 3).Printer, "Tag Printer");
    EXPECT_EQ(Group(values, 3).Top, "12");
    EXPECT_EQ(Group(values, 3).Left, "0");
    rules.Save(values);
    // Once the values are in the printer file the older section has to go, since it would win
    // again at the next Load.
    EXPECT_FALSE(ConfigIni().File().SectionExists("Marlow Temp Tag Printer"));
    EXPECT_EQ(TQuorPrinterSetting(3, PrinterIni()).PrinterName(), "Tag Printer");
    EXPECT_EQ(TQuorPrinterSetting(3, PrinterIni()).TopMargin(), 12);
}

TEST_F(PrinterPageTest, OlderRegistryValueWinsThenIsRemovedOnOk) {
    const QString key = TPrinterPageRules::RegistryRoot + "Marlow Report Printer";
    Registry->WriteString(key, "Name", "Tag Printer");
    // Older margins may have decimals; 2.6 is rounded to 3 when read.
    Registry->WriteString(key, "L_Margin", "2.6");
    // A key that opens hides the CONFIG.INI section, even for a value the key lacks.
    Put("PaperBin", "9", "Marlow Report Printer");
    auto rules = Rules();
    EXPECT_EQ(rules.ReadOldPrinterSetting("Marlow Report Printer", "L_Margin"), QString("3"));
    // The 9 in CONFIG.INI is not used as a fallback, because the registry key exists.
    EXPECT_EQ(rules.ReadOldPrinterSetting("Marlow Report Printer", "PaperBin"), std::nullopt);
    auto values = rules.Load();
    EXPECT_EQ(Group(values, 1).Printer, "Tag Printer");
    // The first entry is the one for group 1, which the last check reads back.
    values[0].Printer = "Front Desk";
    rules.Save(values);
    // If the key survived, its Tag Printer would override the saved Front Desk at the next
    // opening.
    EXPECT_FALSE(Registry->KeyExists(key));
    EXPECT_EQ(Group(Rules().Load(), 1).Printer, "Front Desk") << "the user's choice holds at the next opening";
}

TEST_F(PrinterPageTest, MarginsAtOpeningAndOnOk) {
    // Groups 2 and 4 both start with stored zeros, so any difference between them comes from the
    // rules.
    TQuorPrinterSetting card(2, PrinterIni());
    card.SetTopMargin(0);
    card.SetLeftMargin(0);
    TQuorPrinterSetting stickers(4, PrinterIni());
    stickers.SetTopMargin(0);
    stickers.SetLeftMargin(0);
    auto rules = Rules();
    auto values = rules.Load();
    // For group 2 a zero margin is replaced by 55 and 145 when loading; saving the page then makes
    // these the stored margins.
    EXPECT_EQ(Group(values, 2).Top, "55");
    EXPECT_EQ(Group(values, 2).Left, "145");
    EXPECT_EQ(Group(values, 4).Top, "0") << "no replacement for stickers";
    for (auto& v : values)
        if (v.Group == 4)
            v.Top.clear();
    rules.Save(values);
    EXPECT_EQ(TQuorPrinterSetting(2, PrinterIni()).TopMargin(), 55);
    EXPECT_EQ(TQuorPrinterSetting(2, PrinterIni()).LeftMargin(), 145);
    EXPECT_EQ(TQuorPrinterSetting(4, PrinterIni()).TopMargin(), 0) << "an empty margin stores 0";
}

TEST_F(PrinterPageTest, TestMarginsAreStoredAtOnce) {
    auto rules = Rules();
    // The left margin comes first and the top margin second. The x is not a number, so the top
    // margin is stored as 0, and no Save is needed.
    rules.StoreTestMargins("30", "x");
    EXPECT_EQ(TQuorPrinterSetting(3, PrinterIni()).LeftMargin(), 30);
    EXPECT_EQ(TQuorPrinterSetting(3, PrinterIni()).TopMargin(), 0);
}

// --- remote title clerk filter --------------------------------------------------------------------------

TEST(RemoteTCFilterTest, ExcludedMakeOnLineTwoGoesToFieldsNineAndTen) {
    TRemoteTCFilter filter;
    // Gives each of the four lines an explicit exclude value, so the text below does not depend on
    // defaults.
    for (int line = 0; line < 4; ++line)
        filter.SetExclude(line, false);
    filter.SetField(1, TRemoteTCFilter::fMake, "FORD");
    filter.SetExclude(1, true);
    const QStringList fields = filter.Text().split(',');
    ASSERT_EQ(fields.size(), 20);
    EXPECT_EQ(fields[8], "TRUE");
    EXPECT_EQ(fields[9], "FORD");
    // Parsing the text and writing it again must give the same text, or the filter would change
    // each time it is opened and saved.
    const TRemoteTCFilter back = TRemoteTCFilter::Parse(filter.Text());
    EXPECT_TRUE(back.Exclude(1));
    EXPECT_FALSE(back.Exclude(0));
    EXPECT_EQ(back.Field(1, TRemoteTCFilter::fMake), "FORD");
    EXPECT_EQ(back.Text(), filter.Text());
}

TEST(RemoteTCFilterTest, AskedToEditOnlyForAnEmptyRemoteFilter) {
    // Twenty fields in which nothing but the exclude marks at 3, 8, 13 and 18 is filled. Such a
    // filter matches nothing and counts as empty.
    const QString onlyExcludes = ",,,TRUE,,,,,TRUE,,,,,FALSE,,,,,FALSE,";
    EXPECT_TRUE(TRemoteTCFilter::AskToEdit(3, onlyExcludes));
    EXPECT_TRUE(TRemoteTCFilter::AskToEdit(3, QString()));
    // The same empty filter raises no question at station type 2.
    EXPECT_FALSE(TRemoteTCFilter::AskToEdit(2, onlyExcludes));
    // One make at index 9 is enough for the filter to count as filled.
    EXPECT_FALSE(TRemoteTCFilter::AskToEdit(3, ",,,FALSE,,,,,FALSE,FORD,,,,FALSE,,,,,FALSE,"));
}

// --- document types -----------------------------------------------------------------------------------

class DocTypesTest : public TOptionsTest {};

TEST_F(DocTypesTest, UncheckAndPagesThenSave) {
    TProfileIniFile& ini = Settings->DocTypeINI();
    // Written before BILL OF SALE but listed after it, so this entry has index 1 in the checks
    // below.
    ini.WriteString("ALL_DOC_TYPES", "POWER OF ATTORNEY", "1,2,POA");
    // Only two of the three fields are present; the code is missing.
    ini.WriteString("ALL_DOC_TYPES", "BILL OF SALE", "0,1");
    TDocTypeEditList list;
    list.Load(ini);
    ASSERT_EQ(list.Entries().size(), 2);
    EXPECT_EQ(list.Entries()[1].Name, "POWER OF ATTORNEY");
    EXPECT_TRUE(list.Checked(1));
    EXPECT_EQ(list.Entries()[1].Values.Pages, "2");
    EXPECT_TRUE(list.Entries()[0].Values.Code.isEmpty()) << "a missing field reads empty";
    list.SetChecked(1, false);
    EXPECT_TRUE(list.SetPages(1, "3"));
    list.Save(ini);
    EXPECT_EQ(Messages.Texts(), QStringList{TDocTypeEditList::SavedText});
    // Reads the file through a new object, which shows that Save reached the disk.
    const TProfileIniFile reread(ini.FileName());
    EXPECT_EQ(reread.ReadString("ALL_DOC_TYPES", "POWER OF ATTORNEY"), "0,3,POA");
    EXPECT_EQ(reread.ReadString("ALL_DOC_TYPES", "BILL OF SALE"), "0,1,") << "Save writes all three fields";
}

TEST_F(DocTypesTest, MoreThanTenPagesRefused) {
    Settings->DocTypeINI().WriteString("ALL_DOC_TYPES", "TITLE", "1,4,TT");
    TDocTypeEditList list;
    list.Load(Settings->DocTypeINI());
    // Eleven is over the limit of ten: the user is told and the old page count stays.
    EXPECT_FALSE(list.SetPages(0, "11"));
    EXPECT_EQ(Messages.Texts(), QStringList{TDocTypeEditList::PagesLimitText});
    EXPECT_EQ(list.Entries()[0].Values.Pages, "4");
    // Empty is accepted, so the user can leave the field, but the 4 is not overwritten.
    EXPECT_TRUE(list.SetPages(0, ""));
    EXPECT_EQ(list.Entries()[0].Values.Pages, "4") << "an empty field changes nothing";
}

// --- terminal re-initialisation -----------------------------------------------------------------------

class TerminalTest : public TOptionsTest {};

TEST_F(TerminalTest, TerminalIdOnlyWithGhostedSecurity) {
    for (bool ghosted : {true, false}) {
        Put("GhostedSystemSecurity", ghosted ? "1" : "0");
        QStringList call;
        TOptionsServices s = Services();
        // Longer than what is passed on: the call below is expected to receive the first 15
        // characters, 5.4.0.123456789.
        s.Version = [] { return QStringLiteral("5.4.0.123456789012345"); };
        s.MarlowCode = [] { return QStringLiteral("DLR00001"); };
        s.TerminalId = [] { return QStringLiteral("TERM0042"); };
        s.InitTerminal2 = [&call](const QString& code, const QString& version, const QString& key, const QString& id) {
            // Records the arguments in the order received. The returned 0 means success, on which
            // Reinitialise reports true.
            call = {code, version, key, id};
            return 0;
        };
        ASSERT_TRUE(TOptionsTerminal::Reinitialise(s));
        // The TerminalId service answers in both rounds, but its id is passed on only with ghosted
        // security; otherwise the last argument is empty.
        EXPECT_EQ(call, QStringList({"DLR00001", "5.4.0.123456789", "\\Software\\Marlow\\Platewell",
                                     ghosted ? "TERM0042" : ""}))
            << ghosted;
    }
    // Without the InitTerminal2 callback nothing can be initialised, so the result must be false.
    TOptionsServices none = Services();
    EXPECT_FALSE(TOptionsTerminal::Reinitialise(none)) << "no library, no claim of success";
}

} // namespace
