/*
 * Checks the application object's settings against the configuration file from both sides: a
 * setter's value is looked up in the file through a separate TProfileIniFile, and text planted in
 * the file is read back through a getter. App() makes the object once per test and the fixture
 * frees it. A default can be seen only while its key is missing, so the tests read defaults before
 * they store anything. The weight-class test at the end stands apart: it fills a small table of
 * its own and calls a static method.
 */
#include "QuorAppTest.h"

#include "shell/Errors.h"
#include "shell/Global.h"
#include "shell/ProfileIniFile.h"

#include "database/engine/Table.h"

#include <QSaveFile>
#include <functional>

namespace {

// Keeps the path of the file in one place, so that a test reads and plants values in the same
// PLCONFIG.INI that the application object uses.
class AppSettingsTest : public TQuorAppTest {
protected:
    QString Config() const { return ExeRoot() + "PLCONFIG.INI"; }
    // Goes round the application object, so a test can plant text that a setter might not write,
    // such as "x" for LogScreen. The section defaults to the one in which the station's own
    // settings are looked up; customers have sections of their own.
    void Store(const QString& key, const QString& value, const QString& section = "APPLICATION") {
        TProfileIniFile(Config()).WriteString(section, key, value);
    }
};

// Every integer setting: its key and the application object's default.
TEST_F(AppSettingsTest, IntegerSettingsReadTheirDefaultAndWriteTheirKey) {
    TCustomQuorApplication& app = App();
    // One row serves as test data and as failure label. The enum settings are cast to and from int
    // so that one loop can drive them all. The key need not match the method: InqPrint is stored
    // as InquiryPrint, and RegCertificateAdjLeft as ReportRegCertLeft.
    const struct {
        const char* Key;
        int Default;
        std::function<int()> Read;
        std::function<void(int)> Write;
    } cases[] = {
        {"MaxLogSize", 5, [&] { return app.MaxLogSize(); }, [&](int v) { app.SetMaxLogSize(v); }},
        {"ActiveCompanyId", 0, [&] { return app.ActiveCompanyId(); }, [&](int v) { app.SetActiveCompanyId(v); }},
        {"StationType", 0, [&] { return int(app.StationType()); }, [&](int v) { app.SetStationType(TStationType(v)); }},
        {"RegProcType", 1, [&] { return int(app.RegProcType()); }, [&](int v) { app.SetRegProcType(TProcType(v)); }},
        {"LastRegtType", 0, [&] { return app.LastRegtType(); }, [&](int v) { app.SetLastRegtType(v); }},
        {"FilePurgeDays", 60, [&] { return app.FilePurgeDays(); }, [&](int v) { app.SetFilePurgeDays(v); }},
        {"ReportsPurgeDays", 60, [&] { return app.ReportsPurgeDays(); }, [&](int v) { app.SetReportsPurgeDays(v); }},
        {"InquiryPurgeDays", 30, [&] { return app.InquiryPurgeDays(); }, [&](int v) { app.SetInquiryPurgeDays(v); }},
        {"InventoryPurgeDays", 5, [&] { return app.InventoryPurgeDays(); }, [&](int v) { app.SetInventoryPurgeDays(v); }},
        {"RegPurgeDays", 30, [&] { return app.RegPurgeDays(); }, [&](int v) { app.SetRegPurgeDays(v); }},
        {"AcctPurgeDays", 30, [&] { return app.AcctPurgeDays(); }, [&](int v) { app.SetAcctPurgeDays(v); }},
        {"LogsPurgeDays", -1, [&] { return app.LogsPurgeDays(); }, [&](int v) { app.SetLogsPurgeDays(v); }},
        {"InquiryPrint", 1, [&] { return int(app.InqPrint()); }, [&](int v) { app.SetInqPrint(TInquiryRpt(v)); }},
        {"PreloadPrint", 1, [&] { return int(app.PreloadPrint()); }, [&](int v) { app.SetPreloadPrint(TInquiryRpt(v)); }},
        {"PullTicketCopies", 1, [&] { return app.PullTicketCopies(); }, [&](int v) { app.SetPullTicketCopies(v); }},
        {"TitleAppCopies", 2, [&] { return app.TitleAppCopies(); }, [&](int v) { app.SetTitleAppCopies(v); }},
        {"StateTaxCopies", 2, [&] { return app.StateTaxCopies(); }, [&](int v) { app.SetStateTaxCopies(v); }},
        {"BundleCopies", 1, [&] { return app.BundleCopies(); }, [&](int v) { app.SetBundleCopies(v); }},
        {"DupCertCopies", 1, [&] { return app.DupCertCopies(); }, [&](int v) { app.SetDupCertCopies(v); }},
        {"ReportRegCertLeft", -1, [&] { return app.RegCertificateAdjLeft(); }, [&](int v) { app.SetRegCertificateAdjLeft(v); }},
        {"ReportRegCertTop", -1, [&] { return app.RegCertificateAdjTop(); }, [&](int v) { app.SetRegCertificateAdjTop(v); }},
    };
    for (const auto& c : cases) {
        // Must come before the write, since a stored value hides the default from then on.
        EXPECT_EQ(c.Read(), c.Default) << c.Key;
        // For MaxLogSize the default 5 gives way to 2 in both later checks. For TitleAppCopies and
        // StateTaxCopies 2 is also the default, so there the file check is the one that shows the
        // write.
        c.Write(2);
        EXPECT_EQ(TProfileIniFile(Config()).ReadString("APPLICATION", c.Key), "2") << c.Key;
        EXPECT_EQ(c.Read(), 2) << c.Key;
    }
    // Has no row above because only its default is checked, with no key or setter.
    EXPECT_EQ(app.HublinkTokenTimeOut(), 1800);
}

TEST_F(AppSettingsTest, BooleanSettingsReadTheirDefaultAndWriteTheirKey) {
    TCustomQuorApplication& app = App();
    const struct {
        const char* Key;
        bool Default;
        std::function<bool()> Read;
        std::function<void(bool)> Write;
    } cases[] = {
        {"MessageDisplay", false, [&] { return app.MessageDisplay(); }, [&](bool v) { app.SetMessageDisplay(v); }},
        {"FnIImport", false, [&] { return app.FnIImport(); }, [&](bool v) { app.SetFnIImport(v); }},
        {"EnhancedExceptionHandling", true, [&] { return app.EnhancedExceptionHandling(); },
         [&](bool v) { app.SetEnhancedExceptionHandling(v); }},
        {"HoverHelp", true, [&] { return app.HoverHelp(); }, [&](bool v) { app.SetHoverHelp(v); }},
        {"TitleAppPrint", true, [&] { return app.TitleAppPrint(); }, [&](bool v) { app.SetTitleAppPrint(v); }},
        {"PullTicketPrint", false, [&] { return app.PullTicketPrint(); }, [&](bool v) { app.SetPullTicketPrint(v); }},
        {"ReportPrinterBundle", true, [&] { return app.ReportPrinterBundle(); }, [&](bool v) { app.SetReportPrinterBundle(v); }},
        {"DecBtnStatus", false, [&] { return app.DecButton(); }, [&](bool v) { app.SetDecButton(v); }},
        {"DocScanOption", true, [&] { return app.DocScanOpt(); }, [&](bool v) { app.SetDocScanOpt(v); }},
        {"KPXWebSuite", false, [&] { return app.KPXWebSuite(); }, [&](bool v) { app.SetKPXWebSuite(v); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Read(), c.Default) << c.Key;
        // Writing the opposite of the default means that the read below cannot succeed by falling
        // back to it. HoverHelp starts true, so "0" is expected in the file and false from the
        // getter; FnIImport starts false and gives "1" and true.
        c.Write(!c.Default);
        EXPECT_EQ(TProfileIniFile(Config()).ReadString("APPLICATION", c.Key), c.Default ? "0" : "1") << c.Key;
        EXPECT_EQ(c.Read(), !c.Default) << c.Key;
    }
}

TEST_F(AppSettingsTest, EachFeatureGetsTheDefaultOfTheObjectItReadsThrough) {
    TCustomQuorApplication& app = App();
    // A second object over the same settings, with defaults of its own. While FnIImport is not
    // stored, this one answers true and the application object false, so a caller's choice of
    // object decides the result.
    TGlobal global;
    EXPECT_EQ(app.InquiryPurgeDays(), 30);
    EXPECT_NE(global.InquiryPurgeDays(), app.InquiryPurgeDays());
    EXPECT_FALSE(app.FnIImport());
    EXPECT_TRUE(global.FnIImport());
    // A stored value is the same for both.
    app.SetRegPurgeDays(12);
    // Once 12 is stored, neither object falls back to its default; the application object's would
    // have been 30.
    EXPECT_EQ(global.RegPurgeDays(), 12);
}

TEST_F(AppSettingsTest, TextSettingsAndTheirSpecialReadings) {
    TCustomQuorApplication& app = App();
    EXPECT_EQ(app.LastTemplate(), "<none>");
    EXPECT_EQ(app.ImportType(), "0");
    EXPECT_EQ(app.ImportOrvinType(), "F");
    EXPECT_EQ(app.ImportDefTransType(), "N");
    EXPECT_EQ(app.DirectImpDefaultImportBy(), "SN");
    // An empty text is not stored as such: the setter puts "SN" in its place, and the file shows
    // it.
    app.SetDirectImpDefaultImportTransType("");
    EXPECT_EQ(TProfileIniFile(Config()).ReadString("APPLICATION", "DirImpDefaultImportTransType"), "SN");
    EXPECT_FALSE(app.LogScreen());
    // Any text that is not a usual yes or no value will do for this check: "x" is enough to turn
    // LogScreen on, while a missing entry leaves it off.
    Store("LogScreen", "x");
    EXPECT_TRUE(app.LogScreen());
    EXPECT_TRUE(app.EncUpgrade());
    // Works the other way round from LogScreen: a missing entry reads as true, and the word
    // "Failed" turns it to false.
    Store("EncUpgrade", "Failed");
    EXPECT_FALSE(app.EncUpgrade());
    EXPECT_FALSE(app.RandDMode());
    app.SetOstrelDEALSDELATONP("Y");
    // The setter ran just before, yet the key must not appear in the file.
    EXPECT_FALSE(TProfileIniFile(Config()).ValueExists("APPLICATION", "OstrelDEALSDELATONP"));
    // A date never stored reads as day zero of the Delphi-style date count, 30 December 1899.
    // LastLogsPurgeDate falls back to the day before it, so the two defaults must not be merged.
    EXPECT_EQ(app.LastDateProcessed().date(), QDate(1899, 12, 30));
    EXPECT_EQ(app.LastLogsPurgeDate().date(), QDate(1899, 12, 29));
}

TEST_F(AppSettingsTest, UserRoleKeepsTwoCharactersRightAligned) {
    TCustomQuorApplication& app = App();
    // The role has a fixed width of two: "ADMIN" is cut to "AD", and "M" gets a blank in front to
    // become " M". Code that compares roles has to allow for that blank.
    app.SetUserRole("ADMIN");
    EXPECT_EQ(app.UserRole(), "AD");
    app.SetUserRole("M");
    EXPECT_EQ(app.UserRole(), " M");
    // The role is readable from the object but leaves no UserRole entry in the file, unlike the
    // user id below, which is written under UserID.
    EXPECT_FALSE(TProfileIniFile(Config()).ValueExists("APPLICATION", "UserRole"));
    app.SetUserId("CLERK1");
    EXPECT_EQ(TProfileIniFile(Config()).ReadString("APPLICATION", "UserID"), "CLERK1");
    EXPECT_EQ(app.UserId(), "CLERK1");
}

TEST_F(AppSettingsTest, StationNameFollowsTheStationType) {
    TCustomQuorApplication& app = App();
    // Nothing is stored yet, so this is the name for the default station type, 0.
    EXPECT_EQ(app.StationName(), "Single Station");
    app.SetStationType(stRemoteTC);
    EXPECT_EQ(app.StationName(), "Remote Title Clerk");
    app.SetStationType(stSupport);
    EXPECT_EQ(app.StationName(), "Support Station");
}

TEST_F(AppSettingsTest, NextDailyRunDefaultsToTomorrowEarlyMorning) {
    TCustomQuorApplication& app = App();
    // The time is only bound to a range, from 1:00 to 3:29, so it is read repeatedly instead of
    // being compared with one value.
    for (int i = 0; i < 20; ++i) {
        const QDateTime next = app.NextDailyProcessingTime();
        // The fixed date holds only if the tests' clock stands on the day before, 17 December
        // 2026.
        EXPECT_EQ(next.date(), QDate(2026, 12, 18));
        EXPECT_GE(next.time(), QTime(1, 0));
        EXPECT_LE(next.time(), QTime(3, 29));
    }
}

TEST_F(AppSettingsTest, NextDailyRunKeepsAnEarlyStoredTimeAndMovesALateOne) {
    TCustomQuorApplication& app = App();
    // Stored through the ini layer, because the application object's own setter would shift the
    // time by two seconds. 3:30 lies just past the default range and still comes back unchanged.
    ConfigIni().SetValue("NextDailyProcessingTime", QDateTime(QDate(2026, 12, 20), QTime(3, 30)), QString(), itDateTime);
    EXPECT_EQ(app.NextDailyProcessingTime(), QDateTime(QDate(2026, 12, 20), QTime(3, 30)));
    ConfigIni().SetValue("NextDailyProcessingTime", QDateTime(QDate(2026, 12, 20), QTime(22, 0)), QString(), itDateTime);
    const QDateTime moved = app.NextDailyProcessingTime();
    // Only the time is replaced: 22:00 on 20 December becomes an early-morning time on the same
    // date, not on the next day.
    EXPECT_EQ(moved.date(), QDate(2026, 12, 20));
    EXPECT_GE(moved.time(), QTime(1, 0));
    EXPECT_LE(moved.time(), QTime(3, 29));
}

TEST_F(AppSettingsTest, NextDailyRunWriteStoresJustAfterTheValue) {
    TCustomQuorApplication& app = App();
    app.SetNextDailyProcessingTime(QDateTime(QDate(2026, 12, 18), QTime(1, 30)));
    // 1:30:00 goes in and 1:30:02 is stored. The expected text relies on the long time format
    // "h:mm:ss AP" that the fixture sets in SetUp.
    EXPECT_EQ(TProfileIniFile(Config()).ReadString("APPLICATION", "NextDailyProcessingTime"), "12/18/2026 1:30:02 AM");
}

TEST_F(AppSettingsTest, AcctInterfaceIsKeptPerCompany) {
    TCustomQuorApplication& app = App();
    // The company id is part of the key. No company has been chosen, so the id is 0 and the getter
    // must find 4; the 7 under company 3 is there to show that it is not picked up.
    Store("ACCTInterface0", "4");
    Store("ACCTInterface3", "7");
    EXPECT_EQ(app.AcctInterface(), 4);
    app.SetAcctInterface(5);
    EXPECT_EQ(TProfileIniFile(Config()).ReadString("APPLICATION", "ACCTInterface0"), "5");
}

TEST_F(AppSettingsTest, ImportFolderDefaultsToTheCommonImportFolder) {
    TCustomQuorApplication& app = App();
    // With FnIImport off and no folder stored, only the equality of the two paths matters here;
    // the next check names the folder itself.
    EXPECT_EQ(app.ImportDir(), app.DMSImportPath());
    app.SetFnIImport(true);
    EXPECT_EQ(app.ImportDir(), DataRoot() + "/MarlowImport/");
    app.SetImportDir("/srv/deals/");
    // A folder stored by the user wins over the default, and it leaves the export folder where it
    // was.
    EXPECT_EQ(app.ImportDir(), "/srv/deals/");
    EXPECT_EQ(app.ExportDir(), DataRoot() + "/MarlowExport/");
}

TEST_F(AppSettingsTest, ManualImportSystemsSelectFilesWithoutTheFlag) {
    TCustomQuorApplication& app = App();
    EXPECT_FALSE(app.ImportFileSelect());
    // The flag is still unset, so the extension alone turns file selection on, in lower case as
    // well. With "KPX" the answer depends on the flag again, as the last two checks show.
    app.SetImportExtension("arg");
    EXPECT_TRUE(app.ImportFileSelect());
    app.SetImportExtension("KPX");
    EXPECT_FALSE(app.ImportFileSelect());
    app.SetImportFileSelect(true);
    EXPECT_TRUE(app.ImportFileSelect());
}

TEST_F(AppSettingsTest, PerCustomerSettingsLiveInTheCustomersSection) {
    TCustomQuorApplication& app = App();
    // C100 has no section yet, so these are defaults. GetOdometer turning false further down
    // therefore proves that the saved flag is read.
    EXPECT_TRUE(app.GetMultiStoreSetup("C100"));
    EXPECT_TRUE(app.GetOdometer("C100"));
    EXPECT_EQ(app.GetDirectImpDefaultImportBy("C100"), "SN");
    // "ZNT" is the dealer system for which the odometer and cash price flags are stored with the
    // ids. The first flag is the multi-store one and ends up as "0" under MultiStoreDirectImport.
    ASSERT_TRUE(app.SaveOrvinConfigValues("C100", "ZNT", "E1", "S1", false, false, true, false, true, false));
    TProfileIniFile config(Config());
    EXPECT_EQ(config.ReadString("C100", "OrvinIMPDMS"), "ZNT");
    EXPECT_EQ(config.ReadString("C100", "EnterpriseID"), "E1");
    EXPECT_EQ(config.ReadString("C100", "StoreID"), "S1");
    EXPECT_EQ(config.ReadString("C100", "MultiStoreDirectImport"), "0");
    EXPECT_FALSE(app.GetOdometer("C100"));
    EXPECT_TRUE(app.GetCashPrice("C100"));
    // Another dealer system leaves the five flags alone.
    ASSERT_TRUE(app.SaveOrvinConfigValues("C200", "RR", "E2", "S2", true, false, false, false, false, false));
    EXPECT_FALSE(config.ValueExists("C200", "OdometerStatus"));
}

TEST_F(AppSettingsTest, OrvinFileLiesBesideTheConfigFile) {
    TCustomQuorApplication& app = App();
    // The name is built from the config file's name by putting "Orvin" in front of the extension.
    EXPECT_EQ(app.OrvinIniFileName(), ExeRoot() + "PLCONFIGOrvin.INI");
    ASSERT_TRUE(app.SaveOrvinConfigValues("C100", "KPX", "E1", "S1", "KPX"));
    EXPECT_EQ(app.GetOrvinDMSExtn("C100"), "KPX");
    QString ent, store;
    // Starts as true so that the false expected below can only have come from the load.
    bool multi = true;
    app.LoadOrvinConfigData("C100", "KPX", ent, store, multi);
    EXPECT_EQ(ent, "E1");
    EXPECT_EQ(store, "S1");
    EXPECT_FALSE(multi);
    app.DeleteOrvinConfigData("C100", "KPX");
    // The variables still hold "E1" and "S1" here, so a load that finds nothing has to clear the
    // id instead of leaving the old text.
    app.LoadOrvinConfigData("C100", "KPX", ent, store, multi);
    EXPECT_TRUE(ent.isEmpty());
    // A blank dealer system writes nothing into Orvin.INI.
    ASSERT_TRUE(app.SaveOrvinConfigValues("C300", " ", "E3", "S3", "GEN"));
    // Sections in this file are named by customer and extension joined together, here C300 and
    // GEN. The save still reports success for the blank system.
    EXPECT_FALSE(TProfileIniFile(app.OrvinIniFileName()).SectionExists("C300GEN"));
}

TEST_F(AppSettingsTest, SaveOrvinConfigValuesReportsAFailedWrite) {
    TCustomQuorApplication& app = App();
    int writes = 0;
    // The second write of the call fails as a full disk would.
    TProfileIniFile::SetWriteHook([&writes](QFileDevice&) {
        if (++writes == 2)
            throw EIniFileException("Unable to write to PLCONFIG.INI");
    });
    const bool saved = app.SaveOrvinConfigValues("C100", "KPX", "E1", "S1");
    // The hook is static and refers to the local counter, so it has to be removed before this test
    // ends, or later writes would call it with a dead reference.
    TProfileIniFile::SetWriteHook(nullptr);
    EXPECT_FALSE(saved);
    // The save is not undone as a whole: the dealer system was the first write and stays in the
    // file, while the enterprise id was never stored. The exception itself does not leave the
    // method.
    EXPECT_EQ(app.GetOrvinDMS("C100"), "KPX");
    EXPECT_TRUE(app.GetEnterpriseID("C100").isEmpty());
}

// --- weight class -----------------------------------------------------------------------------

TEST_F(AppSettingsTest, WeightClassTakesTheLargerWeight) {
    TDatabase db(QString(), TempPath("weights"));
    TTableDef def;
    def.Name = "Weights";
    for (const char* name : {"VehicleClass", "VehGrossWeight", "VehGrossCombWeight"}) {
        TFieldDef field;
        field.Name = name;
        field.Size = 6;
        def.Fields << field;
    }
    db.CreateTable(def);
    // The cases walk along the band edges: 9000 gets no letter, 9500 gives A, 10001 and 11000 give
    // B, and 11001 is past the last band. In "combined decides" the gross weight of 100 would give
    // no letter, so the 10001 beside it must be the one used. An empty weight is accepted like a
    // small one.
    const struct {
        const char* Name;
        const char* Gross;
        const char* Combined;
        const char* Expected;
    } cases[] = {{"gross in A band", "9500", "0", "TKA"},        {"equal weights use that weight", "9500", "9500", "TKA"},
                 {"top of B band", "11000", "0", "TKB"},         {"above B band", "11001", "0", "TK"},
                 {"combined decides", "100", "10001", "TKB"},     {"below A band", "9000", "", "TK"}};
    TTable table;
    table.SetDatabase(&db);
    table.SetTableName("Weights");
    table.Open();
    // Each case adds a record, and after Post that record is the current one, which is where
    // GetWeightClass takes its fields from. The letter is appended to the stored class, so "TK"
    // becomes "TKA".
    for (const auto& c : cases) {
        table.Append();
        table.FieldByName("VehicleClass").SetAsString("TK");
        table.FieldByName("VehGrossWeight").SetAsString(c.Gross);
        table.FieldByName("VehGrossCombWeight").SetAsString(c.Combined);
        table.Post();
        EXPECT_EQ(TCustomQuorApplication::GetWeightClass(table), c.Expected) << c.Name;
    }
}

} // namespace
