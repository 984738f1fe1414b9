/*
 * Checks how TGlobal reads and writes the program's settings in the configuration INI file. One
 * table reads settings with no file present, another writes them and looks at the stored text. The
 * single tests cover keys that depend on a company or customer, values computed or rewritten on
 * reading, and the neighbouring Orvin and document type files. Many tests use TGlobal for one
 * direction and a separate TProfileIniFile for the other, so an error shared by getter and setter
 * cannot hide.
 */
#include "ShellTest.h"
#include "shell/Global.h"
#include "shell/ProfileIniFile.h"

#include <functional>

namespace {
class GlobalTest : public TShellTest {
protected:
    QString Ini() const { return QString::fromLatin1(ReadFile(ConfigPath())); }
    // Goes round Global's setters, so text can be planted that a setter would have adjusted. It
    // may be called between two reads, since Global picks up the change.
    void Put(const QString& key, const QString& text, const QString& section = "APPLICATION") {
        TProfileIniFile(ConfigPath()).WriteString(section, key, text);
    }
    TGlobal Global;
};

// With no CONFIG.INI at all every property gives the default of the key table.
struct TDefaultCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* Behaviour;
    // Takes the TGlobal as an argument because the table is built before any fixture exists. The
    // QVariant lets properties of different types share one table.
    std::function<QVariant(TGlobal&)> Read;
    QVariant Expected;
};

// Two rows depend on the test clock, which stands at 12/17/2026 9:00 AM: LastDateProcessed gives
// that day at 0:00, LastTimeOfflineSyncProcessed the full time. Moving the clock means changing
// both.
std::vector<TDefaultCase> DefaultCases() {
    return {
        {"FilePurgeDays60", [](TGlobal& g) { return QVariant(g.FilePurgeDays()); }, 60},
        {"DocImageTypeJpeg", [](TGlobal& g) { return QVariant(g.DOCIMAGETYPE()); }, "JPEG"},
        {"StateCodeforOrvin40", [](TGlobal& g) { return QVariant(g.StateCodeforOrvin()); }, "40"},
        {"DirectImportBySN", [](TGlobal& g) { return QVariant(g.DirectImpDefaultImportBy()); }, "SN"},
        {"RegProcTypeTwoStep", [](TGlobal& g) { return QVariant(g.RegProcType()); }, 1},
        {"InventoryPurgeDays5", [](TGlobal& g) { return QVariant(g.InventoryPurgeDays()); }, 5},
        {"AccountingPurgeDays30", [](TGlobal& g) { return QVariant(g.AccountingPurgeDays()); }, 30},
        {"LogSizeLimit50", [](TGlobal& g) { return QVariant(g.LogSizeLimit()); }, 50},
        {"OfflineSyncInterval3600", [](TGlobal& g) { return QVariant(g.OfflineSyncIntervalInSeconds()); }, 3600},
        {"MigrateRegt2True", [](TGlobal& g) { return QVariant(g.MigrateRegt2Data()); }, true},
        {"DidWelcomeTrueText", [](TGlobal& g) { return QVariant(g.DidWelcome()); }, "True"},
        {"HoverHelpOn", [](TGlobal& g) { return QVariant(g.HoverHelp()); }, true},
        {"MessageDisplayOff", [](TGlobal& g) { return QVariant(g.MessageDisplay()); }, false},
        {"FullPrintShow", [](TGlobal& g) { return QVariant(g.FullPrint()); }, 1},
        {"LastTemplateUsed1", [](TGlobal& g) { return QVariant(g.LAstTemplateUSed()); }, 1},
        {"ImportOrvinTypeFile", [](TGlobal& g) { return QVariant(g.ImportOrvinType()); }, "F"},
        {"ImportLastTemplateId0", [](TGlobal& g) { return QVariant(g.ImportLastTemplateId()); }, "0"},
        {"MaxDocSize1024", [](TGlobal& g) { return QVariant(g.MaxDocSize()); }, 1024},
        {"MaxDocDimension2000", [](TGlobal& g) { return QVariant(g.MaxDocDimension()); }, 2000},
        {"PrintOldRegCardOffAfter2005", [](TGlobal& g) { return QVariant(g.PrintOldRegCard()); }, false},
        {"LastDateProcessedToday", [](TGlobal& g) { return QVariant(g.LastDateProcessed()); },
         QDateTime(QDate(2026, 12, 17), QTime(0, 0))},
        {"OfflineSyncProcessedNow", [](TGlobal& g) { return QVariant(g.LastTimeOfflineSyncProcessed()); },
         QDateTime(QDate(2026, 12, 17), QTime(9, 0))},
        {"PrintUTAFormOff", [](TGlobal& g) { return QVariant(g.PrintUTAForm()); }, false},
    };
}

