/*
 * These tests run the accounting data module against a temporary company database. A typical test
 * fills tables through Insert, calls a method of AI and reads the rows back through Stored, so the
 * check sees what reached the table and not just the open cursor. Static helpers such as
 * NewVersion and XMLTagValues are called without any table. Expected stamps and purge dates depend
 * on the fixture's fixed clock, and the accounting type a test works with is set through Type
 * before the call.
 */
#include <QFile>

#include "AccountingFixture.h"
#include "database/crypto/EncBase.h"
#include "platform/Clock.h"
#include "platform/PlatformFolders.h"
#include "shell/MarlowIniFile.h"

namespace {

// One stamp computation. Name becomes the last part of the test's name, so it must be unique and
// hold nothing but letters, digits and underscores.
struct TVersionCase {
    const char* Name;
    // A stamp is the date as eight digits with a count written straight behind it, so its length
    // varies: 202501149 is 2025-01-14 with count 9, and 2025011403 is the same day with count 03.
    qint64 Old;
    qint64 Expected;
};

// The count carries over from one day to the next instead of restarting: 03 on the 14th becomes 4
// on the 16th and loses its leading zero, and 9 becomes 10. It returns to 1 after 99, or when the
// old number is too short to hold a date and a count.
const TVersionCase VersionCases[] = {
    {"SuffixCountsUp", 2025011403, 202501164},
    {"OneDigitSuffixGrowsToTwo", 202501149, 2025011610},
    {"NeverStampedStartsAtOne", 0, 202501161},
    {"SuffixNinetyNineStartsAgain", 2025011599, 202501161},
    {"ShortNumberStartsAtOne", 1, 202501161},
};

class NewVersionTest : public ::testing::TestWithParam<TVersionCase> {};

// The day is passed in, so these cases hold whatever the clock says.
TEST_P(NewVersionTest, BuildsTodayAndTheCount) {
    EXPECT_EQ(TdmdAI::NewVersion(GetParam().Old, QDate(2025, 1, 16)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Stamps, NewVersionTest, ::testing::ValuesIn(VersionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A default QDate is invalid and yields no date digits. NewVersion then answers one constant,
// whatever the old stamp was, and does not throw.
TEST(NewVersionFallbackTest, AFailedComputationGivesTheFixedStamp) {
    EXPECT_EQ(TdmdAI::NewVersion(202501161, QDate()), 200702281);
}

} // namespace

class DmdAITest : public TAccountingTest {};

// A table without a row has nothing to stamp, so UpdateVersion has to append one. The expected
// number is the clock's day, 20261217, followed by count 1.
TEST_F(DmdAITest, UpdateVersionOnAnEmptyHeaderAppendsOnlyTheStamp) {
    AI->OpenAIPostTmplt();
    EXPECT_EQ(Rows(ttAIPostTmpltHdr), 0);  // opening invents no row
    AI->UpdateVersion(AI->tblAIPostTmpltHdr);
    EXPECT_EQ(Rows(ttAIPostTmpltHdr), 1);
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "CMF").toString(), "CMF01");
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "Version").toLongLong(), 202612171);
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "FileVersion").toString(), "QZ01");
    // The new row must leave the remaining fields null. A zero or an empty text here would look
    // like a value that somebody had entered.
    for (const char* f : {"SourceCo", "ReferNo", "BankCode", "HostVersion", "JournalNo"})
        EXPECT_TRUE(Stored(ttAIPostTmpltHdr, f).isNull()) << f;
}

// Two conditions bind a new stamp: it differs from the version in the row and from the one in
// HostVersion.
TEST_F(DmdAITest, UpdateVersionNeverRepeatsTheCurrentOrTheHostStamp) {
    Insert(ttAIPostTmpltHdr, {{"CMF", "CMF01"}, {"Version", 2026121799}, {"HostVersion", 202612171}, {"FileVersion", "QZ01"}});
    AI->OpenAIPostTmplt();
    AI->UpdateVersion(AI->tblAIPostTmpltHdr);
    // "99" starts again at 1, which the host already holds: the stamp moves on.
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "Version").toLongLong(), 202612172);
    // The second round meets the host's number by plain counting: version count 1 leads to 2, the
    // host holds 2, so 3 is taken.
    AI->tblAIPostTmpltHdr.Edit();
    AI->tblAIPostTmpltHdr.FieldByName("Version").SetAsInteger(202612171);
    AI->tblAIPostTmpltHdr.FieldByName("HostVersion").SetAsInteger(202612172);
    AI->tblAIPostTmpltHdr.Post();
    AI->UpdateVersion(AI->tblAIPostTmpltHdr);
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "Version").toLongLong(), 202612173);
}

