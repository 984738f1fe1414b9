/*
 * Runs the posting and template transfer jobs of TAIAcctgTrans from end to end and checks what
 * they leave in the status table, the message boxes and the logs. PostingTest loads the
 * communications library, writes the simulator's script and enters fee lines for a set of days.
 * Each test starts the simulator itself, before Post, because Post takes the port from it; without
 * it the job meets a connection failure. TransferTest adds template rows and compares them before
 * and after a send and a recovery. RrPostingTest adds a second library and a signed-on user for
 * the R&R path, which does not go through the simulator.
 */
#include <QFile>
#include <QFileInfo>

#include "AccountingFixture.h"
#include "common/ChildServer.h"
#include "database/crypto/EncBase.h"
#include "dealersys/accounting/AIAcctgTrans.h"
#include "external/Gatewire/GatewireSettings.h"
#include "external/Hublink32/HublinkPosting.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/Hublink32/HublinkUsers.h"
#include "hostlink/webservices/CacheValues.h"
#include "hostlink/webservices/GatewireLibrary.h"
#include "hostlink/HublinkLibrary.h"

namespace {
// Each day gets its own behaviour in the simulator. The days must agree with those given fees in
// SetUp and with the cases in OutcomesOfTheDmsReplies. 20261216 is not listed and therefore posts
// normally.
const char* const Script = R"(# one case a voucher date
20261201 detailerrors
20261202 detailerrors
20261203 detailerrors
20261204 fault silent AI_PST_DETAIL
20261205 fault garbage AI_PST_START
20261206 notransid
20261207 baduser
20261208 reject Journal source closed
20261209 sendline Journal source is locked
)";

// A file that cannot be opened reads as empty. A check that some text is absent therefore also
// passes when the file was never written.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The posting jobs through the stand-in communications library and the dealer-system
// simulator on loopback.
class PostingTest : public TAccountingTest {
protected:
    void SetUp() override {
        TAccountingTest::SetUp();
        // The fee lines are added through these settings, so they must be in place before the
        // first AddLine below.
        Hublink = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        ASSERT_TRUE(Lib.Load(BinFolder() + "/libHublink32.so")) << Lib.ErrorText().toStdString();
        const QString script = TempPath("dms-script.txt");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Script);
        // The file is closed before a test can start the simulator, so that the whole script is on
        // disk when it is read.
        f.close();
        DmsLog = TempPath("dms.log");
        // Each day gets a debit and a credit of 1250 cents, so the entry balances at 12.50.
        // 12/10/2026 is left out on purpose: another test uses it as a day without fees.
        for (const char* day : {"20261216", "20261201", "20261202", "20261203", "20261204", "20261205", "20261206",
                                "20261207", "20261208", "20261209"}) {
            AddLine(day, "4000", 1250, 0);
            AddLine(day, "1000", 0, 1250);
        }
    }
    // The simulator is stopped and the library unloaded before the base fixture takes down what
    // they were working with.
    void TearDown() override {
        Dms.Stop();
        Lib.Unload();
        TAccountingTest::TearDown();
    }

    // Amounts are in cents. A failing ASSERT leaves this helper only, not the test that called it,
    // as is usual with GoogleTest.
    void AddLine(const QString& day, const QString& account, qint64 debit, qint64 credit) {
        ASSERT_TRUE(THublinkPosting(Hublink).AddLine("CMF01", day, {account, debit, credit, "Fees"}));
    }
    // Call it before Post. The script comes from SetUp, and extra arguments are appended after the
    // standard ones.
    void StartDms(const QStringList& extra = {}) {
        ASSERT_TRUE(Dms.Start(BinFolder() + "/dmshost",
                              QStringList{"--port", "{port}", "--script", TempPath("dms-script.txt"), "--log", DmsLog} + extra))
            << Dms.ErrorText().toStdString();
    }
    // Posts one day through KPX. The option decides the target: S saves to WIP, P posts to the G/L
    // and V only validates. An overnight run must not ask the clerk anything.
    void Post(const QString& date, const QString& option = "S", bool overnight = false) {
        // A simulator that was not started has port 0; port 1 is used instead, where the tests
        // expect no answer and thus a connection failure.
        AddKpxRecord(Dms.Port() ? Dms.Port() : 1, option, 1);
        TAIAcctgTrans job(*AI, Lib);
        job.AcctInterfaceProcessType = aiPost;
        job.CompleteDate = date;
        job.bIsOvernight = overnight;
        job.DoAICommTransactions();
    }
    // Opens its own table each time, so it reads what the job stored and not a row kept from
    // before. A missing row gives "<no row>", which keeps it apart from a field that is present
    // but empty.
    QString Status(const QString& date, const QString& field) {
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName("AIPostStatus");
        t.Open();
        return t.Locate("VoucherDate", date) ? t.FieldByName(field).AsString() : QStringLiteral("<no row>");
    }
    QString DmsLogText() { return QString::fromLatin1(ReadAll(DmsLog)); }

    THublinkSettings Hublink;
    THublinkLibrary Lib;
    TChildServer Dms;
    QString DmsLog;
};

