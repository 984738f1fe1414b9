/*
 * Drives the simulated state host with whole request records and checks its replies. Registration
 * builds the usual deal, while Inventory, Item and Field do the same for stock orders and their
 * '$' lists. One TStateHostRules object remembers accepted deals, deals waiting to be recovered,
 * documents, orders and the remaining uses of scripted answers, so the order of Answer calls in a
 * test is part of what it checks. Tests pass a fixed date where results depend on the day, and a
 * second object on the same store stands for a restarted host.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "StateHostRecords.h"
#include "platform/Clock.h"

namespace {

const char* GoodVin = "1M8GDM9AXKP042788";  // a VIN with a correct check digit

// The defaults make a one-step registration by COMP1 with a good VIN. An empty control number or
// company goes out as an empty field, which is how the cases for missing values are made.
QByteArray Registration(const QString& control, const QString& type = "REGT", const QString& vin = GoodVin,
                        const QString& company = "COMP1") {
    return Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", company}, {"TransType", type}, {"Control", control},
                            {"VehVIN", vin}, {"PlateTagCode", "N"}, {"VehYear", "2019"}});
}

// Writes a script for the rules to load, replacing what the file held.
void WriteScript(const QString& path, const QByteArray& text) {
    QFile f(path);
    // A failed ASSERT returns from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The text reaches the disk when f is
    // destroyed on return, before the caller loads the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

TEST(StateHostRules, VinCheckDigit) {
    // The ninth character checks the others: their weighted sum modulo 11, with X for 10. GoodVin
    // sums to 351, and 351 mod 11 is 10, so X fits and Y does not; the VIN of ones sums to 89,
    // remainder 1. The last two fail by form: one has sixteen characters, the other holds the
    // letter I, which VINs do not use.
    const struct {
        const char* Vin;
        bool Valid;
    } cases[] = {{GoodVin, true}, {"1M8GDM9AYKP042788", false}, {"11111111111111111", true},
                 {"1M8GDM9AXKP04278", false}, {"1M8GDM9AXKP04278I", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TStateHostRules::IsValidVin(c.Vin), c.Valid) << c.Vin;
}

TEST(StateHostRules, RegistrationsAreAcceptedWithFeesOrRejectedWithAMessage) {
    // The first digit of the status is the outcome and a letter after it the kind of deal: 0R is
    // accepted and registered, 0P accepted and pending. Refusals carry a message; a failed check
    // digit has its own status, 3, because it can be overridden.
    const struct {
        const char* Behaviour;
        QByteArray Request;
        const char* Status;
        const char* Message;
    } cases[] = {
        {"OneStepIsRegistered", Registration("10000001"), "0R", ""},
        {"TwoStepIsPending", Registration("10000002", "PEND"), "0P", ""},
        {"WrongCheckDigitIsAVinReject", Registration("10000003", "REGT", "1M8GDM9AYKP042788"), "3",
         "VIN 1M8GDM9AYKP042788 FAILS THE CHECK DIGIT"},
        {"MissingControlRejected", Registration(""), "1", "CONTROL NUMBER REQUIRED"},
        {"MissingCompanyRejected", Registration("10000004", "REGT", GoodVin, ""), "1", "COMPANY CODE REQUIRED"},
    };
    for (const auto& c : cases) {
        // A new host for each case, so no case meets a deal kept by an earlier one.
        TStateHostRules rules(QDate(2026, 12, 17));
        const TMapHostRow reply = Reply(rules.Answer(c.Request), rtTitle);
        EXPECT_EQ(reply.GetText("TransStat"), c.Status) << c.Behaviour;
        EXPECT_EQ(reply.GetText("Msg1"), c.Message) << c.Behaviour;
        // Only accepted replies are checked for fees and the date; the refused ones are judged by
        // status and message.
        if (QByteArray(c.Status).startsWith('0')) {
            // Amounts are whole cents as text: 3300 is the 33.00 that Section9 shows for the
            // title.
            EXPECT_EQ(reply.GetText("TitleFee"), "3300") << c.Behaviour;
            EXPECT_EQ(reply.GetText("DMVDate"), "20261217") << c.Behaviour;
            // Two cases are accepted, and each must get back the control number it was sent with.
            EXPECT_EQ(reply.GetText("Control"), c.Behaviour == QString("OneStepIsRegistered") ? "10000001" : "10000002");
        }
    }
}

TEST(StateHostRules, AcceptedRegistrationCarriesTotalTransactionIdAndProcessDate) {
    TStateHostRules rules(QDate(2026, 12, 17));
    const TMapHostRow first = Reply(rules.Answer(Registration("10000001")), rtTitle);
    const TMapHostRow second = Reply(rules.Answer(Registration("10000002")), rtTitle);
    // The title's 3300 plus 4500 for the registration makes 7800 cents. The QA fee of 300 that
    // Section9 lists for such a deal is not part of this total.
    EXPECT_EQ(first.GetText("EFTAmount"), "7800");
    EXPECT_EQ(first.GetText("EmisInsExpDate"), "20261217");
    // The completed-deals report selects and groups by this date.
    EXPECT_EQ(first.GetText("MultiDate"), "20261217");
    // Fee4 carries the transaction id: nine characters, and different for each of the two deals.
    EXPECT_EQ(first.GetText("Fee4").size(), 9);
    EXPECT_NE(first.GetText("Fee4"), second.GetText("Fee4"));
}

TEST(StateHostRules, VinRejectIsAcceptedWithTheOverride) {
    TStateHostRules rules(QDate(2026, 12, 17));
    // This VIN has the same wrong check digit that is refused with status 3 without the override.
    // With VINOverride set to "Y" it is registered and the deal is kept.
    QByteArray request = Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "REGT"},
                                          {"Control", "10000005"}, {"VehVIN", "1M8GDM9AYKP042788"},
                                          {"PlateTagCode", "N"}, {"VINOverride", "Y"}});
    EXPECT_EQ(Reply(rules.Answer(request), rtTitle).GetText("TransStat"), "0R");
    EXPECT_EQ(rules.DealCount(), 1);
}

TEST(StateHostRules, OnlyAnAcceptedReplyKeepsTheDeal) {
    TStateHostRules rules(QDate(2026, 12, 17));
    // A key of type and control number matches just that request. The closing 1 is the number of
    // uses, so the second send of 10000002 gets the rules' own answer instead of the script's.
    rules.AddCase("REGT:10000001", {{{"TransStat", "1"}, {"Msg1", "SCRIPTED"}}, {}, {}, 1});
    rules.AddCase("REGT:10000002", {{{"TransStat", "2R"}}, {}, {}, 1});
    EXPECT_EQ(Reply(rules.Answer(Registration("10000001")), rtTitle).GetText("TransStat"), "1");
    EXPECT_EQ(Reply(rules.Answer(Registration("10000002")), rtTitle).GetText("TransStat"), "2R");
    // Neither the refusal nor the "2R" answer may leave a deal behind; the count rises when the
    // repeated send is accepted.
    EXPECT_EQ(rules.DealCount(), 0);
    EXPECT_EQ(Reply(rules.Answer(Registration("10000002")), rtTitle).GetText("TransStat"), "0R");
    EXPECT_EQ(rules.DealCount(), 1);
}

TEST(StateHostRules, BackoutsAndDocumentHandInsCarryTheDocumentStatus) {
    TStateHostRules rules(QDate(2026, 12, 17));
    rules.Answer(Registration("10000001"));
    rules.Answer(Registration("10000002", "PEND"));
    // Sends any title request for a control number. It captures rules by reference, so each call
    // sees what the calls before it left in the host.
    auto title = [&](const QString& type, const QString& control, const QMap<QString, QString>& more = {}) {
        QMap<QString, QString> values{{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", type},
                                      {"Control", control}};
        // Inserting a map replaces values under keys already present, so the extra fields can
        // override the base ones as well as add to them.
        values.insert(more);
        return Reply(rules.Answer(Record(rtTitle, values)), rtTitle);
    };
    // The bundle number travels in LienA1MiddleName and comes back inside Msg2. VehRecallInd is
    // the document status, and 2 means under review.
    const TMapHostRow handIn = title("DOCU", "10000001", {{"LienA1MiddleName", "B77"}});
    EXPECT_EQ(handIn.GetText("TransStat"), "0R");
    EXPECT_EQ(handIn.GetText("VehRecallInd"), "2");
    EXPECT_EQ(handIn.GetText("Msg2"), "DOCUMENT BUNDLE B77 count: 1 successfull");
    // Another bundle number does not help: B78 is refused as a duplicate because documents for
    // this deal are already under review.
    const TMapHostRow again = title("DOCU", "10000001", {{"LienA1MiddleName", "B78"}});
    EXPECT_EQ(again.GetText("TransStat"), "1");
    EXPECT_EQ(again.GetText("Msg1"), "9999F DUPLICATE DOCUMENT/S FOUND");
    EXPECT_EQ(title("BACR", "10000001").GetText("TransStat"), "1");  // registered, not pending
    // The program asks with the deal as it stands, its transaction id included.
    const TMapHostRow back = title("BACK", "10000001", {{"Fee4", "100000001"}});
    EXPECT_EQ(back.GetText("TransStat"), "0X");
    // The document status outlives the backout, while the transaction id is cleared.
    EXPECT_EQ(back.GetText("VehRecallInd"), "2");
    EXPECT_EQ(back.GetText("Fee4"), "") << "the backed-out send's transaction id does not come back";
    // BACK withdraws a registered deal and BACR a pending one. 10000002 was sent as PEND, so BACR
    // succeeds here although it was refused for 10000001.
    EXPECT_EQ(title("BACR", "10000002").GetText("TransStat"), "0X");
}

// Documents under review stay there unless the reviewer approves (the demo's switch): then the
// next status request finds them approved.
TEST(StateHostRules, TheApprovingReviewerApprovesDocumentsUnderReviewAtTheNextStatusRequest) {
    // Both settings run the same steps; just the status after the hand-in may differ.
    for (bool approve : {false, true}) {
        TStateHostRules rules(QDate(2026, 12, 17));
        rules.SetApproveDocuments(approve);
        rules.Answer(Registration("10000001", "PEND"));
        // EmisTestType is the action of a DOCU request: "S" asks for the status, and an empty
        // value hands the bundle in.
        auto docu = [&](const QString& action) {
            return Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                       {"TransType", "DOCU"}, {"Control", "10000001"},
                                                       {"EmisTestType", action}, {"LienA1MiddleName", "B77"}})),
                         rtTitle);
        };
        // Comes before the hand-in on purpose: the switch by itself must not turn a deal without
        // documents into an approved one.
        EXPECT_NE(docu("S").GetText("VehRecallInd"), "3") << "nothing handed in, nothing approved";
        // The hand-in itself still answers 2 with the switch on, since approval waits for the next
        // status request.
        EXPECT_EQ(docu("").GetText("VehRecallInd"), "2");
        const TMapHostRow status = docu("S");
        EXPECT_EQ(status.GetText("TransStat"), "0P");
        EXPECT_EQ(status.GetText("VehRecallInd"), approve ? "3" : "2") << approve;
        // Asked a second time to see that the result stays: an approval is not lost, and a review
        // without the switch does not move on by itself.
        EXPECT_EQ(docu("S").GetText("VehRecallInd"), approve ? "3" : "2") << approve;
    }
}

// A one-step deal's documents are reviewed before its only registration: the host takes them
// under the control number, keeps them across a restart, and the registration carries them on.
TEST(StateHostRules, DocumentsOfADealNotRegisteredYetAreReviewedAndGoWithItsRegistration) {
    QTemporaryDir dir;
    const QString store = dir.filePath("deals.json");
    // Takes the host as an argument because the same requests go to the first host and to the
    // restarted one.
    auto docu = [](TStateHostRules& rules, const QString& type, const QString& action) {
        return Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                   {"TransType", type}, {"Control", "60000001"},
                                                   {"EmisTestType", action}, {"LienA1MiddleName", "B90"}})),
                     rtTitle);
    };
    {
        // The block ends this host's life before the second one opens the same store.
        TStateHostRules rules(QDate(2026, 12, 17));
        ASSERT_TRUE(rules.SetStore(store));
        const TMapHostRow unknown = docu(rules, "DOCU", "S");
        EXPECT_EQ(unknown.GetText("TransStat"), "1") << "nothing handed in: nothing known";
        EXPECT_EQ(unknown.GetText("Msg1"), "CONTROL NUMBER NOT FOUND");
        const TMapHostRow handIn = docu(rules, "DOCU", "");
        // A bare 0 without R or P: the documents are accepted, but there is no deal yet that could
        // be registered or pending.
        EXPECT_EQ(handIn.GetText("TransStat"), "0");
        EXPECT_EQ(handIn.GetText("VehRecallInd"), "2");
        EXPECT_EQ(handIn.GetText("Msg2"), "DOCUMENT BUNDLE B90 count: 1 successfull");
        EXPECT_EQ(docu(rules, "DOCU", "").GetText("Msg1"), "9999F DUPLICATE DOCUMENT/S FOUND");
        EXPECT_EQ(rules.DealCount(), 0) << "documents alone are no deal for lists and recoveries";
    }
    TStateHostRules restarted(QDate(2026, 12, 18));
    ASSERT_TRUE(restarted.SetStore(store));
    // The switch is set after loading, so the approval below acts on documents that came out of
    // the store and not on ones handed in to this object.
    restarted.SetApproveDocuments(true);
    const TMapHostRow approved = docu(restarted, "DOCU", "S");
    EXPECT_EQ(approved.GetText("TransStat"), "0");
    EXPECT_EQ(approved.GetText("VehRecallInd"), "3");
    // The registration says nothing about documents. The 3 in the replies after it must come from
    // what was kept under the control number.
    EXPECT_EQ(Reply(restarted.Answer(Registration("60000001")), rtTitle).GetText("TransStat"), "0R");
    const TMapHostRow recovered = docu(restarted, "RCVR", "");
    EXPECT_EQ(recovered.GetText("TransStat"), "0R");
    EXPECT_EQ(recovered.GetText("VehRecallInd"), "3");
    // The same request that answered a bare 0 before the registration now answers 0R, because a
    // registered deal stands behind the documents.
    const TMapHostRow status = docu(restarted, "DOCU", "S");
    EXPECT_EQ(status.GetText("TransStat"), "0R");
    EXPECT_EQ(status.GetText("VehRecallInd"), "3");
}

TEST(StateHostRules, DealsTakenWhileNotAvailableAreWorkedWhenRecovered) {
    TStateHostRules rules(QDate(2026, 12, 17));
    // A key without a type matches the control number for whatever type is sent, here REGT and
    // PEND. With one use each, the script answers the first send and leaves the recovery to the
    // rules.
    for (const char* control : {"30000001", "30000002", "30000003", "30000004"})
        rules.AddCase(control, {{{"TransStat", "2"}}, {}, {}, 1});
    // "2R" differs from plain "2": the deal is not queued, so the recovery below finds nothing to
    // work.
    rules.AddCase("30000005", {{{"TransStat", "2R"}}, {}, {}, 1});
    // One digit away from GoodVin: the last digit has weight 2, so the sum goes from 351 to 353,
    // whose remainder is 1 and no longer the 10 that X stands for.
    const char* BadVin = "1M8GDM9AXKP042789";
    // The script's answer hides the bad VINs for now: all five sends get a status starting with 2,
    // whatever the rules would say about the deal.
    for (const auto& [control, type, vin] : {std::tuple{"30000001", "REGT", GoodVin}, std::tuple{"30000002", "PEND", GoodVin},
                                             std::tuple{"30000003", "REGT", BadVin}, std::tuple{"30000004", "PEND", BadVin},
                                             std::tuple{"30000005", "REGT", GoodVin}})
        EXPECT_TRUE(Reply(rules.Answer(Registration(control, type, vin)), rtTitle).GetText("TransStat").startsWith("2"));
    EXPECT_EQ(rules.DealCount(), 0) << "not available: nothing kept yet";
    auto recovery = [&](const QString& control) {
        return Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                   {"TransType", "RCVR"}, {"Control", control}})),
                     rtTitle);
    };
    // The recovery is what makes the host work a queued deal. The digit of its status comes from
    // checking the deal now, and the letter from the type it was first sent with, R for REGT and P
    // for PEND.
    const struct {
        const char* Behaviour;
        const char* Control;
        const char* Status;
    } cases[] = {{"registration taken now", "30000001", "0R"},
                 {"pending deal taken now", "30000002", "0P"},
                 {"registration refused now", "30000003", "1R"},
                 {"pending deal refused now", "30000004", "1P"},
                 {"taken into reserve: never queued", "30000005", "1"}};
    for (const auto& c : cases) {
        const TMapHostRow r = recovery(c.Control);
        EXPECT_EQ(r.GetText("TransStat"), c.Status) << c.Behaviour;
        EXPECT_EQ(r.GetText("TransType"), "RCVR") << c.Behaviour;
        // A refusal of a queued deal has two characters, 1R or 1P, and brings the deal back with a
        // reason. A bare 1 means that nothing was found, so there is no deal to check.
        if (QString(c.Status).startsWith('1') && QString(c.Status).size() == 2) {
            EXPECT_EQ(r.GetText("VehVIN"), BadVin) << c.Behaviour << ": the refusal carries the deal";
            EXPECT_FALSE(r.GetText("Msg1").isEmpty()) << c.Behaviour;
        }
    }
    // Just the two good VINs were taken; the two refused deals and the one sent into reserve are
    // not kept.
    EXPECT_EQ(rules.DealCount(), 2);
    EXPECT_EQ(recovery("30000001").GetText("TransStat"), "0R") << "kept once taken";
    // The first recovery answered 1R; now the same request gets a bare 1.
    EXPECT_EQ(recovery("30000003").GetText("TransStat"), "1") << "a refused deal leaves the queue";
}

TEST(StateHostRules, KeptDealsAnswerRecoveryBackoutAndInquiries) {
    TStateHostRules rules(QDate(2026, 12, 17));
    rules.Answer(Registration("20000001"));
    auto recovery = [&](const QString& control) {
        return Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                   {"TransType", "RCVR"}, {"Control", control}})),
                     rtTitle);
    };
    TMapHostRow r = recovery("20000001");
    EXPECT_EQ(r.GetText("TransStat"), "0R");
    EXPECT_EQ(r.GetText("VehVIN"), GoodVin);
    // The reply names the recovery as its type, not the REGT the deal was sent with.
    EXPECT_EQ(r.GetText("TransType"), "RCVR");
    EXPECT_EQ(recovery("29999999").GetText("TransStat"), "1");

    // The same request is sent twice. The first withdraws the deal, so the second no longer finds
    // a registered one and is refused.
    const QByteArray back = Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "BACK"},
                                             {"Control", "20000001"}});
    EXPECT_EQ(Reply(rules.Answer(back), rtTitle).GetText("TransStat"), "0X");
    EXPECT_EQ(Reply(rules.Answer(back), rtTitle).GetText("TransStat"), "1");
    // A backed-out deal is marked rather than removed: recovery still finds it and reports 0X.
    EXPECT_EQ(recovery("20000001").GetText("TransStat"), "0X");

    // No Requestor is sent, so the key may be of any kind.
    auto inquiry = [&](const QString& key) {
        return Reply(rules.Answer(Record(rtInquiry, {{"StateCode", "QZ02"}, {"TranType", "TINQ"},
                                                     {"Reference", "R1"}, {"Request", key}})),
                     rtInquiry);
    };
    // The vehicle is still found after the backout, with the model year that Registration put in
    // the deal.
    EXPECT_EQ(inquiry(GoodVin).GetText("Status"), "0");
    EXPECT_EQ(inquiry(GoodVin).GetText("ModelYear"), "2019");
    EXPECT_EQ(inquiry("NOSUCHVIN").GetText("Status"), "1");
    EXPECT_EQ(inquiry("NOSUCHVIN").GetText("Msg1"), "NO RECORD FOUND");
}

TEST(StateHostRules, ListRequestsPageWithContinuation) {
    TStateHostRules rules(QDate(2026, 12, 17));
    // Three deals on pages of two need two requests. Status 4 says that more follows, 0 that the
    // list is complete, and 3 that nothing matched.
    rules.SetPageSize(2);
    for (const char* c : {"30000001", "30000002", "30000003"})
        rules.Answer(Registration(c));
    // A deal of another company on the same day, which must not turn up in COMP1's pages.
    rules.Answer(Registration("39999999", "REGT", GoodVin, "OTHER"));
    auto list = [&](const QString& from, const QString& continuation, const QString& type = "A") {
        return Reply(rules.Answer(Record(rtRecovery, {{"StateCode", "QZ04"}, {"CompanyCode", "COMP1"},
                                                      {"TransType", "RLST"}, {"ReqTransType", type},
                                                      {"FromDate", from}, {"ToDate", "20261217"},
                                                      {"RegCertFee", continuation}})),
                     rtRecovery);
    };
    TMapHostRow first = list("20261201", "");
    EXPECT_EQ(first.GetText("TransStat"), "4");
    // Control numbers run together without a separator, eight characters each, so this is 30000001
    // followed by 30000002.
    EXPECT_EQ(first.GetText("ControlBlob"), "3000000130000002");
    // RegCertFee holds the continuation: the value from this reply is sent back unchanged to get
    // the next page.
    EXPECT_EQ(first.GetText("RegCertFee"), "2");
    TMapHostRow second = list("20261201", "2");
    EXPECT_EQ(second.GetText("TransStat"), "0");
    EXPECT_EQ(second.GetText("ControlBlob"), "30000003");
    // The range starts a day after the deals were accepted, so nothing falls into it.
    EXPECT_EQ(list("20261218", "").GetText("TransStat"), "3");
    // The dates fit, but the deals are all registrations and none is of the requested type.
    EXPECT_EQ(list("20261201", "", "P").GetText("TransStat"), "3");
}

TEST(StateHostRules, AHostLeftRunningDatesEachDaysDealsByThatDay) {
    // The clock starts one minute before midnight and is later set to one minute after it, so one
    // running host accepts deals on two days.
    TFixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(23, 59)));
    TClock* kept = TClock::Install(&clock);
    // Built without a date, so the host has to ask the installed clock each time instead of
    // holding on to the day it started.
    TStateHostRules rules;
    rules.Answer(Registration("31000001"));
    clock.Set(QDateTime(QDate(2026, 12, 18), QTime(0, 1)));
    const TMapHostRow second = Reply(rules.Answer(Registration("31000002")), rtTitle);
    // Uses the same day as both ends of the range, so each list holds one day's deals.
    auto listed = [&rules](const char* day) {
        return Reply(rules.Answer(Record(rtRecovery, {{"StateCode", "QZ04"}, {"CompanyCode", "COMP1"}, {"TransType", "RLST"},
                                                      {"ReqTransType", "A"}, {"FromDate", day}, {"ToDate", day}})),
                     rtRecovery)
            .GetText("ControlBlob");
    };
    const QString first = listed("20261217"), next = listed("20261218");
    // Put back before the checks and before the local clock goes out of scope; otherwise later
    // tests would read a destroyed object.
    TClock::Install(kept);
    EXPECT_EQ(second.GetText("DMVDate"), "20261218");
    EXPECT_EQ(first, "31000001");
    EXPECT_EQ(next, "31000002");
}

TEST(StateHostRules, InventoryOrderGetsAPurchaseOrderNumber) {
    TStateHostRules rules(QDate(2026, 12, 17));
    // INVUList is split by '$' into four header fields and then nine for each order line. Here PL,
    // the tag code, is at index 5, its count 20 at index 6 and the terminal T1 at index 11.
    const TMapHostRow order = Reply(
        rules.Answer(Record(rtInvPO, {{"StateCode", "QZ07"}, {"TransType", "INVO"}, {"INVUList", "$$$$$PL$20$$$$$T1$$"}})),
        rtInvPO);
    EXPECT_EQ(order.GetText("PO1Status"), "0");
    const QStringList fields = order.GetText("INVUList").split('$');
    // In the reply the header is filled in: status, new order number and date.
    EXPECT_EQ(fields.value(0), "0");
    EXPECT_EQ(fields.value(1), "10000001");
    EXPECT_EQ(fields.value(2), "20261217");
    // The query names no order, and the host answers with the one still open. It has to go to the
    // same object that took the order.
    const TMapHostRow open =
        Reply(rules.Answer(Record(rtInvPO, {{"StateCode", "QZ07"}, {"TransType", "INVQ"}, {"INVUList", "$$$$"}})), rtInvPO);
    EXPECT_EQ(open.GetText("PO1"), "10000001");
}

TEST(StateHostRules, ScriptedCasesOverrideTheRules) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cases.txt");
    // A script line is a key, a space and then either reply fields joined by '|' or a directive
    // starting with '!'. Lines starting with '#' are comments, and a "type:" key covers all
    // requests of that type.
    ASSERT_NO_FATAL_FAILURE(WriteScript(path, "# scripted answers\n"
                                               "40000001 TransStat=2|Msg1=DMV DOWN\n"
                                               "40000002 !ERROR COMMUNICATIONS ERROR 17\n"
                                               "40000003 !SILENT\n"
                                               "type:RLST TransStat=1\n"));
    TStateHostRules rules;
    QString error;
    ASSERT_TRUE(rules.LoadScript(path, &error)) << error.toStdString();
    const TMapHostRow down = Reply(rules.Answer(Registration("40000001")), rtTitle);
    EXPECT_EQ(down.GetText("TransStat"), "2");
    EXPECT_EQ(down.GetText("Msg1"), "DMV DOWN");
    // With !ERROR the rest of the line becomes the answer as plain text, not a record, so it is
    // compared directly and not parsed by Reply.
    const auto err = rules.Answer(Registration("40000002"));
    EXPECT_EQ(err.Kind, TStateHostRules::ErrorText);
    EXPECT_EQ(err.Text, "COMMUNICATIONS ERROR 17");
    EXPECT_EQ(rules.Answer(Registration("40000003")).Kind, TStateHostRules::Silent);
    // No control number is sent, so the "type:RLST" line is what answers.
    EXPECT_EQ(Reply(rules.Answer(Record(rtRecovery, {{"StateCode", "QZ04"}, {"TransType", "RLST"}})), rtRecovery)
                  .GetText("TransStat"),
              "1");
    // A record whose code the host does not know gets an error text too, without any script.
    EXPECT_EQ(rules.Answer("XX99$A%").Kind, TStateHostRules::ErrorText);

    const QString bad = dir.filePath("bad.txt");
    ASSERT_NO_FATAL_FAILURE(WriteScript(bad, "40000001 TransStat=0\nnokeyonly\n"));
    EXPECT_FALSE(rules.LoadScript(bad, &error));
    EXPECT_TRUE(error.contains("line 2"));
}

TEST(StateHostRules, ScriptValuesEscapeTheSeparatorAndUseCountsRunOut) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cases.txt");
    ASSERT_NO_FATAL_FAILURE(WriteScript(path, "REGT:40000001#2 TransStat=2|Msg1=A\\|B \\\\ C\n"
                                               "40000001 Msg1=BY CONTROL\n"
                                               "40000009#0 TransStat=1\n"));
    TStateHostRules rules;
    QString error;
    // A use count of 0 is refused while loading, rather than accepted as a line that could not
    // answer.
    EXPECT_FALSE(rules.LoadScript(path, &error));
    EXPECT_TRUE(error.contains("line 3")) << error.toStdString();

    ASSERT_NO_FATAL_FAILURE(WriteScript(path, "REGT:40000001#2 TransStat=2|Msg1=A\\|B \\\\ C\n"
                                               "40000001 Msg1=BY CONTROL\n"));
    ASSERT_TRUE(rules.LoadScript(path, &error)) << error.toStdString();
    // Two rounds use up the "#2". The key with a type wins over the bare control number as long as
    // it has uses left.
    for (int round = 0; round < 2; ++round) {
        const TMapHostRow scripted = Reply(rules.Answer(Registration("40000001")), rtTitle);
        EXPECT_EQ(scripted.GetText("TransStat"), "2") << round;
        EXPECT_EQ(scripted.GetText("Msg1"), "A|B \\ C") << round;
    }
    // Spent: the less specific key answers from now on.
    EXPECT_EQ(Reply(rules.Answer(Registration("40000001")), rtTitle).GetText("Msg1"), "BY CONTROL");
}

namespace {

// One inventory exchange of a company: the reply row.
TMapHostRow Inventory(TStateHostRules& rules, const QString& type, const QString& list, const QString& po = QString(),
                      const QString& company = "COMP1") {
    // An empty po asks about whichever order is open, and a number asks for the lines of that
    // order.
    return Reply(rules.Answer(Record(rtInvPO, {{"StateCode", "QZ07"}, {"CompanyCode", company}, {"TransType", type},
                                               {"INVUList", list}, {"PO1", po}})),
                 rtInvPO);
}

// Counts fields from 1, so number 6 is index 5. value() returns an empty string past the end,
// which lets the tests read a line that is not there and expect "".
QString Field(const TMapHostRow& row, int number) { return row.GetText("INVUList").split('$').value(number - 1); }

// One nine-field line of the list. With four header fields in front, the first line's flag is
// field 5 and its tag code field 6; the next line's tag code is 6 + 9 = 15. The same layout serves
// orders, receipts and transfers, each filling in what it needs.
QString Item(const QString& flag, const QString& tag, const QString& count, const QString& four, const QString& first,
             const QString& last, const QString& terminal, const QString& last8) {
    // The fourth place is sent empty; in the answer to a query it holds the count received so far.
    // The closing '$' lets items be joined by simply appending them.
    return QStringList{flag, tag, count, QString(), four, first, last, terminal, last8}.join('$') + "$";
}

} // namespace

TEST(StateHostRules, InventoryOrdersReceiptsAndOpenLinesPerCompany) {
    TStateHostRules rules(QDate(2026, 12, 17));
    const TMapHostRow order = Inventory(rules, "INVO", "$$$$" + Item("", "RP3", "10", "", "", "", "T1", "") +
                                                           Item("", "Y27", "50", "", "", "", "T1", ""));
    const QString po = Field(order, 2);
    ASSERT_FALSE(po.isEmpty());
    // The order belongs to COMP1, so another company asking the same question gets status 4 and no
    // order number.
    EXPECT_EQ(Inventory(rules, "INVQ", "$$$$", QString(), "OTHER").GetText("PO1Status"), "4");
    EXPECT_EQ(Inventory(rules, "INVQ", "$$$$").GetText("PO1"), po);

    // The order number goes in the second header field. The line reports 4 pieces, serials A1 to
    // A4, out of the 10 ordered.
    const TMapHostRow receipt = Inventory(rules, "INVR", "$" + po + "$$$" + Item("", "RP3", "", "4", "A1", "A4", "T1", ""));
    EXPECT_EQ(receipt.GetText("PO1Status"), "0");
    TMapHostRow lines = Inventory(rules, "INVQ", "$$$$", po);
    // A line received in part stays open: 10 ordered, 4 received. Y27, untouched so far, follows
    // as the second line.
    EXPECT_EQ(Field(lines, 6), "RP3");
    EXPECT_EQ(Field(lines, 7), "10");
    EXPECT_EQ(Field(lines, 8), "4");
    EXPECT_EQ(Field(lines, 15), "Y27");

    // The flag "F" finishes a line without a count, so Y27 is gone from the next query although
    // none of its 50 was received.
    Inventory(rules, "INVR", "$" + po + "$$$" + Item("F", "Y27", "", "", "", "", "T1", ""));
    lines = Inventory(rules, "INVQ", "$$$$", po);
    EXPECT_EQ(Field(lines, 6), "RP3");
    EXPECT_EQ(Field(lines, 15), "");

    // An order number the host never gave out is refused, and so is a tag code that the order does
    // not contain. The number 99999999 stands for a receipt without an order and is accepted with
    // the same tag code.
    struct {
        const char* Name;
        QString List;
        const char* Status;
    } receipts[] = {{"UnknownPo", "$12345$$$" + Item("", "RP3", "", "1", "A", "A", "T1", ""), "1"},
                    {"UnknownTagCode", "$" + po + "$$$" + Item("", "MU", "", "1", "A", "A", "T1", ""), "1"},
                    {"WithoutOrder", "$99999999$$$" + Item("", "MU", "", "1", "A", "A", "T1", ""), "0"}};
    for (const auto& c : receipts) {
        const TMapHostRow r = Inventory(rules, "INVR", c.List);
        EXPECT_EQ(r.GetText("PO1Status"), c.Status) << c.Name;
        // The outcome is reported twice, in PO1Status and in the first field of the list, and the
        // two must agree.
        EXPECT_EQ(Field(r, 1), c.Status) << c.Name;
    }
}

TEST(StateHostRules, InventoryOrderRefusedOffPack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("packs.txt");
    // The pack size comes from a script line with a PACK key, so this test loads a script although
    // it scripts no answer.
    ASSERT_NO_FATAL_FAILURE(WriteScript(path, "PACK:RP3 Pack=25\n"));
    TStateHostRules rules(QDate(2026, 12, 17));
    ASSERT_TRUE(rules.LoadScript(path));
    // 30 is not a multiple of the pack of 25 and is refused; 50 is two packs and is accepted.
    const TMapHostRow off = Inventory(rules, "INVO", "$$$$" + Item("", "RP3", "30", "", "", "", "T1", ""));
    EXPECT_EQ(off.GetText("PO1Status"), "1");
    EXPECT_EQ(Field(off, 1), "1");
    // The refusal tells the sender the right pack size, in field 9 of the line.
    EXPECT_EQ(Field(off, 9), "25");
    EXPECT_FALSE(off.GetText("Msg1").isEmpty());
    const TMapHostRow on = Inventory(rules, "INVO", "$$$$" + Item("", "RP3", "50", "", "", "", "T1", ""));
    EXPECT_EQ(on.GetText("PO1Status"), "0");
    EXPECT_FALSE(Field(on, 2).isEmpty());
}

TEST(StateHostRules, InventoryTransfersWaitForTheirTerminalInPages) {
    TStateHostRules rules(QDate(2026, 12, 17));
    // Sends twelve transfers of one piece each, serials AAA1000 to AAA1011, all to TERM2.
    for (int i = 0; i < 12; ++i)
        Inventory(rules, "INVX",
                  "$$$$" + Item("", "RP3", "1", "", QString("AAA%1").arg(1000 + i), QString("AAA%1").arg(1000 + i), "TERM2", ""));
    // Transfers wait for the terminal they were sent to, so TERM9 finds an empty list.
    EXPECT_EQ(Field(Inventory(rules, "INVT", "$$$$" + Item("", "", "", "0", "", "", "TERM9", "")), 6), "");
    const TMapHostRow first = Inventory(rules, "INVT", "$$$$" + Item("", "", "", "0", "", "", "TERM2", ""));
    // A page holds ten lines. Field 9 of the first line is the position to go on from, and the
    // next request sends that 10 back in the same place.
    EXPECT_EQ(Field(first, 9), "10");
    EXPECT_EQ(Field(first, 10), "AAA1000");
    // The tag code of the tenth line: 6 + 9 * 9 = 87.
    EXPECT_EQ(Field(first, 6 + 9 * 9), "RP3");
    const TMapHostRow second = Inventory(rules, "INVT", "$$$$" + Item("", "", "", "10", "", "", "TERM2", ""));
    // Just two transfers are left, AAA1010 and AAA1011. An empty position says that no page
    // follows, and the third line's tag code, field 24, is empty.
    EXPECT_EQ(Field(second, 9), "");
    EXPECT_EQ(Field(second, 10), "AAA1010");
    EXPECT_EQ(Field(second, 6 + 9 * 2), "");
    // A "D" in the last field clears what waits for the terminal; the request after it finds
    // nothing.
    Inventory(rules, "INVT", "$$$$" + Item("", "", "", "", "", "", "TERM2", "D"));
    EXPECT_EQ(Field(Inventory(rules, "INVT", "$$$$" + Item("", "", "", "0", "", "", "TERM2", "")), 6), "");
}

TEST(StateHostRules, InventoryRowsScriptedByTagCodeAndSerial) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cases.txt");
    // Inventory keys name the tag code and serial after the type, or the order number for a query.
    // The "#1" and directives work as they do for deals.
    ASSERT_NO_FATAL_FAILURE(WriteScript(path, "INVX:RP3/AAA1001 PO1Status=2|Msg1=ITEM NOT FOUND\nINVQ:555#1 !DROP\n"));
    TStateHostRules rules(QDate(2026, 12, 17));
    ASSERT_TRUE(rules.LoadScript(path));
    const TMapHostRow refused = Inventory(rules, "INVX", "$$$$" + Item("", "RP3", "1", "", "AAA1001", "AAA1001", "T2", ""));
    EXPECT_EQ(refused.GetText("PO1Status"), "2");
    EXPECT_EQ(Field(refused, 1), "2");
    // The next serial does not match the key, so the rules accept it in the ordinary way.
    EXPECT_EQ(Inventory(rules, "INVX", "$$$$" + Item("", "RP3", "1", "", "AAA1002", "AAA1002", "T2", "")).GetText("PO1Status"), "0");
    // The refused serial must not have been queued: AAA1002 is the first line, and there is no
    // second.
    const TMapHostRow queued = Inventory(rules, "INVT", "$$$$" + Item("", "", "", "0", "", "", "T2", ""));
    EXPECT_EQ(Field(queued, 10), "AAA1002");
    EXPECT_EQ(Field(queued, 15), "");
    EXPECT_EQ(rules.Answer(Record(rtInvPO, {{"StateCode", "QZ07"}, {"TransType", "INVQ"}, {"PO1", "555"}})).Kind,
              TStateHostRules::Drop);
}

TEST(StateHostRules, AcceptedRegistrationsAnswerTheirFeesAndTemporaryLinesInSection9) {
    // The section has parts closed by '@'. Fees come first as name|amount joined by ';', then the
    // lines printed on a temporary tag, then the QA fee. An empty part keeps its '@', so a deal
    // with fees alone ends in "@@". The salvage case shows that a title fee of zero is left out,
    // and the pending one that the QA fee waits for the registration.
    const struct {
        const char* Behaviour;
        const char* TransType;
        const char* TagCode;
        const char* Owner;
        // '|' separates the lines of the temporary tag, so the owner line, which has one inside
        // the name, is put in quotes. The expiry is 30 days after 12/17/2026: 14 days to the end
        // of December and 16 more give 01/16/2027.
        const char* Section9;
    } cases[] = {
        {"NewRegistrationWithItsQaFee", "REGT", "N", "DOE", "TTL|33.00;REG|45.00@@QAQ|20261217|20261217|A|300@"},
        {"PendingNewHasNoQaFeeYet", "PEND", "N", "DOE", "TTL|33.00;REG|45.00@@"},
        {"TransferTitleAndRegistration", "REGT", "T", "DOE", "TTL|33.00;REG|10.00@@"},
        {"SalvageLeavesTheZeroFeeOut", "REGT", "S", "DOE", "REG|45.00@@"},
        {"TemporaryTagWithItsLines", "REGT", "X", "DOE|SMITH",
         "TMP|5.00@EASTMOOR TEMPORARY REGISTRATION|CONTROL 20000001|VIN 1M8GDM9AXKP042788|2019 FORD 4D|"
         "\"OWNER DOE|SMITH, JANE\"|ISSUED 12/17/2026 EXPIRES 01/16/2027@"},
    };
    for (const auto& c : cases) {
        TStateHostRules rules(QDate(2026, 12, 17));
        const QByteArray request =
            Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", c.TransType},
                             {"Control", "20000001"}, {"VehVIN", GoodVin}, {"PlateTagCode", c.TagCode},
                             {"VehYear", "2019"}, {"VehMake", "FORD"}, {"VehBody", "4D"}, {"Own1LastName", c.Owner},
                             {"Own1FirstName", "JANE"}});
        const TMapHostRow reply = Reply(rules.Answer(request), rtTitle);
        EXPECT_EQ(reply.GetText("Section9"), c.Section9) << c.Behaviour;
    }
}

// A temporary tag is answered as its own plate (its certificate, its 30 days); a registration
// keeps the plate and expiry it was sent with.
TEST(StateHostRules, ATemporaryTagIsAnsweredWithItsOwnNumberAndExpiry) {
    // Tag code X is the temporary tag. Its expiry is 20270116 in both cases, 30 days after the
    // host's date, even though each request asks for 20281231.
    const struct {
        const char* Behaviour;
        const char* TagCode;
        const char* Plate;
        const char* Expected;
        const char* ExpiresOn;
    } cases[] = {
        {"TagTakesItsCertificate", "X", "", "55501234", "20270116"},
        {"TagKeepsAPlateItWasSentWith", "X", "T5550123", "T5550123", "20270116"},
        {"RegistrationKeepsItsPlate", "N", "ABC1234", "ABC1234", "20281231"},
    };
    for (const auto& c : cases) {
        TStateHostRules rules(QDate(2026, 12, 17));
        // Warranty carries the certificate number. It is sent in each case, so the registration
        // also shows that it does not replace the plate there.
        const QByteArray request =
            Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "REGT"},
                             {"Control", "55501234"}, {"VehVIN", GoodVin}, {"PlateTagCode", c.TagCode},
                             {"Plate", c.Plate}, {"PlateExpDate", "20281231"}, {"Warranty", "55501234"},
                             {"VehYear", "2019"}, {"Own1LastName", "DOE"}});
        const TMapHostRow reply = Reply(rules.Answer(request), rtTitle);
        EXPECT_EQ(reply.GetText("TransStat"), "0R") << c.Behaviour;
        EXPECT_EQ(reply.GetText("Plate"), c.Expected) << c.Behaviour;
        EXPECT_EQ(reply.GetText("PlateExpDate"), c.ExpiresOn) << c.Behaviour;
    }
}

// Deals are written to the store as they are accepted; nothing in the test asks for a save before
// the first host goes away.
TEST(StateHostRules, StoreKeepsDealsAndDocumentStatusesAcrossARestart) {
    QTemporaryDir dir;
    const QString store = dir.filePath("deals.json");
    auto recovery = [](TStateHostRules& rules, const QString& control) {
        return Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                   {"TransType", "RCVR"}, {"Control", control}})),
                     rtTitle);
    };
    {
        TStateHostRules rules(QDate(2026, 12, 17));
        ASSERT_TRUE(rules.SetStore(store));
        rules.Answer(Registration("30000001", "PEND"));
        rules.Answer(Registration("30000002"));
        // Hands in documents for the pending deal. The status 2 this leaves is what the restarted
        // host has to report.
        rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"}, {"TransType", "DOCU"},
                                      {"Control", "30000001"}, {"EmisTestType", "U"}}));
        // Checked while the host is still running: no temporary file may be left beside the store
        // after its writes.
        EXPECT_FALSE(QFile::exists(store + ".tmp"));
    }
    // Starts a day later on the same store, with no requests of its own, so the deal count and
    // replies below rest on the file alone.
    TStateHostRules restarted(QDate(2026, 12, 18));
    QString error;
    ASSERT_TRUE(restarted.SetStore(store, &error)) << error.toStdString();
    EXPECT_EQ(restarted.DealCount(), 2);
    const TMapHostRow pending = recovery(restarted, "30000001");
    EXPECT_EQ(pending.GetText("TransStat"), "0P");
    EXPECT_EQ(pending.GetText("VehRecallInd"), "2");
    EXPECT_EQ(pending.GetText("VehVIN"), GoodVin);
    EXPECT_EQ(recovery(restarted, "30000002").GetText("TransStat"), "0R");

    QFile broken(dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{not json");
    broken.close();
    TStateHostRules other;
    // A store that cannot be read is reported as a failure instead of being taken for an empty
    // one.
    EXPECT_FALSE(other.SetStore(broken.fileName(), &error));
}

TEST(StateHostRules, RestartedHostHandsOutNoTransactionIdTwice) {
    QTemporaryDir dir;
    const QString store = dir.filePath("deals.json");
    QStringList before;
    {
        TStateHostRules rules(QDate(2026, 12, 17));
        ASSERT_TRUE(rules.SetStore(store));
        // The ids are collected from a pending deal and a registration, in the order given out, so
        // the last one is also the highest so far.
        before << Reply(rules.Answer(Registration("50000001", "PEND")), rtTitle).GetText("Fee4")
               << Reply(rules.Answer(Registration("50000002")), rtTitle).GetText("Fee4");
    }
    TStateHostRules restarted(QDate(2026, 12, 18));
    ASSERT_TRUE(restarted.SetStore(store));
    const QString after = Reply(restarted.Answer(Registration("50000003")), rtTitle).GetText("Fee4");
    EXPECT_FALSE(before.contains(after)) << after.toStdString();
    // Compared as numbers: the new id has to go on from the last one, which means the restarted
    // host knows where the first one stopped.
    EXPECT_GT(after.toLongLong(), before.last().toLongLong());
}

TEST(StateHostRules, ScriptedRecoveryRejectionCarriesTheDeal) {
    TStateHostRules rules(QDate(2026, 12, 17));
    rules.Answer(Registration("40000001"));
    // The script sets just the status and the message. The VIN in the reply can therefore come
    // only from the deal registered above, which the host adds to the scripted refusal.
    TStateHostRules::TScriptCase rejected;
    rejected.Fields["TransStat"] = "1R";
    rejected.Fields["Msg1"] = "DEAL ON HOLD";
    rules.AddCase("RCVR:40000001", rejected);
    const TMapHostRow r = Reply(rules.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                             {"TransType", "RCVR"}, {"Control", "40000001"}})),
                                rtTitle);
    EXPECT_EQ(r.GetText("TransStat"), "1R");
    EXPECT_EQ(r.GetText("VehVIN"), GoodVin);
}

// Faults after the work: the host keeps the deal as for any answer, then the answer goes astray
// (a reply cut before its closing "%", lost half-way, never sent, the link closed). Every
// registration the host keeps counts as a take of its transaction type, across a restart too,
// so a deal registered twice shows.
TEST(StateHostRules, FaultsAfterTheWorkKeepTheDealAndEveryTakeCounts) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cases.txt");
    // "!CUT 20" sends the first 20 characters, "!CUT" alone the first half, and 5000 is meant to
    // be longer than the reply. !LOST, !CLOSE and !LATE send no reply and differ in the kind of
    // answer the caller sees. Each line is good for one use, so a repeated send is answered in
    // full.
    ASSERT_NO_FATAL_FAILURE(WriteScript(path, "40000001#1 !CUT 20\n40000002#1 !CUT\n40000003#1 !LOST\n"
                                               "40000004#1 !CLOSE\n40000005#1 !LATE\n"
                                               "PEND:40000006#1 !CUT 5000\n"));
    const QString store = dir.filePath("deals.json");
    {
        TStateHostRules rules(QDate(2026, 12, 17));
        ASSERT_TRUE(rules.LoadScript(path));
        ASSERT_TRUE(rules.SetStore(store));
        const auto cut = rules.Answer(Registration("40000001"));
        EXPECT_EQ(cut.Kind, TStateHostRules::Reply);
        EXPECT_EQ(cut.Text.size(), 20);
        EXPECT_TRUE(cut.Text.startsWith("QZ01$COMP1$"));
        const auto half = rules.Answer(Registration("40000002"));
        // The second send finds the script line spent and returns the whole reply, which gives the
        // length to measure the half against.
        const auto whole = rules.Answer(Registration("40000002"));
        EXPECT_FALSE(half.Text.endsWith('%'));
        EXPECT_EQ(half.Text.size(), whole.Text.size() / 2);
        EXPECT_EQ(rules.Answer(Registration("40000003")).Kind, TStateHostRules::Drop);
        EXPECT_EQ(rules.Answer(Registration("40000004")).Kind, TStateHostRules::Close);
        EXPECT_EQ(rules.Answer(Registration("40000005")).Kind, TStateHostRules::Silent);
        const auto longCut = rules.Answer(Registration("40000006", "PEND"));
        EXPECT_FALSE(longCut.Text.endsWith('%'));  // never the closing "%", however long the cut
        // Seven requests so far but six deals: 40000002 was registered twice under one control
        // number, which the takes below bring to light.
        EXPECT_EQ(rules.DealCount(), 6);
        // Registers the deal that was sent as pending before, so its takes are one PEND and one
        // REGT, counted separately.
        rules.Answer(Registration("40000006"));
    }
    TStateHostRules restarted(QDate(2026, 12, 18));
    ASSERT_TRUE(restarted.SetStore(store));
    // These four went through once each. Their replies were cut, lost, late or replaced by a
    // closed link, and the count has to be 1 all the same.
    for (const char* control : {"40000001", "40000003", "40000004", "40000005"})
        EXPECT_EQ(restarted.Taken("COMP1", control), (QMap<QString, int>{{"REGT", 1}})) << control;
    EXPECT_EQ(restarted.Taken("COMP1", "40000002"), (QMap<QString, int>{{"REGT", 2}}));
    EXPECT_EQ(restarted.Taken("COMP1", "40000006"), (QMap<QString, int>{{"PEND", 1}, {"REGT", 1}}));
    // A sender that never got its reply can still recover the deal, here the one whose link was
    // closed.
    EXPECT_EQ(Reply(restarted.Answer(Record(rtTitle, {{"StateCode", "QZ01"}, {"CompanyCode", "COMP1"},
                                                      {"TransType", "RCVR"}, {"Control", "40000004"}})),
                    rtTitle)
                  .GetText("TransStat"),
              "0R");

    const QString bad = dir.filePath("bad.txt");
    // The number after !CUT has to be numeric; any other word makes the line an error while
    // loading.
    ASSERT_NO_FATAL_FAILURE(WriteScript(bad, "40000001 !CUT many\n"));
    QString error;
    EXPECT_FALSE(restarted.LoadScript(bad, &error));
    EXPECT_TRUE(error.contains("line 1")) << error.toStdString();
}