// The definition table has many rows but a single stamp, kept in the row with SeqNo 1.
// UpdateVersion must move there to write it and then return, or a user standing on another row
// would lose their place.
TEST_F(DmdAITest, DefinitionStampLivesOnSeqNoOneAndTheCursorComesBack) {
    Insert(ttAIPostTmpltDef, {{"SeqNo", 1}, {"ElementType", "CompanyNo"}, {"FileVersion", "QZ01"}, {"Version", 1}});
    Insert(ttAIPostTmpltDef, {{"SeqNo", 2}, {"ElementType", "Amount"}, {"FileVersion", "QZ01"}});
    AI->OpenAIPostTmpltDef();
    AI->tblAIPostTmpltDef.Locate("SeqNo", 2);
    AI->UpdateVersion(AI->tblAIPostTmpltDef);
    EXPECT_EQ(AI->tblAIPostTmpltDef.FieldByName("SeqNo").AsInteger(), 2);
    EXPECT_EQ(Stored(ttAIPostTmpltDef, "Version").toLongLong(), 202612171);
    // This reads the second row, SeqNo 2, which must stay without a stamp although the cursor
    // stood on it during the call.
    EXPECT_TRUE(Stored(ttAIPostTmpltDef, "Version", 1).isNull());
    EXPECT_EQ(AI->NextDefSeqNo(), 3);
}

// A definition counts as used when its SeqNo stands in a header or detail field. Amount fields
// hold several numbers joined by "|", and a match needs a whole piece: "8|9|12" uses 12 but not 1.
TEST_F(DmdAITest, DefinitionInUse) {
    // Version 7 is here for the last case: bookkeeping columns are searched like the others, so
    // SeqNo 7 is reported as in use.
    Insert(ttAIPostTmpltHdr, {{"CMF", "CMF01"}, {"SourceCo", 4}, {"FileVersion", "QZ01"}, {"Version", 7}});
    Insert(ttAIPostTmpltDtl, {{"CMF", "CMF01"}, {"AccountNo", 5}, {"Amount1", "8|9|12"}, {"FileVersion", "QZ01"}});
    const struct {
        const char* Name;
        int SeqNo;
        bool InUse;
    } cases[] = {{"HeaderField", 4, true},      {"DetailField", 5, true},   {"FirstAmountPiece", 8, true},
                 {"ThirdAmountPiece", 12, true}, {"PartOfAPiece", 1, false}, {"Unused", 6, false},
                 {"BookkeepingFieldCounts", 7, true}};
    for (const auto& c : cases)
        EXPECT_EQ(AI->isDefinitionInUse(c.SeqNo), c.InUse) << c.Name;
}

// Thirty days before 12/17/2026 is 11/17/2026. That day is already purged, while 11/18 is the
// oldest one kept. A row with an empty date goes as well, which makes three purged rows out of
// five.
TEST_F(DmdAITest, PurgeBoundaryIsTheDayExactlyAcctPurgeDaysBack) {
    // The fixed clock stands on 12/17/2026.
    const char* dates[] = {"11/17/2026", "11/18/2026", "", "12/16/2026", "11/1/2026"};
    int n = 0;
    // The counter gives each row its own VoucherSeqDate, 20260001 to 20260005, so that the rows
    // differ in more than their date.
    for (const char* d : dates)
        Insert(ttAIPostStatus, {{"VoucherSeqDate", QString::number(20260000 + ++n)}, {"TransactionDate", d}});
    AI->PurgeAcct(CompanyPath);
    TTable t;
    t.SetDatabase(&CompanyDb());
    t.SetTableName("AIPostStatus");
    t.Open();
    QStringList left;
    for (t.First(); !t.Eof(); t.Next())
        left << t.FieldByName("TransactionDate").AsString();
    EXPECT_EQ(left, (QStringList{"11/18/2026", "12/16/2026"}));
    // An ASSERT, because the lines below index into Log and must not run when it is shorter.
    ASSERT_EQ(Log.size(), 2);
    EXPECT_EQ(Log[0], "I Purging accounting transactions greater than 30 days old from " + CompanyPath);
    EXPECT_EQ(Log[1], "I 3 Accounting record(s) purged");
}