TEST_F(PostingTest, ADayIsPostedToWipWithItsAmounts) {
    StartDms();
    Post("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Posted to WIP");
    EXPECT_EQ(Status("12/16/2026", "DebitAmount"), "12.50");
    EXPECT_EQ(Status("12/16/2026", "CreditAmount"), "-12.50");
    // The identifier is made of the source company 01, a B with the voucher date, and the
    // reference 1001; the fields checked next hold the same parts singly.
    EXPECT_EQ(Status("12/16/2026", "TransactionID"), "01*B20261216*1001");
    EXPECT_EQ(Status("12/16/2026", "Reference"), "1001");
    EXPECT_EQ(Status("12/16/2026", "SourceCo"), "01");
    EXPECT_EQ(Status("12/16/2026", "VoucherSeqDate"), "20261216");
    EXPECT_EQ(Status("12/16/2026", "TransactionDate"), "12/17/2026");
    EXPECT_EQ(Status("12/16/2026", "ErrorMessage"), "");
    EXPECT_TRUE(Status("12/16/2026", "StartWIPReply").contains("RtnCode=0"));
    EXPECT_TRUE(Status("12/16/2026", "TransWIPRequest").contains("<TransID>01*B20261216*1001</TransID>"));
    // The simulator's log shows what arrived, in cents and with the credit negative, independently
    // of what the station wrote in its own table.
    EXPECT_TRUE(DmsLogText().contains("AI_PST_DETAIL 20261216 01*B20261216*1001 posted 1250 -1250"));
    EXPECT_EQ(Messages.Unanswered(), 0);
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
    // The user name the clerk entered stays, whatever name the DMS answers with.
    EXPECT_EQ(AI->tblKpxAcctgIntrfc.FieldByName("LoginName").AsString(), "Clerk*Marlow");
}

// Only a user name left empty takes the DMS's name, with its suffix.
TEST_F(PostingTest, AnEmptyUserNameTakesTheDmsName) {
    StartDms();
    // A suffix with no name before it counts as empty too, so both forms must end with the same
    // stored name.
    for (const char* blank : {"", "*Marlow"}) {
        AddKpxRecord(Dms.Port(), "S", 1);
        TTable& t = AI->tblKpxAcctgIntrfc;
        t.First();
        t.Edit();
        t.FieldByName("LoginName").SetAsString(blank);
        t.Post();
        // The job is built here because Post would first add its own KPX record, and the blank
        // name would not be the one under test.
        TAIAcctgTrans job(*AI, Lib);
        job.AcctInterfaceProcessType = aiPost;
        job.CompleteDate = "12/16/2026";
        job.DoAICommTransactions();
        // The job works on this same table object, so the cursor is set back to the row before the
        // name is read.
        t.First();
        EXPECT_EQ(t.FieldByName("LoginName").AsString(), "DMSCLERK*Marlow") << blank;
    }
}

// A day already posted is posted again only when the clerk says so; the status table keeps one
// row per day, so the later posting's row replaces the earlier one (and the question says so).
TEST_F(PostingTest, PostToAccountingAndTheSameDayTwiceAsksAndLeavesOneRow) {
    StartDms();
    Post("12/16/2026", "P");
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
    // The first posting went through without a question. This one finds the day posted, and No
    // must leave both the row and the DMS as they were.
    Messages.QueueAnswer(mrNo);
    Post("12/16/2026", "P");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_EQ(Messages.Texts()[0], "Accounting date 12/16/2026 was already posted to the DMS (Posted to G/L, Reference 1001, "
                                   "on 12/17/2026).\rPost it again?\r\rThe new posting replaces that row in the Accounting List.");
    EXPECT_EQ(Status("12/16/2026", "Reference"), "1001") << "No: nothing was posted";
    // Counting the detail lines in the simulator's log proves that the refused posting never
    // reached the DMS; the table alone could not show that.
    EXPECT_EQ(DmsLogText().count("AI_PST_DETAIL 20261216"), 1);
    // With Yes the DMS gives out the next reference, 1002, and that row takes the place of the one
    // with 1001.
    Messages.QueueAnswer(mrYes);
    Post("12/16/2026", "P");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Posted to G/L");
    EXPECT_EQ(Status("12/16/2026", "Reference"), "1002");
    EXPECT_EQ(Rows(ttAIPostStatus), 1);
    EXPECT_EQ(Messages.Unanswered(), 0);
}

