/*
 * Puts requests built by the posting library straight into the simulator's Answer call and looks
 * for fragments in the replies. The fixture stores a balanced two-line day for CMF01 under the
 * temporary data root, so requests for 20261216 carry 1250 on both sides. The simulator keeps its
 * entries between calls, so the order of steps matters: the start reply gives a transaction id,
 * and the detail, commit and error requests must carry it. Script lines keyed by voucher date turn
 * chosen answers into errors or faults.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "common/TempRoot.h"
#include "external/Hublink32/HublinkPosting.h"
#include "external/Hublink32/HublinkSettings.h"
#include "external/dmshost/DmsAccounting.h"
#include "external/dmshost/DmsHostScript.h"

// The dealer-system simulator's answers to the requests the stand-in library builds.
class DmsHostTest : public TTempRootTest {
protected:
    void SetUp() override {
        TTempRootTest::SetUp();
        // Settings must name the temporary ini before the lines are added, because every posting
        // object here is built from it.
        Settings = THublinkSettings(DataRoot() + "/Hublink32/Hublink32.ini");
        ASSERT_TRUE(THublinkPosting(Settings).AddLine("CMF01", "20261216", {"4000", 1250, 0, "Title fees"}));
        ASSERT_TRUE(THublinkPosting(Settings).AddLine("CMF01", "20261216", {"1000", 0, 1250, "Cash"}));
    }
    // A built request holds the text sTransIDs where the transaction id belongs. Passing transId
    // replaces each occurrence of it; leaving it empty keeps the placeholder for tests that look
    // for it.
    QByteArray Request(THublinkPosting::TStep step, const QString& date = "20261216", const QString& transId = {}) {
        QByteArray r = THublinkPosting(Settings).Request(step, "CMF01", date, "KPX");
        return transId.isEmpty() ? r : r.replace("sTransIDs", transId.toLatin1());
    }
    THublinkSettings Settings;
};

TEST_F(DmsHostTest, RequestsCarryTheDayAndItsPlaceholders) {
    const QByteArray detail = Request(THublinkPosting::Detail);
    EXPECT_TRUE(detail.contains("<Line Account=\"4000\" Debit=\"1250\" Credit=\"0\" Description=\"Title fees\"/>"));
    // Credits are totalled as a negative amount: the 1250 on the Cash line comes out as -1250, so
    // the two totals add up to zero.
    EXPECT_TRUE(detail.contains("<DebitAmt>1250</DebitAmt><CreditAmt>-1250</CreditAmt>"));
    EXPECT_FALSE(detail.split('\n').first().contains("sTransIDs"));
    EXPECT_TRUE(detail.contains("<TransID>sTransIDs</TransID>"));
    // No lines were added for 20261201, yet a request is still built, with both totals 0.
    const QByteArray empty = THublinkPosting(Settings).Request(THublinkPosting::Detail, "CMF01", "20261201", "KPX");
    EXPECT_TRUE(empty.contains("<DebitAmt>0</DebitAmt><CreditAmt>0</CreditAmt>"));
    // For RR the credit total stands before the debit total, and the Echo element has a CRLF line
    // to itself.
    const QByteArray rr = THublinkPosting(Settings).Request(THublinkPosting::Start, "CMF01", "20261216", "RR");
    EXPECT_TRUE(rr.contains("<CreditAmt>-1250</CreditAmt><DebitAmt>1250</DebitAmt>"));
    EXPECT_TRUE(rr.contains("\r\n<Echo>StoreNo=CMF01 DMSRecKey=20261216</Echo>\r\n"));
    EXPECT_TRUE(THublinkPosting(Settings).EntryFile("../x", "20261216").isEmpty());
}

TEST_F(DmsHostTest, AnEntryIsOpenedPostedAndRemoved) {
    TDmsHostScript script;
    TDmsAccounting dms(script);
    EXPECT_TRUE(dms.Answer(Request(THublinkPosting::ValidUser)).Reply.contains("<UserName>DMSCLERK</UserName>"));
    const QByteArray start = dms.Answer(Request(THublinkPosting::Start)).Reply;
    // The id holds the voucher date and the number 1001. The later requests spell it out, so a
    // change to its form has to be made there too.
    EXPECT_TRUE(start.contains("<Echo>RtnCode=0 TransID=01*B20261216*1001</Echo>")) << start.constData();
    EXPECT_TRUE(start.contains("ErrorCode=\"0\""));
    const QByteArray detail = dms.Answer(Request(THublinkPosting::Detail, "20261216", "01*B20261216*1001")).Reply;
    EXPECT_TRUE(detail.contains("<RtnCode>0</RtnCode><DebitAmt>1250</DebitAmt><CreditAmt>-1250</CreditAmt>"));
    ASSERT_EQ(dms.Entries().size(), 1);
    EXPECT_EQ(dms.Entries().first().Debit, "1250");
    EXPECT_TRUE(dms.Answer(Request(THublinkPosting::Commit, "20261216", "01*B20261216*1001")).Reply.contains("RtnCode=\"0\""));
    EXPECT_TRUE(dms.Entries().isEmpty());
    // The commit removed the entry, so the same id is now unknown and the detail step gives 9.
    EXPECT_TRUE(dms.Answer(Request(THublinkPosting::Detail, "20261216", "01*B20261216*1001")).Reply.contains("<RtnCode>9</RtnCode>"));
    EXPECT_TRUE(dms.Answer("not a request").Reply.contains("Unreadable request"));
}

TEST_F(DmsHostTest, ScriptedCasesPerVoucherDate) {
    TDmsHostScript script;
    QString error;
    // Two lines for one date add up, text after # is ignored, and the fault on 20261217 is limited
    // to the detail step.
    ASSERT_TRUE(script.Parse("20261216 baduser\n20261216 detailerrors # both\n20261217 fault silent AI_PST_DETAIL\n", &error));
    EXPECT_FALSE(TDmsHostScript().Parse("tomorrow baduser", &error));
    EXPECT_TRUE(error.startsWith("line 1"));
    EXPECT_FALSE(TDmsHostScript().Parse("20261216 explode", &error));
    TDmsAccounting dms(script);
    EXPECT_TRUE(dms.Answer(Request(THublinkPosting::ValidUser)).Reply.contains("<ErrorText>Invalid user ID or password</ErrorText>"));
    // The reply is not looked at; the call opens the entry that the next two requests name.
    dms.Answer(Request(THublinkPosting::Start));
    EXPECT_TRUE(dms.Answer(Request(THublinkPosting::Detail, "20261216", "01*B20261216*1001")).Reply.contains("<RtnCode>1</RtnCode>"));
    EXPECT_TRUE(dms.Answer(Request(THublinkPosting::Error, "20261216", "01*B20261216*1001")).Reply.contains("<ErrCnt>2</ErrCnt>"));
    EXPECT_EQ(dms.Answer(Request(THublinkPosting::Detail, "20261217", "x")).Fault, TDmsHostServer::Silent);
    EXPECT_EQ(dms.Answer(Request(THublinkPosting::Start, "20261217")).Fault, TDmsHostServer::None);
}

TEST_F(DmsHostTest, ForcedResultsOfThePostingCalls) {
    EXPECT_EQ(THublinkPosting::Forced(Settings, "GenerateResult"), 0);
    for (int result : {1, 2, 3}) {
        ASSERT_TRUE(Settings.SetValue("Posting/SendResult", result));
        EXPECT_EQ(THublinkPosting::Forced(Settings, "SendResult"), result);
        EXPECT_FALSE(THublinkPosting::ForcedMessage(result).isEmpty());
    }
    // Only 1 to 3 were shown to force a result; 7 is treated like a missing setting and gives 0.
    ASSERT_TRUE(Settings.SetValue("Posting/SendResult", 7));
    EXPECT_EQ(THublinkPosting::Forced(Settings, "SendResult"), 0);
}