// Looking for the table must neither log a purge nor create the table as a side effect of opening
// it.
TEST_F(DmdAITest, PurgeOfACompanyWithoutTheTableDoesNothing) {
    CompanyDb().DropTable("AIPostStatus");
    AI->PurgeAcct(CompanyPath);
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_FALSE(CompanyDb().TableExists("AIPostStatus"));
}

// The KPX record is present and enabled in each case, so the outcome depends on the type and the
// trigger. Without a type, or with RR and no RR record, the answer is no. An empty trigger counts
// as "O", overnight.
TEST_F(DmdAITest, EnabledRules) {
    const struct {
        const char* Name;
        QString Type;
        const char* Trigger;
        bool Enabled;
        bool Overnight;
    } cases[] = {{"NoType", "", "O", false, false},
                 {"KpxOvernight", "KPX", "O", true, true},
                 {"KpxEmptyTriggerIsOvernight", "KPX", "", true, true},
                 {"KpxManual", "KPX", "M", true, false},
                 {"RrWithoutRecord", "RR", "O", false, false}};
    for (const auto& c : cases) {
        // The tables are closed first so that the module opens them again and meets the new record
        // instead of the previous case's row.
        AI->CloseTables();
        CompanyDb().EmptyTable("KpxAcctgIntrfc");
        Insert(ttKpxAcctgIntrfc, {{"Enabled", true}, {"PostingTrigger", c.Trigger}, {"FileVersion", "QZ01"}});
        Type = c.Type;
        EXPECT_EQ(AI->Enabled(), c.Enabled) << c.Name;
        EXPECT_EQ(AI->OvernightPosting(), c.Overnight) << c.Name;
    }
}

// SetEnabled works the flag out from the record instead of simply setting it: with the login
// password blanked the flag ends up false, and with the password that AddKpxRecord supplies it
// ends up true.
TEST_F(DmdAITest, SetEnabledNeedsTheLoginPassword) {
    AddKpxRecord();
    AI->tblKpxAcctgIntrfc.Edit();
    AI->tblKpxAcctgIntrfc.FieldByName("LoginPassword").SetAsString("");
    AI->tblKpxAcctgIntrfc.Post();
    AI->SetEnabled();
    EXPECT_FALSE(Stored(ttKpxAcctgIntrfc, "Enabled").toBool());
    AddKpxRecord();
    AI->SetEnabled();
    EXPECT_TRUE(Stored(ttKpxAcctgIntrfc, "Enabled").toBool());
}

// The defaults are expected right after Append, before any Post, so a form can show them while the
// record is still being entered.
TEST_F(DmdAITest, NewKpxRecordDefaults) {
    AI->OpenKpxAcctgIntrfc();
    TTable& t = AI->tblKpxAcctgIntrfc;
    EXPECT_TRUE(t.IsEmpty());
    t.Append();
    EXPECT_EQ(t.FieldByName("CMF").AsString(), "CMF01");
    EXPECT_TRUE(t.FieldByName("Enabled").AsBoolean());
    EXPECT_EQ(t.FieldByName("TimeOut").AsInteger(), 30);
    EXPECT_EQ(t.FieldByName("ProductName").AsString(), "Marlow");
    EXPECT_EQ(t.FieldByName("PortNumber").AsString(), "10224");
    EXPECT_EQ(t.FieldByName("PostingOption").AsString(), "S");
    EXPECT_EQ(t.FieldByName("PostingTrigger").AsString(), "O");
    // No product server is configured in this test, so both server fields start empty.
    EXPECT_EQ(t.FieldByName("ProductServerName").AsString(), "");
    EXPECT_EQ(t.FieldByName("ProductServerPassword").AsString(), "");
}