// A day that failed (nothing on the DMS) is posted again without a question; the daily run never
// posts a posted day again and says so in its log.
TEST_F(PostingTest, OnlyAPostedDayAsksAndTheDailyRunLeavesIt) {
    Post("12/16/2026");  // no DMS: a connection failure
    EXPECT_EQ(Status("12/16/2026", "Status"), "Marlow Connection Failure");
    // From here Post finds a real port. The row with the failed status is still there, yet it must
    // not bring up the question.
    StartDms();
    Messages.Clear();
    Post("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Posted to WIP");
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join('|').toStdString();
    // The third argument makes this an overnight run, which has nobody to ask: it leaves the day
    // alone and writes the reason to the log.
    Post("12/16/2026", "S", true);
    EXPECT_TRUE(Messages.Texts().isEmpty());
    EXPECT_EQ(DmsLogText().count("AI_PST_DETAIL 20261216"), 1);
    EXPECT_EQ(Status("12/16/2026", "Reference"), "1001");
    EXPECT_TRUE(Log.contains("I Accounting date 12/16/2026 was already posted to the DMS (Posted to WIP, Reference 1001): "
                             "not posted again"))
        << Log.join('|').toStdString();
}

// A day without fees makes no journal entry: the clerk is told, the DMS is not asked.
TEST_F(PostingTest, ADayWithoutFeesPostsNothingAndSaysSo) {
    StartDms();
    // SetUp enters no fee lines for this day, so the job has nothing to build an entry from.
    Post("12/10/2026");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("There are no fees of 12/10/2026 to post: no journal entry was made."))
        << Messages.Texts()[0].toStdString();
    EXPECT_FALSE(DmsLogText().contains("20261210")) << DmsLogText().toStdString();
    // Empty text, and not "<no row>", shows that a status row is still written for the day: it
    // carries the message but no transaction or amounts.
    EXPECT_EQ(Status("12/10/2026", "TransactionID"), "");
    EXPECT_EQ(Status("12/10/2026", "DebitAmount"), "");
    EXPECT_EQ(Status("12/10/2026", "ErrorMessage"), "There are no fees of 12/10/2026 to post: no journal entry was made.");
}

