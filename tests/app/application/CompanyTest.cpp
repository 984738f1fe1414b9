/*
 * Checks the company object against a real company table in a temporary data folder. The fixture
 * creates the table before the application starts, and tests fill it through their own TTable, so
 * each stored value can be compared with what TCompany holds in memory. SetId loads one row and
 * makes it the current company, on which the control number, mark and inventory methods work; the
 * look-ups take their own key and need no current company. Messages records warnings and supplies
 * queued answers to questions.
 */
#include "QuorAppTest.h"

#include "shell/MarlowIniFile.h"
#include "shell/ProfileIniFile.h"
#include "app/application/Company.h"

#include "database/catalogue/MarlowLayouts.h"
#include "database/catalogue/MarlowTableType.h"
#include "database/engine/Table.h"

#include <QFileInfo>

namespace {

// A station whose data folder holds the company table with a few rows.
class CompanyTest : public TQuorAppTest {
protected:
    // One row to insert. Next goes into CompM1, the column from which the next control number is
    // proposed, and AutoControl decides whether that proposal is made at all.
    struct TRow {
        int Id;
        const char* Type;
        const char* Code;
        const char* Name;
        bool AutoControl;
        const char* Next;
    };

    // The base class comes first because ExeRoot() belongs to its set-up. The table has to exist
    // before the first App() call, since start-up already loads the active company from it. Db is
    // borrowed from TDatabase and handed back by folder name in TearDown.
    void SetUp() override {
        TQuorAppTest::SetUp();
        QDir().mkpath(ExeRoot() + "DATA");
        Db = &TDatabase::ForFolder(ExeRoot() + "DATA/");
        Db->CreateTable(TMarlowLayouts::Layout(ttCompany, "Ver0702"));
    }
    // Undoes SetUp in reverse order: the database is released before the base class takes down the
    // station.
    void TearDown() override {
        TDatabase::Release(ExeRoot() + "DATA/");
        TQuorAppTest::TearDown();
    }

    // Each call opens a new table object, so a reader sees what is stored and no row position
    // carries over from an earlier use. The table closes when the returned pointer goes out of
    // scope.
    std::unique_ptr<TTable> Companies() {
        auto t = std::make_unique<TTable>();
        t->SetDatabase(Db);
        t->SetTableName("QzCompny");
        t->Open();
        return t;
    }

    // Every row gets the same inquiry number Q0099 in CompM2, so tests can tell the two counters
    // apart by their first letter.
    void AddRow(const TRow& row) {
        auto t = Companies();
        t->Append();
        t->FieldByName("CompanyId").SetAsInteger(row.Id);
        t->FieldByName("CompType").SetAsString(row.Type);
        t->FieldByName("MarlowCode").SetAsString(row.Code);
        t->FieldByName("Name1").SetAsString(row.Name);
        t->FieldByName("UseAutoControl").SetAsBoolean(row.AutoControl);
        t->FieldByName("CompM1").SetAsString(row.Next);
        t->FieldByName("CompM2").SetAsString("Q0099");
        t->Post();
    }

    // The ids leave a gap at 3, which serves both as the unknown company and as the next free id.
    // The numbers cover three cases: A0009 carries into the next place, 99999999 is full at eight
    // characters, and row 2 has a number but automatic numbering switched off.
    void AddStandardRows() {
        AddRow({1, "D", "DLR00001", "FIRST MOTORS", true, "A0009"});
        AddRow({2, "S", "SLV00002", "SECOND SALVAGE", false, "100"});
        AddRow({4, "C", "CON00004", "FOURTH GROUP", true, "99999999"});
    }

    // The marker text keeps a missing row apart from a column that is merely empty.
    QString Column(int id, const char* column) {
        auto t = Companies();
        return t->Locate("CompanyId", id) ? t->FieldByName(column).AsString() : QString("<no row>");
    }

    // Writes the setting directly, without loading a company. It has to come before the first
    // App() call to affect start-up.
    void StoreActive(int id) { ConfigIni().SetValue("ActiveCompanyId", id, QString(), itInteger); }