// An installation that names its dealer system's port (the demo names its simulator's) gives it
// to every new KPX record.
TEST_F(DmdAITest, ANewKpxRecordTakesThePortTheInstallationNames) {
    ConfigIni().SetValue("KpxPortNumber", "10231", QString(), itString);
    AI->OpenKpxAcctgIntrfc();
    TTable& t = AI->tblKpxAcctgIntrfc;
    t.Append();
    EXPECT_EQ(t.FieldByName("PortNumber").AsString(), "10231");
    t.Post();
    EXPECT_EQ(Stored(ttKpxAcctgIntrfc, "PortNumber").toString(), "10231");
}

// Passwords are followed both ways: through the module's fields they read as clear text, while the
// raw column must hold the enciphered form. Product server name and password enter the new KPX
// record from the settings placed here.
TEST_F(DmdAITest, PasswordsAreNeverStoredInClear) {
    ConfigIni().SetValue("KpxProductServerName", "PRODSRV", QString(), itString);
    ConfigIni().SetValue("KpxProductServerPassword", "A1B2C3D4E5", QString(), itString);
    AddKpxRecord();
    Type = "RR";
    AI->OpenRrAcctgIntrfc();
    AI->tblRrAcctgIntrfc.Append();
    AI->tblRrAcctgIntrfc.FieldByName("LoginPassword").SetAsString("rr-secret");
    AI->tblRrAcctgIntrfc.Post();

    EXPECT_EQ(AI->tblKpxAcctgIntrfc.FieldByName("ProductServerName").AsString(), "PRODSRV");
    EXPECT_EQ(AI->tblKpxAcctgIntrfc.FieldByName("ProductServerPassword").AsString(), "A1B2C3D4E5");
    EXPECT_EQ(AI->tblKpxAcctgIntrfc.FieldByName("LoginPassword").AsString(), "pw-1234");
    const struct {
        int Kind;
        const char* Field;
        const char* Plain;
    } stored[] = {{ttKpxAcctgIntrfc, "LoginPassword", "pw-1234"},
                  {ttKpxAcctgIntrfc, "ProductServerPassword", "A1B2C3D4E5"},
                  {ttRrAcctgIntrfc, "LoginPassword", "rr-secret"}};
    for (const auto& s : stored) {
        const QString raw = Stored(s.Kind, s.Field).toString();
        // Both checks are needed: the first proves the form of the stored text, the second that
        // the clear password does not appear inside it.
        EXPECT_TRUE(TEncBase::IsStoredForm(raw)) << s.Field << " " << raw.toStdString();
        EXPECT_FALSE(raw.contains(s.Plain));
    }
    // The installer's clear value in CONFIG.INI is kept enciphered from the first read on.
    const QString setting = ConfigIni().GetValue("KpxProductServerPassword", itString).toString();
    EXPECT_TRUE(TEncBase::IsStoredForm(setting)) << setting.toStdString();
    EXPECT_EQ(TdmdAI::ProductServerPassword(), "A1B2C3D4E5");
}

// Asking differs from opening: Enabled, OvernightPosting and AIPostTmpltDefEnabled answer false
// for missing tables and must leave them missing.
TEST_F(DmdAITest, NothingIsCreatedByAskingAboutACompanyWithoutTables) {
    for (int kind : AllKinds)
        CompanyDb().DropTable(MarlowTableName(kind));
    for (const char* type : {"KPX", "RR"}) {
        Type = type;
        EXPECT_FALSE(AI->Enabled());
        EXPECT_FALSE(AI->OvernightPosting());
    }
    EXPECT_FALSE(AI->AIPostTmpltDefEnabled());
    for (int kind : AllKinds)
        EXPECT_FALSE(CompanyDb().TableExists(MarlowTableName(kind)));
}

// Opening, in contrast, creates the missing table. The last two columns are checked because they
// show that the whole layout was laid down in its order.
TEST_F(DmdAITest, OpeningAMissingTableMakesItWithTheCatalogueLayout) {
    CompanyDb().DropTable("AIPostTmpltDtl");
    AI->OpenAIPostTmplt();
    const TTableDef def = CompanyDb().TableDefinition("AIPostTmpltDtl");
    EXPECT_EQ(def.Fields.last().Name, "FileVersion");
    EXPECT_EQ(def.Fields.at(def.Fields.size() - 2).Name, "Unused8");
}

