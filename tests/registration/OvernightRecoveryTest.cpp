/*
 * Runs the overnight recovery against real company tables while the host side is replaced by
 * recording callbacks. A recovery gets its control numbers from the list callback or from the
 * stored deals, then sends a request per deal through SendReceive. That double puts a fixed reply
 * into the tables, from which it reaches QzRegt. QzRegtCm and QzRegt2Cm are scratch space in
 * between and must end up empty. Tests check the recorded calls, the rows and the log.
 */
#include <QFile>
#include <QTableWidget>
#include <functional>
#include <gtest/gtest.h>

#include "database/modules/ModuleDatabases.h"
#include "database/modules/ModulesFixture.h"
#include "common/HostSession.h"
#include "hostlink/HostDataset.h"
#include "hostlink/sender/Host.h"
#include "registration/recovery/OvernightRecovery.h"
#include "registration/recovery/Recovery.h"
#include "registration/recovery/frmRecover.h"
#include "shell/LogFile.h"

// The daily run's recovery over the company tables, the host answered by a double.
class OvernightRecoveryTest : public TModulesTest {
protected:
    void SetUp() override {
        TModulesTest::SetUp();
        Databases = TModuleDatabases::Acquire();
        Module();  // the registration module, through which the sender applies stored replies
        Log.SetLogFileName(TempPath("OvrNight.Log"));
        // The callbacks read Listed, ListOk and OpenResult when called, so tests can change them
        // after SetUp. The list is filled even when the call reports failure.
        Services.RequestRecoveryList = [this](const QString& type, QStringList& list, bool, const QDate& from,
                                              const QDate& to) {
            Requests << QStringLiteral("%1 %2-%3").arg(type, from.toString("yyyyMMdd"), to.toString("yyyyMMdd"));
            list = Listed;
            return ListOk;
        };
        Services.HostOpen = [this](const QString& code, bool unattended) {
            Link << QStringLiteral("open %1 %2").arg(code).arg(unattended);
            return OpenResult;
        };
        Services.HostClose = [this] { Link << "close"; };
        // Each request is recorded as seven fields joined by slashes, which lets a test compare
        // deal, type and station data in one string.
        Services.SendReceive = [this](QString& errText, THostDataset* build, THostDataset* reply, THostDataset* build2,
                                      THostDataset* reply2, int, int) {
            const THostRow& row = build->Row();
            Sent << QStringList{row.GetText("Control"), row.GetText("StateCode"), row.GetText("TransType"),
                                row.GetText("CompanyCode"), row.GetText("Version"), row.GetText("MarlowLevel"),
                                row.GetText("Dealer")}
                        .join('/');
            // The reply is the same for each deal: it ends with status P and recall indicator 3,
            // whatever it held before.
            return StoreHostReply(errText, build, reply, build2, reply2,
                                  {{"TransStat", "0P"}, {"PlateTagCode", "N"}, {"VehRecallInd", "3"}});
        };
        TRecoveryServices::Set(Services);
    }
    // The callbacks capture this fixture, so default services replace them before it is torn down.
    void TearDown() override {
        TRecoveryServices::Set(TRecoveryServices());
        Databases.reset();
        TModulesTest::TearDown();
    }
    // A deal is a pair of rows sharing one control number, so both tables are filled.
    void Deal(const QString& control, const QString& status, const QString& recall = QString()) {
        Insert(CompanyDb(), "QzRegt", {{"Control", control}, {"TransactionStatus", status}, {"VehRecallInd", recall}});
        Insert(CompanyDb(), "QzRegt2", {{"Control", control}});
    }
    // Buffered records are flushed first so that they are in the file when it is read. A file that
    // cannot be opened gives an empty text.
    QString LogText() {
        Log.FlushTempRecords();
        QFile f(TempPath("OvrNight.Log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    qint64 Rows(const QString& table, const QString& filter = QString()) { return CompanyDb().RowCount(table, filter); }

    std::shared_ptr<TModuleDatabases> Databases;
    TRecoveryServices Services;
    TLogFile Log;
    QStringList Listed, Requests, Link, Sent;
    bool ListOk = true;
    int OpenResult = 0;
};

TEST_F(OvernightRecoveryTest, HostPassRecoversTheListedDealsNotCompletedHere) {
    // Status T counts as completed and is dropped from the list, while V is recovered. A0000003
    // has no row here and is created by its reply, so three listed deals give two requests.
    Deal("A0000001", "T");
    Deal("A0000002", "V");
    Listed = {"A0000001", "A0000002", "A0000003"};
    TOvernightRecovery recovery(&Log);
    EXPECT_TRUE(recovery.HostPass(2, QDate(2026, 12, 16), QDate(2026, 12, 17)));
    EXPECT_EQ(Requests, QStringList({"A 20261216-20261217"}));
    EXPECT_EQ(Sent, QStringList({"A0000002/QZ01/RCVR/MC000001/V5000/3/D12345", "A0000003/QZ01/RCVR/MC000001/V5000/3/D12345"}));
    EXPECT_EQ(Rows("QzRegt", "Control = 'A0000003' AND TransactionStatus = 'P'"), 1);
    // The scratch tables are left empty.
    EXPECT_EQ(Rows("QzRegtCm"), 0);
    EXPECT_EQ(Rows("QzRegt2Cm"), 0);
    const QString log = LogText();
    EXPECT_TRUE(log.contains("Discarding existing control number: A0000001"));
    EXPECT_TRUE(log.contains("Adding 2 control numbers to REGTCOMM for: "));
    EXPECT_TRUE(Link.isEmpty());  // the run holds the link
}

TEST_F(OvernightRecoveryTest, HostPassOutcomes) {
    struct TCase {
        const char* Behaviour;
        int StationType;
        QStringList Listed;
        bool ListOk;
        bool Succeeds;
        int Exchanges;
        // The expected first letter of the list request: station type 2 asks with A, type 3 with
        // P.
        const char* Asked;
    };
    const TCase cases[] = {
        {"RemoteClerkAsksPending", 3, {"B0000009"}, true, true, 1, "P"},
        {"FailedListFailsTheStep", 2, {"B0000009"}, false, false, 0, "A"},
        {"OnlyCompletedDealsSkipTheRecovery", 2, {"B0000001"}, true, true, 0, "A"},
        {"EmptyListSucceeds", 3, {}, true, true, 0, "P"},
    };
    // The only completed deal. B0000009 has no row at the start, so the first case has something
    // to recover.
    Deal("B0000001", "T");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        Listed = c.Listed;
        ListOk = c.ListOk;
        Sent.clear();
        Requests.clear();
        TOvernightRecovery recovery(&Log);
        EXPECT_EQ(recovery.HostPass(c.StationType, QDate(2026, 12, 1), QDate(2026, 12, 2)), c.Succeeds);
        // In the failed-list case the double still hands over B0000009, so zero exchanges shows
        // that the list is ignored once the call has failed.
        EXPECT_EQ(Sent.size(), c.Exchanges);
        ASSERT_EQ(Requests.size(), 1);
        EXPECT_TRUE(Requests[0].startsWith(c.Asked));
    }
    EXPECT_TRUE(LogText().contains("No control numbers remaining in RLST.  Skipping RCVRs."));
}

TEST_F(OvernightRecoveryTest, DocumentStatusAsksOnlyDealsInReviewAndClosesTheLink) {
    // Only the first two qualify: the third has recall indicator 1 instead of 2, and the fourth is
    // already completed with T.
    Deal("D0000001", "P", "2");
    Deal("D0000002", "R", "2");
    Deal("D0000003", "P", "1");
    Deal("D0000004", "T", "2");
    TOvernightRecovery recovery(&Log);
    EXPECT_TRUE(recovery.DocumentStatus());
    ASSERT_EQ(Sent.size(), 2);
    EXPECT_TRUE(Sent[0].startsWith("D0000001/QZ01/RCVR"));
    EXPECT_TRUE(Sent[1].startsWith("D0000002/QZ01/RCVR"));
    // Unlike HostPass, this step opens and closes the link itself. The 1 after the company code is
    // the unattended flag.
    EXPECT_EQ(Link, QStringList({"open MC000001 1", "close"}));
    EXPECT_EQ(Rows("QzRegt", "VehRecallInd = '3'"), 2);
    EXPECT_EQ(Rows("QzRegtCm"), 0);

    // No link: nothing is asked, the link is still closed.
    Sent.clear();
    Link.clear();
    // Any result other than 0 would do as long as the step treats it as a failed open; here 1
    // makes it return false.
    OpenResult = 1;
    EXPECT_FALSE(recovery.DocumentStatus());
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(Link, QStringList({"open MC000001 1", "close"}));
}

// The recovery tables are the sender's reply tables. Every recovery that empties them first
// applies the reply a stopped send left there: the deal completes as the host answered, and is
// not offered for sending again.
TEST_F(OvernightRecoveryTest, EveryRecoveryAppliesAStoredReplyBeforeEmptyingTheTables) {
    struct TCase {
        const char* Behaviour;
        std::function<void()> Run;
    } cases[] = {
        {"daily host pass",
         [this] {
             // A listed deal is needed so that the pass goes on to an exchange; an empty list
             // would succeed without one.
             Listed = {"R0000009"};
             EXPECT_TRUE(TOvernightRecovery(&Log).HostPass(2, QDate(2026, 12, 16), QDate(2026, 12, 17)));
         }},
        {"daily document status", [this] { EXPECT_TRUE(TOvernightRecovery(&Log).DocumentStatus()); }},
        {"recovery window",
         [] {
             // Constructing the window is enough to trigger the stored reply, and the grid must
             // not list the deal afterwards.
             TfrmRecover form;
             EXPECT_EQ(form.RcvrGrid->rowCount(), 0);
         }},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Behaviour);
        // Each case gets its own number, S0000001 to S0000003, so a deal completed by an earlier
        // case cannot satisfy the checks.
        const QString control = QString("S000000%1").arg(++n);
        const QString mark = THost::MarkColumn;
        // Rebuilds what a stopped send leaves behind: the deal is still O, and it carries the same
        // sending mark as the reply row below.
        Insert(CompanyDb(), "QzRegt",
               {{"Control", control}, {"TransactionStatus", "O"}, {"TransType", "REGT"}, {mark, THost::SendingMark}});
        Insert(CompanyDb(), "QzRegt2", {{"Control", control}});
        // The reply row also says O, so the T expected later can only come from applying the
        // answer 0R.
        Insert(CompanyDb(), "QzRegtCm",
               {{"Control", control}, {"StateCode", "QZ01"}, {"TransType", "REGT"}, {"TransactionStatus", "O"},
                {"TransStat", "0R"}, {"Fee4", "TX0000001"}, {mark, THost::SendingMark}});
        Insert(CompanyDb(), "QzRegt2Cm", {{"Control", control}});
        c.Run();
        TEncTable& reg = Module().RegTbl;
        if (!reg.Active())
            reg.Open();
        // The module's table may have been open since before the recovery, so it is refreshed to
        // show the rows as they are now.
        reg.Refresh();
        ASSERT_TRUE(reg.Locate("Control", control));
        EXPECT_EQ(reg.FieldByName("TransactionStatus").AsString(), "T");
        EXPECT_EQ(reg.FieldByName("TransStat").AsString(), "0R");
        EXPECT_EQ(reg.FieldByName("Fee4").AsString(), "TX0000001");
        // The mark has to go along with the status change, or the completed deal would still look
        // like one being sent.
        EXPECT_EQ(reg.FieldByName(mark).AsString(), "");
        EXPECT_EQ(Rows("QzRegtCm"), 0);
    }
}