    TDatabase* Db = nullptr;
};

// --- loading --------------------------------------------------------------------------------

TEST_F(CompanyTest, SettingTheIdLoadsEveryColumn) {
    AddStandardRows();
    {
        // The block ends the table's life before the company is loaded, so the edit is posted and
        // closed by then.
        auto t = Companies();
        ASSERT_TRUE(t->Locate("CompanyId", 1));
        t->Edit();
        const struct {
            const char* Column;
            const char* Value;
        } values[] = {{"DMVLicense", "LIC123"}, {"DMVCode", "D77"},      {"Name2", "DBA FIRST"},  {"Address1", "1 MAIN ST"},
                      {"Address2", "SUITE 2"},  {"City", "EASTON"},      {"County", "NORTH"},     {"State", "QZ"},
                      {"ZIP", "12345"},         {"Contact", "PAT"},      {"Phone", "5551234"},    {"PhoneFax", "5554321"},
                      {"PhoneModem", "5550000"}, {"MaxPrice", "99999"},  {"CompS8", "X"},         {"CompL1", "CHK7"},
                      {"CompS2", "T"}};
        for (const auto& v : values)
            t->FieldByName(v.Column).SetAsString(v.Value);
        t->Post();
    }
    TCompany& company = App().Company();
    company.SetId(1);
    EXPECT_EQ(company.Id(), 1);
    EXPECT_EQ(company.CompanyType(), ctDealer);
    EXPECT_EQ(company.MarlowCode(), "DLR00001");
    EXPECT_EQ(company.DMVLicense(), "LIC123");
    EXPECT_EQ(company.DMVCode(), "D77");
    EXPECT_EQ(company.Name(), "FIRST MOTORS");
    EXPECT_EQ(company.Name2(), "DBA FIRST");
    EXPECT_EQ(company.Address1(), "1 MAIN ST");
    EXPECT_EQ(company.Address2(), "SUITE 2");
    EXPECT_EQ(company.City(), "EASTON");
    EXPECT_EQ(company.County(), "NORTH");
    EXPECT_EQ(company.State(), "QZ");
    EXPECT_EQ(company.Zip(), "12345");
    EXPECT_EQ(company.Contact(), "PAT");
    EXPECT_EQ(company.Phone(), "5551234");
    EXPECT_EQ(company.PhoneFax(), "5554321");
    EXPECT_EQ(company.ModemPhone(), "5550000");
    EXPECT_EQ(company.MaxPrice(), "99999");
    EXPECT_EQ(company.CompS8(), "X");
    EXPECT_EQ(company.CheckNumber(), "CHK7");
    // Both getters give the content of the one column CompL1.
    EXPECT_EQ(company.SalesRegistrationNumber(), "CHK7");
    EXPECT_TRUE(company.UseAutoControl());
    EXPECT_EQ(company.ControlNumber(), "A0009");
    EXPECT_EQ(company.InqControlNumber(), "Q0099");
    // The spare columns of this layout: CompS1-8, CompM1-2, CompL1-2.
    EXPECT_EQ(company.CustomValues().size(), 12);
    EXPECT_TRUE(company.CustomValues().contains("CompS2=T"));
    EXPECT_TRUE(company.CustomValues().contains("CompM1=A0009"));
    // The index counts from zero in the order of the spare columns: 0 is CompS1, so 1 is CompS2.
    EXPECT_EQ(company.GetCustomValues(1), "T");
    EXPECT_EQ(company.CompanyPath(), ExeRoot() + "DATA/Company 1");
    // Loading a company does more than read its row: it creates the company's Printer folder and
    // stores the id as the active one.
    EXPECT_TRUE(QFileInfo(ExeRoot() + "DATA/Company 1/Printer").isDir());
    EXPECT_EQ(App().ActiveCompanyId(), 1);
    EXPECT_EQ(App().getDefaultCompanyPath(), ExeRoot() + "DATA/Company 1");
}

// Company 1 is loaded first so that leftovers would show. An unknown id must clear the former
// values and set the id to 0, not keep 3, and it does so without a message.
TEST_F(CompanyTest, AnUnknownIdLeavesAnEmptyCompany) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(1);
    company.SetId(3);
    EXPECT_EQ(company.Id(), 0);
    EXPECT_TRUE(company.Name().isEmpty());
    EXPECT_TRUE(company.MarlowCode().isEmpty());
    EXPECT_TRUE(company.CompanyPath().isEmpty());
    EXPECT_TRUE(company.GetNextCntrl().isEmpty());
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

TEST_F(CompanyTest, StartUpLoadsTheActiveCompany) {
    AddStandardRows();
    StoreActive(2);
    EXPECT_EQ(App().Company().Id(), 2);
    EXPECT_EQ(App().Company().CompanyType(), ctSalvage);
}

// Id 9 is not in the table. Start-up then sets the active id back to 0 and drops the planned daily
// run with it, as that time was stored for a company that is gone.
TEST_F(CompanyTest, StartUpWithAVanishedActiveCompanyResetsIt) {
    AddStandardRows();
    StoreActive(9);
    ConfigIni().SetValue("NextDailyProcessingTime", QDateTime(QDate(2026, 12, 18), QTime(1, 0)), QString(), itDateTime);
    EXPECT_EQ(App().Company().Id(), 0);
    EXPECT_TRUE(App().Company().CompanyPath().isEmpty());
    EXPECT_EQ(App().ActiveCompanyId(), 0);
    // Reads the file through a separate object, so the key must have left the file itself and not
    // just the settings held in memory.
    EXPECT_FALSE(TProfileIniFile(ExeRoot() + "PLCONFIG.INI").ValueExists("APPLICATION", "NextDailyProcessingTime"));
}

// --- look-ups -------------------------------------------------------------------------------

TEST_F(CompanyTest, LookUpsByOneColumn) {
    AddStandardRows();
    TCompany& company = App().Company();
    EXPECT_EQ(company.GetCompanyCMF(2), "SLV00002");
    EXPECT_EQ(company.GetCMF(4), "CON00004");
    // QString is spelled out to pick the overload that takes a name; the one taking an int looks
    // up by id.
    EXPECT_EQ(company.GetCMF(QString("FIRST MOTORS")), "DLR00001");
    EXPECT_EQ(company.GetNameFromID(2), "SECOND SALVAGE");
    EXPECT_EQ(company.GetCompanyName(QString("CON00004")), "FOURTH GROUP");
    EXPECT_EQ(company.GetCompanyId("SLV00002"), 2);
    EXPECT_EQ(company.GetCompanyIdFromName("FOURTH GROUP"), 4);
    EXPECT_EQ(company.GetCompanyType(4), "C");
    EXPECT_EQ(company.GetTempTagCompType("DLR00001"), "D");
    EXPECT_EQ(company.GetCompanyValue(2, "Name1").toString(), "SECOND SALVAGE");
    EXPECT_TRUE(company.CompCodeExists("CON00004"));
    // Nothing found.
    EXPECT_EQ(company.GetCompanyCMF(3), "");
    EXPECT_EQ(company.GetCompanyId("NOPE"), 0);
    EXPECT_FALSE(company.CompCodeExists("NOPE"));
    EXPECT_FALSE(company.GetCompanyValue(3, "Name1").isValid());
    // A missing column gives an invalid value just like a missing row, and no exception, so
    // callers test isValid() for both.
    EXPECT_FALSE(company.GetCompanyValue(2, "NoSuchColumn").isValid());
    // Changed by code and read back by id, which shows that the type was written to the table row.
    company.SetTempTagCompType("DLR00001", "F");
    EXPECT_EQ(company.GetCompanyType(1), "F");
}

// Both lists start with stale entries because GetCompanyNames must empty them before filling. They
// run in parallel: the name at one index belongs to the id at the same index. The next free id is
// the lowest unused one, so ids 1, 2 and 4 give 3 and not 5.
TEST_F(CompanyTest, CompanyNamesCountsAndFreeIds) {
    TCompany& company = App().Company();
    QStringList names{"stale"};
    QList<int> ids{9};
    company.GetCompanyNames(names, ids);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(company.GetCompanyCount(), 0);
    EXPECT_EQ(company.GetNextFreeCompanyId(), 1);
    AddStandardRows();
    company.GetCompanyNames(names, ids);
    EXPECT_EQ(names, (QStringList{"FIRST MOTORS", "SECOND SALVAGE", "FOURTH GROUP"}));
    EXPECT_EQ(ids, (QList<int>{1, 2, 4}));
    EXPECT_EQ(company.GetCompanyCount(), 3);
    EXPECT_EQ(company.GetNextFreeCompanyId(), 3);
}

// The mapping works both ways for S, C and the blank. The blank stands for ctUnknown, so an
// unknown type still gives one character to store.
TEST(CompanyTypes, LettersMapToTypesByTheirPlace) {
    const struct {
        const char* Letter;
        TCompanyType Type;
    } cases[] = {{"D", ctDealer}, {"", ctDealer},     {" ", ctUnknown}, {"S", ctSalvage},
                 {"F", ctFleet},  {"R", ctRental},    {"E", ctMessenger}, {"C", ctConsDlr}};
    for (const auto& c : cases)
        EXPECT_EQ(TCompany::GetCompanyType(QString(c.Letter)), c.Type) << "'" << c.Letter << "'";
    EXPECT_EQ(TCompany::GetCompanyCoType(ctSalvage), "S");
    EXPECT_EQ(TCompany::GetCompanyCoType(ctUnknown), " ");
    EXPECT_EQ(TCompany::GetCompanyCoType(ctConsDlr), "C");
}

// --- control numbers --------------------------------------------------------------------------

TEST(ControlNumbers, NextNumberCarriesFromTheRight) {
    const struct {
        const char* From;
        const char* To;
    } cases[] = {{"A0009", "A0010"}, {"99", "100"},       {"ZZ", "AAA"},           {"A9Z", "B0A"},
                 {"9Z", "10A"},      {"99999999", "00000000"}, {"ZZZZZZZZ", "AAAAAAAA"}, {"7", "8"},
                 {"AB-1", "AB-2"},   {"1234567Z", "1234568A"}};
    for (const auto& c : cases)
        EXPECT_EQ(TCompany::NextControlNumber(c.From), c.To) << c.From;
}

// GetNextCntrl only proposes; the counter moves when PutNextCntrl is given that number back. Three
// rounds hand out A0009 to A0011 and leave A0012 stored for the next caller.
TEST_F(CompanyTest, PutNextCntrlAdvancesTheProposedNumber) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(1);
    QStringList handedOut;
    for (int i = 0; i < 3; ++i) {
        const QString next = company.GetNextCntrl();
        handedOut << next;
        ASSERT_TRUE(company.PutNextCntrl(next));
    }
    EXPECT_EQ(handedOut, (QStringList{"A0009", "A0010", "A0011"}));
    EXPECT_EQ(Column(1, "CompM1"), "A0012");
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

// After the wrap, numbers start again from 00000000, so a number handed out long ago can be
// proposed once more.
TEST_F(CompanyTest, PutNextCntrlWrapsAtEightCharacters) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(4);
    ASSERT_TRUE(company.PutNextCntrl("99999999"));
    EXPECT_EQ(Column(4, "CompM1"), "00000000");
    EXPECT_EQ(company.GetNextCntrl(), "00000000");
}