TEST_F(PostingTest, ACreditIsStoredWithItsSignInFront) {
    // The lines from SetUp are removed first; otherwise their 12.50 would be part of the day's
    // amounts and the expected 123.45 would not come out.
    ASSERT_TRUE(THublinkPosting(Hublink).Clear("CMF01", "20261216"));
    AddLine("20261216", "4000", 12345, 0);
    AddLine("20261216", "1000", 0, 12345);
    StartDms();
    Post("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "CreditAmount"), "-123.45");
    EXPECT_EQ(Status("12/16/2026", "DebitAmount"), "123.45");
}

TEST_F(PostingTest, OutcomesOfTheDmsReplies) {
    StartDms();
    // Each case has its own day, so a status row left by one case cannot satisfy another or bring
    // up the already posted question. For the detail errors the same two account messages come
    // back each time: No removes the entry from the DMS, Yes keeps it, and a validation does not
    // ask.
    const struct {
        const char* Name;
        const char* Date;
        const char* Option;
        int Answer;  // to the retain question; 0: no question may be asked
        const char* Status;
        const char* Message;
        const char* LogLine;
    } cases[] = {
        {"DetailErrorsNotRetainedRemoveTheEntry", "12/01/2026", "S", mrNo, "Rejected with Error(s)",
         "Account 4000 is closed\r\rControl number missing on line 2", "AI_PST_COMMIT 20261201 01*B20261201*1001 removed"},
        {"DetailErrorsRetained", "12/02/2026", "S", mrYes, "Posted to WIP with Error(s)",
         "Account 4000 is closed\r\rControl number missing on line 2", "AI_PST_ERROR 20261202"},
        {"ValidationWithErrorsAsksNothing", "12/03/2026", "V", 0, "Validated with Error(s)",
         "Account 4000 is closed\r\rControl number missing on line 2", "AI_PST_ERROR 20261203"},
        {"DetailTimeOutIsAConnectionFailure", "12/04/2026", "S", 0, "Marlow Connection Failure",
         "Timeout while waiting for XML reply.", "fault silent"},
        {"GarbageHeaderIsRejected", "12/05/2026", "S", 0, "Invalid Group or IP Address", "", "fault garbage"},
        {"HeaderWithoutTransactionIdIsRejected", "12/06/2026", "S", 0, "Invalid Group or IP Address", "", "refused"},
        {"BadUserStopsBeforeTheHeader", "12/07/2026", "S", 0, "", "Invalid user ID or password", "AI_VALID_USER 20261207"},
        {"RefusedHeaderKeepsItsMessage", "12/08/2026", "S", 0, "Invalid Group or IP Address", "Journal source closed",
         "AI_PST_START 20261208"},
        {"SendlineBecomesTheMessage", "12/09/2026", "S", 0, "Invalid Group or IP Address", "Journal source is locked",
         "AI_PST_START 20261209"},
    };
    for (const auto& c : cases) {
        Messages.Clear();
        // An answer is queued just for the cases that expect the question. Any left over would be
        // caught below by PendingAnswers and would otherwise spill into a later question.
        if (c.Answer)
            Messages.QueueAnswer(c.Answer);
        Post(c.Date, c.Option);
        EXPECT_EQ(Status(c.Date, "Status"), c.Status) << c.Name;
        // An empty Message in the table means that the text is not checked for that case, not that
        // it must be empty.
        if (*c.Message)
            EXPECT_EQ(Status(c.Date, "ErrorMessage"), c.Message) << c.Name;
        EXPECT_TRUE(DmsLogText().contains(c.LogLine)) << c.Name;
        EXPECT_EQ(Messages.PendingAnswers(), 0) << c.Name;
        // The question must appear exactly when the case has an answer for it, so a needless
        // question fails as well as a missing one.
        const bool asked = Messages.Texts().join('|').contains("Retain the transaction on the DMS ?");
        EXPECT_EQ(asked, c.Answer != 0) << c.Name;
    }
}

// Uses the day whose entry is removed when the clerk says No. Unattended, the job acts as if the
// answer were Yes: the entry stays with its errors, and no AI_PST_COMMIT goes out to remove it.
TEST_F(PostingTest, UnattendedRunShowsNothingAndKeepsTheEntry) {
    StartDms();
    Post("12/01/2026", "S", true);
    EXPECT_TRUE(Messages.Texts().isEmpty());
    EXPECT_EQ(Status("12/01/2026", "Status"), "Posted to WIP with Error(s)");
    EXPECT_FALSE(DmsLogText().contains("AI_PST_COMMIT"));
}

TEST_F(PostingTest, SimulatorDownRecordsAConnectionFailure) {
    // StartDms is left out on purpose. The same sentence must reach the status row, the clerk and
    // the error log.
    Post("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Marlow Connection Failure");
    EXPECT_EQ(Status("12/16/2026", "ErrorMessage"), "Invalid Accounting Interface Group or IP Address");
    EXPECT_TRUE(Messages.Texts().contains("Invalid Accounting Interface Group or IP Address"));
    EXPECT_TRUE(ReadAll(DataRoot() + "/AI.Error.log").contains("Invalid Accounting Interface Group or IP Address"));
}

TEST_F(PostingTest, GenerationResults) {
    const struct {
        int Result;
        const char* Status;
        const char* BoxStart;
    } cases[] = {{1, "Processing Error Encountered", "Processing Error Encountered\r"},
                 {2, "Application Error Encountered", "Application Error Encountered\r"},
                 {3, "", "The posting application refused the request.\r\r"}};
    for (const auto& c : cases) {
        Messages.Clear();
        // The settings force the library's generation step to return this code. No simulator is
        // started, because the job must end before it needs the DMS.
        ASSERT_TRUE(Hublink.SetValue("Posting/GenerateResult", c.Result));
        Post("12/16/2026");
        EXPECT_EQ(Status("12/16/2026", "Status"), c.Status) << c.Result;
        EXPECT_EQ(Status("12/16/2026", "ErrorMessage"), THublinkPosting::ForcedMessage(c.Result)) << c.Result;
        // A single box carries both parts, the text for the code at its start and the station's
        // sentence with the company name at its end.
        ASSERT_EQ(Messages.Texts().size(), 1) << c.Result;
        EXPECT_TRUE(Messages.Texts()[0].startsWith(c.BoxStart)) << Messages.Texts()[0].toStdString();
        EXPECT_TRUE(Messages.Texts()[0].endsWith("Unable to generate posting transaction for Company Harbor Motors"));
        // The log keeps the library's sentence and the station's apart.
        EXPECT_TRUE(ReadAll(DataRoot() + "/AI.Error.log")
                        .contains((THublinkPosting::ForcedMessage(c.Result).trimmed() +
                                   " Unable to generate posting transaction for Company Harbor Motors")
                                      .toLatin1()))
            << ReadAll(DataRoot() + "/AI.Error.log").toStdString();
    }
}

TEST_F(PostingTest, NoInterfaceTypeDoesNothingButLetsTheUserClose) {
    Type = "";
    // Starts as false, so a true value can only come from the job's call to the hook. Without that
    // call the user could not close the window after a job that did nothing.
    bool okEnabled = false;
    TAIJobView view;
    view.EnableOK = [&](bool on) { okEnabled = on; };
    TAIAcctgTrans job(*AI, Lib, view);
    job.CompleteDate = "12/16/2026";
    job.DoAICommTransactions();
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(Rows(ttAIPostStatus), 0);
}

// --- template transfer ---------------------------------------------------------------------------

class TransferTest : public PostingTest {
protected:
    // Fills the KPX record and the three template tables, so that each of the four has something
    // to transfer. There are two detail rows, which makes the number of rows in the sent file
    // worth checking.
    void SetUp() override {
        PostingTest::SetUp();
        AddKpxRecord();
        Insert(ttAIPostTmpltDef, {{"SeqNo", 1}, {"ElementType", "CompanyNo"}, {"DisplayDescription", "Company"}, {"FileVersion", "QZ01"}});
        Insert(ttAIPostTmpltDef, {{"SeqNo", 2}, {"ElementType", "Amount"}, {"DisplayDescription", "Title fee"}, {"FileVersion", "QZ01"}});
        Insert(ttAIPostTmpltHdr, {{"SourceCo", 1}, {"FileVersion", "QZ01"}});
        Insert(ttAIPostTmpltDtl, {{"AccountNo", 2}, {"Amount1", "2"}, {"FileVersion", "QZ01"}});
        Insert(ttAIPostTmpltDtl, {{"AccountNo", 1}, {"FileVersion", "QZ01"}});
        AI->OpenTables();
        // Each table is stamped with a new Version that the host has not received yet, which is
        // why the first routine send takes all four.
        for (TTable* t : {&AI->tblKpxAcctgIntrfc, &AI->tblAIPostTmpltDef, &AI->tblAIPostTmpltHdr, &AI->tblAIPostTmpltDtl})
            AI->UpdateVersion(*t);
    }
    // No simulator is needed here: transfers go through the library alone, and force applies to
    // sends.
    void Run(TAcctInterfaceProcessType type, bool force) {
        TAIAcctgTrans job(*AI, Lib);
        job.AcctInterfaceProcessType = type;
        job.bForceResync = force;
        job.DoAICommTransactions();
    }
    // Gives the path of the host's copy of a table. It hides the fixture's function of the same
    // name, which reads a field, so that one has to be called as TAccountingTest::Stored in this
    // class.
    QString Stored(const QString& code) { return DataRoot() + "/Hublink32/AcctTables/CMF01_" + code + ".tbl"; }
    // Turns the rows into text, in table order, for comparing the state before and after a
    // transfer. Password fields are decrypted first, so the comparison is about the password and
    // not about its encrypted form.
    QStringList Dump(int kind) {
        TTable t;
        t.SetDatabase(&CompanyDb());
        t.SetTableName(MarlowTableName(kind));
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (int i = 0; i < t.FieldCount(); ++i)
                // The copy at the host was taken before its own send stamped HostVersion.
                if (t.Fields(i).FieldName() != "HostVersion")
                    values << (t.Fields(i).FieldName().contains("Password") ? TdmdAI::Cipher().DecryptString(t.Fields(i).AsString())
                                                                         : t.Fields(i).AsString());
            rows << values.join(',');
        }
        return rows;
    }
};