// WithParamInterface and not TestWithParam, because the latter would bring a second
// ::testing::Test base beside the one TShellTest already has.
class GlobalDefaultTest : public GlobalTest, public ::testing::WithParamInterface<TDefaultCase> {};

TEST_P(GlobalDefaultTest, MissingFileGivesKeyTableDefault) {
    EXPECT_EQ(GetParam().Read(Global), GetParam().Expected);
    EXPECT_FALSE(QFile::exists(ConfigPath()));
}

INSTANTIATE_TEST_SUITE_P(KeyTable, GlobalDefaultTest, ::testing::ValuesIn(DefaultCases()),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// Each write lands in its own key and section, in the text form of its type.
struct TKeyCase {
    const char* Behaviour;
    std::function<void(TGlobal&)> Write;
    const char* Section;
    // The name in the file, which can differ from the method's: SetDidWelcome writes DoWelcome,
    // and SetMigrateRegt2Data writes MigrateRegt2.
    const char* Key;
    const char* Text;
};

// Some setters change what they are given. /srv/backup gains a final delimiter, an empty TransType
// becomes N, and 0:30:00 is stored as 12:30:02 AM because two seconds are added. The Ostrel id
// stays in APPLICATION with the customer in the key, Ostrel_D plus CMF77, while the other customer
// settings use the customer as section.
std::vector<TKeyCase> KeyCases() {
    return {
        {"UserIdKey", [](TGlobal& g) { g.SetUserId("CLERK7"); }, "APPLICATION", "UserID", "CLERK7"},
        {"MigrateRegt2Key", [](TGlobal& g) { g.SetMigrateRegt2Data(false); }, "APPLICATION", "MigrateRegt2", "0"},
        {"DidWelcomeKey", [](TGlobal& g) { g.SetDidWelcome("5.1"); }, "APPLICATION", "DoWelcome", "5.1"},
        {"AccountingPurgeKey", [](TGlobal& g) { g.SetAccountingPurgeDays(14); }, "APPLICATION", "AcctPurgeDays", "14"},
        {"LastTemplateKey", [](TGlobal& g) { g.SetLAstTemplateUSed(3); }, "APPLICATION", "LastTemplateUsed", "3"},
        {"ImportExtKey", [](TGlobal& g) { g.SetImportExt("REY"); }, "APPLICATION", "ImportExt", "REY"},
        {"OrvinTypeKey", [](TGlobal& g) { g.SetImportOrvinType("D"); }, "APPLICATION", "OrvinImportType", "D"},
        {"ConsolidatedKey", [](TGlobal& g) { g.SetDirectImpConsolidated("C1"); }, "APPLICATION", "OrvinImpConsolidated", "C1"},
        {"BackupDirGetsDelimiter", [](TGlobal& g) { g.SetBackupDir("/srv/backup"); }, "APPLICATION", "BackupDir", "/srv/backup/"},
        {"EmptyBackupDirStaysEmpty", [](TGlobal& g) { g.SetBackupDir(""); }, "APPLICATION", "BackupDir", ""},
        {"ImportDirGetsDelimiter", [](TGlobal& g) { g.SetImportDir("/srv/in"); }, "APPLICATION", "ImportDir", "/srv/in/"},
        {"EmptyFileTransTypeStoresN", [](TGlobal& g) { g.SetFileImpDefaultImportTransType(""); }, "APPLICATION",
         "FilImpDefaultImportTransType", "N"},
        {"EmptyDirectTransTypeStoresN", [](TGlobal& g) { g.SetDirectImpDefaultImportTransType(""); }, "APPLICATION",
         "DirImpDefaultImportTransType", "N"},
        {"NextDailyTimePlusSeconds",
         [](TGlobal& g) { g.SetNextDailyProcessingTime(QDateTime(QDate(2026, 12, 18), QTime(0, 30))); }, "APPLICATION",
         "NextDailyProcessingTime", "12/18/2026 12:30:02 AM"},
        {"EnterpriseIdInCustomerSection", [](TGlobal& g) { g.SetEnterpriseID("CMF77", "E1"); }, "CMF77", "EnterpriseID", "E1"},
        {"StoreIdInCustomerSection", [](TGlobal& g) { g.SetStoreID("CMF77", "S1"); }, "CMF77", "StoreID", "S1"},
        {"DmsInCustomerSection", [](TGlobal& g) { g.SetOrvinDMS("CMF77", "GenericPush"); }, "CMF77", "OrvinIMPDMS", "GenericPush"},
        {"DmsExtnInCustomerSection", [](TGlobal& g) { g.SetOrvinDMSExtn("CMF77", "KPX"); }, "CMF77", "DMSExtn", "KPX"},
        {"OstrelDealerIdSuffixed", [](TGlobal& g) { g.SetOstrelDealerID("CMF77", "D9"); }, "APPLICATION", "Ostrel_DCMF77", "D9"},
    };
}

class GlobalKeyTest : public GlobalTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(GlobalKeyTest, WriteLandsInItsKey) {
    const TKeyCase& c = GetParam();
    c.Write(Global);
    // A separate reader shows that the value has reached the disk. The optional tells a key stored
    // with empty text from a missing key, which the EmptyBackupDirStaysEmpty row needs.
    const auto value = TProfileIniFile(ConfigPath()).ReadValue(c.Section, c.Key);
    ASSERT_TRUE(value.has_value()) << Ini().toStdString();
    EXPECT_EQ(*value, QString::fromLatin1(c.Text));
}

INSTANTIATE_TEST_SUITE_P(KeyTable, GlobalKeyTest, ::testing::ValuesIn(KeyCases()),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

TEST_F(GlobalTest, RegProcTypeIgnoresFile) {
    Put("RegProcType", "0");
    EXPECT_EQ(Global.RegProcType(), 1);
}

// The planted 41 and 4096 differ from the defaults 40 and 1024 in DefaultCases, so a getter that
// ignored the file would fail here.
TEST_F(GlobalTest, ReadOnlyKeysAreReadFromFile) {
    Put("GhostedSystemSecurity", "1");
    Put("EnhancedExceptionHandling", "1");
    Put("RPTDecal", "1");
    Put("StateCodeforOrvin", "41");
    Put("maxdocsize", "4096");
    EXPECT_TRUE(Global.GhostedSystemSecurity());
    EXPECT_TRUE(Global.EnhancedExceptionHandling());
    EXPECT_TRUE(Global.RPTDecal());
    EXPECT_EQ(Global.StateCodeforOrvin(), "41");
    EXPECT_EQ(Global.MaxDocSize(), 4096);
}

TEST_F(GlobalTest, StoredTimeShortlyAfterMidnightIsKept) {
    Put("NextDailyProcessingTime", "12/18/2026 12:30:00 AM");
    EXPECT_EQ(Global.NextDailyProcessingTime(), QDateTime(QDate(2026, 12, 18), QTime(0, 30)));
}

// A stored time late in the evening is not accepted; each read proposes one around the midnight
// after the clock's day. The window runs from 43 min 12 s before that midnight, 0.03 of a day, to
// 1 h 40 min 48 s after it, 0.07 of a day.
TEST_F(GlobalTest, OtherStoredTimeGivesFreshProposalEachRead) {
    Put("NextDailyProcessingTime", "12/18/2026 11:30:00 PM");
    const QDateTime earliest(QDate(2026, 12, 17), QTime(23, 16, 48));
    const QDateTime latest(QDate(2026, 12, 18), QTime(1, 40, 48));
    QSet<QDateTime> seen;
    for (int i = 0; i < 40; ++i) {
        const QDateTime t = Global.NextDailyProcessingTime();
        EXPECT_GE(t, earliest);
        EXPECT_LE(t, latest);
        seen.insert(t);
    }
    // Two different values in 40 reads already show that the proposal is drawn anew; single draws
    // may still agree by chance.
    EXPECT_GT(seen.size(), 1);
}

// The two seconds are added on writing only. The hour matters too: 1 AM still counts as shortly
// after midnight, so the stored time is kept.
TEST_F(GlobalTest, NextDailyTimeRoundTripsThroughWrite) {
    Global.SetNextDailyProcessingTime(QDateTime(QDate(2026, 12, 18), QTime(1, 0)));
    EXPECT_EQ(Global.NextDailyProcessingTime(), QDateTime(QDate(2026, 12, 18), QTime(1, 0, 2)));
}

// The company id is part of the key, LogoID3 for company 3. Company 4 therefore finds no entry,
// and 17 is found again after switching back.
TEST_F(GlobalTest, LogoIdFollowsActiveCompany) {
    Global.SetActiveCompanyId(3);
    Global.SetLogoId("17");
    EXPECT_TRUE(Ini().contains("LogoID3=17"));
    Global.SetActiveCompanyId(4);
    EXPECT_EQ(Global.LogoId(), "");
    Global.SetActiveCompanyId(3);
    EXPECT_EQ(Global.LogoId(), "17");
}

TEST_F(GlobalTest, AccountingInterfaceFollowsActiveCompany) {
    Global.SetActiveCompanyId(2);
    Global.SetAcctgIntrfcType("KPX");
    EXPECT_TRUE(Ini().contains("AcctIntrfcType2=KPX"));
}

TEST_F(GlobalTest, ImportLastTemplateFollowsCurrentCompany) {
    TGlobalEnvironment env;
    int company = 5;
    // Captured by reference, so the later change to 6 reaches Global without another
    // SetEnvironment. The callback is asked at each use, not once.
    env.CurrentCompanyId = [&] { return company; };
    Global.SetEnvironment(env);
    Global.SetImportLastTemplateId("12");
    EXPECT_TRUE(Ini().contains("ImportLastTemplateId5=12"));
    company = 6;
    EXPECT_EQ(Global.ImportLastTemplateId(), "0");
}

TEST_F(GlobalTest, ImportDirDefaultsToImportFolderAndAlwaysEndsInDelimiter) {
    EXPECT_EQ(Global.ImportDir(), ProgramFolder() + "/IMPORT/");
    // SetImportDir would add the final delimiter itself; planted this way, the slash has to come
    // from the getter.
    Put("ImportDir", "/srv/deals");
    EXPECT_EQ(Global.ImportDir(), "/srv/deals/");
}

TEST_F(GlobalTest, OldDealerSystemCodesAreRewritten) {
    Put("OrvinIMPDMS", "Copart", "CMF1");
    Put("OrvinIMPDMS", "ReyBatch", "CMF2");
    EXPECT_EQ(Global.GetOrvinDMS("CMF1"), "GenericPush");
    EXPECT_EQ(Global.GetOrvinDMS("CMF2"), "ReynoldsDirect");
    // The getter also saves the new code in the customer's section, so this read changes the file.
    EXPECT_EQ(TProfileIniFile(ConfigPath()).ReadString("CMF1", "OrvinIMPDMS"), "GenericPush");
    EXPECT_EQ(Global.GetOrvinDMS(""), "");
}

struct TRoyaltyCase {
    const char* Behaviour;
    const char* OrvinType;
    const char* Xslt;
    const char* Extension;
    const char* Expected;
};

// The code is the extension plus one letter. M or an empty extension gives MANM whatever the
// import type, so D with M is still MANM. Otherwise type D, in either case, turns KPX into KPXD.
// Type F turns REY into REYX when an XSLT file is set and into REYC when none is.
const TRoyaltyCase RoyaltyCases[] = {
    {"ManualEntry", "F", "", "M", "MANM"},
    {"EmptyExtensionIsManual", "F", "", "", "MANM"},
    {"FileImportWithXslt", "F", "map.xsl", "REY", "REYX"},
    {"PlainFileImport", "F", "", "REY", "REYC"},
    {"DirectImportAnyCase", "d", "", "KPX", "KPXD"},
    {"DirectImportKeepsManual", "D", "", "M", "MANM"},
};

class RoyaltyTest : public GlobalTest, public ::testing::WithParamInterface<TRoyaltyCase> {};

TEST_P(RoyaltyTest, ImportOriginCode) {
    const TRoyaltyCase& c = GetParam();
    Global.SetImportOrvinType(c.OrvinType);
    Global.SetImportXSLTFile(c.Xslt);
    EXPECT_EQ(Global.GetRoyaltyCalcFlag(c.Extension), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Origins, RoyaltyTest, ::testing::ValuesIn(RoyaltyCases),
                         [](const auto& info) { return std::string(info.param.Behaviour); });

// With type D the extension passed in can be overruled. The customer code CMF9 leads to its dealer
// system ReynoldsDirect, the list line for that system gives Extn=REY, and D is added: REYD, with
// no trace of XYZ. The KPXD row in RoyaltyCases runs without this list and keeps its own
// extension.
TEST_F(GlobalTest, DirectImportExtensionComesFromTableFolderList) {
    QDir().mkpath(TempPath("tbls"));
    WriteFile(TempPath("tbls/OrvinDirectImportExtn.txt"),
              "OrvinDealImportType=GenericPush,Extn=GEN\r\nOrvinDealImportType=ReynoldsDirect,Extn=REY\r\n");
    TGlobalEnvironment env;
    env.TblsPath = TempPath("tbls");
    env.CurrentMarlowCode = [] { return QString("CMF9"); };
    Global.SetEnvironment(env);
    Global.SetOrvinDMS("CMF9", "ReynoldsDirect");
    Global.SetImportOrvinType("D");
    EXPECT_EQ(Global.GetRoyaltyCalcFlag("XYZ"), "REYD");
}

TEST_F(GlobalTest, OrvinFileSavedLoadedAndDeleted) {
    EXPECT_EQ(Global.OrvinIniFileName(), ConfigDir() + "/PLCONFIGOrvin.INI");
    ASSERT_TRUE(Global.SaveOrvinConfigValues("CMF5", "GenericPush", "ENT1", "ST1", "GEN"));
    QString ent, store;
    Global.LoadOrvinConfigData("CMF5", "GEN", ent, store);
    EXPECT_EQ(ent, "ENT1");
    EXPECT_EQ(store, "ST1");
    EXPECT_EQ(Global.GetEnterpriseID("CMF5"), "ENT1");
    EXPECT_EQ(Global.GetOrvinDMSExtn("CMF5"), "GEN");
    Global.DeleteOrvinConfigData("CMF5", "GEN");
    // ent still holds ENT1 from the first load, so an empty result shows that loading overwrites
    // its output even when nothing is stored.
    Global.LoadOrvinConfigData("CMF5", "GEN", ent, store);
    EXPECT_EQ(ent, "");
}

TEST_F(GlobalTest, BlankDealerSystemLeavesOrvinFileAlone) {
    ASSERT_TRUE(Global.SaveOrvinConfigValues("CMF5", " ", "ENT1", "ST1", "GEN"));
    EXPECT_FALSE(QFile::exists(Global.OrvinIniFileName()));
}

TEST_F(GlobalTest, SaveOrvinReportsFailureAsFalse) {
    // This folder is never created, so the file cannot be written. An exception escaping the call
    // would fail the test too.
    SetIniStoreFolders(TempPath("gone"), ProgramFolder());
    EXPECT_FALSE(Global.SaveOrvinConfigValues("CMF5", "GenericPush", "E", "S", "GEN"));
}

TEST_F(GlobalTest, DocTypeFileBesideConfig) {
    TProfileIniFile& docs = Global.DocTypeINI();
    EXPECT_EQ(docs.FileName(), ConfigDir() + "/DocT.ini");
    EXPECT_EQ(&docs, &Global.DocTypeINI());
    docs.WriteString("ALL_DOC_TYPES", "POWER OF ATTORNEY", "1,2,POA");
    // Stored in capitals and asked for in small letters: the lookup ignores case. DocValues then
    // splits 1,2,POA into its three parts.
    const TDOCValues v = TGlobal::DocValues(docs.ReadString("ALL_DOC_TYPES", "power of attorney"));
    EXPECT_EQ(v.Enabled, "1");
    EXPECT_EQ(v.Pages, "2");
    EXPECT_EQ(v.Code, "POA");
}

// A station without its own document types starts with the ones shipped beside the program; a
// list of its own is never replaced.
TEST_F(GlobalTest, MissingDocTypeFileStartsAsTheShippedOne) {
    WriteFile(ProgramFolder() + "/DocT.ini", "[ALL_DOC_TYPES]\nBILL OF SALE=1,1,BOS\nLIEN RELEASE=0,2,LRL\n");
    for (bool own : {false, true}) {
        // Without this the second pass would add OWN TYPE to the file left by the first and find
        // three names.
        QFile::remove(ConfigDir() + "/DocT.ini");
        if (own)
            TProfileIniFile(ConfigDir() + "/DocT.ini").WriteString("ALL_DOC_TYPES", "OWN TYPE", "1,1,OWN");
        // A new object for each pass, because a TGlobal keeps the document type file object it has
        // once handed out.
        TGlobal global;
        TProfileIniFile& docs = global.DocTypeINI();
        const QStringList names = docs.ReadSection("ALL_DOC_TYPES");
        EXPECT_EQ(names, own ? QStringList{"OWN TYPE"} : (QStringList{"BILL OF SALE", "LIEN RELEASE"})) << own;
        EXPECT_TRUE(QFile::exists(ConfigDir() + "/DocT.ini")) << own;
    }
}

TEST_F(GlobalTest, ProductTextsComeFromStringLibrary) {
    auto library = std::make_unique<TStringLibrary>();
    library->AddString(19002, "  7.2.1  ");
    library->AddString(19003, "QZ0702 ");
    library->AddString(19005, "V0702SP1");
    library->AddString(23001, " https://lien.example.test/ws ");
    TGlobalEnvironment env;
    env.StringLibrary = TStringLibrary::Register(std::move(library));
    Global.SetEnvironment(env);
    EXPECT_EQ(Global.QuorVersion(), "7.2.1");
    EXPECT_EQ(Global.ProdVer(), "QZ0702 ");
    // From V0702SP1 only the four digits are kept, behind the prefix Ver; SP1 is dropped.
    EXPECT_EQ(Global.TblVer(), "Ver0702");
    EXPECT_EQ(Global.LienholderURL(), "https://lien.example.test/ws");
    EXPECT_TRUE(Global.DoWelcome());
    // DoWelcome compares the stored text with the current version. The default True is not 7.2.1,
    // so the welcome is due until this write.
    Global.SetDidWelcome(Global.QuorVersion());
    EXPECT_FALSE(Global.DoWelcome());
}

TEST_F(GlobalTest, ProductTextWithoutLibrarySaysSo) {
    EXPECT_EQ(Global.CommVer(), "");
    EXPECT_EQ(Messages.Texts(), QStringList{"String resource table not initialized."});
}

TEST_F(GlobalTest, ParseDelimitedKeepsEmptyPieces) {
    QStringList list{"x"};
    // Pieces are added behind the x already there. The final comma gives one more empty piece,
    // while an empty text adds none, so the size stays 5.
    TGlobal::ParseDelimited("a,,b,", ',', list);
    EXPECT_EQ(list, (QStringList{"x", "a", "", "b", ""}));
    TGlobal::ParseDelimited("", ',', list);
    EXPECT_EQ(list.size(), 5);
}

TEST_F(GlobalTest, DocStatusTexts) {
    const std::pair<int, const char*> cases[] = {{0, "PENDING"}, {1, "SAVED"},    {2, "REVIEW"},
                                                 {3, "APPROVED"}, {4, "REJECTED"}, {6, "SENT TO DMV"}};
    for (const auto& [status, text] : cases) {
        QString s;
        TGlobal::DocStatusToStr(status, s);
        EXPECT_EQ(s, text);
    }
    // Status 5 has no text and leaves the string alone, so callers must give it a starting value.
    QString unchanged = "keep";
    TGlobal::DocStatusToStr(5, unchanged);
    EXPECT_EQ(unchanged, "keep");
}

TEST_F(GlobalTest, SuspenseColumnsInOrder) {
    ASSERT_EQ(SuspenseReportColumns.size(), 12);
    EXPECT_EQ(SuspenseReportColumns.front(), "SuspenseCode");
    EXPECT_EQ(SuspenseReportColumns.back(), "TitleComment");
}
} // namespace