// A number other than the proposed one is the user's own choice. It is accepted with true, but the
// counter stays at A0009, so the same proposal comes again for the next deal.
TEST_F(CompanyTest, AUserChangedNumberWarnsAndKeepsTheCounter) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(1);
    EXPECT_TRUE(company.PutNextCntrl("MINE01"));
    EXPECT_EQ(Column(1, "CompM1"), "A0009");
    ASSERT_EQ(Messages.Shown().size(), 1);
    EXPECT_EQ(Messages.Shown()[0].Text,
              "Control Number changed by a user.\rThe Auto Control Number in the company table will not be updated.");
    EXPECT_EQ(Messages.Shown()[0].Kind, TMsgKind::Warning);
}

// Row 2 does hold the number 100, but its flag is off. The call succeeds and leaves 100 in place;
// an advance would have made it 101.
TEST_F(CompanyTest, WithoutAutomaticNumberingNothingIsProposedOrStored) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(2);
    EXPECT_TRUE(company.GetNextCntrl().isEmpty());
    EXPECT_TRUE(company.PutNextCntrl("100"));
    EXPECT_EQ(Column(2, "CompM1"), "100");
}

// The row goes after SetId has loaded it, so the number passed in still equals the one in memory.
// The failure therefore comes from the missing row and not from a changed number.
TEST_F(CompanyTest, PutNextCntrlReportsAMissingRowAsFailure) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(1);
    {
        auto t = Companies();
        ASSERT_TRUE(t->Locate("CompanyId", 1));
        t->Delete();
    }
    EXPECT_FALSE(company.PutNextCntrl("A0009"));
    EXPECT_EQ(Messages.Texts(), QStringList{"Company not found!"});
}