TEST_F(TransferTest, SendStampsAndRecoverGivesTheSameRows) {
    Run(aiSend, false);
    for (const char* code : {"KPX", "DEF", "HDR", "DTL"})
        EXPECT_TRUE(QFile::exists(Stored(code))) << code;
    // The mark ^ ends a row in the sent file, so two detail rows give two of them.
    EXPECT_EQ(ReadAll(Stored("DTL")).count('^'), 2);
    EXPECT_TRUE(ReadAll(Stored("KPX")).contains("@pw-1234@"));
    EXPECT_FALSE(QFile::exists(DataRoot() + "/AcctgIntrfc/AI_KPX_Send.txt"));  // plain passwords do not stay
    // Equal stamps record that the host has the current version; a later routine send relies on
    // this to skip the table.
    for (int kind : {ttKpxAcctgIntrfc, ttAIPostTmpltDef, ttAIPostTmpltHdr, ttAIPostTmpltDtl})
        EXPECT_EQ(TAccountingTest::Stored(kind, "HostVersion"), TAccountingTest::Stored(kind, "Version")) << kind;

    // The snapshot is taken after the send and before the damage. Deleting all detail rows and
    // changing every description shows that recovery both adds rows and overwrites existing ones.
    QMap<int, QStringList> before;
    for (int kind : {ttKpxAcctgIntrfc, ttAIPostTmpltDef, ttAIPostTmpltHdr, ttAIPostTmpltDtl})
        before[kind] = Dump(kind);
    CompanyDb().ExecSQL("DELETE FROM AIPostTmpltDtl");
    CompanyDb().ExecSQL("UPDATE AIPostTmpltDef SET DisplayDescription = 'changed'");
    Run(aiRestore, false);
    for (int kind : {ttKpxAcctgIntrfc, ttAIPostTmpltDef, ttAIPostTmpltHdr, ttAIPostTmpltDtl})
        EXPECT_EQ(Dump(kind), before[kind]) << kind;
    // The password travels in plain form, so recovery has to encrypt it again before storing it.
    EXPECT_TRUE(TEncBase::IsStoredForm(TAccountingTest::Stored(ttKpxAcctgIntrfc, "LoginPassword").toString()));
    EXPECT_FALSE(QFile::exists(DataRoot() + "/AcctgIntrfc/AI_KPX_Recover.txt"));
}