// Values are taken pair by pair. An opening tag without its closing tag ends the search, and what
// follows it is dropped. An empty pair still yields one empty string, unlike a text without tags,
// which yields an empty list.
TEST_F(DmdAITest, XmlTagValues) {
    const struct {
        const char* Name;
        const char* Text;
        QStringList Values;
    } cases[] = {{"TwoWholeValues", "<ErrWIP><ErrMsg>A</ErrMsg><ErrMsg>BC</ErrMsg></ErrWIP>", {"A", "BC"}},
                 {"NoTags", "<ErrWIP/>", {}},
                 {"OpeningTagNeverClosed", "<ErrMsg>A</ErrMsg><ErrMsg>lost", {"A"}},
                 {"EmptyValue", "<ErrMsg></ErrMsg>", {""}}};
    for (const auto& c : cases)
        EXPECT_EQ(TdmdAI::XMLTagValues(c.Text, "<ErrMsg>", "</ErrMsg>"), c.Values) << c.Name;
}

// With transaction code GEJ the four fields are cleared, SourceCo stays and the header gets a new
// stamp. With CDJ the bank code and journal number survive the same call.
TEST_F(DmdAITest, RrHeaderCleanUpFollowsTheTransactionCode) {
    Type = "RR";
    Insert(ttRrAcctgIntrfc, {{"TransCode", "GEJ"}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltHdr, {{"BankCode", 3}, {"VendorNo", 4}, {"JournalNo", 5}, {"DocType", 6}, {"SourceCo", 1},
                              {"FileVersion", "QZ01"}, {"Version", 1}});
    AI->RemoveDMSSpecificHdrFields();
    for (const char* f : {"BankCode", "VendorNo", "JournalNo", "DocType"})
        EXPECT_TRUE(Stored(ttAIPostTmpltHdr, f).isNull()) << f;
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "SourceCo").toInt(), 1);
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "Version").toLongLong(), 202612171);

    // The code and the fields are changed by SQL behind the module, so the second call has to work
    // from the stored values and not from what it read before.
    CompanyDb().ExecSQL("UPDATE RrAcctgIntrfc SET TransCode = 'CDJ'");
    CompanyDb().ExecSQL("UPDATE AIPostTmpltHdr SET BankCode = 3, VendorNo = 4, JournalNo = 5");
    AI->RemoveDMSSpecificHdrFields();
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "BankCode").toInt(), 3);
    EXPECT_EQ(Stored(ttAIPostTmpltHdr, "JournalNo").toInt(), 5);
}

// Detail rows store SeqNo numbers, and DetailCalc turns them into the descriptions of the
// definitions. For "2|3||1" the amount shows definitions 2 and 3; the empty piece adds nothing,
// and neither does 1, which is an AccountNo definition.
TEST_F(DmdAITest, DetailShowsDescriptionsOfItsDefinitions) {
    Insert(ttAIPostTmpltDef, {{"SeqNo", 1}, {"ElementType", "AccountNo"}, {"DisplayDescription", "Fees account"}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltDef, {{"SeqNo", 2}, {"ElementType", "Amount"}, {"DisplayDescription", "Title fee"}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltDef, {{"SeqNo", 3}, {"ElementType", "Amount"}, {"DisplayDescription", "Plate fee"}, {"FileVersion", "QZ01"}});
    Insert(ttAIPostTmpltDtl, {{"AccountNo", 1}, {"Amount1", "2|3||1"}, {"FileVersion", "QZ01"}});
    AI->OpenAIPostTmplt();
    AI->tblAIPostTmpltDtl.First();
    EXPECT_EQ(AI->DetailCalc("AccountNoCalc"), "Fees account");
    EXPECT_EQ(AI->DetailCalc("Amount1Calc"), "Title fee, Plate fee");
    EXPECT_EQ(TdmdAI::ElementTypeCaption("M13Flag"), "Month-13");
    EXPECT_EQ(TdmdAI::ElementTypeCaption("Other"), "");
}