// With the whole table dropped, the error must come back as false and not leave the method as an
// exception.
TEST_F(CompanyTest, PutNextCntrlReportsATableErrorAsFailure) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(1);
    Db->DropTable("QzCompny");
    EXPECT_FALSE(company.PutNextCntrl("A0009"));
}

TEST_F(CompanyTest, InquiryNumbersRunOnTheirOwnColumnOrTheSharedOne) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(1);
    ASSERT_TRUE(company.IncInqControlNumber());
    EXPECT_EQ(company.InqControlNumber(), "Q0100");
    EXPECT_EQ(Column(1, "CompM2"), "Q0100");
    EXPECT_EQ(Column(1, "CompM1"), "A0009");
    // From here on both kinds of number share CompM1. It moves from A0009 to A0010 while CompM2
    // stays at Q0100, and GetNextCntrl gives the new value without another SetId.
    App().SetUseOneControlNo(true);
    ASSERT_TRUE(company.IncInqControlNumber());
    EXPECT_EQ(Column(1, "CompM1"), "A0010");
    EXPECT_EQ(Column(1, "CompM2"), "Q0100");
    EXPECT_EQ(company.GetNextCntrl(), "A0010");
}

// --- marks -------------------------------------------------------------------------------------

TEST_F(CompanyTest, DailyRunMarkAndInventoryFlagGoToTheCurrentRow) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(2);
    EXPECT_FALSE(company.OvernightDone());
    company.SetOvernightDone(true);
    EXPECT_TRUE(company.OvernightDone());
    EXPECT_EQ(Column(2, "OvernightDone"), "True");
    EXPECT_FALSE(company.AutoINVU());
    company.SetAutoINVU(true);
    EXPECT_TRUE(company.AutoINVU());
    EXPECT_EQ(Column(2, "CompS2"), "T");
    company.SetLastInvReconcile(QDate(2026, 12, 1));
    EXPECT_EQ(Column(2, "CompL1"), "20261201");
    EXPECT_TRUE(Messages.Shown().isEmpty());
}