TEST_F(TransferTest, ARoutineSendSendsOnlyChangedTablesAndAForcedOneSendsAll) {
    Run(aiSend, false);
    // Removing the host's files makes the next send visible: a file exists afterwards only if its
    // table was sent again.
    for (const char* code : {"KPX", "DEF", "HDR", "DTL"})
        QFile::remove(Stored(code));
    Run(aiSend, false);
    for (const char* code : {"KPX", "DEF", "HDR", "DTL"})
        EXPECT_FALSE(QFile::exists(Stored(code))) << code;
    // A new version on the header table alone must send that table alone. The detail table stands
    // for the unchanged ones.
    AI->UpdateVersion(AI->tblAIPostTmpltHdr);
    Run(aiSend, false);
    EXPECT_TRUE(QFile::exists(Stored("HDR")));
    EXPECT_FALSE(QFile::exists(Stored("DTL")));
    // Force ignores the stamps, so the tables that were just skipped are sent as well.
    Run(aiSend, true);
    for (const char* code : {"KPX", "DEF", "HDR", "DTL"})
        EXPECT_TRUE(QFile::exists(Stored(code))) << code;
}

TEST_F(TransferTest, FailedSendsKeepTheHostStampAndFailedRecoveriesTheRows) {
    // The forced result makes each of the four sends fail, which gives four boxes. The host stamp
    // must stay behind; were it moved, the next routine send would skip tables the host never got.
    ASSERT_TRUE(Hublink.SetValue("Posting/SendResult", 2));
    Run(aiSend, false);
    EXPECT_NE(TAccountingTest::Stored(ttAIPostTmpltHdr, "HostVersion"), TAccountingTest::Stored(ttAIPostTmpltHdr, "Version"));
    ASSERT_EQ(Messages.Texts().size(), 4);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Application Error Encountered\r"));
    EXPECT_TRUE(Messages.Texts()[0].endsWith("\r\rFailed to Send Accounting Interface Information"));

    Messages.Clear();
    ASSERT_TRUE(Hublink.SetValue("Posting/SendResult", 0));
    // The mark ^ ends a row in the sent file, so a description that contains it would break the
    // row in two. The job refuses that table and names the field, while the other tables still go
    // out.
    CompanyDb().ExecSQL("UPDATE AIPostTmpltDef SET DisplayDescription = 'Fee ^ desk' WHERE SeqNo = 2");
    Run(aiSend, false);
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].contains("DisplayDescription of AIPostTmpltDef"));
    EXPECT_FALSE(QFile::exists(Stored("DEF")));
    EXPECT_TRUE(QFile::exists(Stored("DTL")));

    Messages.Clear();
    const QStringList before = Dump(ttAIPostTmpltDtl);
    // With the host's copy gone there is nothing to recover. The local rows must survive, so they
    // may not be emptied before the new ones are at hand.
    QFile::remove(Stored("DTL"));
    Run(aiRestore, false);
    EXPECT_EQ(Dump(ttAIPostTmpltDtl), before);
    EXPECT_TRUE(ReadAll(DataRoot() + "/AI.Error.log")
                    .contains("Unable to RECOVER posting template AIPostTmpltDtl from the Marlow Host for Company Harbor Motors"));
}