// The two setters differ when the row is gone: SetOvernightDone stays quiet and the mark reads
// false afterwards, while SetAutoINVU shows a message.
TEST_F(CompanyTest, WritersTellWhenTheRowIsGone) {
    AddStandardRows();
    TCompany& company = App().Company();
    company.SetId(2);
    {
        auto t = Companies();
        ASSERT_TRUE(t->Locate("CompanyId", 2));
        t->Delete();
    }
    company.SetOvernightDone(true);
    EXPECT_TRUE(Messages.Shown().isEmpty());
    EXPECT_FALSE(company.OvernightDone());
    company.SetAutoINVU(true);
    EXPECT_EQ(Messages.Texts(), QStringList{"Company not found!"});
}

// --- deletion ----------------------------------------------------------------------------------

TEST_F(CompanyTest, DeletingTheActiveCompanyIsRefusedBeforeAnyQuestion) {
    AddStandardRows();
    App().Company().SetId(1);
    auto t = Companies();
    ASSERT_TRUE(t->Locate("CompanyId", 1));
    EXPECT_FALSE(App().Company().DeleteCompany(*t));
    EXPECT_EQ(Messages.Texts(), QStringList{"Cannot currently delete the active company."});
    EXPECT_EQ(App().Company().GetCompanyCount(), 3);
}

TEST_F(CompanyTest, AnsweringNoKeepsRowAndFolder) {
    AddStandardRows();
    App().Company().SetId(1);
    QDir().mkpath(ExeRoot() + "DATA/Company 2/Backup");
    // The answer has to be waiting before DeleteCompany puts its question.
    Messages.QueueAnswer(mrNo);
    auto t = Companies();
    ASSERT_TRUE(t->Locate("CompanyId", 2));
    EXPECT_FALSE(App().Company().DeleteCompany(*t));
    EXPECT_EQ(Messages.Texts(), QStringList{"Delete company?"});
    EXPECT_TRUE(QFileInfo(ExeRoot() + "DATA/Company 2/Backup").isDir());
    EXPECT_EQ(App().Company().GetCompanyCount(), 3);
}

TEST_F(CompanyTest, DeleteRemovesTheRowAndTheFolderButNeverFollowsALink) {
    AddStandardRows();
    App().Company().SetId(1);
    const QString folder = ExeRoot() + "DATA/Company 2";
    WriteFile(folder + "/Backup/20261216pre.zip", "zip");
    WriteFile(folder + "/Logs/Backup.log", "log");
    // A listing that skips hidden files would miss this one, and the folder could then not be
    // removed because it is not empty.
    WriteFile(folder + "/.hidden", "h");
    WriteFile(TempPath("outside/keep.txt"), "keep");
    // Printer is a link to a folder outside the company. The deletion must remove the link itself;
    // going through it would delete keep.txt.
    ASSERT_TRUE(QFile::link(TempPath("outside"), folder + "/Printer"));
    Messages.QueueAnswer(mrYes);
    auto t = Companies();
    ASSERT_TRUE(t->Locate("CompanyId", 2));
    EXPECT_TRUE(App().Company().DeleteCompany(*t));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(TempPath("outside/keep.txt")));
    EXPECT_EQ(App().Company().GetCompanyCount(), 2);
    EXPECT_EQ(App().Company().GetCompanyCMF(2), "");
    // Loading company 1 created this folder, and deleting company 2 must leave it alone.
    EXPECT_TRUE(QFileInfo(ExeRoot() + "DATA/Company 1").isDir());
}

} // namespace