TEST_F(TransferTest, AnEmptyRecoverLineLeavesTheTableAlone) {
    Run(aiSend, true);
    // The host's copy is replaced by one whose first line is empty and whose row comes after it.
    // Such a file must change nothing in the table, even though a row follows.
    QFile f(Stored("HDR"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\r\nCMF01@1^");
    f.close();
    const QStringList before = Dump(ttAIPostTmpltHdr);
    Run(aiRestore, false);
    EXPECT_EQ(Dump(ttAIPostTmpltHdr), before);
}

// --- R&R ---------------------------------------------------------------------------------------

class RrPostingTest : public PostingTest {
protected:
    // The order matters: the user has to exist before PreAuthenticate signs on with the same name
    // and password, and both libraries are handed over before the cached values are reset and the
    // ticket is fetched.
    void SetUp() override {
        PostingTest::SetUp();
        Type = "RR";
        ASSERT_TRUE(THublinkUsers(Hublink).AddUser("CMF01", "CLERK", "secret1"));
        Gatewire = TGatewireSettings(DataRoot() + "/Gatewire/Gatewire.ini");
        ASSERT_TRUE(GatewireLib.Load(BinFolder() + "/libGatewire.so")) << GatewireLib.ErrorText().toStdString();
        TGatewireLibrary::Install(&GatewireLib);
        TCacheValues::SetLibrary(&Lib);
        ASSERT_TRUE(Lib.PreAuthenticate("CMF01", "CLERK", "secret1", "1.0", "root"));
        ASSERT_TRUE(TCacheValues::ResetValues("1.0", "CLERK", "QZ", "CMF01", "", 0, "", "secret1", "root"));
        TCacheValues::ResetHublinkTicket(true);
        Insert(ttRrAcctgIntrfc, {{"Enabled", true}, {"ProcSysID", "SYS1"}, {"TransCode", "GEJ"}, {"BranchNo", "1"},
                                 {"TransOptType", "Insert"}, {"HostDmsIpAddress", "127.0.0.1"}, {"ScriptName", "acctg"},
                                 {"ClientID", "Marlow"}, {"PostingTrigger", "O"}, {"FileVersion", "QZ01"}});
    }
    // The cached values are freed while the libraries are still loaded. The pointers are withdrawn
    // next, because they refer to members of this fixture, and PostingTest unloads its library
    // last.
    void TearDown() override {
        FreeCacheValues();
        TCacheValues::SetLibrary(nullptr);
        TGatewireLibrary::Install(nullptr);
        PostingTest::TearDown();
    }
    // Unlike Post, it adds no KPX record: the R&R record comes from SetUp, and the type set there
    // selects the path.
    void PostRr(const QString& date) {
        TAIAcctgTrans job(*AI, Lib);
        job.AcctInterfaceProcessType = aiPost;
        job.CompleteDate = date;
        job.DoAICommTransactions();
    }
    TGatewireSettings Gatewire;
    TGatewireLibrary GatewireLib;
};

TEST_F(RrPostingTest, Outcomes) {
    // The library gives a set reply for these three days, while 12/16/2026 has no setting and
    // succeeds. Code 700 still means posted, with one error counted; a reply without status or
    // code, and one that is not XML, are both processing errors.
    ASSERT_TRUE(Gatewire.SetValue("JEXPostRnR/Case20261201", "700"));
    ASSERT_TRUE(Gatewire.SetValue("JEXPostRnR/Case20261202", "nostatus"));
    ASSERT_TRUE(Gatewire.SetValue("JEXPostRnR/Case20261203", "notxml"));
    const struct {
        const char* Name;
        const char* Date;
        const char* Status;
        const char* ErrorCount;
        const char* Message;
    } cases[] = {
        {"Success", "12/16/2026", "Posted to DMS", "0", ""},
        {"StatusCode700", "12/01/2026", "Posted to DMS with Error(s)", "1",
         "Journal voucher 20261201 posted; account 4000 is inactive"},
        {"NoStatusNorCode", "12/02/2026", "Processing Error Encountered", "0", "Journal voucher 20261202 could not be read"},
        {"NotXml", "12/03/2026", "Processing Error Encountered", "0", ""},
    };
    for (const auto& c : cases) {
        Messages.Clear();
        PostRr(c.Date);
        EXPECT_EQ(Status(c.Date, "Status"), c.Status) << c.Name;
        EXPECT_EQ(Status(c.Date, "ErrorCount"), c.ErrorCount) << c.Name;
        EXPECT_EQ(Status(c.Date, "ErrorMessage"), c.Message) << c.Name;
        // The amounts come from the day's fees and not from the reply, so they are stored even
        // when the reply cannot be read.
        EXPECT_EQ(Status(c.Date, "DebitAmount"), "12.50") << c.Name;
        EXPECT_EQ(Status(c.Date, "CreditAmount"), "-12.50") << c.Name;
        // R&R rows differ from KPX rows here: the source company is the dealer code, and the
        // reference is the date, 20261216 for "12/16/2026", in place of a number given by the DMS.
        EXPECT_EQ(Status(c.Date, "SourceCo"), "CMF01") << c.Name;
        EXPECT_EQ(Status(c.Date, "Reference"), QString(c.Date).mid(6, 4) + QString(c.Date).left(2) + QString(c.Date).mid(3, 2));
    }
    // The request went without its echo line and with its time stamps.
    const QByteArray request = ReadAll(DataRoot() + "/AcctgIntrfc/AI_PST_START_Request.xml");
    EXPECT_FALSE(request.contains("<Echo>"));
    EXPECT_TRUE(request.contains("<TimeStampDate>12/17/2026</TimeStampDate>"));
    EXPECT_TRUE(request.contains("<TimeStampTime>09:00:00</TimeStampTime>"));
}

// The error log holds errors only, each with its text.
TEST_F(RrPostingTest, ASuccessfulPostWritesNoErrorAndAFailedOneItsText) {
    // One day is made to fail and the other is left to succeed, so the same log can be checked
    // before and after an error.
    ASSERT_TRUE(Gatewire.SetValue("JEXPostRnR/Case20261201", "700"));
    PostRr("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Posted to DMS");
    EXPECT_FALSE(QFileInfo::exists(DataRoot() + "/AI.Error.log")) << ReadAll(DataRoot() + "/AI.Error.log").toStdString();
    PostRr("12/01/2026");
    const QByteArray log = ReadAll(DataRoot() + "/AI.Error.log");
    EXPECT_TRUE(log.contains("Accounting Interface Journal voucher 20261201 posted; account 4000 is inactive"))
        << log.toStdString();
    // The count shows that the failed day wrote one entry and that the successful one added none.
    EXPECT_EQ(log.count("Accounting Interface"), 1) << log.toStdString();
}

// A day posted through KPX is posted for R&R too: the second posting asks first.
TEST_F(RrPostingTest, ADayPostedThroughKpxAsksBeforeRrPostsIt) {
    // The fixture starts as R&R, so the type is switched to KPX for the first posting and back
    // again for the second.
    Type = "KPX";
    StartDms();
    Post("12/16/2026");
    ASSERT_EQ(Status("12/16/2026", "Status"), "Posted to WIP");
    Type = "RR";
    Messages.Clear();
    // Both interfaces share one status row for a day, so No must keep the KPX status and its
    // reference.
    Messages.QueueAnswer(mrNo);
    PostRr("12/16/2026");
    ASSERT_EQ(Messages.Texts().size(), 1);
    EXPECT_TRUE(Messages.Texts()[0].startsWith("Accounting date 12/16/2026 was already posted to the DMS (Posted to WIP, "
                                               "Reference 1001"))
        << Messages.Texts()[0].toStdString();
    EXPECT_EQ(Status("12/16/2026", "Status"), "Posted to WIP") << "No: the KPX row stays";
    EXPECT_EQ(Status("12/16/2026", "Reference"), "1001");
    // After Yes the R&R result takes over the row, as the changed status shows.
    Messages.QueueAnswer(mrYes);
    PostRr("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Posted to DMS");
    EXPECT_EQ(Messages.Unanswered(), 0);
}

TEST_F(RrPostingTest, AFailedWebRequestIsRecorded) {
    // Drops what SetUp cached and installs the library again before the failure is arranged, so
    // the earlier sign-on plays no part in the result.
    FreeCacheValues();
    TGatewireLibrary::Install(nullptr);
    TGatewireLibrary::Install(&GatewireLib);
    ASSERT_TRUE(Gatewire.SetValue("JEXPostRnR/Ineffective", 1));
    // The service reports that the request could not be sent, so there is no reply to judge. The
    // job must then record a sentence of its own in the row and show it to the clerk.
    Services.PostRnR = [](const QString&, const QString&) { return false; };
    TAIServices::Set(Services);
    PostRr("12/16/2026");
    EXPECT_EQ(Status("12/16/2026", "Status"), "Processing Error Encountered");
    EXPECT_EQ(Status("12/16/2026", "ErrorMessage"), "Failure - Sending Journal Voucher");
    EXPECT_TRUE(Messages.Texts().contains("Failure - Sending Journal Voucher"));
}
